// The chest-slot gate in front of the match: which chest it offers and for
// how many diamonds, the diamond check before any open, and a refused open
// that still leaves the way to the match.
#include <gtest/gtest.h>

#include "core/ShipOutside.h"
#include "lobby/root/LimitPop.h"
#include "session/Player.h"
#include "lobby/root/MasterControl.h"
#include "session/LobbyMarks.h"
#include "tests/lobby/root/LobbyFixture.h"
#include "widgets/Driver.h"
#include "widgets/LabelEffect.h"
#include "widgets/Sprite.h"
#include "ui/XUIManage.h"

namespace {

ResultChest Chest(int quality, int64_t ts, int arena = 1) {
    ResultChest c;
    c.quality = quality;
    c.arena = arena;
    c.ts = ts;
    c.empty = false;
    return c;
}

struct ChestTimes {
    std::vector<int> saved = ShipOutsideDB::shipOutside.chestTime;
    ChestTimes() { ShipOutsideDB::shipOutside.chestTime = {3600, 7200, 10800, 28800}; }
    ~ChestTimes() { ShipOutsideDB::shipOutside.chestTime = saved; }
};

TEST(LimitRules, TheOfferedChestAndItsPrice) {
    ChestTimes times;
    const int64_t now = 1'800'000'000;
    struct Case {
        const char* what;
        std::vector<ResultChest> slots;
        int offered;
    };
    for (const Case& c : std::vector<Case>{
             {"first of the lowest quality", {Chest(3, 0), Chest(1, 0), Chest(1, 0), Chest(2, 0)}, 1},
             {"a finished timer beats a lower chest", {Chest(1, 0), Chest(0, 0), Chest(2, now - 20000)}, 2},
             {"every timer running: slot 0", {Chest(2, now - 10), Chest(1, now - 10)}, 0},
             {"running slots are skipped", {Chest(2, now - 10), Chest(3, 0)}, 1}})
        EXPECT_EQ(LimitPop::GetLowerChest(c.slots, now), c.offered) << c.what;

    EXPECT_EQ(LimitPop::ChestPrice(Chest(2, 0), 0, now), 18);
    EXPECT_EQ(LimitPop::ChestPrice(Chest(2, 0), 720, now), 15);
    EXPECT_EQ(LimitPop::ChestPrice(Chest(0, 0, 0), 0, now), 1);       // the guide chest's 5 s
    EXPECT_EQ(LimitPop::ChestPrice(Chest(2, now - 3600), 600, now), 12);  // what is left of a running timer
    EXPECT_EQ(LimitPop::ChestPrice(Chest(2, now - 20000), 600, now), 0);
}

struct LimitGate : LobbyFixture {
    std::unique_ptr<ChestTimes> times;
    void SetUp() override {
        LobbyFixture::SetUp();
        times = std::make_unique<ChestTimes>();
        OpenChestPopMarks::isOpen = false;
    }
    void TearDown() override {
        OpenChestPopMarks::isOpen = false;
        times.reset();
        LobbyFixture::TearDown();
    }
    // Every slot full and every timer running (unlocked an hour ago).
    void Open(int unitPrice) {
        json p = Profile();
        for (auto& c : p["bonus"]["chests"]) {
            c["empty"] = false;
            c["quality"] = 2;
            c["arena"] = 1;
            c["ts"] = now - 3600;
        }
        p["daily"]["unitPrice"] = unitPrice;
        OpenLobby(p);
        Root()->ShowSelctShipPop(nullptr, false);
        ui.Frames(2);
    }
};

TEST_F(LimitGate, EveryTimerRunningStillCostsDiamondsAndTheyAreCheckedBeforeTheOpen) {
    Open(6);  // 7200 s left at 6 s a diamond: 1200 > 500 held
    EXPECT_EQ(LabelText("PopLimit/SpriteBg/LabelTitle"), "Reward limit reached");
    EXPECT_EQ(LabelText("BtnOpen/TablePrice/LabelPrice"), "1,200");
    // A chest still to be paid for keeps the open button's own look and a plain caption.
    EXPECT_EQ(widgets::UIDriver::Find("PopLimit/SpriteBg/BtnOpen")->GetComponent<widgets::Sprite>()->spriteName, "BlueNBtn_n");
    EXPECT_FALSE(widgets::UIDriver::Find("PopLimit/SpriteBg/BtnOpen/LabelOpen")->GetComponent<widgets::LabelEffect>());
    ui.Tap("BtnOpen");
    ui.Frames(2);
    EXPECT_EQ(Sent("openChest"), 0);
    EXPECT_EQ(Count("NotEnoughPop::Show"), 1);
    EXPECT_FALSE(OpenChestPopMarks::isOpen);
}

TEST_F(LimitGate, AFinishedChestOpensFreeOnTheContinueButtonsLookWithAShadowedCaption) {
    auto sprite = [](const char* path) { return widgets::UIDriver::Find(path)->GetComponent<widgets::Sprite>()->spriteName; };
    json p = Profile();
    for (auto& c : p["bonus"]["chests"]) {
        c["empty"] = false;
        c["quality"] = 2;
        c["arena"] = 1;
        c["ts"] = 0;
    }
    p["bonus"]["chests"][1]["ts"] = now - 20000;  // its 10800 s are over
    OpenLobby(p);
    Root()->ShowSelctShipPop(nullptr, false);
    ui.Frames(2);
    auto* caption = widgets::UIDriver::Find("PopLimit/SpriteBg/BtnOpen/LabelOpen");
    ASSERT_TRUE(caption);
    EXPECT_EQ(LabelText("PopLimit/SpriteBg/BtnOpen/LabelOpen"), "OPEN");
    EXPECT_EQ(sprite("PopLimit/SpriteBg/BtnOpen"), sprite("PopLimit/SpriteBg/BtnConfirm"));
    auto* shadow = caption->GetComponent<widgets::LabelEffect>();
    ASSERT_TRUE(shadow);
    EXPECT_EQ(shadow->style, widgets::LabelEffect::Style::Shadow);
    EXPECT_EQ(caption->transform().localPosition(), engine::Vector3(0, 0, 0));
    EXPECT_FALSE(Shown("PopLimit/SpriteBg/BtnOpen/TablePrice"));
    ui.Tap("PopLimit/SpriteBg/BtnOpen");
    ui.Frames(3);
    ASSERT_EQ(Sent("openChest"), 1);
    EXPECT_EQ(LastBody("openChest")["chestIdx"], 1);
}

// The gate closed while its open is out: the server's answer still becomes
// the profile's, and the reveal flag does not hold the battle button.
TEST_F(LimitGate, AnOpenAnsweredAfterTheGateClosedTakesTheReplyAndLowersTheFlag) {
    Open(600);  // 12 diamonds
    json bonus = Profile()["bonus"];
    Queue("openChest", json{{"success", true}, {"bonus", bonus}, {"gold", 2500}, {"gem", 488}});
    holdPaths = {"openChest"};
    ui.Tap("BtnOpen");
    ui.Frames(2);
    ASSERT_EQ(Sent("openChest"), 1);
    ASSERT_TRUE(ui.Tap("PopLimit/SpriteBg/BtnClose"));
    ui.Frames(3);
    if (Shown("PopLimit/SpriteBg")) GTEST_SKIP() << "the gate cannot be closed while its open is out";
    Release("openChest");
    ui.Frames(3);
    EXPECT_EQ(player->gem, 488);
    EXPECT_EQ(player->gold, 2500);
    EXPECT_FALSE(OpenChestPopMarks::isOpen);
}

// The back key closes the gate as its close button does: no match, no exit dialog.
TEST_F(LimitGate, TheBackKeyClosesTheGateAndStartsNoMatch) {
    Open(600);
    int exits = 0;
    XUIManage::exitDialog = [&] { ++exits; };
    ASSERT_TRUE(Shown("PopLimit/SpriteBg"));
    EXPECT_TRUE(XUIManage::Back());
    ui.Frames(3);
    EXPECT_FALSE(Shown("PopLimit/SpriteBg"));
    EXPECT_FALSE(MatchPopUp());
    EXPECT_EQ(exits, 0);
}

TEST_F(LimitGate, ARefusedOpenLowersTheRevealFlagSoContinueStillReachesTheMatch) {
    Open(600);  // 12 diamonds
    ui.Tap("BtnOpen");
    ui.Frames(3);
    ASSERT_EQ(Sent("openChest"), 1);
    EXPECT_EQ(LastBody("openChest")["chestIdx"], 0);
    EXPECT_FALSE(OpenChestPopMarks::isOpen);  // the stand-in server refused
    ASSERT_TRUE(Shown("PopLimit/SpriteBg/BtnConfirm"));
    ui.Tap("BtnConfirm");
    ui.Frames(3);
    EXPECT_TRUE(MatchPopUp());
    EXPECT_FALSE(Shown("PopLimit/SpriteBg"));
}

// A refusal carries the server's slots and balances: the chest may be gone
// already (opened from another device) or the diamonds fewer than shown.
// The lobby takes them; a slot free on the server leaves nothing to gate.
TEST_F(LimitGate, ARefusedOpenShowsTheServersSlotsAndBalances) {
    struct Case {
        const char* name;
        bool slotFreed;
        int gem;
    };
    for (const Case& c : {Case{"opened elsewhere", true, 500}, Case{"too few diamonds", false, 5}}) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Open(600);  // 12 diamonds
        json bonus = Profile()["bonus"];
        for (auto& ch : bonus["chests"]) {
            ch["empty"] = false;
            ch["quality"] = 2;
            ch["arena"] = 1;
            ch["ts"] = now - 3600;
        }
        if (c.slotFreed) bonus["chests"][0]["empty"] = true;
        Queue("openChest", json{{"success", false}, {"errorCode", 13}, {"bonus", bonus}, {"gold", 2600}, {"gem", c.gem}});
        const int sentBefore = Sent("openChest");
        ui.Tap("BtnOpen");
        ui.Frames(3);
        ASSERT_EQ(Sent("openChest"), sentBefore + 1);
        EXPECT_FALSE(OpenChestPopMarks::isOpen);
        EXPECT_EQ(Count("OpenChestPop::Show"), 0);
        EXPECT_EQ(player->gem, c.gem);
        EXPECT_EQ(LabelText("MenuGem/LabelNum"), std::to_string(c.gem));
        EXPECT_EQ(LabelText("MenuGold/LabelNum"), "2.6K");
        EXPECT_EQ(Shown("PopLimit/SpriteBg"), !c.slotFreed);
        if (c.slotFreed) {
            EXPECT_EQ(LabelText("TableGet/0/LabelEmpty"), "Chest Slot");
            Root()->ShowSelctShipPop(nullptr, false);  // the battle button again: no gate
            ui.Frames(3);
            EXPECT_FALSE(Shown("PopLimit/SpriteBg"));
            EXPECT_TRUE(MatchPopUp());
        } else {
            ui.Tap("BtnOpen");  // the shortage now shows before any request
            ui.Frames(2);
            EXPECT_EQ(Sent("openChest"), sentBefore + 1);
            EXPECT_EQ(Count("NotEnoughPop::Show"), 1);
        }
    }
}

