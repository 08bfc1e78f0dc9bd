// Relayed batches on the live road keep the number the link gave them.
#include "tests/battle/sim/battle/BattleFixture.h"

namespace battletest {
namespace {

class NumberedBatch : public BattleTest {
public:
    void SetUp() override {
        BattleTest::SetUp();
        Make();
        Match();
        Run();
    }
    // As the link hands a batch over: through the base's entry point.
    void Relay(const MsgPtr<PB_WS_Actions>& b, uint32_t number) {
        static_cast<BatNetBattle&>(*battle).AddNumberedActions(b, number);
    }
};

TEST_F(NumberedBatch, AnEmptyBatchTakesTheNumberItArrivedWith) {
    Relay(Batch(0, {Cmd(0, 0, 0), Cmd(1, 0, 0), Cmd(2, 0, 0), Cmd(3, 0, 0)}), 0);
    EXPECT_EQ(battle->GetRemoteWorld()->GetRemoteBufFrame(), 0);
    // A batch without commands has no frame of its own: without the number the
    // world would take it for the batch after the newest (1).
    Relay(Batch(0, {}), 6);
    EXPECT_EQ(battle->GetRemoteWorld()->GetRemoteBufFrame(), 6);
    EXPECT_EQ(battle->course.received["AddActions"], 2);
}

TEST_F(NumberedBatch, ABatchBeforeTheMatchIsReportedAndSkipped) {
    battle = std::make_shared<GameBattle>("acc-1");
    Bind();
    const int before = WorldEventReport::Count();
    Relay(Batch(0, {}), 3);
    EXPECT_EQ(WorldEventReport::Count(), before + 1);
    EXPECT_EQ(battle->GetRemoteWorld(), nullptr);
}

// A server that relays far ahead of what the world plays is dropped as a
// lost link once the waiting batches reach their bound.
TEST_F(NumberedBatch, BatchesWaitingForTheWorldAreBounded) {
    auto b = Batch(0, {Cmd(0, 0, 0), Cmd(1, 0, 0), Cmd(2, 0, 0), Cmd(3, 0, 0)});
    for (uint32_t f = 0; f < GameBattle::kMaxQueuedBatches + 50; ++f) Relay(b, f);
    EXPECT_EQ(battle->GetRemoteWorld()->GetQueuedBatchCount(), GameBattle::kMaxQueuedBatches);
    EXPECT_EQ(BatNet::Instance().State(), BatNet::CLOSE);
}

}  // namespace
}  // namespace battletest
