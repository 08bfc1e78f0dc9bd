/*
 * Drives the tutorial as a state machine: StartGuide chooses between the scripted lessons and a
 * free battle, and Update then acts on the current state each frame. Text panels carry the script
 * forward, because the callback given to Say performs the next step, while states such as FREE and
 * NONE have no case in Update and simply wait for it. The script runs from gunnery and target
 * locking through a fade to the helm lessons, then through a second fade to capturing a point.
 * UpdateArrow reads the marker flags set by these steps, and the small components at the end
 * orient the pointers and handle the guide's touch button.
 */
#include "battle/hud/BattleGuide.h"

#include <algorithm>
#include <cmath>

#include "battle/hud/BatUISource.h"
#include "battle/hud/HudCommon.h"
#include "battle/hud/KillPanel.h"
#include "battle/hud/PlayerController.h"
#include "battle/hud/PlayerUI.h"
#include "battle/protocol/BatNet.h"
#include "battle/sim/FootholdObj.h"
#include "battle/sim/RemoteWorld.h"
#include "battle/view/CameraFllow.h"
#include "battle/view/ImageEffects.h"
#include "battle/view/ViewWorld.h"
#include "core/GameConfig.h"
#include "core/MathSP.h"
#include "core/Outlog.h"
#include "core/ResourceLoader.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Registry.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "session/Player.h"
#include "session/PlayerSession.h"
#include "platform/AnalyticsReport.h"
#include "ui/Btn.h"
#include "widgets/Tween.h"

namespace {
// Null covers both a missing world and an empty foothold list; RunFade relies on this to tell that
// no point has arrived yet.
std::shared_ptr<FootholdObj> FirstPoint(RemoteWorld* w) {
    if (!w) return nullptr;
    auto& list = w->GetFootholds();
    return list.empty() ? nullptr : list.front();
}

struct Lesson {
    const char* tip;
    const char* prompt;
    const char* button;
};
// Indexed by turnCount, so the order must match the cases in TurnTest: forward, left, right, stop.
constexpr Lesson kLessons[4] = {{"Move Forward", "Press UP button", "move"},
                                {"Move Left", "Press LEFT button", "left"},
                                {"Move Right", "Press RIGHT button", "right"},
                                {"Stop Ship", "Press DOWN button", "stop"}};
}  // namespace

// The numbers are the ones passed to Say; an unlisted number gives an empty text. Each bracketed
// colour code in a text is closed by its own [-].
const char* BattleGuide::Text(int n) {
    switch (n) {
        case 1: return "Welcome you, Captain!\nLet's start with some basic training.";
        case 2: return "Ship will [F8EF8CFF]Auto Lock[-] target. Sink enemy ship in front of you.";
        case 3: return "Slide screen to the left, lock-on enemy ship on your left side.";
        case 4:
            return "Enemy has been locked-on. Turn the [F8EF8CFF]broadside[-] to face the enemy and fire "
                   "[F8EF8CFF]All Guns[-] to inflict massive damage on it.";
        case 5:
            return "Very Well! Now an enemy ship is found on your right side. Slide screen to the right to lock-on and "
                   "attack it.";
        case 6: return "Launch torpedo to finish the enemy ship!";
        case 7: return "You are born as a captain.\nNow we will learn how to [F8EF8CFF]move[-] your ship.";
        case 8: return "Brilliant! Now let's capture the point and win the game.";
        case 9:
            return "You have captured [F8EF8CFF]the point[-]. But victory does not belong to us. You can only win the "
                   "battle when capture value reaches 100%.";
        case 10: return "Sinking the enemy ship will gain experience and raise the battle level.";
        case 11: return "The higher the battle level, the higher the crew buff will be";
        default: return "";
    }
}

BattleGuide::BattleGuide(PlayerController* p, BatUISource* b, BattleGuideHost host, CameraFllow* cam)
    : pc(p), bui(b), gb(std::move(host)), camera(cam) {
    if (auto* h = bui.get()) h->SetGuideMode();
    hasFire = hasTorpedo = false;
    turnCount = 0;
    state = READY;
    auto pd = PlayerSession::Profile();
    const int level = pd ? pd->level : 0;
    // Profile level 0, or no profile, gives 0 and the full script. Higher levels shift up by one:
    // level 1 gives 2, level 2 gives 3, so the value 1 is never produced. FreeBattleTest needs at
    // least 3.
    guideLevel = level + (level > 0 ? 1 : 0);
    if (auto* h = bui.get())
        if (auto* s = h->startUI.get()) hud::Show(s->TopComp, false);
}

float BattleGuide::Dt() const { return engine::Time::deltaTime(); }

