// The rewards a returning player claims against the sandbox lobby, with the
// shipped tables, through their screens: today's sign-in day from the pop-up
// the login opens, the quests the day's counters completed and the first
// points step, an achievement stage, and a trophy road part. After each claim
// the profile, the world's copy and the top bar agree.
#include "tests/integration/fleet/FleetLive.h"

#include "core/ShipOutside.h"
#include "session/LobbyMarks.h"

namespace {

using testing_support::FleetLive;
using json = nlohmann::json;

struct RewardsLive : FleetLive {
    // The lobby scene on the current profile just logged in, on its battle
    // page; the sign-in pop-up the login queue opens is left to the test.
    void OpenLobby() {
        BattlePanelMarks::isLogin = true;  // as the flow marks a login
        LoadLobby();
    }
    void TearDown() override {
        BattlePanelMarks::isLogin = false;  // a queue that never ran leaves no login to the next test
        FleetLive::TearDown();
    }
    void CloseSign() {
        DismissSignIn();
        Run(0.5);
    }
    static bool Shown(const std::string& path) { return widgets::UIDriver::Find(path) != nullptr; }
    bool Appears(const std::string& path, double seconds = 5) {
        return Pump([&] { return Shown(path); }, seconds);
    }
    static int AchAt(const std::string& type) {
        const auto& list = ShipOutsideDB::shipOutside.achInfo;
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].type == type) return static_cast<int>(i);
        return -1;
    }
};

TEST_F(RewardsLive, SignInDayQuestsFirstPointsStepAndAnAchievementStage) {
    const int winQuest = QuestAt("win"), killQuest = QuestAt("kill");
    ASSERT_GE(winQuest, 0);
    ASSERT_GE(killQuest, 0);
    const auto& quests = ShipOutsideDB::shipOutside.dailyTask;
    const auto& win = quests[static_cast<size_t>(winQuest)].data;
    const auto& kill = quests[static_cast<size_t>(killQuest)].data;
    const auto& steps = ShipOutsideDB::shipOutside.dailyRewards;
    ASSERT_FALSE(steps.empty());
    ASSERT_GE(win.value + kill.value, steps[0].progress) << "the two quests reach the first step";
    const int ace = AchAt("combat");
    ASSERT_GE(ace, 2) << "the shipped mvp achievement, a row with tiers";
    const auto& aceInfo = ShipOutsideDB::shipOutside.achInfo[static_cast<size_t>(ace)];
    const int aceTarget = aceInfo.condition.at(0).at(0), aceGem = aceInfo.gem.at(0).at(0);

    ASSERT_TRUE(Seasoned({{"arena", 1},
                          {"day", {{"win", win.condition}, {"kill", kill.condition}}},
                          {"statistic", {{"mvp", aceTarget}}}}));
    OpenLobby();

    // The sign-in: the login opened it on day one; its claim pays the table's day and closes it.
    ASSERT_TRUE(Appears("PopSign/SpriteBg/BtnGet")) << widgets::UIDriver::Snapshot();
    // The event's period as the server gives it: its first and last day.
    const json period = WorldPlayer()["checkinDate"];
    ASSERT_TRUE(period.contains("start") && period.contains("end")) << period.dump();
    EXPECT_EQ(Text("PopSign/SpriteBg/LabelTime"),
              "Activity Time:" + period["start"].get<std::string>() + "~" + period["end"].get<std::string>());
    const auto& day = ShipOutsideDB::shipOutside.signRewards.at(0);
    int gold = current->gold;
    const int gem = current->gem;
    size_t from = ended.size();
    Tap("PopSign/SpriteBg/BtnGet");
    ASSERT_TRUE(Settled("getCheckinReward", from));
    json w = WorldPlayer();
    EXPECT_EQ(current->gold, gold + day.gold);
    EXPECT_EQ(current->gem, gem + day.gem);
    EXPECT_EQ(w["gold"], current->gold);
    EXPECT_EQ(w["daily"]["checkin"]["active"], false);
    EXPECT_TRUE(Pump([] { return !Shown("PopSign"); }, 3)) << "the login's pop-up closes after its claim";
    EXPECT_TRUE(TopBarAgrees());
    EXPECT_EQ(Ask("getCheckinReward", json::object()).value("success", true), false) << "once a day";

    // The quests the day's counters completed, claimed row by row, claimable ones listed first.
    Tap("BtnCrown");
    ASSERT_TRUE(Appears("PopTaskNew/SpriteBg/BtnClose"));
    Run(0.5);
    const std::string row0 = "PopTaskNew/SpriteBg/ScrollView/GridTask/0/";
    for (int k = 0; k < 2; ++k) {
        from = ended.size();
        Tap(row0 + "GetBtn");
        ASSERT_TRUE(Settled("finishQuest", from));
    }
    w = WorldPlayer();
    EXPECT_EQ(w["daily"]["finish"], json::array({winQuest, killQuest}));
    EXPECT_EQ(w["daily"]["statistic"]["total"], win.value + kill.value);
    EXPECT_FALSE(Shown(row0 + "GetBtn")) << "no third quest is complete";

    // The first points step turns claimable once the count passes it; its gold is the table's.
    const std::string step0 = "PopTaskNew/SpriteBg/Progress/Reward_0/";
    ASSERT_TRUE(Appears(step0 + "Task")) << widgets::UIDriver::Snapshot();
    gold = current->gold;
    from = ended.size();
    Tap(step0 + "Icon");
    ASSERT_TRUE(Settled("dailyReward", from));
    w = WorldPlayer();
    const int stepGold = steps[0].gold.at(0);
    EXPECT_EQ(current->gold, gold + stepGold);
    EXPECT_EQ(w["gold"], current->gold);
    EXPECT_EQ(w["daily"]["statistic"]["progress"], 1);
    ASSERT_TRUE(current->daily);
    EXPECT_EQ(current->daily->raw["statistic"]["progress"], 1);
    EXPECT_TRUE(Appears(step0 + "Mark"));
    EXPECT_FALSE(Shown(step0 + "Task"));
    EXPECT_TRUE(TopBarAgrees());
    EXPECT_EQ(Ask("dailyReward", {{"idx", 0}}).value("success", true), false) << "a step is paid once";
    Tap("PopTaskNew/SpriteBg/BtnClose");
    Run(0.5);

    // The achievement the lifetime mvp count opened: its first stage's diamonds, then the next stage.
    Tap("BtnAch");
    const std::string row = "PopAch/SpriteBg/ScrollAch/GridAch/" + std::to_string(ace) + "/SpriteBg/";
    ASSERT_TRUE(Appears(row + "ItemUnfinished/BtnAch")) << widgets::UIDriver::Snapshot();
    from = ended.size();
    Tap(row + "ItemUnfinished/BtnAch");
    ASSERT_TRUE(Settled("achievement", from));
    w = WorldPlayer();
    EXPECT_EQ(current->gem, gem + day.gem + aceGem);
    EXPECT_EQ(w["gem"], current->gem);
    EXPECT_EQ(w["ach"]["combat"], 1);
    EXPECT_EQ(current->ach["combat"], 1);
    EXPECT_TRUE(TopBarAgrees());
    // The row is redrawn at stage 1: its first star lit, the second not.
    EXPECT_TRUE(Pump([&] { return SpriteOf(row + "ItemStar/0") == "glory_ach_star_0"; }, 4));
    EXPECT_EQ(SpriteOf(row + "ItemStar/1"), "glory_ach_star_no");
}

