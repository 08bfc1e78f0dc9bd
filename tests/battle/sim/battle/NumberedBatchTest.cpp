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

// A lesson's text left up holds the world while the server relays on, ten
// frames a second: the link stays past the bound, the world plays the frames
// once the lesson goes on, and a flood while held is still dropped.
TEST_F(NumberedBatch, ALessonLeftUpHoldsTheFramesWithoutLosingTheLink) {
    auto b = Batch(0, {Cmd(0, 0, 0), Cmd(1, 0, 0), Cmd(2, 0, 0), Cmd(3, 0, 0)});
    const int at = battle->GetRemoteWorld()->GetFrame();
    battle->SetGuidePause(true);
    const uint32_t held = GameBattle::kMaxQueuedBatches + 300;  // five and a half minutes
    uint32_t f = 0;
    for (; f < held; ++f) {
        Relay(b, f);
        Tick(1);  // one frame's tenth of a second
    }
    EXPECT_NE(BatNet::Instance().State(), BatNet::CLOSE);
    EXPECT_EQ(battle->GetRemoteWorld()->GetQueuedBatchCount(), held);
    EXPECT_EQ(battle->GetRemoteWorld()->GetFrame(), at);
    battle->SetGuidePause(false);
    Tick(20);
    EXPECT_GE(battle->GetRemoteWorld()->GetFrame(), at + 20);
    EXPECT_LT(battle->GetRemoteWorld()->GetQueuedBatchCount(), held);
    // Frames far faster than the relay's, in the blink of one frame.
    battle->SetGuidePause(true);
    for (uint32_t i = 0; i < 2 * held && BatNet::Instance().State() != BatNet::CLOSE; ++i) Relay(b, f++);
    EXPECT_EQ(BatNet::Instance().State(), BatNet::CLOSE);
}

}  // namespace
}  // namespace battletest
