// The shop page through its template: the sections and their cards from the
// day's offers, the refused taps' warnings, the glide to a section and the
// daily refresh taken in on the tick.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/ShipOutside.h"
#include "engine/Registry.h"
#include "engine/Scene.h"
#include "session/Player.h"
#include "session/PlayerSession.h"
#include "lobby/shop/ShopPanel.h"
#include "lobby/shop/ShopRegister.h"
#include "platform/NativeMgr.h"
#include "platform/bridge/QVProxy.h"
#include "tests/ui/ShellFixture.h"
#include "ui/MasterControlBase.h"
#include "ui/ProfileView.h"
#include "ui/OutsiderValue.h"
#include "ui/ScreenCheck.h"
#include "widgets/ScreenCheck.h"
#include "widgets/Driver.h"
#include "widgets/EventTrigger.h"
#include "widgets/Label.h"
#include "widgets/Panel.h"
#include "widgets/Sprite.h"
#include "widgets/ScrollView.h"
#include "core/ResourceLoader.h"
#include "core/StandInLog.h"
#include "engine/GameObject.h"

namespace {

// Builds the shop page from its template against a small price table and one day's offers, then
// reads its cards back by path. SetUp fills the global table and points the page's hooks (profile,
// warnings, purchases) at recorders in the fixture; SetDaily writes the offers into the global
// player, and Open makes the page and lets it build over several frames. Offers, arena and a
// pending jump must be set before Open, or be followed by a refresh. Hooks and static flags
// outlive a test, so TearDown resets them.
struct Shop : ShellFixture {
    ShipOutside saved;
    MasterControlBase* root = nullptr;
    std::vector<std::string> warnings, buys;
    int closed = 0;
    int arena = 2;
    // SetDaily copies this into the player's data, so a change here takes effect with the next
    // SetDaily call.
    nlohmann::json pack;  // the day's offers, none when null
    // Parts held of ship 1, by slot: none of the hull and 12 of the sails, enough to have the
    // sails refused.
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
        // Indexed by ship quality, and ship 1 has quality 2. One part costs 1250, so the first
        // offer with its count of 2 comes to 2500. The 10 is the shop's own allowance.
        t.shop.buyProp.assign(3, ShopPropInfo{});
        t.shop.buyProp[2] = {1250, 10};
        // From level 1 the ship can still use 4 + 6 parts of each slot.
        t.upgrade.assign(3, {});
        // Also indexed by quality. The profile below reports the ship at level 1, so the two rows
        // after the first are still ahead of it.
        t.upgrade[2] = {UpgradeInfo{0, 0}, UpgradeInfo{4, 100}, UpgradeInfo{6, 200}};
        t.shop.buyChest = {};
        // One price per arena, starting with arena 0: in arena 2 "shop1" costs 30.
        t.shop.buyChest["shop1"] = {10, 20, 30};
        // A key without the "shop" prefix, there to show that the chest section leaves it out.
        t.shop.buyChest["chest2"] = {5, 5, 5};
        t.shop.buyChest["shop3"] = {100, 2000, 3000};
        // Looked up by the number at the end of the key: "shop3" is the Platinum Chest.
        t.chestNames = {"", "Giant Chest", "Golden Chest", "Platinum Chest"};
        ProfileView::arena = [this] { return arena; };
        // The player owns ship 1 alone; asking for another one gives nullopt.
        ProfileView::ship = [this](int s) -> std::optional<HeldShip> {
            if (s != 1) return std::nullopt;
            return HeldShip{1, held, {}};
        };
        // Keeps the text key and drops the arguments, so the tests compare keys and not translated
        // sentences.
        UIServices::showWarnTip = [this](engine::Transform*, const std::string& k, const std::vector<std::string>&) {
            warnings.push_back(k);
        };
        // Stands in for the purchase pop-up: the call is written down as ship, slot, count, price
        // and the last index, and nothing is bought.
        ShopPanel::calls.buyPart = [this](ShopPanel&, int s, int p, int count, int price, std::function<void()>, int i) {
            buys.push_back("part " + std::to_string(s) + " " + std::to_string(p) + " " + std::to_string(count) + " " +
                           std::to_string(price) + " " + std::to_string(i));
        };
        // The last figure is the currency: the tests expect 3 for a chest of the normal stock and
        // 4 for the star chest priced in gold.
        ShopPanel::calls.buyChest = [this](ShopPanel&, const std::string& key, int q, int price, int cur, std::function<void()>) {
            buys.push_back("chest " + key + " " + std::to_string(q) + " " + std::to_string(price) + " " + std::to_string(cur));
        };
        ShopPanel::calls.closePops = [this] { ++closed; };
        root = panelGo->AddComponent<MasterControlBase>();
        // Three offers for three outcomes: the first can be bought, the second has a count of 0
        // and is sold out, and the third is for the slot that already holds too many parts.
        SetDaily({{{"baseCount", 4}, {"count", 2}, {"index", 0}, {"shipId", 1}},
                  {{"baseCount", 4}, {"count", 0}, {"index", 0}, {"shipId", 1}},
                  {{"baseCount", 3}, {"count", 3}, {"index", 1}, {"shipId", 1}}});
    }
    // The hooks capture this fixture, so leaving one set would let a later page call into an
    // object that is gone.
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
    // Replaces the whole daily record but keeps an existing player, so a holiday or a payment ban
    // set on that player survives new offers. The stock is 0 for "shop1" and 5 for "shop3", and
    // the next refresh lies an hour ahead.
    void SetDaily(nlohmann::json modules) {
        auto me = PlayerSession::player ? PlayerSession::player : std::make_shared<Player>();
        me->daily = ResultDaily{};
        me->daily->raw = {{"modules", modules},
                          {"chestLimit", {{"shop1", 0}, {"shop3", 5}}},
                          {"refreshTs", GameTime::getTime() + 3600}};
        if (!pack.is_null()) me->daily->raw["pack"] = pack;
        PlayerSession::player = me;
    }
    // Returns null when the template or its component is missing. The page builds itself over
    // several frames, so six are run before a test looks at it.
    ShopPanel* Open() {
        auto* go = ResourceLoader::CreateAndInitObject("OutsiderPrefab/ContainerShop", &root->transform());
        auto* page = go ? go->GetComponent<ShopPanel>() : nullptr;
        if (page) page->Init(root);
        ui.Frames(6);
        return page;
    }
    // Null for a section that was not built, as with the value at offerIndex.
    static engine::Transform* Section(ShopPanel* page, int i) {
        auto* go = page->listMenu[static_cast<size_t>(i)].get();
        return go ? &go->transform() : nullptr;
    }
    static std::string Text(engine::Transform* t, std::string_view path) {
        engine::Transform* at = t ? t->Find(path) : nullptr;
        auto* l = at ? at->gameObject().GetComponent<widgets::Label>() : nullptr;
        return l ? l->text() : "<none>";
    }
    // Runs the press, release and click handlers in that order without going through the pointer,
    // so a card outside the visible part of the page can be pressed too.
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
    // Cuts a bracketed suffix off an instance's name. Without a bracket find returns npos and
    // substr keeps the whole name.
    for (auto& n : names) n = n.substr(0, n.find('('));
    EXPECT_EQ(names, (std::vector<std::string>{"MenuShopFree", "MenuShopProp", "MenuShopChest", "MenuShopGem", "MenuShopGold"}));
    // The sixth slot of the list stays empty, which agrees with the five children counted above.
    EXPECT_EQ(page->listMenu[ShopPanel::offerIndex].get(), nullptr);