// The switch belongs to the Btn class, not to one button. PrepareFade turns it off, so each way
// out of a fade has to turn it on again: FirstMoveText, CaptureText and ServerTimedOut do.
void BattleGuide::AllowButtons(bool on) { Btn::globalSwitch = on; }

// The script continues through next, so if the HUD is gone the callback is dropped and the step
// does not advance. A panel opened with keepPanel is followed by one with changeOnly, as with
// texts 1 and 2 or 10 and 11.
void BattleGuide::Say(int n, std::function<void()> next, bool changeOnly, bool keepPanel, float delay,
                      const std::string& button, bool icon, const std::string& iconName) {
    if (auto* h = bui.get()) h->ShowTopGuideText(Text(n), button, std::move(next), changeOnly, keepPanel, delay, icon, iconName);
}

void BattleGuide::SetMissionTip(const char* text, float delay, bool showPb) {
    if (auto* h = bui.get()) h->SetGuideMissionTip(text ? text : "", delay, showPb);
    // The tip also decides whether UpdateArrow points at something: a null text clears it, and the
    // defend tip has nothing to point to. The comparison is on the exact wording, so changing that
    // tip in WaitOver means changing it here as well.
    showArwMark = text && std::string(text) != "Defend the point";
}

// --- start -----------------------------------------------------------------------

void BattleGuide::StartGuide(const std::shared_ptr<ViewShipObj>& ship) {
    // A null ship leaves the state at READY, so a later call can still start the guide; once
    // started, further calls do nothing.
    if (state != READY || !ship) return;
    AllowButtons(true);
    myShip = ship;
    ship->SetShipUI(false);
    state = START;
    guideStep = 0;
    auto* c = pc.get();
    if (guideLevel == 0) {
        if (c) c->SetConditionGuideMode();
        ViewAudio::PlaySE("GuideSea", nullptr, 0.0f, true, 1.0f, "");
        Say(1, [this] { AttackGuide(); }, false, true, 1.5f, "Let's start.");
        ship->SetGuideUI("torpedo");
        return;
    }
    const char* msg = guideLevel == 2 ? "So use each other!"
                                      : "Now you will join a true battle, captain.\nThis is the final step of tutorial. "
                                        "Wish you good luck in the battlefield!";
    if (c) c->SetFreeGuideMode();
    // The pause lasts until the panel's callback reaches OpenFreeBattle, which lifts it.
    Pause(true);
    if (auto* h = bui.get()) h->ShowTopGuideText(msg, "Let's start.", [this] { OpenFreeBattle(); }, false, false, 1.0f, false, "");
    ship->SetShipUI(true);
}

// Common exit of the opening panel, the experience and level lessons, and the server timeout. It
// hides both lesson masks and lifts the pause whichever path led here, and in WAITOVER Update goes
// on according to guideLevel.
void BattleGuide::OpenFreeBattle() {
    state = WAITOVER;
    if (auto* h = bui.get()) {
        hud::Show(h->battleLevelMask.get(), false);
        hud::Show(h->battleLevelExpMask.get(), false);
        h->SetGuideMissionTip("", 0.0f, false);
        h->DisGuideMode();
    }
    showArwMark = false;
    Pause(false);
}

// --- level-0 script ------------------------------------------------------------------

void BattleGuide::AttackGuide() { Say(2, [this] { ShowFireButton(); }, true, false, 1.0f); }

void BattleGuide::ShowFireButton() {
    if (auto* c = pc.get()) c->GuideFirstSkill();
    if (auto s = myShip.lock()) s->SetShipUI(true);
    AllowButtons(true);
    SetMissionTip("Destory Enemy Ship!", 0.5f, false);
    state = ATTACK;
}

void BattleGuide::AttackTest() {
    auto* c = pc.get();
    // hasFire makes this a one-time step even if the controller keeps reporting the first shot.
    // WAITCD then holds the kill check back until the ship's guns are ready, after which Update
    // returns to ATTACK.
    if (PlayerController::GuideFirstFire() && !hasFire) {
        hasFire = true;
        if (c) c->CloseFirstSkillGuide();
        if (auto* h = bui.get()) h->ShowReloadMask();
        state = WAITCD;
        return;
    }
    if (PlayerController::GuideFirstTorpedo() && !hasTorpedo) {
        hasTorpedo = true;
        if (c) c->CloseSecondSkillGuide();
    }
    RemoteWorld* w = World();
    // A changed kill count starts a wait of shipDeadDelay before the script moves on. killCount is
    // updated only after the wait, so the difference persists from frame to frame and keeps the
    // timer running. The total then selects the next step.
    if (!w || w->GetKillCount() == killCount) return;
    killWaitCount += Dt();
    if (killWaitCount < GameConfig::shipDeadDelay) return;
    killCount = w->GetKillCount();
    killWaitCount = 0.0f;
    if (auto* h = bui.get()) h->FinishMissionTip();
    switch (killCount) {
        case 1:
            state = FREE;
            Say(3, [this] { AttackOneOver(); }, false, false, 1.5f);
            break;
        case 2: AttackTwoOver(); break;
        case 3: AttackThreeOver(); break;
        default: break;
    }
}

