/*
 * Runs the hit counters and the kill notice as timed state on one component, and lays out a row of
 * the kill feed. Show and ShowKill add to a total, restart a timer and wake the frame loop; Update
 * then lets Step move the shown figures toward those totals and goes idle when nothing runs. The
 * hint, achievement and all-killed texts need no stepping, as a tween's callback hides them.
 * UIKillTip shares no state with the panel: SetKill goes back to the sizes saved by Remember, then
 * places either a kill or a chat text.
 */
#include "battle/hud/KillPanel.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "battle/hud/HudCommon.h"
#include "core/GameConfig.h"
#include "engine/Engine.h"
#include "engine/Registry.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "ui/NSpringTween.h"
#include "ui/UIServices.h"

// --- counters ----------------------------------------------------------------------

KillPanel::Counter KillPanel::counter(Kind k) {
    // The result holds references, so a local Counter writes straight into the fields named here.
    // A value without its own case, DB among them, gets the db fields.
    switch (k) {
        case HIT: return {hitGo, hitText, isHiting, hitCount, targetHit, curHit, riseSpeed, false};
        case MG: return {mghitGo, mghitText, ismgHiting, mghitCount, mgtargetHit, mgcurHit, mgriseSpeed, false};
        case TP: return {tphitGo, tphitText, istpHiting, tphitCount, tptargetHit, tpcurHit, tpriseSpeed, false};
        case FT: return {fthitGo, fthitText, isftHitting, fthitCount, fttargetHit, ftcurHit, ftriseSpeed, false};
        case PL: return {plhitGo, plhitText, isplHitting, plhitCount, pltargetHit, plcurHit, plriseSpeed, true};
        default: return {dbhitGo, dbhitText, isdbHitting, dbhitCount, dbtargetHit, dbcurHit, dbriseSpeed, false};
    }
}

// Hits add up while the counter runs, and the speed is set anew so that the gap closes in about
// rise seconds. With 120 shown of 300 and a rise of 1, a hit of 100 gives a total of 400 and a
// speed of 281 a second. A rise of zero or less counts as 1, which avoids a division by zero.
void KillPanel::StartCounter(Counter& c, int hit, float rise) {
    c.running = true;
    c.elapsed = 0.0f;
    c.total += hit;
    c.speed = static_cast<int>(static_cast<float>(c.total - c.shown) / (rise > 0.0f ? rise : 1.0f)) + 1;
}

// During rise the value climbs by whole units, at least 1 a frame, or truncation would freeze a
// slow counter at a high frame rate. Speed 301 with a dt of 0.02 gives 6 a frame. Once rise is
// over the value is set to the total, which makes up for the dropped fractions.
bool KillPanel::StepCounter(Counter& c, float dt, float rise, float stay) {
    c.elapsed += dt;
    if (c.elapsed < rise + stay) {
        if (c.elapsed < rise)
            c.shown = std::clamp(c.shown + std::max(static_cast<int>(dt * static_cast<float>(c.speed)), 1), 0, c.total);
        else
            c.shown = c.total;
        return true;
    }
    c.running = false;
    // Clearing both makes the next hit start a new count from zero instead of adding to the
    // finished one.
    c.total = c.shown = 0;
    return false;
}

void KillPanel::WriteCounter(const Counter& c) {
    if (auto* l = c.text.get()) l->SetTextRaw((c.planes ? "X" : "") + std::to_string(c.shown));
}

// StartCounter leaves the shown value alone, so a fresh counter first reads 0 and climbs from the
// next Step. The object is made visible before Reposition so that the grid lays out with it in
// place.
void KillPanel::Show(Kind k, int hit) {
    Counter c = counter(k);
    StartCounter(c, hit, hitRise);
    SetLoopIdle(false);
    hud::Show(c.go.get(), true);
    WriteCounter(c);
    if (auto* g = gridHit.get()) g->Reposition();
}

// Ends the counters without their stay time. The loop is not set idle here; the next Update does
// that if no kill notice runs either.
void KillPanel::ResetHit() {
    for (int k = 0; k < KINDS; ++k) {
        Counter c = counter(static_cast<Kind>(k));
        c.running = false;
        c.elapsed = 0.0f;
        c.total = c.shown = 0;
        hud::Show(c.go.get(), false);
    }
    if (auto* g = gridHit.get()) g->Reposition();
}

// The plane and depth-bomb counters are not part of this answer, so Update tests their flags
// beside it.
bool KillPanel::isAnyHit() const {
    return isHiting || ismgHiting || istpHiting || isftHitting;
}

// --- kill notice -------------------------------------------------------------------

