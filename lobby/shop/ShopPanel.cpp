/*
 * Builds the shop page as a list of sections, keeps its cards in step with the day's shop data and
 * scrolls to a section on request. Init starts the Build coroutine, which makes the sections,
 * fills them, waits for the layout to settle, records the resting scroll position and then plays a
 * pending jump. After that ShowCountDown drives the page: it updates the timers and, once
 * isRefresh is set, redraws the cards. Card clicks go out through the static hooks in calls, and
 * the callback handed along redraws the section after a purchase. Sections are found through
 * listMenu, where an empty slot means not built and is skipped.
 */
#include "lobby/shop/ShopPanel.h"

#include <algorithm>
#include <utility>

#include "core/FontDB.h"
#include "core/GameTime.h"
#include "core/ResourceLoader.h"
#include "core/ShipOutside.h"
#include "core/StandInLog.h"
#include "engine/Registry.h"
#include "engine/Scene.h"
#include "session/Player.h"
#include "session/PlayerSession.h"
#include "session/records/SubRecords.h"
#include "lobby/shop/ShopRecords.h"
#include "lobby/shop/ShopWidgets.h"
#include "ui/LocalizedLabel.h"
#include "ui/OutsiderValue.h"
#include "ui/ProfileView.h"
#include "widgets/EventTrigger.h"
#include "widgets/Grid.h"
#include "widgets/Label.h"
#include "widgets/Panel.h"
#include "widgets/ScrollView.h"
#include "widgets/Sprite.h"
#include "widgets/Table.h"

namespace {

using namespace shopui;

constexpr int CURRENCY_GEM = 3;

}  // namespace

// Reads the record afresh on each call, so callers take one copy per pass. With no profile, no
// daily data or a null record it returns a default Daily, whose empty lists give no part cards and
// zero chest stock.
Daily ShopPanel::TodayShop() {
    Daily d{};
    auto p = PlayerSession::Profile();
    if (p && p->daily && !p->daily->raw.is_null()) kh_record::ReadRecord(p->daily->raw, d);
    return d;
}

// The loop ends because DestroyImmediate takes the child out of the grid at once. A destroy put
// off to the end of the frame would leave childCount unchanged and the loop would spin. A null
// grid is a no-op.
void ShopPanel::EmptyGrid(engine::Transform* grid) {
    while (grid && grid->childCount() > 0) engine::DestroyImmediate(&grid->GetChild(0)->gameObject());
}

void ShopPanel::Deserialize(const engine::Fields& f) {
    f.GetRef("scrollItem", scrollItem);
    f.GetRef("tableItem", tableItem);
}

// Scroll distance from the resting position to each section. The distances, not the index values,
// give the order down the page: offer 780, parts 1600, diamonds 2400, chests 3040, gold 4370. Any
// other index gives 0, the top, so a change in section heights has to be carried over here.
float ShopPanel::GetDiffByOrder(int order) {
    switch (order) {
        case partIndex: return 1600;
        case offerIndex: return 780;
        case chestIndex: return 3040;
        case gemIndex: return 2400;
        case goldIndex: return 4370;
        default: return 0;
    }
}

// isInit stays true until Build has laid the page out, and RefreshChest reads it to tell the first
// fill from a later refresh. The flags and section slots are reset before the coroutine starts,
// since Build begins to fill them.
void ShopPanel::Init(MasterControlBase* mc) {
    masterControl = mc;
    isInit = true;
    hasRefreshPop = false;
    listMenu = {};
    StandInLog::Get().Add("ShopPanel::Init");
    StartCoroutine(Build());
}

// The index picks both the listMenu slot and the title in SHOP_TITLE, so it must be valid for
// both. If the prefab can't be made the slot stays as it was and null is returned.
engine::GameObject* ShopPanel::MakeSection(int index, const std::string& templ) {
    engine::GameObject* go = ResourceLoader::CreateAndInitObject(PREFAB + templ, tableItem ? &tableItem->transform() : nullptr);
    if (!go) return nullptr;
    listMenu[static_cast<size_t>(index)] = go;
    Text(&go->transform(), "SpriteName/LabelName", FontDB::SHOP_TITLE[static_cast<size_t>(index)]);
    return go;
}

void ShopPanel::Title(int index, const std::string& desc) {
    if (engine::GameObject* go = listMenu[static_cast<size_t>(index)].get()) Text(&go->transform(), "SpriteName/SpriteTime/LabelDesc", desc);
}

