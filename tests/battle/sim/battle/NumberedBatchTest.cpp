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

}  // namespace
}  // namespace battletest
