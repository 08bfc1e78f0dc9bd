// The shop page's top section (the free chest or the day's offer), its
// diamond packs bought through the store and its gold packs bought with
// diamonds.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/FontDB.h"
#include "core/Outlog.h"
#include "core/ResourceLoader.h"
#include "core/ShipOutside.h"
#include "engine/Scene.h"
#include "session/LobbyMarks.h"
#include "session/MasterSeam.h"
#include "session/OutsiderIO.h"
#include "session/Player.h"
#include "session/PlayerSession.h"
#include "session/records/ReplyRecords.h"
#include "session/records/SubRecords.h"
#include "lobby/shop/ShopPanel.h"
#include "lobby/shop/ShopRecords.h"
#include "lobby/shop/ShopWidgets.h"
#include "platform/AnalyticsReport.h"
#include "platform/NativeMgr.h"
#include "ui/ProfileView.h"
#include "ui/UIServices.h"
#include "widgets/EventTrigger.h"
#include "widgets/Label.h"
#include "widgets/ScrollView.h"
#include "widgets/Sprite.h"

namespace {

using namespace shopui;

constexpr int GEM = 3, GOLD = 4;  // CurrencyKind
// The slot number sent with the request that opens the free chest.
constexpr int FREE_CHEST_SLOT = 4;

// The look of a chest offer by quality. The currency picks the price icon and is also handed to
// the purchase call, so what is shown and what is charged come from one value.
struct OfferStyle {
    const char* background;
    widgets::Color top, bottom;
    int currency;
};

// The diamond pack a value pack's diamonds stand for, g counted from the smallest pack
// ("Fisful of Gems" 0 .. "Mountain of Gems" 5): "diamonds" + (g + 1) where the table numbers its
// packs so, else the g-th of its packs by their diamonds.
const OfferOne* GemPackOfSize(int g) {
    const auto& gems = ShipOutsideDB::shipOutside.shop.buyGem;
    // The names count from 1 and g from 0, so g = 2 looks for "diamonds3".
    if (auto it = gems.find("diamonds" + std::to_string(g + 1)); it != gems.end()) return &it->second;
    std::vector<const OfferOne*> bySize;
    for (const auto& [k, o] : gems) bySize.push_back(&o);
    // Sorts pointers into the table, not copies, so the result stays valid as long as the table
    // does. Packs with equal diamonds keep the order they were collected in.
    std::stable_sort(bySize.begin(), bySize.end(), [](const OfferOne* a, const OfferOne* b) { return a->gem < b->gem; });
    return g >= 0 && static_cast<size_t>(g) < bySize.size() ? bySize[static_cast<size_t>(g)] : nullptr;
}

// Only the two-star chest is priced in gold. Any quality without its own case gets the common look
// and a price in diamonds.
OfferStyle StyleOf(int q) {
    if (q == ShopPanel::TWO_STAR_CHEST_INDEX) return {"shop_bg_twostar", widgets::Rgba(231, 159, 231, 255), widgets::Rgba(157, 96, 163, 255), GOLD};
    if (q == ShopPanel::THREE_STAR_CHEST_INDEX) return {"shop_bg_threestar", widgets::Rgba(235, 208, 162, 255), widgets::Rgba(176, 154, 115, 255), GEM};
    return {"shop_bg_common", widgets::Rgba(186, 238, 255, 255), widgets::Rgba(60, 160, 186, 255), GEM};
}

void Gradient(engine::Transform* root, std::string_view path, widgets::Color top, widgets::Color bottom) {
    engine::Transform* t = At(root, path);
    if (auto* l = t ? t->gameObject().GetComponent<widgets::Label>() : nullptr) {
        l->applyGradient = true;
        l->gradientTop = top;
        l->gradientBottom = bottom;
    }
}

// "x1.5": the ratio cut to one decimal, no trailing ".0".
std::string Ratio(int value, int original) {
    // Keeps a table row without an original amount from dividing by zero.
    if (original <= 0) return "x0";
    // Divided as double, because whole numbers would lose the decimal. 1250 against 1000 gives
    // 12.5, cut to 12 and shown as "x1.2"; 2000 against 1000 gives 20 and shows as "x2".
    const auto tenths = static_cast<long long>(std::floor(static_cast<double>(value) / original * 10));
    return "x" + std::to_string(tenths / 10) + (tenths % 10 ? "." + std::to_string(tenths % 10) : "");
}

std::string CnyPrice(int price) { return "CNY " + std::to_string(price) + ".00"; }

// The store's own localised price once the store has reported its prices;
// until then (or for a product it did not report) the table's own.
std::string PriceText(const std::string& key, int tablePrice) {
    NativeMgr& store = NativeMgr::Instance();
    // An empty price from the store counts as no price, so the button does not end up without a
    // text.
    if (store.IapIsLoad())
        if (const std::optional<std::string> shown = store.GetLocationPrice(key); shown && !shown->empty()) return *shown;
    return CnyPrice(tablePrice);
}

// An empty name means no badge. The two-star and three-star chests have none in any arena; for
// other qualities arena 3 gives "chest_arena_3".
std::string ChestArena(int q, int arena) {
    return q == ShopPanel::TWO_STAR_CHEST_INDEX || q == ShopPanel::THREE_STAR_CHEST_INDEX || arena <= 0 ? std::string() : "chest_arena_" + std::to_string(arena);
}

void ArenaBadge(engine::Transform* root, std::string_view path, int q, int arena) {
    const std::string name = ChestArena(q, arena);
    // Sets the visibility in both directions, so a badge left on by the template is hidden when
    // there is no name for it.
    Shown(root, path, !name.empty());
    if (!name.empty()) SpriteName(root, path, name);
}

void Nudge(engine::GameObject* scroll, float by) {
    if (auto* sv = scroll ? scroll->GetComponent<widgets::ScrollView>() : nullptr) sv->MoveRelative({0, by, 0});
}

std::shared_ptr<Player> Me() { return PlayerSession::Profile(); }

// Without a profile the answer is no, so nothing can be bought before the player is known.
bool PayAllowed() {
    auto p = Me();
    return p && !p->deniedIAP;
}

// Called after a sprite name has been changed, so that the widget takes the size of the new
// picture.
void Fit(engine::Transform* root, std::string_view path) {
    engine::Transform* t = At(root, path);
    if (auto* s = t ? t->gameObject().GetComponent<widgets::Sprite>() : nullptr) s->MakePixelPerfect();
}

// Without a profile or a holiday record this is a default Festival. Callers don't test for that;
// they ask for its look name and treat an empty one as no holiday.
Festival Holiday() {
    Festival f{};
    auto p = Me();
    if (p && p->festivalEvent.is_object()) kh_record::ReadRecord(p->festivalEvent, f);
    return f;
}

}  // namespace