TEST_F(RewardsLive, TrophyRoadPartStepClaimedOnceTheTrophiesReachIt) {
    const auto& road = ShipOutsideDB::shipOutside.trophyRewards;
    const auto& arenas = ShipOutsideDB::shipOutside.arenaInfo;
    int first = -1, second = -1;
    for (size_t i = 0; i < road.size(); ++i) {
        if (road[i].category != "part") continue;
        if (first < 0) first = static_cast<int>(i);
        else if (second < 0) second = static_cast<int>(i);
    }
    ASSERT_GT(first, 0) << "the shipped road has a part step past the first arena";
    ASSERT_GT(second, first);
    const size_t comma = road[static_cast<size_t>(first)].desc.find(',');
    const int ship = std::stoi(road[static_cast<size_t>(first)].desc.substr(0, comma));
    const int slot = std::stoi(road[static_cast<size_t>(first)].desc.substr(comma + 1));

    ASSERT_TRUE(Seasoned({{"arena", 1}, {"score", arenas.at(static_cast<size_t>(first)).arena}}));
    OpenLobby();
    CloseSign();
    ASSERT_EQ(current->statistic.value("road", -1), first);
    const int partsBefore = current->dock.ships.at(static_cast<size_t>(ship)).modules.at(static_cast<size_t>(slot));

    Tap("MenuArena");
    auto step = [](int i) { return "PopLeagueReward/SpriteBg/ScrollRoad/Road/ItemArenaIcon/" + std::to_string(i) + "/ItemReward/ItemRewardPart/"; };
    ASSERT_TRUE(Appears(step(first) + "BtnCollect")) << widgets::UIDriver::Snapshot();
    EXPECT_FALSE(Shown(step(second) + "BtnCollect")) << "a higher arena's step waits";
    size_t from = ended.size();
    Tap(step(first) + "BtnCollect");
    ASSERT_TRUE(Settled("getRoadRewards", from));
    json w = WorldPlayer();
    EXPECT_EQ(w["statistic"]["road"], second);
    EXPECT_EQ(current->statistic.value("road", -1), second);
    EXPECT_EQ(w["dock"]["ships"][ship]["modules"][slot], partsBefore + 1);
    EXPECT_EQ(current->dock.ships.at(static_cast<size_t>(ship)).modules.at(static_cast<size_t>(slot)), partsBefore + 1);
    // After the collect animation the step shows its claimed mark and no claim.
    EXPECT_TRUE(Appears(step(first) + "SpriteOK", 4));
    EXPECT_FALSE(Shown(step(first) + "BtnCollect"));
    EXPECT_FALSE(Shown(step(second) + "BtnCollect"));
    EXPECT_EQ(Ask("getRoadRewards", json::object()).value("success", true), false);
}

}  // namespace
