// The battle HUD played by touches against the sandbox battle server, as a
// person plays it: the wheel's angles and the arrow buttons become the packed
// commands the server receives; the skill buttons fire on the gunnery range
// (nothing fires without a press, a held secondary-gun button stops on its
// release); the battle's end shows the MVP stage and the score board with the
// server's result.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "battle/controller/GameBattle.h"
#include "battle/protocol/BatNet.h"
#include "battle/protocol/ReadyGameData.h"
#include "battle/sim/PhysicsShipObj.h"
#include "battle/sim/SelfWorld.h"
#include "core/GameConfig.h"
#include "core/GameCoreSeam.h"
#include "core/KeelhornFileMgr.h"
#include "core/ShipDB.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Registry.h"
#include "engine/Scene.h"
#include "session/HttpConnection.h"
#include "session/Player.h"
#include "session/PlayerSession.h"
#include "platform/VoiceChatSystem.h"
#include "platform/host/HostVoice.h"
#include "ui/Btn.h"
#include "ui/TipTools.h"
#include "tests/support/LiveBattleFixture.h"
#include "tests/support/Sandbox.h"
#include "widgets/Driver.h"

namespace {

using testing_support::Sandbox;

// Drives the core as the root does, one driver frame (50 ms) a wall-clock
// frame: the server keeps the wall clock, so a touch held "two seconds" is
// held two seconds of the server's frames.
class PacedDriver : public engine::Component {
public:
    void Update() override {
        FlowSeam::Update();
        HttpConnection::Instance().Update();
        const auto now = std::chrono::steady_clock::now();
        if (next < now) next = now;
        std::this_thread::sleep_until(next);
        next += std::chrono::milliseconds(periodMs);
    }
    // Wall-clock milliseconds a driver frame takes (50: as fast as the driver's clock).
    static inline int periodMs = 50;
    void FixedUpdate() override { FlowSeam::FixedUpdate(); }

private:
    std::chrono::steady_clock::time_point next{};
};

// Counts the ways out of the battle (to the lobby, a restart) while it lives, instead of taking them.
struct LeaveCounter {
    int left = 0, restarted = 0;
    decltype(FlowSeam::toOutSider) savedOut = FlowSeam::toOutSider;
    decltype(FlowSeam::reStart) savedRestart = FlowSeam::reStart;
    LeaveCounter() {
        FlowSeam::toOutSider = [this] { ++left; };
        FlowSeam::reStart = [this] { ++restarted; };
    }
    ~LeaveCounter() {
        FlowSeam::toOutSider = savedOut;
        FlowSeam::reStart = savedRestart;
    }
    LeaveCounter(const LeaveCounter&) = delete;
    LeaveCounter& operator=(const LeaveCounter&) = delete;
    int Ways() const { return left + restarted; }
};

struct Word {
    int frame;  // the relay frame the server got it in
    int turn, forward;
};

class HudLive : public testing_support::LiveBattleFixture {
protected:
    HudLive() : LiveBattleFixture("kh-hud-live", RefusingLobby()) {}

