// The lobby's time and price texts against a fixed server clock: elapsed
// times, countdowns in their two-unit forms, chest timers that never exceed
// the chest's duration, and the diamond price of finishing one; and the
// local calendar time of a timestamp across a daylight-saving change.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "core/GameTime.h"
#include "core/ShipOutside.h"
#include "core/TextTool.h"
#include "tests/ui/ShellFixture.h"
#include "ui/OutsiderValue.h"
#include "ui/UIServices.h"

namespace {

// Server time in whole seconds. The clock hook counts milliseconds, so SetUp multiplies by 1000.
constexpr int64_t NOW = 1'800'000'000;

// Freezes the server clock at NOW and swaps in a short table of chest durations, so each expected
// text can be worked out by hand. Both are static and outlive a test, hence the undo in TearDown.
struct LobbyTimes : ShellFixture {
    std::vector<int> savedTimes;
    void SetUp() override {
        ShellFixture::SetUp();
        GameTime::utcMsClock = [] { return NOW * 1000; };
        GameTime::timeDif = 0;
        // Copied before the next line overwrites the table; TearDown puts it back, or later tests
        // would run with these durations.
        savedTimes = ShipOutsideDB::shipOutside.chestTime;
        // Indexed by chest quality, in seconds: quality 1 lasts 600 s and quality 4 lasts 90000 s,
        // which is 1 day 1 hour.
        ShipOutsideDB::shipOutside.chestTime = {60, 600, 3600, 7200, 90000};
        language["ago"] = " ago";
    }
    void TearDown() override {
        GameTime::utcMsClock = nullptr;
        ShipOutsideDB::shipOutside.chestTime = savedTimes;
        ShellFixture::TearDown();
    }
};

// Colour tags around the numbers: R opens red, K opens black and E closes either one.
const std::string R = "[FF0000FF]", K = "[000000FF]", E = "[-]";

TEST_F(LobbyTimes, ElapsedTimes) {
    // Ages under a minute, and even a moment 300 s ahead, read as 1m. Larger ages are cut down,
    // not rounded: 3599 s gives 59m, and 3 days 7259 s gives 3d 2h with the last 59 s dropped.
    struct Case { int64_t ago; std::string text; } cases[] = {
        {59, "1m ago"}, {0, "1m ago"}, {-300, "1m ago"}, {61, "1m ago"}, {3599, "59m ago"},
        {3600 * 2 + 300, "2h 5m ago"}, {86400, "1d 0h ago"}, {86400 * 3 + 7200 + 59, "3d 2h ago"}};
    for (const Case& c : cases) EXPECT_EQ(OutsiderValue::TimeFormat(NOW - c.ago), c.text) << c.ago;
}

TEST_F(LobbyTimes, TheShippedEnglishTableSpacesTheAges) {
    TextTool::Instance().ChangeLanguage("en", false);
    // Sends lookups to the loaded English table instead of the fixture's map, so the space before
    // "ago" has to come from the table itself.
    UIServices::translate = [](const std::string& k) { return TextTool::Instance().LanguageForUI(k); };
    EXPECT_EQ(OutsiderValue::TimeFormat(NOW - 2 * 86400), "2d 0h ago");
    EXPECT_EQ(OutsiderValue::TimeFormat(NOW - 3600), "1h 0m ago");
    EXPECT_EQ(OutsiderValue::TimeFormat(NOW - 600), "10m ago");
    // The chest timers keep their own spacing around the same unit keys.
    EXPECT_EQ(OutsiderValue::TimeLeft(NOW - 30, 1, false, false), R + "9" + E + " m " + R + "30" + E + " s");
    TextTool::DestroyInstance();
}

TEST_F(LobbyTimes, CountdownsToAMoment) {
    // A moment that is now or past gives an empty text. Under a minute only seconds show; from 60
    // s on there are two units, the smaller one shown even at zero, so 3600 s reads 1h 0m.
    struct Case { int64_t ahead; std::string text; } cases[] = {
        {0, ""}, {-5, ""}, {45, R + "45" + E + "s"}, {60, R + "1" + E + "m" + R + "0" + E + "s"},
        {3600, R + "1" + E + "h" + R + "0" + E + "m"}, {86400 + 3 * 3600, R + "1" + E + "d" + R + "3" + E + "h"}};
    for (const Case& c : cases) EXPECT_EQ(OutsiderValue::TimeNextFormat(NOW + c.ahead), c.text) << c.ahead;
    // To a moment plus a wait: below a minute it still shows 0 minutes.
    EXPECT_EQ(OutsiderValue::TimeFormatNext(NOW - 100, 100, 0), "");
    EXPECT_EQ(OutsiderValue::TimeFormatNext(NOW - 101, 100, 0), "");
    // 70 s of the 100 s wait are gone, so 30 s remain.
    EXPECT_EQ(OutsiderValue::TimeFormatNext(NOW - 70, 100, 0), R + "0" + E + "m" + R + "30" + E + "s");
    // 7260 s is 2 h 1 min; the last argument, 1 instead of 0, picks the black tag.
    EXPECT_EQ(OutsiderValue::TimeFormatNext(NOW, 7200 + 60, 1), K + "2" + E + "h" + K + "1" + E + "m");
    // True while the wait still runs: 10 of 11 s have passed here. At exactly 11 s it turns false.
    EXPECT_TRUE(OutsiderValue::TimePastTest(NOW - 10, 11));
    EXPECT_FALSE(OutsiderValue::TimePastTest(NOW - 11, 11));
}

TEST_F(LobbyTimes, ChestTimersNeverShowMoreThanTheChestsDuration) {
    // With a quality of 0 or more, ts is the moment the unlock began, and what is left is ts plus
    // the duration minus now, capped at the duration: 5000 s ahead at quality 1 would leave 5600 s
    // but shows 10 m 0 s. The crew flag changes the unit's colour and spacing.
    struct Case { int64_t ts; int quality; bool guide, crew; std::string text; } cases[] = {
        {NOW - 30, 1, false, false, R + "9" + E + " m " + R + "30" + E + " s"},
        {NOW + 5000, 1, false, false, R + "10" + E + " m " + R + "0" + E + " s"},  // unlock stamped ahead
        {NOW - 600, 1, false, false, ""},
        {NOW - 2, 0, true, false, R + "3" + E + " s"},                             // the guide chest lasts 5 s
        {NOW, 0, false, false, R + "1" + E + " m " + R + "0" + E + " s"},
        {42, -1, false, false, R + "42" + E + " s"},                               // already seconds
        {0, -2, false, false, R + "5" + E + " s"},
        {NOW, 4, false, true, R + "1" + E + " [333366]d" + E + "  " + R + "1" + E + " [333366]h" + E},
        {NOW - 50, 0, false, true, R + "10" + E + " [333366]s" + E},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OutsiderValue::TimeLeft(c.ts, c.quality, c.guide, c.crew), c.text) << c.ts << " q" << c.quality;
    // A full duration is shown in its largest unit alone: 7200 s is 2 h, and 90000 s is 1 d with
    // the spare hour dropped.
    EXPECT_EQ(OutsiderValue::GetGoldChestTime(3, false), R + "2" + E + " h");
    EXPECT_EQ(OutsiderValue::GetGoldChestTime(4, false), R + "1" + E + " d");
    EXPECT_EQ(OutsiderValue::GetGoldChestTime(0, true), R + "5" + E + " s");
}

TEST_F(LobbyTimes, TheDiamondPriceOfFinishingAChest) {
    ShipOutsideDB::shipOutside.chestTime = {60, 1200, 3600};
    // The price is seconds per diamond, and 0 falls back to 600. The last row is capped like the
    // timers: 3600 s at 60 s each is 60 diamonds, where the uncapped 13599 s would cost 227.
    struct Case { int64_t ts; int quality; int price; int gems; } cases[] = {
        {NOW, 1, 0, 2},         // 1200 s at 600 s a diamond
        {NOW - 1190, 1, 7, 2},  // 10 s at 7 s a diamond, rounded up
        {NOW - 1200, 1, 7, 0},
        {NOW + 9999, 2, 60, 60},
    };
    for (const Case& c : cases) EXPECT_EQ(OutsiderValue::GetGoldenChestCost(c.ts, c.quality, c.price, false), c.gems) << c.ts;
    // Long after the end the remaining time is negative. Only a result of zero or less is
    // required, not an exact number.
    EXPECT_LE(OutsiderValue::GetGoldenChestCost(NOW - 5000, 1, 7, false), 0);
}

TEST_F(LobbyTimes, TheLocalTimeOfATimestampFollowsDaylightSaving) {
    const char* old = std::getenv("TZ");
    // Copied, because the pointer from getenv may no longer be valid once setenv changes the
    // variable.
    const std::string saved = old ? old : "";
    setenv("TZ", "America/New_York", 1);
    tzset();
    const std::tm summer = OutsiderValue::GetDateTime(1782907200);  // 2026-07-01 12:00 UTC
    const std::tm winter = OutsiderValue::GetDateTime(1768478400);  // 2026-01-15 12:00 UTC
    // The zone is restored before the checks. A variable that was not set is removed again, since
    // an empty TZ is not the same as none.
    if (old) setenv("TZ", saved.c_str(), 1);
    else unsetenv("TZ");
    tzset();
    // New York is 4 hours behind UTC in July and 5 in January, so the same noon gives 8 and 7.
    // Months count from 0, which makes July 6.
    EXPECT_EQ(summer.tm_hour, 8);
    EXPECT_EQ(summer.tm_mday, 1);
    EXPECT_EQ(summer.tm_mon, 6);
    EXPECT_EQ(winter.tm_hour, 7);
}

}  // namespace
