// The panel base's display rules over a small lobby table and fleet: ship
// progress states, part counts and costs, power, and the chest, offer,
// league and deck texts.
#include <gtest/gtest.h>

#include <limits>

#include "core/ShipOutside.h"
#include "ui/BasePanel.h"
#include "ui/ClanWindowMag.h"
#include "ui/ProfileView.h"
#include "tests/ui/ShellFixture.h"

namespace {

// Checks the display helpers against small tables whose results can be worked out by hand. SetUp
// saves the global ship table, installs its own and points the profile hooks at this fixture's
// fleet and decks; TearDown undoes both. A test usually calls Hold to describe ship 0, then
// compares what the BasePanel statics return with literal texts and numbers. The helpers read the
// tables and hooks as they are at the moment of the call, so a test may change either between two
// checks.
struct DisplayHelpers : ShellFixture {
    ShipOutside saved;
    std::map<int, HeldShip> fleet;
    std::vector<std::string> decks;

    void SetUp() override {
        ShellFixture::SetUp();
        // The table is a static that outlives the test, so it has to be copied before the
        // assignment at the end of SetUp replaces it.
        saved = ShipOutsideDB::shipOutside;
        ShipOutside t;
        // Ship 0: quality 1, four levels needing 10, 20, 30 parts (a fourth entry makes level 3 the last but one).
        t.shipsBase = {{"Vesper", 1, 0, 0, 0, 0, 2, {"Hull", "Gun", "Engine", "Radar"}},
                       {"Tern", 0, 3, 0, 0, 0, 0, {"Deck", "Wing", "Hangar", "Tower"}}};
        t.shipsCategory = {{"BB", "bb_img"}, {"CA", "ca_img"}, {"DD", "dd_img"}, {"CV", "cv_img"}, {"SS", "ss_img"}};
        // The outer index is the ship's quality and each pair is parts, then gold. Ship 0 has
        // quality 1, so its first step costs 10 parts and 1234 gold.
        t.upgrade = {{{10, 500}, {10, 600}}, {{10, 1234}, {20, 2000}, {30, 3000}}};
        // Only ship 0 has strength rows, one per level. The fifth column is the power (1000, 1012,
        // 1040) that the power checks rely on; the first column feeds the GetShipPropMax check.
        t.allSD = {{{100, 0, 10, 5, 1000, 7}, {150, 0, 12, 6, 1012, 8}, {200, 0, 14, 7, 1040, 9}}};
        t.shop.buyProp = {{5, 3}, {8, 4}};
        t.chestNames = {"", "Silver Chest", "Golden Chest"};
        ChestInfo c;
        c.count = 7;
        // The helpers skip index 0 and report from index 1 on, so five entries give four results.
        // A value below 1 reads as a chance, a value of 1 or more as a guaranteed number of parts.
        c.quality = {0, 0.5f, 0.005f, 0, 3};
        t.chest = {{c}, {c}};
        t.arenaInfo = {{"Harbour", 0, 0}, {"Reef", 100, 0}, {"Straits", 200, 0}, {"Gulf", 300, 0}, {"Cape", 400, 0},
                       {"Shoal", 500, 0}, {"Deep", 600, 0}};
        t.shop.buyGem["gem_small"] = OfferOne{0, 0, 60, 0, 0, 30, 0, "", "Handful", 50};
        t.shop.buyGold = {{1000, 1200, 90, "Bag"}};
        ShipOutsideDB::shipOutside = t;
        // Looks the ship up in fleet at each call, so a later Hold takes effect at once. A ship
        // without an entry reads as not held, which is how ship 1 appears throughout.
        ProfileView::ship = [this](int s) -> std::optional<HeldShip> {
            auto it = fleet.find(s);
            if (it == fleet.end()) return std::nullopt;
            return it->second;
        };
        ProfileView::deckName = [this](int d) { return d < static_cast<int>(decks.size()) ? decks[static_cast<size_t>(d)] : ""; };
        language["Crew {0}"] = "Crew no. {0}";
        language["Reef"] = "Reef Waters";
    }
    void TearDown() override {
        ShipOutsideDB::shipOutside = saved;
        // Both hooks capture this fixture, and gtest destroys the fixture after each test. Left
        // set, they would point at a dead object.
        ProfileView::ship = nullptr;
        ProfileView::deckName = nullptr;
        ShellFixture::TearDown();
    }
    // Replaces the whole record of ship 0: level, parts per slot, and which slots are enhanced at
    // this level. Nothing carries over from an earlier call.
    void Hold(int level, std::vector<int> modules, std::vector<bool> active) { fleet[0] = {level, modules, active}; }
};

// A slot counts as ready when it holds the parts its level needs and isn't enhanced yet. At level
// 1 the need is 20: with {40, 25, 3, 0} and slot 0 enhanced, slot 1 makes the state 6. Drop slot 1
// to 3 and the state is 5, since the 40 in the enhanced slot no longer count.
TEST_F(DisplayHelpers, ShipStatesFromPartsAndEnhancedSlots) {
    struct Case {
        const char* what;
        int level;
        std::vector<int> modules;
        std::vector<bool> active;
        int state;
    } cases[] = {
        {"not built, 3 of 4 ready", 0, {10, 10, 12, 3}, {false, false, false, false}, 3},
        {"not built, all ready", 0, {10, 10, 12, 30}, {false, false, false, false}, 4},
        {"built, one ready", 1, {40, 25, 3, 0}, {true, false, false, false}, 6},
        {"built, none ready", 1, {40, 3, 3, 0}, {true, false, false, false}, 5},
        {"built, all enhanced", 1, {0, 0, 0, 0}, {true, true, true, true}, 7},
        {"at the last level", 3, {0, 0, 0, 0}, {true, true, true, true}, 8},
    };
    for (const Case& c : cases) {
        Hold(c.level, c.modules, c.active);
        EXPECT_EQ(BasePanel::ShipStatus(0), c.state) << c.what;
    }
}

TEST_F(DisplayHelpers, PartCountsTextsAndLimits) {
    Hold(1, {12, 3, 12, 70}, {false, false, true, false});  // level 1 needs 20
    language["FULL_LEVEL"] = "Full";
    Hold(1, {22, 3, 22, 70}, {false, false, true, false});
    EXPECT_EQ(BasePanel::ShipPropInfo(0, 0, true), "[F8E186]22 / 20");
    EXPECT_EQ(BasePanel::ShipPropInfo(0, 1, true), "[FFFFFF]3 / 20");
    EXPECT_EQ(BasePanel::ShipPropInfo(0, 2, true), "22");  // enhanced at this level
    // An int as third argument shows that number in place of the held 3, and without a colour tag.
    // The bool form above colours by whether the need is met.
    EXPECT_EQ(BasePanel::ShipPropInfo(0, 1, 7), "7 / 20");
    EXPECT_EQ(BasePanel::ShipUpgrade(0, 0), 1);
    EXPECT_EQ(BasePanel::ShipUpgrade(0, 1), 0);
    EXPECT_FLOAT_EQ(BasePanel::ShipPropValue(0, 3), 1.0f);  // 70 of 20, capped
    EXPECT_FLOAT_EQ(BasePanel::ShipPropValue(0, 1), 0.15f);
    // Levels 1 and 2 still need 20 + 30: only slot 3 holds a surplus, 20.
    EXPECT_EQ(BasePanel::ShipPropOverNum(0), 20);
    EXPECT_TRUE(BasePanel::ShipPropOverLimit(0, 3));
    // Slot 0 holds 22, well short of the 50 that levels 1 and 2 take together.
    EXPECT_FALSE(BasePanel::ShipPropReachLimit(0, 0, false));
    EXPECT_TRUE(BasePanel::ShipPropReachLimit(0, 3, true));  // 70 >= 50 + the shop's 4
    EXPECT_EQ(BasePanel::DonateShipPropInfoNew(0, 1), "[00FFFFFF]3[-]/20");
    EXPECT_EQ(BasePanel::DonateShipPropInfoNew(0, 2), "[00FFFFFF]22[-]");
    EXPECT_EQ(BasePanel::DonateShipPropInfo(0, 1), "[FFA953FF]3[-]/20");
    EXPECT_EQ(BasePanel::DonateShipPropInfo(0, 2), "[FFA953FF]22[-]/20");  // enhanced or not
    EXPECT_EQ(BasePanel::DonateShipPropInfo(5, 0), "[FFA953FF]0[-]/0");     // a ship outside the table
    Hold(3, {5, 0, 0, 0}, {true, true, true, true});
    // At the last level there is no next step, so the answer is -1, distinct from the 0 of a slot
    // that merely lacks parts.
    EXPECT_EQ(BasePanel::ShipUpgrade(0, 0), -1);
    // The result is the language key itself, even though the language table holds a text for it.
    EXPECT_EQ(BasePanel::ShipPropInfo(0, 0, true), "FULL_LEVEL");
    EXPECT_EQ(BasePanel::ShipPropInfo(0, 0, false), "5");
    Hold(0, {10, 0, 0, 0}, {false, false, false, false});
    // The 10 parts held equal the 10 passed in, and the ship isn't built.
    EXPECT_TRUE(BasePanel::ShipPropIsNew(0, 0, 10));
    EXPECT_EQ(BasePanel::ShipPropInfo(0, 0, true), "10");  // not built: the bare count
}

// ShowUpgradeStatus receives only the slot's transform, so it reaches the label, bar and arrow
// through the tree built here. The object names and the label's place under SpriteInfoBack are
// part of what is tested.
TEST_F(DisplayHelpers, TheSlotWidgetsShowTheArrowOnlyForAReadySlotNotEnhanced) {
    auto* slot = engine::GameObject::Create("Slot", &panelGo->transform());
    auto* back = engine::GameObject::Create("SpriteInfoBack", &slot->transform());
    engine::GameObject::Create("LabelLvInfo", &back->transform())->AddComponent<LocalizedLabel>();
    auto* bar = engine::GameObject::Create("ProgressProp", &slot->transform())->AddComponent<widgets::ProgressBar>();
    auto* arrow = engine::GameObject::Create("SpriteArrow", &slot->transform());
    Hold(1, {25, 25, 5}, {false, true, false});
    BasePanel::ShowUpgradeStatus(&slot->transform(), 0, 0, false, 0);
    EXPECT_TRUE(arrow->activeSelf());
    // 25 parts of 20 would be 1.25; the bar stops at full.
    EXPECT_FLOAT_EQ(bar->value(), 1.0f);
    BasePanel::ShowUpgradeStatus(&slot->transform(), 0, 1, false, 0);
    EXPECT_FALSE(arrow->activeSelf());  // enhanced
    // The flag and the 10 make the slot show the given count instead of the 5 held: 10 / 20 fills
    // half the bar.
    BasePanel::ShowUpgradeStatus(&slot->transform(), 0, 2, true, 10);
    EXPECT_FALSE(arrow->activeSelf());
    EXPECT_FLOAT_EQ(bar->value(), 0.5f);
    EXPECT_EQ(back->transform().Find("LabelLvInfo")->gameObject().GetComponent<LocalizedLabel>()->text(), "10 / 20");
}

TEST_F(DisplayHelpers, NamesPicturesCostsAndPower) {
    Hold(0, {0, 0, 0, 0}, {false, false, false, false});
    EXPECT_EQ(BasePanel::ShipName(0), "VESPER");
    EXPECT_EQ(BasePanel::ShipImg(0), "arena_vesper");
    EXPECT_EQ(BasePanel::ShipTypeName(0), "BB");
    EXPECT_EQ(BasePanel::GetTypeName("CV"), "CV");
    // An unknown category falls back to the first one in the table.
    EXPECT_EQ(BasePanel::GetTypeName("XX"), "BB");
    EXPECT_EQ(BasePanel::ShipPropImg(0, 2), "ship_VESPER_2");
    EXPECT_EQ(BasePanel::ShipLvImage(0), "ship_lv_3");  // not built: level 1's badge, base 2
    EXPECT_EQ(BasePanel::ShipLvImage(-1), "ship_lv_0");
    EXPECT_EQ(BasePanel::ShipChooseBg(0), "ship_choose_bg_1");
    Hold(0, {0, 0, 0, 0}, {false, false, false, false});
    // Build, and a kind the helper doesn't know, cost the full 1234 of the first step. Enhance and
    // Upgrade cost 987, which is 1234 x 0.8 = 987.2 without its fraction.
    for (auto [kind, gold] : std::vector<std::pair<std::string, int>>{{"Enhance", 987}, {"Upgrade", 987}, {"Build", 1234}, {"x", 1234}})
        EXPECT_EQ(BasePanel::ShipUpgradeGold(0, kind), gold) << kind;
    // Three parts at 8 each, the price in the second buyProp row.
    EXPECT_EQ(BasePanel::PropPrice(0, 1, 3), 24);
    EXPECT_EQ(BasePanel::ShipPowerInstensify(0, 0), 3);  // (1012 - 1000) / 5 = 2.4, up
    EXPECT_EQ(BasePanel::ShipPowerInstensify(0, 1), 6);  // 28 / 5 = 5.6, up
    // At level 0 the two enhanced slots add nothing. From level 1 on, each adds one step, as the
    // next line shows: 1012 + 2 x 6 = 1024.
    EXPECT_EQ(BasePanel::GetCurrentShipPower({true, true, false, false}, 0, 0), 1000);
    EXPECT_EQ(BasePanel::GetCurrentShipPower({true, true, false, false}, 0, 1), 1012 + 2 * 6);
    EXPECT_EQ(BasePanel::GetShipPropMax(0, 0), 200);  // the strongest of its kind at its last level
    auto* star = engine::GameObject::Create("Star", &panelGo->transform())->AddComponent<widgets::Sprite>();
    BasePanel::SetShipStar(0, star, true);
    EXPECT_EQ(star->spriteName, "star_1");
    BasePanel::SetShipStar(1, star, false);
    EXPECT_FALSE(star->gameObject().activeSelf());  // quality 0 has no star
}

// A top-level ship whose record still reports enhanced slots: the table has no
// row above, so no step is added, and the ship page and the player card agree.
TEST_F(DisplayHelpers, ATopLevelShipReportingEnhancedSlotsShowsItsLevelsPower) {
    // The new row gets index 3, so level 3 has a power of its own but no row after it to take a
    // difference from.
    ShipOutsideDB::shipOutside.allSD[0].push_back({250, 0, 16, 8, 1070, 10});  // level 3, the top of quality 1
    EXPECT_EQ(BasePanel::ShipPowerInstensify(0, 3), 0);
    EXPECT_EQ(BasePanel::GetCurrentShipPower({true, true, false, false}, 0, 3), 1070);
    EXPECT_EQ(BasePanel::GetCurrentShipPower({true, true, false, false}, 0, 3),
              ClanWindowMag::GetCurrentShipPower({true, true, false, false}, 0, 3));
}

// A record at the top of the wire's range reads as a large number, never as a
// wrapped negative one: the level picture's name and the excess to sell.
TEST_F(DisplayHelpers, TopOfRangeLevelsAndCountsDoNotWrap) {
    const int top = std::numeric_limits<int>::max();
    Hold(top, {top, top, top, 0}, {false, false, false, false});
    // 2LL makes the expected sum 64-bit; in int, 2 + top would overflow.
    EXPECT_EQ(BasePanel::ShipLvImage(0), "ship_lv_" + std::to_string(2LL + top));
    EXPECT_EQ(BasePanel::ShipLvImage(0, top), "ship_lv_" + std::to_string(2LL + top));
    // Three slots at the int maximum add up to more than an int holds, so the total stops at the
    // maximum.
    EXPECT_EQ(BasePanel::ShipPropOverNum(0), top);  // past the last level every part is excess
    Hold(3, {5, 0, 7, 1}, {true, true, true, true});
    // At the last level nothing more is needed, enhanced slots included: 5 + 0 + 7 + 1.
    EXPECT_EQ(BasePanel::ShipPropOverNum(0), 13);
}

TEST_F(DisplayHelpers, ChestContentsGuaranteesAndChances) {
    // 0.005 is half a percent, shown as "<1%" instead of a rounded 0%. The guaranteed 3 has no
    // chance to show and leaves its text empty.
    EXPECT_EQ(BasePanel::ChestProbability(1, 0, false, 1), (std::vector<std::string>{"50%", "<1%", "", ""}));
    EXPECT_EQ(BasePanel::ChestLeast(1, 0, false, 1), (std::vector<int>{0, 0, 0, 3}));
    // An MVP chest turns the even chance into a guaranteed part.
    EXPECT_EQ(BasePanel::ChestLeast(1, 0, true, 1), (std::vector<int>{1, 0, 0, 6}));
    EXPECT_EQ(BasePanel::ChestProbability(1, 0, true, 1)[0], "");
    // 7 x 1.5, doubled for the MVP, is 21. Without MVP, 7 x 1.1 = 7.7 goes up to 8.
    EXPECT_EQ(BasePanel::ChestProp(1, 0, true, 1.5f), "x21");
    EXPECT_EQ(BasePanel::ChestProp(1, 0, false, 1.1f), "x8");
    // Table decimals count as written, not as their nearest float: 25 x 1.2 is 30, 10 x 0.7 is 7,
    // a chance of 0.29 is 29%.
    auto& chest = ShipOutsideDB::shipOutside.chest[1][0];
    chest.count = 25;
    chest.quality = {0, 0.7f, 0.29f, 0.145f};
    struct Exact { bool mvp; float plus; const char* prop; std::vector<int> least; std::vector<std::string> odds; } exact[] = {
        {false, 1.2f, "x30", {0, 0, 0}, {"84%", "34%", "17%"}},
        {true, 1.2f, "x60", {1, 0, 0}, {"", "69%", "34%"}},
        {false, 1.0f, "x25", {0, 0, 0}, {"70%", "29%", "14%"}},
        {false, 1.01f, "x26", {0, 0, 0}, {"70%", "29%", "14%"}},
    };
    // Counts round up, guarantees and chances down. For an MVP at 1.2 the factor is 2.4: 0.7
    // becomes 1.68, so one part is guaranteed and its chance text is blank, while 0.29 becomes
    // 0.696 and reads 69%. At 1.01, 25.25 parts already show as x26.
    for (const Exact& e : exact) {
        EXPECT_EQ(BasePanel::ChestProp(1, 0, e.mvp, e.plus), e.prop) << e.plus << " " << e.mvp;
        EXPECT_EQ(BasePanel::ChestLeast(1, 0, e.mvp, e.plus), e.least) << e.plus << " " << e.mvp;
        EXPECT_EQ(BasePanel::ChestProbability(1, 0, e.mvp, e.plus), e.odds) << e.plus << " " << e.mvp;
    }
    chest.quality = {0, 7.0f, 0.7f};
    EXPECT_EQ(BasePanel::ChestLeast(1, 0, false, 1.0f), (std::vector<int>{7, 0}));
    EXPECT_EQ(BasePanel::ChestLeast(1, 0, true, 5.0f), (std::vector<int>{70, 7}));  // 0.7 x 10, not 6.99
    ShipOutsideDB::shipOutside.chest[1][0].min = 95;
    ShipOutsideDB::shipOutside.chest[1][0].max = 201;
    struct Gold { bool mvp; float plus; const char* text; } golds[] = {
        {false, 1.0f, "85~222"},                 // 85.5 down, 221.1 up
        {true, 1.0f, "[00FF00]171~443[-]"},      // the MVP bonus doubles the range
        {false, 1.5f, "[00FF00]128~332[-]"},
    };
    // The range is widened by a tenth at each end after the bonuses. At 1.5, 95 becomes 142.5,
    // then 128.25, shown as 128; 201 becomes 301.5, then 331.65, shown as 332. The green tag
    // appears only when a bonus applies.
    for (const Gold& g : golds) EXPECT_EQ(BasePanel::ChestGold(1, 0, g.mvp, g.plus), g.text) << g.mvp << " " << g.plus;
    EXPECT_EQ(BasePanel::ChestGold(9, 0, false, 1), "");  // no such chest
    EXPECT_EQ(BasePanel::ChestName(0), "Training Chest");
    EXPECT_EQ(BasePanel::ChestName(2), "Golden Chest");
    EXPECT_EQ(BasePanel::ChestLeastDesc(7), "Contain:");
    EXPECT_EQ(BasePanel::ChestLeastDesc(1), "Contains at least:");
    auto* badge = engine::GameObject::Create("Badge", &panelGo->transform())->AddComponent<widgets::Sprite>();
    struct Case { int arena, quality; bool shown; } cases[] = {{0, 1, false}, {3, 1, true}, {3, 7, false}, {3, 8, false}};
    // Arena 0 and qualities 7 and 8 hide the badge, but the sprite name is set in every case.
    for (const Case& c : cases) {
        BasePanel::SetChestArenaImg(badge, c.arena, c.quality);
        EXPECT_EQ(badge->gameObject().activeSelf(), c.shown) << c.arena << " " << c.quality;
        EXPECT_EQ(badge->spriteName, "chest_arena_" + std::to_string(c.arena));
    }
}

TEST_F(DisplayHelpers, OffersLeaguesNamesAndDecks) {
    // Kind 3 is a gem offer, found by its key and priced in money. Kind 4 is a gold offer, found
    // by its index and priced as a bare number.
    EXPECT_EQ(BasePanel::GemOrGoldPrice(0, 3, "gem_small"), "CNY 30.00");
    EXPECT_EQ(BasePanel::GemOrGoldPrice(0, 4, ""), "90");
    EXPECT_EQ(BasePanel::GemOrGoldNum(0, 3, "gem_small"), 60);
    EXPECT_EQ(BasePanel::GemOrGoldOriginal(0, 4, ""), 1200);
    EXPECT_EQ(BasePanel::GemOrGoldName(0, 4, ""), "Bag");
    EXPECT_EQ(BasePanel::GemOrGoldImg(2, 3), "s_gem_2");
    EXPECT_EQ(BasePanel::GemOrGoldIcon(4), "gold_icon");
    EXPECT_EQ(BasePanel::GetArenaName(0), "Harbour");
    EXPECT_EQ(BasePanel::GetArenaName(1), "Reef Waters I");
    EXPECT_EQ(BasePanel::GetArenaName(4), "Cape I");
    EXPECT_EQ(BasePanel::GetArenaName(6), "Deep III");
    decks = {"Vanguard", ""};
    EXPECT_EQ(BasePanel::GetViewDeckName(0, true), "Vanguard");
    // Deck 2 lies past the two names, so the numbered text is used, counting from 1. With false
    // the bare number comes back.
    EXPECT_EQ(BasePanel::GetViewDeckName(2, true), "Crew no. 3");
    EXPECT_EQ(BasePanel::GetViewDeckName(2, false), "3");
    auto* legion = AddLabel("Legion", "", &panelGo->transform());
    auto* name = AddLabel("Name", "", &panelGo->transform());
    BasePanel::ShowNC(legion, name, "[FF0000]Sea Wolves", false);
    EXPECT_EQ(legion->text(), "[FF0000]Sea Wolves");
    EXPECT_EQ(name->transform().localPosition().y, 20);
    // The last flag blanks the legion text even though one is passed, and the name drops from 20
    // back to 0 to fill the gap.
    BasePanel::ShowNC(legion, name, "x", true);
    EXPECT_EQ(legion->text(), "");
    EXPECT_EQ(name->transform().localPosition().y, 0);
}

TEST_F(DisplayHelpers, ShipQuestsAskForTheQualityOrElseTheType) {
    // Ship 0: quality 1, category 0 ("BB"); ship 1: quality 0, category 3 ("CV").
    ShipOutsideDB::shipOutside.taskInfo = {
        {"", "BB", -1}, {"", "CV", -1}, {"", "", 1}, {"", "CV", 1}, {"", "", -1}};
    std::vector<int> tids;
    // Captures the local by reference, so assigning tids in the loop changes what the next call
    // sees.
    ProfileView::questTids = [&tids] { return tids; };
    struct Case { std::vector<int> tids; int ship0, ship1; } cases[] = {
        {{}, 0, 0},
        {{0}, 1, 0},           // the type decides
        {{1}, 0, 1},
        {{2, 3}, 2, 0},        // a quality wins over the type it names
        {{4}, 0, 0},           // quality -1 without a type asks for nothing
        {{0, 0, 7, -1}, 2, 0}, // rows the table lacks count for nothing
    };
    // CheckIsQuest returns how many quests the ship serves, not a yes or no: a repeated row counts
    // twice. For {2, 3} both rows ask for quality 1, so ship 0 gets 2 and ship 1 gets 0, although
    // row 3 names its type. Ship 9 is outside the table and gets 0.
    for (const Case& c : cases) {
        tids = c.tids;
        EXPECT_EQ(BasePanel::CheckIsQuest(0), c.ship0);
        EXPECT_EQ(BasePanel::CheckIsQuest(1), c.ship1);
        EXPECT_EQ(BasePanel::CheckIsQuest(9), 0);
    }
    // TearDown doesn't reset this hook, and its lambda refers to a local of this test, so it has
    // to be cleared here. An unset hook then counts as no quests.
    ProfileView::questTids = nullptr;
    EXPECT_EQ(BasePanel::CheckIsQuest(0), 0);
    EXPECT_EQ(BasePanel::ShipUnlock(0), -1);
}

}  // namespace
