/*
 * Runs one networked battle as a state machine, from its connection to the score board. Init
 * builds the simulated RemoteWorld from the match data and wires its callbacks; StartGame, which
 * does nothing without that world, adds the drawn ViewWorld, the controller, the HUD and the
 * camera. Update then does each frame's work by state: pings and waiting before play, simulation
 * followed by drawing during play, and two timed stages after the last frame. Simulation events
 * reach the view through the delegates, while player input goes back to the simulation through the
 * cmdBuilder hooks. SetState is the step that moves between stages, and it also restarts the
 * start-wait clock. The seams installed at the end let the HUD and the lobby side reach whichever
 * battle is current.
 */
#include "battle/controller/GameBattle.h"

#include <algorithm>
#include <cmath>

#include "core/StandInLog.h"
#include "battle/protocol/BatNet.h"
#include "battle/protocol/SyncManager.h"
#include "battle/sim/ParseSVG.h"
#include "battle/sim/PhysicsShipObj.h"
#include "battle/protocol/ReadyGameData.h"
#include "battle/sim/RemoteWorldUtil.h"
#include "battle/sim/SelfWorld.h"
#include "battle/sim/XBox2D.h"
#include "core/AudioTools.h"
#include "core/GameConfig.h"
#include "core/GameTime.h"
#include "core/GameCoreSeam.h"
#include "core/KeelhornFileMgr.h"
#include "core/MapInfo.h"
#include "core/Outlog.h"
#include "core/ShipDB.h"
#include "battle/hud/BattleHud.h"
#include "core/ShowFps.h"
#include "core/TextTool.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "session/Player.h"
#include "session/LobbyMarks.h"
#include "session/OutsiderIO.h"
#include "ui/Btn.h"
#include "ui/TipTools.h"
#include "session/PlayerSession.h"

// Text for logs. A state without a case here falls out of the switch and shows as "?", so a new
// enumerator needs its own line.
const char* BattleStateName(BattleState s) {
    switch (s) {
        case BattleState::FREE: return "FREE";
        case BattleState::WAIT_FIRST_DYNGAMEINFO: return "WAIT_FIRST_DYNGAMEINFO";
        case BattleState::RUN_GAME: return "RUN_GAME";
        case BattleState::GAME_OVER: return "GAME_OVER";
        case BattleState::END: return "END";
        case BattleState::INIT: return "INIT";
        case BattleState::LOAD: return "LOAD";
        case BattleState::READY_OVER: return "READY_OVER";
        case BattleState::TO_OVER: return "TO_OVER";
    }
    return "?";
}

namespace {

std::shared_ptr<Player> Profile() { return PlayerSession::Profile(); }
// A missing profile counts as level 0, and the arena helper below does the same. StartGame reads
// both, so a player without a profile gets the tutorial.
int ProfileLevel() { return Profile() ? Profile()->level : 0; }
int ProfileArena() { return Profile() ? Profile()->arena : 0; }

}  // namespace

// --- creation ---------------------------------------------------------------------

GameBattle::GameBattle(const std::string& pid) {
    cmdBuilder.delayFireQueue.clear();
    readyoverTime = 3.0f;
    overTime = 4.0f;
    res = BattleResulteRes{};
    // The reset ends in FREE, and only after BatNet knows this battle does the state become INIT,
    // the state in which Update starts pinging and watching for a match that never comes.
    InitGameBattle();
    BatNet::Instance().Init(this, pid);
    SetState(BattleState::INIT);
}

// Sets the two stage timers and an empty result and nothing more: it creates no physics world,
// does not touch BatNet and changes no state.
GameBattle::GameBattle(ReplayTag) {
    readyoverTime = 3.0f;
    overTime = 4.0f;
    res = BattleResulteRes{};
}

GameBattle::~GameBattle() {
    // The world's bodies go before the physics world that the next battle replaces.
    remoteWorld.reset();
    gizmosBox2d.clear();
}

// Clears what outlives a single battle: the button switch, the static physics world and the
// remoteStop counter are shared statics, so the values of the previous battle would otherwise
// carry over.
void GameBattle::InitGameBattle() {
    Btn::globalSwitch = false;
    res = BattleResulteRes{};
    // A step of 0.1 s means ten simulation frames per second. The clock arithmetic in UpdateHud
    // (600 frames to a minute) relies on the same rate, so the two must change together.
    XBox2D::DT = 0.1f;
    XBox2D::InitWorld();
    viewPorts.clear();
    SetState(BattleState::FREE);
    isStart = false;
    RemoteWorld::remoteStop = 0;
    // The board's flags speak of the end of the battle that set them. One left
    // open (its link lost, a restart) must not make this battle's board skip
    // itself, or ask the lobby again for a result this battle already has.
    ScoreTotalPop::notShowScoreTotal = false;
    ScoreTotalPop::notGetBattleResult = false;
}

void GameBattle::SetState(BattleState s) {
    // Repeating the current state is a no-op and does not restart the start wait. The
    // empty-history test lets the very first call through even if it names the state already held,
    // so the history opens with an entry.
    if (s == state && !course.states.empty()) return;
    state = s;
    // Minus one means "not waiting yet". CheckStartWait takes the time on its next call, so each
    // state gets its full limit instead of inheriting time spent in the previous one.
    startWaitSince = -1;
    course.states.emplace_back(s, remoteWorld ? remoteWorld->GetFrame() : 0);
    Outlog::Info(std::string("battle state ") + BattleStateName(s));
}

