// The own messages: the split of the own command into its frames, in the
// order the server relays them, and the small senders.
#include <gtest/gtest.h>

#include "battle/protocol/PackedMoveCmd.h"
#include "tests/battle/protocol/batnet/BatNetFixture.h"

namespace {

using namespace batnet_test;
using namespace all_msg;

// Runs BatNet's senders against a capturing link and checks the frames that reach it. Each test
// starts from a fresh BatNet singleton wired to the fixture's link, calls a sender, then compares
// the recorded ids and parses the bodies back. SendSelfAction gets the closest look: one command
// becomes several frames, ending in the packed move word, and the action object it fills is reused
// from call to call.
class BatNetSend : public ::testing::Test {
protected:
    void SetUp() override {
        BatNet::DestroyInstance();
        BatNet::Instance().SetLinkForTest(&link);
    }
    // The singleton was given a pointer to a fixture member, so it goes before that member does.
    void TearDown() override { BatNet::DestroyInstance(); }

    // The values are picked to make mistakes visible: guns count up from 10, so a swapped pair
    // would show, and pid starts at 0, so a sender that fills in the own id changes it.
    static PB_WS_UserCmd Command(int fires, int abilities) {
        PB_WS_UserCmd cmd;
        cmd.set_frame(77);
        cmd.set_pid(0);
        cmd.set_section(2);
        cmd.set_mode(USERCMD_MODE_1);
        cmd.set_forward(5);
        cmd.set_turn(-5);
        cmd.set_view_cmd(0);
        for (int i = 0; i < fires; ++i) cmd.add_fire_cmds()->set_gun_id(10 + i);
        for (int i = 0; i < abilities; ++i) cmd.add_ability_cmds()->set_param(i);
        return cmd;
    }

    CaptureLink link;
};

TEST_F(BatNetSend, OwnCommandLeavesAsFireAbilityStateThenWord) {
    PB_WS_UserCmd cmd = Command(2, 1);
    PB_WS_MoveState ms;
    ms.set_x(4.5f);
    BatNet::Instance().SendSelfAction(3, cmd, &ms);
    ASSERT_EQ(link.Ids(), (std::vector<int>{329, 329, 330, 332, 337}));
    EXPECT_EQ(cmd.pid(), 3u);  // the caller's command now names the own player

    EXPECT_EQ(link.sent[0]->TOMSG<PB_WS_FireCmd>().gun_id(), 10u);
    EXPECT_EQ(link.sent[1]->TOMSG<PB_WS_FireCmd>().gun_id(), 11u);
    EXPECT_FLOAT_EQ(link.sent[3]->TOMSG<PB_WS_MoveState>().x(), 4.5f);
    const auto word = link.sent[4]->TOMSG<PB_WS_MoveCmdEx>();
    EXPECT_EQ(word.frame(), 77u);
    // Low bits first: pid 3, section 2 << 4, mode 1 << 8, forward 5 << 9 give 0xB23; turn is
    // stored plus 5, so -5 adds 0; view is stored plus 1000, so 0 becomes 0x3E8 << 16.
    EXPECT_EQ(word.cmd(), 0x03E80B23u);

    // The next frame without a move state: the reused action keeps nothing over.
    link.sent.clear();
    PB_WS_UserCmd next = Command(0, 0);
    BatNet::Instance().SendSelfAction(3, next, nullptr);
    EXPECT_EQ(link.Ids(), (std::vector<int>{337}));
    EXPECT_EQ(BatNet::Instance().pus->usercmds_size(), 1);
    EXPECT_EQ(BatNet::Instance().pus->movestates_size(), 0);
}

TEST_F(BatNetSend, HeadingModeWordOnTheWire) {
    PB_WS_UserCmd cmd;
    cmd.set_section(0);
    cmd.set_mode(USERCMD_MODE_0);
    cmd.set_rho(2);
    cmd.set_theta(359);
    cmd.set_view_cmd(-1000);
    BatNet::Instance().SendSelfAction(15, cmd, nullptr);
    ASSERT_EQ(link.sent.size(), 1u);
    // In this mode theta takes the nine bits from 12 and view moves up to bit 21: 15 | 2 << 9 |
    // 359 << 12 gives 0x16740F, and view -1000 is stored as 0.
    EXPECT_EQ(link.sent[0]->TOMSG<PB_WS_MoveCmdEx>().cmd(), 0x0016740Fu);
}

TEST_F(BatNetSend, WithoutALinkNothingLeavesAndNothingChanges) {
    BatNet::Instance().SetLinkForTest(nullptr);
    PB_WS_UserCmd cmd = Command(1, 0);
    BatNet::Instance().SendSelfAction(3, cmd, nullptr);
    BatNet::Instance().StartGame();
    BatNet::Instance().SendPing(2);
    // The link is checked before the own id is written into the caller's command, so pid stays 0.
    EXPECT_EQ(cmd.pid(), 0u);
    EXPECT_EQ(BatNet::Instance().pus->usercmds_size(), 0);
    EXPECT_EQ(BatNet::Instance().moveCmdEx, nullptr);
    EXPECT_TRUE(link.sent.empty());
}

TEST_F(BatNetSend, SmallSendersFillTheirFields) {
    BatNet& net = BatNet::Instance();
    net.StartGame();
    net.SendPing(-1);
    net.SendMsg(4, "hello");
    net.SendVoiceState(4, true, false);
    net.LikePlayer(4, 9);
    net.SendGuideComplate();
    net.ChooseShip(2, 1005, 3, SHIP_SELECT_STATE_CONFIRM);
    ASSERT_EQ(link.Ids(), (std::vector<int>{323, 343, 380, 315, 316, 325, 314}));

    EXPECT_EQ(link.sent[0]->BodySize(), 0u);
    // The lag goes out unsigned, so -1 wraps to 2^32 - 1.
    EXPECT_EQ(link.sent[1]->TOMSG<PB_WS_CS_GameplayPing>().lag_frames(), 4294967295u);
    const auto chat = link.sent[2]->TOMSG<PB_WS_ChatMsg>();
    EXPECT_EQ(chat.player_id(), 4u);
    EXPECT_EQ(chat.msg(), "hello");
    const auto voice = link.sent[3]->TOMSG<PB_WS_PlayerVoiceChat>();
    EXPECT_TRUE(voice.hear());
    EXPECT_FALSE(voice.speak());
    const auto like = link.sent[4]->TOMSG<PB_WS_PlayerLike>();
    EXPECT_EQ(like.dst_player_id(), 9u);
    EXPECT_TRUE(like.like());
    EXPECT_EQ(link.sent[5]->TOMSG<PB_WS_CS_ClientMsg>().msg(), 1);
    const auto pick = link.sent[6]->TOMSG<PB_WS_PlayerShipSelect>();
    EXPECT_EQ(pick.player_id(), 2u);
    EXPECT_EQ(pick.state(), SHIP_SELECT_STATE_CONFIRM);
    EXPECT_EQ(pick.ship_data().ship_id(), 1005u);
    EXPECT_EQ(pick.ship_data().deck_idx(), 3u);
}

}  // namespace
