// What BatNet makes of each received frame: the calls on the battle, the
// pre-game data, and the numbered frame batches built from relayed commands.
#include <gtest/gtest.h>

#include "battle/protocol/PackedMoveCmd.h"
#include "tests/battle/protocol/batnet/BatNetFixture.h"

namespace {

using namespace batnet_test;
using namespace all_msg;

class BatNetHandle : public ::testing::Test {
protected:
    void SetUp() override {
        BatNet::DestroyInstance();
        ReadyGameData::Init();
        net().Init(&battle);  // bound like a replay: no link
    }
    void TearDown() override { BatNet::DestroyInstance(); }

    static BatNet& net() { return BatNet::Instance(); }
    template <class T>
    void Recv(MsgType id, const T& msg) {
        net().HandleMessage(Frame(id, msg));
    }

    void Running(uint32_t remoteFrame) {
        PB_WS_SC_DynamicGameInfo dyn;
        dyn.set_local_frame(remoteFrame + 3);
        dyn.set_remote_frame(remoteFrame);
        Recv(MT_PB_WS_SC_DynamicGameInfo, dyn);
    }
    void Fire(uint32_t pid, uint32_t gun) {
        PB_WS_FireCmd fc;
        fc.set_pid(pid);
        fc.set_gun_id(gun);
        Recv(MT_PB_WS_FireCmd, fc);
    }
    void States(std::initializer_list<std::pair<uint32_t, float>> pidX) {
        PB_WS_MoveStates ms;
        for (auto [p, x] : pidX) {
            auto* s = ms.add_movestates();
            s->set_pid(p);
            s->set_x(x);
        }
        Recv(MT_PB_WS_MoveStates, ms);
    }
    static uint32_t Word(uint32_t pid) {
        PackedMoveCmd::Fields f;
        f.pid = pid;
        f.section = 1;
        f.mode = PackedMoveCmd::USERCMD_MODE_1;
        f.forward = 3;
        f.turn = -2;
        f.view_cmd = 500;
        return PackedMoveCmd::Pack(f);
    }
    void Relay(std::initializer_list<uint32_t> pids) {
        PB_WS_MoveCmdExs m;
        for (uint32_t p : pids) m.add_movecmds(Word(p));
        Recv(MT_PB_WS_MoveCmdExs, m);
    }

    RecordingBattle battle;
};

TEST_F(BatNetHandle, BatchListsPlayersInWordOrderWithTheirFireCommands) {
    Running(40);
    Fire(2, 11);
    Fire(9, 99);  // player 9 has no word in this frame
    Fire(2, 12);
    Relay({5, 2, 7});

    ASSERT_EQ(battle.batches.size(), 1u);
    const PB_WS_Actions& b = *battle.batches[0];
    ASSERT_EQ(b.actions_size(), 3);
    const uint32_t order[] = {5, 2, 7};
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(b.actions(i).usercmds_size(), 1);
        const PB_WS_UserCmd& c = b.actions(i).usercmds(0);
        EXPECT_EQ(c.pid(), order[i]);
        EXPECT_EQ(c.frame(), 40u);
        EXPECT_EQ(c.section(), 1u);
        EXPECT_EQ(c.mode(), USERCMD_MODE_1);
        EXPECT_EQ(c.forward(), 3);
        EXPECT_EQ(c.turn(), -2);
        EXPECT_EQ(c.view_cmd(), 500);
        EXPECT_FALSE(c.has_rho());  // only the fields of the word's mode
        EXPECT_FALSE(c.has_theta());
    }
    const PB_WS_UserCmd& p2 = b.actions(1).usercmds(0);
    ASSERT_EQ(p2.fire_cmds_size(), 2);
    EXPECT_EQ(p2.fire_cmds(0).gun_id(), 11u);
    EXPECT_EQ(p2.fire_cmds(1).gun_id(), 12u);
    EXPECT_EQ(b.actions(0).usercmds(0).fire_cmds_size(), 0);

