// The frame queue gate and the two step plans: the shared world advances only
// on the batch carrying its next frame, while the own ship keeps moving.
#include "WorldFixture.h"

namespace worldtest {
namespace {

class GateTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        w = MakeWorld({Player(1, TEAM_1, true), Player(2, TEAM_2, false), Player(3, TEAM_2, false)});
        w->Init(0, 0);
        ActivateNow(*w, 1, 0.0f, 0.0f);
        ActivateNow(*w, 2, 60.0f, 0.0f);
        ActivateNow(*w, 3, -60.0f, 0.0f);
        w->SetCreateCmd([] { return std::optional<PB_WS_UserCmd>(Cmd(1, 5, 0)); });
    }
    b2Vec2 Pos(int id) { return w->GetShipById(id)->GetPos(); }
    void Feed(int from, int to) {
        for (int f = from; f < to; ++f) w->AddPlayerAction(Batch(f, {Cmd(2, 5, 0), Cmd(3, 5, 2)}));
    }
    std::unique_ptr<RemoteWorld> w;
};

TEST_F(GateTest, ClosedGateSkipsRemoteStepsWhileOwnShipMoves) {
    const b2Vec2 own0 = Pos(1), other0 = Pos(2);
    for (int i = 0; i < 10; ++i) w->Update(0.1f);

    EXPECT_EQ(w->GetLocalFrame(), 10);
    EXPECT_EQ(w->GetFrame(), 0);
    EXPECT_EQ(w->GetSkippedRemoteSteps(), 10);
    EXPECT_EQ(RemoteWorld::remoteStop, 10);
    EXPECT_EQ(w->GetLagFrame(), 10);
    EXPECT_GT(Pos(1).y, own0.y + 1.0f);  // full throttle along +y
    EXPECT_EQ(Pos(2).x, other0.x);
    EXPECT_EQ(Pos(2).y, other0.y);
    EXPECT_EQ(sent.size(), 10u);

    // The next batch opens the gate at the next remote step.
    Feed(0, 1);
    w->Update(0.1f);
    EXPECT_EQ(w->GetFrame(), 1);
    EXPECT_EQ(w->GetSkippedRemoteSteps(), 10);
    EXPECT_EQ(w->GetQueuedBatchCount(), 0u);
}

TEST_F(GateTest, LateBatchesAreCaughtUpByThePacingPlan) {
    auto& sync = SyncManager::Instance();
    int64_t now = 1000;
    sync.SetClock([&] { return now; });
    sync.Init("", 0, "");
    for (int i = 0; i < 10; ++i) w->Update(0.1f);  // one second without batches
    ASSERT_EQ(w->GetFrame(), 0);

    // Twenty frames arrive at once and the pong says the server is at 20.
    Feed(0, 20);
    sync.SendPing([] {});
    now += 50;
    sync.RecvPong(true, 20, w->GetLocalFrame(), w->GetFrame(), w->GetRemoteBufFrame());
    ASSERT_EQ(w->GetRemoteBufFrame(), 19);
    ASSERT_GT(sync.RemotePlan().size(), 10u);

    const b2Vec2 before = Pos(2);
    for (int i = 0; i < 10; ++i) w->Update(0.1f);
    // More than the ten steps of a plain second: all twenty batches applied.
    EXPECT_EQ(w->GetFrame(), 20);
    EXPECT_EQ(w->GetQueuedBatchCount(), 0u);
    EXPECT_GT(Pos(2).y, before.y + 5.0f);
}

TEST_F(GateTest, FrameTimeIsSpentInPlannedStepsAndTheRemainderKept) {
    Feed(0, 5);
    w->Update(0.35f);
    EXPECT_EQ(w->GetLocalFrame(), 3);
    EXPECT_EQ(w->GetFrame(), 3);
    EXPECT_NEAR(w->localDT, 0.05f, 1e-6f);
    EXPECT_NEAR(w->remoteDT, 0.05f, 1e-6f);
}

TEST_F(GateTest, RelayedCommandsForOwnDeadOrUnknownShipsMoveNothing) {
    w->GetShipById(3)->SetState(ObjectState::DEAD);
    const b2Vec2 own = Pos(1), dead = Pos(3);
    w->SetCreateCmd(nullptr);  // the own ship holds still
    w->AddPlayerAction(Batch(0, {Cmd(1, 5, 0), Cmd(3, 5, 0), Cmd(9, 5, 0)}));
    w->Update(0.1f);
    w->Update(0.1f);
    EXPECT_EQ(w->GetFrame(), 1);
    EXPECT_EQ(Pos(1).y, own.y);
    EXPECT_EQ(Pos(3).y, dead.y);
}

