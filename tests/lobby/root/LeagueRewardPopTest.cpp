// The trophy road on the lobby scene: the road laid out over the arenas, the
// bar and scroll values, the steps' rewards and claim states, and a claim.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ShipOutside.h"
#include "lobby/fleet/ShipModule.h"
#include "lobby/match/ChallengeModule.h"
#include "lobby/root/MasterControl.h"
#include "session/LobbyMarks.h"
#include "session/Player.h"
#include "session/PlayerSession.h"
#include "lobby/shop/LeagueRewardPop.h"
#include "tests/lobby/root/LobbyFixture.h"
#include "widgets/Driver.h"
#include "widgets/ScrollView.h"

namespace {

const std::vector<int> kThresholds{0, 200, 400, 800, 1200, 1600, 2000, 2400};

// Three screens look their children up in another class's pool.
TEST(ChildPools, TheScreensThatShareAnotherClasssPool) {
    EXPECT_EQ(LeagueRewardPop().GetChildPoolName(), "RoomModule");
    EXPECT_EQ(ChallengeModule().GetChildPoolName(), "RoomModule");
    EXPECT_EQ(ShipModule().GetChildPoolName(), "ShipPanel");
}

TEST(RoadValues, BarAndScroll) {
    struct Case {
        int arena, score;
        float bar;
    };
    for (const Case& c : {Case{2, 650, 0.375f}, Case{7, 3000, 1.0f}, Case{0, 0, 0.0f}, Case{3, 800, 3.0f / 7}})
        EXPECT_NEAR(LeagueRewardPop::ShowRewardProgress(c.arena, c.score, kThresholds), c.bar, 1e-5f) << c.arena;
    EXPECT_FLOAT_EQ(LeagueRewardPop::ShowScrollProgress(2, false, 650, kThresholds), 0);
    EXPECT_FLOAT_EQ(LeagueRewardPop::ShowScrollProgress(4, true, 5000, kThresholds), 4.0f / 7);
    EXPECT_FLOAT_EQ(LeagueRewardPop::ShowScrollProgress(7, false, 0, kThresholds), 1);
    // One arena, or two with the same threshold, divide nothing.
    EXPECT_FLOAT_EQ(LeagueRewardPop::ShowRewardProgress(0, 10, {0}), 1);
    EXPECT_FLOAT_EQ(LeagueRewardPop::ShowRewardProgress(0, 10, {0, 0, 5}), 0);
    EXPECT_FLOAT_EQ(LeagueRewardPop::ShowScrollProgress(3, false, 10, {0, 0, 0, 9, 9, 9}), 3.0f / 5);
}

struct Road : LobbyFixture {
    ShipOutside saved;
    void SetUp() override {
        LobbyFixture::SetUp();
        saved = ShipOutsideDB::shipOutside;
        auto& t = ShipOutsideDB::shipOutside;
        t.arenaInfo.clear();
        for (int th : kThresholds) t.arenaInfo.push_back(ArenaProperty{"Arena", th, 0});
        t.shipsBase.assign(3, ShipBase{});
        t.shipsBase[1].name = "Corsair";
        t.shipsBase[1].part = {"Hull", "Sails"};
        t.shipsBase[2].name = "Warden";
        t.shipsBase[2].part = {"Keel"};
        t.trophyRewards = {{"map", "Harbor"}, {"part", "1,0"}, {"part", "2,0"}, {"part", "1,1"},
                           {"part", "1,0"},   {"map", "Reef"},   {"none", ""},   {"part", "9,9"}};
    }
    void TearDown() override {
        ShipOutsideDB::shipOutside = saved;
        LobbyFixture::TearDown();
    }
    static std::string Step(int i) { return "PopLeagueReward/SpriteBg/ScrollRoad/Road/ItemArenaIcon/" + std::to_string(i) + "/"; }
    static bool On(const std::string& path) {
        auto* go = widgets::UIDriver::Find(path);
        return go && go->activeInHierarchy();
    }
    static engine::GameObject* Go(const std::string& path) { return widgets::UIDriver::Find(path); }
    LeagueRewardPop* Open(int road, int statArena, int score) {
        json p = Profile();
        p["arena"] = 2;
        p["score"] = 650;
        p["statistic"]["road"] = road;
        p["statistic"]["arena"] = statArena;
        p["statistic"]["score"] = score;
        OpenLobby(p);
        auto* pop = LeagueRewardPop::Open(&Root()->transform(), Root());
        ui.Frames(2);
        return pop;
    }
};

TEST_F(Road, TheRoadItsStepsAndTheirRewards) {
    LeagueRewardPop* pop = Open(4, 5, 400);
    ASSERT_NE(pop, nullptr);
    EXPECT_FLOAT_EQ(pop->progressReward->transform().localPosition().x, 1505);
    EXPECT_EQ(pop->progressReward->transform().GetChild(0)->gameObject().GetComponent<widgets::Sprite>()->width, 3010);
    engine::GameObject* last = Go(Step(7) + "TableScore");
    ASSERT_NE(last, nullptr);
    EXPECT_FLOAT_EQ(last->transform().parent()->localPosition().x, 3010);
    EXPECT_EQ(LabelText(Step(3) + "TableScore/LabelScore"), "800");
    EXPECT_NEAR(pop->progressReward->value(), 0.375f, 1e-5f);
    // The trophies' marker stands where the fill ends, between arena 2's step and arena 3's.
    EXPECT_NEAR(pop->itemThumb->transform().localPosition().x, 0.375f * 3010, 0.5f);
    EXPECT_EQ(LabelText("PopLeagueReward/SpriteBg/ScrollRoad/Road/ItemThumb/TableScore/LabelScore"), "650");
    EXPECT_FLOAT_EQ(pop->scrollBar, 4.0f / 7);  // the step on offer
    // Maps: open at or above their threshold.
    EXPECT_TRUE(On(Step(0) + "ItemReward/ItemRewardMap/SpriteUnlock"));
    EXPECT_TRUE(On(Step(5) + "ItemReward/ItemRewardMap/SpriteLock"));
    // Parts: claimed below the road, the road's step claimable, none for bad indices or kinds.
    EXPECT_TRUE(On(Step(1) + "ItemReward/ItemRewardPart/SpriteOK"));
    EXPECT_TRUE(On(Step(3) + "ItemReward/ItemRewardPart/SpriteOK"));
    EXPECT_TRUE(On(Step(4) + "ItemReward/ItemRewardPart/BtnCollect"));
    EXPECT_EQ(LabelText(Step(4) + "ItemReward/ItemRewardPart/BtnCollect/LabelBN"), "Claim");
    for (int i : {6, 7}) {
        engine::Transform* none = pop->itemArenaIcon->transform().GetChild(i)->Find("ItemReward");
        ASSERT_NE(none, nullptr) << i;
        EXPECT_EQ(none->childCount(), 0) << i;
    }
    // Two ships: two frames, the first two pictures.
    EXPECT_EQ(pop->rewardShip, (std::vector<int>{1, 2}));
}

TEST_F(Road, AClaimRedrawsThePartSteps) {
    ASSERT_NE(Open(1, 5, 400), nullptr);
    Queue("getRoadRewards", json{{"success", false}});
    ASSERT_TRUE(ui.Tap(Step(1) + "ItemReward/ItemRewardPart/BtnCollect"));
    ui.Frames(2);
    EXPECT_EQ(Sent("getRoadRewards"), 1);
    EXPECT_TRUE(On(Step(1) + "ItemReward/ItemRewardPart/BtnCollect"));
    Queue("getRoadRewards", json{{"success", true}, {"statistic", {{"road", 2}, {"arena", 5}, {"score", 400}}}});
    ASSERT_TRUE(ui.Tap(Step(1) + "ItemReward/ItemRewardPart/BtnCollect"));
    ui.Frames(2);
    EXPECT_TRUE(TopInfoMarks::arenaMarkRefresh);
    EXPECT_TRUE(On(Step(1) + "ItemReward/ItemRewardPart/AnimationCollect"));
    ui.Seconds(0.8);
    EXPECT_TRUE(On(Step(1) + "ItemReward/ItemRewardPart/SpriteOK"));
    EXPECT_TRUE(On(Step(2) + "ItemReward/ItemRewardPart/BtnCollect"));
    ui.Seconds(1.5);
    EXPECT_FALSE(On(Step(1) + "ItemReward/ItemRewardPart/AnimationCollect"));
}

// The claimed step keeps its button through the first part of its animation;
// a press on it then is not a claim of the next step, whose reward the server
// would hand out (a claim names no step: the server pays the one on offer).
TEST_F(Road, APressOnTheStepJustClaimedClaimsNothingMore) {
    ASSERT_NE(Open(1, 5, 400), nullptr);
    Queue("getRoadRewards", json{{"success", true}, {"statistic", {{"road", 2}, {"arena", 5}, {"score", 400}}}});
    ASSERT_TRUE(ui.Tap(Step(1) + "ItemReward/ItemRewardPart/BtnCollect"));
    ui.Frames(2);
    ASSERT_EQ(Sent("getRoadRewards"), 1);
    Queue("getRoadRewards", json{{"success", true}, {"statistic", {{"road", 3}, {"arena", 5}, {"score", 400}}}});
    for (int i = 0; i < 2; ++i) {
        if (On(Step(1) + "ItemReward/ItemRewardPart/BtnCollect"))
            ASSERT_TRUE(ui.Tap(Step(1) + "ItemReward/ItemRewardPart/BtnCollect"));
        ui.Frames(2);
    }
    ui.Seconds(2.0);
    EXPECT_EQ(Sent("getRoadRewards"), 1);
    EXPECT_EQ(PlayerSession::Profile()->statistic.value("road", -1), 2);
    EXPECT_TRUE(On(Step(1) + "ItemReward/ItemRewardPart/SpriteOK"));
    EXPECT_TRUE(On(Step(2) + "ItemReward/ItemRewardPart/BtnCollect"));
    // The step now on offer takes its own claim.
    ASSERT_TRUE(ui.Tap(Step(2) + "ItemReward/ItemRewardPart/BtnCollect"));
    ui.Frames(2);
    EXPECT_EQ(Sent("getRoadRewards"), 2);
}

TEST_F(Road, AShorterTableShowsOnlyItsArenas) {
    auto& t = ShipOutsideDB::shipOutside;
    t.arenaInfo.resize(6);
    t.trophyRewards.resize(6);
    LeagueRewardPop* pop = Open(4, 5, 400);
    ASSERT_NE(pop, nullptr);
    ASSERT_EQ(pop->itemArenaIcon->transform().childCount(), 8);  // the template's steps
    for (int i = 0; i < 8; ++i) EXPECT_EQ(On(Step(i) + "TableScore"), i < 6) << i;
    EXPECT_EQ(LabelText(Step(5) + "TableScore/LabelScore"), "1600");
    // The bar ends at the last arena's step.
    EXPECT_EQ(pop->progressReward->transform().GetChild(0)->gameObject().GetComponent<widgets::Sprite>()->width, 5 * 430);
    EXPECT_FLOAT_EQ(Go(Step(5) + "TableScore")->transform().parent()->localPosition().x, 5 * 430);
}

// Our own table's road: six arenas, parts of three ships. The ship frames stand
// on the road, so it opens on the step on offer and a drag ends at its last step.
TEST_F(Road, ItOpensOnTheStepOnOfferAndADragEndsAtTheLastStep) {
    auto& t = ShipOutsideDB::shipOutside;
    t.arenaInfo.resize(6);
    t.shipsBase[0].name = "Skiff";
    t.shipsBase[0].part = {"Oar"};
    t.trophyRewards = {{"map", "Harbor"}, {"part", "1,0"}, {"map", "Reef"}, {"part", "2,0"}, {"part", "0,0"}, {"part", "1,1"}};
    LeagueRewardPop* pop = Open(3, 5, 400);
    ASSERT_NE(pop, nullptr);
    ASSERT_EQ(pop->rewardShip.size(), 3u);
    auto* view = Go("PopLeagueReward/SpriteBg/ScrollRoad")->GetComponent<widgets::ScrollView>();
    ASSERT_NE(view, nullptr);
    // The content is the road: from the first step's icon to the last one's.
    const widgets::Box b = view->bounds();
    const widgets::Box first = widgets::CalculateRelativeBounds(view->transform(), *Go(Step(0) + "TableScore")->transform().parent());
    const widgets::Box last = widgets::CalculateRelativeBounds(view->transform(), *Go(Step(5) + "TableScore")->transform().parent());
    EXPECT_NEAR(b.xMin, first.xMin, 1);
    EXPECT_NEAR(b.xMax, last.xMax, 1);
    EXPECT_TRUE(widgets::UIDriver::TextVisible("800"));  // step 3's threshold, on offer
    EXPECT_TRUE(On(Step(3) + "ItemReward/ItemRewardPart/BtnCollect"));
    // Dragged to its end, the last step stands whole in the clip.
    for (int k = 0; k < 3; ++k) ui.Drag({1100, 300}, {200, 300}, 10);
    ui.Seconds(1.5);
    const widgets::Box clip = view->clipBox();
    const widgets::Box end = widgets::CalculateRelativeBounds(view->transform(), *Go(Step(5) + "TableScore")->transform().parent());
    EXPECT_LE(end.xMax, clip.xMax + 1);
    EXPECT_GE(end.xMin, clip.xMin);
    EXPECT_TRUE(widgets::UIDriver::TextVisible("1600"));
}

// Trophies past the next arena's threshold overfill the bar: the marker stays on
// the road's last step, and the road still opens on the step on offer.
TEST_F(Road, TrophiesPastTheNextArenaKeepTheMarkerOnTheRoad) {
    auto& t = ShipOutsideDB::shipOutside;
    t.arenaInfo.resize(6);
    t.trophyRewards = {{"map", "Harbor"}, {"part", "1,0"}, {"map", "Reef"}, {"part", "2,0"}, {"part", "1,1"}, {"part", "1,1"}};
    json p = Profile();
    p["arena"] = 1;
    p["score"] = 4000;
    p["statistic"]["road"] = 3;
    p["statistic"]["arena"] = 5;
    p["statistic"]["score"] = 4000;
    OpenLobby(p);
    auto* pop = LeagueRewardPop::Open(&Root()->transform(), Root());
    ui.Frames(2);
    ASSERT_NE(pop, nullptr);
    EXPECT_FLOAT_EQ(pop->itemThumb->transform().localPosition().x, 5 * 430);
    EXPECT_TRUE(widgets::UIDriver::TextVisible("800"));  // step 3's threshold, on offer
    EXPECT_TRUE(On(Step(3) + "ItemReward/ItemRewardPart/BtnCollect"));
}

}  // namespace
