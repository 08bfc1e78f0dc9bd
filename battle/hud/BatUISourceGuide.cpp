// The hub's teaching widgets: the guide text border, the mission tip with its
// progress bar and success animation, the reload prompt and the side hint box.
#include "battle/hud/BatUISource.h"
#include "battle/hud/BattleGuide.h"
#include "battle/hud/HudCommon.h"
#include "engine/Transform.h"
#include "session/Player.h"
#include "session/PlayerSession.h"
#include "platform/AnalyticsReport.h"
#include "ui/NSpringTween.h"
#include "ui/UIServices.h"

// Finds the parts of the guide border by child name, so renaming a child in the scene breaks the
// lookup. The other guide methods work through these stored references.
void BatUISource::SetUpGuideBorder() {
    engine::GameObject* b = guideTopBorder.get();
    guideTopText = hud::ChildComp<widgets::Label>(b, "Label");
    guideWaitText = hud::ChildComp<widgets::Label>(b, "WaitLabel");
    guideTopSideText = hud::ChildComp<widgets::Label>(b, "SideLabel");
    guideTopIconText = hud::ChildComp<widgets::Label>(b, "IconLabel");
    guideTextDrop = hud::Child(b, "border");
    guideTextGirl = hud::Child(b, "ShowGirl");
}

// Hides the tip by zero scale rather than by deactivating it. SetGuideMissionTip and
// FinishMissionTip later bring it back through its scale alone and never activate it.
void BatUISource::PrepareMissionTip() {
    auto* tip = guideMissionTip.get();
    if (!tip) return;
    engine::GameObject* anim = hud::Child(&tip->gameObject(), "SuccessAnimation");
    hud::SetKey(hud::ChildComp<widgets::Label>(anim, "success"), "Success");
    hud::SetKey(hud::ChildComp<widgets::Label>(anim, "success1"), "Success");
    tip->transform().SetLocalScale({0, 0, 0});
}

// Loads the next guide text while it is still hidden, then leaves the reveal to a routine. With
// isChange the text is swapped in a border that is already up, and delay is not used; otherwise
// PlayGuideAnimation brings the whole border in after delay seconds.
void BatUISource::ShowTopGuideText(const std::string& s, const std::string& ts, std::function<void()> cb, bool isChange,
                                   bool p_nextChangeText, float delay, bool IconMode, const std::string& iconName) {
    // The step counts every call, text swaps included, and advances even when there is no profile
    // to report it for.
    BattleGuide::guideStep += 1;
    if (auto pd = PlayerSession::Profile()) AnalyticsReport::PlayerGuideRecord(pd->id, pd->name, pd->level, BattleGuide::guideStep);
    // Touches stay refused until ChangeGuideText has revealed the new text, so a confirm cannot
    // answer a text that is not yet visible.
    allowGuideTouch = false;
    nextChangeText = p_nextChangeText;
    guideCallback = std::move(cb);
    // Both labels are reset because the previous text may have used the other mode.
    // ChangeGuideText shows both again.
    for (auto* l : {guideTopIconText.get(), guideTopText.get()}) {
        if (!l) continue;
        l->SetTextRaw("");
        hud::Show(&l->gameObject(), false);
    }
    hud::SetAlpha(guideTopSideText, 0.0f);
    if (auto* icon = lastShowTopIcon.get()) hud::Show(icon, false);
    lastShowTopIcon = nullptr;
    if (IconMode) {
        hud::SetText(guideTopIconText.get(), UIServices::Translate(s));
        // An empty icon name, or one with no matching child, leaves lastShowTopIcon null, and the
        // reveal then shows no icon.
        if (engine::GameObject* icon = iconName.empty() ? nullptr : hud::DirectChild(guideTopBorder.get(), iconName)) {
            lastShowTopIcon = icon;
            hud::Show(icon, false);
        }
    } else {
        hud::SetText(guideTopText.get(), UIServices::Translate(s));
    }
    hud::SetText(guideTopSideText.get(), UIServices::Translate(ts));
    hud::SetText(guideWaitText.get(), "");
    // Only one guide routine may run: an earlier one still waiting would reveal this text on its
    // own schedule and allow touches too soon.
    StopCoroutine(guideRoutine_);
    guideRoutine_ = StartCoroutine(isChange ? ChangeGuideText() : PlayGuideAnimation(delay));
}

