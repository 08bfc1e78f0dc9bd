/*
 * Turns touches into two gear counts, btnX for the turn (-5 to 5) and btnY for forward (0 to 5),
 * which FillCmd copies into the user command. Press, release and drag events record what is wanted
 * (power, drag, the held arrow) and, on the wheel, set btnX itself. Update then moves btnY at most
 * one gear per call, so its call rate sets how fast power builds and fades. The dial trails behind
 * btnX for display. The joystick stands apart: its axes do not feed the gears here.
 */
#include "battle/hud/HelmController.h"

#include <algorithm>
#include <cmath>

#include "battle/hud/HudCommon.h"
#include "core/MathSP.h"
#include "engine/Registry.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "ui/NSpringTween.h"

// --- dial ------------------------------------------------------------------------

void AutoRotation::Reset(widgets::Sprite* a, float step) {
    toAngle = curAngle = speed = 0.0f;
    arrow = a;
    stepAngle = step;
}

// HelmController::Update asks on each call, so a repeated target is ignored: taking the speed anew
// from the shrinking remainder would slow the dial and it would miss its one second. Two gears ask
// for 84, so from 0 the target and the speed are both -84.
void AutoRotation::SetAngle(float angle) {
    if (-angle == toAngle) return;
    toAngle = -angle;
    speed = -angle - curAngle;
}

void AutoRotation::Step(float dt) {
    if (curAngle == toAngle) return;
    curAngle += speed * dt;
    // A step past the target lands exactly on it, which the equality test above needs to end the
    // turn.
    if ((speed > 0.0f && curAngle > toAngle) || (speed < 0.0f && curAngle < toAngle) || speed == 0.0f) curAngle = toAngle;
    transform().SetLocalEulerAngles({0.0f, 0.0f, curAngle});
    // The pointer turns by a fraction of the dial: with the step passed by HelmController::Reset,
    // five gears turn the dial 210 degrees and the pointer about 47.
    if (auto* a = arrow.get()) a->transform().SetEulerAngles({0.0f, 0.0f, curAngle * stepAngle});
}

void AutoRotation::Update() { Step(engine::Time::deltaTime()); }

// --- wheel -----------------------------------------------------------------------

namespace {
widgets::Sprite* SpriteAt(engine::GameObject* panel, const char* path) {
    auto* t = panel ? panel->transform().Find(path) : nullptr;
    return t ? t->gameObject().GetComponent<widgets::Sprite>() : nullptr;
}
}  // namespace

// The dial gets its pointer sprite and step only in Reset; until that has run, it turns without
// moving the pointer.
HelmController::HelmController(engine::GameObject* panel, engine::GameObject* hint, std::function<void()> firstTouch)
    : dragHint(hint), action(std::move(firstTouch)) {
    arrow = SpriteAt(panel, "Arrow");
    arrowBorder = SpriteAt(panel, "arrow2");
    center = SpriteAt(panel, "center");
    power = SpriteAt(panel, "power/inside");
    powerLight = SpriteAt(panel, "power/light");
    helmSprite = SpriteAt(panel, "helm");
    tip = SpriteAt(panel, "tip");
    if (auto* h = helmSprite.get()) {
        auto* r = h->GetComponent<AutoRotation>();
        hRotation = r ? r : h->gameObject().AddComponent<AutoRotation>();
    }
    hud::Show(tip, false);
    SetPower(false);
    FadePointer(false);
}

// Only the direction counts, not the distance from the hub. 180 - |a| is the lean from straight
// up: 20 degrees gives 20 / 8 = 2.5, cut to gear 2, and under 8 degrees gives 0. Beyond 50
// degrees, the lower half included, the lean is held at 50, which gives 6 and is clamped to 5.
int HelmController::TurnOf(engine::Vector2 offset) {
    float a = MathSP::VectorAngle(Vec2f{0.0f, -1.0f}, Vec2f{offset.x, offset.y});
    if (180.0f - std::fabs(a) > 50.0f) a = a < 0.0f ? -arrowArea : arrowArea;
    const int s = a > 0.0f ? -1 : 1;
    const int turn = s * static_cast<int>((180.0f - std::fabs(a)) / MAX_ANGLE);
    return std::clamp(turn, -MAX_GEARS, MAX_GEARS);
}

