// The battle controller's state machine, its game-over timers, the ping
// pacing and the connection-error road.
#include "tests/battle/sim/battle/BattleFixture.h"

#include "engine/Scene.h"
#include "session/CheckVersion.h"

namespace battletest {
namespace {

TEST_F(BattleTest, AWholeBattleRunsThroughEveryStateToTheGameOverStage) {
    Make();
    EXPECT_EQ(battle->GetState(), BattleState::INIT);
    Match(GM_TeamDeath, 30);
    ASSERT_EQ(battle->GetState(), BattleState::WAIT_FIRST_DYNGAMEINFO);  // the scene asked for StartGame
    EXPECT_EQ(link.Count(MT_PB_WS_CS_StartGame), 1);
    Run();
    ASSERT_EQ(battle->GetState(), BattleState::RUN_GAME);
    EXPECT_TRUE(battle->IsStart());
    Frames(0, 30);
    battle->SetOverData(Over(30, 2, 1));
    reply = {{"success", true}, {"data", {{"win", 1}, {"gold", 150}, {"rank", 12}}}};
    ASSERT_GT(TickUntil(BattleState::TO_OVER), 0);
    EXPECT_EQ(battle->GetRemoteWorld()->GetFrame(), 30);
    // 3 s of run-on, then the board and the result request; 4 s of board.
    const int toReady = TickUntil(BattleState::READY_OVER);
    EXPECT_GE(toReady, 30);
    EXPECT_LE(toReady, 32);
    EXPECT_EQ(Hub()->scoreBoard->outcome, "Victory");
    const int toOver = TickUntil(BattleState::GAME_OVER);
    EXPECT_GE(toOver, 40);
    EXPECT_LE(toOver, 42);
    ASSERT_EQ(requests, std::vector<std::string>{"getBattleResult"});
    EXPECT_GT(TickUntil(BattleState::END, 3), 0);
    // Level 5: the stage with the winners, MVP first, then the reward pop-up.
    EXPECT_TRUE(Hub()->overStage->started);
    ASSERT_TRUE(TickToResults());
    EXPECT_EQ(StandInLog::Get().Last("RewardPop::Show").rfind("VICTORY", 0), 0u);
    ASSERT_NE(RewardPop::current, nullptr);
    // It opens under the HUD's parent, the UI root.
    ASSERT_NE(RewardPop::current->parent, nullptr);
    EXPECT_EQ(RewardPop::current->parent, Hub()->transform().parent());
    EXPECT_EQ(RewardPop::current->parent->path(), "UI Root");
    RewardPop::current->Close();
    EXPECT_TRUE(Hub()->finalBoardShown);
    EXPECT_EQ(Hub()->finalOwnScore, 2);
    EXPECT_EQ(Hub()->finalEnemyScore, 1);
    const auto& states = battle->course.states;
    std::vector<BattleState> seen;
    for (const auto& s : states) seen.push_back(s.first);
    EXPECT_EQ(seen, (std::vector<BattleState>{BattleState::FREE, BattleState::INIT, BattleState::LOAD,
                                              BattleState::WAIT_FIRST_DYNGAMEINFO, BattleState::RUN_GAME,
                                              BattleState::TO_OVER, BattleState::READY_OVER,
                                              BattleState::GAME_OVER, BattleState::END}));
}

TEST_F(BattleTest, AnEarlyGameOverMessageShortensTheBattle) {
    Make();
    Match(GM_TeamDeath, 300);
    Run();
    Frames(0, 40);
    battle->SetOverData(Over(12, 0, 0));
    EXPECT_GT(TickUntil(BattleState::TO_OVER, 100), 0);
    EXPECT_EQ(battle->GetRemoteWorld()->GetFrame(), 12);
}

TEST_F(BattleTest, APreparationMessageAfterTheMatchLeavesTheBattleAlone) {
    // Out of order from the server: the ship pick must not open over the
    // battle, nor its game information replace the one the world was built on.
    Make();
    Match(GM_TeamDeath, 30);
    const std::string scene = engine::SceneManager::GetActiveScene()->name();
    auto again = Prepare(GM_CapturePoint, 900);
    again->set_room_state(ROOM_STATE_PREPARE);
    battle->PrepareGame(again);  // while the battle scene is up, before the run
    Run();
    Frames(0, 10);
    Tick(5);
    battle->PrepareGame(again);  // and during the run
    Tick(5);
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), scene);
    EXPECT_EQ(ReadyGameData::GetGameInfo()->total_frames(), 30u);
    EXPECT_EQ(ReadyGameData::GetGameInfo()->mode(), GM_TeamDeath);
    Frames(10, 30);
    battle->SetOverData(Over(30, 1, 0));
    EXPECT_GT(TickUntil(BattleState::READY_OVER), 0);
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), scene);
}

