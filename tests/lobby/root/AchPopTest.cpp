// The achievements on the lobby scene: progress or the claim button by the
// player's counters, the finished look, a claim that climbs a tier, and the
// fleet count of the arms race.
#include <gtest/gtest.h>

#include <string>

#include "core/ShipOutside.h"
#include "lobby/root/MasterControl.h"
#include "session/LobbyMarks.h"
#include "session/Player.h"
#include "lobby/shop/AchPop.h"
#include "tests/lobby/root/LobbyFixture.h"
#include "widgets/Driver.h"

namespace {

AchievementInfo Info(const std::string& type, int first) {
    AchievementInfo a;
    a.name = "Ach " + type;
    a.type = type;
    a.condition = {{first, 20, 30}, {40, 50, 60}, {70, 80, 90}};
    a.gem = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    a.info = {"Win {0} battles", "Win {0} battles", "Win {0} battles"};
    return a;
}

struct Ach : LobbyFixture {
    ShipOutside saved;
    void SetUp() override {
        LobbyFixture::SetUp();
        saved = ShipOutsideDB::shipOutside;
        ShipOutsideDB::shipOutside.achInfo = {Info("written", 10), Info("team", 10), Info("ever", 10),
                                              Info("trembling", 0),     Info("combat", 0), Info("honors", 10)};
    }
    void TearDown() override {
        ShipOutsideDB::shipOutside = saved;
        LobbyFixture::TearDown();
    }
    static std::string Row(int i) { return "PopAch/SpriteBg/ScrollAch/GridAch/" + std::to_string(i) + "/SpriteBg/"; }
    static std::string SpriteOf(const std::string& path) {
        auto* go = widgets::UIDriver::Find(path);
        auto* s = go ? go->GetComponent<widgets::Sprite>() : nullptr;
        return s ? s->spriteName : "<none>";
    }
    static bool On(const std::string& path) {
        auto* go = widgets::UIDriver::Find(path);
        return go && go->activeInHierarchy();
    }
    void Open(json profile) {
        OpenLobby(profile);
        ASSERT_NE(AchPop::Open(&Root()->transform(), Root()), nullptr);
        ui.Frames(3);
    }
};

TEST(AchStage, TiersStarsAndTheFinishedStage) {
    const AchievementInfo a = Info("ever", 10);
    struct Case {
        int s, tier, star, target, gem;
        bool complete;
    };
    for (const Case& c : {Case{0, 0, 0, 10, 1, false}, Case{2, 0, 2, 30, 3, false}, Case{3, 1, 0, 40, 4, false},
                          Case{8, 2, 2, 90, 9, false}, Case{9, 2, 2, 90, 9, true}, Case{12, 2, 2, 90, 9, true}}) {
        const AchPop::Stage st = AchPop::StageOf(a, c.s);
        EXPECT_EQ(st.tier, c.tier) << c.s;
        EXPECT_EQ(st.star, c.star) << c.s;
        EXPECT_EQ(st.target, c.target) << c.s;
        EXPECT_EQ(st.gem, c.gem) << c.s;
        EXPECT_EQ(st.complete, c.complete) << c.s;
    }
    AchievementInfo empty;
    EXPECT_EQ(AchPop::StageOf(empty, 4).target, 0);  // a short table reads as nothing
    EXPECT_TRUE(AchPop::StageOf(empty, 4).complete);
    // A table of one tier ends after its third stage: complete, read as its last one.
    AchievementInfo one = a;
    one.condition = {{10, 100, 500}};
    one.gem = {{10, 50, 200}};
    for (int s : {3, 4}) {
        const AchPop::Stage st = AchPop::StageOf(one, s);
        EXPECT_TRUE(st.complete) << s;
        EXPECT_EQ(st.tier, 0) << s;
        EXPECT_EQ(st.star, 2) << s;
        EXPECT_EQ(st.target, 500) << s;
    }
    EXPECT_FALSE(AchPop::StageOf(one, 2).complete);
    EXPECT_EQ(AchPop::TotalTrellumData("ever", 3), "CONQUEROR_3");
    EXPECT_EQ(AchPop::TotalTrellumData("honors", 3), "");
}

TEST_F(Ach, TheFleetCountOfTheArmsRace) {
    json p = Profile();
    p["dock"]["ships"] = json::array({{{"level", 3}, {"active", {true, false, true, false}}}, {{"level", 0}, {"active", {true}}}});
    OpenLobby(p);
    EXPECT_EQ(player->DealSelectAch("arms").counter, 13);  // 1 + 2 x 5 + 2
    EXPECT_EQ(player->DealSelectAch("honors").counter, 0);
    EXPECT_EQ(player->DealSelectAch("nothing").stage, 0);
    // Ships at the top of the level range count the most there is, never below zero.
    player->dock.ships[1].level = 2147483647;
    player->dock.ships[0].level = 2147483647;
    EXPECT_EQ(player->DealSelectAch("arms").counter, 2147483647);
}

TEST_F(Ach, RowsShowProgressOrTheirClaimAndTheFinishedOne) {
    json p = Profile();
    p["statistic"]["win"] = 0;
    p["statistic"]["mvp"] = 12;
    p["ach"] = {{"ever", 0}, {"combat", 9}, {"team", 0}};
    Open(p);
    EXPECT_FALSE(On("PopAch/SpriteBg/ScrollAch/GridAch/0"));  // the binding row stays hidden
    EXPECT_EQ(LabelText(Row(2) + "ItemUnfinished/ProgressAch/LabelUp"), "0/10");
    EXPECT_FALSE(On(Row(2) + "ItemUnfinished/BtnAch"));
    EXPECT_EQ(LabelText(Row(2) + "TableName/LabelStage"), " I");
    EXPECT_EQ(LabelText(Row(1) + "TableName/LabelStage"), "");  // the team row has no tier
    // A target of 0 is claimable at once.
    EXPECT_TRUE(On(Row(3) + "ItemUnfinished/BtnAch"));
    // Finished: no claim, the tier III description and stars.
    EXPECT_FALSE(On(Row(4) + "ItemUnfinished"));
    EXPECT_EQ(LabelText(Row(4) + "ItemFinished/LabelFinish"), "Achievement complete!");
    EXPECT_EQ(LabelText(Row(4) + "LabelAchInfo"), "Win 90 battles");
    EXPECT_EQ(SpriteOf(Row(4) + "ItemStar/2"), "glory_ach_star_2");
    EXPECT_EQ(SpriteOf(Row(4) + "SpriteStarBg"), "glory_ach_star_bg_2");
}

// The content's tables may hold fewer than three tiers: past their last stage
// the row is complete, as the battle page's mark counts it, not a claim of nothing.
TEST_F(Ach, ATableOfOneTierEndsCompleteAfterItsLastStage) {
    ShipOutsideDB::shipOutside.achInfo[2].condition = {{10, 100, 500}};
    ShipOutsideDB::shipOutside.achInfo[2].gem = {{10, 50, 200}};
    json p = Profile();
    p["statistic"]["win"] = 1000;
    p["ach"] = {{"ever", 2}};
    Open(p);
    ASSERT_TRUE(On(Row(2) + "ItemUnfinished/BtnAch"));
    Queue("achievement", json{{"success", true}, {"gem", 903}, {"ach", {{"ever", 3}}}});
    ASSERT_TRUE(ui.Tap(Row(2) + "ItemUnfinished/BtnAch"));
    ui.Seconds(3);
    EXPECT_FALSE(On(Row(2) + "ItemUnfinished"));
    EXPECT_EQ(LabelText(Row(2) + "ItemFinished/LabelFinish"), "Achievement complete!");
    EXPECT_EQ(LabelText(Row(2) + "LabelAchInfo"), "Win 500 battles");
    EXPECT_EQ(LabelText(Row(2) + "TableName/LabelStage"), " I");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(SpriteOf(Row(2) + "ItemStar/" + std::to_string(i)), "glory_ach_star_0") << i;
    EXPECT_EQ(SpriteOf(Row(2) + "SpriteStarBg"), "glory_ach_star_bg_0");
    // Opened again, it reads the same.
    ASSERT_TRUE(ui.Tap("PopAch/SpriteBg/BtnClose"));
    ui.Frames(2);
    ASSERT_NE(AchPop::Open(&Root()->transform(), Root()), nullptr);
    ui.Frames(3);
    EXPECT_FALSE(On(Row(2) + "ItemUnfinished"));
    EXPECT_EQ(LabelText(Row(2) + "LabelAchInfo"), "Win 500 battles");
    EXPECT_EQ(LabelText(Row(2) + "TableName/LabelStage"), " I");
    EXPECT_EQ(SpriteOf(Row(2) + "ItemStar/2"), "glory_ach_star_0");
    EXPECT_EQ(SpriteOf(Row(2) + "SpriteStarBg"), "glory_ach_star_bg_0");
}

// A tier of two stages (the fleet's, say): its last claim ends the row complete
// with all three stars lit, as the row reads when it is opened again.
TEST_F(Ach, ATierOfTwoStagesEndsCompleteWithItsThreeStarsLit) {
    ShipOutsideDB::shipOutside.achInfo[2].condition = {{3, 5}};
    ShipOutsideDB::shipOutside.achInfo[2].gem = {{50, 100}};
    json p = Profile();
    p["statistic"]["win"] = 5;
    p["ach"] = {{"ever", 1}};
    Open(p);
    ASSERT_TRUE(On(Row(2) + "ItemUnfinished/BtnAch"));
    Queue("achievement", json{{"success", true}, {"gem", 903}, {"ach", {{"ever", 2}}}});
    ASSERT_TRUE(ui.Tap(Row(2) + "ItemUnfinished/BtnAch"));
    ui.Seconds(3);
    ASSERT_EQ(LabelText(Row(2) + "ItemFinished/LabelFinish"), "Achievement complete!");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(SpriteOf(Row(2) + "ItemStar/" + std::to_string(i)), "glory_ach_star_0") << i;
    ASSERT_TRUE(ui.Tap("PopAch/SpriteBg/BtnClose"));
    ui.Frames(2);
    ASSERT_NE(AchPop::Open(&Root()->transform(), Root()), nullptr);
    ui.Frames(3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(SpriteOf(Row(2) + "ItemStar/" + std::to_string(i)), "glory_ach_star_0") << i;
}

TEST_F(Ach, ClaimingTheThirdStarClimbsATier) {
    json p = Profile();
    p["statistic"]["win"] = 45;
    p["ach"] = {{"ever", 2}};
    Open(p);
    EXPECT_EQ(SpriteOf(Row(2) + "ItemStar/1"), "glory_ach_star_0");
    EXPECT_EQ(SpriteOf(Row(2) + "ItemStar/2"), "glory_ach_star_no");
    ASSERT_TRUE(On(Row(2) + "ItemUnfinished/BtnAch"));
    Queue("achievement", json{{"success", false}});
    ASSERT_TRUE(ui.Tap(Row(2) + "ItemUnfinished/BtnAch"));
    ui.Frames(2);
    EXPECT_EQ(LastBody("achievement")["achType"], "ever");
    EXPECT_TRUE(On(Row(2) + "ItemUnfinished/BtnAch"));  // refused: the button stays

    Queue("achievement", json{{"success", true}, {"gem", 903}, {"ach", {{"ever", 3}}}});
    ASSERT_TRUE(ui.Tap(Row(2) + "ItemUnfinished/BtnAch"));
    ui.Frames(2);
    EXPECT_EQ(player->gem, 903);
    EXPECT_TRUE(BattlePanelMarks::achMarkRefresh);
    ui.Seconds(0.8);
    EXPECT_EQ(SpriteOf(Row(2) + "SpriteStarBg"), "glory_ach_star_bg_1");
    EXPECT_EQ(LabelText(Row(2) + "TableName/LabelStage"), " II");
    EXPECT_EQ(LabelText(Row(2) + "ItemUnfinished/LabelGem"), "x4");
    // A second later the bar rolls from 0 toward the counter; 45 reaches the
    // next stage too, so the claim replaces the bar.
    EXPECT_FALSE(On(Row(2) + "ItemUnfinished/ProgressAch"));
    ui.Seconds(0.9);
    EXPECT_TRUE(On(Row(2) + "ItemUnfinished/ProgressAch"));
    ui.Seconds(3);
    EXPECT_FALSE(On(Row(2) + "ItemUnfinished/ProgressAch"));
    EXPECT_TRUE(On(Row(2) + "ItemUnfinished/BtnAch"));
}

// The legion's row of one stage: its claim lights the three stars gold, and
// the window opened again shows them so, not in the first tier's look.
TEST_F(Ach, TheLegionRowReadsGoldAfterItsClaimAndWhenOpenedAgain) {
    ShipOutsideDB::shipOutside.achInfo[1].condition = {{1}};
    ShipOutsideDB::shipOutside.achInfo[1].gem = {{50}};
    json p = Profile();
    p["statistic"]["clan"] = 1;
    p["ach"] = {{"team", 0}};
    Open(p);
    ASSERT_TRUE(On(Row(1) + "ItemUnfinished/BtnAch"));
    Queue("achievement", json{{"success", true}, {"gem", 550}, {"ach", {{"team", 1}}}});
    ASSERT_TRUE(ui.Tap(Row(1) + "ItemUnfinished/BtnAch"));
    ui.Seconds(3);
    auto gold = [&](const char* when) {
        EXPECT_EQ(LabelText(Row(1) + "ItemFinished/LabelFinish"), "Achievement complete!") << when;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(SpriteOf(Row(1) + "ItemStar/" + std::to_string(i)), "glory_ach_star_2") << when << i;
        EXPECT_EQ(SpriteOf(Row(1) + "SpriteStarBg"), "glory_ach_star_bg_2") << when;
    };
    gold("claimed");
    ASSERT_TRUE(ui.Tap("PopAch/SpriteBg/BtnClose"));
    ui.Frames(2);
    ASSERT_NE(AchPop::Open(&Root()->transform(), Root()), nullptr);
    ui.Frames(3);
    gold("opened again");
}

// A counter below zero in a broken reply reads as none yet.
TEST_F(Ach, ACounterBelowZeroReadsAsNone) {
    json p = Profile();
    p["statistic"]["win"] = -3;
    p["ach"] = {{"ever", 0}};
    Open(p);
    EXPECT_EQ(LabelText(Row(2) + "ItemUnfinished/ProgressAch/LabelUp"), "0/10");
    EXPECT_FALSE(On(Row(2) + "ItemUnfinished/BtnAch"));
}

}  // namespace
