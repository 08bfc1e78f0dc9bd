// Profile queries: guide digits, currency classes, free crew, feature gates,
// badge counts over the lobby table, and the stored match region.
#include <gtest/gtest.h>

#include "core/CrewDB.h"
#include "core/FileSystem.h"
#include "core/KeelhornFileMgr.h"
#include "core/ShipOutside.h"
#include "engine/Testing.h"
#include "session/Player.h"

namespace {

using nlohmann::json;

// Puts the digits in place directly, without CheckResetGameNewGuid, so a test can start from any
// step or from a malformed string.
Player WithGuide(const std::string& digits) {
    Player p;
    p.gameNewGuide = digits;
    return p;
}

TEST(PlayerQueries, GuideDigitsFromTheGuideNumber) {
    Player p;
    // The digits form a 15-character string. Guide number -1 gives a 1 and fourteen zeros, while
    // 12 gives its own two digits followed by thirteen zeros.
    p.gameGuide = -1;
    p.CheckResetGameNewGuid();
    EXPECT_EQ(p.gameNewGuide, "100000000000000");
    Player q;
    q.gameGuide = 12;
    q.CheckResetGameNewGuid();
    EXPECT_EQ(q.gameNewGuide, "120000000000000");
    q.gameGuide = 5;
    q.CheckResetGameNewGuid();
    EXPECT_EQ(q.gameNewGuide, "120000000000000");  // digits already there are kept
}

TEST(PlayerQueries, SharedPositionsStepUpAndBack) {
    // Both names read the second digit: 1 finishes "unlock" only, 2 finishes "open" as well.
    // SetGameGuide writes the step's own value even when it is lower, so a finished step can
    // become unfinished again.
    Player p = WithGuide("010000000000000");
    EXPECT_TRUE(p.CheckGuideFinish("unlock"));
    EXPECT_FALSE(p.CheckGuideFinish("open"));
    p.SetGameGuide("open");
    EXPECT_EQ(p.gameNewGuide, "020000000000000");
    EXPECT_TRUE(p.CheckGuideFinish("unlock"));
    EXPECT_TRUE(p.CheckGuideFinish("open"));
    p.SetGameGuide("unlock");  // an earlier step moves the digit back
    EXPECT_FALSE(p.CheckGuideFinish("open"));
    // A name that is not a guide changes no digit and reads as unfinished, so the string below is
    // still the one left by the step back.
    p.SetGameGuide("no such guide");
    EXPECT_FALSE(p.CheckGuideFinish("no such guide"));
    EXPECT_EQ(p.gameNewGuide, "010000000000000");
}

TEST(PlayerQueries, BuildFinishesOnceTheCrewGuideReachedItsEnd) {
    // This check also writes: with 7 in the fourth digit it answers true and stores 4 in the
    // fifth. With 5 there the guide stays unfinished.
    Player p = WithGuide("000700000000000");
    EXPECT_TRUE(p.CheckGuideFinish("build"));
    EXPECT_EQ(p.gameNewGuide, "000740000000000");
    Player q = WithGuide("000500000000000");
    EXPECT_FALSE(q.CheckGuideFinish("build"));
}

// Digits from the server are outside input: short or broken ones read as 0.
TEST(PlayerQueries, ShortOrBrokenGuideDigitsReadAsZero) {
    Player p = WithGuide("1x");
    EXPECT_FALSE(p.CheckGuideFinish("scroll"));
    EXPECT_FALSE(p.CheckGuideFinish("assaultDefend"));
    // Setting a guide also brings the two-character string to its full 15 digits, and the new step
    // then reads back as finished.
    p.SetGameGuide("assaultDefend");
    EXPECT_EQ(p.gameNewGuide.size(), 15u);
    EXPECT_TRUE(p.CheckGuideFinish("assaultDefend"));
}

TEST(PlayerQueries, CurrencyClasses) {
    // The amounts sit on both sides of each border. Exactly 200 is a class of its own, between 199
    // ("0") and 201 ("2"), and a negative amount falls into the lowest class.
    const std::pair<int, const char*> cases[] = {{199, "0"}, {200, "1"}, {201, "2"}, {999, "2"},
                                                 {1000, "3"}, {9999, "3"}, {10000, "4"}, {-5, "0"}};
    for (auto [amount, cls] : cases) {
        Player p;
        p.gold = amount;
        p.gem = amount;
        EXPECT_EQ(p.GetGoldStatus(), cls) << amount;
        EXPECT_EQ(p.GetGemStatus(), cls) << amount;
    }
}

TEST(PlayerQueries, CrewSeatedInSeveralDecksCountsAtItsLargestUse) {
    Player p;
    // The first deck seats "a" twice and the second once. The largest use, 2, is taken from the 3
    // owned and leaves 1; adding the decks up would leave none. "b" has 1 - 1 = 0 left and drops
    // out of the result, and the unseated "c" keeps both.
    p.item = json{{"crew", {{"a", 3}, {"b", 1}, {"c", 2}}}}.get<Item>();
    p.crew = json{{"decks", {{{"name", "1"}, {"crews", {"a", "a", "b"}}}, {{"name", "2"}, {"crews", {"a", "", ""}}}}}}.get<Crew>();
    auto free = p.GetViewCrewDic();
    EXPECT_EQ(free, (Player::CrewCounts{{"a", 1}, {"c", 2}}));
    // GetTotalDic counts empty seats under the empty key, but the free crew above has no such
    // entry although the second deck has two empty seats.
    EXPECT_EQ(Player::GetTotalDic({"a", "", "a", ""}), (Player::CrewCounts{{"a", 2}, {"", 2}}));
    // This is the owned count, whatever is seated; a key that is not owned gives 0.
    EXPECT_EQ(p.GetCrewQuality("a"), 3);
    EXPECT_EQ(p.GetCrewQuality("z"), 0);
    EXPECT_EQ(Player::GetViewCrewQuality("b", free), 0);
}

TEST(PlayerQueries, FeatureGates) {
    Player p;
    p.statistic = json{{"score", 4000}};
    EXPECT_TRUE(p.CheckCrewOpen(-1));
    EXPECT_FALSE(p.CheckCrewOpen(100));
    // One dust is enough to turn the answer for 100 to true; the score has not changed.
    p.dust = 1;
    EXPECT_TRUE(p.CheckCrewOpen(100));
    EXPECT_TRUE(p.CheckRoomHasOpen());
    // The dust is still 1, so the single missing point of score is what closes the room.
    p.statistic = json{{"score", 3999}};
    EXPECT_FALSE(p.CheckRoomHasOpen());
}

// Gives each test a small known ship table and its own data directory. Both are process-wide
// state, so TearDown has to put them back for the tests that follow.
struct WithTable : ::testing::Test {
    std::unique_ptr<engine::testkit::ScopedEngine> eng;
    ShipOutside saved;
    void SetUp() override {
        eng = std::make_unique<engine::testkit::ScopedEngine>();
        // The override is set before the file manager is recreated, so Init already runs with the
        // test's directory in place.
        FileSystem::dataPathOverride = eng->dataDir().string();
        KeelhornFileMgr::DestroyInstance();
        KeelhornFileMgr::Instance().Init();
        saved = ShipOutsideDB::shipOutside;
        // A reference, so the edits below change the global table itself; the copy to restore has
        // to be taken before them.
        ShipOutside& t = ShipOutsideDB::shipOutside;
        t.shipsBase.assign(3, ShipBase{});
        t.upgrade = {{UpgradeInfo{2, 0}, UpgradeInfo{3, 0}, UpgradeInfo{4, 0}}};
        t.arenaInfo.assign(3, ArenaProperty{});
        // The binding row first, as the window keeps it hidden; any type may sit there.
        AchievementInfo hidden;
        hidden.type = "trembling";
        hidden.condition = {{10}};
        AchievementInfo ever;
        ever.type = "ever";
        ever.condition = {{5, 10, 20}, {30}};
        AchievementInfo honors;
        honors.type = "honors";
        honors.condition = {{0}};
        t.achInfo = {hidden, ever, honors};
    }
    void TearDown() override {
        ShipOutsideDB::shipOutside = saved;
        // The manager goes while the test's directory is still in use, and the override is cleared
        // only after that.
        KeelhornFileMgr::DestroyInstance();
        eng.reset();
        FileSystem::dataPathOverride.clear();
    }
};

TEST_F(WithTable, ShipBadgesFollowTheUpgradeTable) {
    Player p;
    // The module counts match the first numbers of the upgrade entries: 2 at level 0, 3 at level
    // 1. The last ship has index 3 in a table of three, so its 9 modules count for nothing.
    p.dock = json{{"ships",
                   {{{"level", 1}, {"active", {true, true}}, {"modules", {0, 0}}},     // ready to upgrade
                    {{"level", 1}, {"active", {true, false}}, {"modules", {0, 3}}},    // slot 1 can be activated
                    {{"level", 0}, {"active", {false, false}}, {"modules", {2, 2}}},   // ready to build
                    {{"level", 0}, {"active", {false}}, {"modules", {9}}}}}}.get<Dock>();           // not in the ship table
    EXPECT_EQ(p.GetShipUpdateNum(), 1);
    EXPECT_EQ(p.GetShipEnhanceNum(), 1);
    EXPECT_EQ(p.GetNewShipNum(), 1);
}

TEST_F(WithTable, AchievementsReadyToClaim) {
    Player p;
    p.statistic = json{{"win", 10}};
    // The stored number fits three steps to a level: 1 is level 0, step 1; 4 is level 1, step 1; 9
    // is level 3, and the table has two levels.
    p.ach = json{{"ever", 1}};  // level 0, threshold 10
    EXPECT_EQ(p.GetAchieveNum(), 1);
    p.ach = json{{"ever", 4}};  // level 1 has one threshold only
    EXPECT_EQ(p.GetAchieveNum(), 0);
    p.ach = json{{"ever", 9}};  // beyond the last step
    EXPECT_EQ(p.GetAchieveNum(), 0);
    // The hidden first row is claimable by its counter, yet the window offers no claim: no badge.
    p.statistic = json{{"win", 10}, {"kill", 50}};
    EXPECT_EQ(p.GetAchieveNum(), 0);
}

TEST_F(WithTable, TrophyRoadRewardWithinTheTable) {
    Player p;
    // The table has three arenas, so road 2 is the last valid index. Road 3 has no row, and even
    // arena 9 earns nothing there.
    p.statistic = json{{"road", 2}, {"arena", 2}};
    EXPECT_TRUE(p.CheckArenaRoadHasReward());
    p.statistic = json{{"road", 3}, {"arena", 9}};
    EXPECT_FALSE(p.CheckArenaRoadHasReward());
}

TEST_F(WithTable, MatchRegionIsStoredOnFirstRead) {
    Player p;
    p.id = "me";
    EXPECT_EQ(p.GetMatchRegion(), 0);
    // The empty fallback tells a stored "0" from nothing stored, which proves that the read above
    // wrote the default.
    EXPECT_EQ(KeelhornFileMgr::Instance().LoadMatchRegion().value_or(""), "0");
    EXPECT_TRUE(p.CheckIsLocal());
    p.SetMatchRegion(1);
    EXPECT_EQ(p.GetMatchRegion(), 1);
    EXPECT_FALSE(p.CheckIsLocal());
    // Written past the player, as a damaged file would be: the text reads as region 0, not as 7.
    KeelhornFileMgr::Instance().SaveMatchRegion("7x");
    EXPECT_EQ(p.GetMatchRegion(), 0);
}

}  // namespace

