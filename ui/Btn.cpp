/*
 * Turns the listener's touch notifications into calls on the ButtonInterface found on the bound
 * target. Awake installs the callbacks and resolves that receiver; from then on presses, drags and
 * drops pass the Ready gate, while a scroll taking the finger does not. isPressed links a press to
 * its release and decides whether procTouchUp fires. Release, Drag, DragOut, DragIn and Drop hold
 * a Ref to the button and check it before going on, in case the receiver destroyed it during the
 * call.
 */
#include "ui/Btn.h"

#include "engine/Log.h"
#include "engine/Registry.h"
#include "ui/UIServices.h"
#include "widgets/Tween.h"

// With the switch on, isEnable alone decides; with it off the button needs except as well, so
// except never revives a disabled one.
bool Btn::Allowed() const { return globalSwitch ? isEnable : (isEnable && except); }

void Btn::SetBin(engine::GameObject* target) {
    bin = target;
    binfo = target ? target->GetComponent<ButtonInterface>() : nullptr;
}

void Btn::Awake() {
    Subscribe();
    if (!bin) {
        engine::LogDebug(gameObject().name + " not find btn source");
        return;
    }
    binfo = bin->GetComponent<ButtonInterface>();
    if (!binfo) engine::LogWarning(gameObject().transform().path() + ": the bound object has no button receiver");
}

void Btn::Subscribe() {
    onPress = [this](engine::GameObject*, bool p) { Down(p); };
    onDrag = [this](engine::GameObject*, engine::Vector2 d) { Drag(d); };
    onDragOut = [this](engine::GameObject*, engine::GameObject*) { DragOut(); };
    onDragOver = [this](engine::GameObject*, engine::GameObject*) { DragIn(); };
    onDragEnd = [this](engine::GameObject*) { DragEnd(); };
    onDrop = [this](engine::GameObject*, engine::GameObject*) { Drop(); };
    // The list it lies in took the finger: the release fires nothing.
    onScrollTaken = [this](engine::GameObject*) {
        if (!isPressed) return;
        CloseFx();
        isPressed = false;
    };
}

void Btn::Press() {
    isPressed = true;
    if (sfxName != NO_SFX) UIServices::PlaySE(sfxName);
    ShowFx();
    engine::Ref<Btn> self(this);
    if (ButtonInterface* r = binfo.get()) r->procTouchDown(&gameObject());
}

void Btn::Release() {
    engine::Ref<Btn> self(this);
    // The test has to come before CloseFx, which clears both isPressed and dragDis.
    if (isPressed && (dragCancelDis <= 0 || dragDis <= dragCancelDis))
        if (ButtonInterface* r = binfo.get()) r->procTouchUp(&gameObject());
    if (self) CloseFx();
}

void Btn::Down(bool pressed) {
    if (!Ready()) return;
    if (pressed) Press();
    else Release();
}

void Btn::Drag(engine::Vector2 d) {
    if (!Ready()) return;
    engine::Ref<Btn> self(this);
    if (ButtonInterface* r = binfo.get()) r->procDrag(&gameObject(), d);
    // Squared step lengths are summed, so dragCancelDis is on that scale: steps (3,4) and (0,5)
    // make 50, and with a limit of 40 the release fires no procTouchUp.
    if (self && dragCancelDis > 0) dragDis += d.x * d.x + d.y * d.y;
}

void Btn::DragOut() {
    if (!Ready()) return;
    engine::Ref<Btn> self(this);
    if (ButtonInterface* r = binfo.get()) r->procDragOut(&gameObject());
    if (!self) return;
    // Treated as a release, leaving fires procTouchUp at once, and the cleared isPressed keeps the
    // real release from firing it again. Otherwise only isPressed drops, so the later release
    // still restores the look.
    if (useDragOut) Release();
    else if (!keepDragPress) isPressed = false;
}

void Btn::DragIn() {
    if (!Ready()) return;
    engine::Ref<Btn> self(this);
    if (ButtonInterface* r = binfo.get()) r->procDragIn(&gameObject());
    if (self && useDragIn) Press();
}

void Btn::DragEnd() {
    if (!Ready()) return;
    if (ButtonInterface* r = binfo.get()) r->procDragEnd(&gameObject());
}

void Btn::Drop() {
    if (!Ready() || !dropDown) return;
    engine::Ref<Btn> self(this);
    Press();
    if (self) Release();
}

void Btn::ShowFx() {
    if (btnFx == ButtonFx::ALPHA) widgets::TweenAlpha::Begin(&gameObject(), 0.1f, 0.8f);
    else if (btnFx == ButtonFx::SCALE) widgets::TweenScale::Begin(&gameObject(), 0.1f, {1.1f, 1.1f, 1.1f});
}

void Btn::CloseFx() {
    if (!bin) return;
    isPressed = false;
    dragDis = 0;
    if (btnFx == ButtonFx::ALPHA) {
        widgets::TweenAlpha::Begin(&gameObject(), 0.1f, 1.0f);
    } else if (btnFx == ButtonFx::SCALE) {
        if (auto* t = GetComponent<widgets::TweenScale>()) t->SetEnabled(false);
        transform().SetLocalScale({1, 1, 1});
    }
    if (ButtonInterface* r = binfo.get()) r->procCloseFX();
}

void Btn::Deserialize(const engine::Fields& f) { f.Read(*this); }
