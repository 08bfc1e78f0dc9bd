// The shop page through its template: the sections and their cards from the
// day's offers, the refused taps' warnings, the glide to a section and the
// daily refresh taken in on the tick.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/ShipOutside.h"
#include "engine/Registry.h"
#include "engine/Scene.h"
#include "lobby/service/Player.h"
#include "lobby/service/PlayerSession.h"
#include "lobby/shop/ShopPanel.h"
#include "lobby/shop/ShopRegister.h"
#include "tests/ui/ShellFixture.h"
#include "ui/MasterControlBase.h"
#include "ui/ProfileView.h"
#include "widgets/Driver.h"
#include "widgets/EventTrigger.h"
#include "widgets/Label.h"
#include "widgets/Panel.h"
#include "widgets/Sprite.h"
#include "core/ResourceLoader.h"
#include "engine/GameObject.h"

namespace {

struct Shop : ShellFixture {
    ShipOutside saved;
    MasterControlBase* root = nullptr;
    std::vector<std::string> warnings, buys;
    int closed = 0;
    int arena = 2;
    std::vector<int> held{0, 12};

    void SetUp() override {
        ShellFixture::SetUp();
        RegisterShopComponents(engine::ComponentRegistry::Instance());
        saved = ShipOutsideDB::shipOutside;
        auto& t = ShipOutsideDB::shipOutside;
        t.shipsBase.assign(2, ShipBase{});
        t.shipsBase[1].name = "Corsair";
        t.shipsBase[1].quality = 2;
        t.shipsBase[1].part = {"Hull", "Sails"};
        t.shop.buyProp.assign(3, ShopPropInfo{});
        t.shop.buyProp[2] = {1250, 10};
        t.shop.buyChest = {};
        t.shop.buyChest["shop1"] = {10, 20, 30};
        t.shop.buyChest["chest2"] = {5, 5, 5};
        t.shop.buyChest["shop3"] = {100, 2000, 3000};
        t.chestNames = {"", "Giant Chest", "Golden Chest", "Platinum Chest"};
        ProfileView::arena = [this] { return arena; };
        ProfileView::ship = [this](int s) -> std::optional<HeldShip> {
            if (s != 1) return std::nullopt;
            return HeldShip{1, held, {}};
        };
        UIServices::showWarnTip = [this](engine::Transform*, const std::string& k, const std::vector<std::string>&) {
            warnings.push_back(k);
        };
        ShopPanel::calls.buyPart = [this](ShopPanel&, int s, int p, int count, int price, std::function<void()>, int i) {
            buys.push_back("part " + std::to_string(s) + " " + std::to_string(p) + " " + std::to_string(count) + " " +
                           std::to_string(price) + " " + std::to_string(i));
        };
        ShopPanel::calls.buyChest = [this](ShopPanel&, const std::string& key, int q, int price, int cur, std::function<void()>) {
            buys.push_back("chest " + key + " " + std::to_string(q) + " " + std::to_string(price) + " " + std::to_string(cur));
        };
        ShopPanel::calls.closePops = [this] { ++closed; };
        root = panelGo->AddComponent<MasterControlBase>();
        SetDaily({{{"baseCount", 4}, {"count", 2}, {"index", 0}, {"shipId", 1}},
                  {{"baseCount", 4}, {"count", 0}, {"index", 0}, {"shipId", 1}},
                  {{"baseCount", 3}, {"count", 3}, {"index", 1}, {"shipId", 1}}});
    }
    void TearDown() override {
        ShipOutsideDB::shipOutside = saved;
        ProfileView::arena = nullptr;
        ProfileView::ship = nullptr;
        UIServices::showWarnTip = nullptr;
        ShopPanel::calls = {};
        ShopPanel::hasOrder = -1;
        ShopPanel::isLoading = ShopPanel::isRefresh = false;
        PlayerSession::player = nullptr;
        ShellFixture::TearDown();
    }
    void SetDaily(nlohmann::json modules) {
        auto me = PlayerSession::player ? PlayerSession::player : std::make_shared<Player>();
        me->daily = ResultDaily{};
        me->daily->raw = {{"modules", modules},
                          {"chestLimit", {{"shop1", 0}, {"shop3", 5}}},
                          {"refreshTs", GameTime::getTime() + 3600}};
        PlayerSession::player = me;
    }
    ShopPanel* Open() {
        auto* go = ResourceLoader::CreateAndInitObject("OutsiderPrefab/ContainerShop", &root->transform());
        auto* page = go ? go->GetComponent<ShopPanel>() : nullptr;
        if (page) page->Init(root);
        ui.Frames(6);
        return page;
    }
    static engine::Transform* Section(ShopPanel* page, int i) {
        auto* go = page->listMenu[static_cast<size_t>(i)].get();
        return go ? &go->transform() : nullptr;
    }
    static std::string Text(engine::Transform* t, std::string_view path) {
        engine::Transform* at = t ? t->Find(path) : nullptr;
        auto* l = at ? at->gameObject().GetComponent<widgets::Label>() : nullptr;
        return l ? l->text() : "<none>";
    }
    static void Press(engine::Transform* t, std::string_view path) {
        engine::Transform* at = t ? t->Find(path) : nullptr;
        ASSERT_NE(at, nullptr) << path;
        auto* trig = widgets::EventTrigger::Get(&at->gameObject());
        for (auto& f : trig->onPress) f();
        for (auto& f : trig->onRelease) f();
        for (auto& f : trig->onClick) f();
    }
};

TEST_F(Shop, TheSectionsComeInOrderWithTheDaysCards) {
    ShopPanel* page = Open();
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->isInit);
    engine::Transform* table = &page->tableItem->transform();
    ASSERT_EQ(table->childCount(), 5);
    std::vector<std::string> names;
    for (int i = 0; i < 5; ++i) names.push_back(table->GetChild(i)->gameObject().name);
    for (auto& n : names) n = n.substr(0, n.find('('));
    EXPECT_EQ(names, (std::vector<std::string>{"MenuShopFree", "MenuShopProp", "MenuShopChest", "MenuShopGem", "MenuShopGold"}));
    EXPECT_EQ(page->listMenu[ShopPanel::offerIndex].get(), nullptr);

