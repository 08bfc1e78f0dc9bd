// The own ship runs ahead on the local counter: its command is applied at
// once, shown and sent; the relayed copy is ignored.
#include "WorldFixture.h"

namespace worldtest {
namespace {

class SelfTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        w = MakeWorld({Player(1, TEAM_1, true), Player(2, TEAM_2, false)});
        w->Init(0, 0);
        ActivateNow(*w, 1, 0.0f, 0.0f);
        ActivateNow(*w, 2, 100.0f, 0.0f);
    }
    // Each call is one local step of 0.1 seconds. Unless a test queues batches, only the own ship
    // and its counter advance.
    void LocalSteps(int n) {
        for (int i = 0; i < n; ++i) w->Update(0.1f);
    }
    std::unique_ptr<RemoteWorld> w;
};

TEST_F(SelfTest, MoveStateGoesWithTheEleventhStepThenEveryTenth) {
    w->SetCreateCmd([] { return std::optional<PB_WS_UserCmd>(Cmd(1, 3, 0)); });
    LocalSteps(31);
    ASSERT_EQ(sent.size(), 31u);
    std::vector<int> withState;
    // Stored as a step number counted from 1, while the frame stamped on a command counts from 0:
    // the fifth command carries frame 4.
    for (size_t i = 0; i < sent.size(); ++i)
        if (sent[i].withMoveState) withState.push_back(static_cast<int>(i) + 1);
    EXPECT_EQ(withState, (std::vector<int>{11, 21, 31}));
    EXPECT_EQ(sent[4].cmd.frame(), 4u);  // stamped with the local counter
}

TEST_F(SelfTest, DeadOwnShipCoastsOnItsLastCommandAndSendsNothing) {
    int cdCalls = 0;
    w->SetUpdateCd([&](int) { ++cdCalls; });
    w->SetCreateCmd([] { return std::optional<PB_WS_UserCmd>(Cmd(1, 3, 0)); });
    LocalSteps(2);
    // The last living command had throttle 3, so the ship runs down through 2 and 1 to 0 and then
    // stays there.
    w->GetPlayerShip()->SetState(ObjectState::DEAD);
    std::vector<int> throttle;
    for (int i = 0; i < 4; ++i) {
        LocalSteps(1);
        throttle.push_back(w->GetSelfWorld().preCmd->forward());
    }
    EXPECT_EQ(throttle, (std::vector<int>{2, 1, 0, 0}));
    EXPECT_EQ(sent.size(), 2u);
    // Cooldowns are updated only in the two steps before the death, while the local counter goes
    // on through the dead ones: 2 + 4 = 6.
    EXPECT_EQ(cdCalls, 2);
    EXPECT_EQ(w->GetLocalFrame(), 6);

    // Reactivated after more than ten dead steps: the first command carries a move state.
    LocalSteps(6);
    ActivateNow(*w, 1, 0.0f, 0.0f);
    LocalSteps(1);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_TRUE(sent.back().withMoveState);
}

TEST_F(SelfTest, FireCommandsAreShownWithDelaysAndSalvosTrimmed) {
    std::vector<std::pair<GUN_TYPE, float>> shown;
    w->SetAddBullet([&](const PB_WS_FireCmd& fc, const ShipPtr& s, float d) {
        EXPECT_TRUE(s->isPlayer);
        shown.push_back({fc.type(), d});
    });
    w->SetCreateCmd([] {
        PB_WS_UserCmd c = Cmd(1, 0, 0);
        // Two main-gun orders with a secondary one between them. Each main or torpedo order comes
        // 0.1 seconds after the one before, and the secondary gun takes no place in that row, so
        // the second HE order waits 0.1 and not 0.2.
        for (GUN_TYPE t : {GUN_HE_CANNON, GUN_SUB_GUN, GUN_HE_CANNON, GUN_TORPEDO}) {
            auto* f = c.add_fire_cmds();
            f->set_type(t);
            for (int b = 0; b < 3; ++b) f->add_bullets()->set_ang(0.1f * b);
        }
        return std::optional<PB_WS_UserCmd>(c);
    });
    LocalSteps(1);
    const std::vector<std::pair<GUN_TYPE, float>> want{
        {GUN_HE_CANNON, 0.0f}, {GUN_SUB_GUN, 0.0f}, {GUN_HE_CANNON, 0.1f}, {GUN_TORPEDO, 0.2f}};
    EXPECT_EQ(shown, want);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].cmd.fire_cmds(0).bullets_size(), 3);
    // All four orders start with three bullets. The HE order is sent with all of them, the torpedo
    // order with just one.
    EXPECT_EQ(sent[0].cmd.fire_cmds(3).bullets_size(), 1);
}

TEST_F(SelfTest, RelayedOwnCommandIsIgnoredByTheSharedWorld) {
    // With no command of its own, the own ship could be moved only by the relayed one, which asks
    // for full throttle and a turn.
    w->SetCreateCmd(nullptr);
    const b2Vec2 start = w->GetPlayerShip()->GetPos();
    for (int f = 0; f < 5; ++f) w->AddPlayerAction(Batch(f, {Cmd(1, 5, 5), Cmd(2, 0, 0)}));
    LocalSteps(5);
    // The shared world did take all five batches, so the ship's rest is not the work of a closed
    // gate.
    EXPECT_EQ(w->GetFrame(), 5);
    EXPECT_EQ(w->GetPlayerShip()->GetPos().x, start.x);
    EXPECT_EQ(w->GetPlayerShip()->GetPos().y, start.y);
    EXPECT_TRUE(sent.empty());  // a frame without a command sends nothing
    EXPECT_EQ(w->GetLocalFrame(), 5);
}

TEST_F(SelfTest, OwnCommandMovesTheShipInItsOwnLocalStep) {
    w->SetCreateCmd([] { return std::optional<PB_WS_UserCmd>(Cmd(1, 5, 0)); });
    // No batch is queued, so the movement and the pose sample can only come from the local step.
    LocalSteps(1);
    const b2Vec2 p = w->GetPlayerShip()->GetPos();
    EXPECT_GT(p.y, 0.0f);
    ASSERT_TRUE(w->GetPlayerShip()->GetShipPosQueue());
    ASSERT_EQ(w->GetPlayerShip()->GetShipPosQueue()->size(), 1u);
    // The last component of a sample is the length of its step.
    EXPECT_FLOAT_EQ(w->GetPlayerShip()->GetShipPosQueue()->back().w, 0.1f);
}

}  // namespace
}  // namespace worldtest
