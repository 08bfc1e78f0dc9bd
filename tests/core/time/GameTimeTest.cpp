/*
 * Checks the game clock with its wall clock and its monotonic clock replaced by two plain numbers,
 * so no result depends on the machine's real time. A test changes those numbers and reads back the
 * converted values. The offset and both clock hooks are static and outlive a test, so they are put
 * back after use.
 */
#include <gtest/gtest.h>

#include "core/GameTime.h"

namespace {

struct ClockFixture : ::testing::Test {
    int64_t utcMs = 1'700'000'000'000;
    int64_t monoMs = 5'000;
    void SetUp() override {
        GameTime::timeDif = 0;
        GameTime::utcMsClock = [this] { return utcMs; };
        GameTime::monotonicMsClock = [this] { return monoMs; };
    }
    // The hooks capture this fixture, so they must be cleared before it is destroyed.
    void TearDown() override {
        GameTime::timeDif = 0;
        GameTime::utcMsClock = nullptr;
        GameTime::monotonicMsClock = nullptr;
    }
};

TEST_F(ClockFixture, ServerTimeIsDeviceTimeBeforeTheFirstLogin) {
    EXPECT_EQ(GameTime::getTime(), GameTime::GetLocalTime());
    EXPECT_EQ(GameTime::GetLocalTime(), 1'700'000'000);
}

TEST_F(ClockFixture, OffsetFollowsTheLoginReplyAndIsNotAccumulated) {
    // Device 100 s ahead of the server.
    GameTime::SynTimes(1'700'000'000 - 100);
    // Device minus server: 1'700'000'000 - 1'699'999'900 = 100, which getTime then subtracts.
    EXPECT_EQ(GameTime::timeDif, 100);
    EXPECT_EQ(GameTime::getTime(), GameTime::GetLocalTime() - 100);

    utcMs += 30'000;  // time goes on; the offset stays
    EXPECT_EQ(GameTime::getTime(), 1'700'000'030 - 100);

    // The next login measures afresh instead of adding to the old offset.
    GameTime::SynTimes(GameTime::GetLocalTime() + 20);
    // Adding to the old offset would give 80 here.
    EXPECT_EQ(GameTime::timeDif, -20);
    EXPECT_EQ(GameTime::getTime(), GameTime::GetLocalTime() + 20);
}

TEST_F(ClockFixture, WholeSecondsAreCutTowardZero) {
    struct Case { int64_t ms; int64_t seconds; };
    // -1'500 tells cutting from rounding down, which would give -2.
    for (Case c : {Case{1'999, 1}, Case{1'000, 1}, Case{999, 0}, Case{0, 0}, Case{-1'500, -1}}) {
        utcMs = c.ms;
        EXPECT_EQ(GameTime::GetLocalTime(), c.seconds) << c.ms;
    }
}

TEST_F(ClockFixture, PingStampsDoNotMoveWithTheDeviceClock) {
    int64_t a = GameTime::GetServerPingTime();
    utcMs -= 3'600'000;  // the user sets the clock back an hour
    monoMs += 250;
    EXPECT_EQ(GameTime::GetServerPingTime() - a, 250);
    // 5'250 ms, cut to whole seconds.
    EXPECT_EQ(GameTime::GetMonotonicSeconds(), 5);
}

TEST(GameTimeCalendar, UtcPlusEightAndLongTimeText) {
    std::tm t{};
    t.tm_year = 70;
    t.tm_mday = 1;
    t.tm_hour = 8;  // 08:00 at UTC+8 is the epoch
    EXPECT_EQ(GameTime::DateTimeToMilliseconds(t), 0);

    // The text shows the UTC hour, 13, without the +8 used above.
    GameTime::utcMsClock = [] { return int64_t{13 * 3600 + 5 * 60 + 9} * 1000; };
    EXPECT_EQ(GameTime::GetTimeToString(), "1:05:09 PM");
    GameTime::utcMsClock = [] { return int64_t{0}; };
    EXPECT_EQ(GameTime::GetTimeToString(), "12:00:00 AM");
    GameTime::utcMsClock = nullptr;
}

}  // namespace
