/*
 * Turns touches into steering, camera movement and skill-button states for the own ship. Presses
 * and drags go to the controller held in arrow, built once as buttons or helm, and GetUserCmd lets
 * it fill the outgoing command; drags on the touch area are summed in sumDrag until
 * GetCameraViewMove takes them. The pause flag, set on the first enable, blocks new presses and
 * drags but not releases. OnEnable has to build the controller before touches have an effect. The
 * tutorial methods show and hide prompts on the same objects, and Update runs out those being
 * closed.
 */
#include "battle/hud/PlayerController.h"

#include <algorithm>
#include <cmath>

#include "battle/hud/HudCommon.h"
#include "battle/sim/PlayerViewObject.h"
#include "battle/view/CannonObject.h"
#include "battle/view/ViewShipObj.h"
#include "core/GameConfig.h"
#include "core/KeelhornFileMgr.h"
#include "core/MathSP.h"
#include "core/ShipBasePro.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Registry.h"
#include "engine/Transform.h"
#include "session/Player.h"
#include "session/PlayerSession.h"
#include "ui/NSpringTween.h"
#include "widgets/All.h"

namespace {
std::shared_ptr<Player> Profile() { return PlayerSession::Profile(); }

}  // namespace

// --- pure rules ------------------------------------------------------------------

int PlayerController::ViewCmd(float viewAng) { return PlayerViewObject::viewAng2Cmd(PlayerViewObject::wrapRadianToPNPI(viewAng)); }

// The result is the share of the screen width dragged, scaled by drag speed, field of view and
// physical screen width, then clamped to plus or minus screenOffset. With a width of 1000, a drag
// of 10 in 0.02 s and a field of view of 45, the doubled drag is 20, the speed reaches a full
// width a second, the gain is 2 and the value is 0.04 before the screen factor.
float PlayerController::CameraTurn(float drag, float dt, int screenWidth, float dpi, float hFov) {
    const float w = static_cast<float>(std::max(1, screenWidth));
    const float d = 2.0f * drag;
    // A dt of zero or less counts as no speed, which leaves the gain at 1 instead of dividing by
    // zero.
    const float speed = dt > 0.0f ? std::fabs(d / dt) : 0.0f;
    const float t = std::clamp(speed / w, 0.0f, 1.0f);
    const float k = 1.0f + t;
    const float c = std::clamp(d / w, -1.0f, 1.0f);
    // A screen that reports no density is taken at the reference density.
    if (!(dpi > 0.0f) || !std::isfinite(dpi)) dpi = static_cast<float>(GameConfig::baseDPI);
    // Width in inches against that of the reference screen: on a screen twice as wide the same
    // share of the width turns twice as far, up to the clamp.
    const float r = (w / dpi) / (static_cast<float>(GameConfig::baseRes) / static_cast<float>(GameConfig::baseDPI));
    const float v = std::clamp(k * (c * hFov / 45.0f) * r, -1.0f, 1.0f);
    return std::nearbyint(v * static_cast<float>(GameConfig::screenOffset));
}

// --- set-up ---------------------------------------------------------------------

bool PlayerController::ResetControlByRookie() {
    auto pd = Profile();
    // True is returned only when the saved choice was changed and the arrows were built. A profile
    // past arena 0 and level 0, a missing one, or buttons already chosen give false and leave the
    // set-up to OnEnable.
    if (!pd || pd->arena != 0 || pd->level != 0) return false;
    if (KeelhornFileMgr::Instance().LoadRudder() == RUDDER_BUTTONS) return false;
    KeelhornFileMgr::Instance().SaveRudder(RUDDER_BUTTONS);
    BuildArrows();
    return true;
}

void PlayerController::BuildArrows() {
    hud::Show(arrowGo.get(), true);
    hud::Show(helmGo.get(), false);
    arrow = std::make_unique<ArrowController>(arrowGo.get(), [this] { DisHelmPrompt(); });
}

void PlayerController::OnEnable() {
    // Only the first enable holds the input until the battle frees it; the
    // controls shown again for a respawned ship answer at once.
    if (built_) return;
    built_ = true;
    // A true result means that BuildArrows has already run, so the saved setting is read only
    // after a false one. Any saved value other than RUDDER_BUTTONS gives the helm.
    if (!ResetControlByRookie()) {
        if (KeelhornFileMgr::Instance().LoadRudder() != RUDDER_BUTTONS) {
            hud::Show(helmGo.get(), true);
            hud::Show(arrowGo.get(), false);
            arrow = std::make_unique<HelmController>(helmGo.get(), dragHintTip.get(), [this] { DisHelmPrompt(); });
        } else {
            BuildArrows();
        }
    }
    pause = true;
}