    engine::Transform* parts = Section(page, ShopPanel::partIndex)->Find("GridItem");
    ASSERT_EQ(parts->childCount(), 3);
    engine::Transform* first = parts->GetChild(0);
    EXPECT_EQ(Text(first, "BtnProp/LabelShipName"), "CORSAIR");
    EXPECT_EQ(Text(first, "BtnProp/LabelPropName"), "Hull");
    EXPECT_EQ(Text(first, "BtnProp/LabelNum"), "x4");
    EXPECT_EQ(Text(first, "BtnProp/TablePrice/LabelPrice"), "2,500");
    // The picture's name is put together from the ship's name in capitals and the slot number.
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
    // Arena 2 takes the third price of {100, 2000, 3000}.
    EXPECT_EQ(Text(platinum, "BtnChest/TablePrice/LabelPrice"), "3,000");
    EXPECT_EQ(Text(platinum, "BtnChest/SpriteSB/LabelNum"), "5 / 20");
    EXPECT_EQ(Text(platinum, "BtnChest/SpriteSB/LabelSL"), "");
    EXPECT_TRUE(platinum->Find("BtnChest/SpriteChest/SpriteArena")->gameObject().activeSelf());
    engine::Transform* giant = chests->GetChild(1);
    // Stock and shortage use two labels, one of them blank at a time: "5 / 20" for the chest in
    // stock above, "Low Stocks" for this one with 0 left.
    EXPECT_EQ(Text(giant, "BtnChest/SpriteSB/LabelNum"), "");
    EXPECT_EQ(Text(giant, "BtnChest/SpriteSB/LabelSL"), "Low Stocks");
    EXPECT_EQ(giant->Find("BtnChest")->gameObject().GetComponent<widgets::Sprite>()->spriteName, "shop_chest_bg_llower");
}

