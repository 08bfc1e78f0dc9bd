// The mode panels at the top of the HUD: capture point, escort payload and
// assault point, each also driving the tactical map's objective marker.
#include <algorithm>
#include <cmath>

#include "battle/hud/BatUISource.h"
#include "battle/hud/HudCommon.h"
#include "battle/sim/AssaultPointObj.h"
#include "battle/sim/FootholdObj.h"
#include "battle/sim/PhysicsTorpedoObj.h"
#include "battle/view/ViewObjects.h"
#include "core/GameConfig.h"
#include "engine/Transform.h"
#include "ui/NSpringTween.h"
#include "widgets/Tween.h"

namespace {
// The palette lives in ViewFoothold and is handed out by reference, so a change to those colours
// reaches the panels at their next tint.
const engine::Color& Normal() { return ViewFoothold::normalCol; }
const engine::Color& Enemy() { return ViewFoothold::emyCol; }
const engine::Color& EnemyPoint() { return ViewFoothold::emyFootholdCol; }
const engine::Color& Friend() { return ViewFoothold::friendCol; }
// Replaces only red, green and blue and keeps the widget's own alpha, because several parts here
// are hidden or swung through alpha and a recolour must not undo that. A null widget is skipped.
void Tint(widgets::Widget* w, engine::Color c) {
    if (w) w->color = {c.r, c.g, c.b, w->color.a};
}
// Lets callers pass a Ref field directly. An empty Ref yields null, which the pointer overload
// ignores.
template <class C>
void Tint(const engine::Ref<C>& r, engine::Color c) {
    Tint(r.get(), c);
}
void Enable(widgets::Widget* w, bool on) {
    if (w) w->SetEnabled(on);
}
// The assault time and objective show only while the overtime counter is 0 (never without a full count).
bool NoOvertime(const AssaultPointObj& a) { return a.ropeFullFrames != 0 && a.ropeCurFrames == 0; }

}  // namespace

// Turns a frame count into countdown text at ten frames to the second. For example 605 frames give
// (605 + 9) / 10 = 61 seconds, shown as "1:01", while 600 frames give 60 and are shown as plain
// "60". Rounding up means "0" appears only when no frames are left.
std::string BatUISource::FrameToTime(int frame) {
    // Whole seconds rounded up; a negative count is no time at all.
    const int s = frame <= 0 ? 0 : (frame + 9) / 10;
    if (s <= 60) return std::to_string(s);
    // The seconds are padded to two digits by hand, so 125 seconds read "2:05" and not "2:5".
    const int sec = s % 60;
    return std::to_string(s / 60) + ":" + (sec < 10 ? "0" : "") + std::to_string(sec);
}

// Formats a share from 0 to 1 as a whole percentage, cut off and not rounded: 0.456 gives "45%",
// and 0.999 still gives "99%", so "100%" needs a full share.
std::string BatUISource::ShareText(float share) {
    // Written as a negated comparison so that a NaN share also ends up as empty text. Anything
    // under one percent shows nothing instead of "0%".
    if (!(share >= 0.01f)) return "";
    return std::to_string(static_cast<int>(share * 100.0f)) + "%";
}

// The mode chooses which panel is visible. The three conditions do not overlap, so at most one
// panel is on, and a mode named in none of them hides all three.
void BatUISource::SetBattleMode(all_msg::GAME_MODE mode) {
    hud::Show(assaultTrans.get(), mode == all_msg::GM_Assault);
    hud::Show(escortTrans.get(), mode == all_msg::GM_Escort);
    // Only the modes with a capture point refresh its panel; a team-death (or
    // hybrid) battle would show a locked point that never comes.
    hud::Show(foothTrans.get(), mode == all_msg::GM_CapturePoint || mode == all_msg::GM_Guide);
}

// UpdateFoothUI calls this on every refresh, so an unchanged name returns early and the sprite is
// resized only when it really changes. The resize must follow the new name, since each sprite may
// have its own dimensions.
void BatUISource::SetFoothIcon(const std::string& name) {
    auto* i = foothIcon.get();
    if (!i || i->spriteName == name) return;
    i->spriteName = name;
    i->MakePixelPerfect();
}

// --- capture point ------------------------------------------------------------------------

void BatUISource::InitFoothUI(const std::shared_ptr<FootholdObj>& fo, all_msg::TEAM_TYPE selfTeam) {
    // Kept as a weak reference: the HUD does not keep the point alive, and UpdateFoothUI has to
    // lock it and cope with its absence.
    foothold = fo;
    selfTeamId = selfTeam;
}