void BattleGuide::AttackOneOver() {
    // Update stays in this state until the view reports an enemy as target, then calls LockOver
    // for the first lock.
    state = WAITTARGET;
    if (auto* c = pc.get()) {
        c->OpenTouch();
        c->ShowTouchTip(true);
    }
    BatNet::Instance().SendGuideComplate();
    SetMissionTip("Lock enemy", 0.0f, false);
}

// Finishes either lock lesson: the first leads to the text about firing all guns, the second hides
// the first skill button and leads to the torpedo.
void BattleGuide::LockOver(bool second) {
    auto* c = pc.get();
    if (c) c->DisTouchTip();
    if (auto* h = bui.get())
        if (auto* a = h->guideShow.get()) hud::Show(&a->gameObject(), false);
    std::function<void()> next;
    if (second) {
        if (c) c->ShowFirstSkillBtnVisible(false);
        if (auto s = myShip.lock()) {
            s->SetGuideUI("cannon");
            s->SetShipUI(true);
        }
        next = [this] { TorpedoButton(); };
    } else {
        next = [this] { TipOver(); };
    }
    if (auto* h = bui.get()) {
        h->FinishMissionTip();
        hud::SetText(h->guideEnemyDis.get(), "");
        hud::SetAlpha(h->guideEnemyDis, 0.0f);
    }
    if (auto* cam = gb.arwCam ? gb.arwCam() : nullptr) hud::Show(hud::Child(cam, "arrow"), false);
    showArwMark = false;
    // The next step is only stored here; Update runs it in WAITANIM once guideShow is missing or
    // no longer playing.
    animCb = std::move(next);
    state = WAITANIM;
}

void BattleGuide::TipOver() {
    if (auto* h = bui.get())
        if (auto* m = h->targetMask.get()) {
            hud::Show(m, true);
            hud::SetKey(hud::ChildComp<widgets::Label>(m, "Label"), "All guns target enemy ship");
            hud::SetAlpha(m, 0.0f);
        }
    state = ATTACK;
    Say(4, [this] { AttackTwo(); }, false, false, 1.0f);
}

void BattleGuide::AttackTwo() {
    if (auto* h = bui.get()) hud::Show(h->targetMask.get(), false);
    state = ATTACK;
    SetMissionTip("Destory Enemy Ship!", 0.0f, false);
}

void BattleGuide::AttackTwoOver() {
    if (auto* c = pc.get()) c->DisTouchTip();
    Say(5, [this] { ShowSlideRight(); }, false, false, 1.0f);
}

// Counterpart of AttackOneOver for the right side: ShowTouchTip gets false here and true there,
// and the separate state makes LockOver choose the torpedo lesson.
void BattleGuide::ShowSlideRight() {
    state = WAITTARGET2;
    if (auto* c = pc.get()) {
        c->OpenTouch();
        c->ShowTouchTip(false);
    }
    BatNet::Instance().SendGuideComplate();
    SetMissionTip("Lock enemy", 0.0f, false);
}

void BattleGuide::TorpedoButton() {
    // Setting ATTACK before the text appears means AttackTest already watches shots and kills
    // while the panel is open.
    state = ATTACK;
    if (auto* v = View()) v->SetUI(false);
    Say(6, [this] { ShowSubFire(); }, false, false, 1.0f);
}

void BattleGuide::ShowSubFire() {
    if (auto* c = pc.get()) c->GuideSecondSkill();
    state = ATTACK;
    SetMissionTip("Destory Enemy Ship!", 0.0f, false);
}

// The battle stays paused for turnKeepTime and then through the fade out; RunFade lifts the pause
// at the end of it. turnKeepCount is shared with the helm lessons, so it must start from zero
// here.
void BattleGuide::AttackThreeOver() {
    BatNet::Instance().SendGuideComplate();
    Pause(true);
    state = WAIT_ATTACK_THREE_FINISH;
    turnKeepCount = 0.0f;
}

