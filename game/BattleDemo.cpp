#include "game/BattleDemo.h"

#include <chrono>
#include <cmath>
#include <ostream>
#include <thread>
#include <utility>

#include "core/StandInLog.h"
#include "battle/protocol/BatNet.h"
#include "battle/controller/GameBattle.h"
#include "battle/controller/GameReplay.h"
#include "battle/sim/PhysicsShipObj.h"
#include "battle/sim/RemoteWorldUtil.h"
#include "battle/sim/SelfWorld.h"
#include "core/GameConfig.h"
#include "core/GameCoreSeam.h"
#include "core/GameTime.h"
#include "core/CrewDB.h"
#include "core/ShipDB.h"
#include "core/ShipOutside.h"
#include "core/ShowFps.h"
#include "core/TextTool.h"
#include "game/FlowSeamFill.h"
#include "game/GameCore.h"
#include "game/LoadScene.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Registry.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "session/HttpConnection.h"
#include "session/Player.h"
#include "ui/TipTools.h"
#include "ui/UIServices.h"
#include "widgets/Snapshot.h"
#include "lobby/shop/RewardPop.h"
#include "widgets/Panel.h"
#include "widgets/Root.h"
#include "widgets/UICamera.h"
#include "session/PlayerSession.h"

namespace {

// Drives the core as the root does: each rendered frame and each fixed step.
class BattleDemoDriver : public engine::Component {
public:
    void Update() override {
        FlowSeam::Update();
        HttpConnection::Instance().Update();
    }
    void FixedUpdate() override { FlowSeam::FixedUpdate(); }
};

// The UI root that draws the framework's dialogs before the first scene
// brings its own (a link lost before the match); it goes once a scene is loaded.
class StandInUiRoot : public engine::Component {
public:
    static void Make() {
        auto* go = engine::GameObject::Create("UI Root");
        go->layer = widgets::UI_LAYER;
        go->AddComponent<widgets::Root>();
        go->AddComponent<widgets::Panel>();
        go->AddComponent<StandInUiRoot>();
        auto* cam = engine::GameObject::Create("Camera", &go->transform());
        cam->layer = widgets::UI_LAYER;
        cam->AddComponent<engine::Camera>()->orthographic = true;
        cam->AddComponent<widgets::UICamera>();
        engine::SceneManager::DontDestroyOnLoad(go);
    }
    void Awake() override {
        engine::Ref<StandInUiRoot> self(this);
        listener_ = engine::SceneManager::AddSceneLoadedListener([self](engine::Scene&, engine::LoadSceneMode) {
            if (StandInUiRoot* r = self.get()) {
                r->gameObject().SetActive(false);
                engine::Destroy(&r->gameObject());
            }
        });
    }
    void OnDestroy() override { engine::SceneManager::RemoveSceneLoadedListener(listener_); }

private:
    int listener_ = -1;
};

}  // namespace

