// The reward pop-up after a battle on the lobby scene, from the battle's
// result reply: the outcome's banner and colours, the trophy, chest and gold
// items (the daily limit, full slots), taps ignored until the reveal ends.
#include <gtest/gtest.h>

#include <string>

#include "lobby/root/MasterControl.h"
#include "session/BattleResultApply.h"
#include "session/LobbyMarks.h"
#include "session/PlayerSession.h"
#include "session/ServiceUi.h"
#include "session/records/ReplyRecords.h"
#include "lobby/shop/RewardPop.h"
#include "engine/Input.h"
#include "platform/host/HostDevice.h"
#include "tests/lobby/root/LobbyFixture.h"
#include "ui/ScreenCheck.h"
#include "widgets/BoxCollider.h"
#include "widgets/Driver.h"

namespace {

// Turns battle replies into a reward pop-up over an open lobby, then reads its labels, sprites and
// colours while time is stepped through the reveal. A reply is parsed by RefreshInfoRes, handed to
// BattleResultApply, and reaches RewardPop through the hook installed in SetUp. Chest and gold
// items depend on how the reply differs from the profile, so the lobby must be opened with
// WithSlots before ShowResult. RewardPop::current is shared state that holds the pop-up until it
// closes.
constexpr const char* kPop = "PopReward/";

struct Reward : LobbyFixture {
    void SetUp() override {
        LobbyFixture::SetUp();
        // The close action is moved on to the pop-up, which runs it when the player dismisses the
        // screen.
        ServiceUi::showBattleReward = [](const BattleRewardShow& r, ServiceUi::Action close) {
            RewardPop::Open(r, std::move(close));
        };
    }
    void TearDown() override {
        // The hook outlives a single test, so it is cleared here, before the base fixture takes
        // its own state down.
        ServiceUi::showBattleReward = nullptr;
        LobbyFixture::TearDown();
    }
    // The profile has slot 0 filled; a reply filling slot 1 wins that chest.
    static json WithSlots() {
        json p = Profile();
        // The base the gold item is worked out from: a reply with 650 shows x150, and one with 500
        // shows no gold item while battleReward is 1.
        p["gold"] = 500;
        p["bonus"]["chests"] = json::array({{{"empty", false}, {"quality", 1}}, {{"empty", true}}, {{"empty", true}}});
        return p;
    }
    // Counts runs of the continuation, so expecting exactly 1 catches both a close that never runs
    // it and one that runs it twice.
    int closed = 0;
    // An ASSERT that fails in here ends only this helper, not the calling test. The close action
    // captures the fixture, so the pop-up must not run it after the fixture is gone.
    void ShowResult(const json& data) {
        auto r = RefreshInfoRes::FromJson({{"success", true}, {"data", data}});
        ASSERT_TRUE(r);
        BattleResultApply::ShowBattleResult(r, &Root()->transform(), false, [this] { ++closed; });
        ASSERT_TRUE(RewardPop::current);
    }
    static bool On(const std::string& path) { return Shown(kPop + path); }
    static std::string Text(const std::string& path) { return LabelText(kPop + path); }
    // Null when the object or its Label is missing; Gradient counts that as a mismatch.
    static widgets::Label* LabelAt(const std::string& path) {
        auto* go = widgets::UIDriver::Find(kPop + path);
        return go ? go->GetComponent<widgets::Label>() : nullptr;
    }
    static std::string SpriteOf(const std::string& path) {
        auto* go = widgets::UIDriver::Find(kPop + path);
        auto* s = go ? go->GetComponent<widgets::Sprite>() : nullptr;
        return s ? s->spriteName : "<none>";
    }
    // The colours count only while applyGradient is on, and they are compared exactly, so callers
    // pass RewardPop's own constants.
    static bool Gradient(const std::string& path, engine::Color top, engine::Color bottom) {
        auto* l = LabelAt(path);
        return l && l->applyGradient && l->gradientTop == top && l->gradientBottom == bottom;
    }
};

TEST_F(Reward, OutcomesAndTheirItems) {
    struct Case {
        const char* name;
        json reply;
        const char* title;
        const char* banner;
        const char* endShown;  // the result look, empty when none
        const char* cup;       // "" when hidden
        bool cupVictory;       // VICTORY gradient, else DEFEAT
        const char* chest;     // "" when hidden
        const char* chestSprite;
        const char* gold;      // "" when hidden
    } cases[] = {
        {"victory with a chest, gold and an MVP cup",
         {{"win", 1}, {"rank", 25}, {"mvp", true}, {"gold", 650}, {"daily", {{"battleReward", 1}}},
          {"bonus", {{"chests", {{{"empty", false}, {"quality", 1}}, {{"empty", false}, {"quality", 3}, {"arena", 2}},
                                 {{"empty", true}}}}}}},
         "VICTORY", "victory_logo", "EndVictory", "+25", true, "x1", "s_chest_3", "x150"},
        {"defeat: no chest, the trophy loss, no gold",
         {{"win", 0}, {"rank", -12}, {"gold", 500}, {"daily", {{"battleReward", 1}}}},
         "DEFEAT", "defeat_logo", "EndDefeat", "-12", false, "", "", ""},
        {"limit: the day's battle gold spent and every slot full",
         {{"win", 1}, {"rank", 0}, {"gold", 900}, {"daily", {{"battleReward", 0}}},
          {"bonus", {{"chests", {{{"empty", false}, {"quality", 1}}, {{"empty", true}}, {{"empty", true}}}}}}},
         "VICTORY", "victory_logo", "EndVictory", "", true, "Chest slots full", "s_chest_not", "Reward limit reached"},
        {"a draw value the look list lacks", {{"win", 5}, {"rank", 3}, {"gold", 500}},
         "DRAW", "defeat_logo", "", "+3", false, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Opened anew for each row, so every reply is compared with the same 500 gold and one
        // filled slot, whatever the row before it brought.
        OpenLobby(WithSlots());
        ShowResult(c.reply);
        ui.Frames(2);
        EXPECT_FALSE(On("Result"));  // hidden until the reveal starts
        // By now the title, banner and items are readable; the continue line is checked only after
        // three more seconds.
        ui.Seconds(1.3);
        EXPECT_EQ(Text("Result/LabelResult"), c.title);
        EXPECT_EQ(Text("Result/LabelResultCopy"), c.title);
        EXPECT_EQ(SpriteOf("SpriteRB"), c.banner);
        // All three looks are checked, not just the expected one. The draw row names none, so even
        // EndDraw has to stay hidden there.
        for (const char* look : {"EndDefeat", "EndVictory", "EndDraw"})
            EXPECT_EQ(On(std::string("EndShow/") + look), std::string(look) == c.endShown) << look;

        // Tests the first character of the expected text, so one comparison covers both
        // directions: shown where a row gives a text, hidden where it gives none.
        EXPECT_EQ(On("ItemCup"), *c.cup != 0);
        if (*c.cup) {
            EXPECT_EQ(Text("ItemCup/SpriteBg/LabelNum"), c.cup);
            // The gradient follows the outcome and not the sign of the change: the draw row gains
            // 3 trophies and still wears the DEFEAT colours.
            EXPECT_TRUE(c.cupVictory ? Gradient("ItemCup/SpriteBg/LabelNum", RewardPop::VICTORY_FONT_TOP_COLOR,
                                                RewardPop::VICTORY_FONT_BOTTOM_COLOR)
                                     : Gradient("ItemCup/SpriteBg/LabelNum", RewardPop::DEFEAT_FONT_TOP_COLOR,
                                                RewardPop::DEFEAT_FONT_BOTTOM_COLOR));
        }
        // The reply's rank is the signed trophy change, not a placement. The mark is set even when
        // the cup is hidden, as in the limit row, where it is 0.
        EXPECT_EQ(TopInfoMarks::scoreChangeByBattle, c.reply["rank"].get<int>());
        EXPECT_EQ(On("ItemChest"), *c.chest != 0);
        if (*c.chest) {
            EXPECT_EQ(Text("ItemChest/SpriteBg/LabelNum"), c.chest);
            EXPECT_EQ(SpriteOf("ItemChest/SpriteBg/SpriteChest"), c.chestSprite);
        }
        EXPECT_EQ(On("ItemGold"), *c.gold != 0);
        if (*c.gold) EXPECT_EQ(Text("ItemGold/SpriteBg/LabelNum"), c.gold);
        ui.Seconds(3);
        EXPECT_EQ(Text("LabelContinue"), "Click on the screen to continue");
        ASSERT_TRUE(ui.Tap("PopReward/BtnClose"));
        ui.Frames(2);
        EXPECT_EQ(closed, 1);
        EXPECT_FALSE(RewardPop::current);
        // The fixture lives through all rows, so the count must start again for the next one.
        closed = 0;
    }
}

TEST_F(Reward, VictoryLooksMvpBadgeAndArenaFlag) {
    OpenLobby(WithSlots());
    // Slot 1 goes from empty to filled with quality 3 and an arena, which makes it the won chest,
    // and gold rises by 150. The mvp flag changes the cup's icon and puts a badge on the chest.
    ShowResult({{"win", 1}, {"rank", 25}, {"mvp", true}, {"gold", 650}, {"daily", {{"battleReward", 1}}},
                {"bonus", {{"chests", {{{"empty", false}, {"quality", 1}}, {{"empty", false}, {"quality", 3}, {"arena", 2}},
                                       {{"empty", true}}}}}}});
    // Long enough for the fades to finish; the gold item's alpha is expected to be exactly 1
    // below.
    ui.Seconds(4);
    EXPECT_EQ(SpriteOf("ItemCup/SpriteBg/SpriteIcon"), "reward_cup_mvp");
    EXPECT_TRUE(On("ItemChest/SpriteBg/SpriteChest/SpriteMvp"));
    EXPECT_TRUE(On("ItemChest/SpriteBg/SpriteChest/SpriteArena"));
    EXPECT_TRUE(Gradient("ItemGold/SpriteBg/LabelNum", RewardPop::VICTORY_FONT_TOP_COLOR,
                         RewardPop::VICTORY_FONT_BOTTOM_COLOR));
    auto* word = LabelAt("Result/LabelResult");
    ASSERT_NE(word, nullptr);
    EXPECT_EQ(word->color, RewardPop::d_color("Yellow"));
    // The copy behind the word is checked by its effect colour, the word itself by its main
    // colour.
    EXPECT_EQ(LabelAt("Result/LabelResultCopy")->effectColor, RewardPop::d_color("VICTORY"));
    // Every item faded fully in.
    auto* bg = widgets::UIDriver::Find("PopReward/ItemGold/SpriteBg");
    ASSERT_NE(bg, nullptr);
    EXPECT_FLOAT_EQ(bg->GetComponent<widgets::Widget>()->alpha(), 1.0f);
    EXPECT_EQ(sounds.find("ChestOpenCards") != std::string::npos, true);
}

TEST_F(Reward, DefeatTintsTheTrophiesRedAndLimitGoldUsesTheLimitLook) {
    OpenLobby(WithSlots());
    // Gold stays at 500, yet the item appears because battleReward is 0. The defeat row of the
    // outcomes test has the same gold with battleReward 1 and shows no gold item.
    ShowResult({{"win", 0}, {"rank", -12}, {"gold", 500}, {"daily", {{"battleReward", 0}}}});
    ui.Seconds(4);
    EXPECT_EQ(LabelAt("ItemCup/SpriteBg/LabelNum")->color, RewardPop::d_color("Red"));
    EXPECT_EQ(LabelAt("Result/LabelResult")->color, RewardPop::d_color("Gray"));
    EXPECT_EQ(SpriteOf("ItemGold/SpriteBg/SpriteIcon"), "s_gold_not");
    EXPECT_TRUE(Gradient("ItemGold/SpriteBg/LabelNum", RewardPop::LIMIT_FONT_TOP_COLOR,
                         RewardPop::LIMIT_FONT_BOTTOM_COLOR));
    EXPECT_EQ(LabelAt("ItemGold/SpriteBg/LabelNum")->fontSize, 50);
}

// "Chest slots full" and "Reward limit reached" in the large limit type take
// two lines: they are read at that size, not shrunk into a one-line label.
TEST_F(Reward, TheLimitTextsFitTheirItems) {
    OpenLobby(WithSlots());
    ShowResult({{"win", 1}, {"rank", 0}, {"gold", 900}, {"daily", {{"battleReward", 0}}},
                {"bonus", {{"chests", {{{"empty", false}, {"quality", 1}}, {{"empty", true}}, {{"empty", true}}}}}}});
    ui.Seconds(4);
    // These two come first because the screen check below would find nothing to report, and pass,
    // if the limit texts were not on screen.
    ASSERT_EQ(Text("ItemChest/SpriteBg/LabelNum"), "Chest slots full");
    ASSERT_EQ(Text("ItemGold/SpriteBg/LabelNum"), "Reward limit reached");
    // The check covers the whole screen; only findings inside the pop-up count here.
    for (const auto& f : CheckGameScreen())
        EXPECT_EQ(f.path.find("PopReward"), std::string::npos) << f.Line();
}

TEST_F(Reward, TapsDuringTheRevealDoNothing) {
    OpenLobby(WithSlots());
    ShowResult({{"win", 1}, {"rank", 10}, {"gold", 600}, {"daily", {{"battleReward", 1}}}});
    ui.Frames(1);
    ASSERT_TRUE(RewardPop::current && RewardPop::current->btnClose);
    engine::GameObject* btn = RewardPop::current->btnClose.get();
    // The point is taken once and tapped directly, because the button's collider is off during the
    // reveal. The results of those taps are ignored.
    const auto at = widgets::UIDriver::ScreenPointOf(btn);
    ASSERT_TRUE(at);
    // Five taps 0.3 seconds apart cover about the first 1.5 seconds, and the pop-up must still be
    // open after them.
    for (int i = 0; i < 5; ++i) {
        ui.Tap(*at);
        ui.Seconds(0.3);
    }
    EXPECT_FALSE(btn->GetComponent<widgets::BoxCollider>()->enabled());
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(RewardPop::current && RewardPop::current->open);
    ui.Seconds(3);
    ASSERT_TRUE(ui.Tap("PopReward/BtnClose"));
    ui.Tap("PopReward/BtnClose");  // a second tap after the close reaches nothing
    ui.Frames(2);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(widgets::UIDriver::Find("PopReward"), nullptr);
}

}  // namespace

namespace {

// The back key answers as the tap on the screen does: nothing during the
// reveal (and no exit dialog behind it), then it runs the continuation and
// closes the pop-up.
TEST_F(Reward, TheBackKeyAnswersAsTheTapDoes) {
    OpenLobby(WithSlots());
    ShowResult({{"win", 1}, {"rank", 10}, {"gold", 600}, {"daily", {{"battleReward", 1}}}});
    ui.Frames(1);
    // A baseline, so the comparisons below count only dialogs raised by this test's key presses.
    const int exitsBefore = HostDevice::Current().exitDialogs;
    // Down and up fall in different frames, so a frame runs with the key held. The two frames
    // after the release let a close finish before the scene is searched.
    auto escape = [this] {
        engine::Input::KeyDown(engine::KeyCode::Escape);
        ui.Frames(1);
        engine::Input::KeyUp(engine::KeyCode::Escape);
        ui.Frames(2);
    };
    escape();
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(RewardPop::current && RewardPop::current->open);
    EXPECT_EQ(HostDevice::Current().exitDialogs, exitsBefore);
    ui.Seconds(3);
    // The press that closes the pop-up must not reach the lobby as well, so the exit dialog count
    // still has to equal the baseline.
    escape();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(widgets::UIDriver::Find("PopReward"), nullptr);
    EXPECT_EQ(HostDevice::Current().exitDialogs, exitsBefore);
}

}  // namespace