// --- top section -----------------------------------------------------------------------

void ShopPanel::AddFree() {
    m_shopFreeObj = MakeSection(freeIndex, "MenuShopFree");
    if (!m_shopFreeObj) return;
    m_shopFreeObj->SetActive(true);
    Title(freeIndex, "Next in:");
    // Has the last word on visibility: it may hide the section again when each of the day's offers
    // is already bought.
    RefreshFree();
}

void ShopPanel::RelayoutPage() {
    // The table is laid out before the scroll position is reset, because the reset depends on the
    // new height of the contents.
    if (tableItem) Relayout(&tableItem->transform());
    if (auto* sv = scrollItem ? scrollItem->GetComponent<widgets::ScrollView>() : nullptr) sv->ResetPosition();
}

void ShopPanel::RefreshFree() {
    engine::GameObject* section = m_shopFreeObj.get();
    if (!section) return;
    // RefreshOffer hides the section once nothing is left to sell. It is made active again here so
    // that a new day's gift or offer can be filled in.
    const bool wasHidden = !section->activeSelf();
    if (wasHidden) section->SetActive(true);
    const Daily d = TodayShop();
    engine::Transform* root = &section->transform();
    engine::Transform* grid = At(root, "GridItem");
    // The free chest goes before the paid offers: while it is there, the offers below are not
    // looked at.
    const bool free = d.pack && d.pack->free;
    if (free || (d.pack && !d.pack->content.empty())) {
        Text(root, "SpriteName/LabelName", free ? "Free Gift" : "Special Offer");
        SpriteName(root, "SpriteName", free ? "shop_daily_bg" : "shop_offer_bg");
        SpriteName(root, "SpriteName/SpriteNB", "shop_namedaily_bg");
    }
    if (free && grid) {
        // Emptied first, since this runs again after each opening and purchase and the cards would
        // otherwise pile up.
        EmptyGrid(grid);
        engine::GameObject* card = ResourceLoader::CreateAndInitObject(std::string(PREFAB) + "ItemFC", grid);
        engine::Transform* bg = At(card, "SpriteBg");
        Text(bg, "LabelName", "Free Chest");
        Text(bg, "LabelOpen", "OPEN");
        ArenaBadge(bg, "SpriteChest/SpriteArena", 0, ProfileView::Arena());
        engine::Ref<ShopPanel> self(this);
        if (bg)
            BtnBindScrollItemEvent(widgets::EventTrigger::Get(&bg->gameObject()),
                                   At(bg, "SpriteSelect") ? &At(bg, "SpriteSelect")->gameObject() : nullptr,
                                   [self] {
                                       if (self) self->OpenFreeChest();
                                   },
                                   "ClickBtn");
        Relayout(grid);
    } else if (d.pack && !d.pack->content.empty()) {
        RefreshOffer(*d.pack);
    }
    // Only a section that has come back needs the page laid out again. If RefreshOffer has hidden
    // it once more, it has done the layout itself.
    if (wasHidden && m_shopFreeObj && m_shopFreeObj->activeSelf()) RelayoutPage();
}

