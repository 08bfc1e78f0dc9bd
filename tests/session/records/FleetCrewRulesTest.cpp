// The fleet and crew records' own rules: part packs, a donation's slot
// count, enhanced slots, the built ships of the reports, the recruit
// guarantees, the captain's experience within a level and the per-ship deck
// choice.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/ShipOutside.h"
#include "session/records/SubRecords.h"

namespace {

using json = nlohmann::ordered_json;

TEST(FleetRules, PacksSlotsAndDonations) {
    struct Case {
        std::vector<kh_record::Flag> pack;
        bool any;
        std::vector<bool> slots;  // CheckShipPartCanBuy for -1, 0..3, 4
    } cases[] = {
        {{}, false, {false, false, false, false, false, false}},
        {{false, false, false, false}, false, {false, false, false, false, false, false}},
        {{false, true, false, true}, true, {false, false, true, false, true, false}},
    };
    for (const Case& c : cases) {
        Ship s;
        s.pack = c.pack;
        EXPECT_EQ(s.CheckShipHasPack(), c.any);
        for (int p = -1; p <= 4; ++p) EXPECT_EQ(s.CheckShipPartCanBuy(p), c.slots[static_cast<size_t>(p + 1)]) << p;
    }
    Ship s;
    s.modules = {1, 2, 3, 4};
    EXPECT_TRUE(s.AddModule(2, 9, 5));  // the new total, not an addition
    EXPECT_EQ(s.modules, (std::vector<int>{1, 2, 9, 4}));
    EXPECT_FALSE(s.AddModule(4, 9, 5));
    EXPECT_FALSE(s.AddModule(-1, 9, 5));
    EXPECT_EQ(s.modules, (std::vector<int>{1, 2, 9, 4}));
}

TEST(FleetRules, ActiveCountsAndTheBuiltShipsOfTheReports) {
    ShipOutside saved = ShipOutsideDB::shipOutside;
    ShipOutsideDB::shipOutside.shipsBase.resize(3);
    ShipOutsideDB::shipOutside.shipsBase[0].name = "Bastion";
    ShipOutsideDB::shipOutside.shipsBase[1].name = "Halberd";
    ShipOutsideDB::shipOutside.shipsBase[2].name = "Needle";
    auto dock = json::parse(R"({"current":5,"ships":[
        {"level":3,"active":[true,false,true,true]},{"level":0,"active":[true,true,true,true]},
        {"level":1,"active":[]},{"level":2,"active":[true]}]})").get<Dock>();
    struct { int ship, active; } counts[] = {{0, 3}, {1, 4}, {2, 0}, {3, 1}, {4, 0}, {-1, 0}};
    for (auto c : counts) EXPECT_EQ(dock.GetActiveCount(c.ship), c.active) << c.ship;
    // Unbuilt ships are left out; a ship past the table is skipped with a log line.
    const auto data = dock.GetShipsData();
    std::vector<std::pair<std::string, std::string>> got(data.begin(), data.end());
    EXPECT_EQ(got, (std::vector<std::pair<std::string, std::string>>{{"Bastion", "3"}, {"Needle", "1"}}));
    EXPECT_EQ(dock.GetCurrentDeck(), 0);  // the current ship is outside the fleet
    ShipOutsideDB::shipOutside = saved;
}

TEST(CrewRules, RecruitGuaranteesCountDownInFives) {
    struct Case {
        std::optional<std::vector<int>> rate;
        int lower, higher;
    } cases[] = {
        {std::nullopt, 5, 5}, {std::vector<int>{7, 10}, 3, 5}, {std::vector<int>{3, 9}, 2, 1},
        {std::vector<int>{0, 0}, 5, 5}, {std::vector<int>{4}, 1, 5}, {std::vector<int>{}, 5, 5},
    };
    for (const Case& c : cases) {
        Crew crew;
        crew.rate = c.rate;
        EXPECT_EQ(crew.GetLowerTimes(), c.lower);
        EXPECT_EQ(crew.GetHigherTimes(), c.higher);
    }
}

TEST(CrewRules, CaptainExperienceWithinTheLevelAndTheCountUpStep) {
    const std::vector<int> exp = {100, 250, 450, 700};
    struct Case {
        int level, exp, view;
        std::string next;
    } cases[] = {
        {0, 41, 41, "Lv.1"},    // level 0: the whole experience
        {1, 130, 30, "Lv.2"},
        {3, 500, 50, "Lv.4"},
        {4, 720, 20, "Lv.5"},   // the top level
        {9, 900, 200, "Lv.10"}, // a level past the table keeps the top step's base
    };
    for (const Case& c : cases) {
        Caption cap;
        cap.level = c.level;
        cap.exp = c.exp;
        EXPECT_EQ(cap.GetViewExp(exp), c.view) << c.level;
        EXPECT_EQ(cap.GetNextLevelText(), c.next);
        EXPECT_EQ(cap.GetNextLevel(), c.level + 1);
    }
    // The count-up step: gained experience / 10, rounded up.
    struct Step { int level, exp, beginExp, beginLevel, step; } steps[] = {
        {0, 41, 0, 0, 5}, {3, 500, 0, 3, 5}, {1, 130, 10, 1, 2}, {2, 260, 0, 0, 26}, {2, 101, 0, 1, 1},
    };
    for (const Step& s : steps) {
        Caption cap;
        cap.level = s.level;
        cap.exp = s.exp;
        EXPECT_EQ(cap.GetViewExpDiff(s.beginExp, s.beginLevel, exp), s.step) << s.level << " " << s.exp;
    }
}

TEST(CrewRules, TheDeckChoicePerShipIsPaddedOnFirstUse) {
    Personal p;
    p.shipAllotCrewData = {2, 1, 0};
    p.InitShipAllotCrewData(5);
    EXPECT_EQ(p.shipAllotCrewData, (std::vector<int>{2, 1, 0, 0, 0}));
    p.InitShipAllotCrewData(2);  // a longer list stays
    EXPECT_EQ(p.shipAllotCrewData.size(), 5u);
    ShipOutside saved = ShipOutsideDB::shipOutside;
    ShipOutsideDB::shipOutside.shipsBase.resize(6);
    p.SetChooseShipAllotCrewData(5, 1);
    EXPECT_EQ(p.GetChooseShipAllotCrewData(5), 1);
    EXPECT_EQ(p.GetChooseShipAllotCrewData(9), 0);  // outside the ships: nothing
    p.SetChooseShipAllotCrewData(-1, 1);
    EXPECT_EQ(p.shipAllotCrewData, (std::vector<int>{2, 1, 0, 0, 0, 1}));
    ShipOutsideDB::shipOutside = saved;
}

}  // namespace