// The count per kind keeps growing for the whole battle; only the ordered list of entries with
// their frames stops at kAppliedKept. Before the world exists, entries are stamped with frame 0.
void GameBattle::Applied(const char* what) {
    ++course.appliedCount[what];
    // Bounded: a long battle keeps its first entries in order.
    if (course.applied.size() < Course::kAppliedKept)
        course.applied.emplace_back(what, remoteWorld ? remoteWorld->GetFrame() : 0);
}

// The frame time that the per-frame timers use. An installed frameClock replaces the engine's
// clock, and a NaN, infinite, zero or negative value becomes 0, so such a frame advances no timer
// and cannot poison a running sum.
float GameBattle::FrameDt() const {
    const float dt = frameClock ? frameClock() : engine::Time::deltaTime();
    return std::isfinite(dt) && dt > 0.0f ? dt : 0.0f;
}

// UINT32_MAX stands for "no own ship", because 0 could be mistaken for a real id.
uint32_t GameBattle::OwnViewId() const {
    return remoteWorld && remoteWorld->GetPlayerShip() ? remoteWorld->GetPlayerShip()->GetId() : UINT32_MAX;
}

// --- world creation at the match ---------------------------------------------------

void GameBattle::Init() {
    auto info = ReadyGameData::GetGameInfo();
    GameConfig::LockDis = info->sight_dis();
    GameConfig::SubVisiableDis = info->sonar_dis();
    matchPoint = static_cast<int>(info->match_point());
    remoteRegion = info->region();
    // The callback is the world's way to end play: it leads to SetGameIsOver, which ignores it
    // unless the battle is in RUN_GAME.
    remoteWorld = std::make_unique<RemoteWorld>(ReadyGameData::GetPlayerInfos(),
                                                static_cast<int>(info->total_frames()), [this] { SetGameIsOver(); });
    selfTeamId = remoteWorld->GetOwnSide();
    SyncManager::Instance().Init(GameConfig::SERVER, GameConfig::BAT_PORT, remoteRegion);
    ctime = 0.0f;
    SetRemoteWorldDelegate();
}

// Each callback captures this without owning it. That holds because the battle owns the world and
// destroys it first in its destructor. They are bound at the match, before StartGame supplies a
// view or HUD, so a handler can be called while those are still null.
void GameBattle::SetRemoteWorldDelegate() {
    auto& w = *remoteWorld;
    w.SetMatchPoint([this](int tid) { AddMatchPoint(tid); });
    w.SetSelfByAttack([this](float a, all_msg::GUN_TYPE t) { SelfByAttack(a, t); });
    w.SetTerrainDanger([this](float a) { TerrainDanger(a); });
    w.SetAddEffect([this](const ShipPtr& s, const MsgPtr<all_msg::PB_WS_SC_PlayerEffect>& e) { AddEffect(s, e); });
    w.SetAddBullet([this](const all_msg::PB_WS_FireCmd& c, const ShipPtr& s, float d) { AddBulletToView(c, s, d); });
    w.SetActivePlayer([this](const ShipPtr& s, float a, const ReloadList& r) { ActiveViewPlayer(s, a, r); });
    w.SetExplosion([this](const MsgPtr<all_msg::PB_WS_SC_Explosion>& e) { AddExplosionToView(e); });
    w.SetRemovePlayer([this](int id) { RemoveViewShip(id); });
    w.SetShowDanger([this](int v, int a, int c, Vec2f p, int r, int rw) { ShowDangerNum(v, a, c, p, r, rw); });
    w.SetShowWarning([this](bool on, float s, const ShipPtr& ship) { ShowWarning(on, s, ship); });
    w.SetAddTorpedo([this](const TorpedoPtr& t, Vec2f p, float a, const ShipPtr& s) { AddTorpedoToView(t, p, a, s); });
    w.SetAddPlane([this](const PlanePtr& p) { AddPlansToView(p); });
    w.SetRemoveTorpedo([this](int id) { RemoveTorpedoFromView(id); });
    w.SetUpdateCd([this](int f) { RefreshUpdateCd(f); });
    w.SetAddViewPort([this](Vec3f p) { AddViewPorts(p); });
    w.SetDisconnectIcon([this](int id, bool on) { ShowDisconnectIcon(id, on); });
    w.SetPlayerSE([this](int id) { PlayKillSe(id); });
    w.SetPropDelegate([this](const MsgPtr<all_msg::PB_WS_SC_PropInfo>& p, bool add, const ShipPtr& s) {
        SetPropToView(p, add, s);
    });
    w.SetKillAch([this](const std::string& t) { ShowAchUI(t); });
    w.SetAllKill([this](const std::string& t) { ShowAllKill(t); });
    w.SetShipDead([this](const ShipPtr& v, const ShipPtr& k) { AddKillTip(v, k); });
    w.SetFootholdDelegate([this](const FootholdPtr& p, bool isNew) { AddFootholdToView(p, isNew); });
    w.SetAssaultPointDelegate([this](const AssaultPointPtr& p) { AddAssaultPointToView(p); });
    w.SetInitPayload([this] { InitPayload(); });
    w.SetUpdatePayload([this](const PayloadPtr& p) { UpdatePayLoad(p); });
    w.SetChangePlaneState([this](const MsgPtr<all_msg::PB_WS_SC_PlaneState>& s, const PlanePtr& p) {
        ChangePlaneState(s, p);
    });
    w.SetDepthBomb([this](int id) { ShowDepthBomb(id); });
    // The hooks are in place before the world gets its command callback, so the first command it
    // asks for already finds them.
    BindCommandHooks();
    w.SetCreateCmd([this] { return CreateUserCmd(); });
}