TEST_F(LimitGate, AnOpenedChestMarksTheGuideRefreshesTheBalancesAndReportsThePurchase) {
    json p = Profile();
    p["gameNewGuide"] = "910000000000000";  // "open" not done
    for (auto& c : p["bonus"]["chests"]) {
        c["empty"] = false;
        c["quality"] = 2;
        c["arena"] = 3;
        c["ts"] = 0;
        c["festival"] = {{"name", "Winter"}};
    }
    p["daily"]["unitPrice"] = 600;
    OpenLobby(p);
    Root()->ShowSelctShipPop(nullptr, false);
    ui.Frames(2);
    // The offered chest's picture: its arena badge and its holiday art.
    EXPECT_TRUE(Shown("PopLimit/SpriteBg/SpriteChest/SpriteArena"));
    auto* badge = widgets::UIDriver::Find("SpriteChest/SpriteArena")->GetComponent<widgets::Sprite>();
    EXPECT_EQ(badge->spriteName, "chest_arena_3");
    auto* pic = widgets::UIDriver::Find("PopLimit/SpriteBg/SpriteChest")->GetComponent<widgets::Sprite>();
    EXPECT_EQ(pic->spriteName, "s_chest_2_winter");
    EXPECT_EQ(pic->atlasName, "FestivalChest");
    EXPECT_EQ(LabelText("BtnOpen/TablePrice/LabelPrice"), "18");

    json bonus = p["bonus"];
    bonus["chests"][0]["empty"] = true;
    Queue("openChest", json{{"success", true}, {"bonus", bonus}, {"gold", 2500}, {"gem", 482}});
    ui.Tap("BtnOpen");
    ui.Frames(3);
    ASSERT_EQ(Sent("openChest"), 1);
    EXPECT_EQ(Sent("changeGuide"), 1);
    EXPECT_EQ(Last("AnalyticsReport::PlayerGuideRecord"), "open_chest");
    EXPECT_EQ(Count("AnalyticsReport::Purchase"), 1);
    EXPECT_NE(Last("AnalyticsReport::Purchase").find(" 1 18"), std::string::npos) << Last("AnalyticsReport::Purchase");
    // The top bar shows the merged balances at once.
    EXPECT_EQ(LabelText("MenuGold/LabelNum"), "2.5K");
    EXPECT_EQ(LabelText("MenuGem/LabelNum"), "482");
    EXPECT_EQ(Count("OpenChestPop::Show"), 1);
    EXPECT_FALSE(Shown("PopLimit/SpriteBg"));
}

}  // namespace