void HelmController::FadePointer(bool in) {
    for (widgets::Sprite* s : {arrow.get(), arrowBorder.get()})
        if (s) NSpringAlpha::Begin(&s->gameObject(), in ? 0.2f : 0.3f, in ? 1.0f : 0.0f, TweenType::Linear);
}

void HelmController::StopTurn() {
    if (btnX > 0) --btnX;
    else if (btnX < 0) ++btnX;
}

void HelmController::FillCmd(all_msg::PB_WS_UserCmd& cmd) const {
    cmd.set_turn(btnX);
    cmd.set_forward(btnY);
}

// The first-touch action is kept, so it still waits if the wheel has not been touched yet.
void HelmController::Reset() {
    SetPower(false);
    FadePointer(false);
    if (auto* r = hRotation.get()) r->Reset(arrow.get(), 0.22222222f);
    btnX = btnY = 0;
    for (widgets::Sprite* s : {arrow.get(), arrowBorder.get()})
        if (s) s->SetAlpha(0.0f);
    // Step writes the pointer's angle only while the dial is off its target, and both were just
    // set to 0, so the pointer has to be straightened here.
    if (auto* a = arrow.get()) a->transform().SetLocalEulerAngles({0, 0, 0});
    allowDrag = false;
}

void HelmController::KeyDown(engine::GameObject* obj) {
    if (!obj) return;
    if (obj->name == helmControl) {
        SetAllowDrag(true);
        if (action) {
            // Moved out and cleared before the call, so it runs once, and a handler that calls
            // ClearAction does not destroy the function it is running in.
            auto a = std::move(action);
            action = nullptr;
            a();
        }
    } else if (obj->name == powers) {
        SetPower(false);
    }
}

void HelmController::KeyUp(engine::GameObject* obj) {
    if (obj && obj->name == helmControl) SetAllowDrag(false);
}

void HelmController::SetPower(bool b) {
    isPower = b;
    if (auto* p = power.get()) p->spriteName = b ? "power_move" : "power_stop";
    if (auto* l = powerLight.get()) l->SetAlpha(b ? 1.0f : 0.0f);
}

// Reset drops the forward gear and the power, so both are put back. Without the power, the next
// Update would start taking gears off.
void HelmController::ResetNotStop() {
    const int y = btnY;
    Reset();
    btnY = y;
    SetPower(true);
}

// Touching the wheel also switches the power on. Letting go centres the turn at once but leaves
// the power on, so btnY goes on rising to 5.
void HelmController::SetAllowDrag(bool b) {
    allowDrag = b;
    if (b) {
        FadePointer(true);
        SetPower(true);
        AimAtTouch();
        hud::Show(dragHint.get(), false);
    } else {
        btnX = 0;
        hud::Show(dragHint.get(), false);
    }
}

// The delta is ignored: the turn comes from where the finger is now, so no error can add up over a
// long drag.
void HelmController::procDrag(engine::GameObject* obj, engine::Vector2) {
    if (allowDrag && obj && obj->name == helmControl) AimAtTouch();
}

void HelmController::AimAtTouch() {
    const widgets::TouchState* t = widgets::EventSystem::currentTouch;
    auto* c = center.get();
    if (!t || !c) return;
    // The wheel's centre is the hub; both points in screen pixels.
    const engine::Vector2 hub = widgets::EventSystem::WorldToScreen(c->transform().position());
    // The turn alone: the pointer shows it through the dial's rotation.
    btnX = TurnOf(t->pos - hub);
}

void HelmController::Update(float, float) {
    if (auto* r = hRotation.get()) r->SetAngle(static_cast<float>(btnX * ARRWO_ROTATE));
    // GetAngle cuts to a whole number, so the pointer may fade once the dial is within one degree
    // of 0.
    if (!allowDrag && hRotation && hRotation->GetAngle() == 0) FadePointer(false);
    if (isPower) Forward();
    else Stop();
}

void HelmController::ChangeSpeed(float, float, bool) {}

// --- arrow buttons -----------------------------------------------------------------