void ShopPanel::OpenFreeChest() {
    auto player = Me();
    if (!player) return;
    UIServices::PlayOE("ChestOpen");
    // Raised before the request goes out. After a successful opening it stays up for the chest
    // effect, and it is lowered here only if that effect does not start.
    OpenChestPopMarks::isOpen = true;
    engine::Ref<ShopPanel> self(this);
    // A refused or lost opening lowers the flag again: the battle button and the
    // counters' fly-in wait on it.
    OutsiderIO::OpenChestMsg(
        [self](std::shared_ptr<OpenChestRes> r) {
            // Fetched again instead of using the one from the tap, because the reply may come much
            // later.
            auto p = Me();
            if (!r || !r->success || !p) {
                OpenChestPopMarks::isOpen = false;
                return;
            }
            // Taken before the reply is applied, so that the difference is the chest's own
            // diamonds: 120 before and 135 after are reported as 15.
            const int gemBefore = p->gem;
            p->UpdateOpenInfo(*r);
            MasterSeam::RefreshTopCurrency();
            MasterSeam::RefreshTip(0);
            if (p->gem > gemBefore) AnalyticsReport::RewardRecord(p->gem - gemBefore, AnalyticsReport::REWARD_BY_FREE_CHEST);
            engine::GameObject* parent = nullptr;
            // The account is updated above whether or not the page still exists. Only the
            // redrawing and the effect's parent depend on the page.
            if (self) {
                // Comes after the profile update, because both refreshes read the new state.
                self->RefreshFree();
                self->RefreshPart();
                if (self->masterControl) parent = &self->masterControl->gameObject();
            }
            if (!MasterSeam::OpenChestEffect(parent, 0, ChestOrigin::FREE_CHEST, ProfileView::Arena(), 0, false, ""))
                OpenChestPopMarks::isOpen = false;
        },
        player->id, FREE_CHEST_SLOT, 0, [] { OpenChestPopMarks::isOpen = false; });
    Nudge(scrollItem.get(), -0.01f);
}

