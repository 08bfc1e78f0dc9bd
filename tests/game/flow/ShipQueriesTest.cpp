// Ship and part queries answered from the lobby ship table and the dock.
#include "FlowFixture.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game/GameCore.h"
#include "game/PlatformHooks.h"
#include "platform/AnalyticsReport.h"
#include "session/BattleResultApply.h"
#include "core/KeelhornFileMgr.h"
#include "core/ShipOutside.h"
#include "session/Player.h"

namespace {

struct ShipQueries : FlowFixture {
    GameCore* core = nullptr;

    void SetUp() override {
        FlowFixture::SetUp();
        ASSERT_TRUE(ShipOutsideDB::InitFromText(R"({
            "shipsCategory": [{"name": "battle", "img": "tab_bb"}, {"name": "cruiser", "img": "tab_ca"}],
            "shipsBase": [{"name": "Harrow", "quality": 0, "category": 1},
                          {"name": "ketch", "quality": 1, "category": 0},
                          {"name": "stray", "quality": 5, "category": 9}],
            "upgrade": [[{"count": 2, "gold": 5}, {"count": 4, "gold": 10}],
                        [{"count": 10, "gold": 50}]]
        })"));
        core = &GameCore::Instance();
        core->pd = std::make_shared<Player>();
        core->pd->dock = nlohmann::json::parse(R"({
            "current": 1,
            "ships": [{"level": 1, "modules": [3, 7, 9], "active": [false, true]},
                      {"level": 1, "modules": [6], "active": [false]},
                      {"level": 0, "modules": [1], "active": [false]}]
        })").get<Dock>();
    }
    void TearDown() override {
        ShipOutsideDB::shipOutside = ShipOutside{};
        FlowFixture::TearDown();
    }
};

TEST_F(ShipQueries, SpriteNameQualityLevelAndCategory) {
    EXPECT_EQ(core->ShipPropImg(0, 2), "ship_HARROW_2");
    EXPECT_EQ(core->ShipPropImg(1, 0), "ship_KETCH_0");
    EXPECT_EQ(core->ShipQuality(1), 1);
    EXPECT_EQ(core->ShipLv(0), 1);
    EXPECT_EQ(core->GetCurrentShipId(), 1);
    const ShipCategory* cat = core->GetSHipCatgory(0);
    ASSERT_NE(cat, nullptr);
    EXPECT_EQ(cat->name, "cruiser");
    EXPECT_EQ(cat->img, "tab_ca");
}

TEST_F(ShipQueries, DonationTextShowsTheNeededCountOnlyForAnOpenStep) {
    struct Case {
        int ship, part;
        const char* text;
    } cases[] = {
        {0, 0, "[00FFFFFF]3[-]/4"},  // not active, level 1 of 2 steps: step 1 needs 4
        {0, 1, "[00FFFFFF]7[-]"},    // active
        {0, 2, "[00FFFFFF]9[-]/4"},  // no active entry counts as not active
        {1, 0, "[00FFFFFF]6[-]"},    // level 1 reaches the single step of quality 1
        {2, 0, "[00FFFFFF]1[-]"},    // quality without upgrade steps
    };
    for (const auto& c : cases)
        EXPECT_EQ(core->DonateShipPropInfoNew(c.ship, c.part), c.text) << c.ship << "/" << c.part;
}

TEST_F(ShipQueries, OutOfRangeIndexesGiveEmptyResults) {
    EXPECT_EQ(core->ShipPropImg(-1, 0), "");
    EXPECT_EQ(core->ShipPropImg(3, 0), "");
    EXPECT_EQ(core->ShipQuality(3), 0);
    EXPECT_EQ(core->ShipLv(-1), 0);
    EXPECT_EQ(core->ShipLv(3), 0);
    EXPECT_EQ(core->GetSHipCatgory(2), nullptr);  // category past the tabs
    EXPECT_EQ(core->GetSHipCatgory(7), nullptr);
    EXPECT_EQ(core->DonateShipPropInfoNew(0, 3), "");
    EXPECT_EQ(core->DonateShipPropInfoNew(0, -1), "");
    EXPECT_EQ(core->DonateShipPropInfoNew(5, 0), "");

    core->pd.reset();
    EXPECT_EQ(core->ShipLv(0), 0);
    EXPECT_EQ(core->GetCurrentShipId(), 0);
    EXPECT_EQ(core->DonateShipPropInfoNew(0, 0), "");
}

// Only mode 1 steers (mode 0 wants a heading no control gives): nothing else is stored or read.
TEST_F(ShipQueries, ChangeControlStoresOnlyTheModeThatSteers) {
    core->ChangeControl(1);
    EXPECT_EQ(KeelhornFileMgr::Instance().LoadControlMode(), std::optional<std::string>("1"));
    for (int refused : {0, 2}) {
        core->ChangeControl(refused);
        EXPECT_EQ(KeelhornFileMgr::Instance().LoadControlMode(), std::optional<std::string>("1")) << refused;
    }
    KeelhornFileMgr::Instance().SaveControlMode("0");  // a save file from before
    EXPECT_EQ(KeelhornFileMgr::Instance().GetControlModeNum(), 1);
}

// The login and offline reports carry the fleet: every built ship by its table
// name with its level, as the analytics hook the client installs fills them.
TEST_F(ShipQueries, TheLoginReportNamesEachBuiltShipWithItsLevel) {
    InstallPlatformHooks();
    core->pd->dock.ships[1].level = 3;
    const AnalyticsReport::PlayerFacts f = AnalyticsReport::facts(*core->pd);
    EXPECT_EQ(f.ships, (ReportParams{{"Harrow", "1"}, {"ketch", "3"}}));  // the unbuilt third ship is left out
    EXPECT_TRUE(f.chests.empty());  // no chest slots yet
    AnalyticsReport::facts = nullptr;
}

TEST_F(ShipQueries, TheLoginReportCountsTheHeldChestsByQuality) {
    InstallPlatformHooks();
    ShipOutsideDB::shipOutside.chestNames = {"wood", "silver", "gold"};
    core->pd->bonus = ResultBonus::FromJson(nlohmann::json::parse(R"({"chests": [
        {"quality": 2, "empty": false}, {"quality": 0, "empty": false}, {"quality": 2, "empty": false},
        {"quality": 1, "empty": true}, {"quality": 7, "empty": false}]})"));
    const AnalyticsReport::PlayerFacts f = AnalyticsReport::facts(*core->pd);
    // Empty slots and a quality the table does not name are not counted.
    EXPECT_EQ(f.chests, (ReportParams{{"wood", "1"}, {"gold", "2"}}));
    AnalyticsReport::facts = nullptr;
}

}  // namespace