ArrowController::ArrowController(engine::GameObject* panel, std::function<void()> firstTouch) {
    action = std::move(firstTouch);
    move = SpriteAt(panel, "move");
    stop = SpriteAt(panel, "stop");
    left = SpriteAt(panel, "left");
    right = SpriteAt(panel, "right");
    speed = SpriteAt(panel, "powerbar/powerfront");
    speedBorder = SpriteAt(panel, "powerbar");
    if (auto* s = speed.get()) {
        s->SetAlpha(0.0f);
        s->height = 0;
    }
    if (auto* b = speedBorder.get()) b->height = 0;
    SetPower(false);
}

int ArrowController::BarHeight(float x, int full) {
    const float v = (std::sqrt(2.0f * std::min(x, 0.5f)) * 0.5f + std::max(x - 0.5f, 0.0f)) * static_cast<float>(full);
    return static_cast<int>(std::nearbyint(v));
}

void ArrowController::Reset() {
    state = FREE;
    held.clear();
    btnX = btnY = 0;
    if (auto* s = move.get()) s->spriteName = "uparrow_n";
    if (auto* s = stop.get()) s->spriteName = "downarrow_n";
    if (auto* s = left.get()) s->spriteName = "lrarrow_n";
    if (auto* s = right.get()) s->spriteName = "lrarrow_n";
    SetPower(false);
}

void ArrowController::KeyDown(engine::GameObject* obj) {
    if (obj) {
        const std::string& n = obj->name;
        if (n == "move") {
            if (auto* s = move.get()) s->spriteName = "uparrow_p";
            state = UP;
            SetPower(true);
        } else if (n == "stop") {
            if (auto* s = stop.get()) s->spriteName = "downarrow_p";
            state = DOWN;
        } else if (n == "left") {
            if (auto* s = left.get()) s->spriteName = "lrarrow_p";
            state = LEFT;
            SetPower(true);
        } else if (n == "right") {
            if (auto* s = right.get()) s->spriteName = "lrarrow_p";
            state = RIGHT;
            SetPower(true);
        }
        if (state != FREE && (n == "move" || n == "stop" || n == "left" || n == "right")) {
            // Erased first so that an arrow is listed once; the newest press goes last and steers.
            std::erase(held, state);
            held.push_back(state);
        }
    }
    // The arrows keep their first-touch action: it runs on every press of an arrow.
    if (state != FREE && action) action();
}

void ArrowController::KeyUp(engine::GameObject* obj) {
    if (!obj) return;
    const std::string& n = obj->name;
    int up = FREE;
    if (n == "move") {
        if (auto* s = move.get()) s->spriteName = "uparrow_n";
        up = UP;
    } else if (n == "stop") {
        if (auto* s = stop.get()) s->spriteName = "downarrow_n";
        up = DOWN;
    } else if (n == "left") {
        if (auto* s = left.get()) s->spriteName = "lrarrow_n";
        up = LEFT;
    } else if (n == "right") {
        if (auto* s = right.get()) s->spriteName = "lrarrow_n";
        up = RIGHT;
    } else {
        return;
    }
    std::erase(held, up);
    // Left, then move, gives held = {LEFT, UP} and state UP. Lifting move returns to LEFT; lifting
    // left instead keeps UP.
    state = held.empty() ? FREE : held.back();
}

void ArrowController::ResetNotStop() {
    const int y = btnY;
    Reset();
    btnY = y;
    SetPower(true);
}

// With no arrow held the turn runs back to 0 gear by gear, but btnY stays, so the ship keeps its
// speed setting. Left and right raise btnY as well as turning. Down keeps the power flag until
// btnY has reached 0.
void ArrowController::Update(float sp, float msp) {
    ChangeSpeed(sp, msp, false);
    switch (state) {
        case FREE: StopTurn(); break;
        case LEFT:
            btnX = std::max(btnX - 1, -MAX_GEARS);
            Forward();
            break;
        case RIGHT:
            btnX = std::min(btnX + 1, MAX_GEARS);
            Forward();
            break;
        case UP:
            StopTurn();
            Forward();
            break;
        case DOWN:
            StopTurn();
            Stop();
            if (btnY == 0) SetPower(false);
            break;
        default: break;
    }
}