void KillPanel::WriteReward() {
    auto* r = rewardLabel.get();
    if (!r) return;
    if (curReward > 0) hud::SetKey(r, "LifeRecover {0}", {std::to_string(curReward)});
    else r->SetTextRaw("");
}

// A kill during a running notice prolongs it: the name is replaced, the reward is added to the
// target and the timer restarts, while the reward figure climbs on from where it stands.
void KillPanel::ShowKill(const std::string& nickName, int rate, int reward) {
    hud::Show(killGo.get(), true);
    if (auto* i = killIcon.get()) i->SetAlpha(1.0f);
    if (auto* r = rateLabel.get()) r->SetTextRaw(rate > 0 ? std::to_string(rate) : "");
    if (auto* n = killName.get()) {
        n->SetTextRaw(hud::EscapeMarkup(nickName));
        n->MakePixelPerfect();
        if (n->width > killTextLength) n->width = killTextLength;
    }
    isKilling = true;
    SetLoopIdle(false);
    targetReward += reward;
    // A first reward of 100 with the default killChangeTime of 2 gives 100 / 2 + 1 = 51 a second.
    rewardSpeed = static_cast<int>(static_cast<float>(targetReward - curReward) / killChangeTime) + 1;
    killCount = 0.0f;
    WriteReward();
    if (auto* r = rewardLabel.get()) NSpringAlpha::Begin(&r->gameObject(), 0.5f, 1.0f, TweenType::EaseOut);
    if (auto* i = killIcon.get()) NSpringAlpha::Begin(&i->gameObject(), 0.0f, 1.0f, TweenType::Linear);
}

void KillPanel::ResetKill() {
    isKilling = false;
    curReward = targetReward = 0;
    killCount = 0.0f;
    hud::SetAlpha(killIcon, 0.0f);
    hud::SetAlpha(rewardLabel, 0.0f);
    hud::Show(killGo.get(), false);
}

// With five titles "3_False" gives KILL3 and "7_False" is capped to KILL5. "3_True", a text
// without an underscore, a count below 1 and a count that is not wholly a number, such as "3a",
// give an empty key.
std::string KillPanel::KillTitle(const std::string& num, int titles) {
    const auto us = num.find('_');
    if (num.empty() || us == std::string::npos) return {};
    if (num.substr(us + 1) == "True") return {};
    const std::string first = num.substr(0, us);
    int n = 0;
    const auto [p, ec] = std::from_chars(first.data(), first.data() + first.size(), n);
    if (ec != std::errc() || p != first.data() + first.size()) return {};
    const int m = std::min(titles, n);
    if (m < 1 || m > 5) return {};
    return "KILL" + std::to_string(m);
}

// The title goes into killName, the label that ShowKill fills with the nickname, so it has to be
// called after ShowKill to stay visible. It neither shows killGo nor starts the timer.
void KillPanel::ShowKillNumber(const std::string& num) {
    const std::string key = KillTitle(num, static_cast<int>(Name.size()));
    if (key.empty()) return;
    hud::SetKey(killName.get(), key);
}

void KillPanel::FlashLine(widgets::Label* l, const std::string& key, float delay) {
    if (!l) return;
    hud::Show(&l->gameObject(), true);
    l->SetTextRaw(UIServices::Translate(key));
    l->SetAlpha(1.0f);
    // The callback runs after the delay and a one-second fade, so it holds a Ref to look the
    // object up again then. A hint with delay 1 is hidden after about 2 seconds, an achievement
    // with delay 4 after about 5.
    engine::Ref<engine::GameObject> g(&l->gameObject());
    NSpringAlpha::Begin(&l->gameObject(), 1.0f, 0.0f, delay, [g] { hud::Show(g.get(), false); }, TweenType::EaseIn);
}

void KillPanel::ShowMsgHint(const std::string& msg) { FlashLine(msgHint.get(), msg, 1.0f); }
void KillPanel::ShowKillAch(const std::string& achText) { FlashLine(killAchText.get(), achText, 4.0f); }

void KillPanel::ShowAllKill(const std::string& killMsg) {
    auto* go = allKillGo.get();
    // A banner that is still up keeps its text and its time; a second message is dropped.
    if (!go || go->activeSelf()) return;
    hud::Show(go, true);
    for (auto& l : allKillLabel)
        if (auto* label = l.get()) label->SetTextRaw(UIServices::Translate(killMsg));
    engine::Ref<engine::GameObject> g(go);
    // The tween goes to the scale the banner already has, so nothing moves: it serves as a
    // 3-second timer for the callback that hides it.
    NSpringScale::Begin(go, 0.0f, go->transform().localScale(), 3.0f, [g] { hud::Show(g.get(), false); }, TweenType::Linear);
}