TEST_F(WithTable, UnmountedSeatOfTheCurrentShipWithAFreeCrewOfItsColour) {
    // The fixture does not restore crewDic, so this test must reach its last line; the checks are
    // EXPECTs, which do not return early.
    const auto savedCrews = CrewDB::crewDic;
    CrewArchives gray, blue;
    gray.color = 0;
    blue.color = 2;
    CrewDB::crewDic.clear();
    CrewDB::crewDic["g"] = gray;
    CrewDB::crewDic["b"] = blue;
    // Gives the colour by seat: gray, blue, gray. A fourth seat has no colour, so a free crew
    // cannot fill it.
    ShipOutsideDB::shipOutside.crewColorOrder = {0, 2, 0};
    struct Case {
        const char* what;
        json owned, deck1;
        bool expected;
    } cases[] = {
        {"empty blue seat, a free blue crew", {{"b", 2}}, {"g", ""}, true},
        {"empty gray seat, a free gray crew", {{"g", 1}}, {"", "b"}, true},
        {"empty blue seat, only gray free", {{"g", 2}}, {"g", ""}, false},
        {"the only blue crew sits in the other deck", {{"b", 1}}, {"g", ""}, false},
        {"blue crew all seated", {{"b", 1}}, {"", "b"}, false},
        {"no empty seat", {{"g", 3}}, {"g", "b"}, false},
        {"seat past the colour order", {{"g", 3}}, {"g", "b", "g", ""}, false},
        {"key missing from the crew table", {{"x", 4}}, {"", ""}, false},
    };
    for (const Case& c : cases) {
        Player p;
        p.item = json{{"crew", c.owned}}.get<Item>();
        // The current ship (1) uses deck 1; deck 0 is the other one.
        p.crew = json{{"decks", {{{"name", "0"}, {"crews", {"b"}}}, {{"name", "1"}, {"crews", c.deck1}}}}}.get<Crew>();
        p.dock = json{{"current", 1}, {"ships", {{{"deckIdx", 0}}, {{"deckIdx", 1}}}}}.get<Dock>();
        EXPECT_EQ(p.CheckCrewHaveUnmount(), c.expected) << c.what;
    }
    Player none;  // no decks at all
    EXPECT_FALSE(none.CheckCrewHaveUnmount());
    CrewDB::crewDic = savedCrews;
}