// Redraws the panel from the current state of the point. It leaves early when there is no point or
// it is still locked; otherwise it works out who is scoring and which way the capture leans, sets
// texts, icons and bars for that case, and finally copies the resulting colour to the map marker.
void BatUISource::UpdateFoothUI() {
    auto f = foothold.lock();
    BattleMap* map = battleMap.get();
    // Without a point, or for a viewer on neither team, only the map marker is switched off. The
    // panel's widgets keep what they last showed.
    if (!f || selfTeamId == all_msg::TEAM_NEUTRAL) {
        if (map) map->ActiveControlPoint(false);
        return;
    }
    if (map) map->ActiveControlPoint(true);
    // The simulation is flat: its y becomes z in the map's coordinates, with height 0.
    const engine::Vector3 at{f->x, 0.0f, f->y};
    // While locked, everything that speaks of scoring is cleared and only the padlock and
    // countdown remain. The flag set here is what lets the first unlocked refresh notice the
    // change.
    if (f->lockFrame >= 1) {
        foothlocked = true;
        SetFoothIcon("CapLock");
        if (auto* m = foothMsgHint.get()) {
            m->SetAlpha(1.0f);
            hud::SetKey(m, "Unlocks in: {0}", {FrameToTime(f->lockFrame)});
        }
        hud::SetText(foothSelfPer.get(), "");
        hud::SetText(foothEmyPer.get(), "");
        hud::SetAlpha(foothSelfCount, 0.0f);
        hud::SetAlpha(foothEmyCount, 0.0f);
        hud::Show(foothTimeAdd, false);
        if (map) map->UpdateControlPoint(Normal(), at);
        hud::Show(pbarDrop, false);
        Enable(enemyPb.get(), false);
        Enable(selfPb.get(), false);
        Enable(foothDropPb.get(), false);
        hud::Show(foothEmyPb, false);
        hud::Show(foothSelfPb, false);
        hud::Show(enemyPb_bg.get(), false);
        hud::Show(selfPb_bg.get(), false);
        return;
    }
    // Runs once per unlock, on the first refresh after a locked one: it restarts the effect and
    // enables the three bars that the locked branch disabled. Without it they would stay off for
    // the rest of the battle.
    if (foothlocked) {
        hud::Restart(foothUnlockFx.get());
        foothlocked = false;
        Enable(enemyPb.get(), true);
        Enable(selfPb.get(), true);
        Enable(foothDropPb.get(), true);
        SetFoothIcon("fight_white");
    }
    // The hint starts each refresh hidden, which also removes the unlock countdown. The branches
    // below bring it back through hint() when they have something to say.
    hud::SetAlpha(foothMsgHint, 0.0f);
    // From here on, a and nOwn belong to the viewer's team and b and nEmy to the other, whichever
    // team number the viewer has. The code below relies on this and does not swap sides again.
    const bool team1 = selfTeamId == all_msg::TEAM_1;
    const float a = team1 ? f->GetTeam1ScorePer() : f->GetTeam2ScorePer();
    const float b = team1 ? f->GetTeam2ScorePer() : f->GetTeam1ScorePer();
    const int nOwn = team1 ? f->team1PlayerCount : f->team2PlayerCount;
    const int nEmy = team1 ? f->team2PlayerCount : f->team1PlayerCount;
    const int st = static_cast<int>(f->GetScoreState());
    const int P = f->GetPercent();
    // Odd score states mean team 1 holds the point and even ones team 2; 0 means nobody is
    // scoring. The number is compared directly with selfTeamId.
    int scoring = 0;
    if (st == 1 || st == 3 || st == 5) scoring = 1;
    else if (st == 2 || st == 4 || st == 6) scoring = 2;
    if (scoring) Tint(foothDrop, scoring == selfTeamId ? Friend() : Enemy());
    // Finds the side that owns the capture bar. The sign of the percentage decides first, positive
    // for team 1 and negative for team 2. At exactly 0 the scoring team is used, and with no
    // scorer either the bar is neutral.
    bool neutral = false, ownSide = false;
    if (P != 0) {
        const int leaning = P > 0 ? 1 : 2;
        Tint(foothCenterFire, leaning == selfTeamId ? Friend() : Enemy());
        ownSide = leaning == selfTeamId;
    } else if (scoring) {
        ownSide = scoring == selfTeamId;
    } else {
        neutral = true;
        Tint(foothDropPb, Normal());
    }
    const std::string ownShare = ShareText(a), emyShare = ShareText(b);
    auto writeShares = [&] {
        hud::SetText(foothSelfPer.get(), ownShare);
        hud::SetText(foothEmyPer.get(), emyShare);
    };
    auto hint = [&](const char* key) {
        if (auto* m = foothMsgHint.get()) {
            m->SetAlpha(1.0f);
            hud::SetKey(m, key);
        }
    };
    // Set by the branches in which nobody challenges the current state. It is acted on after them,
    // so hint and counters are cleared in one place.
    bool quiet = false;
    if (scoring && scoring == selfTeamId) {
        SetFoothIcon("shelf_flag");
        hud::Show(foothSelfPb, true);
        hud::Show(selfPb_bg.get(), true);
        hud::Show(foothEmyPb, false);
        hud::Show(enemyPb_bg.get(), false);
        // Compares the displayed text, not the raw share, so the countdown sound plays once per
        // percent step: going from 0.971 to 0.979 reads "97%" both times and stays silent the
        // second time. The comparison has to come before lastSelfShare_ is overwritten further
        // down.
        const bool changed = ownShare != lastSelfShare_;
        writeShares();
        const int pct = static_cast<int>(a * 100.0f);
        if (changed && pct >= 97 && pct <= 99) hud::PlaySE("CountDown");
        Tint(foothDrop, Friend());
        // An enemy standing on a point the viewer's team holds overrides the calm look set just
        // above. The order matters, because the later icon and visibility calls win.
        if (nEmy >= 1) {
            hint("Enemy is dominating Point");
            SetFoothIcon("enemy_fight");
            hud::Show(enemyPb_bg.get(), true);
            hud::Show(selfPb_bg.get(), false);
            hud::Show(foothSelfPb, false);
            hud::SetAlpha(foothSelfCount, 0.0f);
            hud::SetAlpha(foothEmyCount, 0.0f);
            hud::SetText(foothEmyCount.get(), std::to_string(nEmy));
        } else {
            quiet = true;
        }
    } else if (scoring) {
        SetFoothIcon("enemt_flag");
        hud::Show(foothEmyPb, true);
        hud::Show(enemyPb_bg.get(), true);
        hud::Show(foothSelfPb, false);
        hud::Show(selfPb_bg.get(), false);
        Tint(foothSelfPer, Friend());
        // The same once-per-step countdown as for the viewer's own share, here driven by the
        // enemy's text and lastEmyShare_.
        const bool changed = emyShare != lastEmyShare_;
        writeShares();
        const int pct = static_cast<int>(b * 100.0f);
        if (changed && pct >= 97 && pct <= 99) hud::PlaySE("CountDown");
        Tint(foothDrop, Enemy());
        // The mirror case: the enemy holds the point and someone of the viewer's team is on it, so
        // the friendly backdrop replaces the enemy's bar.
        if (nOwn >= 1) {
            hint("Dominating Point");
            SetFoothIcon("shelf_fight");
            hud::Show(enemyPb_bg.get(), false);
            hud::Show(selfPb_bg.get(), true);
            hud::Show(foothEmyPb, false);
            hud::SetAlpha(foothSelfCount, 0.0f);
            hud::SetAlpha(foothEmyCount, 0.0f);
            hud::SetText(foothSelfCount.get(), std::to_string(nOwn));
        } else {
            quiet = true;
        }
    } else {
        Tint(foothSelfPer, Friend());
        Tint(foothEmyPer, Enemy());
        writeShares();
        Tint(foothDrop, Normal());
        // With both sides present and nobody scoring, neither side's icon or backdrop is chosen;
        // those keep the look of the previous refresh.
        if (nOwn >= 1 && nEmy >= 1) {
            hint("Dominating Point");
            hud::SetAlpha(foothSelfCount, 0.0f);
            hud::SetAlpha(foothEmyCount, 0.0f);
            hud::SetText(foothSelfCount.get(), std::to_string(nOwn));
        } else if (neutral) {
            quiet = true;
        } else if (ownSide) {
            hint("Dominating Point");
            SetFoothIcon("shelf_fight");
            hud::Show(enemyPb_bg.get(), false);
            hud::Show(selfPb_bg.get(), true);
        } else {
            hint("Enemy is dominating Point");
            SetFoothIcon("enemy_fight");
            hud::Show(enemyPb_bg.get(), true);
            hud::Show(selfPb_bg.get(), false);
        }
    }
    // Stored on every unlocked refresh, whichever branch ran, so that a change of scorer does not
    // compare against an outdated text.
    lastSelfShare_ = ownShare;
    lastEmyShare_ = emyShare;
    if (quiet) {
        hud::SetAlpha(foothMsgHint, 0.0f);
        hud::SetAlpha(foothSelfCount, 0.0f);
        hud::SetAlpha(foothEmyCount, 0.0f);
    }
    // Only score states 3 and 4 show the overtime gauge. It is drawn full while the rope is locked
    // and otherwise follows the rope's percentage.
    if (st == 3 || st == 4) {
        hud::Show(foothTimeAdd, true);
        if (auto* t = foothTimeAdd.get()) t->SetFillAmount(f->ropeLocked ? 1.0f : f->GetRopePercent());
    } else {
        hud::Show(foothTimeAdd, false);
    }
    // The fallback to 1 keeps the division below defined when the configured maximum is zero or
    // negative. The bar shows only the size of the capture, its colour tells the side: with a
    // maximum of 100, both 25 and -25 fill a quarter.
    const int full = GameConfig::MAX_FOOTHOLD > 0 ? GameConfig::MAX_FOOTHOLD : 1;
    if (auto* pb = foothDropPb.get()) pb->SetFillAmount(std::clamp(static_cast<float>(std::abs(P)) / static_cast<float>(full), 0.0f, 1.0f));
    // The fire is shown only while a capture is under way and still moving; a bar that stands
    // still, or one at zero, has none.
    hud::Show(foothCenterFire, std::abs(P) >= 1 && std::abs(f->GetVel()) >= 1);
    // The neutral case was already tinted when it was detected. This must stay ahead of the marker
    // update, which reads the colour back from this widget.
    if (!neutral) Tint(foothDropPb, ownSide ? Friend() : Enemy());
    if (map) {
        // The marker copies the colour just given to the panel, from the flag area when a team
        // scores and from the capture bar otherwise, so the map and the panel agree. A missing
        // widget falls back to the normal colour.
        const engine::Color c = scoring ? (foothDrop ? foothDrop->color : Normal()) : (foothDropPb ? foothDropPb->color : Normal());
        map->UpdateControlPoint(c, at);
    }
}