    // Player 9's command was dropped with the batch, not kept for the next one.
    EXPECT_TRUE(net().tempFireCmd.empty());
    Relay({9});
    EXPECT_EQ(battle.batches[1]->actions(0).usercmds(0).fire_cmds_size(), 0);
    // Nor by a later frame that carries commands of its own.
    Fire(9, 91);
    Fire(3, 33);
    Relay({7});
    Fire(5, 55);  // this frame has pending commands too, for a player without a word
    Relay({9, 3});
    ASSERT_EQ(battle.batches.size(), 4u);
    EXPECT_EQ(battle.batches[3]->actions(0).usercmds(0).fire_cmds_size(), 0);
    EXPECT_EQ(battle.batches[3]->actions(1).usercmds(0).fire_cmds_size(), 0);
}

TEST_F(BatNetHandle, OnlyTheNewestMoveStatesAreAttached) {
    Running(0);
    States({{2, 1.0f}, {5, 1.5f}});
    States({{2, 2.0f}, {2, 3.0f}, {4, 4.0f}});
    Relay({2, 5});
    const PB_WS_Actions& b = *battle.batches.at(0);
    ASSERT_EQ(b.actions(0).movestates_size(), 2);
    EXPECT_FLOAT_EQ(b.actions(0).movestates(0).x(), 2.0f);
    EXPECT_FLOAT_EQ(b.actions(0).movestates(1).x(), 3.0f);
    EXPECT_EQ(b.actions(1).movestates_size(), 0);
    EXPECT_EQ(net().tempMoveState, nullptr);
}

TEST_F(BatNetHandle, BatchesAreNumberedFromTheRunningGameMessage) {
    Running(120);
    Relay({1});
    Relay({1});
    PB_WS_MoveCmdExs empty;
    Recv(MT_PB_WS_MoveCmdExs, empty);  // still a frame
    ASSERT_EQ(battle.batches.size(), 3u);
    EXPECT_EQ(battle.batches[0]->actions(0).usercmds(0).frame(), 120u);
    EXPECT_EQ(battle.batches[1]->actions(0).usercmds(0).frame(), 121u);
    EXPECT_EQ(battle.batches[2]->actions_size(), 0);
    EXPECT_EQ(net().TempFrame(), 123u);
    // The number travels with every batch, the empty one included.
    EXPECT_EQ(battle.numbers, (std::vector<uint32_t>{120, 121, 122}));

    // A replay restarts the numbering at each recorded running-game message.
    Running(7);
    Relay({1});
    EXPECT_EQ(battle.batches[3]->actions(0).usercmds(0).frame(), 7u);
    EXPECT_EQ(battle.numbers.back(), 7u);

    // After the game-over message batches are still numbered and handed over.
    Recv(MT_PB_WS_SC_GameOver, PB_WS_SC_GameOver());
    EXPECT_EQ(net().State(), BatNet::GAMEOVER);
    Relay({1});
    ASSERT_EQ(battle.batches.size(), 5u);
    EXPECT_EQ(battle.batches[4]->actions(0).usercmds(0).frame(), 8u);
}

TEST_F(BatNetHandle, PlayerRecordGoesToPreGameDataUntilTheMatch) {
    PB_WS_SC_PlayerInfo info;
    info.set_player_id(4);
    Recv(MT_PB_WS_SC_PlayerInfo, info);
    EXPECT_NE(ReadyGameData::GetPlayerInfoById(4), nullptr);
    EXPECT_TRUE(battle.calls.empty());

    Recv(MT_PB_WS_SC_StaticGameInfo, MatchInfo(3));
    EXPECT_TRUE(net().IsRun());
    info.set_player_id(6);
    Recv(MT_PB_WS_SC_PlayerInfo, info);
    EXPECT_EQ(ReadyGameData::GetPlayerInfoById(6), nullptr);
    EXPECT_EQ(battle.Names(), (std::vector<std::string>{"OnMatch(true)", "AddPlayerStates"}));
}

TEST_F(BatNetHandle, LinkEventsAndPongChangeNothing) {
    Running(10);
    Fire(1, 1);
    for (int id : {0, 1, 2, 305, 324, 301, 999}) net().HandleMessage(Event(id));
    EXPECT_EQ(battle.Names(), std::vector<std::string>{"StartRun"});
    EXPECT_EQ(net().TempFrame(), 10u);
    EXPECT_EQ(net().tempFireCmd.size(), 1u);

    net().HandleMessage(nullptr);  // the link is gone for good
    ASSERT_EQ(battle.errors.size(), 1u);
    EXPECT_FALSE(battle.errors[0].has_value());
}