// During the pick a player's later records may carry no static part (his link
// blinked: a robot-managed or a reconnect notice, or his preparation record
// again): the ship he picked is kept, and he sails in the battle.
TEST_F(BattleTest, ARecordWithoutItsStaticPartBeforeTheMatchKeepsThePickedShip) {
    Make();
    battle->PrepareGame(Prepare(GM_TeamDeath, 100));
    for (uint32_t id = 0; id < 4; ++id) battle->AddPlayerStates(worldtest::Player(id, id < 2 ? TEAM_1 : TEAM_2, id == 0));
    for (PLAYER_STATUS_TYPE status : {ROBOT_MANAGED_PLAYER_STATUS, RECONNECT_PLAYER_STATUS, PREPARE_PLAYER_STATUS}) {
        auto bare = std::make_shared<PB_WS_SC_PlayerInfo>();
        bare->set_player_id(1);
        bare->set_status(status);
        if (status == PREPARE_PLAYER_STATUS) *bare->mutable_prepare_info() = worldtest::Player(1, TEAM_1, false)->prepare_info();
        battle->AddPlayerStates(bare);
    }
    ASSERT_TRUE(ReadyGameData::GetPlayerInfoById(1)->has_static_info());
    battle->OnMatch(true, Static());
    ASSERT_TRUE(battle->GetRemoteWorld());
    EXPECT_TRUE(battle->GetRemoteWorld()->GetShipById(1));
    EXPECT_EQ(battle->GetRemoteWorld()->GetShips().size(), 4u);
}

TEST_F(BattleTest, AMatchWhileTheLoadingScreensVersionCheckIsUpGoesOnThroughThatScreen) {
    // A battle taken up again from the loading screen (no ship pick): the
    // screen is told where to go on to, and hands over when it has finished.
    const std::string savedUrl = GameConfig::CHECK_VERSION_URL;
    const std::string savedScene = FlowSeam::loadingForwardScene;
    const bool savedForward = FlowSeam::loadingCanForward;
    GameConfig::CHECK_VERSION_URL = "https://127.0.0.1:9/";  // never asked: no frame polls it here
    FlowSeam::loadingForwardScene = "NewOutside";
    FlowSeam::loadingCanForward = false;
    const std::string before = engine::SceneManager::GetActiveScene()->name();
    {
        ::CheckVersion check([] {});
        Make();
        battle->PrepareGame(Prepare(GM_TeamDeath, 100));
        for (uint32_t id = 0; id < 4; ++id) battle->AddPlayerStates(worldtest::Player(id, id < 2 ? TEAM_1 : TEAM_2, id == 0));
        battle->OnMatch(true, Static());
        EXPECT_EQ(FlowSeam::loadingForwardScene, "battelSea_1");
        EXPECT_TRUE(FlowSeam::loadingCanForward);
        EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), before);
    }
    GameConfig::CHECK_VERSION_URL = savedUrl;
    FlowSeam::loadingForwardScene = savedScene;
    FlowSeam::loadingCanForward = savedForward;
}

TEST_F(BattleTest, WithoutAGameOverMessageTheBattleWaitsThenEndsAsALostLink) {
    GameBattle::overWaitLimit = 5.0f;
    Make();
    Match(GM_TeamDeath, 10);
    Run();
    Frames(0, 10);
    ASSERT_GT(TickUntil(BattleState::TO_OVER, 100), 0);
    Tick(30);  // 3 s: without the message nothing advances
    EXPECT_EQ(battle->GetState(), BattleState::TO_OVER);
    EXPECT_EQ(battle->overCount, 0.0f);
    EXPECT_GT(TickUntil(BattleState::FREE, 40), 0);
    ASSERT_EQ(TipTools::dialogs.size(), 1u);
    EXPECT_EQ(TipTools::dialogs[0].title, "Warning");
    EXPECT_EQ(TipTools::dialogs[0].text, "Disconnected");
    GameBattle::overWaitLimit = 30.0f;
}