// Settles the two percentages once the result is known. The server's scores decide the winner, who
// is set to "100%", while the loser keeps the share read from the point. Equal scores change
// nothing, and neither does a point that is already gone.
void BatUISource::ShowFinalFoothUI(const all_msg::PB_WS_SC_GameOver& data) {
    auto f = foothold.lock();
    if (!f) return;
    const bool team1 = selfTeamId == all_msg::TEAM_1;
    const int own = static_cast<int>(team1 ? data.team1_score() : data.team2_score());
    const int emy = static_cast<int>(team1 ? data.team2_score() : data.team1_score());
    const float a = team1 ? f->GetTeam1ScorePer() : f->GetTeam2ScorePer();
    const float b = team1 ? f->GetTeam2ScorePer() : f->GetTeam1ScorePer();
    if (own > emy) {
        Tint(foothEmyPer, Enemy());
        hud::SetText(foothEmyPer.get(), ShareText(b));
        if (auto* pb = foothSelfPb.get()) pb->SetFillAmount(1.0f);
        hud::SetText(foothSelfPer.get(), "100%");
    } else if (own < emy) {
        Tint(foothSelfPer, Friend());
        hud::SetText(foothSelfPer.get(), ShareText(a));
        hud::SetText(foothEmyPer.get(), "100%");
    }
}