// Starts either fade; nextState tells RunFade what to wait for, WAITTURNBIRTH for the ship's
// rebirth and WAITBIRTH for a capture point.
void BattleGuide::PrepareFade(int nextState) {
    if (auto* v = View()) {
        v->hideFooth = true;
        v->SetUI(false);
    }
    if (auto s = myShip.lock()) {
        s->SetShipUI(false);
        // Remembered before the fade so that RunFade can recognise the rebirth by a changed time.
        curRebornTime = s->GetRebornTime();
    }
    if (auto* c = pc.get()) {
        c->ShowFirstSkillBtnVisible(false);
        c->ShowSecondSkillBtnVisible(false);
    }
    state = nextState;
    hasFlip = false;
    // Starting at -1 gives one second without visible change before the one-second fade, since
    // RunFade clamps the value to 0..1.
    flipCount = -1.0f;
    serverWait = 0.0f;
    AllowButtons(false);
    SetMissionTip(nullptr, 0.0f, false);
}

// Applies the same setting to the battle camera and to the first camera found under the UI root,
// so that world and HUD fade together. A camera object without FlipDark is skipped.
void BattleGuide::SetDark(float strength, bool enabled) {
    auto apply = [&](engine::GameObject* go) {
        if (!go) return;
        if (auto* d = go->GetComponent<FlipDark>()) {
            d->SetEnabled(enabled);
            d->darkStrength = strength;
        }
    };
    if (auto* c = camera.get()) apply(&c->gameObject());
    if (bui.get())
        if (auto* r = BatUISource::root.get())
            if (auto* cam = r->GetComponentInChildren<engine::Camera>(true)) apply(&cam->gameObject());
}

void BattleGuide::FinishFadeOut() {
    // The value above 1 holds the faded picture for another 0.2 seconds once the countdown begins,
    // and RunFade also uses exactly 1.2 as the mark that the countdown has not begun.
    flipCount = 1.2f;
    hasFlip = true;
    if (auto* h = bui.get())
        if (auto* k = h->killPanel.get()) k->ResetHit();
    if (auto s = myShip.lock()) s->SetGuideUI("");
}

void BattleGuide::ServerTimedOut() {
    // The server never sent what the lesson waits for: the player goes on in a free battle.
    Outlog::Warn("tutorial: no answer from the server within " + std::to_string(static_cast<int>(serverWaitLimit)) +
                 " s; the battle goes on without the lessons");
    // Switching the effect off comes with restoring what PrepareFade disabled, such as the
    // buttons, the ship's UI and the foothold display; otherwise the free battle would start
    // without them.
    SetDark(1.0f, false);
    Pause(false);
    AllowButtons(true);
    if (auto s = myShip.lock()) s->SetShipUI(true);
    if (auto* c = pc.get()) {
        c->SetFreeGuideMode();
        c->ShowHelm();
    }
    if (auto* v = View()) {
        v->hideFooth = false;
        v->SetUI(true);
    }
    OpenFreeBattle();
}

// Runs in three phases: flipCount climbs from -1 to 1 while the strength drops from 1 to 0, then
// it rests at 1.2 until the server's result arrives, then it counts down to 0 while the strength
// returns to 1. At flipCount 0.25, for example, the strength is 0.75 in either direction.
void BattleGuide::RunFade() {
    const float dt = Dt();
    if (!hasFlip) {
        flipCount += dt;
        const float t = std::clamp(flipCount, 0.0f, 1.0f);
        SetDark(1.0f - t, true);
        if (t < 1.0f) return;
        // Happens once per fade, as FinishFadeOut sets hasFlip. The rebirth needs the battle
        // running again, whereas the second fade reports the finished helm lessons, a report
        // TurnTest leaves out after the stop lesson.
        if (state == WAITTURNBIRTH) Pause(false);
        else BatNet::Instance().SendGuideComplate();
        FinishFadeOut();
        return;
    }
    // Waiting for the server, bounded.
    bool arrived = false;
    if (state == WAITTURNBIRTH) {
        auto s = myShip.lock();
        arrived = s && s->GetRebornTime() != curRebornTime;
    } else {
        arrived = FirstPoint(World()) != nullptr;
    }
    // The wait applies only before the countdown has started. Once flipCount is below 1.2 the fade
    // in runs to its end, even if the awaited condition no longer holds.
    if (!arrived && flipCount >= 1.2f) {
        serverWait += dt;
        if (serverWait >= serverWaitLimit) ServerTimedOut();
        return;
    }
    flipCount -= dt;
    const float t = std::clamp(flipCount, 0.0f, 1.0f);
    SetDark(1.0f - t, t > 0.0f);
    if (t > 0.0f) return;
    if (state == WAITTURNBIRTH) {
        if (auto s = myShip.lock()) curRebornTime = s->GetRebornTime();
        FirstMoveText();
    } else {
        CaptureText();
    }
}