// A link that stays up while its server never takes the start on: the wait
// for the match (after the login, or after the ship pick's countdown) and for
// the running-game message ends, in real time, as a lost link.
TEST_F(BattleTest, AStartThatNeverComesEndsAsALostLink) {
    GameBattle::startWaitLimit = 5.0f;
    struct Case {
        const char* what;
        uint32_t prepareFrames;  // a preparation message with this countdown; 0: none
        bool match;
        int still;  // ticks of 0.1 s the battle still waits
    };
    for (const Case c : {Case{"no preparation message", 0, false, 45}, Case{"a ten second pick", 100, false, 145},
                         Case{"no running-game message", 0, true, 45}}) {
        SCOPED_TRACE(c.what);
        TipTools::dialogs.clear();
        Make();
        int64_t ms = 0;
        battle->waitClock = [&ms] { return ms; };
        auto tick = [&](int n) {
            for (int i = 0; i < n; ++i) {
                ms += 100;
                Tick(1);
            }
        };
        const BattleState waiting = c.match ? BattleState::WAIT_FIRST_DYNGAMEINFO : BattleState::INIT;
        if (c.prepareFrames > 0) {
            tick(30);  // the login's answer takes its time
            auto prep = Prepare(GM_TeamDeath, 100);
            prep->set_prepare_frames(c.prepareFrames);
            battle->PrepareGame(prep);
        }
        if (c.match) Match();
        tick(c.still);
        EXPECT_EQ(battle->GetState(), waiting);
        EXPECT_TRUE(TipTools::dialogs.empty());
        for (int i = 0; i < 20 && battle->GetState() != BattleState::FREE; ++i) tick(1);
        EXPECT_EQ(battle->GetState(), BattleState::FREE);
        ASSERT_EQ(TipTools::dialogs.size(), 1u);
        EXPECT_EQ(TipTools::dialogs[0].title, "Warning");
        EXPECT_EQ(TipTools::dialogs[0].text, "Disconnected");
    }
    GameBattle::startWaitLimit = 60.0f;
}

// The link is lost while the battle scene loads: the scene that comes up under
// the "Warning" dialog does not start the stopped battle again (no start
// request, no second dialog when its start never comes).
TEST_F(BattleTest, ABattleStoppedWhileItsSceneLoadsStaysStopped) {
    GameBattle::startWaitLimit = 5.0f;
    Make();
    int64_t ms = 0;
    battle->waitClock = [&ms] { return ms; };
    battle->PrepareGame(Prepare(GM_TeamDeath, 100));
    for (uint32_t id = 0; id < 4; ++id) battle->AddPlayerStates(worldtest::Player(id, id < 2 ? TEAM_1 : TEAM_2, id == 0));
    battle->OnMatch(true, Static());
    ASSERT_EQ(battle->GetState(), BattleState::LOAD);
    battle->LinkLost();
    ASSERT_EQ(battle->GetState(), BattleState::FREE);
    bool left = false;
    for (int i = 0; i < 100; ++i) {
        ms += 100;
        Tick(1);
        left = left || battle->GetState() != BattleState::FREE;
    }
    EXPECT_FALSE(left);
    EXPECT_EQ(link.Count(MT_PB_WS_CS_StartGame), 0);
    EXPECT_EQ(TipTools::dialogs.size(), 1u);
    GameBattle::startWaitLimit = 60.0f;
}

TEST_F(BattleTest, PingsLeaveOncePerSecondOfFrameTimeAndNeverWhileOneIsOutstanding) {
    Make();
    Match(GM_TeamDeath, 1000);
    Run();
    Frames(0, 100);
    dt = 0.4f;
    std::vector<int> pingFrames;
    for (int frame = 1; frame <= 8; ++frame) {
        const int before = link.Count(MT_PB_WS_CS_GameplayPing);
        Tick(1);
        if (link.Count(MT_PB_WS_CS_GameplayPing) > before) {
            pingFrames.push_back(frame);
            battle->AddServerPong(std::make_shared<PB_WS_SC_GameplayPong>());
        }
    }
    EXPECT_EQ(pingFrames, (std::vector<int>{3, 5, 8}));
    // Unanswered: no second ping.
    const int sent = link.Count(MT_PB_WS_CS_GameplayPing);
    battle->AddServerPong(std::make_shared<PB_WS_SC_GameplayPong>());
    Tick(3);
    EXPECT_EQ(link.Count(MT_PB_WS_CS_GameplayPing), sent + 1);
    Tick(5);
    EXPECT_EQ(link.Count(MT_PB_WS_CS_GameplayPing), sent + 1);
}