void ArrowController::ChangeSpeed(float sp, float msp, bool) {
    // Values that are not finite leave the bar as last drawn: clamp would pass a NaN on, and
    // converting that to int is undefined.
    if (!std::isfinite(sp) || !std::isfinite(msp)) return;
    // With sp = 0.25 and msp = 6 the frame is BarHeight(6 / 12) = 150 and the fill BarHeight(1.5 /
    // 12) = 75. Above the maximum, as with sp = 1.5, the frame grows and the fill matches it: both
    // are BarHeight(9 / 12) = 225.
    const float m = sp > 1.0f ? sp * msp : msp;
    const int frame = BarHeight(std::clamp(m / MAXSHIPSPEED, 0.0f, 1.0f), speedBorderheight);
    const int d = BarHeight(std::clamp(std::min(sp, 1.0f) * m / MAXSHIPSPEED, 0.0f, 1.0f), speedBorderheight);
    if (auto* b = speedBorder.get()) b->height = frame;
    auto* s = speed.get();
    if (!s) return;
    s->height = d;
    if (d < 5) {
        s->SetAlpha(0.0f);
        return;
    }
    s->SetAlpha(1.0f);
    s->type = d > 14 ? widgets::SpriteType::Sliced : widgets::SpriteType::Simple;
}

// --- joystick --------------------------------------------------------------------

engine::Vector2 UIJoyStick::GetAxisCord(float x, float y) { return {std::sqrt(x * x + y * y), std::atan2(y, x)}; }

void UIJoyStick::ResetJoystick() {
    AxisX = AxisY = 0.0f;
    if (auto* f = frontButton.get()) f->transform().SetLocalPosition({0, 0, 0});
    if (!staticJoystick)
        if (auto* b = backButton.get()) b->transform().SetLocalPosition({originBackPos.x, originBackPos.y, 0});
    for (widgets::Sprite* s : {backButton.get(), frontButton.get()})
        if (s) hud::Show(&s->gameObject(), !onlyShowWhenUse);
}

engine::Vector3 UIJoyStick::TouchPos() const {
    const widgets::TouchState* t = widgets::EventSystem::currentTouch;
    if (!t) return {};
    return transform().InverseTransformPoint(widgets::EventSystem::ScreenToWorld(t->pos));
}

// The offset from the back button is cut to halfRadius but keeps its direction, so the axes stay
// within a circle. With halfRadius 150, (180, 240) becomes (90, 120), which gives axes 0.6 and
// 0.8.
void UIJoyStick::Apply(engine::Vector3 ui) {
    auto* b = backButton.get();
    const engine::Vector3 base = b ? b->transform().localPosition() : engine::Vector3{};
    engine::Vector3 p{ui.x - base.x, ui.y - base.y, 0.0f};
    const float len = p.magnitude();
    if (len > halfRadius && len > 0.0f) p = p * (halfRadius / len);
    if (auto* f = frontButton.get()) f->transform().SetLocalPosition(p);
    AxisX = halfRadius > 0.0f ? std::clamp(p.x / halfRadius, -1.0f, 1.0f) : 0.0f;
    AxisY = halfRadius > 0.0f ? std::clamp(p.y / halfRadius, -1.0f, 1.0f) : 0.0f;
}

void UIJoyStick::OnPress(bool pressed) {
    if (!staticJoystick) return;
    if (!pressed) ResetJoystick();
    else Apply(TouchPos());
}

// A floating joystick jumps to the finger here, and its axes first change in OnDrag. A fixed one
// answers the press itself, in OnPress.
void UIJoyStick::OnDragStart() {
    if (staticJoystick) return;
    const engine::Vector3 p = TouchPos();
    for (widgets::Sprite* s : {backButton.get(), frontButton.get()})
        if (s) {
            hud::Show(&s->gameObject(), true);
            s->transform().SetLocalPosition(p);
        }
}

void UIJoyStick::OnDrag(engine::Vector2) { Apply(TouchPos()); }

// A fixed joystick is reset by the release in OnPress instead.
void UIJoyStick::OnDragEnd() {
    if (!staticJoystick) ResetJoystick();
}

void UIJoyStick::Deserialize(const engine::Fields& f) {
    f.Get("onlyShowWhenUse", onlyShowWhenUse);
    f.Get("staticJoystick", staticJoystick);
    f.Get("halfRadius", halfRadius);
    f.GetRef("backButton", backButton);
    f.GetRef("frontButton", frontButton);
}