// Every hook looks up the world, view, controller or HUD at the moment of the call instead of
// capturing it, since these are bound at the match and the scene objects come only with StartGame.
// Until then a hook answers with a neutral value such as false, 0, an empty list or an idle
// command.
void GameBattle::BindCommandHooks() {
    auto& h = cmdBuilder.hooks;
    h.GetUserCmd = [this](float cameraAngle) {
        auto own = remoteWorld ? remoteWorld->GetPlayerShip() : nullptr;
        return pc ? pc->GetUserCmd(own.get(), cameraAngle) : InitUserCmd();
    };
    h.GetCurRotAngle = [this] { return camFllow ? camFllow->GetCurRotAngle() : 0.0f; };
    h.GetFireDistance = [this] {
        return viWorld && remoteWorld ? viWorld->GetFireDistance(remoteWorld->GetPlayerShip().get()) : 0.0f;
    };
    h.isFriendlyFire = [this] { return viWorld && viWorld->isFriendlyFire(); };
    h.CheckHasFarPlaneSkill = [this] { return viWorld && viWorld->GetPlayerShip() && viWorld->GetPlayerShip()->CheckHasFarPlaneSkill(); };
    h.CheckHasNearPlaneSkill = [this] { return viWorld && viWorld->GetPlayerShip() && viWorld->GetPlayerShip()->CheckHasNearPlaneSkill(); };
    h.CheckHasDiveSkill = [this] { return viWorld && viWorld->GetPlayerShip() && viWorld->GetPlayerShip()->CheckHasDiveSkill(); };
    h.GetTorpedoFarwardWarnTip = [this] {
        return viWorld && viWorld->GetPlayerShip() ? viWorld->GetPlayerShip()->GetTorpedoFarwardWarnTip() : std::string();
    };
    h.GetDiveAction = [this] {
        return viWorld && viWorld->GetPlayerShip() ? viWorld->GetPlayerShip()->currentDiveAction : DiveAction::NONE;
    };
    h.SetDiveAction = [this](DiveAction a) {
        if (viWorld && viWorld->GetPlayerShip()) viWorld->GetPlayerShip()->currentDiveAction = a;
    };
    h.SetSideHintText = [this](const std::string& key, bool force) {
        if (batUI) batUI->SetSideHintText(key, force);
    };
    h.ShowMsgHint = [this](const std::string& text, bool noSound) {
        if (batUI) batUI->ShowMsgHint(text, noSound);
    };
    // The fire road: the own ship view's guns, ordered by the skill buttons.
    h.GetFireCmdDelay = [this](FireRef& refuse) {
        auto own = remoteWorld ? remoteWorld->GetPlayerShip() : nullptr;
        // Cleared before anything else, so the caller does not read a refusal left from an earlier
        // attempt when there is no view or ship to ask.
        refuse = FireRef::NONE;
        return viWorld && own ? viWorld->GetFireCmdDelay(own.get(), refuse) : std::vector<DelayFireVar>{};
    };
    h.GetSubFireCmd = [this](FireRef& subRefuse, bool& outOfRange) {
        auto own = remoteWorld ? remoteWorld->GetPlayerShip() : nullptr;
        subRefuse = FireRef::NONE;
        outOfRange = false;
        return viWorld && own ? viWorld->GetSubFireCmd(own.get(), subRefuse, outOfRange)
                              : std::vector<all_msg::PB_WS_FireCmd>{};
    };
    h.GetFireCmd = [this](const DelayFireVar& dfv) -> std::optional<all_msg::PB_WS_FireCmd> {
        auto own = remoteWorld ? remoteWorld->GetPlayerShip() : nullptr;
        return viWorld && own ? viWorld->GetFireCmd(dfv, own.get()) : std::nullopt;
    };
    h.GetGunType = [](const DelayFireVar& dfv) { return dfv.cannon ? dfv.cannon->GetGunType() : std::string(); };
    h.GetTargetAimLerp = [this] { return viWorld ? viWorld->GetTargetAimLerp() : 0.0f; };
    h.PlaySE = [](const std::string& name) { ViewAudio::PlaySE(name, nullptr, 0.0f, false, 1.0f, ""); };
}

// The idle command: no throttle, no turn and no view command. It is sent in place of real input
// while no player controller is attached.
all_msg::PB_WS_UserCmd GameBattle::InitUserCmd() {
    all_msg::PB_WS_UserCmd cmd;
    cmd.set_mode(all_msg::USERCMD_MODE_1);
    cmd.set_forward(0);
    cmd.set_turn(0);
    cmd.set_view_cmd(0);
    return cmd;
}

std::optional<all_msg::PB_WS_UserCmd> GameBattle::CreateUserCmd() { return cmdBuilder.CreateUserCmd(); }

// --- start of play ------------------------------------------------------------------

void GameBattle::StartGame(engine::GameObject* playerController, engine::GameObject* hud, engine::GameObject* camera) {
    StartGame(playerController ? playerController->GetComponent<PlayerController>() : nullptr,
              hud ? hud->GetComponent<BatUISource>() : nullptr, camera ? camera->GetComponent<CameraFllow>() : nullptr);
}