// Shows one offer at a time: the first key of the day that is neither bought nor unusable. After a
// purchase RefreshFree leads here again and the next key gets its turn, until none is left and the
// section goes away.
void ShopPanel::RefreshOffer(const Packs& pack) {
    engine::Transform* grid = m_shopFreeObj ? At(&m_shopFreeObj->transform(), "GridItem") : nullptr;
    // Without a profile the record is built from empty data.
    const ExtData bought = ExtData::Of(Me() ? Me()->extData : nlohmann::ordered_json());
    for (const std::string& key : pack.content) {
        if (bought.CheckOfferHasBuy(key)) continue;
        // Tested before "chest", so a key that contains both words is handled as a value pack.
        if (key.find("new") != std::string::npos) {
            // ShowValuePack uses the table entry without testing for it, so a key that is not in
            // the table must be stopped here. The loop then goes on to the next offer.
            if (!ShipOutsideDB::shipOutside.shop.buyOffer.collectOffer.count(key)) {
                Outlog::Warn("shop offer: no value pack " + key);
                continue;
            }
            ShowValuePack(grid, key);
            return;
        }
        if (key.find("chest") != std::string::npos) {
            const auto parsed = ShopChestKey::Parse(key);
            // A key that cannot be read, or one that names a section, is not an offer for this
            // place and is passed over.
            if (!parsed || parsed->section) continue;
            ShowChestOffer(grid, key, parsed->quality);
            return;
        }
    }
    // Every offer of the day is bought.
    if (!m_shopFreeObj) {
        if (engine::GameObject* card = ResourceLoader::CreateAndInitObject(std::string(PREFAB) + "ItemSO", grid))
            Text(&card->transform(), "SpriteBg/LabelName", "Sold Out");
        return;
    }
    // The section is hidden and not destroyed, since RefreshFree shows it again when there is
    // something to offer.
    EmptyGrid(grid);
    m_shopFreeObj->SetActive(false);
    RelayoutPage();
}

void ShopPanel::ShowValuePack(engine::Transform* grid, const std::string& key) {
    // The key must be in the table. RefreshOffer checks that before it calls.
    const OfferOne& o = ShipOutsideDB::shipOutside.shop.buyOffer.collectOffer.find(key)->second;
    EmptyGrid(grid);
    engine::GameObject* card = ResourceLoader::CreateAndInitObject(std::string(PREFAB) + "ItemShopOO", grid);
    engine::Transform* btn = At(card, "BtnOffer");
    // Without the button there is nothing to fill or bind, so the card stays as the template made
    // it.
    if (!btn) return;
    if (engine::Transform* t = At(btn, "LabelName"))
        if (auto* l = t->gameObject().GetComponent<LocalizedLabel>()) l->SetTextArgs("Value Pack {0}", o.pack);
    Raw(btn, "SpriteRate/LabelNum", "X" + std::to_string(o.rate));
    Text(btn, "SpriteRate/LabelRate", "VALUE");
    SpriteName(btn, "ItemChest/SpriteChest", "s_chest_" + std::to_string(o.quality));
    ArenaBadge(btn, "ItemChest/SpriteChest/SpriteArena", o.quality, o.arena);
    Text(btn, "ItemChest/LabelName", ChestName(o.quality));
    // One step per 2000 diamonds, cut down and capped at 5: 5000 gives picture 2, and 10000 or
    // more gives 5. The same number finds the pack whose name is shown beside it.
    const int g = std::min(5, o.gem / 2000);
    SpriteName(btn, "ItemGem/SpriteGem", "s_gem_" + std::to_string(g));
    if (const OfferOne* pack = GemPackOfSize(g)) Text(btn, "ItemGem/LabelName", pack->name);
    Raw(btn, "ItemGem/LabelNum", AutoAddComma(o.gem));
    const auto& golds = ShipOutsideDB::shipOutside.shop.buyGold;
    // One step per 50000 gold, capped at the third row: 40000 takes row 0 and 120000 takes row 2.
    // The size test below covers a shorter table.
    const size_t row = static_cast<size_t>(std::min(2, o.gold / 50000));
    if (row < golds.size()) Text(btn, "ItemGold/LabelName", golds[row].name);
    Raw(btn, "ItemGold/LabelNum", AutoAddComma(o.gold));
    Raw(btn, "LabelPrice", PriceText(key, o.price));
    // Only the looks depend on this. The button is bound in either case, and StartPurchase tells a
    // player who may not pay.
    const bool allowed = PayAllowed();
    if (allowed) RestoreSprite(btn, true);
    Shown(btn, "ItemGem/SpriteEffect", allowed);
    Shown(btn, "ItemGold/SpriteEffect", allowed);
    engine::Ref<ShopPanel> self(this);
    // Held as a testable reference, because the grid is emptied on each refresh and the button
    // goes with it. The key is captured by value for the same reason: it belongs to the caller's
    // list.
    engine::Ref<engine::Transform> at(btn);
    BtnBindScrollItemEvent(widgets::EventTrigger::Get(&btn->gameObject()),
                           At(btn, "SpriteSelect") ? &At(btn, "SpriteSelect")->gameObject() : nullptr,
                           [self, key, at] {
                               if (!self) return;
                               self->StartPurchase(key, at.get());
                               Nudge(self->scrollItem.get(), -0.01f);
                           },
                           "ClickBtn");
    Relayout(grid);
}