// Every section's cards lie below its title bar: its title, its timer and the cards' names each read.
TEST_F(Shop, EachSectionsCardsLieBelowItsTitleBar) {
    // The fixture's table has no gold or diamond packs, and a section without a card would fail
    // the check for children below.
    ShipOutsideDB::shipOutside.shop.buyGold = {ShopGoldInfo{1000, 1000, 100, "Bag of Gold"}};
    ShipOutsideDB::shipOutside.shop.buyGem["diamonds1"] = OfferOne{0, 0, 800, 0, 0, 6, 0, "", "Pile of Diamonds", 800};
    ShopPanel* page = Open();
    ASSERT_NE(page, nullptr);
    // Takes the highest of the four corners, so the result does not depend on the order in which
    // worldCorners lists them.
    auto top = [](engine::Transform* t) {
        engine::Vector3 c[4];
        t->gameObject().GetComponent<widgets::Widget>()->worldCorners(c);
        return std::max({c[0].y, c[1].y, c[2].y, c[3].y});
    };
    auto bottom = [](engine::Transform* t) {
        engine::Vector3 c[4];
        t->gameObject().GetComponent<widgets::Widget>()->worldCorners(c);
        return std::min({c[0].y, c[1].y, c[2].y, c[3].y});
    };
    for (int section : {ShopPanel::partIndex, ShopPanel::chestIndex, ShopPanel::gemIndex, ShopPanel::goldIndex}) {
        SCOPED_TRACE(section);
        engine::Transform* menu = Section(page, section);
        ASSERT_NE(menu, nullptr);
        engine::Transform* bar = menu->Find("SpriteName");
        engine::Transform* grid = menu->Find("GridItem");
        ASSERT_TRUE(bar && grid && grid->childCount() > 0);
        engine::Transform* card = grid->GetChild(0)->GetChild(0);  // the card's button picture
        // Strictly below: a card whose upper edge touches the bar's lower edge already fails.
        EXPECT_LT(top(card), bottom(bar));
    }
}


// The lobby opens its pages inside a frame: the frame that draws the page
// first already shows its sections one below the other, not all on one spot.
TEST_F(Shop, TheFirstFrameDrawnShowsTheSectionsLaidOut) {
    // Runs its function once from inside a frame's Update. The member is set to null by hand
    // because a moved-from std::function may still hold something, and cleared before the call so
    // that the function cannot run again from here.
    struct Opener : engine::Component {
        std::function<void()> open;
        void Update() override {
            if (auto f = std::move(open)) {
                open = nullptr;
                f();
            }
        }
    };
    ShopPanel* page = nullptr;
    panelGo->AddComponent<Opener>()->open = [&] {
        auto* go = ResourceLoader::CreateAndInitObject("OutsiderPrefab/ContainerShop", &root->transform());
        page = go ? go->GetComponent<ShopPanel>() : nullptr;
        if (page) page->Init(root);
    };
    ui.Frames(1);  // the page is made in this frame's update and drawn at its end
    ASSERT_NE(page, nullptr);
    auto barTop = [](engine::Transform* menu) {
        engine::Vector3 c[4];
        menu->Find("SpriteName")->gameObject().GetComponent<widgets::Widget>()->worldCorners(c);
        return std::max({c[0].y, c[1].y, c[2].y, c[3].y});
    };
    // Starts at the largest float so that the first section passes; after that each title bar has
    // to lie below the one before it.
    float above = std::numeric_limits<float>::max();
    for (int section : {ShopPanel::freeIndex, ShopPanel::partIndex, ShopPanel::chestIndex, ShopPanel::gemIndex,
                        ShopPanel::goldIndex}) {
        SCOPED_TRACE(section);
        engine::Transform* menu = Section(page, section);
        ASSERT_NE(menu, nullptr);
        const float y = barTop(menu);
        EXPECT_LT(y, above);
        above = y;
    }
}
TEST_F(Shop, WithoutAnArenaTheChestsShowNoArenaPicture) {
    // Has to be set before Open, because the cards read the arena while they are built. Arena 0
    // takes the first price, 100 for "shop3".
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
    // Slot 1 holds 12 of the 10 the ship can still use: more would only be excess, even though
    // the shop's own allowance of 10 more is not used up.
    Press(parts->GetChild(2), "BtnProp");
    Press(chests->GetChild(1), "BtnChest"); // no stock
    EXPECT_EQ(warnings, (std::vector<std::string>{"Sold Out", "Reach limit", "Low Stocks"}));
    EXPECT_TRUE(buys.empty());
    // Refused taps leave this flag down and the opened purchases below raise it. The tick uses it
    // to decide whether pop-ups must be closed when new offers arrive.
    EXPECT_FALSE(page->hasRefreshPop);

    Press(parts->GetChild(0), "BtnProp");
    Press(chests->GetChild(0), "BtnChest");
    // Read as ship 1, slot 0, count 2 for 2500; and "shop3", number 3, for 3000.
    EXPECT_EQ(buys, (std::vector<std::string>{"part 1 0 2 2500 0", "chest shop3 3 3000 3"}));
    EXPECT_TRUE(page->hasRefreshPop);
}

// A gold change (a donation's notice, say) refreshes the cards while a finger
// holds one: lifted, the card shows its own colour again, not the held grey.
TEST_F(Shop, ACardHeldWhileTheCardsRefreshComesBackToItsColour) {
    ShopPanel* page = Open();
    // This test needs real pointer input, so the page is dragged up until the parts are in the
    // visible area, then given time to come to rest. A page still moving would carry the card away
    // from the point taken below.
    ui.Drag({640, 60}, {640, 660}, 30);  // up to the parts
    ui.Seconds(1.5);
    engine::Transform* card = Section(page, ShopPanel::partIndex)->Find("GridItem")->GetChild(0)->Find("BtnProp");
    ASSERT_NE(card, nullptr);
    auto* sprite = card->gameObject().GetComponent<widgets::Sprite>();
    // Taken before the press; once the card is held its colour is the grey one.
    const engine::Color rest = sprite->color;
    const auto at = widgets::UIDriver::ScreenPointOf(&card->gameObject());
    ASSERT_TRUE(at);
    // Makes sure that the card itself is hit at this point. Were something lying over it, the
    // press would go there and the colour checks would say nothing.
    ASSERT_EQ(widgets::UIDriver::ObjectAt(*at), &card->gameObject());
    ui.Press(*at);
    EXPECT_EQ(sprite->color, ShopPanel::DISABLE_GRAY_COLOR);
    // The refresh comes between press and release. If it took the colour of that moment for the
    // card's own, the card would stay grey after the finger is lifted.
    page->RefreshGoldOrGemStatus();
    ui.Release();
    EXPECT_EQ(sprite->color, rest);
    // The refresh must not swallow the tap either: the release still opens the purchase, exactly
    // once.
    EXPECT_EQ(buys, (std::vector<std::string>{"part 1 0 2 2500 0"}));
    // A second tap shows that the remembered colour is still the right one, not just the colour on
    // screen.
    ui.Tap(*at);
    EXPECT_EQ(sprite->color, rest);
}