// Staggers the entrance: girl, then text frame, then text, 0.3 s apart. With a delay of 0.5 the
// border activates at about 0.5 s, the girl starts at 0.8, the frame at 1.1 and the text appears
// at 1.4.
engine::Routine BatUISource::PlayGuideAnimation(float delay) {
    co_await engine::WaitForSeconds(delay);
    engine::GameObject* border = guideTopBorder.get();
    hud::Show(border, true);
    // The border comes in where the kill notice stands: the notice gives way.
    if (auto* k = killPanel.get()) k->ResetKill();
    engine::GameObject* girl = guideTextGirl.get();
    engine::GameObject* drop = guideTextDrop.get();
    // The positions are read before the parts are shifted left, since they are the targets the
    // tweens slide back to.
    const engine::Vector3 girlAt = girl ? girl->transform().localPosition() : engine::Vector3{};
    const engine::Vector3 dropAt = drop ? drop->transform().localPosition() : engine::Vector3{};
    if (girl) {
        girl->transform().SetLocalPosition(girlAt - engine::Vector3{200, 0, 0});
        hud::Show(girl, false);
    }
    if (drop) {
        drop->transform().SetLocalPosition(dropAt - engine::Vector3{300, 0, 0});
        hud::Show(drop, false);
    }
    hud::SetAlpha(guideTopSideText, 0.0f);
    co_await engine::WaitForSeconds(0.3f);
    if (girl) {
        hud::Show(girl, true);
        NSpringPos::Begin(girl, 0.3f, girlAt, TweenType::EaseInOut, false);
    }
    hud::PlaySE("GuideFrame");
    co_await engine::WaitForSeconds(0.3f);
    if (drop) {
        hud::Show(drop, true);
        NSpringPos::Begin(drop, 0.3f, dropAt, TweenType::EaseInOut, false);
    }
    co_await engine::WaitForSeconds(0.3f);
    co_await ChangeGuideText();
}

engine::Routine BatUISource::ChangeGuideText() {
    hud::Show(guideTopText, true);
    hud::Show(guideTopIconText, true);
    if (auto* icon = lastShowTopIcon.get()) hud::Show(icon, true);
    // The side text (the confirm hint) comes with the others.
    hud::SetAlpha(guideTopSideText, 1.0f);
    // Only masks that are fully transparent are raised; one with any other alpha keeps it.
    for (auto* m : {targetMask.get(), captureMask.get(), battleLevelMask.get(), battleLevelExpMask.get()})
        if (m && hud::Alpha(m) == 0.0f) hud::SetAlpha(m, 1.0f);
    // Touch opens only after the frame that reveals the text has ended.
    co_await engine::WaitForEndOfFrame();
    PatchTopGuide();
}

// Answers the current text. The border stays up only if that text was given with p_nextChangeText,
// so the callback can swap in the next one with isChange. With no callback stored, the border is
// left as it is.
void BatUISource::ResetTopGuideBorder() {
    allowGuideTouch = false;
    if (!guideCallback) return;
    hud::Show(guideTopBorder.get(), nextChangeText);
    // The callback stays stored: a later confirm needs the next text revealed first.
    auto cb = guideCallback;
    // A copy is run because the callback may itself call ShowTopGuideText, which replaces
    // guideCallback during the call. Running it last also lets it have the final say over the
    // border.
    cb();
}

// Unlike ResetTopGuideBorder, this hides the border whatever nextChangeText says, and even without
// a callback.
void BatUISource::DisTopGuideBorder() {
    allowGuideTouch = false;
    hud::Show(guideTopBorder.get(), false);
    if (auto cb = guideCallback) cb();
}

void BatUISource::CloseTopGuide() {
    // Stopped first, or an entrance still waiting out its delay would show the border again after
    // this call.
    StopCoroutine(guideRoutine_);
    allowGuideTouch = false;
    guideCallback = nullptr;
    hud::Show(guideTopBorder.get(), false);
}

void BatUISource::SetGuideMode() {
    hud::Show(scoreBtn.get(), false);
    hud::Show(topModeTrans.get(), false);
}

void BatUISource::DisGuideMode() {
    hud::Show(scoreBtn.get(), false);
    hud::Show(topModeTrans.get(), true);
}

namespace {
// The tip's scale tweens, its text's included, end at once.
void StopTipTweens(engine::GameObject* tip) {
    // A shrink left by FinishMissionTip waits 1.5 s; without this it would pull a newly opened tip
    // back to zero scale.
    for (auto* t : tip->GetComponents<NSpringScale>()) engine::Destroy(t);
    if (auto* l = hud::Child(tip, "Label"))
        for (auto* t : l->GetComponents<widgets::TweenScale>()) engine::Destroy(t);
}
}  // namespace