TEST_F(BatNetHandle, LoginAnswersAndKickout) {
    PB_WS_SC_PlayerInfo info;
    info.set_player_id(1);
    ReadyGameData::AddPlayerInfo(std::make_shared<PB_WS_SC_PlayerInfo>(info));
    Recv(MT_PB_WS_SC_LoginSucceed, PB_WS_SC_LoginSucceed());
    EXPECT_TRUE(ReadyGameData::GetPlayerInfos().empty());

    Recv(MT_PB_WS_SC_LoginFailed, PB_WS_SC_LoginFailed());
    net().HandleMessage(Raw(MT_PB_WS_SC_Kickout, {0xFF, 0xFF}));  // body not read
    EXPECT_EQ(battle.Names(), (std::vector<std::string>{"OnMatch(false)", "ErrorDailog"}));
    EXPECT_EQ(battle.calls[0].msg, nullptr);
    EXPECT_EQ(battle.errors.at(0), std::optional<std::string>("Account Logged In Elsewhere"));
}

TEST_F(BatNetHandle, OnlyTheFirstLoginAnswerClearsThePreGameData) {
    Recv(MT_PB_WS_SC_LoginSucceed, PB_WS_SC_LoginSucceed());
    PB_WS_SC_PrepareGameInfo prep;
    prep.set_map_id(2);
    ReadyGameData::SetPrePareGameInfo(std::make_shared<PB_WS_SC_PrepareGameInfo>(prep));
    PB_WS_SC_PlayerInfo info;
    info.set_player_id(1);
    Recv(MT_PB_WS_SC_PlayerInfo, info);
    // Again during the ship pick, and again in the battle: the players and the
    // game the battle is built on stay.
    Recv(MT_PB_WS_SC_LoginSucceed, PB_WS_SC_LoginSucceed());
    ASSERT_NE(ReadyGameData::GetPlayerInfoById(1), nullptr);
    Recv(MT_PB_WS_SC_StaticGameInfo, MatchInfo(3));
    Recv(MT_PB_WS_SC_LoginSucceed, PB_WS_SC_LoginSucceed());
    EXPECT_NE(ReadyGameData::GetPlayerInfoById(1), nullptr);
    ASSERT_NE(ReadyGameData::GetGameInfo(), nullptr);
    EXPECT_EQ(ReadyGameData::GetGameInfo()->map_id(), 2u);
    // The next battle's login answer clears them again.
    net().Init(&battle);
    Recv(MT_PB_WS_SC_LoginSucceed, PB_WS_SC_LoginSucceed());
    EXPECT_TRUE(ReadyGameData::GetPlayerInfos().empty());
    EXPECT_EQ(ReadyGameData::GetGameInfo(), nullptr);
}

