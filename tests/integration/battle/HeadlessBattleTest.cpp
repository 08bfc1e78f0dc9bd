// The headless client plays the sandbox's scripted battle from the connection
// to the game-over stage, plays the same battle's replay back at 1x and 2x,
// and loses its link in the middle of a battle.
#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "core/StandInLog.h"
#include "battle/protocol/BatNet.h"
#include "battle/protocol/SyncManager.h"
#include "battle/sim/RemoteWorld.h"
#include "battle/view/ViewCommon.h"
#include "core/GameCoreSeam.h"
#include "core/GameTime.h"
#include "battle/protocol/PackedMoveCmd.h"
#include "core/ShipDB.h"
#include "game/BattleDemo.h"
#include "battle/controller/GameBattle.h"
#include "battle/controller/GameReplay.h"
#include "game/CoreState.h"
#include "game/GameCore.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Registry.h"
#include "core/CoreComponents.h"
#include "game/GameMain.h"
#include "battle/view/ViewComponents.h"
#include "engine/Scene.h"
#include "session/HttpConnection.h"
#include "ui/TipTools.h"
#include "tests/support/FrameBuilder.h"
#include "tests/support/LiveBattleFixture.h"
#include "tests/support/PoolWatch.h"
#include "tests/support/Sandbox.h"

namespace {

using testing_support::Sandbox;

// The lobby answers the result request like the real one.
void ResultLobby(const std::string& path, const nlohmann::json&, HttpConnection::Reply done) {
    if (path == "getBattleResult")
        done({{"ts", 1767225600}, {"success", true}, {"data", {{"win", 1}, {"gold", 120}, {"rank", 15}, {"level", 5}}}});
    else
        done({{"ts", 1767225600}, {"success", false}});
}

class HeadlessBattle : public testing_support::LiveBattleFixture {
protected:
    HeadlessBattle() : LiveBattleFixture("kh-headless-battle", ResultLobby) {}