// The order is that of Slots, and the code pairs the two by index. An entry is null where no
// button is set.
std::array<FireBtn*, 3> PlayerController::SkillBtns() const {
    return {firstSkillBtn.get(), secondSkillBtn.get(), thirdSkillBtn.get()};
}

// Without a weapon the three names are empty, which makes InitSkillBtn hide the buttons.
std::array<std::string, 3> PlayerController::Slots(const Weapon* w) {
    if (!w) return {};
    return {w->first, w->second, w->third};
}

void PlayerController::InitSkillBtn(FireBtn* btn, const FireBtn::SkillCallback& cb, const FireBtn::SkillCallback& stop,
                                    const std::string& skill) {
    if (!btn) return;
    if (skill.empty()) {
        hud::Show(&btn->gameObject(), false);
        return;
    }
    // The stop callback is passed on for the sub gun alone; other skills get none.
    btn->Init(skill, cb, skill == "sub_gun" ? stop : nullptr);
}

void PlayerController::Init(FireBtn::SkillCallback skillCallback, FireBtn::SkillCallback stopSkillCallback,
                            const std::shared_ptr<ViewShipObj>& viewShipObj) {
    ship_ = viewShipObj;
    // Both values end up as USERCMD_MODE_1 in SetMode. The call still matters for showing
    // btnControl and for its Reset, which clears the controller, the buttons and the gathered drag
    // before the skills are set.
    SetMode(KeelhornFileMgr::Instance().GetControlModeNum() == 1 ? all_msg::USERCMD_MODE_1 : all_msg::USERCMD_MODE_0);
    if (auto* g = sgb.get()) hud::SetKey(hud::ChildComp<widgets::Label>(&g->gameObject(), "hint"), "Overheat");
    const auto slots = Slots(viewShipObj ? viewShipObj->GetShipWeapon() : nullptr);
    const auto btns = SkillBtns();
    for (size_t i = 0; i < 3; ++i) InitSkillBtn(btns[i], skillCallback, stopSkillCallback, slots[i]);
    // The sub-gun gauge and the oxygen item follow the skills, whichever slot holds them.
    auto has = [&](const char* s) { return std::find(slots.begin(), slots.end(), s) != slots.end(); };
    hud::Show(sgb, has("sub_gun"));
    hud::Show(itemOxygen.get(), has("dive"));
}

void PlayerController::SetMode(all_msg::USERCMD_MODE md) {
    // No control gives the heading form (mode 0): every command steers by throttle and turn.
    controlMode = all_msg::USERCMD_MODE_1;
    (void)md;
    hud::Show(btnControl.get(), true);
    Reset();
}

void PlayerController::Reset() {
    if (arrow) arrow->Reset();
    for (auto* b : SkillBtns())
        if (b) b->Reset();
    sumDrag = 0.0f;
}

// Resets the steering but, unlike Reset, leaves the skill buttons and the gathered drag alone.
void PlayerController::Stop() {
    if (arrow) arrow->Reset();
}

// --- the command -------------------------------------------------------------------

all_msg::PB_WS_UserCmd PlayerController::GetUserCmd(const PhysicsShipObj*, float viewAng) {
    all_msg::PB_WS_UserCmd cmd;
    cmd.set_view_cmd(ViewCmd(viewAng));
    cmd.set_mode(controlMode);
    // Pause is not looked at here: a command is always made, with whatever the controller holds.
    // Before a controller exists, turn and forward are set to zero.
    if (arrow) {
        arrow->FillCmd(cmd);
    } else {
        cmd.set_turn(0);
        cmd.set_forward(0);
    }
    return cmd;
}

void PlayerController::UpdateHelm(float f, float ms) {
    if (!pause && arrow) arrow->Update(f, ms);
}

// Works during the pause too, unlike UpdateHelm, so the controller can be given the ship's speed
// before the input is freed.
void PlayerController::InitArrowSpeed(float sp, float ms) {
    if (arrow) arrow->ChangeSpeed(sp, ms, true);
}