void KillPanel::Update() {
    // Stepping comes first, so that a counter or notice ending in this frame has cleared its flag
    // before the idle test.
    Step();
    // Nothing counting and no kill notice running: out of the frame loop
    // until a hit or a kill brings it back.
    if (!isKilling && !isAnyHit() && !isplHitting && !isdbHitting)
        SetLoopIdle(true);
}

void KillPanel::Step() {
    const float dt = engine::Time::deltaTime();
    bool relayout = false;
    // Gun, secondary gun, torpedo, plane, plane shot down, depth bomb.
    for (int k = 0; k < KINDS; ++k) {
        Counter c = counter(static_cast<Kind>(k));
        if (!c.running) continue;
        if (StepCounter(c, dt, hitRise, hitStay)) {
            WriteCounter(c);
        } else {
            hud::Show(c.go.get(), false);
            relayout = true;
        }
    }
    if (relayout)
        if (auto* g = gridHit.get()) g->Reposition();
    if (!isKilling) return;
    killCount += dt;
    if (killCount >= killChangeTime + killDelay) {
        isKilling = false;
        // The label is not rewritten after this reset, and the return below skips WriteReward, so
        // the reward fades out with its last figure instead of going blank at once.
        curReward = targetReward = 0;
        killCount = 0.0f;
        if (auto* i = killIcon.get()) {
            engine::Ref<engine::GameObject> k(killGo.get());
            NSpringAlpha::Begin(&i->gameObject(), 0.5f, 0.0f, [k] { hud::Show(k.get(), false); }, TweenType::EaseIn);
        }
        if (auto* r = rewardLabel.get()) NSpringAlpha::Begin(&r->gameObject(), 0.5f, 0.0f, TweenType::Linear);
        return;
    }
    if (killCount < killChangeTime)
        curReward = std::clamp(curReward + std::max(static_cast<int>(dt * static_cast<float>(rewardSpeed)), 1), 0, targetReward);
    else
        curReward = targetReward;
    WriteReward();
}

void KillPanel::Deserialize(const engine::Fields& f) {
    f.GetRef("gridHit", gridHit);
    // The order must match Kind, since the index picks both the name prefix and the counter whose
    // references are filled.
    static const char* names[KINDS] = {"hit", "mghit", "tphit", "fthit", "plhit", "dbhit"};
    for (int i = 0; i < KINDS; ++i) {
        Counter c = counter(static_cast<Kind>(i));
        f.GetRef(std::string(names[i]) + "Go", c.go);
        f.GetRef(std::string(names[i]) + "Text", c.text);
    }
    f.GetRef("killGo", killGo);
    f.GetRef("killIcon", killIcon);
    f.GetRef("killName", killName);
    f.GetRef("killAchText", killAchText);
    f.GetRef("msgHint", msgHint);
    // Has to be read before the label search below, which starts from it.
    f.GetRef("allKillGo", allKillGo);
    // The banner's texts: every label under it.
    if (auto* g = allKillGo.get())
        for (auto* l : g->GetComponentsInChildren<widgets::Label>(true)) allKillLabel.emplace_back(l);
    f.GetRef("rateLabel", rateLabel);
    f.GetRef("rewardLabel", rewardLabel);
    f.Get("hitStay", hitStay);
    f.Get("hitRise", hitRise);
    f.Get("killTextLength", killTextLength);
}

// --- feed row ---------------------------------------------------------------------------

float UIKillTip::WideShift(int w, int h) {
    // The ratio is height over width, so a smaller one means a wider screen. At four fifths of
    // baseAsp the shift is (1.25 - 1) * 0.25, a sixteenth of baseRes, rounded down.
    if (w <= 0) return 0.0f;
    const float a = static_cast<float>(h) / static_cast<float>(w);
    if (a >= GameConfig::baseAsp) return 0.0f;
    return std::floor((GameConfig::baseAsp / a - 1.0f) * 0.25f * static_cast<float>(GameConfig::baseRes));
}

// Must run before SetKill changes any size. The flag keeps a later call from taking a box grown by
// a long chat text as the template.
void UIKillTip::Remember() {
    if (remembered_) return;
    remembered_ = true;
    if (auto* b = backDrop.get()) boxHeight_ = b->height;
    if (auto* w = GetComponent<widgets::Widget>()) rowHeight_ = w->height;
    if (auto* t = talkLabel.get()) {
        talkHeight_ = t->height;
        talkPivot_ = t->pivot;
    }
}