    std::unique_ptr<Sandbox> Start(std::vector<std::string> extra) {
        const std::string scenario = std::string(KH_SOURCE_DIR) + "/tests/integration/battle/skirmish_stamped.js";
        // Its frames come in random pieces with small pauses, as a real network hands them over.
        std::vector<std::string> args = {"--only",           "battle", "--battle-scenario", scenario,
                                         "--battle-frame-ms", "20",    "--battle-split-ms", "3"};
        args.insert(args.end(), extra.begin(), extra.end());
        auto sb = std::make_unique<Sandbox>(args);
        EXPECT_TRUE(sb->Ok()) << sb->Error();
        return sb;
    }
    BattleDemoReport Live(int port) {
        BattleDemoOptions o;
        o.port = port;
        o.frameSeconds = 0.05f;
        return RunHeadlessBattle(o);
    }
    // A live battle whose server closes the link at the frame; a restart lands on an empty first scene.
    BattleDemoReport LiveClosedAt(const char* frame) {
        auto sb = Start({"--battle-close-at", frame});
        engine::SceneManager::RegisterScene(GameCore::SCENE_LOGIN, nlohmann::json{{"objects", nlohmann::json::array()}});
        return Live(sb->Port("battle"));
    }
    BattleDemoReport Replay(const std::string& content, float scale) {
        GameCore::DestroyInstance();
        BatNet::DestroyInstance();
        SyncManager::DestroyInstance();
        BattleDemoOptions o;
        o.replayContent = content;
        o.timeScale = scale;
        o.frameSeconds = 1.0f / 60.0f;
        o.sleepMs = 0;
        return RunHeadlessBattle(o);
    }
    static int FirstAt(const BattleDemoReport& r, const std::string& what) {
        for (const auto& [k, f] : r.appliedAt)
            if (k == what) return f;
        return -1;
    }
    static std::vector<std::string> StateNames(const BattleDemoReport& r) {
        std::vector<std::string> out;
        for (const auto& s : r.states) out.push_back(s.first);
        return out;
    }
};

TEST_F(HeadlessBattle, TheScriptedBattlePlaysFromConnectToTheGameOverStageAndItsReplayEndsAlike) {
    const std::string replayFile = (dataDir / "skirmish.replay").string();
    auto sb = Start({"--battle-replay-out", replayFile});
    ASSERT_TRUE(sb->Ok());
    // Neither the battle (its ship pick, HUD and stage) nor its replays (the
    // loading screen's pictures) warn of anything their content lacks, with
    // every component type the game's scenes name known, as in the executable.
    RegisterCoreComponentTypes(engine::ComponentRegistry::Instance());
    RegisterCoreFlowComponents(engine::ComponentRegistry::Instance());
    RegisterBattleViewComponents(engine::ComponentRegistry::Instance());
    std::vector<std::string> warnings;
    engine::SetLogSink([&warnings](engine::LogLevel level, const std::string& m) {
        if (level >= engine::LogLevel::Warning) warnings.push_back(m);
    });
    struct RestoreSink {
        ~RestoreSink() { engine::SetLogSink(nullptr); }
    } restoreSink;
    const BattleDemoReport live = Live(sb->Port("battle"));
    EXPECT_FALSE(live.timedOut);
    // The map has no escort route, so the scripted payload is the one entry skipped.
    EXPECT_EQ(live.diagnostics, 1);
    for (const auto& d : live.recentDiagnostics) std::cerr << "server data skipped: " << d << "\n";
    EXPECT_EQ(StateNames(live), (std::vector<std::string>{"FREE", "INIT", "LOAD", "WAIT_FIRST_DYNGAMEINFO", "RUN_GAME",
                                                          "TO_OVER", "READY_OVER", "GAME_OVER", "END"}));
    EXPECT_TRUE(live.dialogs.empty());
    // The game over came at frame 300 of the script and the world stopped there
    // (the server relays a few frames on; a slow frame may catch up on one or two
    // of them before the over message is read).
    EXPECT_GE(live.remoteFrames, 300);
    EXPECT_LE(live.remoteFrames, 303);
    EXPECT_EQ(live.received.at("SetOverData"), 1);
    // Every kind of server event reached the battle and was applied at its frame.
    for (const char* kind : {"AddExplosion", "AddPlayerEffect", "AddTorpedos", "AddTorpedoState", "AddPlanes",
                             "AddPlaneState", "AddProp", "AddFoothold", "AddPayLoadAction", "AddBattleEvent",
                             "AddExpEvents", "AddOutOfBounds", "AddDepthBomb", "AddChatMsg"})
        EXPECT_GE(live.received.count(kind) ? live.received.at(kind) : 0, 1) << kind;
    EXPECT_EQ(FirstAt(live, "AddFootholdToView"), 0);
    EXPECT_EQ(FirstAt(live, "AddTorpedoToView"), 16);
    EXPECT_EQ(FirstAt(live, "AddPlansToView"), 31);
    EXPECT_EQ(FirstAt(live, "AddKillTip"), 70);
    EXPECT_EQ(FirstAt(live, "ShowDepthBomb"), 150);
    EXPECT_EQ(FirstAt(live, "AddMatchPoint"), 260);
    EXPECT_EQ(live.kills, 1);
    // 3:1 for the own team, the stage, the reward pop-up, the board.
    EXPECT_TRUE(live.gameOverStage);
    EXPECT_EQ(live.rewardTitle, "VICTORY");
    EXPECT_TRUE(live.finalBoard);
    EXPECT_EQ(live.ownScore, 3);
    EXPECT_EQ(live.enemyScore, 1);
    sb.reset();

    std::ifstream in(replayFile);
    std::stringstream content;
    content << in.rdbuf();
    ASSERT_FALSE(content.str().empty());
    const BattleDemoReport x1 = Replay(content.str(), 1.0f);
    const BattleDemoReport x2 = Replay(content.str(), 2.0f);
    for (const auto* r : {&x1, &x2}) {
        SCOPED_TRACE(r == &x1 ? "1x" : "2x");
        EXPECT_FALSE(r->timedOut);
        EXPECT_EQ(r->finalState, "END");
        EXPECT_EQ(StateNames(*r), (std::vector<std::string>{"FREE", "INIT", "LOAD", "WAIT_FIRST_DYNGAMEINFO", "RUN_GAME",
                                                            "TO_OVER", "GAME_OVER", "END"}));
        EXPECT_GE(r->remoteFrames, 300);
        EXPECT_LE(r->remoteFrames, 301);
        EXPECT_EQ(r->kills, 1);
        EXPECT_TRUE(r->finalBoard);
        EXPECT_EQ(r->ownScore, 3);
        EXPECT_EQ(r->enemyScore, 1);
        EXPECT_EQ(FirstAt(*r, "AddKillTip"), 70);
        EXPECT_TRUE(r->rewardTitle.empty() || r->rewardTitle == "VICTORY");
    }
    // The same recorded commands move the ships to the same places at both speeds.
    EXPECT_EQ(x1.shipPoses, x2.shipPoses);
    EXPECT_EQ(x1.applied, x2.applied);
    // The speed given (--time-scale) held to the end, in half the rendered frames.
    ASSERT_EQ(x1.framesAtScale.size(), 1u);
    ASSERT_EQ(x2.framesAtScale.size(), 1u);
    EXPECT_EQ(x1.framesAtScale.begin()->first, 1.0f);
    EXPECT_EQ(x2.framesAtScale.begin()->first, 2.0f);
    EXPECT_LT(x2.framesAtScale.begin()->second, x1.framesAtScale.begin()->second * 3 / 5);
    for (const auto& w : warnings) ADD_FAILURE() << "warned: " << w;
}

// The battle scene's object pool in a live battle: every shell in flight, the
// splashes where they land, the muzzle flashes, the torpedo models and the
// carrier's bomb are objects the pool handed out, and each goes back to it once
// done (the explosions on hulls: the live view test). The torpedo boat sunk at
// frame 70 is no collider while it goes under and is one again once reborn.
TEST_F(HeadlessBattle, ShellsSplashesTorpedoesAndBombsComeFromTheBattlesPoolAndGoBackToIt) {
    auto sb = Start({});
    ASSERT_TRUE(sb->Ok());
    testing_support::PoolWatch pool;
    bool sunk = false, sunkCollides = false, rebornCollides = false;
    BattleDemoOptions o;
    o.port = sb->Port("battle");
    // Rendered frames about as fast as the server's: the carrier's plane still flies when it bombs.
    o.frameSeconds = 0.05f;
    o.sleepMs = 16;
    o.beforeFrame = [&](double) {
        auto battle = std::dynamic_pointer_cast<GameBattle>(FlowSeam::CurrentBattle());
        ViewWorld* vw = battle ? battle->GetViewWorld() : nullptr;
        if (!vw || battle->GetState() != BattleState::RUN_GAME) return;
        pool.Look(*vw);
        auto boat = battle->GetRemoteWorld()->GetShipById(3);
        auto boatView = vw->GetShipById(3);
        if (!boat || !boatView) return;
        if (boatView->GetState() == ObjectState::SHIPDOWN) {
            sunk = true;
            if (boat->GetBox2d()->IsActive() || boat->allowCreatePos) sunkCollides = true;
        }
        if (sunk && boat->GetState() == ObjectState::ALIVE) rebornCollides = boat->GetBox2d()->IsActive();
    };
    const BattleDemoReport r = RunHeadlessBattle(o);
    EXPECT_FALSE(r.timedOut);
    EXPECT_TRUE(pool.looked);
    EXPECT_EQ(pool.foreign, 0) << "objects of the view that the pool did not hand out";
    for (const char* kind : {"shell", "splash", "muzzle", "torpedo", "drop"}) {
        SCOPED_TRACE(kind);
        EXPECT_GE(pool.Seen(kind), 1);
        EXPECT_GE(pool.Back(kind), 1);
    }
    EXPECT_TRUE(sunk);
    EXPECT_FALSE(sunkCollides);
    EXPECT_TRUE(rebornCollides);
}

// A long 16-player battle under fire (a salvo on every frame, hits, kills and
// respawns, chat lines): what the battle keeps of its course (the stand-ins'
// records, the applied callbacks) stays bounded, so its heap is flat once the
// first stretch of the battle is in.
TEST_F(HeadlessBattle, ALongBattleUnderFireKeepsItsHeapFlat) {
    const std::string scenario = std::string(KH_SOURCE_DIR) + "/tests/integration/battle/barrage.js";
    auto sb = std::make_unique<Sandbox>(std::vector<std::string>{"--only", "battle", "--battle-scenario", scenario,
                                                                 "--battle-frame-ms", "10", "--battle-total-frames",
                                                                 "1400", "--battle-prepare-ms", "100"});
    ASSERT_TRUE(sb->Ok()) << sb->Error();
    // The heap in use when the world passes each of these remote frames (by the
    // second the stand-ins' bounded records are full).
    const std::vector<int> marks = {400, 800, 1350};
    std::vector<size_t> heap;
    BattleDemoOptions o;
    o.port = sb->Port("battle");
    o.frameSeconds = 0.1f;
    o.sleepMs = 1;
    o.beforeFrame = [&](double) {
        auto battle = std::dynamic_pointer_cast<GameBattle>(FlowSeam::CurrentBattle());
        RemoteWorld* w = battle ? battle->GetRemoteWorld() : nullptr;
        if (w && heap.size() < marks.size() && w->GetFrame() >= marks[heap.size()]) heap.push_back(mallinfo2().uordblks);
    };
    const BattleDemoReport r = RunHeadlessBattle(o);
    EXPECT_FALSE(r.timedOut);
    EXPECT_GE(r.remoteFrames, 1400);
    EXPECT_GE(r.kills, 30);
    ASSERT_EQ(heap.size(), marks.size());
    // Shells, wakes, hits, sounds, kill lines and labels come and go; what
    // stays grows by no more than a few bytes a frame (it grew by about 300).
    const double perFrame = (static_cast<double>(heap[2]) - static_cast<double>(heap[1])) / (marks[2] - marks[1]);
    EXPECT_LT(perFrame, 40.0) << "heap " << heap[0] << " at frame " << marks[0] << ", " << heap[1] << " at "
                              << marks[1] << ", " << heap[2] << " at " << marks[2];
    EXPECT_LE(ViewEffects::Placed().size(), kKeptRecords);
    EXPECT_LE(ViewAudio::Played().size(), kKeptRecords);
    EXPECT_LE(StandInLog::Get().Entries().size(), StandInLog::kMaxEntries);
    // The counts of the applied callbacks are whole; their list keeps its first entries.
    EXPECT_LE(r.appliedAt.size(), GameBattle::Course::kAppliedKept);
    EXPECT_GE(r.applied.count("AddExplosionToView") ? r.applied.at("AddExplosionToView") : 0, 250);
}

// The sandbox's edge shapes (unnamed enumeration numbers, ids the battle never
// had, stamps behind and far ahead of the world, duplicate kills, long lists)
// are skipped or applied as they come, and the battle runs on to its board.
TEST_F(HeadlessBattle, MessagesAtTheWiresEdgesLeaveTheBattleRunningToItsBoard) {
    auto sb = std::make_unique<Sandbox>(std::vector<std::string>{"--only", "battle", "--battle-scenario", "edges",
                                                                 "--battle-frame-ms", "20", "--battle-prepare-ms",
                                                                 "100"});
    ASSERT_TRUE(sb->Ok()) << sb->Error();
    const BattleDemoReport r = Live(sb->Port("battle"));
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.finalState, "END");
    EXPECT_TRUE(r.gameOverStage);
    EXPECT_TRUE(r.dialogs.empty());
    EXPECT_GE(r.remoteFrames, 100);
    // Ship 77 once and ship 3 twice; the kill stamped 2^31 never comes due.
    EXPECT_EQ(r.kills, 3);
    // The salvo in a line and torpedo 700 of a ship not in the battle.
    EXPECT_EQ(r.applied.count("AddTorpedoToView") ? r.applied.at("AddTorpedoToView") : 0, 301);
    EXPECT_GT(r.diagnostics, 0);
}

