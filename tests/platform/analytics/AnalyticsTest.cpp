// The analytics fan-out against the recording host services: names, key
// order and values of the events, the sub-channel that switches everything
// off, the charge pair, the en-US dates, the tracker's milestone names, the
// reporter's missions and the attribution starter.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "core/GameConfig.h"
#include "engine/GameObject.h"
#include "engine/Testing.h"
#include "session/Player.h"
#include "platform/AnalyticsReport.h"
#include "platform/BugReport.h"
#include "platform/NativeMgr.h"
#include "platform/analytics/AttributionStarter.h"
#include "platform/analytics/TrellumSDK.h"
#include "platform/host/HostServices.h"

namespace {

struct Analytics : ::testing::Test {
    engine::testkit::ScopedEngine engine;
    std::shared_ptr<Player> profile = std::make_shared<Player>();  // its facts come from `f`
    AnalyticsReport::PlayerFacts f;

    void SetUp() override {
        NativeMgr::DestroyInstance();
        HostServices::Current().calls.clear();
        GameConfig::REPORT_ID = "0123456789ABCDEF0123456789ABCDEF";
        AnalyticsSettings::Current() = {"devkey0123456789abcdef", "store-1", "app-1"};
        AnalyticsReport::enable = false;
        AnalyticsReport::m_payData.clear();
        AppEventReport::m_dataMap.clear();
        f.id = "p-1";
        f.name = "Nia";
        f.region = "EU";
        f.gold = 200;
        f.gem = 1000;
        f.score = 77;
        f.arena = 3;
        AnalyticsReport::facts = [this](const Player&) { return f; };
    }
    void TearDown() override {
        AnalyticsReport::facts = nullptr;
        AnalyticsReport::enable = false;
        GameConfig::REPORT_ID.clear();
        GameConfig::GAME_CHANNEL = GameChannel::TEST;
        AnalyticsSettings::Current() = {};
        NativeMgr::DestroyInstance();
    }
    std::vector<ServiceCall> Calls(const std::string& service) { return HostServices::Current().Of(service); }
};

TEST_F(Analytics, InitStartsTheServicesAndSendsTheSnapshotToAllThreeInOrder) {
    f.isRookie = true;
    AnalyticsReport::Init(profile);
    const auto a = Calls("analytics");
    ASSERT_GE(a.size(), 4u);
    EXPECT_EQ(a[0].op, "start");
    EXPECT_EQ(a[0].args, (std::vector<std::string>{GameConfig::REPORT_ID, "test"}));
    EXPECT_EQ(a[1].args, (std::vector<std::string>{"p-1", "", "Nia", "3", "0", "EU"}));  // "test" has no type
    EXPECT_EQ(a[2].args[0], "player_login_status");
    const ReportParams expected = {{"player_id", "p-1"},   {"player_name", "Nia"},     {"player_gold", "1"},
                                   {"player_gem", "3"},    {"player_score", "77"},     {"player_arena", "3"},
                                   {"player_legion_id", ""}, {"player_legion_name", "none"}};
    EXPECT_EQ(a[2].params, expected);
    EXPECT_EQ(a[3].op, "reward");
    EXPECT_EQ(a[3].args, (std::vector<std::string>{"1000", "reward_by_rookie"}));

    const auto& all = HostServices::Current().calls;
    std::vector<std::string> order;
    for (const auto& c : all)
        if (c.args.size() && c.args[0] == "player_login_status") order.push_back(c.service);
    EXPECT_EQ(order, (std::vector<std::string>{"analytics", "attribution", "appevent"}));
    // Both user ids are the display name.
    EXPECT_EQ(Calls("attribution").back().args, (std::vector<std::string>{"Nia"}));
}

TEST_F(Analytics, TheYybSubChannelSwitchesEverythingOffAndAnEmptyIdLeavesItsServiceOff) {
    GameConfig::GAME_CHANNEL = GameChannel::YJ;
    NativeMgr::Instance().Init();
    dynamic_cast<AndroidProxy&>(*NativeMgr::Instance().Proxy()).chanelid = QVProxy::YYB;
    EXPECT_EQ(AnalyticsReport::ChangeChannelName(), "YYB");
    AnalyticsReport::Init(profile);
    AnalyticsReport::PlayerOfflineRecord(profile);
    AnalyticsReport::ChargeBegin("o-1", "gem1");
    AnalyticsReport::RewardRecord(5, "reward_by_free_chest");
    EXPECT_TRUE(HostServices::Current().calls.empty());

    GameConfig::GAME_CHANNEL = GameChannel::TEST;
    GameConfig::REPORT_ID.clear();
    AnalyticsSettings::Current().appEventAppId.clear();
    AnalyticsReport::Init(profile);
    EXPECT_TRUE(Calls("analytics").empty());
    EXPECT_TRUE(Calls("appevent").empty());
    EXPECT_FALSE(Calls("attribution").empty());
}

TEST_F(Analytics, AmountBracketsAndTheBattleRecordsValues) {
    const std::pair<int, const char*> brackets[] = {{199, "0"}, {200, "1"}, {201, "2"},    {999, "2"},
                                                    {1000, "3"}, {9999, "3"}, {10000, "4"}, {INT_MIN, "0"}};
    for (auto [v, s] : brackets) EXPECT_EQ(AnalyticsReport::AmountStatus(v), s) << v;
    EXPECT_EQ(AnalyticsReport::MvpText(7), "7.0");
    EXPECT_EQ(AnalyticsReport::MvpText(12.5f), "12.5");
    std::tm t{};
    t.tm_year = 124, t.tm_mon = 2, t.tm_mday = 5, t.tm_hour = 13, t.tm_min = 2, t.tm_sec = 3;
    EXPECT_EQ(AnalyticsReport::EnUsDateTime(t), "3/5/2024 1:02:03 PM");
    t.tm_hour = 0;
    EXPECT_EQ(AnalyticsReport::EnUsDateTime(t), "3/5/2024 12:02:03 AM");

    AnalyticsReport::Init(profile);
    HostServices::Current().calls.clear();
    AnalyticsReport::PlayerBattleRecord("p-1", "Nia", 40, 7, 3, 3, 2, 11, 2, 0, 1700000000, 99, 4, true);
    const auto ev = Calls("analytics").at(0);
    ASSERT_EQ(ev.params.size(), 12u);
    EXPECT_EQ(ev.params[3], (std::pair<std::string, std::string>{"battle_self_mvp_score", "7.0"}));
    EXPECT_EQ(ev.params[6].second, "GM_Escort_2");
    EXPECT_EQ(ev.params[7].second, "GAME_DRAW");
    EXPECT_EQ(ev.params[8].second, ev.params[9].second);  // a battle of no duration
    EXPECT_EQ(ev.params[10].second, "99_4");              // no ship table: the id
    EXPECT_EQ(ev.params[11].second, "True");
}

TEST_F(Analytics, AChargeIsReportedOnceBegunAndItsSuccessOnlyForAnOrderBegunInThisProcess) {
    AnalyticsReport::Init(profile);
    HostServices::Current().calls.clear();
    AnalyticsReport::ChargeBegin("o-1", "gem1");
    AnalyticsReport::ChargeBegin("o-1", "gem2");  // the first record stays
    AnalyticsReport::ChargeSuccess("o-1");
    AnalyticsReport::ChargeSuccess("o-unknown");
    const auto a = Calls("analytics");
    ASSERT_EQ(a.size(), 4u);
    EXPECT_EQ(a[0].args, (std::vector<std::string>{"o-1", "gem1", "0", "CNY", "0", "test"}));
    EXPECT_EQ(a[2].op, "chargeSuccess");
    EXPECT_EQ(a[3].args, (std::vector<std::string>{"o-unknown"}));
    const auto buy = Calls("attribution").back();
    EXPECT_EQ(buy.args[0], "af_purchase");
    EXPECT_EQ(buy.params[5], (std::pair<std::string, std::string>{"af_content_id", "gem1"}));
    const auto app = Calls("appevent");
    EXPECT_EQ(app.back().op, "purchase");
    EXPECT_EQ(app.back().params[1].second, "gem2");  // the app events keep the latest request
}

// The store channel's transaction field is the store's whole purchase data,
// token included: the services hear the store's order id and never the token.
TEST_F(Analytics, AStorePurchaseIsReportedByItsOrderIdAndItsTokenNeverLeaves) {
    GameConfig::GAME_CHANNEL = GameChannel::GOOGLEPLAY;
    AnalyticsReport::Init(profile);
    HostServices::Current().calls.clear();
    const std::string data = R"({"orderId":"GPA.1","productId":"gem1","purchaseToken":"tok-secret"})";
    struct Case {
        const char* transaction;
        const char* reported;
    };
    // A test purchase of the store carries no order id: named by the rest of its data.
    const std::string bare = R"({"productId":"gem1","purchaseTime":5,"purchaseToken":"tok-secret"})";
    const Case cases[] = {{data.c_str(), "GPA.1"},
                          {bare.c_str(), R"({"productId":"gem1","purchaseTime":5})"},
                          {"yj-77", "yj-77"},
                          {"{not json", "{not json"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.transaction);
        HostServices::Current().calls.clear();
        AnalyticsReport::ChargeBegin(c.transaction, "gem1");
        AnalyticsReport::ChargeSuccess(c.transaction);
        const auto a = Calls("analytics");
        ASSERT_EQ(a.size(), 2u);
        EXPECT_EQ(a[0].args[0], c.reported);
        EXPECT_EQ(a[1].args, (std::vector<std::string>{c.reported}));
        // The success still pairs with its request: the attribution's purchase event follows.
        EXPECT_EQ(Calls("attribution").back().args[0], "af_purchase");
        for (const ServiceCall& call : HostServices::Current().calls) {
            for (const std::string& arg : call.args) EXPECT_EQ(arg.find("tok-secret"), std::string::npos) << call.op;
            for (const auto& [k, v] : call.params) EXPECT_EQ(v.find("tok-secret"), std::string::npos) << k;
        }
    }
}

TEST(Tracker, MilestoneNamesAreUpperCaseAsciiAndEveryChestQualityReports) {
    TrellumSDK::events.clear();
    TrellumSDK::TrackDailyQuest(40);
    TrellumSDK::TrackAchievement("CONQUEROR_3");
    TrellumSDK::TrackShipBuild("Heavy Cruiser", "Blue Star");
    TrellumSDK::TrackShipUpgrade("destroyer", "Iris", "gun ä");
    TrellumSDK::TrackCheckOpen(-1);
    TrellumSDK::TrackCheckOpen(8);
    TrellumSDK::TrackCheckOpen(9);
    TrellumSDK::TrackCheckOpen(INT_MIN);
    TrellumSDK::TrackDiamondSpent(25);
    TrellumSDK::TrackLoginReward(3);
    TrellumSDK::TrackCharcterLevel(7);
    const std::vector<std::string> expected = {
        "DAILY_QUEST_POINTS_40_REACHED", "ACHIEVEMENT_CONQUEROR_3_REWARD_CLAIMED", "HEAVY_CRUISER_BLUE_STAR_BUILD",
        "DESTROYER_IRIS_GUN_ä_UPGRADE",  "CHEST_NIEWBIE_OPEN",                     "CHEST_3STARS_OPEN",
        "CHEST_OTHER_OPEN",              "CHEST_OTHER_OPEN",                       "DIAMONDS_25_SPENT",
        "CUMULATIVE_LOGIN_REWARD_DAY_3_CLAIMED", "CHARACTER_LEVEL_7"};
    EXPECT_EQ(TrellumSDK::events, expected);
}

}  // namespace