    // A live battle against the sandbox, run until the own ship can be steered.
    // `atLogin` runs once the engine and the profile are up, as the login's services do.
    std::shared_ptr<GameBattle> Start(const std::vector<std::string>& sandboxArgs, int rudder, int level = 5,
                                      int arena = 2, const std::function<void()>& atLogin = nullptr) {
        sb = std::make_unique<Sandbox>(sandboxArgs);
        if (!sb->Ok()) {
            ADD_FAILURE() << sb->Error();
            return nullptr;
        }
        engine::EngineSettings s;
        s.fixedDeltaTime = 0.1f;
        engine::Engine::Reset(s);
        if (!ShipDB::pros) ShipDB::Init();
        RegisterBattleHudComponents(engine::ComponentRegistry::Instance());
        RegisterBattleScenes();
        InstallBattleSeams();
        TipTools::dialogs.clear();
        auto pd = std::make_shared<Player>();
        pd->id = "hud-player";
        pd->name = "Captain";
        pd->level = level;
        pd->arena = arena;
        PlayerSession::SetProfile(pd);
        if (atLogin) atLogin();
        KeelhornFileMgr::Instance().SaveRudder(rudder);
        GameConfig::SERVER = "127.0.0.1";
        GameConfig::BAT_PORT = sb->Port("battle");
        auto* root = engine::GameObject::Create("HudLiveDriver");
        root->AddComponent<PacedDriver>();
        engine::SceneManager::DontDestroyOnLoad(root);
        FlowSeam::ToBattle();
        auto battle = std::dynamic_pointer_cast<GameBattle>(FlowSeam::CurrentBattle());
        if (!battle) return nullptr;
        const bool ready = ui.WaitUntil(
            [&] {
                if (battle->GetState() != BattleState::RUN_GAME || !battle->pc || !battle->GetRemoteWorld() ||
                    battle->GetRemoteWorld()->GetLocalFrame() <= 5)
                    return false;
                // The tutorial holds the controls itself: its first lesson has begun.
                if (battle->guide) return battle->guide->state != BattleGuide::READY;
                return !battle->pc->IsPause();
            },
            120.0);
        EXPECT_TRUE(ready) << "the controls never came free";
        return ready ? battle : nullptr;
    }

    // Each line of the server's battle log that reads as a JSON object, in order.
    template <class F>
    void ForEachLogLine(F&& f) const {
        std::ifstream in(logFile);
        std::string line;
        while (std::getline(in, line)) {
            auto j = nlohmann::json::parse(line, nullptr, false);
            if (j.is_object()) f(j);
        }
    }
    // The packed commands the server received, decoded.
    std::vector<Word> Words() const {
        std::vector<Word> out;
        int frame = 0;
        ForEachLogLine([&](const nlohmann::json& j) {
            if (j.value("ev", "") == "send" && j.contains("frame") && j["frame"].is_number()) frame = j["frame"].get<int>();
            if (j.value("ev", "") != "recv" || j.value("type", "") != "PB_WS_MoveCmdEx") return;
            const uint32_t w = j["msg"].value("cmd", 0u);
            if (((w >> 8) & 1u) != 1u) return;
            out.push_back({frame, static_cast<int>((w >> 12) & 15u) - 5, static_cast<int>((w >> 9) & 7u)});
        });
        return out;
    }
    struct Fire {
        int frame;
        int gun;
        std::string type;  // the gun type's name, as the server logs it
    };
    std::vector<Fire> Fires() const {
        std::vector<Fire> out;
        ForEachLogLine([&](const nlohmann::json& j) {
            if (j.value("what", "") == "fire")
                out.push_back({j.value("frame", 0), j.value("gun_id", 0), j.value("type", std::string())});
        });
        return out;
    }
    // The sandbox on the gunnery range, its log kept in `name`, the game over at `overFrame`.
    std::vector<std::string> Gunnery(const char* name, const char* overFrame) {
        logFile = (dataDir / name).string();
        return {"--only", "battle", "--battle-scenario", "gunnery", "--battle-frame-ms", "20", "--battle-log", logFile,
                "--battle-over-frame", overFrame, "--battle-total-frames", overFrame};
    }
    // Holds the object at `path` down for `seconds`, then lets go.
    bool HoldFor(const char* path, double seconds) {
        if (!ui.Press(path)) return false;
        ui.Seconds(seconds);
        ui.Release();
        return true;
    }
    // Waits for the server to have taken the commands made so far (bounded).
    void Settle(double seconds = 0.5) { ui.Seconds(seconds); }
    static engine::Vector2 Around(engine::Vector2 hub, float degreesRightOfUp, float r) {
        const float a = degreesRightOfUp * 3.14159265f / 180.0f;
        return {hub.x + std::sin(a) * r, hub.y + std::cos(a) * r};
    }