void BatUISource::SetGuideMissionTip(const std::string& s, float delay, bool showPb) {
    auto* tip = guideMissionTip.get();
    if (tip) {
        engine::GameObject* g = &tip->gameObject();
        StopTipTweens(g);
        if (!s.empty()) {
            // The shrink that normally hides this animation may just have been destroyed before it
            // finished.
            hud::Show(hud::Child(g, "SuccessAnimation"), false);
            hud::PlaySE("GuideMission");
            // Full height with no width, so the tip opens sideways.
            g->transform().SetLocalScale({0, 1, 0});
            if (auto* l = hud::ChildComp<widgets::Label>(g, "Label")) {
                hud::SetText(l, UIServices::Translate(s));
                l->color = {1, 1, 1, 1};
                l->effectColor = hud::Rgb(40, 246, 255);
                l->transform().SetLocalScale({0, 0, 0});
                // The text bounces up to its full size a little after the tip opens.
                if (auto* grow = widgets::TweenScale::Begin(&l->gameObject(), 0.3f, {1, 1, 1})) {
                    grow->method = widgets::TweenMethod::BounceIn;
                    // With a delay of 1 the tip opens from 1.0 to 1.3 s and its text grows from
                    // 1.2 to 1.5 s.
                    grow->delay = delay + 0.2f;
                    engine::Ref<widgets::TweenScale> self(grow);
                    grow->SetOnFinished([self] { engine::Destroy(self.get()); });
                }
            }
            NSpringScale::Begin(g, 0.3f, {1, 1, 1}, delay, TweenType::Linear);
        } else {
            g->transform().SetLocalScale({0, 0, 0});
        }
    }
    // The bar is handled apart from the tip, so it restarts at zero even when the text is empty.
    if (auto* pb = guideMissionPb.get()) {
        hud::Show(&pb->gameObject(), showPb);
        pb->SetFillAmount(0.0f);
    }
}

void BatUISource::FinishMissionTip() {
    auto* tip = guideMissionTip.get();
    if (!tip) return;
    engine::GameObject* g = &tip->gameObject();
    StopTipTweens(g);
    if (auto* pb = guideMissionPb.get()) {
        hud::Show(&pb->gameObject(), false);
        pb->SetFillAmount(0.0f);
    }
    hud::PlaySE("GuideSuccess");
    // The tip may be finished while still opening, so it is set to full size for the success
    // animation.
    g->transform().SetLocalScale({1, 1, 1});
    hud::SetKey(hud::ChildComp<widgets::Label>(g, "Label"), "");
    engine::GameObject* anim = hud::Child(g, "SuccessAnimation");
    hud::Show(anim, true);
    engine::Ref<engine::GameObject> a(anim);
    // The success stays up for 1.5 s, then shrinks within 0.1 s; the animation is hidden only once
    // the shrink is done.
    NSpringScale::Begin(g, 0.1f, {0, 0, 0}, 1.5f, [a] { hud::Show(a.get(), false); }, TweenType::Linear);
}

void BatUISource::UpdateMissionPb(float p) {
    auto* pb = guideMissionPb.get();
    // Progress is dropped while the bar is hidden, as after FinishMissionTip or a tip set without
    // showPb.
    if (!pb || !pb->gameObject().activeSelf()) return;
    // A share outside the range is cut to it: 1.2 fills the bar to 1.0.
    pb->SetFillAmount(std::clamp(p, 0.0f, 1.0f));
}

void BatUISource::ShowReloadMask() {
    engine::GameObject* m = reloadMask.get();
    if (!m) return;
    hud::SetKey(m->GetComponent<widgets::Label>(), "");
    hud::SetAlpha(m, 1.0f);
    hud::Show(m, true);
    engine::GameObject* item = hud::Child(m, "ItemPrompt");
    hud::Show(item, true);
    engine::GameObject* frame = hud::Child(item, "SpriteFrame");
    hud::SetKey(hud::ChildComp<widgets::Label>(frame, "LabelPrompt"), "Reloading...");
    hud::RevealPrompt(*this, item, frame);
}

void BatUISource::HideMaskReload() { hud::Show(reloadMask.get(), false); }

// The second argument has no effect. Repeated hints are counted too.
void BatUISource::SetSideHintText(const std::string& hint, bool) {
    // Accepted, shown nowhere: the side hint box has no way out.
    lastSideHint = hint;
    ++sideHints;
}

void BatUISource::CloseSideHintText() {
    sideStay = false;
    if (auto* s = SideHintDrop.get()) NSpringPos::Begin(s, 1.0f, SideFrom, TweenType::None, false);
}

// Waits 10 s before the one-second slide, so sideStay clears after about 11 s, where
// CloseSideHintText clears it at once. The callback checks its reference because the hub may be
// gone by then.
void BatUISource::DelayCloseSideHintText() {
    engine::Ref<BatUISource> self(this);
    if (auto* s = SideHintDrop.get())
        NSpringPos::Begin(s, 1.0f, SideFrom, 10.0f, [self] {
            if (auto* b = self.get()) b->sideStay = false;
        }, TweenType::None, false);
}