// Where a jump ends: the section shows within the clip and the page covers the clip.
bool InView(ShopPanel* page, int section) {
    auto* sv = page->scrollItem->GetComponent<widgets::ScrollView>();
    const widgets::Box clip = sv->clipBox();
    // Measured relative to the scroll view, so that it can be compared with the view's clip box.
    const widgets::Box box = widgets::CalculateRelativeBounds(page->scrollItem->transform(), *Shop::Section(page, section));
    const widgets::Box page_ = sv->bounds();
    // Settled: the page covers the clip (a spring stops within a tenth of a unit).
    const bool inside = page_.yMax >= clip.yMax - 0.5f && page_.yMin <= clip.yMin + 0.5f;
    return box.Overlaps(clip) && inside;
}

TEST_F(Shop, AJumpAskedBeforeThePageGlidesToItsSection) {
    // The order is static, so it can be left before a page exists. The page picks it up once it is
    // built and sets it back to -1, so the same jump does not run twice.
    ShopPanel::hasOrder = ShopPanel::gemIndex;
    ShopPanel* page = Open();  // built; the glide began on the fifth frame
    EXPECT_EQ(ShopPanel::hasOrder, -1);
    const float start = page->scrollItem->transform().localPosition().y;
    ui.Frames(5);
    const float gliding = page->scrollItem->transform().localPosition().y;
    EXPECT_GT(gliding, start);
    // The diamonds lie 2400 units down from the page's starting position y_loc_pos. Still being
    // short of that shows a glide under way and not a jump.
    EXPECT_LT(gliding, page->y_loc_pos + 2400);
    ui.Seconds(1.0);
    const float y = page->scrollItem->transform().localPosition().y;
    // At most the target, with one unit of slack for where the movement stops. It may end earlier,
    // so the section's visibility is checked separately.
    EXPECT_LE(y, page->y_loc_pos + 2400 + 1);
    EXPECT_TRUE(InView(page, ShopPanel::gemIndex)) << y;

    // A new jump starts from where the page stands; past the page's end (gold
    // is last) it settles back inside, the gold in view.
    ShopPanel::hasOrder = ShopPanel::goldIndex;
    // The page is already built, so the order has to be carried out by calling this directly.
    page->ForwardItem();
    ui.Frames(2);
    const float mid = page->scrollItem->transform().localPosition().y;
    EXPECT_GT(mid, y);
    EXPECT_LT(mid, page->y_loc_pos + 4370);
    ui.Seconds(1.0);
    // The target of 4370 lies beyond the end of the page. The view settles back, so the final
    // position has to be more than one unit short of it.
    EXPECT_LT(page->scrollItem->transform().localPosition().y, page->y_loc_pos + 4370 - 1);
    EXPECT_TRUE(InView(page, ShopPanel::goldIndex));
    ShopPanel::hasOrder = ShopPanel::partIndex;  // behind: lands at once
    page->ForwardItem();
    ui.Frames(2);
    EXPECT_NEAR(page->scrollItem->transform().localPosition().y, page->y_loc_pos + 1600, 1.0f);
}

TEST_F(Shop, TheTickShowsTheRefreshAndTakesInNewDailyData) {
    ShopPanel* page = Open();
    // Called by hand in place of the timer, so the test decides when a tick happens.
    page->ShowCountDown();
    engine::Transform* parts = Section(page, ShopPanel::partIndex);
    // The time left until the refresh an hour from now, not the refresh's own time.
    const std::string left = Text(parts, "SpriteName/SpriteTime/LabelTime");
    EXPECT_TRUE(left == OutsiderValue::TimeLeft(3600, -1, false, false) ||
                left == OutsiderValue::TimeLeft(3599, -1, false, false)) << left;
    // While new data is loading the label is blank, and no pop-up is closed yet.
    ShopPanel::isLoading = true;
    page->ShowCountDown();
    EXPECT_EQ(Text(parts, "SpriteName/SpriteTime/LabelTime"), "");
    EXPECT_EQ(closed, 0);

    // New offers while a purchase pop-up from the page is open.
    page->hasRefreshPop = true;
    // A single offer in place of three, so cards left over from the old day would show up in the
    // count.
    SetDaily({{{"baseCount", 1}, {"count", 1}, {"index", 1}, {"shipId", 1}}});
    ShopPanel::isLoading = false;
    ShopPanel::isRefresh = true;
    page->ShowCountDown();
    // The tick takes the flag down again; otherwise each following tick would rebuild the cards.
    EXPECT_FALSE(ShopPanel::isRefresh);
    EXPECT_EQ(closed, 1);
    engine::Transform* grid = parts->Find("GridItem");
    // The count is taken after a frame has passed, when the old day's cards have to be gone.
    ui.Frames(1);
    ASSERT_EQ(grid->childCount(), 1);
    EXPECT_EQ(Text(grid->GetChild(0), "BtnProp/LabelPropName"), "Sails");
}