// --- escort -------------------------------------------------------------------------------

void BatUISource::InitEscortUI(const std::shared_ptr<PhysicsPayloadObj>& phyPayload, all_msg::TEAM_TYPE selfTeam) {
    // Prepares the panel for a new payload: it clears what a previous round may have left visible,
    // dresses the panel for the viewer's role and places the route marks. UpdateEscortUI then
    // relies on the payload, midPointLerp and lastEscortTime stored here.
    hud::SetKey(escortCapHint.get(), "");
    payload = phyPayload;
    selfTeamId = selfTeam;
    if (escortSpeedGrid && escortSpeedGrid->gameObject().activeSelf()) {
        hud::Show(escortSpeedGrid, false);
        hud::Show(escortNumberBg, false);
    }
    hud::Show(escortMission, false);
    if (auto* a = escortTimeAnim.get()) hud::Show(&a->gameObject(), false);
    hud::Show(escortLockIcon, false);
    hud::Show(foothTimeAdd, false);
    hud::Show(escortPbBar.get(), false);
    // Team 1 escorts and the other side stops the payload. Each sprite, colour and text chosen
    // below follows from this one flag.
    const bool escort = selfTeam == all_msg::TEAM_1;
    const engine::Color side = escort ? Friend() : Enemy();
    hud::SetKey(escortMission.get(), escort ? "ESCORT THE PAYLOAD" : "STOP THE PAYLOAD");
    hud::SetSprite(escortShip.get(), escort ? "Escore_parIcon" : "Escore_parIcon_red");
    Tint(escortShipIcon, side);
    Tint(escortPbFront, side);
    if (auto* front = escortPbFront.get()) Tint(hud::ChildComp<widgets::Sprite>(&front->gameObject(), "bar_start_bg"), side);
    Tint(escortLockPbBar, side);
    hud::SetSprite(escortPbDrop.get(), escort ? "Escortbar_bg" : "Escortbar_bg_blue");
    hud::SetSprite(escortDrop.get(), escort ? "Escortbar_bg" : "Escortbar_bg_blue");
    hud::SetSprite(escortSpeedBackMark.get(), escort ? "pbPointMark_red" : "pbPointMark");
    hud::SetSprite(escortNumberBg.get(), escort ? "Escore_shipNum_bg_blue" : "Escore_shipNum_bg_red");
    // These two colours swap hue with the role, so the viewer's own side is bluish when escorting
    // and reddish when defending.
    if (auto* s = escortLockSelf.get()) s->color = escort ? hud::Rgb(19, 71, 88) : hud::Rgb(78, 2, 2);
    if (auto* s = escortLockEnemy.get()) s->color = escort ? hud::Rgb(159, 17, 17) : hud::Rgb(19, 120, 156);
    // The true argument includes inactive children, so marks that are hidden at this moment are
    // restyled as well.
    if (auto* g = escortSpeedGridMark.get())
        for (auto* s : g->GetComponentsInChildren<widgets::Sprite>(true)) s->spriteName = escort ? "pbPointMark" : "pbPointMark_red";
    hud::SetKey(escortLockMsg.get(), escort ? "PREPARE TO ESCORT" : "PREPARE TO STOP");
    Tint(escortMidIcon, Normal());
    Tint(escortEndIcon, engine::Color{1.0f, 0.92f, 0.016f, 1.0f});
    // Places the middle point as a fraction of the route, for example point 30 of 120 gives 0.25.
    // The divisor is at least 1, and without a payload the mark goes halfway.
    float m = phyPayload ? static_cast<float>(phyPayload->middlepoint) / static_cast<float>(std::max(1, escortRoutePoints)) : 0.5f;
    m = std::clamp(m, 0.0f, 1.0f);
    // Positions count from the centre of the bar, which therefore runs from -w/2 to w/2. With a
    // width of 400 and a fraction of 0.25 the middle mark sits at 100 - 200 = -100 and the end
    // mark at 200. The end mark borrows the height of the middle one.
    if (auto* front = escortPbFront.get()) {
        const float w = static_cast<float>(front->width);
        if (auto* mid = escortMidIcon.get()) {
            const engine::Vector3 p = mid->transform().localPosition();
            if (auto* end = escortEndIcon.get()) end->transform().SetLocalPosition({w * 0.5f, p.y, p.z});
            mid->transform().SetLocalPosition({m * w - w * 0.5f, p.y, p.z});
        }
    }
    // Starting from the current time keeps the first update from mistaking the initial value for
    // added time.
    lastEscortTime = phyPayload ? phyPayload->leftFrame : 0;
    hud::SetText(escortTime.get(), FrameToTime(lastEscortTime));
    midPointLerp = m;
}