// The order matters: the three scene references are stored first because MakeViewWorld hands the
// HUD and the camera to the view, and the view must exist before the camera gets its target, the
// controller its callbacks and the HUD its bindings.
void GameBattle::StartGame(PlayerController* p, BatUISource* hud, CameraFllow* cam) {
    if (!remoteWorld) {
        // The scene came up without a match (a stale scene, a refused login).
        Outlog::Warn("StartGame without a battle world; ignored");
        return;
    }
    if (state == BattleState::FREE) {
        // Stopped by a connection error while its scene loaded: the scene
        // comes up under the dialog, whose button is the only way on.
        Outlog::Warn("StartGame of a battle stopped by a connection error; ignored");
        return;
    }
    guidePause = false;
    pc = p;
    batUI = hud;
    camFllow = cam;
    if (batUI) batUI->PreloadAtlas();
    InitViewWorld();
    auto own = remoteWorld->GetPlayerShip();
    auto ownView = viWorld ? viWorld->GetPlayerShip() : nullptr;
    if (camFllow && own) {
        camFllow->ChangeTarget(ownView ? ownView->GetShipTrans() : nullptr);
        if (own->GetProperty()) camFllow->SetLookSize(own->GetProperty()->GetLength(), own->GetProperty()->GetHeight());
    }
    InitPhysicsGround();
    if (pc) {
        // The skill callbacks hold the bare view pointer, so this ViewWorld must not be replaced
        // while the controller can still raise skill events.
        ViewWorld* vw = viWorld.get();
        pc->Init([vw](const std::string& s) { vw->DealSkillEvent(s); },
                 [vw](const std::string& s) { vw->DealStopSkillEvent(s); }, ownView);
    }
    if (viWorld && batUI) {
        viWorld->warningTorpedo = batUI->torpedoUI.get();
        BindHudToView();
    }
    SetState(BattleState::WAIT_FIRST_DYNGAMEINFO);
    BatNet::Instance().StartGame();
    if (ShowFps::instance) {
        // The overlay keeps the own ship's figures and the pacing counters.
        const auto* prop = own ? own->GetProperty() : nullptr;
        ShowFps::instance->SetGameBattle(FlowSeam::CurrentBattle(), prop ? prop->GetHp() : 0,
                                         prop ? prop->GetDamage() : 0, prop ? prop->GetSubGunDamage() : 0,
                                         prop ? prop->GetTorpedoDamage() : 0);
        ShowFps::instance->InitDic(SyncManager::Instance().DumpInfo());
    }
    AudioTools::Instance().PlayRandomBgm();
    TextTool::Instance().Refresh();
    // Outside the guide mode, the tutorial runs for arena 0 or below together with a level under
    // 3. Arena 0 at level 2 gets it; arena 0 at level 3 or arena 1 at level 1 does not.
    const bool tutorial = mode == all_msg::GM_Guide || (ProfileArena() <= 0 && ProfileLevel() < 3);
    if (tutorial) {
        BattleGuideHost host;
        host.setGuidePause = [this](bool b) { SetGuidePause(b); };
        host.remoteWorld = [this] { return GetRemoteWorld(); };
        host.viewWorld = [this] { return GetViewWorld(); };
        host.arwCam = [this] { return GetArwCam(); };
        host.guideEnemy = [this] { return GetGuideEnemy(); };
        guide = std::make_unique<BattleGuide>(pc.get(), batUI.get(), std::move(host), camFllow.get());
        if (own) own->isFirstTime = false;
        if (viWorld) viWorld->hideFooth = false;
    } else if (viWorld) {
        viWorld->hideFooth = own && own->isFirstTime;
    }
    // Activations that arrived with the match records, before there was a view.
    auto pending = std::move(pendingActivations);
    pendingActivations.clear();
    for (auto& a : pending) ActiveViewPlayer(a.ship, a.camAng, a.reloads);
    // Only ids were queued, so each ship is looked up now, in the world as it stands once the view
    // exists.
    for (uint32_t id : pendingViewPlayers)
        if (viWorld) viWorld->AddPlayer(remoteWorld->GetShipById(static_cast<int>(id)));
    pendingViewPlayers.clear();
}

void GameBattle::InitViewWorld() { MakeViewWorld(ReadyGameData::GetPlayerInfos()); }

// Builds the view from the ships the simulation holds, in the order of the infos. The ship
// pointers are shared with the simulation, and an info that is null or has no ship is logged and
// left out rather than passed on as a null entry.
void GameBattle::MakeViewWorld(const std::vector<MsgPtr<all_msg::PB_WS_SC_PlayerInfo>>& infos) {
    std::vector<ShipPtr> show;
    for (const auto& info : infos) {
        auto ship = info ? remoteWorld->GetShipById(static_cast<int>(info->player_id())) : nullptr;
        if (!ship) {
            Outlog::Warn("InitViewWorld get remoteWorld player is null....");
            continue;
        }
        show.push_back(ship);
    }
    // The hint callback keeps its own reference to the HUD and checks it at each call, so it
    // depends neither on this battle nor on the HUD still being there.
    viWorld = std::make_unique<ViewWorld>(show, selfTeamId, [ui = batUI](const std::string& tips) {
        if (auto* b = ui.get()) b->ShowMsgHint(tips, false);
    });
    viWorld->Init(camFllow ? camFllow->cam : nullptr);
    viWorld->isPaused = [this] { return pc && pc->IsPause(); };
}

// Reads the map's SVG outline into wall bodies and the escort route. Old walls and routes are
// cleared before any early return, so a missing map, a missing file or an unreadable outline
// leaves a battle without walls, not one with the previous set.
void GameBattle::InitPhysicsGround() {
    gizmosBox2d.clear();
    escorts.clear();
    displayEscorts.clear();
    if (!map) return;
    auto svg = ShipDB::BuiltInText("mapSVG/" + map->svg);
    if (!svg) {
        Outlog::Warn("map outline mapSVG/" + map->svg + " not found; the battle has no walls");
        return;
    }
    ParseSVG parsed(*svg);
    if (!parsed.IsValid()) {
        WorldEventReport::AddEvent("InitPhysicsGround", "unreadable map outline " + map->svg);
        return;
    }
    if (parsed.GetEcorts()) escorts = *parsed.GetEcorts();
    if (parsed.GetDisplayEcorts()) displayEscorts = *parsed.GetDisplayEcorts();
    for (const auto& obj : parsed.GetCreateShapes()) gizmosBox2d.push_back(std::make_unique<XBox2D>(obj));
    // An empty route is not passed on, so a map without an escort path leaves the world's route as
    // it is.
    if (!escorts.empty()) remoteWorld->SetEscortRoute(escorts);
}