BattleDemoReport RunHeadlessBattle(BattleDemoOptions o) {
    BattleDemoReport r;
    // A replay has no peer to keep time with: its device clock runs on the
    // frames' time from a whole second, so the loading screen's five seconds
    // are five seconds of frames however long the machine took to draw them
    // (on simulated time a busy machine otherwise cut the screen a second short).
    struct DeviceClockBack {
        std::function<int64_t()> held = GameTime::utcMsClock;
        ~DeviceClockBack() { GameTime::utcMsClock = held; }
    } deviceClockBack;
    RewardPop::lastShown = {};
    if (o.resetEngine) {
        engine::EngineSettings s;
        if (!o.contentDir.empty()) s.contentDir = o.contentDir;
        s.fixedDeltaTime = 0.1f;
        engine::Engine::Reset(s);
    }
    if (!o.replayContent.empty()) {
        const int64_t fromMs = GameTime::DeviceUtcMs() / 1000 * 1000;
        const double fromFrame = engine::Time::unscaledTime();
        GameTime::utcMsClock = [fromMs, fromFrame] {
            return fromMs + std::llround((engine::Time::unscaledTime() - fromFrame) * 1000.0);
        };
    }
    if (!ShipDB::pros) ShipDB::Init();
    // What the HUD reads, as the lobby road has it: the ship tables (the
    // others' type logos) and the frame-rate sampler on a persistent root.
    if (!ShipOutsideDB::loaded) ShipOutsideDB::Init();
    if (ShipOutsideDB::shipOutside.shipsBase.empty()) {
        if (!GameDB::loaded) GameDB::Init();
        ShipOutsideDB::shipOutside.InitSpecialData();
        if (!CrewDB::loaded) CrewDB::Init();
    }
    // The screen's texts come from the language tables, as on the boot road; a
    // run from the command line leaves the stored choice as it was.
    BindCoreUiServices();
    if (TextTool::Instance().laguageMap.empty()) GameCore::Instance().InitLanguage(false);
    RegisterBattleHudComponents(engine::ComponentRegistry::Instance());
    RegisterBattleScenes();
    InstallFlowSeam();  // the battle reaches the flow through it
    InstallBattleSeams();
    InstallReplaySeam();
    StandInLog::Get().Clear();
    TipTools::dialogs.clear();
    WorldEventReport::Clear();
    if (!PlayerSession::Profile()) {
        auto pd = std::make_shared<Player>();
        pd->id = "demo-player";
        pd->name = "Demo";
        pd->level = 5;
        pd->arena = 2;
        PlayerSession::SetProfile(pd);
    }
    GameConfig::SERVER = o.host;
    GameConfig::BAT_PORT = o.port;
    auto* root = engine::GameObject::Create("BattleDemoDriver");
    root->AddComponent<BattleDemoDriver>();
    if (!ShowFps::instance) root->AddComponent<ShowFps>();
    engine::SceneManager::DontDestroyOnLoad(root);
    engine::Time::SetTimeScale(o.timeScale);
    if (!widgets::UICamera::first()) StandInUiRoot::Make();

    if (o.replayContent.empty()) FlowSeam::ToBattle();
    else FlowSeam::ToReplay(std::exchange(o.replayContent, std::string()));
    auto battle = std::dynamic_pointer_cast<GameBattle>(FlowSeam::CurrentBattle());
    if (!battle) {
        r.finalState = "NO_BATTLE";
        return r;
    }
    battle->lobbyResult = o.lobby;
    // Leaving the battle (its quit dialog, the board's button) ends the run;
    // hooked once the core that fills the flow is made (it starts the battle).
    auto left = std::make_shared<bool>(false);
    FlowSeam::toOutSider = [left, out = FlowSeam::toOutSider] {
        *left = true;
        if (out) out();
    };
    // No boot road stands behind a battle played from the command line: a
    // dialog's button that restarts (a lost link) ends the run.
    auto restarted = std::make_shared<bool>(false);
    const auto restartRoad = FlowSeam::reStart;  // back once the run is over
    FlowSeam::reStart = [restarted] {
        *restarted = true;
        TipTools::Reset();
    };
    r.lobbyResult = o.lobby;

    double frameSecondsRun = 0;
    long long framesRun = 0;
    auto frameTime = [&] {
        const double dt = o.frameTime ? o.frameTime() : static_cast<double>(o.frameSeconds);
        if (o.beforeFrame) o.beforeFrame(dt);
        frameSecondsRun += dt;
        ++framesRun;
        return dt;
    };
    const auto started = std::chrono::steady_clock::now();
    // A loading scene without its screen component never runs the replay's start.
    engine::Engine::Get().Tick(frameTime());
    if (battle->GetState() == BattleState::FREE && FlowSeam::loadingActionBefore) {
        auto start = std::move(FlowSeam::loadingActionBefore);
        FlowSeam::loadingActionBefore = nullptr;
        start();
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(o.wallLimitSeconds);
    bool closed = false;
    // What the end's HUD showed, read while it is there: the board's button
    // leaves the battle and takes the HUD with it.
    auto readHud = [&] {
        BatUISource* hud = battle->batUI.get();
        if (!hud) return;
        if (hud->finalBoardShown) {
            r.finalBoard = true;
            r.ownScore = hud->finalOwnScore;
            r.enemyScore = hud->finalEnemyScore;
        }
        if (hud->overStage && hud->overStage->started) r.gameOverStage = true;
    };
    for (;;) {
        if (battle->GetState() == BattleState::RUN_GAME) ++r.framesAtScale[engine::Time::timeScale()];
        engine::Engine::Get().Tick(frameTime());
        readHud();
        // No loading screen comes in a run from the command line: what was held for one
        // (a data folder that took no settings before any scene) is told over the HUD,
        // once the capture of the screen before it no longer lies over it.
        const bool pictureOver = widgets::screenPicture && !widgets::screenPicture().empty();
        if (battle->batUI && !pictureOver && !LoadScene::heldNotices.empty())
            for (auto& notice : std::exchange(LoadScene::heldNotices, {}))
                if (notice) notice();
        if (auto* w = battle->GetRemoteWorld(); w && battle->GetState() == BattleState::RUN_GAME)
            r.maxOwnLead = std::max(r.maxOwnLead, w->GetLocalFrame() - w->GetFrame());
        if (o.closeRewardPop && !closed && RewardPop::current && RewardPop::current->open) {
            closed = true;
            RewardPop::current->Close();
        }
        if (*left) {
            r.left = true;
            break;
        }
        if (*restarted) {
            r.restarted = true;
            break;
        }
        if ((o.stopAfterSeconds >= 0 && frameSecondsRun + 1e-6 >= o.stopAfterSeconds) ||
            (o.stopAfterFrames >= 0 && framesRun >= o.stopAfterFrames)) {
            r.stopped = true;
            break;
        }
        if (o.stopAsked && o.stopAsked()) {
            r.stopAsked = true;
            break;
        }
        const auto st = battle->GetState();
        const bool held = o.holdOpen && o.holdOpen();
        if (!held && st == BattleState::FREE && !battle->course.states.empty() && battle->course.states.size() > 1) break;
        if (st == BattleState::END) {
            // The board follows the reward pop-up (or comes at once).
            if (!held && battle->batUI && battle->batUI->finalBoardShown) break;
        }
        if (std::chrono::steady_clock::now() > end) {
            r.timedOut = true;
            break;
        }
        if (!o.frameTime && o.sleepMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(o.sleepMs));
    }
    readHud();  // closing the reward pop-up may have brought the board
    FlowSeam::reStart = restartRoad;
    r.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    engine::Time::SetTimeScale(1.0f);

    for (const auto& [s, f] : battle->course.states) r.states.emplace_back(BattleStateName(s), f);
    r.finalState = BattleStateName(battle->GetState());
    if (auto replay = std::dynamic_pointer_cast<GameReplay>(battle)) {
        r.replayNotStarted = replay->endedBeforeStart;
        r.replayNotStartedWhy = replay->notStartedWhy;
    }
    r.framesRendered = battle->course.framesRendered;
    r.received = battle->course.received;
    r.applied = battle->course.appliedCount;
    for (const auto& [k, f] : battle->course.applied) r.appliedAt.emplace_back(k, f);
    if (auto* w = battle->GetRemoteWorld()) {
        r.remoteFrames = w->GetFrame();
        r.localFrames = w->GetLocalFrame();
        r.kills = w->GetKillCount();
        r.skippedRemoteSteps = w->GetSkippedRemoteSteps();
        std::vector<std::shared_ptr<PhysicsShipObj>> ships;
        for (const auto& s : w->GetAllShips())
            if (auto p = std::dynamic_pointer_cast<PhysicsShipObj>(s)) ships.push_back(p);
        std::sort(ships.begin(), ships.end(), [](const auto& a, const auto& b) { return a->GetId() < b->GetId(); });
        for (const auto& s : ships) {
            const b2Vec2 p = s->GetPos();
            r.shipPoses.emplace_back(static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y)));
        }
    }
    r.rewardTitle = RewardPop::lastShown.title;
    for (const auto& d : TipTools::dialogs) r.dialogs.push_back(d.title + " / " + d.text);
    r.diagnostics = WorldEventReport::Count();
    for (const auto& e : WorldEventReport::Recent()) r.recentDiagnostics.push_back(e.name + ": " + e.text);
    return r;
}