namespace {
// The swing leaves at the end of the frame; stopped now, it cannot write its
// alpha over the full one set after it.
void StopSwing(widgets::Sprite* s) {
    if (auto* t = s->gameObject().GetComponent<widgets::TweenAlpha>()) {
        t->SetEnabled(false);
        engine::Destroy(t);
    }
}
}  // namespace

// Refreshes the escort panel and the map marker from the payload. Later steps deliberately
// override earlier ones: overtime replaces the timer shown further up, and the replay layout has
// the last word.
void BatUISource::UpdateEscortUI(engine::Vector3 payloadPos) {
    escortPos[0] = payloadPos.x;
    escortPos[1] = payloadPos.y;
    escortPos[2] = payloadPos.z;
    ++escortUpdates;
    auto pl = payload.lock();
    BattleMap* map = battleMap.get();
    if (!pl || selfTeamId == all_msg::TEAM_NEUTRAL) {
        if (map) map->ActiveControlPoint(false);
        return;
    }
    if (map) {
        map->ActiveControlPoint(true);
        // The marker takes the escorts' colour as seen by the viewer, but only while at least one
        // of them is counted at the payload; otherwise it is neutral.
        const engine::Color c = pl->team1Count < 1 ? Normal() : (selfTeamId == all_msg::TEAM_1 ? Friend() : Enemy());
        map->UpdateControlPoint(c, {payloadPos.x, 0.0f, payloadPos.y});
    }
    if (pl->lockFrame < 1) {
        hud::Show(escortLockIcon, false);
        if (auto* a = escortTimeAnim.get()) hud::Show(&a->gameObject(), true);
        hud::Show(escortMission, true);
        hud::Show(escortPbBar.get(), true);
        hud::SetText(escortTime.get(), FrameToTime(pl->leftFrame));
        // The time left normally falls, so a rise since the last update means time was added, and
        // the effect is shown and the timer animated. On later updates the effect object is hidden
        // only after its animation has ended, so it is not cut short.
        if (pl->leftFrame > lastEscortTime) {
            if (auto* fx = escortTimeAddFxAnim.get()) hud::Show(&fx->gameObject(), true);
            if (auto* a = escortTimeAnim.get()) a->Play();
        } else if (auto* fx = escortTimeAddFxAnim.get(); fx && !fx->isPlaying()) {
            hud::Show(&fx->gameObject(), false);
        }
        lastEscortTime = pl->leftFrame;
    } else {
        hud::Show(escortLockIcon, true);
        hud::SetText(escortLockTime.get(), FrameToTime(pl->lockFrame));
        if (auto* a = escortTimeAnim.get()) hud::Show(&a->gameObject(), false);
        hud::Show(escortMission, false);
        hud::Show(foothTimeAdd, false);
        hud::Show(escortPbBar.get(), false);
    }
    // A route without length counts as no progress, and the clamp keeps the bar and the ship
    // inside their range.
    const float p = pl->m_totalProgress > 0 ? std::clamp(static_cast<float>(pl->m_curProgress) / static_cast<float>(pl->m_totalProgress), 0.0f, 1.0f) : 0.0f;
    if (auto* front = escortPbFront.get()) {
        front->SetFillAmount(p);
        const float w = static_cast<float>(front->width);
        if (auto* ship = escortShip.get()) {
            const engine::Vector3 lp = ship->transform().localPosition();
            // The ship follows the edge of the fill with a fixed shift of 35: at half progress on
            // a bar 400 wide it stands at 200 - 200 + 35 = 35.
            ship->transform().SetLocalPosition({p * w - w * 0.5f + 35.0f, lp.y, lp.z});
        }
    }
    const engine::Color side = selfTeamId == all_msg::TEAM_1 ? Friend() : Enemy();
    if (auto* mid = escortMidIcon.get()) {
        // The last tenth before the middle point starts a pulse: with the point at 0.5, that is
        // progress between 0.45 and 0.5. midWarning keeps the tweens from being restarted on every
        // update, and it is cleared only once the payload is past the point.
        if (p < midPointLerp && p > 0.9f * midPointLerp && !midWarning) {
            NSpringScale::Begin(&mid->gameObject(), 0.5f, {1.5f, 1.5f, 1.5f}, TweenType::Linear);
            if (auto* t = widgets::TweenAlpha::Begin(&mid->gameObject(), 0.5f, 0.5f)) t->style = widgets::TweenStyle::PingPong;
            midWarning = true;
        } else if (p > midPointLerp && midWarning) {
            NSpringScale::Begin(&mid->gameObject(), 0.5f, {1, 1, 1}, TweenType::Linear);
            StopSwing(mid);
            mid->SetAlpha(1.0f);
            Tint(mid, side);
            midWarning = false;
        }
    }
    // The same pulse for the last tenth of the route. The flag stays set here even if the payload
    // rolls back; ShowFinalEscortUI clears it on arrival.
    if (auto* end = escortEndIcon.get(); end && p > 0.9f && p < 1.0f && !endWarning) {
        NSpringScale::Begin(&end->gameObject(), 0.5f, {1.5f, 1.5f, 1.5f}, TweenType::Linear);
        if (auto* t = widgets::TweenAlpha::Begin(&end->gameObject(), 0.5f, 0.5f)) t->style = widgets::TweenStyle::PingPong;
        endWarning = true;
    }
    const bool contested = pl->state == all_msg::PAYLOAD_STATE_BOTH;
    hud::SetKey(escortCapHint.get(), contested ? "CONTESTED" : "");
    // A payload rolling back shows the backward mark instead of the pusher count. At the very
    // start there is nothing to lose, so a negative speed there is treated like standing still.
    if (pl->vel < 0 && pl->m_curProgress >= 1) {
        hud::Show(escortBackSpeed, true);
        hud::Show(escortSpeedGrid, false);
        hud::Show(escortNumberBg, false);
    } else {
        hud::Show(escortBackSpeed, false);
        const int n = pl->team1Count;
        if (n > 0) {
            hud::Show(escortSpeedGrid, true);
            hud::Show(escortNumberBg, true);
            // Lights one mark per escort, so two escorts light slots 0 and 1. While contested no
            // mark is lit, though the number is still written. The grid is laid out again
            // afterwards, because the set of visible marks may have changed.
            for (size_t i = 0; i < escortSpeeds.size(); ++i)
                hud::Show(escortSpeeds[i].get(), !contested && static_cast<int>(i) < n);
            hud::SetText(escortSpeedNum.get(), std::to_string(n));
            if (auto* g = escortSpeedGrid.get()) g->Reposition();
        } else {
            hud::Show(escortSpeedGrid, false);
            hud::Show(escortNumberBg, false);
        }
    }
    // Overtime takes the place of the timer and the mission text, which were switched on earlier
    // in this update, so this must come after that block. A locked payload skips it, having hidden
    // all three already.
    if (pl->lockFrame < 1) {
        if (pl->ropeCurFrame >= 1) {
            hud::Show(foothTimeAdd, true);
            if (auto* t = foothTimeAdd.get()) t->SetFillAmount(pl->locked ? 1.0f : pl->GetRopePercent());
            if (auto* a = escortTimeAnim.get()) hud::Show(&a->gameObject(), false);
            hud::Show(escortMission, false);
        } else {
            hud::Show(foothTimeAdd, false);
            if (auto* a = escortTimeAnim.get()) hud::Show(&a->gameObject(), true);
            hud::Show(escortMission, true);
        }
    }
    // Replays use their own layout without mission or preparation texts. It is applied last
    // because the code above turns the mission text on again at each update.
    if (isReplay) {
        if (auto* l = escortLockTime.get()) l->transform().SetLocalPosition({0, 85, 0});
        if (auto* d = hud::Child(escortLockIcon ? &escortLockIcon->gameObject() : nullptr, "LockHintDrop"))
            d->transform().SetLocalPosition({0, 85, 0});
        hud::Show(escortLockMsg, false);
        hud::Show(hud::Child(escortLockIcon ? &escortLockIcon->gameObject() : nullptr, "LockHintMsgDrop"), false);
        hud::Show(escortMission, false);
        if (auto* t = escortTime.get())
            if (auto* parent = t->transform().parent()) parent->SetLocalPosition({0, 75, 0});
    }
}