    std::string logFile;
    std::unique_ptr<Sandbox> sb;
    widgets::UIDriver ui{0.05};
};

TEST_F(HudLive, TheWheelsAnglesBecomeTheTurnTheServerGets) {
    auto battle = Start(Gunnery("wheel.log", "100000"), PlayerController::RUDDER_WHEEL);
    ASSERT_TRUE(battle);
    ASSERT_TRUE(widgets::UIDriver::Find("HelmGo/helmControl")) << widgets::UIDriver::Snapshot();
    const auto hub = widgets::UIDriver::ScreenPointOf("HelmGo/center");
    ASSERT_TRUE(hub);
    // 30 degrees right of straight up: turn 3; the power comes on and the ship gathers way.
    ui.Press(Around(*hub, 30.0f, 70.0f));
    ui.Seconds(1.0);
    EXPECT_EQ(battle->pc->GetHelmDrag(), 3);
    // Dragged round to 100 degrees (the lower half): the full turn.
    ui.MoveTo(Around(*hub, 60.0f, 70.0f));
    ui.MoveTo(Around(*hub, 100.0f, 70.0f));
    ui.Seconds(1.0);
    EXPECT_EQ(battle->pc->GetHelmDrag(), 5);
    // Let go: the turn drops to 0 at once, the way is kept.
    ui.Release();
    ui.Seconds(1.0);
    EXPECT_EQ(battle->pc->GetHelmDrag(), 0);
    // To the left of the hub: a turn to port.
    ui.Press(Around(*hub, -20.0f, 70.0f));
    ui.Seconds(1.0);
    ui.Release();
    Settle();
    const auto words = Words();
    ASSERT_FALSE(words.empty());
    bool three = false, five = false, port = false;
    int lastForward = 0;
    for (const auto& w : words) {
        three = three || (w.turn == 3 && w.forward > 0);
        five = five || w.turn == 5;
        port = port || w.turn == -2;
        lastForward = w.forward;
    }
    EXPECT_TRUE(three);
    EXPECT_TRUE(five);
    EXPECT_TRUE(port);
    EXPECT_EQ(lastForward, 5);  // the power stays on: full ahead
    EXPECT_EQ(words.back().turn, 0);
}

TEST_F(HudLive, HeldArrowButtonsStepTheCommandsFrameByFrame) {
    auto battle = Start(Gunnery("arrows.log", "100000"), PlayerController::RUDDER_BUTTONS);
    ASSERT_TRUE(battle);
    ASSERT_TRUE(widgets::UIDriver::Find("ArrowGo/left")) << widgets::UIDriver::Snapshot();
    ASSERT_TRUE(HoldFor("ArrowGo/left", 1.5));
    ui.Seconds(1.0);
    ASSERT_TRUE(HoldFor("ArrowGo/stop", 1.5));
    Settle();
    const auto words = Words();
    ASSERT_FALSE(words.empty());
    // Left held: the rudder goes -1, -2 ... -5 one step per frame while the ship gathers way.
    std::vector<int> turns;
    for (const auto& w : words)
        if (turns.empty() ? w.turn == -1 : w.turn != turns.back()) turns.push_back(w.turn);
    ASSERT_GE(turns.size(), 5u);
    EXPECT_EQ(std::vector<int>(turns.begin(), turns.begin() + 5), (std::vector<int>{-1, -2, -3, -4, -5}));
    int maxForward = 0;
    for (const auto& w : words) maxForward = std::max(maxForward, w.forward);
    EXPECT_EQ(maxForward, 5);
    // Released: the rudder straightens; "stop" takes the way off; it ends still and straight.
    EXPECT_EQ(words.back().turn, 0);
    EXPECT_EQ(words.back().forward, 0);
}

// The lobby allows voice chat and the build ships its placeholder id: the host's voice engine is made
// at login, the team of two real players joins its channel, and the HUD's buttons open the
// microphone and leave the channel.
TEST_F(HudLive, TheTeamVoiceChannelIsJoinedMutedAndLeftOnTheHostsVoiceEngine) {
    VoiceChatSystem::ResetForTests();
    HostVoice::Current() = {};
    // Whatever ends the test, the next battles find voice chat as they would: not allowed, no engine.
    struct Restore {
        ~Restore() {
            if (const auto& pd = PlayerSession::player) pd->clientConfig = nlohmann::ordered_json();
            VoiceChatSystem::ResetForTests();
        }
    } restore;
    // The battle's voice hooks as the game has them (the fixture keeps them quiet).
    ReadyGameData::Voice().loadHear = [] { return KeelhornFileMgr::Instance().LoadVoiceChatHear(); };
    ReadyGameData::Voice().loadSpeak = [] { return KeelhornFileMgr::Instance().LoadVoiceChatSpeak(); };
    ReadyGameData::Voice().setChannelId = [](const std::string& battleId, int teamId, bool alone) {
        VoiceChatSystem::SetChannelId(battleId, std::to_string(teamId), alone);
    };
    auto last = [](const std::string& op) -> std::vector<std::string> {
        const auto& calls = HostVoice::Current().calls;
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            if (it->op == op) return it->args;
        return {};
    };
    auto battle = Start({"--only", "battle", "--battle-scenario", "teammate", "--battle-frame-ms", "20",
                         "--battle-total-frames", "100000"},
                        PlayerController::RUDDER_BUTTONS, 5, 2, [] {
                            // The login reply's client configuration allows voice chat.
                            if (const auto& pd = PlayerSession::player) pd->clientConfig = {{"voiceChat", true}};
                            VoiceChatSystem::Init();
                        });
    ASSERT_TRUE(battle);
    EXPECT_EQ(HostVoice::Current().engines, 1);
    ASSERT_TRUE(VoiceChatSystem::voiceChatDriver);
    EXPECT_FALSE(VoiceChatSystem::isSelfAlone);
    ASSERT_FALSE(VoiceChatSystem::channelId.empty());
    // Hearing on (speaking off): the driver joins the team channel and keeps the microphone closed.
    KeelhornFileMgr::Instance().SaveVoiceChatHear(true);
    KeelhornFileMgr::Instance().SaveVoiceChatSpeak(false);
    VoiceChatDriver::localHearOrSpeakChange = true;
    ASSERT_TRUE(ui.WaitUntil([] { return HostVoice::Current().Count("joinChannel") > 0; }, 10.0));
    EXPECT_EQ(last("joinChannel"), (std::vector<std::string>{VoiceChatSystem::channelId, "keelhorn", "0"}));
    EXPECT_EQ(last("enableLocalAudio"), std::vector<std::string>{"false"});
    // Speak on the HUD, once the opening has faded the top bar in: the microphone opens.
    ASSERT_TRUE(ui.WaitUntil([&] { return battle->batUI->startUI && !battle->batUI->startUI->isPlaying; }, 20.0));
    ASSERT_TRUE(ui.Tap("VoiceChat/BtnSpeak")) << widgets::UIDriver::Snapshot();
    ui.Seconds(0.5);
    EXPECT_EQ(last("enableLocalAudio"), std::vector<std::string>{"true"});
    // Hear off: both off, the channel is left.
    ASSERT_TRUE(ui.Tap("VoiceChat/BtnHear"));
    ui.Seconds(0.5);
    EXPECT_EQ(HostVoice::Current().Count("leaveChannel"), 1);
    EXPECT_EQ(VoiceChatSystem::voiceChatStatus, VoiceChatSystem::VOICE_CHAT_LEAVE_STATUS);
    EXPECT_EQ(last("enableLocalAudio"), std::vector<std::string>{"false"});
}

TEST_F(HudLive, SkillButtonsFireOnlyWhenPressedAndTheBattlesEndShowsItsBoard) {
    auto battle = Start(Gunnery("gunnery.log", "900"), PlayerController::RUDDER_BUTTONS);
    ASSERT_TRUE(battle);
    // A while without a press: nothing is fired.
    ui.Seconds(2.0);
    Settle();
    EXPECT_TRUE(Fires().empty());
    // While the controls are held (the settings dialog, a guide text), a skill event orders nothing.
    battle->pc->SetPause(true);
    battle->GetViewWorld()->DealSkillEvent("cannon");
    ui.Seconds(1.0);
    Settle();
    EXPECT_TRUE(Fires().empty());
    battle->pc->SetPause(false);
    // The secondary guns (third slot) held for two seconds, then let go.
    ASSERT_TRUE(HoldFor("ThirdSkill", 2.0));
    ui.Seconds(1.5);
    Settle();
    const auto held = Fires();
    ASSERT_FALSE(held.empty());
    for (const auto& f : held) EXPECT_EQ(f.type, "GUN_SUB_GUN");
    ui.Seconds(1.5);
    Settle();
    EXPECT_EQ(Fires().size(), held.size()) << "the secondary guns stop with the release";
    // The main guns (first slot): one press, a salvo.
    ASSERT_TRUE(ui.Tap("FirstSkill")) << widgets::UIDriver::Snapshot();
    ui.Seconds(1.0);
    Settle();
    const auto all = Fires();
    ASSERT_GT(all.size(), held.size());
    EXPECT_NE(all.back().type, "GUN_SUB_GUN");

    // The end: the MVP stage (level 5) with the winners, then the board with the server's 1:0.
    ASSERT_TRUE(ui.WaitUntil([&] { return battle->batUI && battle->batUI->overStage && battle->batUI->overStage->started; }, 60.0));
    EXPECT_EQ(battle->batUI->mvpName->text(), "Captain");
    ASSERT_TRUE(ui.WaitUntil([&] { return battle->batUI->finalBoardShown; }, 30.0));
    auto* board = battle->batUI->finalBoard.get();
    ASSERT_TRUE(board);
    ui.Frames(2);
    EXPECT_EQ(board->labelResult->text(), "VICTORY");
    EXPECT_EQ(board->itemResultDic.size(), 4u);
    EXPECT_EQ(battle->batUI->finalOwnScore, 1);
    EXPECT_EQ(battle->batUI->finalEnemyScore, 0);
    EXPECT_TRUE(board->spriteMV->activeSelf());  // the winner's MVP logo on the own row
    EXPECT_TRUE(widgets::UIDriver::TextVisible("VICTORY")) << widgets::UIDriver::Snapshot();
    // Its OK leaves for the lobby (the result was refused: it asks once more first).
    {
        LeaveCounter ways;
        ASSERT_TRUE(ui.Tap("BtnClose"));
        ui.Seconds(1.0);
        EXPECT_EQ(ways.Ways(), 1);
    }
}

// The tutorial: each guide text confirmed by a touch once it is shown, each
// lesson done with the buttons it asks for, the server's sinkings, respawn
// and capture point answering the finished lessons.
class HudTutorialLive : public HudLive {
protected:
    int State() const { return battle->guide ? battle->guide->state : -1; }
    // Waits for the shown guide text to take its touch, then touches it.
    void Confirm(const char* what) {
        ASSERT_TRUE(ui.WaitUntil([&] { return battle->batUI->allowGuideTouch; }, 20.0))
            << what << ": the text never took a touch (state " << State() << ")\n"
            << widgets::UIDriver::Snapshot();
        ASSERT_TRUE(ui.Tap("ProcGuideCb")) << what;
        ui.Frames(2);
    }
    void WaitState(int s, const char* what, double seconds = 20.0) {
        ASSERT_TRUE(ui.WaitUntil([&] { return State() == s; }, seconds))
            << what << ": state " << State() << " not " << s << "\n"
            << widgets::UIDriver::Snapshot();
    }
    // Fires with the button until the server's sinking reaches the world (bounded).
    void SinkWith(const char* button, int kills) {
        ASSERT_TRUE(ui.WaitUntil(
            [&] {
                if (battle->GetRemoteWorld()->GetKillCount() >= kills) return true;
                if (widgets::UIDriver::Find(button)) ui.Tap(button);
                return battle->GetRemoteWorld()->GetKillCount() >= kills;
            },
            30.0))
            << button << ": no sinking " << kills << " (state " << State() << ")\n"
            << widgets::UIDriver::Snapshot();
    }
    // Holds an arrow until the lesson counts it done.
    void Hold(const char* arrow, int until) {
        ASSERT_TRUE(ui.Press(arrow)) << arrow << "\n" << widgets::UIDriver::Snapshot();
        const bool done = ui.WaitUntil([&] { return State() == until; }, 10.0);
        ui.Release();
        ASSERT_TRUE(done) << arrow << ": state " << State();
    }
    // Slides a finger across the screen's drag area, a little each frame, until
    // the lesson leaves its lock state (bounded).
    void SlideUntilLocked(float direction, int lockState) {
        auto from = widgets::UIDriver::ScreenPointOf("DragArea/DragTouch");
        ASSERT_TRUE(from) << widgets::UIDriver::Snapshot();
        ui.Press(*from);
        engine::Vector2 at = *from;
        for (int i = 0; i < 200 && State() == lockState; ++i) {
            at.x += direction * 3.0f;
            ui.MoveTo(at);

        }
        ui.Release();
        ASSERT_TRUE(ui.WaitUntil([&] { return State() != lockState; }, 3.0)) << Aim() << widgets::UIDriver::Snapshot();
    }
    std::string Aim() const {
        auto* v = battle->GetViewWorld();
        std::ostringstream o;
        if (!v) return "no view";
        o << "target " << (v->target ? static_cast<int>(v->target->GetId()) : -1) << " hard " << v->isHardLock
          << " drag " << v->isDragMoved << " paused " << battle->guidePause << "\n";
        for (const auto& b : battle->GetRemoteWorld()->GetAllShips()) {
            auto s = std::dynamic_pointer_cast<PhysicsShipObj>(b);
            if (!s) continue;
            auto p = s->GetPos();
            o << " ship " << s->GetId() << " at " << p.x << "," << p.y << " dead " << s->IsDead() << "\n";
        }
        return o.str();
    }
    void TearDown() override {
        PacedDriver::periodMs = 50;
        HudLive::TearDown();
    }
    std::shared_ptr<GameBattle> battle;
};

TEST_F(HudTutorialLive, TheTutorialBattleRunsToItsEndAgainstItsServer) {
    logFile = (dataDir / "tutorial.log").string();
    // The lessons' own waits (texts, holds, fades) run on the driver's clock, at
    // twice the wall clock; the server's frames still come faster than the battle takes them.
    PacedDriver::periodMs = 25;
    battle = Start({"--only", "battle", "--battle-scenario", "tutorial", "--battle-frame-ms", "20", "--battle-log",
                    logFile},
                   PlayerController::RUDDER_WHEEL, 0, 0);
    ASSERT_TRUE(battle);
    ASSERT_TRUE(battle->guide);
    // The rookie steers with the arrows whatever was stored.
    EXPECT_EQ(KeelhornFileMgr::Instance().LoadRudder(), PlayerController::RUDDER_BUTTONS);
    ASSERT_NO_FATAL_FAILURE(Confirm("welcome"));
    ASSERT_NO_FATAL_FAILURE(Confirm("the fire button"));
    ASSERT_NO_FATAL_FAILURE(WaitState(BattleGuide::ATTACK, "first attack"));
    EXPECT_TRUE(ui.WaitForText("Destory Enemy Ship!", 3.0)) << widgets::UIDriver::Snapshot();
    ASSERT_NO_FATAL_FAILURE(SinkWith("FirstSkill", 1));
    ASSERT_NO_FATAL_FAILURE(Confirm("first sinking"));
    // The lock lessons: the screen slid to the left brings the next enemy into the sight.
    ASSERT_NO_FATAL_FAILURE(WaitState(BattleGuide::WAITTARGET, "the first lock"));
    EXPECT_TRUE(widgets::UIDriver::TextVisible("Slide Screen to Left")) << widgets::UIDriver::Snapshot();
    ASSERT_NO_FATAL_FAILURE(SlideUntilLocked(-1.0f, BattleGuide::WAITTARGET));
    ASSERT_NO_FATAL_FAILURE(Confirm("all guns on the target"));
    ASSERT_NO_FATAL_FAILURE(WaitState(BattleGuide::ATTACK, "second attack"));
    ASSERT_NO_FATAL_FAILURE(SinkWith("FirstSkill", 2));
    ASSERT_NO_FATAL_FAILURE(Confirm("second sinking"));
    ASSERT_NO_FATAL_FAILURE(WaitState(BattleGuide::WAITTARGET2, "the second lock"));
    EXPECT_TRUE(widgets::UIDriver::TextVisible("Slide Screen to Right")) << widgets::UIDriver::Snapshot();
    ASSERT_NO_FATAL_FAILURE(SlideUntilLocked(1.0f, BattleGuide::WAITTARGET2));
    ASSERT_NO_FATAL_FAILURE(Confirm("the torpedo button"));
    ASSERT_NO_FATAL_FAILURE(WaitState(BattleGuide::ATTACK, "third attack"));
    ASSERT_NO_FATAL_FAILURE(SinkWith("SecondSkill", 3));
    // The screen darkens, the ship is reborn, the movement lessons follow.
    ASSERT_NO_FATAL_FAILURE(WaitState(BattleGuide::WAITTURNBIRTH, "the first fade"));
    ASSERT_NO_FATAL_FAILURE(WaitState(BattleGuide::FREE, "the respawn"));
    ASSERT_NO_FATAL_FAILURE(Confirm("the movement text"));
    ASSERT_NO_FATAL_FAILURE(WaitState(BattleGuide::TURN, "forward"));
    ASSERT_NO_FATAL_FAILURE(Hold("ArrowGo/move", BattleGuide::WAIT_TURN_FINISH));
    ASSERT_NO_FATAL_FAILURE(WaitState(BattleGuide::TURN, "left"));
    ASSERT_NO_FATAL_FAILURE(Hold("ArrowGo/left", BattleGuide::WAIT_TURN_FINISH));
    ASSERT_NO_FATAL_FAILURE(WaitState(BattleGuide::TURN, "right"));
    ASSERT_NO_FATAL_FAILURE(Hold("ArrowGo/right", BattleGuide::WAIT_TURN_FINISH));
    ASSERT_NO_FATAL_FAILURE(WaitState(BattleGuide::TURN, "stop"));
    ASSERT_NO_FATAL_FAILURE(Hold("ArrowGo/stop", BattleGuide::WAIT_STOP_FINISH));
    // The second fade: the server's capture point.
    ASSERT_NO_FATAL_FAILURE(WaitState(BattleGuide::WAITBIRTH, "the second fade"));
    ASSERT_NO_FATAL_FAILURE(WaitState(BattleGuide::FREE, "the capture point"));
    ASSERT_NO_FATAL_FAILURE(Confirm("the capture text"));
    ASSERT_NO_FATAL_FAILURE(WaitState(BattleGuide::MOVE, "sailing to the point"));
    ASSERT_NO_FATAL_FAILURE(Hold("ArrowGo/move", BattleGuide::WAITSTOP));
    ASSERT_TRUE(ui.WaitUntil([&] { return State() == BattleGuide::NONE; }, 20.0)) << "state " << State();
    ASSERT_NO_FATAL_FAILURE(Confirm("the point is held"));
    ASSERT_NO_FATAL_FAILURE(WaitState(BattleGuide::WAITOVER, "defending"));
    // The server's end: a first battle leaves without the board.
    {
        LeaveCounter ways;
        ASSERT_TRUE(ui.WaitUntil([&] { return ways.Ways() > 0; }, 60.0))
            << "state " << static_cast<int>(battle->GetState()) << "\n" << widgets::UIDriver::Snapshot();
        EXPECT_EQ(ways.Ways(), 1);
    }
    EXPECT_TRUE(Btn::globalSwitch);
    // What the server saw: seven finished lessons, three sinkings, one respawn, the point won.
    int lessons = 0, kills = 0, reborn = 0, won = 0;
    ForEachLogLine([&](const nlohmann::json& j) {
        const std::string what = j.value("what", "");
        lessons += what == "lesson";
        kills += what == "kill";
        reborn += what == "reborn";
        won += what == "won";
    });
    EXPECT_EQ(lessons, 7);
    EXPECT_EQ(kills, 3);
    EXPECT_EQ(reborn, 1);
    EXPECT_EQ(won, 1);
}

}  // namespace