// --- the top section, diamonds and gold -------------------------------------------

struct Offers : Shop {
    std::vector<std::string> golds;
    void SetUp() override {
        Shop::SetUp();
        auto& t = ShipOutsideDB::shipOutside.shop;
        t.buyChest["chest7"] = {700, 800, 900};
        // The tests read these back from the card: 120000 gold, 5000 diamonds, the rate "X4" and
        // the price of 98.
        t.buyOffer.collectOffer["new1"] = OfferOne{3, 120000, 5000, 2, 4, 98, 1, "1", "", 0};
        t.buyGem = {};
        t.buyGem["diamonds1"] = OfferOne{0, 0, 800, 0, 0, 6, 0, "", "Pile of Diamonds", 800};
        // Holds 1200 diamonds against an original 800, which gives the badge 1200 / 800 = x1.5.
        // The packs next to it have equal amounts and get no badge.
        t.buyGem["diamonds2"] = OfferOne{0, 0, 1200, 0, 0, 30, 0, "", "Bag of Diamonds", 800};
        t.buyGem["diamonds3"] = OfferOne{0, 0, 6500, 0, 0, 98, 0, "", "Chest of Diamonds", 6500};
        // The same rule for gold: 12000 against 10000 gives x1.2 on the second row, and the first
        // row with equal amounts shows no original amount.
        t.buyGold = {ShopGoldInfo{1000, 1000, 100, "Bag of Gold"}, ShopGoldInfo{12000, 10000, 1000, "Sack of Gold"},
                     ShopGoldInfo{120000, 100000, 9000, "Cart of Gold"}};
        ShopPanel::calls.buyGold = [this](ShopPanel&, int row, engine::Vector3) { golds.push_back(std::to_string(row)); };
        // Emptied so that a count taken later covers the calls of this test alone.
        StandInLog::Get().Clear();
    }
    // Marks an offer as bought until the given time. It replaces the whole extData, so a second
    // call would forget the first key.
    void Bought(const std::string& key, int64_t until) {
        PlayerSession::player->extData = {{"pack", {{key, {until}}}}};
    }
    // An empty path means the object itself, which is how the tests read a button's own
    // background.
    static std::string SpriteOf(engine::Transform* t, std::string_view path) {
        engine::Transform* at = t && !path.empty() ? t->Find(path) : t;
        auto* s = at ? at->gameObject().GetComponent<widgets::Sprite>() : nullptr;
        return s ? s->spriteName : "<none>";
    }
    // Asks for activity in the hierarchy, so a child that is switched on under a hidden parent
    // counts as not shown.
    static bool On(engine::Transform* t, std::string_view path) {
        engine::Transform* at = t ? t->Find(path) : nullptr;
        return at && at->gameObject().activeInHierarchy();
    }
    // Null when the section or the card is missing, so a test can also use it to check that there
    // is no card.
    static engine::Transform* Card(ShopPanel* page, int section, int i) {
        engine::Transform* grid = Section(page, section) ? Section(page, section)->Find("GridItem") : nullptr;
        return grid && i < grid->childCount() ? grid->GetChild(i) : nullptr;
    }
};

TEST_F(Offers, TheFreeChestWinsOverTheOffers) {
    // Both a free chest and an offer are on for the day; the section has room for one, and the
    // free chest takes it.
    pack = {{"free", true}, {"content", {"new1"}}};
    SetDaily(nlohmann::json::array());
    ShopPanel* page = Open();
    engine::Transform* top = Section(page, ShopPanel::freeIndex);
    EXPECT_EQ(Text(top, "SpriteName/LabelName"), "Free Gift");
    EXPECT_EQ(SpriteOf(top, "SpriteName"), "shop_daily_bg");
    EXPECT_EQ(Text(top, "SpriteName/SpriteTime/LabelDesc"), "Next in:");
    engine::Transform* card = Card(page, ShopPanel::freeIndex, 0);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(Text(card, "SpriteBg/LabelName"), "Free Chest");
    EXPECT_EQ(SpriteOf(card, "SpriteBg/SpriteChest/SpriteArena"), "chest_arena_2");
}