    engine::Transform* parts = Section(page, ShopPanel::partIndex)->Find("GridItem");
    ASSERT_EQ(parts->childCount(), 3);
    engine::Transform* first = parts->GetChild(0);
    EXPECT_EQ(Text(first, "BtnProp/LabelShipName"), "CORSAIR");
    EXPECT_EQ(Text(first, "BtnProp/LabelPropName"), "Hull");
    EXPECT_EQ(Text(first, "BtnProp/LabelNum"), "x4");
    EXPECT_EQ(Text(first, "BtnProp/TablePrice/LabelPrice"), "2,500");
    EXPECT_EQ(first->Find("BtnProp/ItemProp/SpriteProp")->gameObject().GetComponent<widgets::Sprite>()->spriteName,
              "ship_CORSAIR_0");
    engine::Transform* sold = parts->GetChild(1);
    EXPECT_EQ(Text(sold, "BtnProp/LabelSold"), "Sold Out");
    EXPECT_FALSE(sold->Find("BtnProp/TablePrice")->gameObject().activeSelf());

    // Only the "shop" keys, last first.
    engine::Transform* chests = Section(page, ShopPanel::chestIndex)->Find("GridItem");
    ASSERT_EQ(chests->childCount(), 2);
    engine::Transform* platinum = chests->GetChild(0);
    EXPECT_EQ(platinum->gameObject().name, "shop3");
    EXPECT_EQ(Text(platinum, "BtnChest/LabelName"), "Platinum Chest");
    EXPECT_EQ(Text(platinum, "BtnChest/TablePrice/LabelPrice"), "3,000");
    EXPECT_EQ(Text(platinum, "BtnChest/SpriteSB/LabelNum"), "5 / 20");
    EXPECT_EQ(Text(platinum, "BtnChest/SpriteSB/LabelSL"), "");
    EXPECT_TRUE(platinum->Find("BtnChest/SpriteChest/SpriteArena")->gameObject().activeSelf());
    engine::Transform* giant = chests->GetChild(1);
    EXPECT_EQ(Text(giant, "BtnChest/SpriteSB/LabelNum"), "");
    EXPECT_EQ(Text(giant, "BtnChest/SpriteSB/LabelSL"), "Low Stocks");
    EXPECT_EQ(giant->Find("BtnChest")->gameObject().GetComponent<widgets::Sprite>()->spriteName, "shop_chest_bg_llower");
}

