// The reveal list of an opened chest and the slot countdown, as tables: what
// each card held before, the rank order (count times rarity weight), the
// gold and diamond cards, a part outside the fleet skipped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/ShipOutside.h"
#include "session/LobbyMarks.h"
#include "session/Player.h"
#include "session/records/ReplyRecords.h"
#include "lobby/shop/ChestReveal.h"
#include "lobby/shop/ShopRegister.h"
#include "engine/Registry.h"

namespace {

// Checks the chest reveal list and the slot countdown against a small ship table placed in the
// global ShipOutsideDB. The tests hand chests parsed from JSON to SetOpenInfo, directly or by way
// of Player::UpdateOpenInfo, and read the cards back through Order. The list, its count and
// outGold are static and outlive a test, so TearDown empties them and puts the saved table back.
struct Reveal : ::testing::Test {
    ShipOutside saved;
    void SetUp() override {
        saved = ShipOutsideDB::shipOutside;
        auto& t = ShipOutsideDB::shipOutside;
        t.shipsBase.assign(3, ShipBase{});
        t.shipsBase[0].quality = 0;  // white
        t.shipsBase[1].quality = 1;  // blue
        t.shipsBase[2].quality = 2;  // purple
        // Seconds to open, indexed by chest quality: the countdown cases below get 600 for quality
        // 1 and 3600 for quality 2.
        t.chestTime = {60, 600, 3600};
    }
    void TearDown() override {
        ShipOutsideDB::shipOutside = saved;
        OpenChestPop::openInfos.clear();
        OpenChestPop::count = 0;
        OpenChestPopMarks::outGold = 0;
    }
    // Parts held before the chest, by ship and then slot. A part card takes its starting number
    // from here: ship 1 holds 7 in slot 1, so two more read "1|1:7+2".
    static nlohmann::ordered_json Dock() {
        return nlohmann::ordered_json::parse(
            R"({"ships":[{"modules":[3,0]},{"modules":[0,7]},{"modules":[1,1,1,1]}]})");
    }
    // Inside the fixture this name hides the global Chest type, which is why the countdown test
    // writes ::Chest.
    static SpecialChest Chest(const char* text) {
        SpecialChest c;
        EXPECT_TRUE(kh_record::ReadRecord(nlohmann::json::parse(text), c)) << text;
        return c;
    }
    // Flattens each card to "index:begin+count". The index is "ship|slot" for a part, "3" for the
    // diamonds and "4" for the gold.
    static std::vector<std::string> Order() {
        std::vector<std::string> v;
        for (const OpenInfo& i : OpenChestPop::RevealOrder())
            v.push_back(i.index + ":" + std::to_string(i.begin) + "+" + std::to_string(i.count));
        return v;
    }
};

TEST_F(Reveal, CardsHoldWhatCameBeforeAndRevealByCountTimesWeight) {
    struct Case {
        const char* name;
        const char* chest;
        std::vector<std::string> order;
        // Sums the gold of the listed parts: the chest's own 200 stays out of it, and so does the
        // 50 of a skipped part.
        int outGold;
    } cases[] = {
        {"parts only", R"({"rewards":[{"shipId":0,"moduleIdx":0,"count":10,"gold":5},{"shipId":1,"moduleIdx":0,"count":1}]})",
         {"1|0:0+1", "0|0:3+10"}, 5},  // one blue part (8) before ten white ones (10)
        {"gold and diamonds first", R"({"gold":200,"gem":9,"rewards":[{"shipId":2,"moduleIdx":3,"count":5,"gold":1}]})",
         {"4:100+200", "3:50+9", "2|3:1+5"}, 1},
        {"zero gold and diamonds give no card", R"({"gold":0,"gem":0,"rewards":[{"shipId":1,"moduleIdx":1,"count":2}]})",
         {"1|1:7+2"}, 0},
        {"parts outside the fleet or the table are skipped",
         R"({"gold":1,"rewards":[{"shipId":9,"moduleIdx":0,"count":1,"gold":50},{"shipId":0,"moduleIdx":5,"count":1},)"
         R"({"shipId":-1,"moduleIdx":0,"count":1}]})",
         {"4:100+1"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenChestPop::SetOpenInfo(Chest(c.chest), 100, 50, Dock());
        EXPECT_EQ(Order(), c.order);
        EXPECT_EQ(OpenChestPop::count, static_cast<int>(c.order.size()));  // a build replaces the last
        EXPECT_EQ(OpenChestPopMarks::outGold, c.outGold);
    }
    // Five purple parts rank 450, a weight of 90 each; lower ranks are revealed first.
    EXPECT_EQ(OpenInfo("2|0", 0, 5, 0, 2).rank, 450);
}

TEST_F(Reveal, RepliesThatOpenAChestBuildTheListBeforeTheBalancesChange) {
    RegisterShopComponents(engine::ComponentRegistry::Instance());
    ASSERT_TRUE(Player::revealChest);
    Player p;
    p.gold = 100;
    p.gem = 50;
    p.dock = Dock();
    OpenChestRes r;
    ASSERT_TRUE(kh_record::ReadRecord(
        nlohmann::json::parse(R"({"success":true,"gold":400,"gem":50,"packContent":{"chest":{"gold":300,)"
                              R"("rewards":[{"shipId":0,"moduleIdx":1,"count":2}]}}})"),
        r));
    // The card must start at the old 100 although the reply sets the balance to 400, so the list
    // has to be built first.
    p.UpdateOpenInfo(r);
    EXPECT_EQ(Order(), (std::vector<std::string>{"4:100+300", "0|1:0+2"}));
    EXPECT_EQ(p.gold, 400);
    Player::revealChest = nullptr;
}

TEST_F(Reveal, SlotCountdownFollowsItsRules) {
    struct Case {
        const char* name;
        int quality, arena;
        int64_t ts;
        bool empty;
        // The two functions differ at the edges. An empty or ready slot counts down as -1. With
        // the clock at 50 and the start at 100, the countdown is 100 + 3600 - 50 = 3650, while the
        // remaining time is capped at 3600.
        int64_t now, countdown, remaining;
    } cases[] = {
        {"empty slot", 1, 1, 100, true, 100, -1, 600},
        {"not started", 1, 1, 0, false, 100, 0, 500},
        {"started", 1, 1, 100, false, 160, 540, 540},
        {"ready", 1, 1, 100, false, 700, -1, 0},
        {"guide chest takes 5 s", 0, 0, 100, false, 103, 57, 2},
        {"guide chest ready", 0, 0, 100, false, 105, -1, 0},
        {"clock behind the start", 2, 1, 100, false, 50, 3650, 3600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::Chest ch;
        ch.quality = c.quality;
        ch.arena = c.arena;
        ch.ts = c.ts;
        ch.empty = c.empty;
        EXPECT_EQ(ch.GetCountDownTime(c.now), c.countdown);
        EXPECT_EQ(ChestRemaining(ch, c.now), c.remaining);
    }
}

}  // namespace