void ShopPanel::ShowChestOffer(engine::Transform* grid, const std::string& key, int q) {
    EmptyGrid(grid);
    engine::GameObject* card = ResourceLoader::CreateAndInitObject(std::string(PREFAB) + "ItemShopOC", grid);
    engine::Transform* btn = At(card, "BtnOffer");
    if (!btn) return;
    const OfferStyle style = StyleOf(q);
    const int arena = ProfileView::Arena();
    int price = 0;
    const auto& chests = ShipOutsideDB::shipOutside.shop.buyChest;
    // The row of prices is chosen by the whole key and the price within it by the player's arena.
    // The sign is tested before the cast, and the size after it, so an arena outside the row is
    // never read.
    if (auto it = chests.find(key); it != chests.end() && arena >= 0 && static_cast<size_t>(arena) < it->second.size())
        price = it->second[static_cast<size_t>(arena)];
    else Outlog::Warn("shop offer: no price of " + key + " in arena " + std::to_string(arena));
    Text(btn, "LabelName", ChestName(q));
    Raw(btn, "SpriteRate/LabelNum", "X2");
    Text(btn, "SpriteRate/LabelRate", "VALUE");
    SpriteName(btn, "", style.background);
    for (const char* label : {"LabelName", "SpriteRate/LabelNum", "SpriteRate/LabelRate"})
        Gradient(btn, label, style.top, style.bottom);
    SpriteName(btn, "SpriteChest", "s_chest_" + std::to_string(q));
    ArenaBadge(btn, "SpriteChest/SpriteArena", q, arena);
    Raw(btn, "TablePrice/LabelPrice", AutoAddComma(price));
    SpriteName(btn, "TablePrice/SpriteGem", style.currency == GOLD ? "gold_icon" : "gem_icon");
    // Laid out after the price and the icon are set, because the width of the text moves the icon.
    Relayout(At(btn, "TablePrice"));
    engine::Ref<ShopPanel> self(this);
    const int currency = style.currency;
    BtnBindScrollItemEvent(widgets::EventTrigger::Get(&btn->gameObject()),
                           At(btn, "SpriteSelect") ? &At(btn, "SpriteSelect")->gameObject() : nullptr,
                           [self, key, q, price, currency] {
                               if (!self) return;
                               self->hasRefreshPop = true;
                               // A reference of its own for the callback, which may run after the
                               // page has been closed.
                               engine::Ref<ShopPanel> page = self;
                               auto done = [page] {
                                   if (page) page->RefreshFree();
                               };
                               // Price and currency are the ones captured when the card was drawn,
                               // so the purchase starts from what the player saw. The callback
                               // then brings up the next offer or hides the section.
                               if (calls.buyChest) calls.buyChest(*self, key, q, price, currency, done);
                               Nudge(self->scrollItem.get(), -0.01f);
                           },
                           "ClickBtn");
    Relayout(grid);
}