TEST_F(Offers, ABoughtValuePackGivesWayToATwoStarChestPricedInGold) {
    // Tried in order: "new1" is marked as bought below, "shop9" has no row in the chest table, so
    // "chest7" is the one shown.
    pack = {{"free", false}, {"content", {"new1", "shop9", "chest7"}}};
    SetDaily(nlohmann::json::array());
    Bought("new1", GameTime::getTime() + 3600);
    ShopPanel* page = Open();
    EXPECT_EQ(Text(Section(page, ShopPanel::freeIndex), "SpriteName/LabelName"), "Special Offer");
    engine::Transform* btn = Card(page, ShopPanel::freeIndex, 0)->Find("BtnOffer");
    ASSERT_NE(btn, nullptr);
    EXPECT_EQ(SpriteOf(btn, ""), "shop_bg_twostar");
    EXPECT_EQ(SpriteOf(btn, "TablePrice/SpriteGem"), "gold_icon");
    EXPECT_EQ(Text(btn, "TablePrice/LabelPrice"), "900");  // arena 2
    EXPECT_FALSE(On(btn, "SpriteChest/SpriteArena"));      // star chests carry no arena
    auto* name = btn->Find("LabelName")->gameObject().GetComponent<widgets::Label>();
    EXPECT_TRUE(name->applyGradient);
    // The gradient's upper colour is part of the star chest's look, so it is compared exactly.
    EXPECT_EQ(name->gradientTop, widgets::Rgba(231, 159, 231, 255));
    Press(btn->parent(), "BtnOffer");
    // The tap passes on the price for arena 2 and the gold currency, 4, where the normal chests
    // pass 3.
    EXPECT_EQ(buys, (std::vector<std::string>{"chest chest7 7 900 4"}));
}

TEST_F(Offers, AValuePackShowsItsDiamondAndGoldPacks) {
    pack = {{"content", {"new1"}}};
    SetDaily(nlohmann::json::array());
    ShopPanel* page = Open();
    engine::Transform* btn = Card(page, ShopPanel::freeIndex, 0)->Find("BtnOffer");
    ASSERT_NE(btn, nullptr);
    EXPECT_EQ(Text(btn, "LabelName"), "Value Pack 1");
    EXPECT_EQ(Text(btn, "SpriteRate/LabelNum"), "X4");
    EXPECT_EQ(SpriteOf(btn, "ItemGem/SpriteGem"), "s_gem_2");
    // The pack holds 5000 diamonds, an amount no row has; it takes name and picture from the third
    // row, the one with 6500.
    EXPECT_EQ(Text(btn, "ItemGem/LabelName"), "Chest of Diamonds");
    EXPECT_EQ(Text(btn, "ItemGem/LabelNum"), "5,000");
    EXPECT_EQ(Text(btn, "ItemGold/LabelName"), "Cart of Gold");
    EXPECT_EQ(Text(btn, "ItemGold/LabelNum"), "120,000");
    EXPECT_EQ(Text(btn, "LabelPrice"), "CNY 98.00");
    EXPECT_EQ(SpriteOf(btn, "ItemChest/SpriteChest/SpriteArena"), "chest_arena_3");
    EXPECT_TRUE(On(btn, "ItemGem/SpriteEffect"));
}

// A table whose pack keys carry their amounts ("diamonds_500") names the value pack's diamonds by
// the pack of their size, as its picture does; and the card's texts each lie on their own spot.
TEST_F(Offers, AValuePackNamesItsDiamondsByTheirPacksSizeAndReadsAsLaidOut) {
    auto& gems = ShipOutsideDB::shipOutside.shop.buyGem;
    // Replaces the three packs of the fixture. Sorted as text these keys run 1200, 2500, 500, 80,
    // while by size they run 80, 500, 1200, 2500. Picture number 2 belongs to the third by size,
    // the Bucket; taking the third key as text would name the Pouch instead.
    gems = {};
    gems["diamonds_80"] = OfferOne{0, 0, 80, 0, 0, 99, 0, "", "Fisful of Gems", 80};
    gems["diamonds_1200"] = OfferOne{0, 0, 1200, 0, 0, 999, 0, "", "Bucket of Gems", 1000};
    gems["diamonds_500"] = OfferOne{0, 0, 500, 0, 0, 499, 0, "", "Pouch of Gems", 450};
    gems["diamonds_2500"] = OfferOne{0, 0, 2500, 0, 0, 1999, 0, "", "Barrel of Gems", 2000};
    pack = {{"content", {"new1"}}};
    SetDaily(nlohmann::json::array());
    // Drops what earlier tests left behind, so that the screen check further down speaks about
    // this page.
    widgets::ForgetMissingTextKeys();
    ShopPanel* page = Open();
    engine::Transform* btn = Card(page, ShopPanel::freeIndex, 0)->Find("BtnOffer");
    ASSERT_NE(btn, nullptr);
    EXPECT_EQ(SpriteOf(btn, "ItemGem/SpriteGem"), "s_gem_2");
    EXPECT_EQ(Text(btn, "ItemGem/LabelName"), "Bucket of Gems");
    ui.Frames(2);
    std::string texts;
    // Looks at the whole screen but keeps the findings on the offer card. They are joined into one
    // string so that a failure prints each of them.
    for (const auto& f : CheckGameScreen())
        if (f.path.find("BtnOffer") != std::string::npos) texts += f.Line() + "\n";
    EXPECT_EQ(texts, "");
}

