// The daily quests on the lobby scene: the order of the rows, a claimed
// quest's points counting up into the steps, a step's claim, a refused claim,
// and the hint bubble's clamp.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "core/ShipOutside.h"
#include "lobby/root/BattlePanel.h"
#include "lobby/root/MasterControl.h"
#include "session/LobbyMarks.h"
#include "session/Player.h"
#include "lobby/shop/TaskPopNew.h"
#include "platform/analytics/TrellumSDK.h"
#include "tests/lobby/root/LobbyFixture.h"
#include "widgets/Panel.h"
#include "widgets/Driver.h"

namespace {

DailyTask Quest(const std::string& column, int condition, int value) {
    DailyTask t;
    t.info.title = "Quest " + column;
    t.info.desc = "Do it {0} times";
    t.data.column = column;
    t.data.condition = condition;
    t.data.value = value;
    return t;
}

TaskReward Step(int progress, std::vector<int> gold) {
    TaskReward r;
    r.progress = progress;
    r.gold = std::move(gold);
    return r;
}

struct Quests : LobbyFixture {
    ShipOutside saved;
    void SetUp() override {
        LobbyFixture::SetUp();
        saved = ShipOutsideDB::shipOutside;
        auto& so = ShipOutsideDB::shipOutside;
        // 0 in progress, 1 claimable, 2 claimed, 3 login (claimable at once), 4 a column that counts nothing.
        so.dailyTask = {Quest("battle", 5, 10), Quest("win", 2, 35), Quest("chest", 1, 10), Quest("login", 1, 5),
                        Quest("nothing", 1, 10)};
        so.dailyRewards = {Step(20, {100, 200}), Step(40, {300, 400}), Step(60, {500, 600}), Step(80, {700, 800}),
                           Step(100, {900, 1000})};
        so.weeklyRewards = {Step(50, {1, 2}), Step(150, {3, 4}), Step(300, {5, 6}), Step(500, {7, 8})};
    }
    void TearDown() override {
        ShipOutsideDB::shipOutside = saved;
        LobbyFixture::TearDown();
    }
    static json Daily(int total, int progress, int weekTotal, json finish) {
        return {{"statistic", {{"battle", 3}, {"win", 4}, {"chest", 1}, {"total", total}, {"progress", progress}, {"arena", 1}}},
                {"weekly", {{"total", weekTotal}, {"progress", 0}, {"arena", 0}}},
                {"finish", std::move(finish)}, {"refreshTs", 1'800'000'000 + 86400}};
    }
    static std::string Row(int k) { return "PopTaskNew/SpriteBg/ScrollView/GridTask/" + std::to_string(k) + "/"; }
    static std::string DailyStep(int i) { return "PopTaskNew/SpriteBg/Progress/Reward_" + std::to_string(i) + "/"; }
    static std::string WeeklyStep(int i) { return "PopTaskNew/SpriteBg/WeeklyLiveness/StepRew_" + std::to_string(i) + "/"; }
    void Open(json daily, int arena = 1) {
        json p = Profile();
        p["arena"] = arena;
        p["daily"] = std::move(daily);
        OpenLobby(p);
        ASSERT_NE(TaskPopNew::Open(&Root()->transform(), Root()), nullptr);
        ui.Frames(3);
    }
};

TEST(QuestOrder, ClaimableThenInProgressThenClaimedByIndex) {
    const std::vector<DailyTask> quests = {Quest("battle", 5, 1), Quest("win", 2, 1), Quest("chest", 1, 1),
                                           Quest("login", 1, 1), Quest("nothing", 0, 1), Quest("kill", 3, 1)};
    auto counter = [](const std::string& c) { return c == "login" ? 1 : c == "win" ? 4 : c == "chest" ? 1 : c == "kill" ? 3 : 0; };
    const auto list = TaskPopNew::Ordered(quests, {2, 5}, counter);
    std::vector<std::pair<int, int>> got;
    for (const auto& s : list) got.emplace_back(s.index, s.status);
    // A condition of 0 is met by a column that counts nothing.
    EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{1, 2}, {3, 2}, {4, 2}, {0, 1}, {2, 0}, {5, 0}}));
}