// Marks the end icon as reached, in the colour of the escorts as the viewer sees them. A payload
// that is gone or stopped short of the end leaves the icon as it is.
void BatUISource::ShowFinalEscortUI() {
    auto pl = payload.lock();
    if (!pl || pl->m_totalProgress <= 0) return;
    const float p = static_cast<float>(pl->m_curProgress) / static_cast<float>(pl->m_totalProgress);
    if (p < 1.0f) return;
    if (auto* end = escortEndIcon.get()) {
        StopSwing(end);
        end->SetAlpha(1.0f);
        Tint(end, selfTeamId == all_msg::TEAM_1 ? Friend() : Enemy());
    }
    endWarning = false;
}

// --- assault --------------------------------------------------------------------------------

void BatUISource::InitAssaultPointUI(const std::shared_ptr<AssaultPointObj>& point, all_msg::TEAM_TYPE selfTeam) {
    // Dresses the assault panel for the viewer's role, with team 1 attacking. Reaching the finish
    // is good for attackers and bad for defenders, hence a check mark for one and a cross for the
    // other.
    assaultPointObj = point;
    selfTeamId = selfTeam;
    const bool attack = selfTeam == all_msg::TEAM_1;
    const engine::Color c = attack ? EnemyPoint() : Friend();
    engine::GameObject* item = itemAssaultPoint.get();
    hud::SetSprite(hud::ChildComp<widgets::Sprite>(item, "SpriteBegin"), attack ? "sword_logo" : "shield_logo");
    hud::SetSprite(assault_ProgressBg.get(), attack ? "Assault_bg_red" : "Assault_bg_blue");
    hud::SetSprite(hud::ChildComp<widgets::Sprite>(item, "SpriteFinish"), attack ? "bat_check" : "bat_cross");
    Tint(hud::ChildComp<widgets::Sprite>(item, "SpriteBegin"), c);
    Tint(hud::ChildComp<widgets::Sprite>(item, "SpriteFB"), c);
}