// --- diamonds and gold -----------------------------------------------------------------

// The diamond section's template while a holiday runs (its made object's name begins with it).
constexpr const char* kHolidayGems = "MenuShopGH";

void ShopPanel::AddGem() {
    const Festival f = Holiday();
    const std::string n = f.LookName();
    // The one switch for the whole section: template, pictures, amounts and the extra badge all
    // follow it.
    const bool holiday = !n.empty();
    engine::GameObject* section = MakeSection(gemIndex, holiday ? kHolidayGems : "MenuShopGem");
    if (!section) return;
    engine::Transform* root = &section->transform();
    Text(root, "SpriteName/LabelName", "Diamonds");
    if (holiday) {
        // The look name becomes part of the sprite names, so a look called "spring" would need
        // "shop_spring_bg" and "shop_springname_bg" in the atlas.
        SpriteName(root, "SpriteName", "shop_" + n + "_bg");
        SpriteName(root, "SpriteName/SpriteNB", "shop_" + n + "name_bg");
        Fit(root, "SpriteName/SpriteNB");
        if (engine::Transform* t = At(root, "SpriteName/LabelName"))
            t->SetLocalPosition({-655, n.find("christmasname") != std::string::npos ? 2.0f : 23.0f, 0});
    }
    engine::Transform* grid = At(root, "GridItem");
    std::vector<std::string> keys;
    for (const auto& [k, o] : ShipOutsideDB::shipOutside.shop.buyGem) keys.push_back(k);
    // Sorted as text, and the position then numbers the picture below. This matches the numeric
    // order only while the numbers have one digit, since "diamonds10" sorts before "diamonds2".
    std::sort(keys.begin(), keys.end());
    engine::Ref<ShopPanel> self(this);
    for (size_t i = 0; i < keys.size(); ++i) {
        const std::string key = keys[i];
        const OfferOne& o = ShipOutsideDB::shipOutside.shop.buyGem.find(key)->second;
        engine::GameObject* card =
            ResourceLoader::CreateAndInitObject(std::string(PREFAB) + (holiday ? "ItemShopGH" : "ItemShopGem"), grid);
        engine::Transform* btn = At(card, "BtnGem");
        if (!btn) continue;
        // The card carries its product key as its name, so it can be told apart in the grid.
        card->name = key;
        Text(btn, "LabelName", o.name);
        SpriteName(btn, "SpriteGem", "s_gem_" + std::to_string(i));
        // The holiday factor is applied to the shown amount and cut to a whole number: 500
        // diamonds with a factor of 1.5 appear as 750.
        const int shown = holiday ? static_cast<int>(std::floor(f.plus * static_cast<float>(o.gem))) : o.gem;
        Raw(btn, "LabelNum", AutoAddComma(shown));
        // "[s]" strikes the old amount through. During a holiday it is always shown, because the
        // amount beside it may differ; otherwise only a pack with a bonus has one.
        Raw(btn, "LabelOriginal", !holiday && o.gem == o.original ? std::string() : "[s]" + AutoAddComma(o.original));
        Shown(btn, "SpriteValue", o.gem != o.original);
        if (o.gem != o.original) {
            // Compares the table's own amounts without the holiday factor, which has a separate
            // badge below.
            Raw(btn, "SpriteValue/LabelNum", Ratio(o.gem, o.original));
            Text(btn, "SpriteValue/LabelValue", "VALUE");
        }
        Raw(btn, "LabelPrice", PriceText(key, o.price));
        if (holiday) {
            SpriteName(btn, "", "shop_gem_" + n + "_bg");
            Fit(btn, "");
            Fit(btn, "SpriteGem");
            Shown(btn, "SpriteFestivalValue", f.plus > 1);
            if (f.plus > 1) {
                std::string plus = std::to_string(f.plus);
                // The conversion writes six decimals, so the zeros at the end are cut and then a
                // point left bare: 1.5 goes from "1.500000" to "1.5", and 2 from "2.000000" over
                // "2." to "2".
                plus.erase(plus.find_last_not_of('0') + 1);
                if (!plus.empty() && plus.back() == '.') plus.pop_back();
                Raw(btn, "SpriteFestivalValue/LabelNum", "x" + plus);
                Raw(btn, "SpriteFestivalValue/LabelValue", f.name);
            }
        }
        engine::Ref<engine::Transform> at(btn);
        BtnBindScrollItemEvent(widgets::EventTrigger::Get(&btn->gameObject()), DISABLE_GRAY_COLOR,
                               [self, key, at] {
                                   if (self) self->StartPurchase(key, at.get());
                               },
                               "ClickBtn");
    }
    Relayout(grid);
    // The new cards don't yet reflect whether the player may pay, so this has to follow once they
    // are all in the grid.
    RefreshGem();
}