TEST(QuestSteps, LooksMasksAndTheHintClamp) {
    using L = TaskPopNew::StepLook;
    EXPECT_EQ(TaskPopNew::LookOf(0b10, 1, 0, 20), L::Claimed);  // the bit wins, even below the threshold
    EXPECT_EQ(TaskPopNew::LookOf(0b10, 0, 19, 20), L::Below);
    EXPECT_EQ(TaskPopNew::LookOf(0b10, 0, 20, 20), L::Open);
    EXPECT_EQ(TaskPopNew::LookOf(0x80000000u, 31, 0, 20), L::Claimed);  // the top bit of the unsigned mask
    EXPECT_EQ(TaskPopNew::LookOf(0xffffffffu, 32, 50, 20), L::Open);    // past the mask: never read as claimed
    struct Case { float x, width, wantX; bool mirrored; };
    for (const Case& c : {Case{0, 420, 0, true}, Case{-900, 420, -750, true}, Case{800, 420, 390, false},
                          Case{750, 400, 750, true}}) {
        const auto [x, mirrored] = TaskPopNew::HintX(c.x, c.width);
        EXPECT_FLOAT_EQ(x, c.wantX) << c.x;
        EXPECT_EQ(mirrored, c.mirrored) << c.x;
    }
}

TEST_F(Quests, RowsAndStepsAsTheDayStands) {
    Open(Daily(45, 0b1, 10, json::array({2})));
    // Claimable first (win, login), then in progress (battle, nothing), then claimed (chest).
    EXPECT_EQ(LabelText(Row(0) + "Title"), "Quest win");
    EXPECT_TRUE(Shown(Row(0) + "GetBtn"));
    EXPECT_EQ(LabelText(Row(1) + "Title"), "Quest login");
    EXPECT_EQ(LabelText(Row(2) + "Title"), "Quest battle");
    EXPECT_EQ(LabelText(Row(2) + "Progress"), "3/5");
    EXPECT_FALSE(Shown(Row(2) + "GetBtn"));
    EXPECT_EQ(LabelText(Row(3) + "Progress"), "0/1");
    EXPECT_EQ(LabelText(Row(4) + "Title"), "Quest chest");
    EXPECT_EQ(LabelText(Row(4) + "Progress"), "Completed");
    EXPECT_EQ(LabelText(Row(0) + "Reward"), "x35");
    // Opening shows the final points at once.
    EXPECT_EQ(LabelText("PopTaskNew/SpriteBg/Liveness/livenessValue"), "45");
    EXPECT_EQ(LabelText("PopTaskNew/SpriteBg/WeeklyLiveness/WeekTotal/Label"), "55");
    EXPECT_TRUE(Shown(DailyStep(0) + "Mark"));      // claimed
    EXPECT_TRUE(Shown(DailyStep(1) + "RedPoint"));  // reached, open
    EXPECT_FALSE(Shown(DailyStep(2) + "Point"));    // below
    EXPECT_TRUE(Shown(WeeklyStep(0) + "RedPoint"));
    EXPECT_FALSE(Shown(WeeklyStep(1) + "RedPoint"));
    // The hint of a step below its threshold: its points and the gold at the player's arena.
    ASSERT_TRUE(ui.Press(DailyStep(2) + "Icon"));
    ui.Frames(1);
    EXPECT_TRUE(Shown("PopTaskNew/SpriteBg/HintPanel/ItemHint"));
    EXPECT_NE(LabelText("PopTaskNew/SpriteBg/HintPanel/ItemHint/HintMsg").find("600"), std::string::npos);
    // Drawn over the quest rows: in a panel above the list's.
    const auto* hintPanel =
        widgets::UIDriver::Find("PopTaskNew/SpriteBg/HintPanel/ItemHint/HintMsg")->GetComponentInParent<widgets::Panel>();
    const auto* listPanel = widgets::UIDriver::Find("PopTaskNew/SpriteBg/ScrollView")->GetComponent<widgets::Panel>();
    ASSERT_TRUE(hintPanel && listPanel);
    EXPECT_GT(hintPanel->depth, listPanel->depth);
    ui.Release();
    ui.Frames(1);
    EXPECT_FALSE(Shown("PopTaskNew/SpriteBg/HintPanel/ItemHint"));
}