// --- per frame ----------------------------------------------------------------------

void GameBattle::Update() {
    const float dt = FrameDt();
    // The network runs before the switch, so a state change it causes takes effect in this same
    // frame.
    BatNet::Instance().Update();
    ++course.framesRendered;
    course.secondsRun += dt;
    switch (state) {
        case BattleState::RUN_GAME:
            UpdateSynMgr(dt);
            GameUpdate();
            break;
        case BattleState::INIT:
            UpdateSynMgr(dt);
            CheckStartWait();
            break;
        case BattleState::WAIT_FIRST_DYNGAMEINFO: CheckStartWait(); break;
        case BattleState::TO_OVER: UpdateToOver(); break;
        case BattleState::READY_OVER: UpdateReadyOver(dt); break;
        // Moving to END right after the score stage starts is what makes that stage start once.
        // Without game-over data the state stays here and tries again next frame.
        case BattleState::GAME_OVER:
            if (overData) {
                StartGameOverStage(overData);
                SetState(BattleState::END);
            }
            break;
        default: break;
    }
    // Runs after the switch, so on the frame when play ends the guide already sees TO_OVER.
    if (guide) {
        guide->Update();
        if (state == BattleState::TO_OVER) guide->ProcGameOver();
    }
    UpdateProfilerCounters();
}

void GameBattle::UpdateProfilerCounters() {
    if (ShowFps::instance && GameConfig::GetSHOWPROFILER())
        ShowFps::instance->UpdateDic(SyncManager::Instance().DumpInfo());
}

void GameBattle::UpdateSynMgr(float dt) {
    ctime += dt;
    const float period = static_cast<float>(GameConfig::SYN_SERVER_TIME);
    if (period <= 0.0f) return;
    if (ctime >= period) {
        // Subtracting the period keeps the remainder, so the average ping rate does not drift with
        // the frame rate. At most one ping goes out per call: with a period of 1 s, a 2.5 s frame
        // sends one and leaves 1.5, so the next frame sends another.
        ctime -= period;
        SyncManager::Instance().SendPing([this] { SendPingPacket(); });
    }
}

// Ends a battle whose start never arrives, either the match in INIT or the first running-game
// message after StartGame. It measures elapsed milliseconds on a clock and not summed frame times,
// and the first call in a state only starts the wait.
void GameBattle::CheckStartWait() {
    const int64_t now = waitClock ? waitClock() : GameTime::GetMonotonicMs();
    if (startWaitSince < 0) startWaitSince = now;
    float limit = startWaitLimit;
    // The match comes when the ship pick's countdown is over.
    if (state == BattleState::INIT && ReadyGameData::GetGameInfo())
        limit += std::clamp(ReadyGameData::GetChooseShipTime(), 0.0f, 600.0f);
    if (static_cast<double>(now - startWaitSince) < static_cast<double>(limit) * 1000.0) return;
    Outlog::Warn(std::string(state == BattleState::INIT ? "no match message" : "no running-game message") + " " +
                 std::to_string(static_cast<int>(limit)) + " s into the battle's start; the battle ends");
    // Closed first: a late match must not load the battle under the dialog.
    BatNet::Instance().Close();
    ErrorDailog(std::nullopt);
}

void GameBattle::SendPingPacket() {
    if (remoteWorld) BatNet::Instance().SendPing(remoteWorld->GetLagFrame());
}

// One frame of play: the simulation advances first and the view then follows it, so what is drawn
// and the hit hints come from this frame's positions. The simulation step can end the battle
// through its callbacks, which is why the state is checked again after it.
void GameBattle::GameUpdate() {
    const float dt = FrameDt();
    fpsFrames += 1;
    fpsSeconds += dt;
    // A guide pause holds only the simulation. The view, the camera and the HUD hints below keep
    // running, and the held time is summed apart.
    if (guidePause) guideHeldSecs += dt;
    else remoteWorld->Update(dt);
    if (state != BattleState::RUN_GAME && state != BattleState::TO_OVER) return;  // ended by a callback
    auto own = remoteWorld->GetPlayerShip();
    if (!viWorld) return;
    viWorld->Update(own.get(), remoteWorld->GetPayloadObj().get());
    auto ownView = viWorld->GetPlayerShip();
    if (ownView && own) {
        const Weapon* weapon = ownView->GetShipWeapon();
        if (ownView->CheckHasNearPlaneSkill()) {
            const bool canHit = viWorld->AABBCastTarget(own.get(), true);
            ownView->AimTargetedUI(canHit, canHit);
            if (pc) pc->CheckSpecialSkillCanHit(weapon, "plane_near", canHit);
        }
        if (ownView->CheckHasSubSkill()) {
            // The sub gun counts as able to hit only with an enemy locked and the aim distance
            // within its range, the limit itself included.
            const bool canHit = viWorld->anyEnemyLock() && viWorld->GetFireDistance(own.get()) <= GameConfig::SubGunRange;
            if (pc) pc->CheckSpecialSkillCanHit(weapon, "sub_gun", canHit);
        }
    }
    UpdateModeUI();
    if (!ownView || ownView->IsDead()) {
        if (pc) pc->DisTouchHint();
    } else if (camFllow && own) {
        // Only a ship with the dive skill passes its depth to the camera; for the others the
        // height stays 0.
        const float height = ownView->CheckHasDiveSkill() ? ownView->GetViewDepth() : 0.0f;
        camFllow->RefreshCam(GetCurViewMove(dt), own->GetVelLerp(), viWorld->isTargetEnemy(), height);
    }
    viWorld->UpdateUI();
}