// Taking the sum clears it, so a drag turns the camera once. Call it once a frame with that
// frame's dt: the sum over dt is used as the drag speed.
float PlayerController::GetCameraViewMove(float dt) {
    if (pause) return 0.0f;
    engine::Camera* cam = engine::Camera::main();
    // With no main camera a horizontal field of view of 60 is assumed.
    const float hFov = cam ? MathSP::GetHorizontalFov(cam->fieldOfView, cam->aspect()) : 60.0f;
    const float v = sumDrag == 0.0f ? 0.0f : CameraTurn(sumDrag, dt, engine::Screen::width(), engine::Screen::dpi(), hFov);
    sumDrag = 0.0f;
    return v;
}

// --- touches -----------------------------------------------------------------------

void PlayerController::procTouchDown(engine::GameObject* b) {
    if (pause || !arrow) return;
    arrow->KeyDown(b);
}

// A release is heard even while paused: the finger that held a control before
// the pause (the settings dialog opened by another finger) lets it go, or the
// rudder would stay over once the dialog is gone.
void PlayerController::procTouchUp(engine::GameObject* b) {
    if (!arrow) return;
    arrow->KeyUp(b);
}

void PlayerController::procDrag(engine::GameObject* b, engine::Vector2 delta) {
    if (pause || !b) return;
    // The object's name decides: the touch area moves the camera, anything else goes to the
    // steering controller. Several drags within a frame add up.
    if (b->name == touchName) sumDrag += delta.x;
    else if (arrow) arrow->procDrag(b, delta);
}

void PlayerController::procDragEnd(engine::GameObject* b) {
    if (!b) return;
    // Like a release, the end of a drag is passed on even while paused, so the controller does not
    // stay in its dragging state.
    if (b->name != touchName && arrow) arrow->SetAllowDrag(false);
}

// --- fixed-step looks ---------------------------------------------------------------------

void PlayerController::UpdateSpeedFillAmount(const std::shared_ptr<ViewShipObj>& v) {
    // Despite the name, this refreshes the skill buttons and the oxygen bar. Dive has a status of
    // its own, while other skills are asked whether they can be used; the oxygen is read only if a
    // slot with a button holds dive.
    const Weapon* w = v ? v->GetShipWeapon() : nullptr;
    if (!w) return;
    // Read in place: this runs every step.
    const std::string* slots[3] = {&w->first, &w->second, &w->third};
    const auto btns = SkillBtns();
    bool dive = false;
    for (size_t i = 0; i < 3; ++i) {
        if (slots[i]->empty() || !btns[i]) continue;
        if (*slots[i] == "dive") {
            dive = true;
            btns[i]->RefreshDiveSkillBtnStatus(v->GetDiveSkillStatus());
        } else {
            btns[i]->RefreshSkillBtnStatus(v->CheckSkillCanUse(*slots[i]));
        }
    }
    if (dive)
        if (auto* o = oxygenFore.get()) o->SetFillAmount(v->GetOxygenProgress());
}

void PlayerController::CheckSpecialSkillCanHit(const Weapon* weapon, const std::string& skill, bool canHit) {
    if (!weapon) return;
    const auto slots = Slots(weapon);
    // The position in the slots is also the button's index. A skill that the weapon lacks changes
    // nothing, and one held twice marks the first button.
    const auto it = std::find(slots.begin(), slots.end(), skill);
    if (it == slots.end()) return;
    if (FireBtn* btn = SkillBtns()[static_cast<size_t>(it - slots.begin())])
        hud::Show(hud::Child(&btn->gameObject(), "fireGuide"), canHit);
}

void PlayerController::ShowTouchHint() {
    auto pd = Profile();
    if (pd && pd->level > 0 && hud::ProfileWins() <= GameConfig::guideRound) hud::Show(touchHintTip.get(), true);
    // Set even when the level or the number of wins kept the tip hidden; DisTouchHint then hides
    // it once more and after that returns early.
    anyTouchHint = true;
}

void PlayerController::DisTouchHint() {
    if (!anyTouchHint) return;
    hud::Show(touchHintTip.get(), false);
    anyTouchHint = false;
}

void PlayerController::SetSubGun(const std::shared_ptr<SubGunObject>& sgo) {
    if (auto* g = sgb.get()) g->SetSubGun(sgo);
    // The controls come back with the sub gun. Showing them again does not rebuild the controller
    // or set the pause, as built_ stops OnEnable.
    SetJoyStickEnable(true);
}

void PlayerController::SetJoyStickEnable(bool b) { hud::Show(&gameObject(), b); }