TEST_F(Quests, AClaimedQuestCountsUpIntoTheStepsAndAStepPaysGold) {
    Open(Daily(15, 0, 0, json::array()));
    ASSERT_EQ(LabelText(Row(0) + "Title"), "Quest win");
    EXPECT_FALSE(Shown(DailyStep(0) + "RedPoint"));

    Queue("finishQuest", json{{"success", false}});
    ASSERT_TRUE(ui.Tap(Row(0) + "GetBtn"));
    ui.Frames(2);
    EXPECT_EQ(LastBody("finishQuest")["idx"], 1);
    EXPECT_TRUE(Shown(Row(0) + "GetBtn"));  // refused: nothing changes, the button stays
    EXPECT_EQ(LabelText("PopTaskNew/SpriteBg/Liveness/livenessValue"), "15");

    BattlePanelMarks::taskMarkRefresh = false;
    TrellumSDK::events.clear();
    Queue("finishQuest", json{{"success", true}, {"daily", Daily(50, 0, 0, json::array({1}))}});
    ASSERT_TRUE(ui.Tap(Row(0) + "GetBtn"));
    ui.Frames(2);
    EXPECT_TRUE(BattlePanelMarks::taskMarkRefresh);
    // 15 to 50 passes the steps of 20 and 40: one tracker event each.
    EXPECT_EQ(TrellumSDK::events,
              (std::vector<std::string>{"DAILY_QUEST_POINTS_20_REACHED", "DAILY_QUEST_POINTS_40_REACHED"}));
    // The count waits a second, then rises over about two.
    ui.Seconds(0.5);
    EXPECT_EQ(LabelText("PopTaskNew/SpriteBg/Liveness/livenessValue"), "15");
    EXPECT_FALSE(Shown(DailyStep(0) + "RedPoint"));
    ui.Seconds(3);
    EXPECT_EQ(LabelText("PopTaskNew/SpriteBg/Liveness/livenessValue"), "50");
    EXPECT_TRUE(Shown(DailyStep(0) + "RedPoint"));
    EXPECT_TRUE(Shown(DailyStep(1) + "RedPoint"));
    EXPECT_FALSE(Shown(DailyStep(2) + "RedPoint"));
    EXPECT_TRUE(Shown(WeeklyStep(0) + "RedPoint"));  // the week total passed 50 too
    EXPECT_EQ(LabelText(Row(4) + "Title"), "Quest win");  // claimed now: last
    EXPECT_EQ(LabelText(Row(4) + "Progress"), "Completed");

    Queue("dailyReward", json{{"success", true}, {"gold", 4321}, {"daily", Daily(50, 0b10, 0, json::array({1}))}});
    ASSERT_TRUE(ui.Tap(DailyStep(1) + "Icon"));
    ui.Frames(3);
    EXPECT_EQ(LastBody("dailyReward")["idx"], 1);
    EXPECT_EQ(player->gold, 4321);
    EXPECT_TRUE(Shown(DailyStep(1) + "Mark"));
    EXPECT_TRUE(Shown(DailyStep(0) + "RedPoint"));

    // A step claimed as the pop-up closes: its gold and the day's steps are the profile's.
    holdPaths = {"dailyReward"};
    Queue("dailyReward", json{{"success", true}, {"gold", 5000}, {"daily", Daily(50, 0b11, 0, json::array({1}))}});
    ASSERT_TRUE(ui.Tap(DailyStep(0) + "Icon"));
    ui.Frames(2);
    ASSERT_EQ(Sent("dailyReward"), 2);
    engine::Destroy(widgets::UIDriver::Find("PopTaskNew"));
    ui.Frames(1);
    Release("dailyReward");
    ui.Frames(2);
    EXPECT_EQ(player->gold, 5000);
    ASSERT_TRUE(player->daily);
    EXPECT_EQ(player->daily->raw["statistic"]["progress"], 0b11);
}