void BattleGuide::FirstMoveText() {
    AllowButtons(true);
    // Update has no case for FREE, so nothing advances until the captain closes the text and
    // MovementLesson runs.
    state = FREE;
    if (auto* c = pc.get()) c->ClearHelmAction();
    Say(7, [this] { MovementLesson(); }, false, false, 1.0f);
}

void BattleGuide::MovementLesson() {
    // Keeps the index inside kLessons. Update calls this again after each finished lesson, with
    // turnCount already raised.
    if (turnCount < 0 || turnCount > 3) return;
    const Lesson& l = kLessons[turnCount];
    state = TURN;
    turnKeepCount = 0.0f;
    if (auto s = myShip.lock()) s->SetShipUI(true);
    SetMissionTip(l.tip, 0.0f, false);
    AllowButtons(true);
    if (auto* h = bui.get()) hud::Show(h->topModeTrans.get(), true);
    if (auto* c = pc.get()) {
        c->ShowHelmGuid(l.prompt, l.button);
        c->ShowHelmGuideHand(l.button);
    }
}

// The control must be held without a break for turnKeepTime: letting go resets both the counter
// and the progress display and brings the hand hint back. Left and right need a helm drag beyond 2
// either way, so exactly 2 or -2 does not count.
void BattleGuide::TurnTest() {
    auto* c = pc.get();
    if (!c || turnCount < 0 || turnCount > 3) return;
    bool holds = false;
    switch (turnCount) {
        case 0: holds = c->GetArwState() == ArrowController::UP; break;
        case 1: holds = c->GetHelmDrag() < -2; break;
        case 2: holds = c->GetHelmDrag() > 2; break;
        case 3: holds = c->GetArwState() == ArrowController::DOWN; break;
        default: break;
    }
    if (!holds) {
        c->ShowHelmGuideHand(kLessons[turnCount].button);
        turnKeepCount = 0.0f;
        c->ShowPromptProgress(0.0f);
        return;
    }
    c->DisHelmGuideHand();
    turnKeepCount += Dt();
    c->ShowPromptProgress(turnKeepCount / turnKeepTime);
    if (turnKeepCount < turnKeepTime) return;
    turnKeepCount = 0.0f;
    c->DisHelmGuid();
    if (auto* h = bui.get()) h->FinishMissionTip();
    // The first three lessons report to the server here and continue with the next one. The stop
    // lesson hides the helm and leads to the second fade, which sends its report once the fade out
    // is done.
    if (turnCount < 3) {
        BatNet::Instance().SendGuideComplate();
        state = WAIT_TURN_FINISH;
    } else {
        c->DisHelm();
        state = WAIT_STOP_FINISH;
    }
}

void BattleGuide::CaptureText() {
    AllowButtons(true);
    state = FREE;
    Say(8, [this] { MoveToPoint(); }, false, false, 1.0f);
}

void BattleGuide::MoveToPoint() {
    // Makes UpdateArrow point at the foothold instead of the enemy ship; the tip set further down
    // switches the marker itself on.
    showFoothMark = true;
    state = MOVE;
    // Zero starts the timer that Update advances and LockFoothold reads; a negative value means it
    // is stopped.
    pointTurn = 0.0f;
    if (auto* v = View()) {
        v->hideFooth = false;
        v->SetUI(true);
    }
    if (auto s = myShip.lock()) s->SetShipUI(true);
    if (auto* c = pc.get()) {
        c->ShowFirstSkillBtnVisible(true);
        c->ShowSecondSkillBtnVisible(true);
    }
    SetMissionTip("Move to the point", 0.0f, false);
    if (auto* c = pc.get()) c->ShowHelm();
    auto point = FirstPoint(World());
    // Created once, and only when the point is known. The point's x and y become world x and z,
    // and the arrow swings between heights 30 and 15, one second each way.
    if (!moveArrow && point) {
        if (auto* a = ResourceLoader::CreateAndInitObject(std::string(ResourceLoader::UI_PATH) + "NoviceBlueArrow", nullptr)) {
            a->transform().SetLocalEulerAngles({0, 0, 0});
            a->transform().SetLocalScale({1, 1, 1});
            a->transform().SetPosition({point->x, 30.0f, point->y});
            if (auto* tw = widgets::TweenPosition::Begin(a, 1.0f, {point->x, 15.0f, point->y}, true))
                tw->style = widgets::TweenStyle::PingPong;
            moveArrow = a;
        }
    }
}

void BattleGuide::WaitOver() {
    // Ends the pause that began when the capture text was shown in WAITFOOTHOLD.
    Pause(false);
    if (auto* h = bui.get()) hud::Show(h->captureMask.get(), false);
    SetMissionTip("Defend the point", 0.0f, false);
    state = WAITOVER;
}

// --- free battle --------------------------------------------------------------------------