// RefreshPart is called directly because the RefreshChest below leaves the parts alone while
// isInit is true.
engine::Routine ShopPanel::Build() {
    AddFree();
    MakeSection(partIndex, "MenuShopProp");
    Title(partIndex, "New parts will appear in");
    RefreshPart();
    if (MakeSection(chestIndex, "MenuShopChest")) {
        Title(chestIndex, "Stock will be full in");
        engine::Transform* grid = At(&listMenu[chestIndex]->transform(), "GridItem");
        const auto& chests = ShipOutsideDB::shipOutside.shop.buyChest;
        // The table's order is the authored one; the cards go last key first.
        for (auto it = chests.end(); it != chests.begin();) {
            // Step back before reading, as end() has no element. Keys a, b, c give cards in the
            // order c, b, a.
            --it;
            if (it->first.find("shop") == std::string::npos) continue;
            // The card's name carries its chest key; RefreshChest reads it back to find the
            // quality, price and stock, so renaming a card breaks that link.
            if (auto* card = ResourceLoader::CreateAndInitObject(std::string(PREFAB) + "ItemShopChest", grid))
                card->name = it->first;
        }
        RefreshChest();
    }
    AddGem();
    AddGold();
    // The lobby makes its pages inside a frame, so this frame draws the page
    // before the grids and the table start: lay them out now, or every
    // section shows on one spot for a frame. The later pass stays, for the
    // sizes that settle once the cards have started.
    for (const auto& menu : listMenu)
        if (engine::GameObject* go = menu.get()) Relayout(At(&go->transform(), "GridItem"));
    if (tableItem) Relayout(&tableItem->transform());
    co_await engine::WaitForEndOfFrame{};
    co_await engine::WaitForEndOfFrame{};
    if (tableItem) Relayout(&tableItem->transform());
    isInit = false;
    co_await engine::WaitForEndOfFrame{};
    co_await engine::WaitForEndOfFrame{};
    if (scrollItem) {
        // Reset first, so that the two values recorded next describe the page at rest. PlayForward
        // adds its section distance to them.
        if (auto* sv = scrollItem->GetComponent<widgets::ScrollView>()) sv->ResetPosition();
        y_loc_pos = scrollItem->transform().localPosition().y;
        if (auto* panel = scrollItem->GetComponent<widgets::Panel>()) y_clip_pos = panel->clipOffset.y;
    }
    // hasOrder is static, so a jump asked for before the page was ready is played here.
    ForwardItem();
}

// Stops a glide still under way, or two coroutines would write the same position each frame.
void ShopPanel::ForwardItem() {
    if (forward_) StopCoroutine(forward_);
    StandInLog::Get().Add("ShopPanel::ForwardItem", std::to_string(hasOrder));
    forward_ = StartCoroutine(PlayForward());
}

// A negative hasOrder means no jump is pending.
engine::Routine ShopPanel::PlayForward() {
    if (hasOrder < 0 || !scrollItem) co_return;
    engine::Transform& t = scrollItem->transform();
    auto* panel = scrollItem->GetComponent<widgets::Panel>();
    float y1 = t.localPosition().y;
    float y2 = panel ? panel->clipOffset.y : 0;
    const float d = GetDiffByOrder(hasOrder);
    // A tenth of the way per frame. From 0 to 1600 the step is 160; the loop runs nine times to
    // 1440 and the lines after it place the page exactly. From 2400 to 1600 the step is -80, so
    // the loop is skipped and the page jumps.
    const float step = (d - y1) / 10;
    // Cleared before the first wait, and after d was read, so one request plays once.
    hasOrder = -1;
    // A step of nothing or backwards would never arrive.
    while (step > 0 && y1 < d - step) {
        y1 += step;
        // The clip offset moves against the position by the same amount, so the visible window
        // stays put while the content slides through it.
        y2 -= step;
        engine::Vector3 at = t.localPosition();
        at.y = y1;
        t.SetLocalPosition(at);
        if (panel) panel->clipOffset.y = y2;
        co_await engine::WaitForEndOfFrame{};
    }
    engine::Vector3 at = t.localPosition();
    // Set from the recorded resting position rather than from y1, so rounding in the steps doesn't
    // add up.
    at.y = y_loc_pos + d;
    t.SetLocalPosition(at);
    if (panel) panel->clipOffset.y = y_clip_pos - d;
    // A jump past the page's end settles back inside it, as a scroll of the view does.
    if (auto* sv = scrollItem->GetComponent<widgets::ScrollView>()) {
        sv->MoveRelative({0, -0.01f, 0});
        sv->RestrictWithinBounds(false);
    }
}