// Sideways camera shift for this frame. A foothold lock of the guide wins over the player's drag,
// which is then read but not used. With neither a lock nor a drag, rad is 0 and so is the result.
int GameBattle::GetCurViewMove(float dt) {
    const float move = pc ? pc->GetCameraViewMove(dt) : 0.0f;
    const bool locked = guide && guide->LockFoothold();
    const float target = camFllow ? camFllow->GetTargetRotAngle() : 0.0f;
    const float rad = locked ? guide->GetTargetRad(target) : 0.0f;
    // Scales the angle so that 45 degrees or more gives the full screen offset: a rad of pi/8
    // gives k = 0.5 and half the offset, and an angle to the other side gives the same with a
    // minus sign.
    const float k = std::clamp(rad / (static_cast<float>(M_PI) / 4.0f), -1.0f, 1.0f);
    if (locked || move == 0.0f) {
        if (viWorld) viWorld->SetDragMove(false);
        return static_cast<int>(k * static_cast<float>(GameConfig::screenOffset));
    }
    if (viWorld) viWorld->SetDragMove(true);
    return static_cast<int>(move);
}

void GameBattle::UpdateModeUI() {
    if (!viWorld || !remoteWorld) return;
    switch (mode) {
        case all_msg::GM_CapturePoint:
        case all_msg::GM_Guide: viWorld->UpdateFoothold(remoteWorld->GetFootholds()); break;
        case all_msg::GM_Assault: viWorld->UpdateAssaultPoint(remoteWorld->GetAssaultPointObjs()); break;
        case all_msg::GM_Escort: viWorld->UpdateEscort(remoteWorld->GetPayloadObj().get()); break;
        default: break;
    }
}

void GameBattle::FixedUpdate() {
    if (state != BattleState::RUN_GAME) return;
    TerrainRayCast();
    UpdateBatUI();
}

// Casts a ray of TerrainDangerDis from the own ship along its hull, and warns when it meets a
// wall. The warning's direction is relative to where the player looks, not to where the ship
// points.
void GameBattle::TerrainRayCast() {
    auto own = remoteWorld ? remoteWorld->GetPlayerShip() : nullptr;
    if (!own || !own->GetBox2d()) return;
    const float theta = own->GetViewAngle();
    // The view angle turns the +y axis: 0 gives (0, 1) and a quarter turn gives (-1, 0).
    const Vec2f forward{-std::sin(theta), std::cos(theta)};
    const b2Vec2 from = own->GetPos();
    b2Vec2 dir = own->GetBox2d()->bodyForward();
    const float len = dir.Length();
    // Written as a negated test so that NaN is rejected too; a zero or infinite length would make
    // the division below useless.
    if (!(len > 0.0f) || !std::isfinite(len)) return;
    dir *= 1.0f / len;
    const b2Vec2 to = from + GameConfig::TerrainDangerDis * dir;
    bool hit = false;
    float toAng = 0.0f;
    XBox2D::RayCast(
        [&](b2Fixture* f, const b2Vec2& point, const b2Vec2&, float) -> float {
            const auto tag = XBox2D::FixtureTag(f);
            // Returning 1 lets the ray go on at full length past fixtures that are not walls, such
            // as ships. The 0 further down ends the cast at the first wall reported. Box2D
            // promises no order of hits, but each one lies on the same ray, so the bearing is the
            // same whichever wall comes first.
            if (tag != XBox2D::AIR_WALL_DEF && tag != XBox2D::NORMAL_WALL_DEF && tag != XBox2D::LOW_WALL_DEF) return 1.0f;
            b2Vec2 d = point - from;
            const float l = d.Length();
            if (l > 0.0f) d *= 1.0f / l;
            toAng = -MathSP::VectorAngle(forward, Vec2f{d.x, d.y});
            hit = true;
            return 0.0f;
        },
        from, to);
    if (!batUI) return;
    if (hit && !own->IsDead()) {
        batUI->ShowTerrainWarning(toAng);
        batUI->SetSideHintText("HINT_HITTER", false);
        if (pc) pc->ShowTouchHint();
    } else {
        batUI->CloseTerrainWarning();
        if (pc) pc->DisTouchHint();
    }
}

void GameBattle::UpdateBatUI() { UpdateHud(false, false); }