TEST_F(Shop, WithoutAnArenaTheChestsShowNoArenaPicture) {
    arena = 0;
    ShopPanel* page = Open();
    engine::Transform* chests = Section(page, ShopPanel::chestIndex)->Find("GridItem");
    EXPECT_FALSE(chests->GetChild(0)->Find("BtnChest/SpriteChest/SpriteArena")->gameObject().activeSelf());
    EXPECT_EQ(Text(chests->GetChild(0), "BtnChest/TablePrice/LabelPrice"), "100");
}

TEST_F(Shop, RefusedTapsWarnAndTheOthersOpenThePurchase) {
    ShopPanel* page = Open();
    engine::Transform* parts = Section(page, ShopPanel::partIndex)->Find("GridItem");
    engine::Transform* chests = Section(page, ShopPanel::chestIndex)->Find("GridItem");
    Press(parts->GetChild(1), "BtnProp");   // sold out
    Press(parts->GetChild(2), "BtnProp");   // slot 1 holds 12 of 10
    Press(chests->GetChild(1), "BtnChest"); // no stock
    EXPECT_EQ(warnings, (std::vector<std::string>{"Sold Out", "Reach limit", "Low Stocks"}));
    EXPECT_TRUE(buys.empty());
    EXPECT_FALSE(page->hasRefreshPop);

    Press(parts->GetChild(0), "BtnProp");
    Press(chests->GetChild(0), "BtnChest");
    EXPECT_EQ(buys, (std::vector<std::string>{"part 1 0 2 2500 0", "chest shop3 3 3000 3"}));
    EXPECT_TRUE(page->hasRefreshPop);
}

TEST_F(Shop, AJumpAskedBeforeThePageGlidesToItsSection) {
    ShopPanel::hasOrder = ShopPanel::gemIndex;
    ShopPanel* page = Open();  // built; the glide began on the fifth frame
    EXPECT_EQ(ShopPanel::hasOrder, -1);
    ui.Frames(12);
    const float y = page->scrollItem->transform().localPosition().y;
    EXPECT_NEAR(y, page->y_loc_pos + 2400, 1.0f);
    auto* panel = page->scrollItem->GetComponent<widgets::Panel>();
    EXPECT_NEAR(panel->clipOffset.y, page->y_clip_pos - 2400, 1.0f);

    // A new jump starts from where the page stands.
    ShopPanel::hasOrder = ShopPanel::goldIndex;
    page->ForwardItem();
    ui.Frames(2);
    const float mid = page->scrollItem->transform().localPosition().y;
    EXPECT_GT(mid, y);
    EXPECT_LT(mid, page->y_loc_pos + 4370);
    ShopPanel::hasOrder = ShopPanel::partIndex;  // behind: lands at once
    page->ForwardItem();
    ui.Frames(12);
    EXPECT_NEAR(page->scrollItem->transform().localPosition().y, page->y_loc_pos + 1600, 1.0f);
}

TEST_F(Shop, TheTickShowsTheRefreshAndTakesInNewDailyData) {
    ShopPanel* page = Open();
    page->ShowCountDown();
    engine::Transform* parts = Section(page, ShopPanel::partIndex);
    EXPECT_NE(Text(parts, "SpriteName/SpriteTime/LabelTime"), "");
    ShopPanel::isLoading = true;
    page->ShowCountDown();
    EXPECT_EQ(Text(parts, "SpriteName/SpriteTime/LabelTime"), "");
    EXPECT_EQ(closed, 0);

    // New offers while a purchase pop-up from the page is open.
    page->hasRefreshPop = true;
    SetDaily({{{"baseCount", 1}, {"count", 1}, {"index", 1}, {"shipId", 1}}});
    ShopPanel::isLoading = false;
    ShopPanel::isRefresh = true;
    page->ShowCountDown();
    EXPECT_FALSE(ShopPanel::isRefresh);
    EXPECT_EQ(closed, 1);
    engine::Transform* grid = parts->Find("GridItem");
    ui.Frames(1);
    ASSERT_EQ(grid->childCount(), 1);
    EXPECT_EQ(Text(grid->GetChild(0), "BtnProp/LabelPropName"), "Sails");
}

}  // namespace