TEST_F(GateTest, OnlyHeAndSecondaryShellsOfRelayedShipsAreShown) {
    std::vector<std::pair<GUN_TYPE, float>> shown;
    w->SetAddBullet([&](const PB_WS_FireCmd& fc, const ShipPtr& s, float delay) {
        EXPECT_EQ(s->GetId(), 2u);
        shown.push_back({fc.type(), delay});
    });
    PB_WS_UserCmd c = Cmd(2, 0, 0);
    for (GUN_TYPE t : {GUN_AP_CANNON, GUN_SUB_GUN, GUN_HE_CANNON, GUN_TORPEDO, GUN_PLANE})
        c.add_fire_cmds()->set_type(t);
    w->AddPlayerAction(Batch(0, {c}));
    w->Update(0.1f);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].first, GUN_SUB_GUN);
    EXPECT_FLOAT_EQ(shown[0].second, 0.1f);
    EXPECT_EQ(shown[1].first, GUN_HE_CANNON);
    EXPECT_FLOAT_EQ(shown[1].second, 0.2f);
}

TEST_F(GateTest, BatchesWithoutCommandsOrForPassedFramesDoNotBlockTheQueue) {
    w->AddPlayerAction(std::make_shared<PB_WS_Actions>());  // no commands: counts as frame 0
    w->AddPlayerAction(Batch(0, {Cmd(2, 5, 0)}));          // frame 0 again: already passed
    w->AddPlayerAction(Batch(1, {Cmd(2, 5, 0)}));
    for (int i = 0; i < 3; ++i) w->Update(0.1f);
    EXPECT_EQ(w->GetFrame(), 2);
    EXPECT_EQ(w->GetQueuedBatchCount(), 0u);
    EXPECT_TRUE(WorldEventReport::Has("AllowUpdate"));
}

TEST_F(GateTest, EmptyBatchesAreGatedByTheirNumber) {
    // Queued before the world was set to frame 5 (a second running-game
    // message): none of these may stand in for frame 5.
    w->AddPlayerAction(Batch(3, {Cmd(2, 0, 0)}));
    w->AddPlayerAction(std::make_shared<PB_WS_Actions>());     // numbered 4 after batch 3
    w->AddPlayerAction(std::make_shared<PB_WS_Actions>(), 4);  // numbered on arrival
    w->AddPlayerAction(Batch(5, {Cmd(2, 5, 0)}));
    w->AddPlayerAction(std::make_shared<PB_WS_Actions>(), 7);  // ahead: holds the gate
    w->Init(0, 5);
    const b2Vec2 before = Pos(2);
    w->Update(0.1f);
    EXPECT_EQ(w->GetFrame(), 6);
    EXPECT_GT(Pos(2).y, before.y);  // batch 5's full throttle was applied
    EXPECT_EQ(w->GetQueuedBatchCount(), 1u);
    EXPECT_EQ(w->GetRemoteBufFrame(), 7);
    w->Update(0.1f);
    EXPECT_EQ(w->GetFrame(), 6);
    EXPECT_EQ(w->GetSkippedRemoteSteps(), 1);
}

TEST_F(GateTest, GameOverIsRaisedOnceBothCountersReachTheTotal) {
    Feed(0, 3);
    for (int i = 0; i < 3; ++i) w->Update(0.1f);
    EXPECT_EQ(gameOverCalls, 0);
    w->SetTotalFrame(2);  // a game-over frame below both counters
    EXPECT_TRUE(w->GameIsOver());
    w->Update(0.0f);
    EXPECT_EQ(gameOverCalls, 1);
    w->Update(0.0f);
    EXPECT_EQ(gameOverCalls, 2);
}

TEST_F(GateTest, ShipsAtRestAddNoPoseSamples) {
    for (int f = 0; f < 3; ++f) w->AddPlayerAction(Batch(f, {Cmd(2, 5, 0), Cmd(3, 0, 0)}));
    for (int i = 0; i < 3; ++i) w->Update(0.1f);
    EXPECT_EQ(w->GetShipById(2)->GetShipPosQueue()->size(), 3u);
    // One sample for the first pose after activation, then none while at rest.
    EXPECT_EQ(w->GetShipById(3)->GetShipPosQueue()->size(), 1u);
}

}  // namespace
}  // namespace worldtest
