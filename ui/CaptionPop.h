#pragma once
// A small caption tip: a text in a box that rolls down into view at a screen
// height, its box under a screen x, and rolls back up at the next tap
// anywhere. The rolling is the vertical clip offset of the panel on the
// tip's own object: 800 shows nothing, 0 all of it, 100 a frame.
#include <string>

#include "engine/Routine.h"
#include "ui/BasePop.h"
#include "widgets/Atlas.h"
#include "widgets/Label.h"
#include "widgets/Panel.h"
#include "widgets/Root.h"
#include "widgets/Sprite.h"
#include "widgets/Texture.h"
#include "widgets/Widget.h"

class CaptionPop : public BasePop {
public:
    static constexpr float HIDDEN = 800, STEP = 100, LIMIT_X = 680;

    engine::Ref<widgets::Sprite> spriteCaption;
    engine::Ref<widgets::Label> labelCaption;

    void Deserialize(const engine::Fields& f) override;
    void Awake() override;
    void Update() override;

    // Ignored while the tip is up (or rolling in); pos_z is not used.
    void Show(float pos_x, float pos_y, float pos_z, const std::string& caption);
    void Hide();
    void SetCaptionPos(float pos_x, float pos_y, float pos_z);
    float ClipY() const;

private:
    engine::Routine RollOut();
    engine::Routine RollIn();
    widgets::Panel* Clip() const { return widgets::Panel::On(&gameObject()); }
};

// Three child sprites of its object that fade in and out one after another,
// for ever, from the moment the object starts: an animated background.
class BackgroundCrossFade : public engine::Component {
public:
    engine::Ref<engine::GameObject> bg;
    void Start() override;
    void OnEnable() override;

private:
    // All three pictures clear, their fades stopped, and the loop from its first step.
    void Restart();
    engine::Routine Loop();
    engine::GameObject* Picture(int child) const;
};