void BattleGuide::ExpLesson(std::function<void()> next, bool keepPanel) {
    if (auto* h = bui.get())
        if (auto* k = h->killPanel.get()) {
            k->ResetHit();
            k->ResetKill();
        }
    Pause(true);
    if (auto* h = bui.get())
        if (auto* m = h->battleLevelExpMask.get()) {
            hud::Show(m, true);
            hud::SetAlpha(m, 0.0f);
        }
    // Leaving WAITOVER stops FreeBattleTest from running while the lesson is on screen;
    // OpenFreeBattle brings that state back.
    state = NONE;
    Say(10, std::move(next), false, keepPanel, 1.0f, "I got it.", true, "BattleLevelExpLogo");
}

// followsExp is true when the experience lesson has just kept its panel open, so this one only
// changes the content. Pausing again covers the case where the lesson comes on its own.
void BattleGuide::LevelLesson(bool followsExp) {
    Pause(true);
    if (auto* h = bui.get()) {
        if (auto* k = h->killPanel.get()) {
            k->ResetHit();
            k->ResetKill();
        }
        hud::Show(h->battleLevelExpMask.get(), false);
        if (auto* m = h->battleLevelMask.get()) {
            hud::Show(m, true);
            hud::SetAlpha(m, 0.0f);
        }
    }
    state = NONE;
    Say(11, [this] { OpenFreeBattle(); }, followsExp, false, 1.0f, "I got it.", true, "BattleLevelLogo");
}

void BattleGuide::FreeBattleTest() {
    // Applies from profile level 2 upwards, since the constructor adds one, and ends for good once
    // both lessons have been given.
    if (guideLevel < 3 || (isFirstExpGain && isFirstLevelUp)) return;
    auto* h = bui.get();
    PlayerUI* ui = h ? h->playerUI.get() : nullptr;
    if (!ui) return;
    // Lessons wait until the values shown by the HUD reach their targets. With target level 2 and
    // 40 experience, a display at level 2 and 25 is not there yet; at 40 it is.
    const bool caughtUp = ui->GetCurLevel() == ui->GetToLevel() && ui->GetCurExp() >= ui->GetToExp();
    if (!isFirstExpGain) {
        // When the first gain has already brought a level, both lessons are chained and both flags
        // set at once, so neither is repeated.
        if (ui->GetToLevel() > 1 && caughtUp) {
            isFirstExpGain = isFirstLevelUp = true;
            ExpLesson([this] { LevelLesson(true); }, true);
        } else if (ui->GetToExp() > 0.0f && ui->GetCurExp() >= ui->GetToExp()) {
            isFirstExpGain = true;
            ExpLesson([this] { OpenFreeBattle(); }, false);
        }
        return;
    }
    if (ui->GetToLevel() >= 2 && caughtUp) {
        isFirstLevelUp = true;
        LevelLesson(false);
    }
}

// --- each frame ------------------------------------------------------------------------------