// Swaps the diamond section when a holiday has begun or ended since it was built. The kind of the
// existing section is read from its object name, so no separate flag has to be kept.
void ShopPanel::FollowHoliday() {
    engine::GameObject* old = listMenu[gemIndex].get();
    if (!old) return;
    const bool holiday = !Holiday().LookName().empty();
    // The left side asks whether the name starts with the holiday template's name. When that
    // agrees with the present state, the section is left alone.
    if ((old->name.rfind(kHolidayGems, 0) == 0) == holiday) return;
    // The new section takes the old one's place in the list, before the gold.
    const int at = old->transform().GetSiblingIndex();
    // Removed at once and not at the end of the frame, so that the old section no longer counts
    // among the children when the new one is put in its place.
    engine::DestroyImmediate(old);
    listMenu[gemIndex] = nullptr;
    AddGem();
    // Read back from the list, because AddGem returns nothing and may have failed to make the
    // section.
    if (engine::GameObject* made = listMenu[gemIndex].get()) made->transform().SetSiblingIndex(at);
    if (tableItem) Relayout(&tableItem->transform());
}

void ShopPanel::RefreshGem() {
    engine::GameObject* section = listMenu[gemIndex].get();
    engine::Transform* grid = section ? At(&section->transform(), "GridItem") : nullptr;
    if (!grid) return;
    // Asked once for all cards, since the permission belongs to the player and not to a pack.
    const bool allowed = PayAllowed();
    for (int i = 0; i < grid->childCount(); ++i) {
        engine::Transform* btn = At(grid->GetChild(i), "BtnGem");
        if (!btn) continue;
        // Nothing is restored for a player who may not pay; those buttons keep their present look
        // and only lose the effect.
        if (allowed) RestoreSprite(btn, true);
        Shown(btn, "SpriteEffect", allowed);
    }
}