// A running-game message whose frames the world cannot count (beyond 2^31) is
// dropped; the battle then cannot start, so it ends in the warning dialog
// instead of waiting on the loading HUD while the server plays on.
TEST_F(HeadlessBattle, ARunningGameMessageBeyondTheWorldsFrameRangeEndsInTheWarningDialog) {
    auto sb = Start({"--battle-remote-frame", "4294967000", "--battle-over-frame", "4294967100"});
    ASSERT_TRUE(sb->Ok());
    engine::SceneManager::RegisterScene(GameCore::SCENE_LOGIN, nlohmann::json{{"objects", nlohmann::json::array()}});
    BattleDemoOptions o;
    o.port = sb->Port("battle");
    o.frameSeconds = 0.05f;
    o.wallLimitSeconds = 20;
    const BattleDemoReport r = RunHeadlessBattle(o);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.finalState, "FREE");
    EXPECT_EQ(r.received.count("StartRun"), 0u);
    ASSERT_EQ(r.dialogs, std::vector<std::string>{"Warning / Disconnected"});
    ASSERT_TRUE(TipTools::PressConfirm());
    EXPECT_EQ(GameCore::Instance().state, CoreState::MAINUI);
}

// keelhorn --replay on a recording cut before its battle was matched: the run
// ends within seconds, says why, and exits 1.
TEST_F(HeadlessBattle, ARecordingThatEndsBeforeItsBattleStartsEndsTheRunAndSaysSo) {
    std::vector<uint8_t> frames;
    testing_support::AppendFrame(frames, all_msg::MT_PB_WS_SC_LoginSucceed, all_msg::PB_WS_SC_LoginSucceed());
    testing_support::AppendFrame(frames, all_msg::MT_PB_WS_SC_LoginSucceed, all_msg::PB_WS_SC_LoginSucceed());
    GameCore::DestroyInstance();
    BatNet::DestroyInstance();
    SyncManager::DestroyInstance();
    BattleDemoOptions o;
    o.replayContent = ReplayData::EncodeBase64(frames.data(), frames.size());
    o.frameSeconds = 1.0f / 60.0f;
    o.sleepMs = 0;
    o.wallLimitSeconds = 20;
    std::ostringstream out;
    EXPECT_EQ(RunBattleDemo(o, out), 1);
    EXPECT_NE(out.str().find("the replay's frames end before its battle starts"), std::string::npos) << out.str();
    EXPECT_EQ(out.str().find("gave up"), std::string::npos) << out.str();
}