TEST_F(Quests, ADragThatStartsOnAClaimButtonScrollsTheListAndClaimsNothing) {
    Open(Daily(15, 0, 0, json::array()));
    ASSERT_TRUE(Shown(Row(0) + "GetBtn"));
    engine::GameObject* view = widgets::UIDriver::Find("PopTaskNew/SpriteBg/ScrollView");
    ASSERT_TRUE(view);
    const float before = view->transform().localPosition().y;
    ASSERT_TRUE(ui.Drag(Row(0) + "GetBtn", {0, 120}, 5, false));
    EXPECT_GT(view->transform().localPosition().y, before + 20);
    ui.Release();
    ui.Frames(2);
    EXPECT_EQ(Sent("finishQuest"), 0);
}

// A step reached and unclaimed when the new day comes back below its
// threshold: its icon only shows the hint now. A touch that moves a little on
// it before letting go claims nothing; the old claim binding is all gone.
TEST_F(Quests, AStepBackBelowItsThresholdClaimsNothingOnAnyTouch) {
    Open(Daily(45, 0, 10, json::array()));
    ASSERT_TRUE(Shown(DailyStep(1) + "RedPoint"));
    json day = Daily(0, 0, 0, json::array());
    day["refreshTs"] = 1'800'000'000 + 2 * 86400;
    player->daily = ResultDaily::FromJson(day);
    ui.Frames(3);
    ASSERT_FALSE(Shown(DailyStep(1) + "RedPoint"));
    ASSERT_FALSE(Shown(DailyStep(1) + "Point"));
    ASSERT_TRUE(ui.Drag(DailyStep(1) + "Icon", {4, 0}, 3));
    ui.Frames(2);
    EXPECT_EQ(Sent("dailyReward"), 0);
    EXPECT_FALSE(Shown("PopTaskNew/SpriteBg/HintPanel/ItemHint"));
}

// A finger held on a step's hint while the count passes that step: the step
// takes its claimable look, and the hint goes with the hint's binding instead
// of staying up over the pop-up after the finger has left. That release was
// the hint's: it claims nothing; the step's next tap claims it.
TEST_F(Quests, AHintHeldWhileTheCountPassesItsStepGoesOnRelease) {
    Open(Daily(15, 0, 0, json::array()));
    Queue("finishQuest", json{{"success", true}, {"daily", Daily(50, 0, 0, json::array({1}))}});
    ASSERT_TRUE(ui.Tap(Row(0) + "GetBtn"));
    ui.Frames(2);
    ASSERT_TRUE(ui.Press(DailyStep(0) + "Icon"));
    ui.Frames(1);
    ASSERT_TRUE(Shown("PopTaskNew/SpriteBg/HintPanel/ItemHint"));
    ui.Seconds(3);
    ASSERT_TRUE(Shown(DailyStep(0) + "RedPoint"));
    ui.Release();
    ui.Frames(2);
    EXPECT_FALSE(Shown("PopTaskNew/SpriteBg/HintPanel/ItemHint"));
    EXPECT_EQ(Sent("dailyReward"), 0);
    Queue("dailyReward", json{{"success", true}, {"gold", 4321}, {"daily", Daily(50, 0b1, 0, json::array({1}))}});
    ASSERT_TRUE(ui.Tap(DailyStep(0) + "Icon"));
    ui.Frames(3);
    EXPECT_EQ(Sent("dailyReward"), 1);
    EXPECT_EQ(LastBody("dailyReward")["idx"], 0);
    EXPECT_EQ(player->gold, 4321);
}