// Unlike the diamonds, the rows keep the table's order. The position serves as picture number and
// as the row passed to the purchase, so the cards must not be sorted on their own.
void ShopPanel::AddGold() {
    engine::GameObject* section = MakeSection(goldIndex, "MenuShopGold");
    if (!section) return;
    engine::Transform* root = &section->transform();
    Text(root, "SpriteName/LabelName", "Gold");
    engine::Transform* grid = At(root, "GridItem");
    const auto& rows = ShipOutsideDB::shipOutside.shop.buyGold;
    engine::Ref<ShopPanel> self(this);
    for (size_t i = 0; i < rows.size(); ++i) {
        const ShopGoldInfo& r = rows[i];
        engine::GameObject* card = ResourceLoader::CreateAndInitObject(std::string(PREFAB) + "ItemShopGold", grid);
        engine::Transform* btn = At(card, "BtnGold");
        if (!btn) continue;
        Text(btn, "LabelName", r.name);
        SpriteName(btn, "SpriteGold", "s_gold_" + std::to_string(i));
        Raw(btn, "LabelNum", AutoAddComma(r.gold));
        // The old amount is struck through only where the row gives a bonus.
        Raw(btn, "LabelOriginal", r.gold == r.original ? std::string() : "[s]" + AutoAddComma(r.original));
        Shown(btn, "SpriteValue", r.gold != r.original);
        if (r.gold != r.original) {
            Raw(btn, "SpriteValue/LabelNum", Ratio(r.gold, r.original));
            Text(btn, "SpriteValue/LabelValue", "VALUE");
        }
        Raw(btn, "TablePrice/LabelPrice", AutoAddComma(r.gem));
        Relayout(At(btn, "TablePrice"));
        engine::Ref<engine::Transform> at(btn);
        const int row = static_cast<int>(i);
        BtnBindScrollItemEvent(widgets::EventTrigger::Get(&btn->gameObject()), DISABLE_GRAY_COLOR,
                               [self, row, at] {
                                   if (!self) return;
                                   // Read at the tap and not when the card is built, because
                                   // scrolling moves the button. If the button has gone, the zero
                                   // position is used.
                                   const engine::Vector3 pos = at ? at->position() : engine::Vector3{};
                                   if (calls.buyGold) calls.buyGold(*self, row, pos);
                                   Nudge(self->scrollItem.get(), 0.01f);
                               },
                               "ClickBtn");
    }
    Relayout(grid);
}

// --- real money ------------------------------------------------------------------------

void ShopPanel::StartPurchase(const std::string& key, engine::Transform* button) {
    // Asked again at each purchase, whatever the button looked like, so a permission withdrawn
    // after the page was drawn still counts.
    if (!PayAllowed()) {
        ShowLabelWarn(PAY_DENIED, {});
        return;
    }
    record = key;
    // Set before the store is called, so the position is in place when the purchase comes back.
    MasterSeam::SetGemPos({button ? button->position() : engine::Vector3{}});
    engine::Ref<ShopPanel> self(this);
    NativeMgr::Instance().BuyProduct(key, [self, key](const IAPRes& ap) {
        // The goods land, and are reported, even when the page has gone meanwhile.
        auto p = Me();
        // Copied as numbers before the refresh, because the same profile is read again afterwards
        // for the new balances. A pack of 500 bought with 100 in hand is reported as 100 before
        // and 600 after.
        const int goldBefore = p ? p->gold : 0, gemBefore = p ? p->gem : 0;
        // Both branches apply the purchase to the account; the page, if it is still there, also
        // redraws its offer.
        if (self) self->RefreshOnShop(ap);
        else MasterSeam::Refresh(ap);
        if (!p) return;
        // Keys with "diamonds" are reported as diamond purchases, with that balance alone. Any
        // other product, such as a value pack, is reported as a gift with gold and diamonds before
        // and after.
        if (key.find("diamonds") != std::string::npos)
            AnalyticsReport::PlayerBuyGemRecord(p->id, p->name, gemBefore, p->gem, key, AnalyticsReport::BUY_SUCCESS);
        else
            AnalyticsReport::PlayerBuyGiftRecord(p->id, p->name, goldBefore, gemBefore, p->gold, p->gem, 0, key,
                                                 AnalyticsReport::BUY_SUCCESS);
    });
}

void ShopPanel::RefreshOnShop(const IAPRes& ap) {
    // Goes first, because RefreshFree reads from the profile which offers are bought and would
    // otherwise show the same one again.
    MasterSeam::Refresh(ap);
    RefreshFree();
}
