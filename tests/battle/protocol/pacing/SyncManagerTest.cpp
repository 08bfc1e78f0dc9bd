// Ping statistics and the per-second step plans, driven on a stepped clock.
#include <gtest/gtest.h>

#include <cstdint>

#include "battle/protocol/SyncManager.h"

namespace {

class Pacing : public ::testing::Test {
protected:
    void SetUp() override {
        sm.SetClock([this] { return now; });
        sm.Init("127.0.0.1", 8102, "R1");
    }

    // One ping/pong round trip of the given length.
    void RoundTrip(int64_t ms, bool started = false, uint32_t server = 0, uint32_t local = 0,
                   uint32_t remote = 0, uint32_t buffered = 0) {
        int sent = 0;
        sm.SendPing([&] { ++sent; });
        ASSERT_EQ(sent, 1);
        now += ms;
        sm.RecvPong(started, server, local, remote, buffered);
    }

    int64_t now = 1'000'000;
    SyncManager sm;
};

TEST_F(Pacing, PingSmootherFollowsSamplesCappedAtRto) {
    RoundTrip(80);
    EXPECT_FLOAT_EQ(sm.NetSmoother().RTTS, 80.0f);
    EXPECT_FLOAT_EQ(sm.NetSmoother().RTTD, 40.0f);
    EXPECT_FLOAT_EQ(sm.NetSmoother().RTO, 160.0f);
    EXPECT_EQ(sm.GetPing(), 80);
    EXPECT_EQ(sm.GetNetLevel(), 3);

    // 400 ms is capped at the RTO (160) in the filter, but the average sees it whole.
    RoundTrip(400);
    EXPECT_FLOAT_EQ(sm.NetSmoother().RTT, 160.0f);
    EXPECT_FLOAT_EQ(sm.NetSmoother().RTTS, 90.0f);
    EXPECT_FLOAT_EQ(sm.NetSmoother().RTTD, 43.75f);
    EXPECT_FLOAT_EQ(sm.NetSmoother().RTO, 177.5f);
    EXPECT_EQ(sm.GetPing(), 120);
    EXPECT_EQ(sm.CurPing(), 400);
    EXPECT_EQ(sm.MinPing(), 80);
    EXPECT_EQ(sm.MaxPing(), 400);
}

TEST(Smoother, RestartsAfterFallingToZero) {
    Smoother s;
    s.Init(0.125f, 0.125f, 2.0f);
    s.Sample(0.0f);
    EXPECT_FLOAT_EQ(s.RTO, 0.0f);
    s.Sample(6.0f);  // nothing to cap against, starts afresh
    EXPECT_FLOAT_EQ(s.RTTS, 6.0f);
    EXPECT_FLOAT_EQ(s.RTTD, 3.0f);
    EXPECT_FLOAT_EQ(s.RTO, 12.0f);
    EXPECT_EQ(s.ToString(), "RTT:6, RTTS:6, RTTD:3, RTO:12");
}

TEST_F(Pacing, LocalCounterBehindCatchesUp) {
    RoundTrip(80);
    RoundTrip(400, true, 200, 196, 190, 195);  // RTTS 90: one frame of ping
    EXPECT_EQ(sm.GetRTTSFrame(), 1);
    EXPECT_EQ(sm.LocalNeedQuickPlayFrames(), 5);
    ASSERT_EQ(sm.LocalPlan().size(), 15u);
    for (float dt : sm.LocalPlan()) EXPECT_FLOAT_EQ(dt, 0.066f);
    EXPECT_EQ(sm.GetLagFrames(), 6);
}

TEST_F(Pacing, LocalCounterAheadWaits) {
    RoundTrip(80);
    RoundTrip(400, true, 200, 205, 199, 199);
    // e = -4, no tolerance yet (RTTD 0): give back 4 frames.
    EXPECT_EQ(sm.LocalNeedQuickPlayFrames(), -4);
    ASSERT_EQ(sm.LocalPlan().size(), 6u);
    EXPECT_FLOAT_EQ(sm.LocalPlan().front(), 0.166f);
    EXPECT_FLOAT_EQ(sm.LocalBufSmoother().RTT, 4.0f);
    const auto info = sm.DumpInfo();
    ASSERT_EQ(info.size(), 11u);
    EXPECT_EQ(info[5].first, "localSlow");
    EXPECT_EQ(info[5].second, 4);
    EXPECT_EQ(info[7].first, "localBuffer");
    EXPECT_EQ(info[7].second, 4);
}

TEST_F(Pacing, RemoteCounterNeverPlansPastTheNewestBatch) {
    // First pong: the shared world trails by 3 frames, which gives the buffer
    // filter a deviation of 1.5 frames.
    RoundTrip(80, true, 104, 104, 100, 103);
    ASSERT_FLOAT_EQ(sm.RemoteBufSmoother().RTTD, 1.5f);
    // g = 9, t = 7, but only 5 batches are in hand.
    RoundTrip(80, true, 200, 201, 190, 195);
    EXPECT_EQ(sm.RemoteNeedQuickPlayFrames(), 5);
    EXPECT_EQ(sm.RemotePlan().size(), 15u);
}

TEST_F(Pacing, PlansAreClampedToOneToFiftySteps) {
    struct Case {
        uint32_t server, local;
        size_t steps;
        float dt;
    };
    // R = 1 after one 80 ms sample; local need = server + 1 - local, or a wait.
    for (const Case& c : {Case{259, 200, 50, 0.02f}, Case{200, 213, 1, 1.0f}, Case{199, 200, 10, 0.1f}}) {
        SCOPED_TRACE(c.local);
        sm.Init("", 0, "");
        RoundTrip(80, true, c.server, c.local, c.server - 1, c.server - 1);
        ASSERT_EQ(sm.LocalPlan().size(), c.steps);
        EXPECT_FLOAT_EQ(sm.LocalPlan().back(), c.dt);
    }
}

TEST_F(Pacing, StepsComeOffThePlanThenAtTheNormalRate) {
    RoundTrip(80);
    RoundTrip(400, true, 200, 196, 199, 199);
    for (int i = 0; i < 15; ++i) {
        auto q = sm.GetLocalUpdateDt();
        ASSERT_EQ(q.size(), 1u);
        EXPECT_FLOAT_EQ(q.front(), 0.066f);
    }
    EXPECT_FLOAT_EQ(sm.GetLocalUpdateDt().front(), 0.1f);
    EXPECT_FLOAT_EQ(sm.GetRemoteUpdateDt().front(), 0.1f);  // level: 10 steps of 0.1
}

TEST_F(Pacing, PongWithoutPingIsIgnoredAndIdlePongOnlyCounts) {
    sm.RecvPong(true, 500, 10, 5, 5);
    EXPECT_EQ(sm.GetLagFrames(), 0);
    EXPECT_EQ(sm.CurPing(), 0);
    EXPECT_TRUE(sm.LocalPlan().empty());

    RoundTrip(120, false, 0, 0, 0, 0);
    EXPECT_EQ(sm.GetPing(), 120);
    EXPECT_EQ(sm.GetLagFrames(), 0);
    EXPECT_TRUE(sm.LocalPlan().empty());
    EXPECT_TRUE(sm.RemotePlan().empty());
    EXPECT_FALSE(sm.IsSendPing());
}

TEST_F(Pacing, OnePingAtATimeAndNoneBeforeInit) {
    int sent = 0;
    sm.SendPing([&] { ++sent; });
    sm.SendPing([&] { ++sent; });  // outstanding: no time-out, nothing leaves
    EXPECT_EQ(sent, 1);
    now += 30;
    sm.RecvPong(false, 0, 0, 0, 0);
    sm.SendPing([&] { ++sent; });
    EXPECT_EQ(sent, 2);

    SyncManager fresh;
    fresh.SendPing([&] { ++sent; });
    EXPECT_EQ(sent, 2);
}

TEST_F(Pacing, NetLevelFallsEveryThreeHundredMilliseconds) {
    for (auto [ms, level] : {std::pair{299, 3}, {300, 2}, {600, 1}, {899, 1}, {900, 0}, {5000, 0}}) {
        sm.Init("", 0, "");
        RoundTrip(ms);
        EXPECT_EQ(sm.GetNetLevel(), level) << ms;
    }
}

}  // namespace