void BattleGuide::Update() {
    UpdateArrow();
    // Runs in any state while the timer is not negative; reaching the point sets it to -1.
    if (pointTurn >= 0.0f) pointTurn += Dt();
    switch (state) {
        case ATTACK: AttackTest(); break;
        case WAITCD:
            if (auto s = myShip.lock(); s && s->cdReadyFire()) {
                if (auto* h = bui.get()) h->HideMaskReload();
                state = ATTACK;
            }
            break;
        case WAITTARGET:
        case WAITTARGET2:
            if (auto* v = View(); v && v->isTargetEnemy()) LockOver(state == WAITTARGET2);
            break;
        case WAITANIM: {
            auto* h = bui.get();
            auto* a = h ? h->guideShow.get() : nullptr;
            if (!a || !a->isPlaying()) {
                if (a) hud::Show(&a->gameObject(), false);
                // The callback is moved out and the member emptied before the call, so a callback
                // that stores a new step would not have it wiped afterwards.
                auto cb = std::move(animCb);
                animCb = nullptr;
                if (cb) cb();
            }
            break;
        }
        case WAIT_ATTACK_THREE_FINISH:
            turnKeepCount += Dt();
            if (turnKeepCount >= turnKeepTime) {
                turnKeepCount = 0.0f;
                PrepareFade(WAITTURNBIRTH);
            }
            break;
        case WAITTURNBIRTH:
        case WAITBIRTH: RunFade(); break;
        case TURN: TurnTest(); break;
        case WAIT_TURN_FINISH:
        case WAIT_STOP_FINISH:
            turnKeepCount += Dt();
            if (turnKeepCount >= turnKeepTime) {
                turnKeepCount = 0.0f;
                // Raised before the choice, so MovementLesson already sees the next index. After
                // the stop lesson it becomes 4, which the range checks in MovementLesson and
                // TurnTest reject.
                ++turnCount;
                if (state == WAIT_TURN_FINISH) MovementLesson();
                else PrepareFade(WAITBIRTH);
            }
            break;
        case MOVE:
            // The point's capture percentage has begun to count, which ends the sailing lesson:
            // marker, camera swing, bobbing arrow and helm guide are all removed together.
            if (auto p = FirstPoint(World()); p && p->HasAddPercent()) {
                showArwMark = showFoothMark = false;
                pointTurn = -1.0f;
                if (auto* h = bui.get()) h->FinishMissionTip();
                if (auto* a = moveArrow.get()) engine::Destroy(a);
                moveArrow = nullptr;
                if (auto* c = pc.get()) c->DisHelmGuid();
                state = WAITSTOP;
            }
            break;
        case WAITSTOP:
            if (auto p = FirstPoint(World()); p && (p->GetVel() != 0 || p->HasAddScore())) state = WAITFOOTHOLD;
            break;
        case WAITFOOTHOLD:
            if (auto p = FirstPoint(World()); p && p->GetTeam1ScorePer() >= 0.01f) {
                if (auto* h = bui.get())
                    if (auto* m = h->captureMask.get()) {
                        hud::Show(m, true);
                        hud::SetAlpha(hud::Child(m, "Label"), 0.0f);
                    }
                // NONE keeps this case from showing the text again on the next frame; WaitOver
                // continues from the panel.
                state = NONE;
                Say(9, [this] { WaitOver(); }, false, false, 1.0f);
                Pause(true);
            }
            break;
        case WAITOVER:
            // The scripted tutorial only waits for the end of the game to clear its tip, once
            // thanks to tipCleared_; other levels look for the experience and level lessons.
            if (guideLevel == 0) {
                if (auto* w = World(); w && w->GameIsOver() && !tipCleared_) {
                    tipCleared_ = true;
                    SetMissionTip(nullptr, 0.0f, false);
                }
            } else {
                FreeBattleTest();
            }
            break;
        default: break;
    }
}

void BattleGuide::ProcGameOver() {
    showArwMark = false;
    showFoothMark = false;
}

bool BattleGuide::LockFoothold() const {
    // Once the lesson sails to the point, the camera swings to it for a moment.
    if (state != MOVE || pointTurn < 0.0f || pointTurn > 2.0f) return false;
    auto p = FirstPoint(World());
    if (!p || !camera) return false;
    return std::fabs(GetTargetRad(camera->GetTargetRotAngle())) > 2.0f * engine::kDeg2Rad;
}

// Signed angle from the camera's target direction to the point. It is 0 when the point or ship is
// missing or both share a position, which LockFoothold reads as nothing to turn to.
float BattleGuide::GetTargetRad(float camTargetAngle) const {
    auto p = FirstPoint(World());
    auto s = myShip.lock();
    if (!p || !s) return 0.0f;
    const Vec2f own = s->GetPos();
    const float dx = p->x - own.x, dy = p->y - own.y;
    if (dx == 0.0f && dy == 0.0f) return 0.0f;
    // Angles clockwise from +y, as the camera keeps them.
    const float toPoint = std::atan2(dx, dy);
    float d = toPoint - camTargetAngle;
    // With PI_2 as a full turn, this wraps the difference to the shorter way round: 270 degrees
    // becomes -90, and -190 becomes 170.
    d = d - MathSP::PI_2 * std::floor((d + MathSP::PI) / MathSP::PI_2);
    return d;
}

// --- pointing ---------------------------------------------------------------------------