// Shared by live play and replays. A replay updates the map in its own way and leaves the
// controller's speed gauge alone, as nobody is steering.
void GameBattle::UpdateHud(bool replay, bool recordMode) {
    if (!remoteWorld) return;
    auto own = remoteWorld->GetPlayerShip();
    auto info = ReadyGameData::GetGameInfo();
    const int remote = remoteWorld->GetFrame();
    // Frames left, not seconds. The total comes from the match info when there is one and
    // otherwise from the world: 6000 in total at frame 1500 leaves 4500.
    const int remaining = (info ? static_cast<int>(info->total_frames()) : remoteWorld->GetTotalFrame()) - remote;
    auto teamKills = [](const std::vector<ShipPtr>& team) {
        int k = 0;
        for (const auto& s : team)
            if (s) k += s->GetKillCount();
        return k;
    };
    if (batUI) {
        batUI->UpdateUI(remaining, selfTeamScore, emyTeamScore, viWorld && viWorld->AllowFire(), own ? own->GetReBorn() : 0,
                        own ? BattleLevel(*own) : 1, own ? own->GetKillCount() : 0, own ? own->GetDeadCount() : 0,
                        own ? own->GetAssistCount() : 0, teamKills(remoteWorld->GetSelfTeam()),
                        teamKills(remoteWorld->GetEmyTeam()));
        // From the last frame on, the mode panel is no longer refreshed here and keeps its last
        // figures.
        if (remote < remoteWorld->GetTotalFrame()) {
            switch (mode) {
                case all_msg::GM_CapturePoint:
                case all_msg::GM_Guide: batUI->UpdateFoothUI(); break;
                case all_msg::GM_Escort: {
                    // Where the payload is drawn (its view blends toward the simulated
                    // payload); no payload view yet: the origin.
                    const auto view = viWorld ? viWorld->GetPayload() : nullptr;
                    if (view) {
                        const Vec2f p = view->GetPos2();
                        batUI->UpdateEscortUI(p.x, p.y, 0.0f);
                    } else {
                        batUI->UpdateEscortUI(0.0f, 0.0f, 0.0f);
                    }
                    break;
                }
                case all_msg::GM_Assault: batUI->UpdateAssaultPointUI(); break;
                default: break;
            }
        }
        if (auto* m = batUI->battleMap.get()) {
            // A late or returning player is marked in a replay as in the battle.
            if (viWorld) m->AddShips(viWorld->GetAllShips());
            if (replay) m->UpdateReplayBattleMap(recordMode);
            else m->UpdateBattleMap();
        }
    }
    if (ShowFps::instance && GameConfig::GetSHOWPROFILER()) {
        // The overlay's clock is the battle's elapsed time, over the HUD's countdown.
        const int f = std::max(remote, 0);
        // At ten frames per second, frame 1234 gives 1234 / 600 = 2 minutes and 123 % 60 = 3
        // seconds, so 2:03.
        ShowFps::instance->gTime = ShowFps::GameTime(f / 600, (f / 10) % 60);
        ShowFps::instance->nm = own ? own->GetNauticalMile() : 0.0f;
        ShowFps::instance->km = own ? own->GetLinearSpeed() : 0.0f;
    }
    if (!replay && pc && viWorld) pc->UpdateSpeedFillAmount(viWorld->GetPlayerShip());
}

// --- game over -----------------------------------------------------------------------

void GameBattle::SetGameIsOver() {
    // Only the first call during play has an effect. A repeated one finds the state already
    // changed, so it cannot restart the timers or rebuild the result rows.
    if (state != BattleState::RUN_GAME) return;
    // The game-over message can come well ahead of its frame (a replay's feed,
    // a held link's burst): the board lists the ships in the water now, at the
    // game-over frame, not those of the message's arrival.
    if (overData) {
        auto rows = FillResultData(overData.get());
        // Likes that came in since the message stay with their players.
        for (const auto& r : rows)
            for (const auto& was : BattleResData)
                if (r && was && was->GetOriginalId() == r->GetOriginalId()) {
                    r->byLikes = was->byLikes;
                    r->toLikes = was->toLikes;
                    r->hasPraisingSelfDic = was->hasPraisingSelfDic;
                    break;
                }
        BattleResData = std::move(rows);
    }
    if (camFllow) camFllow->SetBlurFx(true);
    SetState(BattleState::TO_OVER);
    // Both timers start at zero here: overCount times the stage itself, while toOverWait times
    // only the wait for a game-over message.
    overCount = 0.0f;
    toOverWait = 0.0f;
    if (batUI) batUI->ShowGameOverState();
    StopWarnings();
    if (camFllow) camFllow->SetGameOver();
    if (viWorld) {
        viWorld->SetUI(false);
        viWorld->SetGamelOver();
        if (auto v = viWorld->GetPlayerShip()) v->SetShipUI(false);
    }
}

void GameBattle::StopWarnings() {
    if (!viWorld) return;
    viWorld->StopTorpedoWarning();
    viWorld->SetPlaneWarning();
}

void GameBattle::ShowFinalModeUI() {
    if (!batUI || !overData) return;
    switch (mode) {
        case all_msg::GM_CapturePoint:
        case all_msg::GM_Guide: batUI->ShowFinalFoothUI(*overData); break;
        case all_msg::GM_Escort: batUI->ShowFinalEscortUI(); break;
        case all_msg::GM_Assault: batUI->UpdateAssaultPointUI(); break;
        default: break;
    }
}

// Holds the final scene for readyoverTime. overCount moves only once the game-over data is there,
// so a late message still gets the full stage. With 3 s here and 4 s in READY_OVER, the score
// stage starts about 7 s after play ends, or after the message if that comes later.
void GameBattle::UpdateToOver() {
    const float dt = FrameDt();
    if (camFllow) camFllow->UpdateCameraGray(false);
    MoveDestroyer::Clear();
    if (!overData) {
        // A server that never sends its game-over message would hold the
        // battle here for good: after a while it ends as a lost link.
        toOverWait += dt;
        if (toOverWait >= overWaitLimit) {
            Outlog::Warn("no game-over message " + std::to_string(static_cast<int>(overWaitLimit)) +
                         " s after the last frame; the battle ends");
            ErrorDailog(std::nullopt);
        }
        return;
    }
    if (overCount >= readyoverTime) {
        ToReadyOver(*overData);
        // Called a second time because the view has kept updating since SetGameIsOver stopped the
        // warnings.
        StopWarnings();
        if (lobbyResult) {
            // The lobby's answer may come after the battle is gone. The weak handle is tested
            // before this is used, so a late answer is dropped.
            auto weak = Life();
            const std::string account = Profile() ? Profile()->id : BatNet::Instance().pid;
            OutsiderIO::GetBattleResultMsg(
                [this, weak](std::shared_ptr<RefreshInfoRes> r) {
                    if (!weak.expired()) ProceBattleResult(r);
                },
                account, false);
        } else {
            Outlog::Info("no lobby behind the battle: the score board shows the game-over frame's result");
        }
        SetState(BattleState::READY_OVER);
        return;
    }
    overCount += dt;
    auto own = remoteWorld ? remoteWorld->GetPlayerShip() : nullptr;
    if (viWorld) viWorld->Update(own.get(), remoteWorld ? remoteWorld->GetPayloadObj().get() : nullptr);
    if (camFllow && own) camFllow->RefreshCam(GetCurViewMove(dt), own->GetVelLerp(), false, 0.0f);
    UpdateModeUI();
    if (overCount >= 1.1f) ShowFinalModeUI();
}

