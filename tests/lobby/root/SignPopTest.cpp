// The seven-day sign-in on the lobby scene: the days as the profile has them,
// a claim and its reply, the last day's wider item, and the entry queue's
// pop-up that closes itself after its claim.
#include <gtest/gtest.h>

#include <string>

#include "core/ShipOutside.h"
#include "lobby/root/MasterControl.h"
#include "session/LobbyMarks.h"
#include "session/Player.h"
#include "lobby/shop/SignPop.h"
#include "platform/analytics/TrellumSDK.h"
#include "tests/lobby/root/LobbyFixture.h"
#include "ui/ScreenCheck.h"
#include "widgets/Driver.h"

namespace {

struct Sign : LobbyFixture {
    ShipOutside saved;
    void SetUp() override {
        LobbyFixture::SetUp();
        saved = ShipOutsideDB::shipOutside;
    }
    void TearDown() override {
        ShipOutsideDB::shipOutside = saved;
        LobbyFixture::TearDown();
    }
    void Days() {
        auto& days = ShipOutsideDB::shipOutside.signRewards;
        days.assign(7, SignReward{100, 0, 0});
        days[2] = SignReward{200, 0, 50};  // dust wins the picture
        days[3] = SignReward{0, 20, 0};
    }
    static json WithCheckin(int progress, bool active) {
        json p = Profile();
        p["daily"]["checkin"] = {{"active", active}, {"progress", progress}};
        p["checkinDate"] = {{"start", "2026-12-27"}, {"end", "2027-01-02"}};
        return p;
    }
    static SignPop* Pop() {
        auto* go = widgets::UIDriver::Find("PopSign");
        return go && !go->destroyPending() ? go->GetComponent<SignPop>() : nullptr;
    }
    static engine::Transform* Item(int i) {
        SignPop* pop = Pop();
        return pop && i < pop->gridSign->transform().childCount() ? pop->gridSign->transform().GetChild(i) : nullptr;
    }
    static std::string SpriteOf(engine::Transform* t, std::string_view path = {}) {
        engine::Transform* at = t && !path.empty() ? t->Find(path) : t;
        auto* s = at ? at->gameObject().GetComponent<widgets::Sprite>() : nullptr;
        return s ? s->spriteName : "<none>";
    }
    static bool Signed(int i) { return Item(i)->Find("SpriteSigned")->gameObject().activeSelf(); }
};

TEST(SignDay, DustThenDiamondsThenGold) {
    struct Case {
        int gold, gem, dust;
        const char* icon;
        int amount;
    };
    for (const Case& c : {Case{200, 0, 50, SignPop::DUST_ICON, 50}, Case{200, 30, 0, SignPop::GEM_ICON, 30},
                          Case{200, 0, 0, SignPop::GOLD_ICON, 200}, Case{0, 0, 0, SignPop::GOLD_ICON, 0}}) {
        const SignPop::DayShow d = SignPop::Day(c.gold, c.gem, c.dust);
        EXPECT_EQ(d.icon, c.icon);
        EXPECT_EQ(d.amount, c.amount);
    }
}

TEST_F(Sign, TheThirdDayIsClaimedFromTheShortcut) {
    Days();
    OpenLobby(WithCheckin(2, true));
    SignPop::Open(&Root()->transform(), Root(), false, nullptr);
    ui.Frames(2);
    ASSERT_NE(Pop(), nullptr);
    EXPECT_TRUE(Signed(0));
    EXPECT_TRUE(Signed(1));
    EXPECT_FALSE(Signed(2));
    EXPECT_EQ(SpriteOf(Item(2)), SignPop::CURRENT_BG_PIC);
    EXPECT_EQ(SpriteOf(Item(2), "SpriteIcon"), SignPop::DUST_ICON);
    EXPECT_EQ(LabelText("PopSign/SpriteBg/GridSign/2/LabelNum"), "50");
    EXPECT_EQ(LabelText("PopSign/SpriteBg/LabelTime"), "Activity Time:2026-12-27~2027-01-02");
    // The last day: one cell wider, its own pictures.
    const float cell = Pop()->gridSign->cellWidth;
    EXPECT_EQ(SpriteOf(Item(6)), SignPop::SIGN7_BTN_NO);
    EXPECT_EQ(SpriteOf(Item(6), "SpriteSigned"), SignPop::SIGN7_BTN_OK);
    EXPECT_EQ(Item(6)->gameObject().GetComponent<widgets::Sprite>()->width,
              Item(5)->gameObject().GetComponent<widgets::Sprite>()->width + static_cast<int>(cell));
    // It grows to the right, beside the sixth, and its day and reward stand in its middle.
    auto box = [](engine::Transform* t) {
        engine::Vector3 c[4];
        t->gameObject().GetComponent<widgets::Widget>()->worldCorners(c);
        return std::pair<float, float>{c[0].x, c[2].x};
    };
    const auto sixth = box(Item(5)), seventh = box(Item(6));
    const float tol = (sixth.second - sixth.first) / 100;  // world units: a hundredth of a card
    EXPECT_GE(seventh.first, sixth.second - tol);
    const float middle = (seventh.first + seventh.second) / 2;
    for (const char* part : {"SpriteTop/LabelDay", "SpriteIcon"}) {
        const auto b = box(Item(6)->Find(part));
        EXPECT_NEAR((b.first + b.second) / 2, middle, tol) << part;
    }

    // Refused: nothing changes.
    ASSERT_TRUE(ui.Tap("PopSign/SpriteBg/BtnGet"));
    ui.Frames(2);
    EXPECT_EQ(Sent("getCheckinReward"), 1);
    EXPECT_FALSE(Signed(2));
    json daily = WithCheckin(2, false)["daily"];
    Queue("getCheckinReward", json{{"success", true}, {"gold", 1200}, {"gem", 500}, {"dust", 60}, {"daily", daily}});
    TrellumSDK::events.clear();
    ASSERT_TRUE(ui.Tap("PopSign/SpriteBg/BtnGet"));
    ui.Frames(3);
    EXPECT_EQ(player->dust, 60);
    EXPECT_EQ(TrellumSDK::events, std::vector<std::string>{"CUMULATIVE_LOGIN_REWARD_DAY_3_CLAIMED"});
    EXPECT_TRUE(BattlePanelMarks::signMarkRefresh);
    ASSERT_NE(Pop(), nullptr);  // from the shortcut it stays
    EXPECT_TRUE(Signed(2));
    // Nothing open any more: the button takes no touch.
    EXPECT_FALSE(Pop()->btnGet->GetComponent<widgets::BoxCollider>()->enabled());
    // The claimed days wear their claimed card over their texts, as meant; nothing else lies wrong.
    ui.Frames(10);
    for (const auto& f : CheckGameScreen())
        EXPECT_EQ(f.path.find("PopSign"), std::string::npos) << f.Line();
    ASSERT_TRUE(ui.Tap("PopSign/SpriteBg/BtnClose"));
    ui.Frames(2);
    EXPECT_EQ(Pop(), nullptr);
}

TEST_F(Sign, AClaimInFlightTakesNoSecondTapAndOneEndedWithoutReplyFreesTheButton) {
    Days();
    OpenLobby(WithCheckin(1, true));
    SignPop::Open(&Root()->transform(), Root(), false, nullptr);
    ui.Frames(2);
    holdPaths = {"getCheckinReward"};
    ASSERT_TRUE(ui.Tap("PopSign/SpriteBg/BtnGet"));
    ui.Frames(2);
    ASSERT_TRUE(ui.Tap("PopSign/SpriteBg/BtnGet"));
    ui.Frames(2);
    EXPECT_EQ(Sent("getCheckinReward"), 1);
    EXPECT_TRUE(Pop()->Claiming());
    // The reply is unreadable: the claim ends without one and can be tried again.
    Queue("getCheckinReward", json{{"no", "record"}});
    Release("getCheckinReward");
    ui.Frames(3);
    EXPECT_FALSE(Pop()->Claiming());
    EXPECT_FALSE(Signed(1));
    holdPaths.clear();
    ASSERT_TRUE(ui.Tap("PopSign/SpriteBg/BtnGet"));
    ui.Frames(2);
    EXPECT_EQ(Sent("getCheckinReward"), 2);

    // Closed while a claim is out: the day's reward is the profile's all the same.
    holdPaths = {"getCheckinReward"};
    ASSERT_TRUE(ui.Tap("PopSign/SpriteBg/BtnGet"));
    ui.Frames(2);
    ASSERT_EQ(Sent("getCheckinReward"), 3);
    ASSERT_TRUE(ui.Tap("PopSign/SpriteBg/BtnClose"));
    ui.Frames(2);
    ASSERT_EQ(Pop(), nullptr);
    Queue("getCheckinReward",
          json{{"success", true}, {"gold", 1300}, {"gem", 520}, {"dust", 70}, {"daily", WithCheckin(2, false)["daily"]}});
    BattlePanelMarks::signMarkRefresh = false;
    Release("getCheckinReward");
    ui.Frames(2);
    EXPECT_EQ(player->dust, 70);
    EXPECT_EQ(player->gem, 520);
    EXPECT_TRUE(BattlePanelMarks::signMarkRefresh);
}

// Dust has no flight, but the top bar's dust counter shows the day's dust at once,
// whether the pop-up is still there when the reply comes or not.
TEST_F(Sign, TheTopBarDustFollowsADayThatPaysDust) {
    for (const bool closedFirst : {false, true}) {
        Days();
        json p = WithCheckin(2, true);
        p["statistic"]["score"] = 4000;  // the crew is open: the bar shows debris
        OpenLobby(p);
        SignPop::Open(&Root()->transform(), Root(), false, nullptr);
        ui.Frames(2);
        ASSERT_NE(Pop(), nullptr);
        ASSERT_EQ(LabelText("MenuDebirs/LabelNum"), "0");
        holdPaths = {"getCheckinReward"};
        ASSERT_TRUE(ui.Tap("PopSign/SpriteBg/BtnGet"));
        ui.Frames(2);
        if (closedFirst) {
            ASSERT_TRUE(ui.Tap("PopSign/SpriteBg/BtnClose"));
            ui.Frames(2);
            ASSERT_EQ(Pop(), nullptr);
        }
        Queue("getCheckinReward", json{{"success", true}, {"gold", 1200}, {"gem", 500}, {"dust", 50},
                                       {"daily", WithCheckin(2, false)["daily"]}});
        Release("getCheckinReward");
        holdPaths.clear();
        ui.Frames(3);
        ASSERT_EQ(player->dust, 50);
        EXPECT_EQ(LabelText("MenuDebirs/LabelNum"), "50") << "closed first: " << closedFirst;
        if (Pop()) ASSERT_TRUE(ui.Tap("PopSign/SpriteBg/BtnClose"));
        ui.Frames(2);
    }
}

TEST_F(Sign, TheLoginPopUpClosesAfterItsClaimAndLetsTheQueueGoOn) {
    Days();
    OpenLobby(WithCheckin(0, true));
    int gone = 0;
    BattlePanelMarks::showSign = true;
    SignPop::Open(&Root()->transform(), Root(), true, [&gone] { ++gone; });
    ui.Frames(2);
    ASSERT_NE(Pop(), nullptr);
    json daily = WithCheckin(1, false)["daily"];
    Queue("getCheckinReward", json{{"success", true}, {"gold", 1300}, {"gem", 500}, {"dust", 0}, {"daily", daily}});
    ASSERT_TRUE(ui.Tap("PopSign/SpriteBg/BtnGet"));
    ui.Frames(3);
    EXPECT_EQ(player->gold, 1300);
    EXPECT_EQ(Pop(), nullptr);
    EXPECT_EQ(gone, 1);
    EXPECT_FALSE(BattlePanelMarks::showSign);
}

TEST_F(Sign, ADailyResetWhileOpenRedrawsTheDays) {
    Days();
    OpenLobby(WithCheckin(3, false));
    SignPop::Open(&Root()->transform(), Root(), false, nullptr);
    ui.Frames(2);
    ASSERT_NE(Pop(), nullptr);
    EXPECT_TRUE(Signed(3));
    EXPECT_FALSE(Pop()->btnGet->GetComponent<widgets::BoxCollider>()->enabled());
    player->daily->raw["checkin"] = {{"active", true}, {"progress", 4}};
    SignPop::signRefresh = true;
    ui.Frames(2);
    EXPECT_FALSE(Signed(4));
    EXPECT_EQ(SpriteOf(Item(4)), SignPop::CURRENT_BG_PIC);
    EXPECT_TRUE(Pop()->btnGet->GetComponent<widgets::BoxCollider>()->enabled());
}

// A claim whose day flies nothing (a day past the reward table, a day of dust
// alone) still shows the new gold and diamonds on the top bar.
TEST_F(Sign, ADayWithoutFlightStillShowsTheNewBalances) {
    struct Case {
        const char* what;
        int progress;
    };
    for (const Case c : {Case{"past the table", 9}, Case{"dust alone", 4}}) {
        Days();
        ShipOutsideDB::shipOutside.signRewards[4] = SignReward{0, 0, 40};
        OpenLobby(WithCheckin(c.progress, true));
        SignPop::Open(&Root()->transform(), Root(), false, nullptr);
        ui.Frames(2);
        ASSERT_NE(Pop(), nullptr) << c.what;
        ASSERT_EQ(LabelText("MenuGem/LabelNum"), "500") << c.what;
        Queue("getCheckinReward", json{{"success", true}, {"gold", 2600}, {"gem", 482}, {"dust", 40},
                                       {"daily", WithCheckin(c.progress, false)["daily"]}});
        ASSERT_TRUE(ui.Tap("PopSign/SpriteBg/BtnGet"));
        ui.Frames(3);
        ASSERT_EQ(player->gold, 2600) << c.what;
        EXPECT_EQ(LabelText("MenuGold/LabelNum"), "2.6K") << c.what;
        EXPECT_EQ(LabelText("MenuGem/LabelNum"), "482") << c.what;
        ASSERT_TRUE(ui.Tap("PopSign/SpriteBg/BtnClose"));
        ui.Frames(2);
    }
}

// A day index at the top of its range still reaches the tracker as the next day, not a wrapped one.
TEST_F(Sign, TheLastPossibleDayIsTrackedWithoutWrapping) {
    Days();
    OpenLobby(WithCheckin(2147483647, true));
    SignPop::Open(&Root()->transform(), Root(), false, nullptr);
    ui.Frames(2);
    ASSERT_NE(Pop(), nullptr);
    Queue("getCheckinReward", json{{"success", true}, {"gold", 1200}, {"gem", 500}, {"dust", 60},
                                   {"daily", WithCheckin(2147483647, false)["daily"]}});
    TrellumSDK::events.clear();
    ASSERT_TRUE(ui.Tap("PopSign/SpriteBg/BtnGet"));
    ui.Frames(3);
    EXPECT_EQ(TrellumSDK::events, std::vector<std::string>{"CUMULATIVE_LOGIN_REWARD_DAY_2147483648_CLAIMED"});
}

}  // namespace

namespace {

// A server's period of any length stays on its one line under the title,
// ending in an ellipsis, and lies over nothing.
TEST_F(Sign, ALongPeriodKeepsToItsLine) {
    Days();
    json p = WithCheckin(2, true);
    p["checkinDate"] = {{"start", std::string(5000, 'a')}, {"end", std::string(5000, 'b')}};
    OpenLobby(p);
    SignPop::Open(&Root()->transform(), Root(), false, nullptr);
    ui.Seconds(1);
    ASSERT_NE(Pop(), nullptr);
    EXPECT_EQ(LabelText("PopSign/SpriteBg/LabelTime").rfind("Activity Time:aaa", 0), 0u);
    EXPECT_EQ(Pop()->labelTime->printedLines(), 1);
    for (const auto& f : CheckGameScreen())
        EXPECT_EQ(f.path.find("PopSign"), std::string::npos) << f.Line();
}

}  // namespace