void BattleGuide::UpdateArrow() {
    if (!mCam && gb.arwCam) mCam = gb.arwCam();
    engine::GameObject* cam = mCam.get();
    auto* h = bui.get();
    bool has = false;
    engine::Vector3 target;
    if (showArwMark) {
        if (!showFoothMark) {
            // The ship is held weakly and asked for again once it has expired. A dead enemy counts
            // as no target, which hides the arrow.
            auto e = enemyShip.lock();
            if (!e && gb.guideEnemy) {
                e = gb.guideEnemy();
                enemyShip = e;
            }
            if (e && !e->IsDead()) {
                has = true;
                target = e->GetShipTrans() ? e->GetShipTrans()->transform().position() : e->posVector;
            }
        } else if (auto p = FirstPoint(World())) {
            has = true;
            target = {p->x, 0.0f, p->y};
        }
    }
    if (!cam) return;
    LookAtPos* arrow = nullptr;
    for (auto* a : cam->GetComponentsInChildren<LookAtPos>(true)) {
        arrow = a;
        break;
    }
    if (!arrow) return;
    const int w = engine::Screen::width(), hh = engine::Screen::height();
    const float aspect = w > 0 ? static_cast<float>(hh) / static_cast<float>(w) : GameConfig::baseAsp;
    if (!showFoothMark) {
        const engine::Vector3 lp = arrow->transform().localPosition();
        // Height follows the screen's height-to-width ratio and size goes inversely: at 1.25 times
        // the base ratio the arrow sits 1.25 times as high and is scaled to 0.8. The foothold
        // marker skips this step.
        arrow->transform().SetLocalPosition({lp.x, GameConfig::baseAh * (aspect / GameConfig::baseAsp), lp.z});
        const float k = GameConfig::baseAsp / aspect;
        arrow->transform().SetLocalScale({k, k, k});
    }
    if (!has) {
        hud::Show(&arrow->gameObject(), false);
        if (h) {
            hud::SetText(h->guideEnemyDis.get(), "");
            hud::SetAlpha(h->guideEnemyDis, 0.0f);
        }
        hud::Show(cam, false);
        return;
    }
    // The arrow shows only for a target outside the view: behind the camera, or with a viewport
    // coordinate outside 0..1. A point at x 1.2 is off screen, one at 0.5, 0.5 in front is not.
    // Without a camera component the target counts as off screen.
    bool off = true;
    if (auto* c = cam->GetComponent<engine::Camera>()) {
        const engine::Vector3 vp = c->WorldToViewportPoint(target);
        off = vp.z < 0.0f || vp.x < 0.0f || vp.x > 1.0f || vp.y < 0.0f || vp.y > 1.0f;
    }
    hud::Show(&arrow->gameObject(), off);
    if (off && !(arrow->lookPos == target)) arrow->lookPos = target;
    if (h) {
        hud::SetText(h->guideEnemyDis.get(), "");
        hud::SetAlpha(h->guideEnemyDis, off ? 1.0f : 0.0f);
    }
    hud::Show(cam, true);
}

// --- pointer components --------------------------------------------------------------------

void LookAtPos::Update() {
    // Must come first, as the tilt below is derived from the yaw this rotation produces.
    transform().LookAt(lookPos);
    auto* d = downArw.get();
    if (!d) return;
    const float yaw = MathSP::ClampDegree180(transform().localEulerAngles().y);
    // The factor is 1 straight ahead or behind and 0 at 90 degrees to either side, so the tilt
    // grows to the full offsetDeg at the sides. A yaw of 45 gives half of offsetDeg, negated
    // because the yaw is positive.
    const float k = std::clamp(std::fabs(std::fabs(yaw) - 90.0f) / 90.0f, 0.0f, 1.0f);
    const float o = offsetDeg + (0.0f - offsetDeg) * k;
    const engine::Vector3 e = d->transform().localEulerAngles();
    d->transform().SetLocalEulerAngles({e.x, e.y, yaw > 0.0f ? -o : o});
}

void LookAtPos::Deserialize(const engine::Fields& f) {
    f.GetRef("downArw", downArw);
    f.Get("offsetDeg", offsetDeg);
}

void ArrowLookCamera::Update() {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    const engine::Vector3 d = cam->transform().position() - transform().position();
    engine::Vector2 h{d.x, d.z};
    // With the camera directly above or below there is no horizontal direction to normalise, so
    // the old rotation stays.
    if (h.sqrMagnitude() <= 0.0f) return;
    h = h.normalized();
    // An arc cosine gives no sign, so the second angle supplies the side. A camera towards +x
    // gives 90 and 0, hence +90; towards -x it gives 90 and 180, hence -90. The clamp keeps
    // rounding from pushing the argument out of range.
    const float a = std::acos(std::clamp(h.y, -1.0f, 1.0f)) * engine::kRad2Deg;
    const float b = std::acos(std::clamp(h.x, -1.0f, 1.0f)) * engine::kRad2Deg;
    transform().SetEulerAngles({90.0f, -90.0f, b < 90.0f ? a : -a});
}

void GuideTouchBtn::procTouchUp(engine::GameObject*) {
    // The action runs before the button is hidden, so the button ends up hidden even if the action
    // shows it again or none is set.
    if (GuideAction) GuideAction();
    hud::Show(&gameObject(), false);
}

// Does nothing unless buttonFace is set and carries a Btn.
void GuideTouchBtn::SetAllowTouch(bool b) {
    if (auto* f = buttonFace.get())
        if (auto* btn = f->GetComponent<Btn>()) btn->SetEnable(b);
}

void GuideTouchBtn::Deserialize(const engine::Fields& f) {
    f.GetRef("GuideIcon", GuideIcon);
    f.GetRef("buttonFace", buttonFace);
}