namespace {

// The shop, chest, crew and achievement records: each one's keys in order
// after the player's id and name, the ship and part names from the lobby's
// ship table (numbers when it has none), and the crew cost's key by currency.
TEST_F(Analytics, ThePurchaseAndChestRecordsKeepTheirKeyOrder) {
    AnalyticsReport::enable = true;
    auto last = [this](const std::string& event) {
        ReportParams out;
        for (const auto& c : Calls("analytics"))
            if (c.op == "event" && !c.args.empty() && c.args[0] == event) out = c.params;
        if (out.size() >= 2) out.erase(out.begin(), out.begin() + 2);  // player_id, player_name
        return out;
    };
    AnalyticsReport::PlayerAchievementRecord("p-1", "Nia", 10, 5, 3);
    EXPECT_EQ(last("player_achievement_status"),
              (ReportParams{{"player_front_gem", "10"}, {"player_get_gem", "5"}, {"player_achievement_id", "3"}}));
    AnalyticsReport::PlayerOpenChestRecord("p-1", "Nia", 2, -1, 0, AnalyticsReport::FREE_CHEST,
                                           {{"4", 120}, {"3", 2}, {"1|0", 4}}, 30);
    EXPECT_EQ(last("player_open_chest_status"),
              (ReportParams{{"player_arena", "2"},
                            {"player_chest_id", "-1"},
                            {"player_chest_name", "Training Chest"},
                            {"player_cost_gem", "0"},
                            {"player_chest_origin", "1"},
                            {"player_chest_gold", "120"},
                            {"player_chest_gem", "2"},
                            {"player_chest_1_0", "4"},
                            {"player_chest_out_gold", "30"}}));
    AnalyticsReport::PlayerBuyPropRecord("p-1", "Nia", 100, 50, 100, 40, 10, 2, 1, 3, AnalyticsReport::BUY_SUCCESS);
    EXPECT_EQ(last("player_buy_prop_status"),
              (ReportParams{{"player_front_gold", "100"},
                            {"player_front_gem", "50"},
                            {"player_gold", "100"},
                            {"player_gem", "40"},
                            {"player_cost_gold", "10"},
                            {"player_prop_2_1", "3"},
                            {"player_buy_success", "1"}}));
    AnalyticsReport::PlayerBuyCrewRecord("p-1", "Nia", 500, 9, 300, 9, 4, 200, "2", 1);
    EXPECT_EQ(last("player_buy_crew_status")[4], (std::pair<std::string, std::string>{"player_cost_gold", "200"}));
    AnalyticsReport::PlayerBuyCrewRecord("p-1", "Nia", 500, 9, 500, 4, 3, 5, "2", 1);
    EXPECT_EQ(last("player_buy_crew_status")[4], (std::pair<std::string, std::string>{"player_cost_gem", "5"}));
    AnalyticsReport::PlayerBuyGiftRecord("p-1", "Nia", 1, 2, 3, 4, 0, "chest7", 1);
    EXPECT_EQ(last("player_buy_gift_status")[5], (std::pair<std::string, std::string>{"player_gift_id", "chest7"}));
    // Nothing is sent before the services were started.
    AnalyticsReport::enable = false;
    const size_t before = Calls("analytics").size();
    AnalyticsReport::PlayerBuyChestRecord("p-1", "Nia", 9, 4, 5, 2, "Rare", 1);
    AnalyticsReport::PlayerTaskRecord("p-1", "Nia", 1, 2);
    EXPECT_EQ(Calls("analytics").size(), before);
}

}  // namespace