void GameBattle::ToReadyOver(const all_msg::PB_WS_SC_GameOver& over) {
    if (viWorld)
        if (auto v = viWorld->GetPlayerShip()) v->SetShipUI(false);
    if (batUI) {
        batUI->DisUI();
        const auto [a, b] = Scores(&over);
        batUI->ShowGameOverUI(a, b, 1.0f);
        batUI->CloseGameOverState();
    }
    // READY_OVER counts with the same timer, so it must begin again from zero.
    overCount = 0.0f;
}

void GameBattle::UpdateReadyOver(float dt) {
    if (camFllow) camFllow->UpdateCameraGray(false);
    overCount += dt;
    if (overCount >= overTime) {
        if (batUI) batUI->CloseGameOverUI();
        SetState(BattleState::GAME_OVER);
        return;
    }
    auto own = remoteWorld ? remoteWorld->GetPlayerShip() : nullptr;
    if (viWorld) viWorld->Update(own.get(), remoteWorld ? remoteWorld->GetPayloadObj().get() : nullptr);
    if (camFllow && own) camFllow->RefreshCam(GetCurViewMove(dt), own->GetVelLerp(), false, 0.0f);
    UpdateModeUI();
    if (overCount >= 1.1f) ShowFinalModeUI();
}

// The own team's score comes first. With team 1 at 3 and team 2 at 5, a player of team 2 gets (5,
// 3). Without data both are 0.
std::pair<int, int> GameBattle::Scores(const all_msg::PB_WS_SC_GameOver* ps) const {
    if (!ps) return {0, 0};
    const int t1 = static_cast<int>(ps->team1_score()), t2 = static_cast<int>(ps->team2_score());
    return selfTeamId == all_msg::TEAM_1 ? std::make_pair(t1, t2) : std::make_pair(t2, t1);
}

// Hands the match facts to the HUD and gives the view its questions about the map. The callbacks
// hold a checked reference to the HUD, so without a HUD or a map they answer "not shown" and "not
// detected" rather than fail.
void GameBattle::BindHudToView() {
    BatUISource* hub = batUI.get();
    if (!hub || !viWorld) return;
    hub->matchPoint = matchPoint;
    hub->lobbyBehind = lobbyResult;
    hub->ownTeam = selfTeamId;
    hub->ownTeamColor = GetTeamColor(selfTeamId);
    engine::Ref<BatUISource> ui = batUI;
    viWorld->shownOnMap = [ui](uint32_t id) {
        auto* h = ui.get();
        auto* m = h ? h->battleMap.get() : nullptr;
        return m && m->IsVisible(id);
    };
    viWorld->selfDetectedOnDive = [ui](const ViewShipObj& self) {
        auto* h = ui.get();
        auto* m = h ? h->battleMap.get() : nullptr;
        return m && m->SelfIsDetectedOnDive(self);
    };
    viWorld->showDetectedHint = [ui](bool show, bool init) {
        if (auto* h = ui.get()) h->ShowDetectedHint(show, init);
    };
    if (auto own = viWorld->GetPlayerShip()) hub->SetPlayerUI(dynamic_cast<PlayerUI*>(own->GetShipUI()));
}

// --- installation -------------------------------------------------------------------------

namespace {
// Null when no battle is current or when the current one is not a GameBattle, so callers must test
// the result.
std::shared_ptr<GameBattle> Current() { return std::dynamic_pointer_cast<GameBattle>(FlowSeam::CurrentBattle()); }
}  // namespace

// Fills the function slots through which the lobby side and the HUD reach a battle. The HUD slots
// look up the current battle at each call, so one installation serves every later battle, and
// without a battle they do nothing or return null.
void InstallBattleSeams() {
    CoreSeam::createBattle = [](const std::string& pid) -> std::shared_ptr<GameBattleSeam> {
        // A battle from the lobby's match: the pick and battle scenes are known before its first message.
        if (!ShipDB::pros) ShipDB::Init();
        RegisterBattleScenes();
        return std::make_shared<GameBattle>(pid);
    };
    // The HUD reaches the battle's chat room, its leavers and the live board through these.
    HudSeam::joinBattleChatRoom = [](widgets::InputField* in, std::function<void(uint32_t, const std::string&)> cb) {
        if (auto b = Current()) b->JoinChatRoom(in, std::move(cb));
    };
    HudSeam::battleLeavePlayerIds = []() -> const std::vector<uint32_t>* {
        auto b = Current();
        return b ? b->GetLeavePlayerIds() : nullptr;
    };
    HudSeam::showLiveResult = [](bool show) {
        if (auto b = Current()) b->ShowResult(nullptr, false, show);
    };
}