TEST_F(BatNetHandle, EveryBattleMessageReachesItsEntryPoint) {
    // Types with required fields get them; the rest travel with every field absent.
    PB_WS_PlayerLike like;
    like.set_player_id(1);
    like.set_dst_player_id(2);
    like.set_like(true);
    PB_WS_PlayerLeave leave;
    leave.set_player_id(3);
    PB_WS_ChatMsg chat;
    chat.set_player_id(1);
    chat.set_msg("gg");
    Recv(MT_PB_WS_PlayerLike, like);
    Recv(MT_PB_WS_PlayerLeave, leave);
    Recv(MT_PB_WS_ChatMsg, chat);
    EXPECT_EQ(battle.Names(), (std::vector<std::string>{"UpdateLikes", "AddLeaveMsg", "AddChatMsg"}));

    struct Case {
        MsgType id;
        const char* call;
    };
    const Case cases[] = {
        {MT_PB_WS_SC_PlayerEffect, "AddPlayerEffect"},
        {MT_PB_WS_SC_Explosion, "AddExplosion"},      {MT_PB_WS_SC_GameplayPong, "AddServerPong"},
        {MT_PB_WS_SC_OutOfBounds, "AddOutOfBounds"},  {MT_PB_WS_SC_SubGuns, "AddSunGuns"},
        {MT_PB_WS_SC_Torpedos, "AddTorpedos"},        {MT_PB_WS_SC_TorpedoState, "AddTorpedoState"},
        {MT_PB_WS_SC_Planes, "AddPlanes"},            {MT_PB_WS_SC_PlaneState, "AddPlaneState"},
        {MT_PB_WS_SC_BattleEvent, "AddBattleEvent"},  {MT_PB_WS_SC_ExpEvents, "AddExpEvents"},
        {MT_PB_WS_SC_PropInfo, "AddProp"},            {MT_PB_WS_SC_Foothold, "AddFoothold"},
        {MT_PB_WS_SC_Payload, "AddPayLoadAction"},    {MT_PB_WS_SC_AssaultPoint, "AddAssaultPoint"},
        {MT_PB_WS_SC_DepthBomb, "AddDepthBomb"},
        {MT_PB_WS_SC_GameOver, "SetOverData"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        battle.calls.clear();
        net().HandleMessage(Raw(static_cast<uint16_t>(c.id), {}));  // every field absent
        ASSERT_EQ(battle.Names(), std::vector<std::string>{c.call});
        ASSERT_NE(battle.calls[0].msg, nullptr);
    }
    // The server's diagnostics are decoded and change nothing.
    battle.calls.clear();
    for (MsgType id : {MT_PB_WS_SC_WarpMoveState, MT_PB_WS_SC_AIState, MT_PB_WS_SC_AIPath})
        net().HandleMessage(Raw(static_cast<uint16_t>(id), {}));
    EXPECT_TRUE(battle.calls.empty());
}

TEST_F(BatNetHandle, BadFramesAreDroppedAndTheRestStillHandled) {
    Running(50);
    // A truncated varint: the body does not decode as a batch.
    net().HandleMessage(Raw(MT_PB_WS_MoveCmdExs, {0x08, 0xFF}));
    net().HandleMessage(Raw(MT_PB_WS_FireCmd, {0x0A, 0x05, 0x01}));
    EXPECT_TRUE(battle.batches.empty());
    EXPECT_EQ(net().TempFrame(), 50u);
    EXPECT_TRUE(net().tempFireCmd.empty());
    Relay({3});
    ASSERT_EQ(battle.batches.size(), 1u);
    EXPECT_EQ(battle.batches[0]->actions(0).usercmds(0).frame(), 50u);

    // A chat line without its required text is refused like a broken body.
    PB_WS_ChatMsg half;
    half.set_player_id(1);
    net().HandleMessage(Partial(MT_PB_WS_ChatMsg, half));
    EXPECT_EQ(battle.Names().back(), "AddActions");

    // A start frame the world cannot count to is refused whole.
    PB_WS_SC_DynamicGameInfo far;
    far.set_remote_frame(0x80000000u);
    Recv(MT_PB_WS_SC_DynamicGameInfo, far);
    EXPECT_EQ(net().TempFrame(), 51u);
    EXPECT_EQ(battle.Names().back(), "AddActions");

    // Fire commands and move states of players no word can name are dropped.
    Fire(200, 1);
    States({{77, 1.0f}});
    Relay({3});
    EXPECT_EQ(battle.batches[1]->actions(0).usercmds(0).fire_cmds_size(), 0);
    EXPECT_EQ(battle.batches[1]->actions(0).movestates_size(), 0);
}

TEST_F(BatNetHandle, StateFollowsTheCourseOfABattle) {
    EXPECT_EQ(net().State(), BatNet::CONNECTED);  // bound like a replay
    net().Init(&battle, "acc");
    EXPECT_EQ(net().State(), BatNet::WAIT);
    EXPECT_EQ(net().pid, "acc");
    Recv(MT_PB_WS_SC_StaticGameInfo, MatchInfo(1));
    EXPECT_TRUE(net().IsRun());
    Recv(MT_PB_WS_SC_GameOver, PB_WS_SC_GameOver());
    EXPECT_EQ(net().State(), BatNet::GAMEOVER);
    EXPECT_FALSE(net().IsRun());
    net().Abort();  // no link: only the state changes
    EXPECT_EQ(net().State(), BatNet::CLOSE);
    net().Init(&battle);
    net().Close();
    EXPECT_EQ(net().State(), BatNet::CLOSE);
    EXPECT_EQ(battle.Names(), (std::vector<std::string>{"OnMatch(true)", "SetOverData"}));
}

TEST_F(BatNetHandle, ANewBattleStartsWithoutTheLastOnesPendingCommands) {
    Running(0);
    Fire(1, 5);
    States({{1, 9.0f}});
    net().Init(&battle, "acc");
    net().Init(&battle);
    Running(0);
    Relay({1});
    EXPECT_EQ(battle.batches.at(0)->actions(0).usercmds(0).fire_cmds_size(), 0);
    EXPECT_EQ(battle.batches.at(0)->actions(0).movestates_size(), 0);
}

TEST_F(BatNetHandle, ABattleThatGoesAwayIsForgotten) {
    auto other = std::make_unique<RecordingBattle>();
    net().Init(other.get());
    other.reset();
    EXPECT_EQ(net().Battle(), nullptr);
    Relay({1});  // handled without a battle
    net().HandleMessage(nullptr);
    EXPECT_TRUE(battle.calls.empty());
}

}  // namespace