namespace {

// The reporter's missions, which the game does not start: their names from the
// player's arena, level and ship, the spending mission's charge pair, and
// nothing at all while the analytics service is off.
TEST_F(Analytics, TheReportersMissionsNameTheirStepsAndReportOnlyWithTheService) {
    BugReport::PlayerFacts player{"p-1", 3, 7};
    BugReport::player = [&] { return player; };
    BugReport::ResetForTests();
    const auto ops = [&] {
        std::vector<std::vector<std::string>> out;
        for (const auto& c : Calls("analytics")) {
            std::vector<std::string> row{c.op};
            row.insert(row.end(), c.args.begin(), c.args.end());
            out.push_back(row);
        }
        HostServices::Current().calls.clear();
        return out;
    };
    using Rows = std::vector<std::vector<std::string>>;

    BugReport::Pay();
    BugReport::EndPay(false, "cancelled");
    BugReport::EndPay(true, "");
    EXPECT_EQ(ops(), (Rows{{"missionBegin", "付费等级3"},
                           {"missionFailed", "付费等级3", "cancelled"},
                           {"missionCompleted", "付费等级3"}}));

    // Past the first arena: the ranked battle and the ship; completing ends the first only.
    BugReport::StartBattleMission(3, "Iris");
    BugReport::BattleCompleted();
    BugReport::BattleFailed();
    EXPECT_EQ(ops(), (Rows{{"missionBegin", "战斗等级3"},
                           {"missionBegin", "使用战舰_Iris"},
                           {"missionCompleted", "战斗等级3"},
                           {"missionFailed", "战斗等级3", ""},
                           {"missionFailed", "使用战舰_Iris", ""}}));
    // A new player in the first arena at level 2: the tutorial mission.
    player = {"p-1", 0, 2};
    BugReport::StartBattleMission(0, "Iris");
    BugReport::BattleCompleted();
    EXPECT_EQ(ops(), (Rows{{"missionBegin", "新手引导2"}, {"missionCompleted", "新手引导2"}}));

    // A reply without pack content reports nothing; one with it a charge pair inside the mission.
    BugReport::AddGem({false, "gems.100", "6", 100});
    EXPECT_TRUE(ops().empty());
    BugReport::AddGem({true, "gems.100", "6.5", 100});
    const Rows gem = ops();
    ASSERT_EQ(gem.size(), 4u);
    EXPECT_EQ(gem[0], (std::vector<std::string>{"missionBegin", "消费等级0"}));
    ASSERT_EQ(gem[1].size(), 7u);
    EXPECT_EQ(gem[1][0], "chargeRequest");
    EXPECT_EQ(gem[1][1].rfind("p-1", 0), 0u);  // the player id, the time, "-" and 1..99
    const std::string tail = gem[1][1].substr(gem[1][1].rfind('-') + 1);
    EXPECT_GE(std::stoi(tail), 1);
    EXPECT_LE(std::stoi(tail), 99);
    EXPECT_EQ(std::vector<std::string>(gem[1].begin() + 2, gem[1].end()),
              (std::vector<std::string>{"gems.100", "6.5", "CNY", "100", "test"}));
    EXPECT_EQ(gem[2], (std::vector<std::string>{"chargeSuccess", gem[1][1]}));
    EXPECT_EQ(gem[3], (std::vector<std::string>{"missionCompleted", "消费等级0"}));

    // Rewards and items by index; an index past the names is dropped.
    BugReport::RewardGem(30, 7);
    BugReport::Purchase(3, 1, 12.5);
    BugReport::RewardGem(1, 9);
    BugReport::Purchase(-1, 1, 1);
    BugReport::End();
    EXPECT_EQ(ops(), (Rows{{"reward", "30", "成就奖励"},
                           {"missionBegin", "消费等级0"},
                           {"purchase", "购买模块", "1", "12.5"},
                           {"missionCompleted", "消费等级0"},
                           {"stop"}}));

    GameConfig::REPORT_ID.clear();  // the service off
    BugReport::Pay();
    BugReport::AddGem({true, "gems.100", "6", 100});
    BugReport::End();
    EXPECT_TRUE(ops().empty());
    BugReport::player = nullptr;
}

// The start-up object starts the app events and the attribution service once,
// whatever the channel; without its key the attribution service stays off.
TEST_F(Analytics, TheAttributionStarterStartsTheServicesOncePerProcess) {
    AttributionStarter::awoken = AttributionStarter::started = false;
    AppEventReport::initialised = false;
    engine::GameObject::Create("AttributionStarter")->AddComponent<AttributionStarter>();
    engine.Run(1);
    std::vector<std::string> attribution, appEvents;
    for (const auto& c : Calls("attribution")) attribution.push_back(c.op);
    for (const auto& c : Calls("appevent")) appEvents.push_back(c.op);
    EXPECT_EQ(attribution, (std::vector<std::string>{"start", "startTracking"}));
    EXPECT_EQ(Calls("attribution")[0].args,
              (std::vector<std::string>{"devkey0123456789abcdef", "store-1", "AttributionStarter"}));
    EXPECT_EQ(appEvents, (std::vector<std::string>{"activate"}));
    // The boot scene loaded again: nothing more.
    engine::GameObject::Create("AttributionStarter")->AddComponent<AttributionStarter>();
    engine.Run(1);
    EXPECT_EQ(Calls("attribution").size(), 2u);
    EXPECT_EQ(Calls("appevent").size(), 1u);

    // A process without the key: app events still start, attribution does not.
    AttributionStarter::awoken = AttributionStarter::started = false;
    AnalyticsSettings::Current().attributionDevKey.clear();
    HostServices::Current().calls.clear();
    engine::GameObject::Create("AttributionStarter")->AddComponent<AttributionStarter>();
    engine.Run(1);
    EXPECT_TRUE(Calls("attribution").empty());
    EXPECT_EQ(Calls("appevent").size(), 1u);
}

}  // namespace
