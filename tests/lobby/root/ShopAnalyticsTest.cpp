// The shop's records reach the analytics: a chest bought in the shop, its
// opening and an achievement claim, each with the balances the reply left.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/GameConfig.h"
#include "core/ShipOutside.h"
#include "lobby/root/MasterControl.h"
#include "session/LobbyMarks.h"
#include "session/Player.h"
#include "lobby/shop/AchPop.h"
#include "lobby/shop/ShopPurchasePop.h"
#include "platform/AnalyticsReport.h"
#include "platform/analytics/TrellumSDK.h"
#include "platform/host/HostServices.h"
#include "tests/lobby/root/LobbyFixture.h"
#include "widgets/Driver.h"

namespace {

using Params = std::vector<std::pair<std::string, std::string>>;

// Runs the lobby with analytics reporting switched on and reads the results back from the calls
// that HostServices has recorded. The switch, REPORT_ID, the shipOutside table and the chest flag
// are static, so they outlive a test and TearDown has to put each one back.
struct ShopAnalytics : LobbyFixture {
    // The whole table by value, because the tests overwrite its chests and achievements in place.
    ShipOutside saved;
    void SetUp() override {
        LobbyFixture::SetUp();
        saved = ShipOutsideDB::shipOutside;
        AnalyticsReport::enable = true;
        GameConfig::REPORT_ID = "0123456789ABCDEF0123456789ABCDEF";
        // Cleared after the base set-up, so its calls don't count. OpenLobby runs later, and
        // whatever it reports stays in the list.
        HostServices::Current().calls.clear();
    }
    void TearDown() override {
        AnalyticsReport::enable = false;
        GameConfig::REPORT_ID.clear();
        ShipOutsideDB::shipOutside = saved;
        // A successful purchase raises this flag until the reveal closes, and the chest test ends
        // with the reveal still open.
        OpenChestPopMarks::isOpen = false;
        LobbyFixture::TearDown();
    }
    // The parameters of each analytics event of that name.
    static std::vector<Params> Events(const std::string& name) {
        std::vector<Params> out;
        // An event carries its name in args[0] and its values in params. The emptiness check has
        // to come before the index.
        for (const ServiceCall& c : HostServices::Current().Of("analytics"))
            if (c.op == "event" && !c.args.empty() && c.args[0] == name) out.push_back(c.params);
        return out;
    }
    // The arguments of each analytics call of that kind ("purchase", "reward").
    static std::vector<std::vector<std::string>> Calls(const std::string& op) {
        // Unlike Events, this returns the positional args, in the order the calls were recorded.
        std::vector<std::vector<std::string>> out;
        for (const ServiceCall& c : HostServices::Current().Of("analytics"))
            if (c.op == op) out.push_back(c.args);
        return out;
    }
    static std::string Param(const Params& p, const std::string& key) {
        auto it = std::find_if(p.begin(), p.end(), [&](const auto& kv) { return kv.first == key; });
        // The marker tells a missing key from one reported with an empty value, and shows up in
        // the failure text.
        return it == p.end() ? "<none>" : it->second;
    }
};

TEST_F(ShopAnalytics, AChestBoughtAndOpenedIsReportedOnceEach) {
    json profile = Profile();
    profile["gem"] = 1000;
    OpenLobby(profile);
    auto& t = ShipOutsideDB::shipOutside;
    // Four by four, so that quality 3 and arena 2, used below, are valid indices.
    t.chest.assign(4, std::vector<ChestInfo>(4));
    t.chestNames = {"", "Giant Chest", "Golden Chest", "Platinum Chest"};
    auto* pop = ShopPurchasePop::Create(Root());
    ASSERT_NE(pop, nullptr);
    pop->ShowItemChest(Root(), "shop3", 3, 300, ShopPurchasePop::GEM, nullptr);
    ui.Frames(2);
    // The price must be covered: with too few diamonds the tap would open the shortage pop-up and
    // send no request.
    const int gemBefore = player->gem;
    ASSERT_GE(gemBefore, 300);
    // A refusal reports nothing.
    Queue("buyChest", json{{"success", false}});
    ASSERT_TRUE(ui.Tap("PopShopPurchase/SpriteBg/ItemBuyChest/BtnChest"));
    ui.Frames(3);
    EXPECT_TRUE(Events(AnalyticsReport::PLAYER_BUY_CHEST_STATUS).empty());

    Queue("buyChest", json{{"success", true}, {"gem", gemBefore - 300}, {"gold", 1000},
                           {"packContent", {{"chest", {{"quality", 3}, {"arena", 2}, {"gold", 120},
                                                       {"rewards", json::array()}}}}}});
    // The refusal left the pop-up open, so the same button is tapped again.
    ASSERT_TRUE(ui.Tap("PopShopPurchase/SpriteBg/ItemBuyChest/BtnChest"));
    ui.Frames(3);
    const auto bought = Events(AnalyticsReport::PLAYER_BUY_CHEST_STATUS);
    ASSERT_EQ(bought.size(), 1u);
    // The earlier balance has to be taken before the reply is merged: 1000 before, 700 after, 300
    // spent.
    EXPECT_EQ(Param(bought[0], "player_front_gem"), std::to_string(gemBefore));
    EXPECT_EQ(Param(bought[0], "player_gem"), std::to_string(gemBefore - 300));
    EXPECT_EQ(Param(bought[0], "player_cost_gem"), "300");
    EXPECT_EQ(Param(bought[0], "player_chest_id"), "3");
    EXPECT_EQ(Param(bought[0], "player_buy_success"), "1");
    // This list covers the whole test, so a single entry also shows that the refused attempt
    // recorded no purchase. The name joins "shop_" with chestNames[3].
    EXPECT_EQ(Calls("purchase"), (std::vector<std::vector<std::string>>{{"shop_Platinum Chest", "1", "300"}}));

    // No further tap is needed: the opening is reported within the frames that follow the
    // purchase.
    const auto opened = Events(AnalyticsReport::PLAYER_OPEN_CHEST_STATUS);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(Param(opened[0], "player_chest_origin"), std::to_string(ChestOrigin::SHOP_CHEST));
    EXPECT_EQ(Param(opened[0], "player_cost_gem"), "300");
    EXPECT_EQ(Param(opened[0], "player_chest_id"), "3");
    EXPECT_EQ(Param(opened[0], "player_chest_gold"), "120");  // the reveal list's gold card
}

TEST_F(ShopAnalytics, AnAchievementClaimReportsTheRewardAndTheClaim) {
    AchievementInfo a;
    a.name = "Ach ever";
    a.type = "ever";
    a.condition = {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}};
    a.gem = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    a.info = {"Win {0} battles", "Win {0} battles", "Win {0} battles"};
    ShipOutsideDB::shipOutside.achInfo = {a, a, a};
    // Entries 0 and 2 keep the type "ever", so the card tapped below, 2, counts battles won.
    ShipOutsideDB::shipOutside.achInfo[1].type = "team";
    json p = Profile();
    // With "ever" at 2 the next step is condition[0][2], 30 wins, which 45 covers. Its reward is
    // gem[0][2], the 3 diamonds that the reply adds.
    p["statistic"]["win"] = 45;
    p["ach"] = {{"ever", 2}};
    OpenLobby(p);
    ASSERT_NE(AchPop::Open(&Root()->transform(), Root()), nullptr);
    ui.Frames(3);
    const int gemBefore = player->gem;
    // The last check compares this entire list, so anything recorded while the lobby opened must
    // go first.
    TrellumSDK::events.clear();
    Queue("achievement", json{{"success", true}, {"gem", gemBefore + 3}, {"ach", {{"ever", 3}}}});
    ASSERT_TRUE(ui.Tap("PopAch/SpriteBg/ScrollAch/GridAch/2/SpriteBg/ItemUnfinished/BtnAch"));
    ui.Frames(2);
    const auto claims = Events(AnalyticsReport::PLAYER_ACHIEVEMENT_STATUS);
    ASSERT_EQ(claims.size(), 1u);
    EXPECT_EQ(Param(claims[0], "player_front_gem"), std::to_string(gemBefore));
    EXPECT_EQ(Param(claims[0], "player_get_gem"), "3");
    EXPECT_EQ(Param(claims[0], "player_achievement_id"), "2");
    EXPECT_EQ(Calls("reward"), (std::vector<std::vector<std::string>>{{"3", AnalyticsReport::REWARD_BY_ACHIEVEMENT}}));
    EXPECT_EQ(TrellumSDK::events, std::vector<std::string>{"ACHIEVEMENT_CONQUEROR_3_REWARD_CLAIMED"});
}

}  // namespace