TEST_F(BattleTest, ConnectionErrorsStopTheBattleWithTheWarningDialog) {
    struct Case {
        const char* name;
        std::function<void(BattleTest&)> cause;
        const char* text;
    };
    const std::vector<Case> cases = {
        {"kick-out", [](BattleTest&) { BatNet::Instance().HandleMessage(NetPacket::Build(MT_PB_WS_SC_Kickout, PB_WS_SC_Kickout())); },
         "Account Logged In Elsewhere"},
        {"link lost", [](BattleTest&) { BatNet::Instance().HandleMessage(nullptr); }, "Disconnected"},
        {"game over before the own ship was active",
         [](BattleTest& t) {
             t.battle->isStart = false;
             t.battle->SetOverData(t.Over(5, 1, 0));
         },
         "Disconnected"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TipTools::dialogs.clear();
        Make();
        Match();
        Run();
        c.cause(*this);
        EXPECT_EQ(battle->GetState(), BattleState::FREE);
        ASSERT_EQ(TipTools::dialogs.size(), 1u);
        EXPECT_EQ(TipTools::dialogs[0].title, "Warning");
        EXPECT_EQ(TipTools::dialogs[0].text, c.text);
        // In FREE nothing is stepped.
        const int frame = battle->GetRemoteWorld()->GetFrame();
        Frames(0, 5);
        Tick(5);
        EXPECT_EQ(battle->GetRemoteWorld()->GetFrame(), frame);
        GameCore::Instance().battle.reset();
        battle.reset();
    }
}

TEST_F(BattleTest, ARefusedLoginLeadsBackToTheLobbyOrRestartsANewPlayer) {
    for (int level : {3, 0}) {
        SCOPED_TRACE(level);
        TipTools::dialogs.clear();
        GameCore::Instance().pd->level = level;
        GameCore::Instance().pd->arena = 0;
        Make();
        battle->OnMatch(false, nullptr);
        EXPECT_EQ(battle->GetState(), BattleState::LOAD);
        EXPECT_EQ(battle->GetRemoteWorld(), nullptr);
        ASSERT_EQ(TipTools::dialogs.size(), 1u);
        EXPECT_EQ(TipTools::dialogs[0].text, "Disconnected");
        // The server closes the refused link: no restart dialog over the refusal's.
        battle->LinkLost();
        EXPECT_EQ(TipTools::dialogs.size(), 1u);
        EXPECT_EQ(battle->GetState(), BattleState::LOAD);
    }
}

TEST_F(BattleTest, TheTutorialDependsOnLevelArenaAndMode) {
    struct Case {
        int level, arena;
        GAME_MODE mode;
        bool guide;
    };
    for (const auto& c : std::vector<Case>{{2, 0, GM_CapturePoint, true},
                                           {1, 1, GM_CapturePoint, false},
                                           {1, 1, GM_Guide, true},
                                           {5, 3, GM_TeamDeath, false}}) {
        SCOPED_TRACE(std::to_string(c.level) + "/" + std::to_string(c.arena));
        GameCore::Instance().pd->level = c.level;
        GameCore::Instance().pd->arena = c.arena;
        Make();
        Match(c.mode);
        EXPECT_EQ(battle->guide != nullptr, c.guide);
        GameCore::Instance().battle.reset();
        battle.reset();
    }
}

TEST_F(BattleTest, TheTutorialPauseStopsTheWorldButNotThePings) {
    Make();
    Match(GM_TeamDeath, 1000);
    Run();
    Frames(0, 100);
    battle->SetGuidePause(true);
    Tick(25);
    EXPECT_EQ(battle->GetRemoteWorld()->GetFrame(), 0);
    EXPECT_EQ(link.Count(MT_PB_WS_CS_GameplayPing), 1);
    battle->SetGuidePause(false);
    Tick(10);
    EXPECT_GT(battle->GetRemoteWorld()->GetFrame(), 5);
}

}  // namespace
}  // namespace battletest