TEST_F(HeadlessBattle, ALinkLostMidBattleEndsInTheWarningDialogAndTheRestartRoad) {
    const BattleDemoReport r = LiveClosedAt("120");
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.finalState, "FREE");
    EXPECT_GE(r.remoteFrames, 100);
    EXPECT_LE(r.remoteFrames, 120);
    ASSERT_EQ(r.dialogs, std::vector<std::string>{"Warning / Disconnected"});
    // Its one button restarts the client at the first scene.
    ASSERT_TRUE(TipTools::PressConfirm());
    EXPECT_EQ(GameCore::Instance().state, CoreState::MAINUI);
    engine::Engine::Get().Tick(0.05f);
    ASSERT_NE(engine::SceneManager::GetActiveScene(), nullptr);
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), GameCore::SCENE_LOGIN);
}

// The server closes the link, or the app's pause aborts it, once the game-over
// message is in and the world holds the frames to reach it: the battle that was
// won or lost plays on to its board, and no "Disconnected" comes over it.
TEST_F(HeadlessBattle, ALinkLostAfterTheGameOverMessageLeavesTheBattleToItsBoard) {
    // The game over comes at frame 300; the server closes a few frames later.
    const BattleDemoReport r = LiveClosedAt("305");
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.finalState, "END");
    EXPECT_TRUE(r.gameOverStage);
    EXPECT_TRUE(r.dialogs.empty());
    EXPECT_EQ(r.ownScore, 3);
}