int RunBattleDemo(BattleDemoOptions options, std::ostream& out) {
    const bool replay = !options.replayContent.empty();
    const int wallLimit = options.wallLimitSeconds;
    const BattleDemoReport r = RunHeadlessBattle(std::move(options));
    out << (replay ? "replay" : "battle") << " course:\n";
    for (const auto& [s, f] : r.states) out << "  state " << s << " at frame " << f << "\n";
    out << "  frames rendered " << r.framesRendered << ", remote frames " << r.remoteFrames << ", local frames "
        << r.localFrames << ", remote steps waiting for frames " << r.skippedRemoteSteps << "\n";
    if (!replay)
        out << "  own ship at most " << r.maxOwnLead << " frames ahead, " << std::lround(r.wallSeconds) << " s of real time\n";
    if (!r.framesAtScale.empty()) {
        out << "  played at";
        for (const auto& [scale, frames] : r.framesAtScale) out << " " << scale << "x (" << frames << " frames)";
        out << "\n";
    }
    out << "  messages:";
    for (const auto& [k, n] : r.received) out << " " << k << "=" << n;
    out << "\n  applied:";
    for (const auto& [k, n] : r.applied) out << " " << k << "=" << n;
    out << "\n  kills " << r.kills << ", result " << r.ownScore << ":" << r.enemyScore
        << (r.finalBoard ? " (score board shown)" : " (no score board)") << (r.gameOverStage ? ", game-over stage" : "")
        << (r.rewardTitle.empty() ? "" : ", reward " + r.rewardTitle) << "\n";
    for (const auto& d : r.dialogs) out << "  dialog " << d << "\n";
    out << "  server data reported and skipped: " << r.diagnostics << "\n";
    if (!r.lobbyResult && r.finalBoard) out << "  no lobby: the score board shows the game-over frame's result\n";
    if (r.replayNotStarted)
        out << "  the " << (r.replayNotStartedWhy.empty() ? "replay's frames end before its battle starts" : r.replayNotStartedWhy)
            << ": nothing to play\n";
    else if (r.left) out << "  left the battle\n";
    if (r.restarted) out << "  the dialog's button ended the run\n";
    if (r.stopped) out << "  stopped at the run's bound\n";
    if (r.stopAsked) out << "  stopped: the script's quit or a signal\n";
    if (r.timedOut) out << "  gave up: no end within " << wallLimit << " s\n";
    out << "  final state " << r.finalState << "\n";
    if (r.replayNotStarted) return 1;
    return (r.finalState == "END" && r.finalBoard) || r.left || r.stopped || r.stopAsked ? 0 : 1;
}
