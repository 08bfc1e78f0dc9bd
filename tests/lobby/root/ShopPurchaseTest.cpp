// The purchase confirmation on the lobby scene against the stand-in server:
// the balance check and its shortage pop-ups, the requests' bodies, the reply
// merged, and the chest flag that a refused purchase lowers again.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/ShipOutside.h"
#include "engine/Scene.h"
#include "lobby/root/MasterControl.h"
#include "lobby/root/TopInfo.h"
#include "ui/UIRevRes.h"
#include "ui/UIServices.h"
#include "session/LobbyMarks.h"
#include "session/Player.h"
#include "lobby/shop/ShipPackPop.h"
#include "lobby/shop/ShopPurchasePop.h"
#include "tests/lobby/root/LobbyFixture.h"
#include "widgets/Driver.h"
#include "widgets/EventTrigger.h"
#include "widgets/Sprite.h"
#include "widgets/Tween.h"

namespace {

struct Purchase : LobbyFixture {
    ShipOutside saved;
    int done = 0;
    void SetUp() override {
        LobbyFixture::SetUp();
        saved = ShipOutsideDB::shipOutside;
    }
    void TearDown() override {
        ShipOutsideDB::shipOutside = saved;
        OpenChestPopMarks::isOpen = false;
        LobbyFixture::TearDown();
    }
    void Tables() {
        auto& t = ShipOutsideDB::shipOutside;
        t.chest.assign(4, std::vector<ChestInfo>(4));
        t.chest[3][2] = ChestInfo{0, 0, 40, {0, 2.5f, 0.5f, 0.004f}};
        t.shop.buyGold = {ShopGoldInfo{1000, 1000, 100, "Bag of Gold"}, ShopGoldInfo{12000, 10000, 1000, "Chest of Gold"}};
        t.chestNames = {"", "Giant Chest", "Golden Chest", "Platinum Chest"};
    }
    ShopPurchasePop* Pop() {
        auto* p = ShopPurchasePop::Create(Root());
        EXPECT_NE(p, nullptr);
        return p;
    }
    std::function<void()> Done() {
        return [this] { ++done; };
    }
    static bool Up() { return widgets::UIDriver::Find("PopShopPurchase") != nullptr; }
    static ShopPurchasePop* Pop_() {
        auto* go = widgets::UIDriver::Find("PopShopPurchase");
        return go ? go->GetComponent<ShopPurchasePop>() : nullptr;
    }
};

TEST(ShopOdds, ALevelsOddsText) {
    struct Case {
        float v;
        const char* text;
    };
    for (const Case& c : {Case{0.004f, "<1%"}, Case{0.01f, "1%"}, Case{0.505f, "50%"}, Case{0.0f, ""}, Case{1.0f, ""},
                          Case{2.5f, ""}, Case{-1.0f, ""}})
        EXPECT_EQ(ShopPurchasePop::Odds(c.v), c.text) << c.v;
}

TEST_F(Purchase, AChestShowsItsContentsAndABoughtOneOpensTheReveal) {
    OpenLobby();
    Tables();
    Pop()->ShowItemChest(Root(), "shop3", 3, 300, ShopPurchasePop::GEM, Done());
    ui.Frames(2);
    const std::string at = "PopShopPurchase/SpriteBg/ItemBuyChest/";
    EXPECT_EQ(LabelText(at + "LabelChest"), "Platinum Chest");
    EXPECT_EQ(LabelText(at + "TableDesc/SpriteTwo/LabelPartsNum"), "x40");
    EXPECT_TRUE(Shown(at + "TableDesc/SpriteThree/TableContain/Level1"));   // 2.5: two sure
    EXPECT_FALSE(Shown(at + "TableDesc/SpriteThree/TableContain/Level2"));  // 0.5: odds only
    EXPECT_EQ(LabelText(at + "TableDesc/SpriteThree/TableContain/Level1/LabelPartsNum"), "x2");
    EXPECT_FALSE(Shown(at + "TableDesc/SpriteFour/TableProbability/Level1"));
    EXPECT_EQ(LabelText(at + "TableDesc/SpriteFour/TableProbability/Level2/LabelPartsNum"), "50%");
    EXPECT_EQ(LabelText(at + "TableDesc/SpriteFour/TableProbability/Level3/LabelPartsNum"), "<1%");
    EXPECT_EQ(LabelText(at + "BtnChest/TablePrice/LabelPrice"), "300");

    // Refused: the flag the battle button waits on goes down, the pop-up stays.
    Queue("buyChest", json{{"success", false}});
    ASSERT_TRUE(ui.Tap(at + "BtnChest"));
    ui.Frames(3);
    EXPECT_EQ(LastBody("buyChest")["chestId"], "shop3");
    EXPECT_FALSE(OpenChestPopMarks::isOpen);
    EXPECT_TRUE(Up());
    EXPECT_EQ(done, 0);

    Queue("buyChest", json{{"success", true}, {"gem", 200}, {"gold", 1000}});
    ASSERT_TRUE(ui.Tap(at + "BtnChest"));
    ui.Frames(3);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(player->gem, 200);
    EXPECT_TRUE(OpenChestPopMarks::isOpen);  // until the reveal closes
    EXPECT_EQ(Last("OpenChestPop::Show"), "quality 3 origin 2 cost 300 arena 2 mvp false holiday ");
    EXPECT_FALSE(Up());
}

TEST_F(Purchase, TooFewDiamondsOrGoldOpensTheShortageAndSendsNothing) {
    OpenLobby();
    Tables();
    Pop()->ShowItemChest(Root(), "shop3", 3, 900, ShopPurchasePop::GEM, Done());
    ui.Frames(2);
    ASSERT_TRUE(ui.Tap("PopShopPurchase/SpriteBg/ItemBuyChest/BtnChest"));
    ui.Frames(2);
    EXPECT_EQ(Sent("buyChest"), 0);
    EXPECT_FALSE(OpenChestPopMarks::isOpen);
    EXPECT_TRUE(Shown("PopNotEnough/SpriteBg/BtnConfirm"));  // "Go to Shop"
    EXPECT_TRUE(Up());
    engine::Destroy(widgets::UIDriver::Find("PopNotEnough"));
    engine::Destroy(widgets::UIDriver::Find("PopShopPurchase"));
    ui.Frames(1);

    // A part of the day for 2,500 gold with 1,000: the missing 1,500 made up.
    Pop()->ShowItemProp(Root(), 1, 0, 3, 2500, Done(), 2);
    ui.Frames(2);
    ASSERT_TRUE(ui.Tap("PopShopPurchase/SpriteBg/ItemBuyProp/BtnMore"));
    ui.Frames(2);
    EXPECT_EQ(Sent("buyModule"), 0);
    EXPECT_TRUE(Shown("PopNotEnough/SpriteBg/BtnGo"));
    // Made up: the same request goes as it stands (the server takes the
    // diamonds), not the balance check again, which only reopened the pop-up.
    ui.Seconds(0.6);
    ASSERT_TRUE(ui.Tap("PopNotEnough/SpriteBg/BtnGo"));
    ui.Frames(2);
    EXPECT_EQ(Sent("buyModule"), 1);
    EXPECT_EQ(LastBody("buyModule")["shopModuleCount"], 3);
    EXPECT_FALSE(widgets::UIDriver::Find("PopNotEnough"));
    engine::Destroy(widgets::UIDriver::Find("PopShopPurchase"));
    ui.Frames(1);

    // A chest priced in gold: the same.
    Pop()->ShowItemChest(Root(), "chest7", 7, 2500, ShopPurchasePop::GOLD, Done());
    ui.Frames(2);
    ASSERT_TRUE(ui.Tap("PopShopPurchase/SpriteBg/ItemBuyChest/BtnChest"));
    ui.Seconds(0.6);
    EXPECT_EQ(Sent("buyChest"), 0);
    ASSERT_TRUE(ui.Tap("PopNotEnough/SpriteBg/BtnGo"));
    ui.Frames(2);
    EXPECT_EQ(Sent("buyChest"), 1);
    EXPECT_EQ(LastBody("buyChest")["chestId"], "chest7");
}

// Spent meanwhile on another device of the account: the refusal carries the
// server's balances. The top bar shows them, and the next press meets the
// shortage pop-up instead of being refused again.
TEST_F(Purchase, ARefusalShowsTheServersBalancesSoTheNextPressMeetsTheShortage) {
    struct Case {
        const char* what;
        std::function<void()> open;
        std::string button, path;
        json refusal;
        int gold, gem;  // in the profile after it
    };
    const std::vector<Case> cases = {
        {"chest for diamonds", [this] { Pop()->ShowItemChest(Root(), "shop3", 3, 300, ShopPurchasePop::GEM, Done()); },
         "PopShopPurchase/SpriteBg/ItemBuyChest/BtnChest", "buyChest", {{"gem", 100}, {"gold", 1000}}, 1000, 100},
        {"gold pack", [this] { Pop()->ShowItemGold(Root(), 0, {}, Done()); },
         "PopShopPurchase/SpriteBg/ItemBuyGold/BtnGold", "exchange", {{"gem", 40}, {"gold", 1000}}, 1000, 40},
        {"part of the day", [this] { Pop()->ShowItemProp(Root(), 1, 0, 3, 900, Done(), 2); },
         "PopShopPurchase/SpriteBg/ItemBuyProp/BtnMore", "buyModule", {{"gem", 500}, {"gold", 100}}, 100, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        OpenLobby();
        Tables();
        ASSERT_GE(player->gem, 500);
        ASSERT_GE(player->gold, 1000);
        c.open();
        ui.Frames(2);
        json refusal = c.refusal;
        refusal["success"] = false;
        refusal["errorCode"] = 13;
        Queue(c.path, refusal);
        const int before = Sent(c.path);
        ASSERT_TRUE(ui.Tap(c.button));
        ui.Frames(3);
        ASSERT_EQ(Sent(c.path), before + 1);
        EXPECT_EQ(player->gold, c.gold);
        EXPECT_EQ(player->gem, c.gem);
        EXPECT_EQ(Root()->topInfo->gemRecord, c.gem);
        EXPECT_FALSE(OpenChestPopMarks::isOpen);
        EXPECT_TRUE(Up());
        EXPECT_EQ(done, 0);
        ASSERT_TRUE(ui.Tap(c.button));
        ui.Frames(2);
        EXPECT_EQ(Sent(c.path), before + 1);
        EXPECT_TRUE(widgets::UIDriver::Find("PopNotEnough")) << widgets::UIDriver::Snapshot();
    }
}

TEST_F(Purchase, APartOfTheDaySellsOutInThePopUp) {
    json p = Profile();
    p["gold"] = 5000;
    OpenLobby(p);
    Pop()->ShowItemProp(Root(), 1, 0, 3, 2500, Done(), 2);
    ui.Frames(2);
    const std::string at = "PopShopPurchase/SpriteBg/ItemBuyProp/";
    EXPECT_TRUE(Shown(at + "BtnMore"));
    EXPECT_FALSE(Shown(at + "BtnGem"));
    EXPECT_EQ(LabelText(at + "BtnMore/TablePrice/LabelPrice"), "2,500");
    EXPECT_EQ(LabelText(at + "LabelSurplus"), "x3");
    EXPECT_TRUE(Shown(at + "TableProp/Icon2"));
    EXPECT_FALSE(Shown(at + "TableProp/Icon3"));
    Queue("buyModule", json{{"success", true}, {"gold", 2500}, {"gem", 500}});
    ASSERT_TRUE(ui.Tap(at + "BtnMore"));
    ui.Frames(3);
    EXPECT_EQ(LastBody("buyModule")["shopModuleIdx"], 2);
    EXPECT_EQ(LastBody("buyModule")["shopModuleCount"], 3);
    EXPECT_EQ(player->gold, 2500);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(Shown(at + "BtnMore"));
    EXPECT_EQ(LabelText(at + "LabelSold"), "Sold Out");
    ASSERT_TRUE(ui.WaitUntil([&] { return !Pop_()->Flying(); }, 3));
    EXPECT_EQ(LabelText(at + "LabelSurplus"), "x0");
    EXPECT_TRUE(Up());  // stays until closed
    ASSERT_TRUE(ui.Tap("PopShopPurchase/SpriteBg/BtnClose"));
    ui.Frames(2);
    EXPECT_FALSE(Up());
}

// The pop-up closed while its purchase is out: the server's answer lands in
// the profile (and the page behind) all the same.
TEST_F(Purchase, APurchaseAnsweredAfterThePopUpClosedStillLandsInTheProfile) {
    json p = Profile();
    p["gold"] = 5000;
    OpenLobby(p);
    Tables();
    const std::string part = "PopShopPurchase/SpriteBg/ItemBuyProp/", gold = "PopShopPurchase/SpriteBg/ItemBuyGold/";
    struct Case {
        const char* path;
        std::function<void()> show;
        std::string button;
        json reply;
        int gold, gem, done;
    };
    const std::vector<Case> cases = {
        {"buyModule", [&] { Pop()->ShowItemProp(Root(), 1, 0, 3, 2500, Done(), 2); }, part + "BtnMore",
         {{"success", true}, {"gold", 2500}, {"gem", 500}}, 2500, 500, 1},
        {"exchange", [&] { Pop()->ShowItemGold(Root(), 0, {}, Done()); }, gold + "BtnGold",
         {{"success", true}, {"gold", 3500}, {"gem", 400}}, 3500, 400, 0},  // the shop's gold cards ask for no redraw
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        done = 0;
        holdPaths = {c.path};
        c.show();
        ui.Frames(2);
        Queue(c.path, c.reply);
        ASSERT_TRUE(ui.Tap(c.button));
        ui.Frames(2);
        ASSERT_EQ(Sent(c.path), 1);
        ASSERT_TRUE(ui.Tap("PopShopPurchase/SpriteBg/BtnClose"));
        ui.Frames(2);
        ASSERT_FALSE(Up());
        Release(c.path);
        ui.Frames(2);
        EXPECT_EQ(player->gold, c.gold);
        EXPECT_EQ(player->gem, c.gem);
        EXPECT_EQ(done, c.done);
    }
}

// Bought with the pop-up gone (its close while the purchase is out): the reveal still comes.
TEST_F(Purchase, AChestAnsweredAfterThePopUpClosedStillOpensItsReveal) {
    OpenLobby();
    Tables();
    Pop()->ShowItemChest(Root(), "shop3", 3, 300, ShopPurchasePop::GEM, Done());
    ui.Frames(2);
    holdPaths = {"buyChest"};
    Queue("buyChest", json{{"success", true}, {"gem", 200}, {"gold", 1000}});
    ASSERT_TRUE(ui.Tap("PopShopPurchase/SpriteBg/ItemBuyChest/BtnChest"));
    ui.Frames(2);
    ASSERT_EQ(Sent("buyChest"), 1);
    ASSERT_TRUE(ui.Tap("PopShopPurchase/SpriteBg/BtnClose"));
    ui.Frames(2);
    ASSERT_FALSE(Up());
    Release("buyChest");
    ui.Frames(3);
    EXPECT_EQ(player->gem, 200);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(OpenChestPopMarks::isOpen);  // until the reveal closes
    EXPECT_EQ(Last("OpenChestPop::Show"), "quality 3 origin 2 cost 300 arena 2 mvp false holiday ");
}

TEST_F(Purchase, PartsDonatedByTheLegionRedrawAnOpenPartLayout) {
    json p = Profile();
    p["gold"] = 5000;
    OpenLobby(p);
    ShopPurchasePop* pop = Pop();
    pop->ShowItemProp(Root(), 1, 0, 3, 2500, Done(), 2);
    ui.Frames(2);
    const std::string info = "PopShopPurchase/SpriteBg/ItemBuyProp/ItemPropInfo/ItemProp/SpriteInfoBack/LabelLvInfo";
    const std::string before = LabelText(info);
    // Members gave parts: the top bar raises the one shared flag, the pop-up redraws from the profile.
    player->dock.ships[1].modules[0] += 5;
    ShopPurchasePopMarks::toRefresh = true;
    ui.Frames(1);
    EXPECT_FALSE(ShopPurchasePopMarks::toRefresh);
    EXPECT_NE(LabelText(info), before);
}

TEST_F(Purchase, TheBoughtPartsFlyInOneIconAtATime) {
    struct Case {
        int count;
        std::vector<std::string> left;  // the count left as each icon lands
        int flown;
    } cases[] = {
        {3, {"x3", "x2", "x1", "x0"}, 3},                  // fewer parts than icons: one part an icon
        {12, {"x12", "x10", "x8", "x6", "x4", "x0"}, 5},   // more: floor(12 / 5) an icon, the last takes the rest
    };
    json p = Profile();
    p["gold"] = 50000;
    OpenLobby(p);
    const std::string at = "PopShopPurchase/SpriteBg/ItemBuyProp/";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        ShopPurchasePop* pop = Pop();
        pop->ShowItemProp(Root(), 1, 0, c.count, 2500, Done(), 2);
        ui.Frames(2);
        Queue("buyModule", json{{"success", true}, {"gold", 2500}, {"gem", 500}});
        ASSERT_TRUE(ui.Tap(at + "BtnMore"));
        std::vector<std::string> seen{LabelText(at + "LabelSurplus")};
        std::vector<int> flew;
        engine::Transform* icons = &widgets::UIDriver::Find(at + "TableProp")->transform();
        ASSERT_TRUE(ui.WaitUntil([&] {
            const std::string now = LabelText(at + "LabelSurplus");
            if (now != seen.back()) seen.push_back(now);
            for (int i = 0; i < icons->childCount(); ++i) {
                auto* move = icons->GetChild(i)->gameObject().GetComponent<widgets::TweenPosition>();
                if (move && move->enabled() && std::find(flew.begin(), flew.end(), i) == flew.end()) flew.push_back(i);
            }
            return !pop->Flying();
        }, 3));
        EXPECT_EQ(seen, c.left);
        // The last icon shown goes first; each is raised above the rest while it flies.
        ASSERT_EQ(static_cast<int>(flew.size()), c.flown);
        EXPECT_EQ(flew.front(), c.flown - 1);
        EXPECT_EQ(flew.back(), 0);
        // Then every icon is back in its row, its tweens stopped, greyed.
        for (int i = 0; i < icons->childCount(); ++i) {
            engine::GameObject& icon = icons->GetChild(i)->gameObject();
            EXPECT_FALSE(icon.GetComponent<widgets::TweenPosition>()->enabled()) << i;
            EXPECT_FLOAT_EQ(icon.GetComponent<widgets::Sprite>()->color.a, 1.0f) << i;
        }
        engine::DestroyImmediate(&pop->gameObject());
        ui.Frames(1);
    }
}

TEST_F(Purchase, AGoldPackIsExchangedForDiamonds) {
    OpenLobby();
    Tables();
    Pop()->ShowItemGold(Root(), 1, {}, Done());
    ui.Frames(2);
    const std::string at = "PopShopPurchase/SpriteBg/ItemBuyGold/";
    EXPECT_EQ(LabelText(at + "LabelNum"), "x12,000");
    EXPECT_EQ(LabelText(at + "SpriteValue/LabelNum"), "x1.2");
    EXPECT_EQ(LabelText(at + "BtnGold/TablePrice/LabelPrice"), "1,000");
    ASSERT_TRUE(ui.Tap(at + "BtnGold"));  // 500 diamonds of 1,000
    ui.Frames(2);
    EXPECT_EQ(Sent("exchange"), 0);
    engine::Destroy(widgets::UIDriver::Find("PopNotEnough"));
    engine::Destroy(widgets::UIDriver::Find("PopShopPurchase"));
    ui.Frames(1);

    // Bought from the card: the diamonds at once, the gold rolled up with coins from the card's place.
    const engine::Vector3 card{0.3f, -0.2f, 0};
    TopInfo* top = Root()->topInfo.get();
    ASSERT_TRUE(top);
    const int goldShown = top->goldRecord;
    Pop()->ShowItemGold(Root(), 0, card, Done());
    ui.Frames(2);
    EXPECT_FALSE(Shown(at + "SpriteValue"));
    Queue("exchange", json{{"success", true}, {"gold", 2000}, {"gem", 400}});
    ASSERT_TRUE(ui.Tap(at + "BtnGold"));
    ui.Frames(3);
    EXPECT_EQ(LastBody("exchange")["exchangeIdx"], 0);
    EXPECT_EQ(player->gold, 2000);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(Up());
    EXPECT_EQ(top->gemRecord, 400);
    EXPECT_EQ(top->goldRecord, goldShown);  // the coins are still on their way
    ASSERT_TRUE(UIRevRes::instRevRes);
    engine::Transform& coins = UIRevRes::instRevRes->transform();
    ASSERT_GT(coins.childCount(), 0);
    // They leave from around the card, not from the middle of the screen.
    engine::Vector3 mid{};
    for (int i = 0; i < coins.childCount(); ++i) mid = mid + coins.GetChild(i)->position();
    mid = mid * (1.0f / static_cast<float>(coins.childCount()));
    EXPECT_LT((mid - card).magnitude(), card.magnitude());
    ui.Seconds(3);
    EXPECT_EQ(top->goldRecord, 2000);
}

TEST_F(Purchase, AShipsPacksOpenThePurchaseAndThePopUpGoesWhenNoneIsLeft) {
    json p = Profile();
    p["dock"]["ships"][0]["pack"] = {false, true, false, false};
    OpenLobby(p);
    ShipOutsideDB::shipOutside.shop.buyOffer.shipPack = {ShipPack{5, 120}, ShipPack{5, 120}, ShipPack{5, 120}};
    int closed = 0;
    ASSERT_NE(ShipPackPop::Open(Root(), 0, [&closed] { ++closed; }), nullptr);
    ui.Frames(2);
    const std::string grid = "PopShipPack/SpriteBg/ItemShopOP/GridOP/";
    EXPECT_FALSE(Shown(grid + "Slot0/BtnProp"));
    EXPECT_TRUE(Shown(grid + "Slot1/BtnProp"));
    EXPECT_EQ(LabelText(grid + "Slot1/BtnProp/TablePrice/LabelPrice"), "120");
    EXPECT_EQ(LabelText(grid + "Slot1/BtnProp/LabelNum"), "x5");
    ASSERT_TRUE(ui.Tap(grid + "Slot1/SpriteBg"));
    ui.Frames(2);
    ASSERT_TRUE(Up());
    EXPECT_TRUE(Shown("PopShopPurchase/SpriteBg/ItemBuyProp/BtnGem"));
    EXPECT_FALSE(Shown("PopShopPurchase/SpriteBg/ItemBuyProp/BtnMore"));

    json bought = Profile()["dock"];
    bought["ships"][0]["pack"] = {false, false, false, false};
    Queue("buyShip", json{{"success", true}, {"gem", 380}, {"gold", 1000}, {"dock", bought}});
    ASSERT_TRUE(ui.Tap("PopShopPurchase/SpriteBg/ItemBuyProp/BtnGem"));
    ui.Frames(3);
    EXPECT_EQ(LastBody("buyShip")["shipId"], 0);
    EXPECT_EQ(LastBody("buyShip")["shopModuleIdx"], 1);
    EXPECT_EQ(player->gem, 380);
    ui.Frames(90);  // the purchase pop-up still open: the packs stay
    EXPECT_NE(widgets::UIDriver::Find("PopShipPack"), nullptr);
    ASSERT_TRUE(ui.Tap("PopShopPurchase/SpriteBg/BtnClose"));
    ui.Frames(120);  // then the one-second fade
    EXPECT_EQ(widgets::UIDriver::Find("PopShipPack"), nullptr);
    EXPECT_EQ(closed, 1);
}

// A pack is refused once its slot holds every part the ship can still use: more would
// only be excess, whatever the shop's own allowance.
TEST_F(Purchase, APackForASlotAtItsLimitWarnsAndOpensNoPurchase) {
    std::vector<std::string> warnings;
    const auto& t = ShipOutsideDB::shipOutside;
    const auto q = static_cast<size_t>(t.shipsBase[0].quality);
    int limit = 0;  // what slot 1 of the level-1 ship can still use
    for (size_t l = 1; l < t.upgrade[q].size(); ++l) limit += t.upgrade[q][l].count;
    ASSERT_GT(t.shop.buyProp[q].max, 0);
    json p = Profile();
    p["dock"]["ships"][0]["pack"] = {false, true, false, false};
    p["dock"]["ships"][0]["modules"] = {0, limit, 0, 0};
    OpenLobby(p);
    UIServices::showWarnTip = [&warnings](engine::Transform*, const std::string& k, const std::vector<std::string>&) {
        warnings.push_back(k);
    };
    ShipOutsideDB::shipOutside.shop.buyOffer.shipPack = {ShipPack{5, 120}, ShipPack{5, 120}, ShipPack{5, 120}, ShipPack{5, 120}};
    ASSERT_NE(ShipPackPop::Open(Root(), 0, nullptr), nullptr);
    ui.Frames(2);
    const std::string slot = "PopShipPack/SpriteBg/ItemShopOP/GridOP/Slot1/SpriteBg";
    ASSERT_TRUE(ui.Tap(slot));
    ui.Frames(2);
    EXPECT_FALSE(Up());
    EXPECT_EQ(warnings, std::vector<std::string>{"Reach limit"});
    // One part short of the limit the pack is still offered.
    player->dock.ships[0].modules[1] = limit - 1;
    ASSERT_TRUE(ui.Tap(slot));
    ui.Frames(2);
    EXPECT_TRUE(Up());
    EXPECT_EQ(warnings.size(), 1u);
    UIServices::showWarnTip = nullptr;
}

TEST_F(Purchase, TheFreeChestOpensTheRevealAndARefusalFreesTheBattleButton) {
    json p = Profile();
    p["daily"]["pack"] = {{"free", true}};
    OpenLobby(p);
    ASSERT_TRUE(ui.Tap("MenuGold"));
    ui.Seconds(1);
    engine::GameObject* card = widgets::UIDriver::Find("ItemFC/SpriteBg");
    ASSERT_NE(card, nullptr);
    // The card may lie below the list's fold: its trigger is pressed directly.
    auto tap = [card] {
        auto* trig = widgets::EventTrigger::Get(card);
        for (auto& f : trig->onPress) f();
        for (auto& f : trig->onRelease) f();
        for (auto& f : trig->onClick) f();
    };
    // Refused, then a reply that cannot be read (it ends without reply).
    for (const json& reply : {json{{"success", false}}, json{{"no", "record"}}}) {
        Queue("openChest", reply);
        tap();
        ui.Frames(3);
        EXPECT_EQ(LastBody("openChest")["chestIdx"], 4);
        EXPECT_FALSE(OpenChestPopMarks::isOpen) << reply.dump();
    }
    Queue("openChest", json{{"success", true}, {"gem", 150}, {"gold", 900}, {"daily", {{"pack", {{"free", false}}}}}});
    tap();
    ui.Frames(3);
    EXPECT_TRUE(OpenChestPopMarks::isOpen);  // until the reveal closes
    EXPECT_EQ(Last("OpenChestPop::Show"), "quality 0 origin 1 cost 0 arena 2 mvp false holiday ");
    EXPECT_EQ(player->gem, 150);
}

}  // namespace