// A short two-ship recording, matched on map 1, that plays to its game over.
std::string TwoShipRecording() {
    using namespace all_msg;
    if (!ShipDB::pros) ShipDB::Init();
    std::vector<uint8_t> b;
    testing_support::AppendFrame(b, MT_PB_WS_SC_LoginSucceed, PB_WS_SC_LoginSucceed());
    PB_WS_SC_PrepareGameInfo prep;
    prep.set_mid("clock");
    prep.set_mode(GM_TeamDeath);
    prep.set_map_id(1);
    prep.set_total_frames(60);
    prep.set_match_point(100);
    prep.set_room_state(ROOM_STATE_BATTLE);
    testing_support::AppendFrame(b, MT_PB_WS_SC_PrepareGameInfo, prep);
    for (uint32_t id = 0; id < 2; ++id) {
        PB_WS_SC_PlayerInfo p;
        p.set_player_id(id);
        const TEAM_TYPE team = id == 0 ? TEAM_1 : TEAM_2;
        p.mutable_prepare_info()->set_is_you(id == 0);
        p.mutable_prepare_info()->set_team(team);
        auto* st = p.mutable_static_info();
        st->set_is_you(id == 0);
        st->set_team(team);
        st->mutable_ship_data()->set_ship_id(static_cast<uint32_t>((*ShipDB::pros)[id]->ship_id));
        st->mutable_ship_data()->set_speed(8.0f);
        st->mutable_ship_data()->set_hp(1000);
        testing_support::AppendFrame(b, MT_PB_WS_SC_PlayerInfo, p);
    }
    PB_WS_SC_StaticGameInfo st;
    st.set_map_id(1);
    testing_support::AppendFrame(b, MT_PB_WS_SC_StaticGameInfo, st);
    for (uint32_t id = 0; id < 2; ++id) {
        PB_WS_SC_PlayerInfo a;
        a.set_player_id(id);
        a.set_status(ACTIVE_PLAYER_STATUS);
        a.set_frame(0);
        a.mutable_dynamic_info()->mutable_ms()->set_x(60.0f * static_cast<float>(id));
        testing_support::AppendFrame(b, MT_PB_WS_SC_PlayerInfo, a);
    }
    PB_WS_SC_DynamicGameInfo dyn;
    dyn.set_local_frame(0);
    dyn.set_remote_frame(0);
    testing_support::AppendFrame(b, MT_PB_WS_SC_DynamicGameInfo, dyn);
    for (int f = 0; f < 50; ++f) {
        PB_WS_MoveCmdExs batch;
        for (uint32_t id = 0; id < 2; ++id) {
            PB_WS_UserCmd c;
            c.set_pid(id);
            c.set_mode(USERCMD_MODE_1);
            c.set_forward(3);
            c.set_turn(f < 25 ? 1 : -1);
            c.set_view_cmd(0);
            batch.add_movecmds(PackedMoveCmd::PackUserCmd(c));
        }
        testing_support::AppendFrame(b, MT_PB_WS_MoveCmdExs, batch);
    }
    PB_WS_SC_GameOver over;
    over.set_frame(50);
    over.set_team1_score(1);
    testing_support::AppendFrame(b, MT_PB_WS_SC_GameOver, over);
    return ReplayData::EncodeBase64(b.data(), b.size());
}