TEST_F(Offers, EveryOfferBoughtHidesTheTopSection) {
    pack = {{"content", {"new1", "chest7"}}};
    SetDaily(nlohmann::json::array());
    // Written out in one go because Bought would keep just one of the two keys.
    PlayerSession::player->extData = {{"pack", {{"new1", {GameTime::getTime() + 60}}, {"chest7", {GameTime::getTime() + 60}}}}};
    ShopPanel* page = Open();
    EXPECT_FALSE(Section(page, ShopPanel::freeIndex)->gameObject().activeSelf());
    // Hiding the section is not enough: its old card has to be gone as well.
    EXPECT_EQ(Card(page, ShopPanel::freeIndex, 0), nullptr);
    // The next day's free chest brings it back.
    pack = {{"free", true}};
    SetDaily(nlohmann::json::array());
    // The page is already open, so the new day's data reaches the top section through this call.
    page->RefreshFree();
    ui.Frames(1);
    EXPECT_TRUE(Section(page, ShopPanel::freeIndex)->gameObject().activeSelf());
    EXPECT_EQ(Text(Card(page, ShopPanel::freeIndex, 0), "SpriteBg/LabelName"), "Free Chest");
}

TEST_F(Offers, TheStoresOwnPricesOnceItReportedThem) {
    pack = {{"content", {"new1"}}};
    SetDaily(nlohmann::json::array());
    // Before the store answers: the table's prices.
    ShopPanel* page = Open();
    EXPECT_EQ(Text(Card(page, ShopPanel::gemIndex, 0), "BtnGem/LabelPrice"), "CNY 6.00");
    EXPECT_EQ(Text(Card(page, ShopPanel::freeIndex, 0), "BtnOffer/LabelPrice"), "CNY 98.00");
    // The cards take their prices while they are built, so the page is made anew to see what the
    // store reported.
    engine::DestroyImmediate(&page->gameObject());
    // The store reports its prices: the cards show them, a product it left out keeps the table's.
    NativeMgr::Instance().Init();
    QVProxy* store = NativeMgr::Instance().Proxy();
    // This flag decides whether the store's prices count; the list below has no effect without it.
    store->priceLoaded = true;
    // "diamonds2" is left out on purpose: its card must fall back to the table's CNY 30.00 while
    // its neighbours show the store's texts as they stand.
    store->locationPrice = {{"diamonds1", "US$0.99"}, {"diamonds3", "US$13.99"}, {"new1", "€ 13,99"}};
    page = Open();
    EXPECT_EQ(Text(Card(page, ShopPanel::gemIndex, 0), "BtnGem/LabelPrice"), "US$0.99");
    EXPECT_EQ(Text(Card(page, ShopPanel::gemIndex, 1), "BtnGem/LabelPrice"), "CNY 30.00");
    EXPECT_EQ(Text(Card(page, ShopPanel::gemIndex, 2), "BtnGem/LabelPrice"), "US$13.99");
    EXPECT_EQ(Text(Card(page, ShopPanel::freeIndex, 0), "BtnOffer/LabelPrice"), "€ 13,99");
    // Prices the store takes back ("IAPFaild") give way to the table's again.
    store->priceLoaded = false;
    engine::DestroyImmediate(&page->gameObject());
    page = Open();
    EXPECT_EQ(Text(Card(page, ShopPanel::gemIndex, 0), "BtnGem/LabelPrice"), "CNY 6.00");
    // The store's proxy is an object of its own and is removed along with the singleton, so later
    // tests do not start with these prices.
    engine::DestroyImmediate(&NativeMgr::Instance().Proxy()->gameObject());
    NativeMgr::DestroyInstance();
}

TEST_F(Offers, DiamondPacksInKeyOrderWithTheirValueBadges) {
    ShopPanel* page = Open();
    struct Case {
        int card;
        const char* num;
        const char* original;
        bool badge;
        const char* ratio;
    };
    for (const Case& c : {Case{0, "800", "", false, ""}, Case{1, "1,200", "[s]800", true, "x1.5"},
                          Case{2, "6,500", "", false, ""}}) {
        engine::Transform* btn = Card(page, ShopPanel::gemIndex, c.card)->Find("BtnGem");
        ASSERT_NE(btn, nullptr) << c.card;
        // The picture number follows the pack's place in the section, counted from 0.
        EXPECT_EQ(SpriteOf(btn, "SpriteGem"), "s_gem_" + std::to_string(c.card));
        EXPECT_EQ(Text(btn, "LabelNum"), c.num) << c.card;
        EXPECT_EQ(Text(btn, "LabelOriginal"), c.original) << c.card;
        EXPECT_EQ(On(btn, "SpriteValue"), c.badge) << c.card;
        if (c.badge) EXPECT_EQ(Text(btn, "SpriteValue/LabelNum"), c.ratio);
    }
    EXPECT_EQ(Text(Card(page, ShopPanel::gemIndex, 1), "BtnGem/LabelName"), "Bag of Diamonds");
}