// Shows all four items first and then lets each Refresh method hide or fill its own. The replay
// step has to come last, since RefreshAssaultDesc would otherwise show the description again.
void BatUISource::UpdateAssaultPointUI() {
    auto a = assaultPointObj.lock();
    BattleMap* map = battleMap.get();
    engine::GameObject* items[] = {itemAssaultTime.get(), itemAssaultDesc.get(), itemAssaultPoint.get(), itemAssaultContest.get()};
    if (!a || selfTeamId == all_msg::TEAM_NEUTRAL) {
        for (auto* i : items) hud::Show(i, false);
        if (map) map->ActiveControlPoint(false);
        return;
    }
    if (map) {
        map->ActiveControlPoint(true);
        map->UpdateControlPoint(selfTeamId == all_msg::TEAM_1 ? EnemyPoint() : Friend(), {a->pointPosX, 0.0f, a->pointPosY});
    }
    for (auto* i : items) hud::Show(i, true);
    RefreshAssaultTime(*a);
    RefreshAssaultDesc(*a);
    RefreshAssaultPoint(*a);
    RefreshAssaultContest(*a);
    CheckShowOverTime(*a);
    if (isReplay) RefreshAssaultByReplay();
}

void BatUISource::RefreshAssaultTime(const AssaultPointObj& a) {
    // Before the unlock the clock counts down to the start; after it, it shows the time left in
    // the battle.
    const int frames = a.lockFrames > 0 ? a.lockFrames : a.leftFrames;
    hud::SetKey(hud::ChildComp<widgets::Label>(itemAssaultTime.get(), "LabelTime"), FrameToTime(frames));
    hud::Show(itemAssaultTime.get(), NoOvertime(a));
}