// A replay on simulated frame time (keelhorn --replay --fast) renders the same
// frames and ends on the same world whatever the device clock does meanwhile:
// still, or leaping 2.5 s at every read as on a machine under heavy load.
TEST_F(HeadlessBattle, AReplayOnSimulatedTimeRendersTheSameFramesWhateverTheDeviceClockDoes) {
    // The loading screen as in the executable: its five seconds hold the battle scene back.
    RegisterCoreComponentTypes(engine::ComponentRegistry::Instance());
    RegisterCoreFlowComponents(engine::ComponentRegistry::Instance());
    RegisterBattleViewComponents(engine::ComponentRegistry::Instance());
    const std::string content = TwoShipRecording();
    struct ClockBack {
        ~ClockBack() { GameTime::utcMsClock = nullptr; }
    } clockBack;
    std::vector<BattleDemoReport> runs;
    for (const int64_t leapMs : {0, 2500}) {
        int64_t now = 1'700'000'000'500;
        GameTime::utcMsClock = [&now, leapMs] { return now += leapMs; };
        runs.push_back(Replay(content, 1.0f));
        GameTime::utcMsClock = nullptr;
    }
    const BattleDemoReport& still = runs[0];
    const BattleDemoReport& leaping = runs[1];
    ASSERT_EQ(still.finalState, "END");
    EXPECT_TRUE(still.finalBoard);
    EXPECT_EQ(leaping.finalState, still.finalState);
    EXPECT_EQ(leaping.framesRendered, still.framesRendered);
    EXPECT_EQ(leaping.states, still.states);
    EXPECT_EQ(leaping.appliedAt, still.appliedAt);
    EXPECT_EQ(leaping.shipPoses, still.shipPoses);
    EXPECT_EQ(leaping.remoteFrames, still.remoteFrames);
}

}  // namespace