// --- tutorial highlights ----------------------------------------------------------------------

engine::GameObject* PlayerController::OrderChild(const std::string& name) const {
    // An empty name gives null, so the methods that use selectOrderName do nothing until an order
    // has been chosen.
    return name.empty() ? nullptr : hud::Child(arrowGo.get(), name);
}

void PlayerController::SetConditionGuideMode() {
    hud::Show(arrowGo.get(), false);
    hud::Show(helmGo.get(), false);
    for (auto* b : SkillBtns())
        if (b) hud::Show(&b->gameObject(), false);
    hud::Show(dragTouch, false);
}

// Gives back the first two skills and the camera drag after SetConditionGuideMode. The third skill
// stays hidden, and the steering is left to ShowHelm or ShowHelmGuid.
void PlayerController::SetFreeGuideMode() {
    if (auto* b = firstSkillBtn.get()) hud::Show(&b->gameObject(), true);
    if (auto* b = secondSkillBtn.get()) hud::Show(&b->gameObject(), true);
    if (auto* b = thirdSkillBtn.get()) hud::Show(&b->gameObject(), false);
    hud::Show(dragTouch, true);
}

void PlayerController::OpenTouch() { hud::Show(dragTouch, true); }
void PlayerController::ShowHelm() { hud::Show(arrowGo.get(), true); }

// The steering is shown even when the texts are empty; the prompt needs both. The order is not
// stored in selectOrderName here.
void PlayerController::ShowHelmGuid(const std::string& hintMsg, const std::string& orderName) {
    hud::Show(arrowGo.get(), true);
    if (hintMsg.empty() || orderName.empty()) return;
    if (auto* o = OrderChild(orderName)) ShowPromptAnimation(o, hintMsg, false);
}

void PlayerController::DisHelm() {
    if (arrow) arrow->ResetNotStop();
    hud::Show(arrowGo.get(), false);
    DisHelmGuid();
}

void PlayerController::DisHelmGuid() {
    if (auto* o = OrderChild(selectOrderName)) hud::Show(hud::Child(o, "ItemPrompt"), false);
}

// The name kept here is the one that DisHelmGuid, DisHelmGuideHand and ShowPromptProgress act on
// later, so they depend on this call having been made for the right order.
void PlayerController::ShowHelmGuideHand(const std::string& orderName) {
    selectOrderName = orderName;
    if (auto* o = OrderChild(orderName)) hud::Show(hud::Child(o, "ItemHand"), true);
}

void PlayerController::DisHelmGuideHand() {
    if (auto* o = OrderChild(selectOrderName)) hud::Show(hud::Child(o, "ItemHand"), false);
}

void PlayerController::ShowPromptProgress(float p) {
    if (auto* o = OrderChild(selectOrderName))
        if (auto* bar = hud::ChildComp<widgets::Sprite>(o, "ItemProgress")) bar->SetFillAmount(p);
}

void PlayerController::ShowTouchTip(bool isLeft) {
    auto& tipRef = isLeft ? touchLeftTip : touchRightTip;
    if (auto* t = tipRef.get()) {
        hud::SetKey(hud::ChildComp<widgets::Label>(&t->gameObject(), "Label"),
                    isLeft ? "Slide Screen to Left" : "Slide Screen to Right");
        hud::Show(&t->gameObject(), true);
    }
}

void PlayerController::DisTouchTip() {
    hud::Show(touchLeftTip, false);
    hud::Show(touchRightTip, false);
}

void PlayerController::GuideFirstSkill() {
    if (auto* b = firstSkillBtn.get()) ShowPromptAnimation(&b->gameObject(), "[F8EF8CFF]Press to Fire[-]", false);
}

void PlayerController::GuideSecondSkill() {
    if (auto* b = secondSkillBtn.get()) ShowPromptAnimation(&b->gameObject(), "[F8EF8CFF]Press to Lanuch[-]", true);
}

void PlayerController::CloseFirstSkillGuide() {
    if (auto* b = firstSkillBtn.get()) HidePromptAnimation(&b->gameObject());
}

void PlayerController::CloseSecondSkillGuide() {
    if (auto* b = secondSkillBtn.get()) HidePromptAnimation(&b->gameObject());
}

void PlayerController::ShowFirstSkillBtnVisible(bool b) {
    if (auto* f = firstSkillBtn.get()) hud::Show(&f->gameObject(), b);
}