// The time text is blank while isLoading is set. The clock hand makes a quarter turn per call, so
// four calls bring it round.
void ShopPanel::CountDown(int index) {
    engine::GameObject* go = listMenu[static_cast<size_t>(index)].get();
    if (!go) return;
    engine::Transform* root = &go->transform();
    const std::string left = isLoading ? std::string() : OutsiderValue::TimeLeft(TodayShop().refreshTs - GameTime::getTime(), -1, false, false);
    Raw(root, "SpriteName/SpriteTime/LabelTime", left);
    if (engine::Transform* hand = At(root, "SpriteName/SpriteTime/SpriteClock/SpriteSec")) hand->Rotate({0, 0, -90});
}

void ShopPanel::ShowCountDown() {
    for (int i : {freeIndex, partIndex, chestIndex}) CountDown(i);
    if (!isRefresh) return;
    // Cleared before the redraw so that one batch of new data rebuilds the cards once. Pop-ups
    // close first, as they were opened with the old counts and prices.
    isRefresh = false;
    if (hasRefreshPop && calls.closePops) calls.closePops();
    RefreshFree();
    RefreshPart();
    RefreshChest();
    FollowHoliday();
    RefreshGem();
}

// Safe to call before the section exists: it returns without a grid. Cards are reused while their
// number matches the day's modules and rebuilt when it differs.
void ShopPanel::RefreshPart() {
    engine::GameObject* section = listMenu[partIndex].get();
    engine::Transform* grid = section ? At(&section->transform(), "GridItem") : nullptr;
    if (!grid) return;
    const Daily d = TodayShop();
    const int n = static_cast<int>(d.modules.size());
    if (grid->childCount() != n) {
        EmptyGrid(grid);
        for (int i = 0; i < n; ++i) ResourceLoader::CreateAndInitObject(std::string(PREFAB) + "ItemShopProp", grid);
    }
    engine::Ref<ShopPanel> self(this);
    // The second bound covers a card that could not be created, leaving fewer children than
    // modules.
    for (int i = 0; i < n && i < grid->childCount(); ++i) {
        // A copy, because the click handler below keeps it after d is gone.
        const ShopModule m = d.modules[static_cast<size_t>(i)];
        const int s = m.shipId, p = m.index, q = ShipQuality(s);
        engine::Transform* btn = At(grid->GetChild(i), "BtnProp");
        if (!btn) continue;
        SpriteName(btn, "", "shop_part_bg_" + std::to_string(q));
        Raw(btn, "LabelShipName", ShipName(s));
        Text(btn, "LabelPropName", ShipPropName(s, p));
        Raw(btn, "LabelNum", "x" + std::to_string(m.baseCount));
        ShowUpgradeStatus(At(btn, "ItemProp"), s, p, false, 0);
        SpriteName(btn, "ItemProp/SpriteProp", ShipPropImg(s, p));
        SpriteName(btn, "ItemProp/SpritePropBg", "shop_part_bg_circle_" + std::to_string(q));
        const int price = PropPrice(s, p, m.count);
        // The amount label shows baseCount, while price and the sold-out test use count, so a
        // sold-out card still shows its amount but hides its price.
        if (m.count <= 0) {
            Text(btn, "LabelSold", "Sold Out");
            Shown(btn, "TablePrice", false);
        } else {
            Raw(btn, "LabelSold", "");
            Shown(btn, "TablePrice", true);
            Raw(btn, "TablePrice/LabelPrice", AutoAddComma(price));
        }
        // The handler holds the values of this refresh, so each refresh has to bind it again. The
        // ship part's limit is tested before the stock, so a part at its limit reports that even
        // when sold out.
        BtnBindScrollItemEvent(widgets::EventTrigger::Get(&btn->gameObject()), DISABLE_GRAY_COLOR,
                               [self, m, s, p, price, i] {
                                   if (!self) return;
                                   if (ShipPropReachLimit(s, p, false)) {
                                       self->ShowLabelWarn("Reach limit", {});
                                   } else if (m.count > 0) {
                                       self->hasRefreshPop = true;
                                       engine::Ref<ShopPanel> page = self;
                                       auto done = [page] {
                                           if (page) page->RefreshPart();
                                       };
                                       if (calls.buyPart) calls.buyPart(*self, s, p, m.count, price, done, i);
                                       else StandInLog::Get().Add("BuyPropPop::Show", std::to_string(s) + " " + std::to_string(p));
                                   } else {
                                       self->ShowLabelWarn("Sold Out", {});
                                   }
                               },
                               "ClickBtn");
    }
    Relayout(grid);
}