TEST_F(Quests, AtTheDayEndTheClaimsHide) {
    now = 1'800'000'000 + 86400 - 1;
    Open(Daily(0, 0, 0, json::array()), 0);  // arena 0: the lobby asks for no reset
    EXPECT_TRUE(Shown(Row(0) + "GetBtn"));
    now += 2;
    ui.Seconds(1.5);
    EXPECT_FALSE(Shown(Row(0) + "GetBtn"));
}

// Past the day's end the lobby asks for the reset and moves the end on by 10 s
// while it waits; the old day's quests stay unclaimable until the new day comes.
TEST_F(Quests, TheOldDaysClaimsStayHiddenUntilTheResetArrives) {
    now = 1'800'000'000 + 86400 - 1;
    holdPaths.push_back("refreshShop");
    Open(Daily(0, 0, 0, json::array()));
    EXPECT_TRUE(Shown(Row(0) + "GetBtn"));
    for (int i = 0; i < 4; ++i) {  // past the end and two of the lobby's 10 s steps
        now += 6;
        ui.Seconds(6);
        EXPECT_FALSE(Shown(Row(0) + "GetBtn")) << i;
    }
    ASSERT_GE(Sent("refreshShop"), 1);
    json day = Daily(0, 0, 0, json::array());
    day["refreshTs"] = 1'800'000'000 + 2 * 86400;
    Queue("refreshShop", json{{"success", true}, {"daily", day}});
    Release("refreshShop");
    ui.Seconds(1.5);
    EXPECT_TRUE(Shown(Row(0) + "GetBtn"));  // the new day's quests are claimable
    EXPECT_EQ(LabelText("PopTaskNew/SpriteBg/LabelTime"), "23 h 59 m");
}

// Points at the top of their range: the week's sum stays at the top instead of
// wrapping below zero, and the battle page's mark counts every step of a full
// table of 32, the last one too.
TEST_F(Quests, TheLargestPointsFillTheWeekAndEveryStepCounts) {
    auto& so = ShipOutsideDB::shipOutside;
    so.dailyRewards.clear();
    for (int i = 0; i < 32; ++i) so.dailyRewards.push_back(Step(10 * (i + 1), {1, 2}));
    Open(Daily(INT_MAX, 0, INT_MAX, json::array()));
    EXPECT_EQ(LabelText("PopTaskNew/SpriteBg/WeeklyLiveness/WeekTotal/Label"), "2147483647");
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(Shown(WeeklyStep(i) + "RedPoint")) << i;  // the steps the template holds
    auto* page = dynamic_cast<BattlePanel*>(Root()->activeMP.get());
    ASSERT_NE(page, nullptr);
    // Three quests (win, chest, login), the 32 daily steps and the 4 weekly ones.
    EXPECT_EQ(page->QuestBadge(), 3 + 32 + 4);
}

// A counter below zero in a broken reply reads as none done yet, not as a
// negative count over the condition.
TEST_F(Quests, ACounterBelowZeroReadsAsNone) {
    json day = Daily(0, 0, 0, json::array());
    day["statistic"]["battle"] = -4;
    Open(day);
    EXPECT_EQ(LabelText(Row(3) + "Title"), "Quest battle");  // after the three claimable ones
    EXPECT_EQ(LabelText(Row(3) + "Progress"), "0/5");
}

// A claim whose reply brings the largest points there are counts up to them
// and stops there: the count's last step does not run past the int's top.
TEST_F(Quests, ACountUpToTheLargestPointsEnds) {
    Open(Daily(15, 0, 0, json::array()));
    Queue("finishQuest", json{{"success", true}, {"daily", Daily(INT_MAX, 0, 0, json::array({1}))}});
    ASSERT_TRUE(ui.Tap(Row(0) + "GetBtn"));
    ui.Seconds(5);
    EXPECT_EQ(LabelText("PopTaskNew/SpriteBg/Liveness/livenessValue"), "2147483647");
    ui.Seconds(1);
    EXPECT_EQ(LabelText("PopTaskNew/SpriteBg/Liveness/livenessValue"), "2147483647");
}

}  // namespace