void PlayerController::ShowSecondSkillBtnVisible(bool b) {
    if (auto* f = secondSkillBtn.get()) hud::Show(&f->gameObject(), b);
}

// Shows the parent as well, so a button hidden by SetConditionGuideMode comes back with its
// prompt.
void PlayerController::ShowPromptAnimation(engine::GameObject* parent, const std::string& prompt, bool isSecondSkill) {
    if (!parent) return;
    hud::Show(parent, true);
    auto* item = hud::Child(parent, "ItemPrompt");
    auto* frame = hud::Child(item, "SpriteFrame");
    hud::Show(item, true);
    hud::Show(frame, true);
    hud::SetKey(hud::ChildComp<widgets::Label>(frame, "LabelPrompt"), prompt);
    // A prompt closed earlier left its bar full, so the bar is emptied before the prompt is used
    // again.
    if (auto* bar = hud::ChildComp<widgets::Sprite>(frame, "ItemProgress")) bar->SetFillAmount(0.0f);
    hud::RevealPrompt(*this, item, frame);
    engine::Ref<engine::GameObject> f(frame);
    // For the second skill the frame goes after 4 seconds while the item around it stays. The Ref
    // lets the callback look the frame up again at that time.
    if (isSecondSkill) Invoke([f] { hud::Show(f.get(), false); }, 4.0f);
}

// The prompt does not go at once: it is queued, and Update fills its bar before hiding it. The
// loop must be woken, since Update sets it idle whenever the queue is empty.
void PlayerController::HidePromptAnimation(engine::GameObject* parent) {
    auto* item = hud::Child(parent, "ItemPrompt");
    if (!item) return;
    auto* bar = hud::ChildComp<widgets::Sprite>(hud::Child(item, "SpriteFrame"), "ItemProgress");
    hiding_.push_back({item, bar});
    SetLoopIdle(false);
}

// Both steering controllers get this as their callback. It does nothing unless the guide and its
// prompt are really visible, parents included.
void PlayerController::DisHelmPrompt() {
    auto* guide = hud::Child(arrowGo.get(), "SpriteGuide");
    auto* prompt = hud::Child(guide, "SpritePrompt");
    if (guide && prompt && guide->activeInHierarchy() && prompt->activeInHierarchy()) HidePromptAnimation(guide);
}

bool PlayerController::GuideFirstFire() { return CannonObject::tempFirstFire; }
bool PlayerController::GuideFirstTorpedo() { return CannonObject::tempFirstTorpedo; }

void PlayerController::Deserialize(const engine::Fields& f) {
    f.GetRef("btnControl", btnControl);
    f.GetRef("firstSkillBtn", firstSkillBtn);
    f.GetRef("secondSkillBtn", secondSkillBtn);
    f.GetRef("thirdSkillBtn", thirdSkillBtn);
    f.GetRef("sgb", sgb);
    f.GetRef("dragTouch", dragTouch);
    f.GetRef("arrowGo", arrowGo);
    f.GetRef("helmGo", helmGo);
    f.GetRef("touchLeftTip", touchLeftTip);
    f.GetRef("touchRightTip", touchRightTip);
    f.GetRef("touchHintTip", touchHintTip);
    f.GetRef("dragHintTip", dragHintTip);
    f.GetRef("itemOxygen", itemOxygen);
    f.GetRef("oxygenFore", oxygenFore);
}

void PlayerController::Update() {
    // Prompts running out: their progress fills, then they go.
    for (size_t i = 0; i < hiding_.size();) {
        auto* item = hiding_[i].prompt.get();
        auto* bar = hiding_[i].bar.get();
        // An item that no longer exists is dropped from the queue without touching its bar.
        bool done = !item;
        if (!done) {
            // The step is per frame, not per second: from empty, 12 frames reach 0.96 and the 13th
            // passes 1 and hides the prompt. Without a bar the prompt goes in the first frame.
            const float v = bar ? bar->fillAmount() + 0.08f : 1.0f;
            if (bar) bar->SetFillAmount(std::min(v, 1.0f));
            if (v >= 1.0f) {
                hud::Show(item, false);
                done = true;
            }
        }
        // Erasing moves the next entry to the same index, so the index advances only when nothing
        // was removed.
        if (done) hiding_.erase(hiding_.begin() + static_cast<long>(i));
        else ++i;
    }
    // Nothing running out: out of the frame loop until a prompt starts to.
    if (hiding_.empty()) SetLoopIdle(true);
}