void BatUISource::RefreshAssaultDesc(const AssaultPointObj& a) {
    const bool attack = selfTeamId == all_msg::TEAM_1;
    const char* desc = a.lockFrames <= 0 ? (attack ? "ATTACK OBJECTIVE {0}" : "DEFEND OBJECTIVE {0}")
                                         : (attack ? "PREPARE TO ATTACK" : "PREPARE YOUR DEFENSES");
    hud::SetKey(hud::ChildComp<widgets::Label>(itemAssaultDesc.get(), "LabelDesc"), desc);
    hud::Show(itemAssaultDesc.get(), NoOvertime(a));
}

void BatUISource::RefreshAssaultPoint(const AssaultPointObj& a) {
    engine::GameObject* item = itemAssaultPoint.get();
    auto* progress = hud::ChildComp<widgets::Sprite>(item, "SpriteProgress");
    Tint(progress, selfTeamId == all_msg::TEAM_1 ? Friend() : EnemyPoint());
    // A locked objective shows the padlock and an empty bar. The early return keeps progress from
    // being drawn before the start.
    if (a.lockFrames > 0) {
        hud::Show(hud::Child(item, "SpriteLock"), true);
        hud::Show(hud::Child(item, "SpriteBegin"), false);
        hud::Show(hud::Child(item, "SpriteFinish"), false);
        if (progress) progress->SetFillAmount(0.0f);
        return;
    }
    hud::Show(hud::Child(item, "SpriteLock"), false);
    // Two points share one bar, each taking half. With 40 of 100 done, the first point fills 0.2
    // and the second 0.2 + 0.5 = 0.7, so the bar is full only when the second point is complete.
    const float half = a.maxProgress > 0 ? static_cast<float>(a.curProgress) / static_cast<float>(a.maxProgress) * 0.5f : 0.0f;
    const float x = a.curPoint == 0 ? half : a.curPoint == 1 ? half + 0.5f : 0.0f;
    if (progress) progress->SetFillAmount(x);
    // Exactly one of the two icons is visible once unlocked: the finish icon replaces the starting
    // one when the bar is full.
    hud::Show(hud::Child(item, "SpriteBegin"), x < 1.0f);
    hud::Show(hud::Child(item, "SpriteFinish"), x >= 1.0f);
}

void BatUISource::RefreshAssaultContest(const AssaultPointObj& a) {
    // The item appears only in the states where attackers are involved, alone or contested. The
    // number is the count of attackers, and the contest label is blanked when they are unopposed.
    if (a.state != all_msg::ASSAULT_STATE_TEAM1 && a.state != all_msg::ASSAULT_STATE_BOTH) {
        hud::Show(itemAssaultContest.get(), false);
        return;
    }
    hud::Show(itemAssaultContest.get(), true);
    hud::SetKey(hud::ChildComp<widgets::Label>(itemAssaultContest.get(), "LabelNum"), std::to_string(a.assaultPlayerCount));
    hud::SetKey(hud::ChildComp<widgets::Label>(itemAssaultContest.get(), "LabelContest"),
                a.state == all_msg::ASSAULT_STATE_BOTH ? "CONTESTED" : "");
}

// Draws the overtime gauge as the used fraction of the rope, for example 30 of 120 frames fill a
// quarter. A rope without a full length counts as no overtime, which also avoids dividing by zero.
// A locked rope is drawn full once overtime has begun.
void BatUISource::CheckShowOverTime(const AssaultPointObj& a) {
    const float over = a.ropeFullFrames != 0 ? static_cast<float>(a.ropeCurFrames) / static_cast<float>(a.ropeFullFrames) : 0.0f;
    hud::Show(foothTimeAdd, over > 0.0f);
    if (over > 0.0f)
        if (auto* t = foothTimeAdd.get()) t->SetFillAmount(a.ropeLocked ? 1.0f : over);
}

// Must run after the other refreshes of the same update: it hides the description they may have
// shown and moves the clock to its replay position.
void BatUISource::RefreshAssaultByReplay() {
    hud::Show(itemAssaultDesc.get(), false);
    if (auto* t = itemAssaultTime.get()) t->transform().SetLocalPosition({0, 75, 0});
}