namespace {
// Puts w with its right edge at `right` (row space) and returns its left edge.
float PlaceLeftOf(widgets::Widget* w, float right) {
    // The pivot offset is the share of the width left of the pivot. A part 40 wide with a centred
    // pivot and its right edge at -100 is put at -120 and returns -140. A missing part takes no
    // width.
    if (!w) return right;
    const float width = static_cast<float>(w->width);
    const engine::Vector3 at = w->transform().localPosition();
    w->transform().SetLocalPosition({right - (1.0f - w->pivotOffset().x) * width, at.y, at.z});
    return right - width;
}
}  // namespace

void UIKillTip::SetKill(const std::string& target, const std::string& killer) {
    Remember();
    ScreenOffset = WideShift(engine::Screen::width(), engine::Screen::height());
    const float x = static_cast<float>(baseLabelOffset) - ScreenOffset;
    // A row shown again starts one line tall.
    if (auto* b = backDrop.get()) b->height = boxHeight_;
    // When the row's widget is the backdrop itself, its height has just been restored, and
    // rowHeight_ is not applied on top.
    if (auto* w = GetComponent<widgets::Widget>(); w && w != backDrop.get()) w->height = rowHeight_;
    if (!target.empty()) {
        if (auto* t = TargetLabel.get()) {
            t->transform().SetLocalPosition({x, 0, 0});
            t->SetTextRaw(target);
            t->MakePixelPerfect();
        }
        if (auto* k = KillLabel.get()) {
            k->SetTextRaw(killer);
            k->MakePixelPerfect();
        }
        if (auto* t = talkLabel.get()) {
            t->SetTextRaw("");
            hud::Show(&t->gameObject(), false);
        }
        hud::Show(KillLabel, true);
        hud::Show(TargetLabel, true);
        hud::Show(KillIcon, true);
        // Right to left by their widths: the victim, the icon, the killer, each clear of the
        // next however long a name is; the box's margins take the rest of its 50.
        float left = TargetLabel ? x - static_cast<float>(TargetLabel->width) : x;
        left = PlaceLeftOf(KillIcon.get(), left - partGap);
        PlaceLeftOf(KillLabel.get(), left - partGap);
        // With a victim of 120, an icon of 40, a killer of 100 and no shift, the parts reach from
        // -20 to -300 and the sum is 310, so the minimum of 400 applies.
        const int s = (KillLabel ? KillLabel->width : 0) + (TargetLabel ? TargetLabel->width : 0) +
                      (KillIcon ? KillIcon->width : 0) + 50;
        // A wide screen's shift moves the texts further in: the box reaches as far, as a
        // wrapped chat line's does.
        if (auto* b = backDrop.get()) b->width = std::max(400, s) + static_cast<int>(ScreenOffset);
        return;
    }
    auto* t = talkLabel.get();
    if (t) {
        // An earlier long text may have left the label with a left pivot and several lines of
        // height; x is meant for the template's pivot.
        t->pivot = talkPivot_;
        t->height = talkHeight_;
        t->transform().SetLocalPosition({x, 0, 0});
        // The text is first laid out without a limit to learn its natural width; from 550 on it is
        // wrapped at that width and grows in height instead.
        t->overflow = widgets::Overflow::ResizeFreely;
        t->SetTextRaw(killer);
        t->MakePixelPerfect();
        if (t->width >= 550) {
            t->overflow = widgets::Overflow::ResizeHeight;
            t->width = 550;
            t->MakePixelPerfect();
            if (auto* b = backDrop.get()) b->width = static_cast<int>(ScreenOffset + 650.0f);
            // Left-aligned in the same place: the lines start at the box's left, 550 from its right.
            t->pivot = widgets::Pivot::Left;
            t->transform().SetLocalPosition({x - 550.0f, 0, 0});
        } else {
            if (auto* b = backDrop.get()) b->width = t->width + 100 + static_cast<int>(ScreenOffset);
            t->pivot = widgets::Pivot::Right;
        }
        // The box follows the text's lines, and the row with it (the feed lays rows out by their size).
        if (auto* b = backDrop.get()) {
            // The template's margin around the text is kept. With a box of 40 and a text of 30, a
            // text of 90 gives a box of 100, and a lower text never shrinks the box below 40.
            b->height = std::max(boxHeight_, t->height + (boxHeight_ - talkHeight_));
            if (auto* w = GetComponent<widgets::Widget>(); w && w != b) w->height = std::max(rowHeight_, b->height.get());
        }
        hud::Show(&t->gameObject(), true);
    }
    hud::Show(KillLabel, false);
    hud::Show(TargetLabel, false);
    hud::Show(KillIcon, false);
}

void UIKillTip::Deserialize(const engine::Fields& f) {
    f.GetRef("KillLabel", KillLabel);
    f.GetRef("TargetLabel", TargetLabel);
    f.GetRef("KillIcon", KillIcon);
    f.GetRef("talkLabel", talkLabel);
    f.GetRef("backDrop", backDrop);
}
