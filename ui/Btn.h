#pragma once
// A button of the touch receivers that do not use the panel binders: a
// listener on the button's object that forwards press, release and drag to
// the ButtonInterface of a bound target, with the press sound and effect, an
// optional cancel after a long drag, and the process-wide input switch that
// the battle and its tutorial use to lock the controls.
#include <string>

#include "engine/GameObject.h"
#include "ui/ButtonInterface.h"
#include "widgets/EventListener.h"

enum class ButtonFx { NO = 0, ALPHA = 1, SCALE = 2 };
constexpr std::array<std::string_view, 3> FieldNames(ButtonFx) { return {"NO", "ALPHA", "SCALE"}; }

class Btn : public widgets::EventListener {
public:
    // When off, only buttons marked `except` take touches.
    static inline bool globalSwitch = true;
    static constexpr const char* NO_SFX = "no-sfx-qv";

    engine::Ref<engine::GameObject> bin;
    bool isEnable = true;
    bool except = false;
    std::string sfxName = NO_SFX;
    ButtonFx btnFx = ButtonFx::NO;
    bool dropDown = false;
    bool useDragIn = false;
    bool useDragOut = false;
    bool keepDragPress = false;
    float dragCancelDis = -1;
    bool isPressed = false;
    engine::Ref<ButtonInterface> binfo;
    float dragDis = 0;

    void SetBin(engine::GameObject* target);
    void SetEnable(bool on) { isEnable = on; }
    void SetExcept(bool on) { except = on; }
    bool Allowed() const;

    void Awake() override;
    template <class V> void Visit(V& v) {
        v("bin", bin); v("isEnable", isEnable); v("except", except); v("sfxName", sfxName); v("btnFx", btnFx);
        v("dropDown", dropDown); v("useDragIn", useDragIn); v("useDragOut", useDragOut);
        v("keepDragPress", keepDragPress); v("dragCancelDis", dragCancelDis);
    }
    void Deserialize(const engine::Fields& f) override;

    // The listener's notifications, as Btn handles them.
    void Down(bool pressed);
    void Drag(engine::Vector2 delta);
    void DragOut();
    void DragIn();
    void DragEnd();
    void Drop();
    // A button in a list: a drag started on it scrolls the list, and the press comes to no tap.
    bool KeepsDrags() const override { return false; }

private:
    void Subscribe();
    void Press();
    void Release();
    void ShowFx();
    void CloseFx();
    bool Ready() const { return bin.get() != nullptr && Allowed(); }
};
