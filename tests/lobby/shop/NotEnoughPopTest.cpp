// The shortage pop-up through its template: the diamond price of missing
// gold, "Go to Shop" clearing the pop-ups and the legion windows below it, and the make-up road
// that runs the buying screen's action or, short of diamonds, turns into
// the diamond shortage.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/GameConfig.h"
#include "engine/Registry.h"
#include "engine/Scene.h"
#include "session/MasterSeam.h"
#include "session/Player.h"
#include "session/PlayerSession.h"
#include "lobby/shop/NotEnoughPop.h"
#include "lobby/shop/ShopRegister.h"
#include "tests/ui/ShellFixture.h"
#include "ui/ClanWindowMag.h"
#include "ui/MasterControlBase.h"
#include "widgets/Driver.h"
#include "widgets/Label.h"

namespace {

// Drives the shortage pop-up through taps on its template and watches where each road leads. Every
// test starts with a player who holds 100 diamonds. Jumps to the shop are caught in forwards
// through the MasterSeam hook, and runs of the buying screen's action are counted in actions. The
// hook captures the fixture and the player is global, so TearDown clears both before the shell
// goes down.
struct Shortage : ShellFixture {
    MasterControlBase* root = nullptr;
    std::vector<int> forwards;
    int actions = 0;

    void SetUp() override {
        ShellFixture::SetUp();
        RegisterShopComponents(engine::ComponentRegistry::Instance());
        root = panelGo->AddComponent<MasterControlBase>();
        auto me = std::make_shared<Player>();
        me->gem = 100;
        PlayerSession::player = me;
        MasterSeam::forwardShopItem = [this](int item) { forwards.push_back(item); };
    }
    void TearDown() override {
        MasterSeam::forwardShopItem = nullptr;
        PlayerSession::player = nullptr;
        ShellFixture::TearDown();
    }
    // which is 3 for missing diamonds and 4 for missing gold; gem is the price of the make-up
    // road. Without an action an empty std::function is passed, which the pop-up has to cope with.
    NotEnoughPop* Open(int which, int gem, bool withAction = true) {
        auto* pop = NotEnoughPop::Open(root, which, gem, withAction ? std::function<void()>([this] { ++actions; })
                                                                    : std::function<void()>());
        ui.Frames(2);
        return pop;
    }
    // Finds the pop-up by its object name, so it also finds one that has replaced the pop-up a
    // test opened.
    static NotEnoughPop* Up() {
        auto* go = widgets::UIDriver::Find("PopNotEnough");
        return go ? go->GetComponent<NotEnoughPop>() : nullptr;
    }
    static std::string Price() {
        auto* go = widgets::UIDriver::Find("PopNotEnough/SpriteBg/BtnGo/TablePrice/LabelPrice");
        auto* l = go ? go->GetComponent<widgets::Label>() : nullptr;
        return l ? l->text() : "<none>";
    }
};

TEST_F(Shortage, MissingGoldIsPricedInDiamondsRoundedUp) {
    struct Case {
        // The rate falls above 1000 and again above 10000, so a little more gold can cost less:
        // 1000 is priced at 60 and 1001 at 51, 10000 at 500 and 10001 at 451.
        int gold;
        const char* shown;
    } cases[] = {{1000, "60"}, {1001, "51"}, {10000, "500"}, {10001, "451"}, {100000, "4,500"}, {2540, "128"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gold);
        Open(4, GameConfig::GetGoldToGem(c.gold));
        EXPECT_EQ(Price(), c.shown);
        EXPECT_TRUE(widgets::UIDriver::TextVisible("Not enough Gold"));
        EXPECT_TRUE(widgets::UIDriver::TextVisible("Make up the Gold required?"));
        // The gold shortage offers no "Go to Shop" button; the way on is BtnGo with its price.
        EXPECT_FALSE(widgets::UIDriver::Find("PopNotEnough/SpriteBg/BtnConfirm"));
        EXPECT_EQ(Up()->spriteIcon->spriteName, NotEnoughPop::NOT_ENOUGH_GOLD);
        ASSERT_TRUE(ui.Tap("PopNotEnough/SpriteBg/BtnClose"));
        ui.Frames(1);
        EXPECT_FALSE(Up());
    }
    EXPECT_EQ(actions, 0);
}

TEST_F(Shortage, GoToShopClosesThePopUpsBelowAndJumpsToTheDiamonds) {
    // A legion window open behind the shop's pop-ups: the stack is emptied on the way to the shop.
    auto* windows = engine::GameObject::Create("ClanWindows", &root->transform())->AddComponent<ClanWindowMag>();
    // One window has to be queued beforehand, or the empty queue at the end would prove nothing.
    windows->windowQueue.emplace_back(ClanWindowType::Player, "p-7");
    ASSERT_EQ(ClanWindowMag::Get(), windows);
    auto* first = engine::GameObject::Create("BuyPop", &root->transform());
    auto* second = engine::GameObject::Create("ConfirmPop", &root->transform());
    // With an argument these calls fill a slot of the root control, without one they read it. As
    // the first two are taken, the shortage is expected in the third, ActiveTP.
    root->ActiveOP(first);
    root->ActiveSP(second);
    Open(3, 0);
    EXPECT_TRUE(widgets::UIDriver::TextVisible("Not enough Diamonds"));
    EXPECT_TRUE(widgets::UIDriver::TextVisible("Go to Shop"));
    EXPECT_EQ(root->ActiveTP(), &Up()->gameObject());
    ASSERT_TRUE(ui.Tap("PopNotEnough/SpriteBg/BtnConfirm"));
    ui.Frames(1);
    // One jump, carrying the same number 3 that opened the diamond shortage.
    EXPECT_EQ(forwards, std::vector<int>{3});
    EXPECT_FALSE(Up());
    EXPECT_FALSE(root->ActiveOP());
    EXPECT_FALSE(root->ActiveSP());
    EXPECT_TRUE(windows->windowQueue.empty());
    EXPECT_EQ(actions, 0);
}

TEST_F(Shortage, MakeUpRunsTheActionOrTurnsIntoTheDiamondShortage) {
    struct Case {
        const char* name;
        // Measured against the player's 100 diamonds: a price of exactly 100 is still affordable,
        // and 101 is one short.
        int price;
        bool action;
        int actions;
        bool diamondsUp;
    } cases[] = {
        {"enough diamonds", 100, true, 1, false},
        {"no action given", 60, false, 0, false},
        {"diamonds short", 101, true, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        actions = 0;
        Open(4, c.price, c.action);
        ASSERT_TRUE(ui.Tap("PopNotEnough/SpriteBg/BtnGo"));
        ui.Frames(2);
        EXPECT_EQ(actions, c.actions);
        NotEnoughPop* next = Up();
        // Only the unaffordable price leaves a pop-up standing. A missing action closes it quietly
        // and runs nothing.
        EXPECT_EQ(next != nullptr, c.diamondsUp);
        if (next) {
            EXPECT_EQ(next->which, NotEnoughPop::GEM);
            ASSERT_TRUE(ui.Tap(engine::Vector2{20, 20}));  // the dark background around it closes it
            ui.Frames(1);
            EXPECT_FALSE(Up());
        }
    }
    // Neither turning into the diamond shortage nor closing it by the background jumps to the
    // shop.
    EXPECT_TRUE(forwards.empty());
}

}  // namespace