TEST_F(Offers, AHolidayDrawsTheDiamondsItsOwnWay) {
    // The holiday's factor multiplies the diamonds: 1200 x 1.5 = 1,800 with a badge, while a
    // factor of 1 keeps 1,200 and shows none. The holiday look applies in both cases.
    struct Case {
        float plus;
        const char* num;
        bool badge;
    };
    for (const Case& c : {Case{1.0f, "1,200", false}, Case{1.5f, "1,800", true}}) {
        PlayerSession::player->festivalEvent = {{"name", "Christmas"}, {"plus", c.plus}};
        ShopPanel* page = Open();
        engine::Transform* section = Section(page, ShopPanel::gemIndex);
        // Compares the first ten characters because an instance's name may go on after the
        // template's.
        EXPECT_EQ(section->gameObject().name.substr(0, 10), "MenuShopGH");
        EXPECT_EQ(SpriteOf(section, "SpriteName"), "shop_christmas_bg");
        engine::Transform* btn = Card(page, ShopPanel::gemIndex, 1)->Find("BtnGem");
        EXPECT_EQ(SpriteOf(btn, ""), "shop_gem_christmas_bg");
        EXPECT_EQ(Text(btn, "LabelNum"), c.num) << c.plus;
        EXPECT_EQ(On(btn, "SpriteFestivalValue"), c.badge) << c.plus;
        if (c.badge) EXPECT_EQ(Text(btn, "SpriteFestivalValue/LabelNum"), "x1.5");
        // Removed at once, so the next round does not find two shop pages under the same root.
        engine::DestroyImmediate(&page->gameObject());
    }
    // A name that could leave its folder gives no holiday look.
    PlayerSession::player->festivalEvent = {{"name", "../x"}, {"plus", 2.0f}};
    ShopPanel* page = Open();
    EXPECT_EQ(Section(page, ShopPanel::gemIndex)->gameObject().name.substr(0, 11), "MenuShopGem");
}

// A holiday that ends (or begins) with the day's refresh while the shop is open: its
// diamond packs take the other form in their place, before the gold.
TEST_F(Offers, TheDiamondsFollowAHolidayThatEndsOrBeginsWithTheDay) {
    // Runs both directions with the same checks: a page opened with the holiday must lose it, and
    // one opened without must gain it.
    for (const bool ends : {true, false}) {
        const nlohmann::ordered_json holiday = {{"name", "Christmas"}, {"plus", 1.5f}};
        PlayerSession::player->festivalEvent = ends ? holiday : nlohmann::ordered_json(nullptr);
        ShopPanel* page = Open();
        ASSERT_EQ(Section(page, ShopPanel::gemIndex)->gameObject().name.substr(0, 10) == "MenuShopGH", ends);
        PlayerSession::player->festivalEvent = ends ? nlohmann::ordered_json(nullptr) : holiday;
        // Raised by hand, as if the day's data had just arrived; the tick then has to notice that
        // the kind of diamond section has changed and replace it.
        ShopPanel::isRefresh = true;
        page->ShowCountDown();
        ui.Frames(3);
        engine::Transform* gems = Section(page, ShopPanel::gemIndex);
        ASSERT_NE(gems, nullptr);
        EXPECT_EQ(gems->gameObject().name.substr(0, 10) == "MenuShopGH", !ends) << "ends: " << ends;
        EXPECT_EQ(Text(Card(page, ShopPanel::gemIndex, 1), "BtnGem/LabelNum"), ends ? "1,200" : "1,800") << ends;
        EXPECT_EQ(gems->parent()->childCount(), Section(page, ShopPanel::goldIndex)->parent()->childCount());
        // The new section has to take the old one's place right before the gold. One merely added
        // at the end of the table would come after it.
        EXPECT_EQ(gems->GetSiblingIndex() + 1, Section(page, ShopPanel::goldIndex)->GetSiblingIndex()) << ends;
        engine::DestroyImmediate(&page->gameObject());
    }
}

TEST_F(Offers, RefusedPaymentsWarnAndGoldOpensItsPurchase) {
    PlayerSession::player->deniedIAP = true;
    ShopPanel* page = Open();
    engine::Transform* gem = Card(page, ShopPanel::gemIndex, 0);
    EXPECT_FALSE(On(gem, "BtnGem/SpriteEffect"));
    Press(gem, "BtnGem");
    EXPECT_EQ(warnings, (std::vector<std::string>{ShopPanel::PAY_DENIED}));
    // The refusal has to come before the store is asked: no product call is logged and the page
    // keeps no record of a started purchase.
    EXPECT_EQ(StandInLog::Get().Count("NativeMgr::BuyProduct"), 0);
    EXPECT_EQ(page->record, "");

    // The payment ban does not reach the gold packs: the tap still opens the purchase, with the
    // row number counted from 0.
    Press(Card(page, ShopPanel::goldIndex, 2), "BtnGold");
    EXPECT_EQ(golds, (std::vector<std::string>{"2"}));
    engine::Transform* gold = Card(page, ShopPanel::goldIndex, 1);
    EXPECT_EQ(Text(gold, "BtnGold/LabelOriginal"), "[s]10,000");
    EXPECT_EQ(Text(gold, "BtnGold/SpriteValue/LabelNum"), "x1.2");
    EXPECT_EQ(Text(gold, "BtnGold/TablePrice/LabelPrice"), "1,000");
    EXPECT_EQ(Text(Card(page, ShopPanel::goldIndex, 0), "BtnGold/LabelOriginal"), "");
}

}  // namespace
