/*
 * Follows the lobby's data tables from JSON text to one finished record: loading fills static
 * holders, InitSpecialData joins the game rules and ship records into ShipOutside, and lookup
 * helpers read the result. Called without an argument, InitSpecialData draws on GameDB and ShipDB,
 * so those are loaded before it. The fixture gives each test its own data folder, where a planted
 * bundle can take the place of built-in tables. The last two tests need no fixture and cover
 * texts, time formatting and crew arithmetic.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "core/CoreComponents.h"
#include "core/CrewDB.h"
#include "core/FileSystem.h"
#include "core/FontDB.h"
#include "core/GlobalValue.h"
#include "core/KeelhornFileMgr.h"
#include "core/ShipDB.h"
#include "core/ShipOutside.h"
#include "core/TextTool.h"
#include "engine/All.h"
#include "tests/support/LobbyTables.h"

namespace fs = std::filesystem;

namespace {

class LobbyTables : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("kh_tables_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        engine::EngineSettings s;
        s.dataDir = dir;
        // The engine and FileSystem are pointed at the same folder, so a bundle written under its
        // "data" directory is found by table loading.
        engine::Engine::Reset(s);
        FileSystem::dataPathOverride = dir.string();
        KeelhornFileMgr::DestroyInstance();
    }
    void TearDown() override {
        // The table holders are static and outlive a test; left filled, they would let one test
        // pass on another's data.
        testing_support::ResetLobbyTables();
        TextTool::DestroyInstance();
        KeelhornFileMgr::DestroyInstance();
        FileSystem::dataPathOverride.clear();
        // The engine goes down before its data folder is deleted.
        engine::Engine::Shutdown();
        fs::remove_all(dir);
    }
    fs::path dir;
};

// The login road over the built-in tables: every lobby screen reads one record.
TEST_F(LobbyTables, BuiltInTablesCompleteIntoOneLobbyRecord) {
    ASSERT_TRUE(ShipOutsideDB::Init());
    // A reference to the static record, not a copy, so whatever InitSpecialData fills in later
    // shows up here.
    ShipOutside& so = ShipOutsideDB::shipOutside;
    EXPECT_EQ(so.promptInfoCount, static_cast<int>(so.promptInfo.size()));
    EXPECT_GT(so.promptInfoCount, 0);
    ASSERT_TRUE(GameDB::Init());
    ShipDB::Init();
    ASSERT_TRUE(ShipDB::pros);
    so.InitSpecialData();

    // The last ship record gets no summary, hence one fewer. Index i still means the same ship in
    // both lists because only the end is cut.
    EXPECT_EQ(so.shipsBase.size(), ShipDB::pros->size() - 1);
    EXPECT_EQ(so.allSD.size(), so.shipsBase.size());
    for (size_t i = 0; i < so.shipsBase.size(); ++i) {
        EXPECT_EQ(so.shipsBase[i].name, (*ShipDB::pros)[i]->name);
        // Category and quality are positions in other lists. The cast turns a negative value into
        // a huge one, so it fails this check too.
        EXPECT_LT(static_cast<size_t>(so.shipsBase[i].category), so.shipsCategory.size());
        EXPECT_LT(static_cast<size_t>(so.shipsBase[i].quality), so.upgrade.size());
        EXPECT_FALSE(so.shipsBase[i].part.empty());
        // The length of hp sets the number of levels, and with it the number of stat entries of a
        // ship.
        EXPECT_EQ(so.allSD[i].size(), (*ShipDB::pros)[i]->hp->size());
    }
    EXPECT_EQ(so.unlockMenu.size(), 5u);
    EXPECT_EQ(so.chestTime.size(), so.chestNames.size());
    ASSERT_EQ(so.chest.size(), so.chestNames.size());
    // Chest rewards are addressed by chest first and arena second, so each row needs one entry per
    // arena.
    for (const auto& byArena : so.chest) EXPECT_EQ(byArena.size(), so.arenaInfo.size());
    EXPECT_EQ(so.arenaDonate.size(), so.arenaInfo.size());
    EXPECT_EQ(so.arenaRequest.size(), so.arenaInfo.size());
    // Each daily task joins a title with the progress rule at the same position, so the count
    // follows the title list.
    EXPECT_EQ(so.dailyTask.size(), so.dailyTaskInfo.size());
    EXPECT_FALSE(so.taskInfo.empty());
    EXPECT_FALSE(so.signRewards.empty());
    EXPECT_TRUE(so.myleagueReward.contains("gem"));
    EXPECT_TRUE(so.legionLeagueReward.contains("gold"));
    EXPECT_EQ(so.shop.buyProp.size(), so.upgrade.size());
    EXPECT_FALSE(so.shop.buyGem.empty());
    EXPECT_FALSE(so.shop.buyOffer.collectOffer.empty());
    // Every store key is an offer of the shop.
    for (const auto& key : so.GetPayKeys()) EXPECT_GT(so.GetShopPriceByKeys(key), 0) << key;
    EXPECT_TRUE(so.language.contains("en") && so.language.contains("zh"));
    EXPECT_EQ(so.arenaInfo.front().arena, 0);

    // Completing again gives the same record.
    ShipOutside once = so;
    // A second pass has to rebuild its lists; appending to them would double the sizes compared
    // below.
    so.InitSpecialData();
    EXPECT_EQ(so.arenaInfo.size(), once.arenaInfo.size());
    EXPECT_EQ(so.chest.size(), once.chest.size());
    EXPECT_EQ(so.achInfo.front().condition, once.achInfo.front().condition);
    EXPECT_EQ(so.shop.buyGem.size(), once.shop.buyGem.size());

    ASSERT_TRUE(CrewDB::Init());
    EXPECT_FALSE(CrewDB::crewDic.empty());
    bool guideCrew = false;
    for (const auto& [key, crew] : CrewDB::crewDic) guideCrew = guideCrew || crew.color == 0;
    EXPECT_TRUE(guideCrew);
}

TEST_F(LobbyTables, DownloadedTablesWinUnlessTheyCannotBeRead) {
    // The bundle names its component by type, so the types must be registered before a table is
    // loaded from it.
    RegisterCoreComponentTypes(engine::ComponentRegistry::Instance());
    nlohmann::json b = {{"format", "keelhorn-bundle"}, {"version", 1}, {"name", "configs"}};
    // Wraps a table's text the way a bundle carries it, as a template holding one ConfigData
    // component. The extra level of braces makes that component an element of an array.
    auto asset = [](const std::string& name, const std::string& text) {
        return nlohmann::json{{"template",
                               {{"name", name}, {"components", {{{"type", "ConfigData"}, {"fields", {{"text", text}}}}}}}}};
    };
    b["assets"]["crew"] = asset("crew", R"({"downloaded": {"name": "D", "level": 9}})");
    // Deliberately broken, so that the game table has to fall back to the built-in copy.
    b["assets"]["game"] = asset("game", "{broken");
    fs::create_directories(dir / "data");
    std::ofstream(dir / "data" / "configs") << b.dump();

    ASSERT_TRUE(CrewDB::Init());
    // A single crew shows that a downloaded table replaces the built-in one as a whole and is not
    // merged with it.
    ASSERT_EQ(CrewDB::crewDic.size(), 1u);
    EXPECT_EQ(CrewDB::crewDic.Get("downloaded")->level, 9);
    ASSERT_TRUE(GameDB::Init());  // the built-in copy
    EXPECT_FALSE(GameDB::gameBase.ARENA.ARENA_NAME.empty());
    ASSERT_TRUE(ShipOutsideDB::Init());  // not in the bundle: built in
    EXPECT_FALSE(ShipOutsideDB::shipOutside.promptInfo.empty());
}

// Loads the text into the static GameDB and returns a copy, so the result stays as it is when a
// later call loads other rules. EXPECT is used because ASSERT works only in functions that return
// void.
GameBase GameFrom(const char* text) {
    EXPECT_TRUE(GameDB::InitFromText(text));
    return GameDB::gameBase;
}

TEST_F(LobbyTables, ArenasChestsShopAndAchievementsFollowTheRules) {
    // This text sets the shapes that the game data is poured into: the uneven achievement grids,
    // two daily titles, and a mail fee of 99 that is to be replaced.
    ASSERT_TRUE(ShipOutsideDB::InitFromText(R"({
        "achInfo": [{"type": "KILL", "condition": [[1, 2], [3]], "gem": [[7, 7], [7]]},
                    {"type": "WIN", "condition": [[1, 2, 3]], "gem": [[0, 0, 0]]},
                    {"type": "OTHER", "condition": [[5]], "gem": [[6]]}],
        "dailyTaskInfo": [{"title": "a"}, {"title": "b"}],
        "mailFee": 99, "promptInfo": ["x", "y", "z"]
    })"));
    ShipOutside& so = ShipOutsideDB::shipOutside;
    EXPECT_EQ(so.promptInfoCount, 3);
    GameBase g = GameFrom(R"({
        "ARENA": {"ARENA_NAME": ["A", "B", "C"], "ARENA_LEVEL": [100, 200], "UNLOCK_MAPS": [[1, 2], [1, 2, 3], [1, 2, 3]]},
        "CHEST": {"OPEN_TIME": [60], "REWARD": [[{"gold": 12.5, "count": 2, "param": [0.5]}, {"gold": 13.5}, {"gold": -2.5}]]},
        "PRODUCT": {"pack_1": {"price": 5, "pack": "1"}, "gem_diamonds_small": {"price": 7, "name": "Pouch of Gems"},
                    "diamondsx": {"price": 8}, "Diamonds": {"price": 9}},
        "SHOP": {"CHEST": {"silver": [1, 2]}, "MODULE": [{"price": 3, "max": 4}]},
        "PACK": [{"count": 1, "price": 2}],
        "ACHIEVEMENT": {"KILL": [{"condition": 10, "gem": 20}], "WIN": [{"condition": 4, "gem": 1}, {"condition": 5, "gem": 2}, {"condition": 6, "gem": 3}]},
        "DAILY_PROGRESS": [{"column": "win", "condition": 3}, {"column": "kill", "condition": 5}],
        "MAIL_FEE": 10, "MAIL_FEE_RATE": 0.5
    })");
    so.InitSpecialData(g);

    ASSERT_EQ(so.arenaInfo.size(), 3u);
    // The first arena takes the first map of its list, 1. The second takes the map its list adds
    // over the one before, 3. The third adds nothing, which gives -1.
    EXPECT_EQ(so.arenaInfo[0].unlockMap, 1);
    EXPECT_EQ(so.arenaInfo[1].unlockMap, 3);
    EXPECT_EQ(so.arenaInfo[2].unlockMap, -1);
    // Levels are listed from the second arena on, so arena i reads entry i - 1: 100 for index 1
    // and 200 for index 2.
    EXPECT_EQ(so.arenaInfo[1].arena, 100);
    EXPECT_EQ(so.arenaInfo[2].arena, 200);
    EXPECT_EQ(so.arenaInfo[2].name, "C");

    ASSERT_EQ(so.chest.size(), 1u);
    ASSERT_EQ(so.chest[0].size(), 3u);
    EXPECT_EQ(so.chest[0][0].min, 12);  // halves go to the even integer
    EXPECT_EQ(so.chest[0][0].max, 12);
    EXPECT_EQ(so.chest[0][1].min, 14);
    // Rounding halves away from zero would give 13 for 12.5 and -3 for -2.5; rounding to even
    // gives 12 and -2, while 13.5 becomes 14 either way.
    EXPECT_EQ(so.chest[0][2].max, -2);
    EXPECT_EQ(so.chest[0][0].count, 2);
    EXPECT_EQ(so.chest[0][0].quality, std::vector<float>{0.5f});
    EXPECT_EQ(so.chestTime, std::vector<int>{60});

    // "diamonds" anywhere in the key, case as written.
    EXPECT_TRUE(so.shop.buyGem.contains("gem_diamonds_small"));
    EXPECT_TRUE(so.shop.buyGem.contains("diamondsx"));
    // The capital D keeps "Diamonds" from matching "diamonds", so it is sorted with the offers and
    // not with the gems.
    EXPECT_TRUE(so.shop.buyOffer.collectOffer.contains("Diamonds"));
    EXPECT_TRUE(so.shop.buyOffer.collectOffer.contains("pack_1"));
    // Four products went in, so a sum of four means that none was dropped or listed twice.
    EXPECT_EQ(so.shop.buyGem.size() + so.shop.buyOffer.collectOffer.size(), 4u);
    EXPECT_EQ(so.shop.buyChest.Get("silver")->size(), 2u);
    EXPECT_EQ(so.shop.buyOffer.shipPack.size(), 1u);
    // The price lookup covers both lists: "pack_1" is an offer and "diamondsx" a gem product. An
    // unknown key costs 0.
    EXPECT_EQ(so.GetShopPriceByKeys("pack_1"), 5);
    EXPECT_EQ(so.GetShopPriceByKeys("diamondsx"), 8);
    EXPECT_EQ(so.GetShopPriceByKeys("none"), 0);
    // This product has no name in the data, so its description is put together; one that has a
    // name is described by it.
    EXPECT_EQ(so.GetShopDescByKeys("pack_1"), "Value Pack 1");
    EXPECT_EQ(so.GetShopDescByKeys("gem_diamonds_small"), "Pouch of Gems");
    EXPECT_EQ(so.GetShopDescByKeys("none"), "");

    // One reward fills every cell; one per cell fills them in order; others keep theirs.
    EXPECT_EQ(so.achInfo[0].condition, (std::vector<std::vector<int>>{{10, 10}, {10}}));
    EXPECT_EQ(so.achInfo[0].gem, (std::vector<std::vector<int>>{{20, 20}, {20}}));
    // Three rewards meet three cells and go in order, while the single KILL reward above was
    // repeated in all three of its cells.
    EXPECT_EQ(so.achInfo[1].condition, (std::vector<std::vector<int>>{{4, 5, 6}}));
    EXPECT_EQ(so.achInfo[1].gem, (std::vector<std::vector<int>>{{1, 2, 3}}));
    // The game data has no entry for this type, so the loaded 5 stays.
    EXPECT_EQ(so.achInfo[2].condition, (std::vector<std::vector<int>>{{5}}));

    ASSERT_EQ(so.dailyTask.size(), 2u);
    EXPECT_EQ(so.dailyTask[1].info.title, "b");
    EXPECT_EQ(so.dailyTask[1].data.column, "kill");
    EXPECT_EQ(so.mailFee, 10);  // the login value replaces the loaded one
    EXPECT_FLOAT_EQ(so.mailFeeRate, 0.5f);

    // Short lists in the data read as zero entries, never past the end.
    GameBase shortData = GameFrom(R"({"ARENA": {"ARENA_NAME": ["A", "B", "C"], "ARENA_LEVEL": [], "UNLOCK_MAPS": [[4]]}})");
    // Completes the same record again with thinner rules; what the first pass left behind must not
    // show through.
    so.InitSpecialData(shortData);
    ASSERT_EQ(so.arenaInfo.size(), 3u);
    EXPECT_EQ(so.arenaInfo[0].unlockMap, 4);
    EXPECT_EQ(so.arenaInfo[1].arena, 0);
    EXPECT_EQ(so.arenaInfo[1].unlockMap, -1);
    // Without any progress rules there are still two tasks, one per title, each with an empty
    // rule.
    ASSERT_EQ(so.dailyTask.size(), 2u);
    EXPECT_EQ(so.dailyTask[0].data.column, "");
}

TEST_F(LobbyTables, ShipSummariesLeaveOutTheLastShipRecord) {
    ASSERT_TRUE(ShipDB::LoadShips(R"([
        {"ship_id": 1, "name": "a", "ship_type": "DD", "quality": 2, "std_level": 3, "width": 1.5, "length": 9,
         "speed": 12, "part": ["hull"], "hp": [10, 20], "DPS": [1, 2], "mDPS": [3, 4], "sDPS": [5, 6], "PR": [7, 8], "df": [9, 10]},
        {"ship_id": 2, "name": "b", "ship_type": "XX", "hp": [1], "DPS": []},
        {"ship_id": 100, "name": "payload"}])"));
    ShipOutside so;
    // Empty game rules are enough, since the ship summaries come from the ship table loaded above.
    so.InitSpecialData(GameBase{});
    ASSERT_EQ(so.shipsBase.size(), 2u);
    EXPECT_EQ(so.shipsBase[0].category, 2);
    EXPECT_EQ(so.shipsBase[0].baseLevel, 3);
    EXPECT_FLOAT_EQ(so.shipsBase[0].width, 1.5f);
    EXPECT_EQ(so.shipsBase[0].part, std::vector<std::string>{"hull"});
    EXPECT_EQ(so.shipsBase[1].category, 0);  // unknown type
    ASSERT_EQ(so.allSD[0].size(), 2u);
    // Index 1 is the second level: the hp value 20 appears as armor, with 10 from df and 8 from
    // PR.
    EXPECT_EQ(so.allSD[0][1].armor, 20);
    EXPECT_EQ(so.allSD[0][1].DF, 10);
    EXPECT_EQ(so.allSD[0][1].PR, 8);
    ASSERT_EQ(so.allSD[1].size(), 1u);
    EXPECT_EQ(so.allSD[1][0].DPS, 0);  // a per-level list shorter than hp

    // Codes match exactly and anything unknown becomes 0, so 0 can stand for "BB" as well as for a
    // code that was not recognised.
    for (auto [code, n] : {std::pair{"BB", 0}, {"CA", 1}, {"DD", 2}, {"CV", 3}, {"SS", 4}, {"", 0}, {"bb", 0}})
        EXPECT_EQ(ShipOutside::ConvertCategory(code), n) << code;
}

// Every entry is a row of the settings window's language list.
TEST_F(LobbyTables, LanguageEntriesWithoutAUsableCodeOrNameAreNotListed) {
    ASSERT_TRUE(ShipOutsideDB::InitFromText(
        R"({"language": {"en": "English", "": "x", "zz": "Zed", "zh": "  ", "../zh": "Up", "zhk": ""}})"));
    // Copied in iteration order, so the comparison also checks the order of the rows.
    std::vector<std::pair<std::string, std::string>> listed(ShipOutsideDB::shipOutside.language.begin(),
                                                            ShipOutsideDB::shipOutside.language.end());
    // Four entries drop out: the one with an empty code, the code containing a path, and the two
    // whose names are blank or empty.
    EXPECT_EQ(listed, (std::vector<std::pair<std::string, std::string>>{{"en", "English"}, {"zz", "Zed"}}));
}

TEST_F(LobbyTables, CrewExpCreditsAndBadText) {
    ShipOutside so;
    // The list holds running totals and the view shows the step to a level: level 2 gives 250 -
    // 100 = 150. Level 0 and levels outside the list give 0.
    so.crewExp = {0, 100, 250};
    for (auto [level, exp] : {std::pair{0, 0}, {1, 100}, {2, 150}, {3, 0}, {-1, 0}, {99, 0}})
        EXPECT_EQ(so.GetViewCrewExp(level), exp) << level;
    so.crewExp.clear();
    EXPECT_EQ(so.GetViewCrewExp(0), 0);

    so.credits = {"one", "two", "last"};
    auto pages = so.GetCredits();
    // The first page joins every entry but the last, each followed by a blank line; the last entry
    // gets the second page to itself.
    EXPECT_EQ(pages[0], "one\n\ntwo\n\n");
    EXPECT_EQ(pages[1], "last");
    so.credits.clear();
    EXPECT_EQ(so.GetCredits()[0], "");
    EXPECT_EQ(so.GetCredits()[1], "");

    // A text that is not an object leaves the holder unusable and as it was.
    ASSERT_TRUE(ShipOutsideDB::InitFromText(R"({"mailFee": 5, "chestNames": ["a", 7, "c"], "region": {"CN": {"name": "China", "zone": "x"}}})"));
    // The number 7 is not a string, so it reads as empty but keeps its place; dropping it would
    // shift the names that follow.
    EXPECT_EQ(ShipOutsideDB::shipOutside.chestNames, (std::vector<std::string>{"a", "", "c"}));
    EXPECT_EQ(ShipOutsideDB::shipOutside.region.Get("CN")->name, "China");
    EXPECT_EQ(ShipOutsideDB::shipOutside.region.Get("CN")->zone, 0);
    for (const char* bad : {"", "[1]", "{not json"}) {
        EXPECT_FALSE(ShipOutsideDB::InitFromText(bad)) << bad;
        // A failed load clears the flag but not the data: the mail fee of 5 from the good load is
        // still there.
        EXPECT_FALSE(ShipOutsideDB::loaded);
        EXPECT_EQ(ShipOutsideDB::shipOutside.mailFee, 5);
        EXPECT_FALSE(GameDB::InitFromText(bad));
        EXPECT_FALSE(CrewDB::InitFromText(bad));
    }
    ASSERT_TRUE(CrewDB::InitFromText(R"({"b": {"name": "B", "level": 2, "prop": {"speed": 3}}, "a": {"color": 1}})"));
    ASSERT_EQ(CrewDB::crewDic.size(), 2u);
    // Sorted by key, "a" would come first; the dictionary keeps the order of the text instead.
    EXPECT_EQ(CrewDB::crewDic.begin()->first, "b");  // the table's order
    EXPECT_EQ(CrewDB::crewDic.Get("b")->prop.speed, 3);
    EXPECT_EQ(CrewDB::crewDic.Get("a")->color, 1);
}

TEST(FontAndGlobalValues, GameModeHintsAndTimeTexts) {
    struct Case { int mode, team; const char* hint; const char* teamHint; };
    const Case cases[] = {
        {0, 1, "Kill[ffff00]10[-] Enemy to Take Victory", ""},
        {1, 2, "Capture point and keep control to take victory", ""},
        {2, 1, "", ""},
        {3, 1, "ESCORT THE PAYLOAD", "ESCORT THE PAYLOAD"},
        {3, 2, "STOP THE PAYLOAD", "STOP THE PAYLOAD"},
        {4, 1, "ATTACK", "ATTACK"},
        {4, 2, "DEFEND", "DEFEND"},
        {5, 1, "", ""},
    };
    // The team changes the text only in modes 3 and 4; modes 0 and 1 have a hint but no team hint.
    for (const auto& c : cases) {
        EXPECT_EQ(FontDB::GetGameModeHint(c.mode, c.team), c.hint) << c.mode << "/" << c.team;
        EXPECT_EQ(FontDB::GetGameModeTeamHint(c.mode, c.team), c.teamHint) << c.mode << "/" << c.team;
    }
    EXPECT_STREQ(FontDB::KICK_OFFLINE, "Account Logged In Elsewhere");
    EXPECT_STREQ(FontDB::ROOM_FULL, "ROOM_FULL");
    EXPECT_STREQ(FontDB::REPLAY_VIEW, "REPLAY_WATCH");

    // 3725 is 3600 + 2 * 60 + 5. The second argument asks for the seconds; without it anything
    // under a minute gives an empty text.
    EXPECT_EQ(GlobalValue::TimeLeft(3725, true), "1h 2min 5sec");
    EXPECT_EQ(GlobalValue::TimeLeft(59, false), "");
    // 90061 is one day, one hour, one minute and one second. The second is left out, and the
    // trailing space stays.
    EXPECT_EQ(GlobalValue::TimeLeft(90061, false), "1d 1h 1min ");
    EXPECT_EQ(GlobalValue::TimeLeft(-3725, true), "-1h -2min -5sec");
    EXPECT_EQ(GlobalValue::TimeFormatAt(1000, 1000 + 90061), "1d 1h 1min ago");
    // Only 30 seconds have passed, so there is no part to show, and "ago" is not added to nothing.
    EXPECT_EQ(GlobalValue::TimeFormatAt(1000, 1030), "");
    // The moment lies 3660 seconds before a multiple of 86400, which leaves 1h 1min until the next
    // day.
    EXPECT_EQ(GlobalValue::NextDayAt(86400 * 5 - 3660), "1h 1min ");
    EXPECT_EQ(GlobalValue::NextDayAt(86400 * 5 - 30), "");
}

TEST(CrewArchiveRules, PropertiesAddTwiceWhenPositiveAndLevelsShowFromOne) {
    ArchivesProp p;
    p.gun_reload = 2;
    p.subgun_reload = 0;
    p.torpedo_reload = -3;
    p.plane_defense = 1;
    p.speed = 5;
    std::vector<int> totals(10, 0);
    totals[0] = 7;  // a total already there is added to, not replaced
    p.AddUpProp(totals);
    p.AddUpProp(totals);
    // Each call adds twice the value, and there were two calls: 7 + 2 * 2 * 2 = 15 at index 0, 4
    // at index 7 and 20 at index 9. The zero and the negative value add nothing.
    EXPECT_EQ(totals, (std::vector<int>{15, 0, 0, 0, 0, 0, 0, 4, 0, 20}));
    std::vector<int> shortList(3, 0);  // only the indices the list has
    p.AddUpProp(shortList);
    EXPECT_EQ(shortList, (std::vector<int>{4, 0, 0}));

    struct Case { int level, color, viewLevel, viewType; };
    // Stored levels and colors count from zero and are shown from one, so 4 and 2 become 5 and 3.
    for (const Case& c : {Case{0, 0, 1, 1}, Case{4, 2, 5, 3}}) {
        CrewArchives a;
        a.level = c.level;
        a.color = c.color;
        EXPECT_EQ(a.GetViewLevel(), c.viewLevel);
        EXPECT_EQ(a.GetViewType(), c.viewType);
    }
}

}  // namespace