namespace {

// One word per player: a batch of more words than players there can be is a
// hostile server's, which is dropped as a lost link before the batch is built.
TEST_F(BatNetHandle, ABatchWithMoreWordsThanPlayersDropsTheLink) {
    Running(40);
    Relay({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});  // 16: the most
    ASSERT_EQ(battle.batches.size(), 1u);
    PB_WS_MoveCmdExs m;
    for (int i = 0; i < 10000; ++i) m.add_movecmds(Word(static_cast<uint32_t>(i % 16)));  // about 60 KB
    Recv(MT_PB_WS_MoveCmdExs, m);
    EXPECT_EQ(battle.batches.size(), 1u);
    EXPECT_EQ(net().State(), BatNet::CLOSE);
}

// Batches are used again once the world has let them go: a batch that carried
// fire commands, move states and a heading-mode word carries none of them the
// next time, whatever it held before.
TEST_F(BatNetHandle, AReusedBatchCarriesNothingOfItsLastFrame) {
    Running(10);
    Fire(2, 11);
    States({{2, 5.0f}});
    PackedMoveCmd::Fields heading;
    heading.pid = 2;
    heading.mode = PackedMoveCmd::USERCMD_MODE_0;
    heading.rho = 4;
    heading.theta = 90;
    PB_WS_MoveCmdExs m;
    m.add_movecmds(PackedMoveCmd::Pack(heading));
    m.add_movecmds(Word(5));
    m.add_movecmds(Word(7));
    Recv(MT_PB_WS_MoveCmdExs, m);
    ASSERT_EQ(battle.batches.size(), 1u);
    const PB_WS_Actions* first = battle.batches[0].get();
    ASSERT_EQ(first->actions(0).usercmds(0).fire_cmds_size(), 1);
    ASSERT_EQ(first->actions(0).movestates_size(), 1);
    battle.batches.clear();  // stepped and let go, as the world does
    battle.calls.clear();

    Relay({5, 2});
    ASSERT_EQ(battle.batches.size(), 1u);
    const PB_WS_Actions& b = *battle.batches[0];
    EXPECT_EQ(&b, first);  // the same batch, written over
    ASSERT_EQ(b.actions_size(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(b.actions(i).movestates_size(), 0);
        ASSERT_EQ(b.actions(i).usercmds_size(), 1);
        const PB_WS_UserCmd& c = b.actions(i).usercmds(0);
        EXPECT_EQ(c.pid(), i == 0 ? 5u : 2u);
        EXPECT_EQ(c.frame(), 11u);
        EXPECT_EQ(c.mode(), USERCMD_MODE_1);
        EXPECT_EQ(c.forward(), 3);
        EXPECT_EQ(c.turn(), -2);
        EXPECT_FALSE(c.has_rho());
        EXPECT_FALSE(c.has_theta());
        EXPECT_EQ(c.fire_cmds_size(), 0);
        EXPECT_EQ(c.ability_cmds_size(), 0);
    }
}

}  // namespace