void ShopPanel::RefreshChest() {
    // Once the page is built, a chest refresh redraws the parts too, including the one run after a
    // chest purchase.
    if (!isInit) RefreshPart();
    engine::GameObject* section = listMenu[chestIndex].get();
    engine::Transform* grid = section ? At(&section->transform(), "GridItem") : nullptr;
    if (!grid) return;
    const Daily d = TodayShop();
    const int arena = ProfileView::Arena();
    engine::Ref<ShopPanel> self(this);
    for (int i = 0; i < grid->childCount(); ++i) {
        engine::Transform* card = grid->GetChild(i);
        const std::string key = card->gameObject().name;
        // find gives npos when "shop" is absent, and substr would throw on it; min turns that into
        // an empty string. A name such as "x_shop_y" is cut to "shop_y" before parsing.
        const auto parsed = ShopChestKey::Parse(key.substr(std::min(key.find("shop"), key.size())));
        if (!parsed) continue;
        const int q = parsed->quality;
        const int price = ChestPrice(key);
        // A chest missing from the day's limits counts as stock 0 and shows "Low Stocks".
        int stock = 0;
        if (auto it = d.chestLimit.find(key); it != d.chestLimit.end()) stock = it->second;
        engine::Transform* btn = At(card, "BtnChest");
        if (!btn) continue;
        const std::string name = ChestName(q);
        // A name outside these three keeps the background the card already has.
        if (name == "Giant Chest") SpriteName(btn, "", "shop_chest_bg_llower");
        else if (name == "Golden Chest") SpriteName(btn, "", "shop_chest_bg_middle");
        else if (name == "Platinum Chest") SpriteName(btn, "", "shop_chest_bg_high");
        Text(btn, "LabelName", name);
        SpriteName(btn, "SpriteChest", ChestImg(q));
        if (engine::Transform* badge = At(btn, "SpriteChest/SpriteArena"))
            SetChestArenaImg(badge->gameObject().GetComponent<widgets::Sprite>(), arena, q);
        Raw(btn, "TablePrice/LabelPrice", AutoAddComma(price));
        // Both branches write all three labels because cards are reused, and text from the other
        // state would otherwise remain. Stock 5 reads "5 / 20".
        if (stock > 0) {
            Text(btn, "SpriteSB/LabelStock", "Stock");
            Raw(btn, "SpriteSB/LabelNum", std::to_string(stock) + " / " + std::to_string(STOCK_FULL));
            Raw(btn, "SpriteSB/LabelSL", "");
        } else {
            Raw(btn, "SpriteSB/LabelStock", "");
            Raw(btn, "SpriteSB/LabelNum", "");
            Text(btn, "SpriteSB/LabelSL", "Low Stocks");
        }
        BtnBindScrollItemEvent(widgets::EventTrigger::Get(&btn->gameObject()), DISABLE_GRAY_COLOR,
                               [self, key, q, price, stock] {
                                   if (!self) return;
                                   if (stock <= 0) {
                                       self->ShowLabelWarn("Low Stocks", {});
                                       return;
                                   }
                                   self->hasRefreshPop = true;
                                   engine::Ref<ShopPanel> page = self;
                                   auto done = [page] {
                                       if (page) page->RefreshChest();
                                   };
                                   if (calls.buyChest) calls.buyChest(*self, key, q, price, CURRENCY_GEM, done);
                                   else StandInLog::Get().Add("BuyChestPop::Show", key);
                               },
                               "ClickBtn");
    }
    Relayout(grid);
}

// Hiding destroys the page object, so showing it again takes a new page and a new Init.
void ShopPanel::HideSelf() { engine::Destroy(&gameObject()); }

void ShopPanel::BackClick() {
    if (calls.back) calls.back();
}

void ShopPanel::OnDestroy() {
    if (calls.gone) calls.gone();
}
