/*
 * Carries a shop sale from the opened pop-up to the server's answer. One object holds the part,
 * chest and gold layouts; a Show method stores the sale in the fields, fills its layout and binds
 * the buy button. A press checks the balance and sends the request, or hands over to the shortage
 * pop-up. Replies keep what they need of the sale plus a Ref to the pop-up, so the profile,
 * analytics and top bar are updated even after it has closed, while its own visuals need a live
 * Ref. The merge comes first, because the part flight and the chest reveal build on the merged
 * profile.
 */
#include "lobby/shop/ShopPurchasePop.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/Outlog.h"
#include "core/ResourceLoader.h"
#include "core/ShipOutside.h"
#include "engine/Registry.h"
#include "engine/Scene.h"
#include "session/LobbyMarks.h"
#include "session/MasterSeam.h"
#include "session/OutsiderIO.h"
#include "session/Player.h"
#include "session/PlayerSession.h"
#include "session/records/ReplyRecords.h"
#include "lobby/shop/ChestContents.h"
#include "lobby/shop/ChestReveal.h"
#include "lobby/shop/ShopWidgets.h"
#include "platform/AnalyticsReport.h"
#include "ui/BasePanel.h"
#include "ui/LocalizedLabel.h"
#include "ui/ProfileView.h"
#include "ui/UIServices.h"
#include "widgets/EventTrigger.h"
#include "widgets/Label.h"
#include "widgets/Sprite.h"
#include "widgets/Table.h"
#include "widgets/Tween.h"
#include "widgets/Widget.h"

namespace {

using namespace shopui;

// The templates' layouts are objects; the writes take their transforms.
inline engine::Transform* T(engine::GameObject* go) { return go ? &go->transform() : nullptr; }

// A null transform is skipped, so a template without this button still opens, just as the shopui
// writes pass over missing children.
void Bind(engine::Transform* t, std::function<void()> action, const std::string& sound) {
    if (t) BasePanel::BtnBindChangeEvent(widgets::EventTrigger::Get(&t->gameObject()), std::move(action), sound, true, "_p");
}

}  // namespace

// Returns null both when the template gives no object and when the object lacks the component. In
// the second case the object is destroyed here, since no caller would get a pointer to it. Callers
// must test the result before calling a Show method.
ShopPurchasePop* ShopPurchasePop::Create(MasterControlBase* root) {
    engine::GameObject* go = ResourceLoader::CreateAndInitObject(TEMPLATE, root ? &root->transform() : nullptr);
    auto* pop = go ? go->GetComponent<ShopPurchasePop>() : nullptr;
    if (!pop && go) engine::DestroyImmediate(go);
    return pop;
}

// Takes a probability as a fraction and rounds down, so the text does not overstate the chance:
// 0.125 gives 12.5 and shows "12%", 0.995 shows "99%". Values above 0 but below 0.01 would floor
// to "0%", hence the separate "<1%".
std::string ShopPurchasePop::Odds(float value) {
    if (value >= 1 || value <= 0) return "";
    if (value < 0.01f) return "<1%";
    return std::to_string(static_cast<int>(std::floor(value * 100))) + "%";
}

// Switches on the one layout passed in and switches off its siblings, then binds both closing
// buttons. The Show methods call it before filling their layout. The handlers hold a Ref and test
// it, so a click that comes after the pop-up is destroyed does nothing.
void ShopPurchasePop::Layout(engine::GameObject* shown) {
    for (engine::GameObject* go : {itemBuyProp.get(), itemBuyChest.get(), itemBuyGold.get()})
        if (go) go->SetActive(go == shown);
    engine::Ref<ShopPurchasePop> self(this);
    auto close = [self] {
        if (self) self->Close();
    };
    if (btnDisable) BasePanel::BtnBindEvent(widgets::EventTrigger::Get(btnDisable.get()), close, "");
    if (btnClose) BasePanel::BtnBindEvent(widgets::EventTrigger::Get(btnClose.get()), close, "ClickBtn");
}

// --- parts -----------------------------------------------------------------------------

void ShopPurchasePop::ShowItemProp(MasterControlBase* mc, int s, int p, int count, int price, std::function<void()> ac,
                                   int index) {
    SetMasterControl(mc, 1);
    Layout(itemBuyProp.get());
    // The sale goes into the fields before anything is drawn or bound: ShowPropData reads the ship
    // and slot from them, and the buy button's handler reads price, index and count when it is
    // pressed.
    w_s_index = s;
    w_p_index = p;
    w_left = count;
    price_ = price;
    index_ = index;
    callback = std::move(ac);
    engine::Transform* root = T(itemBuyProp.get());
    const std::string q = std::to_string(BasePanel::ShipQuality(s));
    Text(root, "LabelPart", "Parts");
    SpriteName(root, "ItemPropInfo", "shop_part_bg_" + q);
    Raw(root, "ItemPropInfo/LabelShipName", BasePanel::ShipName(s));
    Text(root, "ItemPropInfo/LabelPropName", BasePanel::ShipPropName(s, p));
    SpriteName(root, "ItemPropInfo/ItemProp/SpriteProp", BasePanel::ShipPropImg(s, p));
    SpriteName(root, "ItemPropInfo/ItemProp/SpritePropBg", "shop_part_bg_circle_" + q);
    Raw(root, "LabelSold", "");
    // An index of 0 or more is a part of the day, paid in gold through BuyModule and requested by
    // that index. A negative index is a ship's part pack, paid in diamonds through BuyPack and
    // requested by ship and slot. PartBought hides the same button that is chosen here.
    const bool ofTheDay = index >= 0;
    Shown(root, "BtnMore", ofTheDay);
    Shown(root, "BtnGem", !ofTheDay);
    const char* btn = ofTheDay ? "BtnMore" : "BtnGem";
    Raw(root, std::string(btn) + "/TablePrice/LabelPrice", BasePanel::AutoAddComma(price));
    engine::Ref<ShopPurchasePop> self(this);
    Bind(At(root, btn),
         [self, ofTheDay] {
             if (!self) return;
             if (ofTheDay) self->BuyModule();
             else self->BuyPack();
         },
         "ClickBtn");
    if (engine::Transform* icons = At(root, "TableProp")) {
        for (int i = 0; i < icons->childCount(); ++i) {
            engine::Transform* icon = icons->GetChild(i);
            SpriteName(icon, "", "open_prop_bg_" + q);
            SpriteName(icon, "SpritePP", BasePanel::ShipPropImg(s, p));
            SpriteName(icon, "SpritePB", "shop_part_bg_circle_" + q);
            // The row shows one icon per part as far as the template's icons reach: with 10 icons,
            // 3 parts show 3 and 25 parts show 10. The label below carries the true count.
            icon->gameObject().SetActive(i < w_left);
            // The tweens stay off until PlayPurchase starts them; a running one would move or fade
            // the icon out of its row before the purchase.
            for (auto* t : icon->gameObject().GetComponents<widgets::Tweener>()) t->SetEnabled(false);
        }
        Relayout(icons);
    }
    Raw(root, "LabelSurplus", "x" + std::to_string(w_left));
    ShowPropData(BasePanel::ShipPropNum(s, p), true);
    PopAnimation();
}

void ShopPurchasePop::ShowPropData(int now, bool dynamic) {
    if (engine::Transform* t = At(T(itemBuyProp.get()), "ItemPropInfo/ItemProp"))
        BasePanel::ShowUpgradeStatus(t, w_s_index, w_p_index, dynamic, now);
}

// The flag is shared by all instances and is cleared before the layout is checked, so a refresh
// raised while a chest or gold layout is open is used up without a redraw.
void ShopPurchasePop::Update() {
    if (!toRefresh) return;
    toRefresh = false;
    if (itemBuyProp && itemBuyProp->activeSelf()) ShowPropData(0, false);
}

void ShopPurchasePop::BuyModule() {
    auto player = PlayerSession::Profile();
    if (!player) return;
    engine::Ref<ShopPurchasePop> self(this);
    // With a price of 500 and 320 gold, the shortage pop-up is asked for the missing 180 and gets
    // SendBuyModule as its continuation.
    if (player->gold < price_) {
        // Made up with diamonds: the same request goes as it is, the server
        // takes the missing gold's diamonds (checking the gold again here
        // would only open the pop-up again).
        ShowNotEnough(GOLD, price_ - player->gold, [self] {
            if (self) self->SendBuyModule();
        });
        return;
    }
    SendBuyModule();
}

// Sends without looking at the gold. The sale is copied into the reply handler at this moment, so
// TakePart reports the price and count that were sent and can call the opener's completion without
// the pop-up. A null reply changes nothing.
void ShopPurchasePop::SendBuyModule() {
    auto player = PlayerSession::Profile();
    if (!player) return;
    engine::Ref<ShopPurchasePop> self(this);
    OutsiderIO::BuyModuleMsg(
        [self, sale = PartSaleNow(false)](std::shared_ptr<BuyModuleRes> r) {
            if (!r) return;
            if (!r->success) return TakeRefusal(*r);
            TakePart(*r, sale);
            if (self) self->PartBought(false);
        },
        player->id, index_, w_left);
}

void ShopPurchasePop::BuyPack() {
    auto player = PlayerSession::Profile();
    if (!player) return;
    // Unlike missing gold, missing diamonds have no continuation: nothing is sent, and the player
    // has to press the button again.
    if (player->gem < price_) {
        ShowNotEnough(GEM, 0, nullptr);
        return;
    }
    engine::Ref<ShopPurchasePop> self(this);
    OutsiderIO::BuyShipMsg(
        [self, sale = PartSaleNow(true)](std::shared_ptr<BuyModuleRes> r) {
            if (!r) return;
            if (!r->success) return TakeRefusal(*r);
            TakePart(*r, sale);
            if (self) self->PartBought(true);
        },
        player->id, w_s_index, w_p_index);
}

// Static, so it works after the pop-up has closed. Part and chest replies share it; Exchange
// merges its refusals itself through UpdateExchangeInfo.
template <class R> void ShopPurchasePop::TakeRefusal(const R& r) {
    auto player = PlayerSession::Profile();
    if (!player) return;
    // Spent meanwhile on another device of the account: the next press then
    // meets the shortage pop-up instead of the same refusal.
    player->UpdateRefusedBalances(r);
    MasterSeam::RefreshTopCurrency();
}

void ShopPurchasePop::TakePart(const BuyModuleRes& r, const PartSale& sale) {
    auto player = PlayerSession::Profile();
    if (!player) return;
    // Both balances are read before UpdateModuleInfo overwrites them, because the analytics record
    // needs the values on each side of the purchase.
    const int goldBefore = player->gold, gemBefore = player->gem;
    player->UpdateModuleInfo(r);
    AnalyticsReport::PlayerBuyPropRecord(player->id, player->name, goldBefore, gemBefore, player->gold, player->gem,
                                         sale.price, sale.ship, sale.slot, sale.count, AnalyticsReport::BUY_SUCCESS);
    // Recorded by what was really spent: diamonds going from 120 to 100 record 20. A part bought
    // wholly with gold leaves them equal and records nothing here.
    if (player->gem < gemBefore) AnalyticsReport::PurchaseRecord("buy_part", 1, gemBefore - player->gem);
    MasterSeam::RefreshTopCurrency();
    if (sale.pack) MasterSeam::RefreshNowPanelGemOrGold();
    // Runs last, so the opener's completion sees the merged profile and a refreshed top bar.
    if (sale.done) sale.done();
}

void ShopPurchasePop::PartBought(bool pack) {
    engine::Transform* root = T(itemBuyProp.get());
    Shown(root, pack ? "BtnGem" : "BtnMore", false);
    Text(root, "LabelSold", "Sold Out");
    // Two flights at once would both write the count label, the progress and the icon depths, so a
    // running one is stopped first.
    if (flight_.running()) StopCoroutine(flight_);
    flight_ = StartCoroutine(PlayPurchase());
}

// Depths are set from the remembered base, not from the current value, so repeated calls do not
// add up. A widget at depth 10 goes to 14 with k = 4 and back to 10 with k = 0. The base is stored
// the first time a widget is seen, which must be before anything else shifts it.
void ShopPurchasePop::SortDepth(engine::Transform* icon, int k) {
    if (!icon) return;
    for (widgets::Widget* w : icon->gameObject().GetComponentsInChildren<widgets::Widget>(true)) {
        const int base = baseDepth_.try_emplace(w, w->depth).first->second;
        w->depth = base + k;
    }
}

// Starting plays the position and alpha tweens forward. Stopping rewinds them and samples time 0
// before disabling, so the icon takes its start position and alpha again instead of staying where
// the flight ended. Either tween may be missing.
void ShopPurchasePop::Tweens(engine::Transform* icon, bool play) {
    if (!icon) return;
    for (widgets::Tweener* t : {static_cast<widgets::Tweener*>(icon->gameObject().GetComponent<widgets::TweenPosition>()),
                                static_cast<widgets::Tweener*>(icon->gameObject().GetComponent<widgets::TweenAlpha>())}) {
        if (!t) continue;
        if (play) {
            t->SetEnabled(true);
            t->PlayForward();
        } else {
            t->ResetToBeginning();
            t->Sample(0, false);
            t->SetEnabled(false);
        }
    }
}

engine::Routine ShopPurchasePop::PlayPurchase() {
    engine::Transform* root = T(itemBuyProp.get());
    engine::Transform* icons = At(root, "TableProp");
    const int quality = BasePanel::ShipQuality(w_s_index);
    if (quality >= 0 && static_cast<size_t>(quality) < OpenChestPop::e_list.size())
        UIServices::PlayOE(OpenChestPop::e_list[static_cast<size_t>(quality)]);
    const int real = BasePanel::ShipPropNum(w_s_index, w_p_index);
    const int c = icons ? icons->childCount() : 0;
    // The reply is already merged, so the owned count includes the new parts. Taking w_left off
    // gives the count to start from: 40 owned after buying 25 starts the progress at 15.
    int now = real - w_left;
    // With more parts than icons, each icon stands for several. For 25 parts and 10 icons the step
    // is 2: the label runs 23, 21 and so on to 7, and the last icon sets it to 0. The progress has
    // then risen by 20, and the writes after the loop bring it to the real count. With 3 parts the
    // step is 1.
    const int step = c > 0 && c < w_left ? w_left / c : 1;
    int left = w_left;
    // Flies from the last visible icon to the first. Without a TableProp child c is 0, so the loop
    // body, which uses icons unchecked, does not run.
    for (int i = std::min(c, w_left) - 1; i >= 0; --i) {
        engine::Transform* icon = icons->GetChild(i);
        SortDepth(icon, 4);
        // From its place in the row into the part's picture.
        if (auto* move = icon->gameObject().GetComponent<widgets::TweenPosition>()) {
            // The start is read now, after the table has placed the icon. The target's world
            // position is converted into the table's local space, because the tween moves the icon
            // relative to its parent.
            move->from = icon->localPosition();
            if (engine::Transform* target = At(root, "ItemPropInfo/ItemProp"))
                move->to = icons->InverseTransformPoint(target->position());
        }
        Tweens(icon, true);
        co_await engine::WaitForSeconds(0.05f);
        now += step;
        left = i == 0 ? 0 : left - step;
        Raw(root, "LabelSurplus", "x" + std::to_string(left));
        ShowPropData(now, true);
        co_await engine::WaitForSeconds(0.05f);
    }
    // The parts flown in: the count left reads 0 and the progress the real count.
    Raw(root, "LabelSurplus", "x0");
    ShowPropData(real, true);
    co_await engine::WaitForSeconds(0.3f);
    // Resets the whole row, including icons that did not fly. Those had no start position set by
    // this flight, so the Relayout at the end puts the row back in order.
    for (int i = 0; i < c; ++i) {
        engine::Transform* icon = icons->GetChild(i);
        SortDepth(icon, 0);
        Tweens(icon, false);
        BasePanel::DisableSprite(icon, true);
    }
    if (icons) Relayout(icons);
}

// --- chests ----------------------------------------------------------------------------

void ShopPurchasePop::ShowItemChest(MasterControlBase* mc, const std::string& key, int q, int price, int type,
                                    std::function<void()> ac) {
    SetMasterControl(mc, 1);
    Layout(itemBuyChest.get());
    c_quality = q;
    c_price = price;
    // Decides the price icon, the balance checked and the shortage pop-up. GEM means diamonds;
    // BuyChest treats any other value as gold.
    currency_ = type;
    chestKey_ = key;
    callback = std::move(ac);
    engine::Transform* root = T(itemBuyChest.get());
    const int arena = ProfileView::Arena();
    Text(root, "LabelChest", BasePanel::ChestName(q));
    SpriteName(root, "SpriteChest", BasePanel::ChestImg(q));
    if (engine::Transform* badge = At(root, "SpriteChest/SpriteArena"))
        BasePanel::SetChestArenaImg(badge->gameObject().GetComponent<widgets::Sprite>(), arena, q);

    ShowChestContents(root, q, arena, 1.0f);
    SpriteName(root, "BtnChest/TablePrice/SpritePrice", type == GEM ? "gem_icon" : "gold_icon");
    Raw(root, "BtnChest/TablePrice/LabelPrice", BasePanel::AutoAddComma(price));
    engine::Ref<ShopPurchasePop> self(this);
    Bind(At(root, "BtnChest"),
         [self] {
             if (self) self->BuyChest();
         },
         "ChestOpen");
    PopAnimation();
}

void ShopPurchasePop::BuyChest() {
    auto player = PlayerSession::Profile();
    if (!player) return;
    engine::Ref<ShopPurchasePop> self(this);
    // The balance is read at the press, not when the pop-up opened, so purchases and refusals
    // merged since then count.
    const int balance = currency_ == GEM ? player->gem : player->gold;
    if (balance < c_price) {
        if (currency_ == GEM) ShowNotEnough(GEM, 0, nullptr);
        else
            ShowNotEnough(GOLD, c_price - player->gold, [self] {
                if (self) self->SendBuyChest();
            });
        return;
    }
    SendBuyChest();
}

// Reached with enough balance or as the shortage pop-up's continuation, so it does not check
// again. The lobby root is held in its own Ref because the reveal needs it even when the pop-up,
// and its masterControl with it, is gone.
void ShopPurchasePop::SendBuyChest() {
    auto player = PlayerSession::Profile();
    if (!player) return;
    engine::Ref<ShopPurchasePop> self(this);
    engine::Ref<MasterControlBase> root(masterControl.get());
    OpenChestPopMarks::isOpen = true;
    // A refused or lost purchase lowers the flag again: the battle button waits on it.
    OutsiderIO::BuyChestMsg(
        [self, root, sale = ChestSale{c_quality, c_price, callback}](std::shared_ptr<BuyChestRes> r) {
            if (r && !r->success) TakeRefusal(*r);
            // TakeChest runs only for a successful reply, and it returns false without a profile.
            // A null reply, a refusal and a missing profile therefore all lower the flag and show
            // no reveal.
            const bool bought = r && r->success && TakeChest(*r, sale);
            if (!bought) {
                OpenChestPopMarks::isOpen = false;
                return;
            }
            if (self) {
                self->ChestBought();
                return;
            }
            // Bought with the pop-up gone: the reveal, under the lobby root, still shows the chest.
            if (!RevealChest(root.get(), sale.quality, sale.price)) OpenChestPopMarks::isOpen = false;
        },
        player->id, chestKey_, [] { OpenChestPopMarks::isOpen = false; });
}

// The result tells the caller whether a reveal took over; when it is false the caller has to lower
// OpenChestPopMarks::isOpen itself.
bool ShopPurchasePop::RevealChest(MasterControlBase* root, int quality, int price) {
    return MasterSeam::OpenChestEffect(root ? &root->gameObject() : nullptr, quality, ChestOrigin::SHOP_CHEST,
                                       ProfileView::Arena(), price, false, "") != nullptr;
}

bool ShopPurchasePop::TakeChest(const BuyChestRes& r, const ChestSale& sale) {
    auto player = PlayerSession::Profile();
    if (!player) return false;
    const int goldBefore = player->gold, gemBefore = player->gem;
    // Must come before RevealChest: the reveal's list is built during this merge through
    // Player::revealChest.
    player->UpdateBuyInfo(r);
    const std::string chestName = BasePanel::ChestName(sale.quality);
    // The star chests are reported as gifts.
    if (sale.quality > 6)
        AnalyticsReport::PlayerBuyGiftRecord(player->id, player->name, goldBefore, gemBefore, player->gold, player->gem, 0,
                                             "chest" + std::to_string(sale.quality), AnalyticsReport::BUY_SUCCESS);
    else
        AnalyticsReport::PlayerBuyChestRecord(player->id, player->name, gemBefore, player->gem, sale.price, sale.quality,
                                              chestName, AnalyticsReport::BUY_SUCCESS);
    // Quality 7 is recorded by the diamonds really spent, and not at all when none were: 500
    // falling to 420 records 80. The other qualities record the price shown.
    if (sale.quality != 7) AnalyticsReport::PurchaseRecord("shop_" + chestName, 1, sale.price);
    else if (player->gem < gemBefore) AnalyticsReport::PurchaseRecord("shop_" + chestName, 1, gemBefore - player->gem);
    MasterSeam::RefreshTopCurrency();
    if (sale.done) sale.done();
    return true;
}

// The reveal opens before Close, while masterControl and the sale's fields still belong to a live
// pop-up.
void ShopPurchasePop::ChestBought() {
    if (!RevealChest(masterControl.get(), c_quality, c_price)) OpenChestPopMarks::isOpen = false;
    Close();
}

// --- gold ------------------------------------------------------------------------------

void ShopPurchasePop::ShowItemGold(MasterControlBase* mc, int i, engine::Vector3 pos, std::function<void()> ac) {
    SetMasterControl(mc, 1);
    Layout(itemBuyGold.get());
    goldRow_ = i;
    flyFrom_ = pos;
    callback = std::move(ac);
    const auto& rows = ShipOutsideDB::shipOutside.shop.buyGold;
    // A row outside the table closes the pop-up before any button is bound to buy it. The row is
    // tested for being negative first, since the cast to size_t would turn -1 into a huge number.
    if (i < 0 || static_cast<size_t>(i) >= rows.size()) {
        Outlog::Warn("gold purchase: no row " + std::to_string(i));
        Close();
        return;
    }
    const ShopGoldInfo& r = rows[static_cast<size_t>(i)];
    engine::Transform* root = T(itemBuyGold.get());
    Text(root, "LabelGold", r.name);
    if (engine::Transform* t = At(root, "LabelGet"))
        if (auto* l = t->gameObject().GetComponent<LocalizedLabel>()) l->SetTextArgs("Buy {0}", UIServices::Translate("Gold"));
    Raw(root, "LabelNum", "x" + BasePanel::AutoAddComma(r.gold));
    SpriteName(root, "SpriteGold", "s_gold_" + std::to_string(i));
    Shown(root, "SpriteValue", r.gold != r.original);
    if (r.original > 0 && r.gold != r.original) {
        // Rounds down to tenths: 1500 gold against an original 1200 is 1.25, gives 12 and shows
        // "x1.2"; 2400 gives 20 and shows "x2". The test above keeps an original of 0 out of the
        // division.
        const int tenths = static_cast<int>(std::floor(static_cast<double>(r.gold) / r.original * 10));
        Raw(root, "SpriteValue/LabelNum", "x" + std::to_string(tenths / 10) + (tenths % 10 ? "." + std::to_string(tenths % 10) : ""));
        Text(root, "SpriteValue/LabelValue", "VALUE");
    }
    Raw(root, "BtnGold/TablePrice/LabelPrice", BasePanel::AutoAddComma(r.gem));
    engine::Ref<ShopPurchasePop> self(this);
    Bind(At(root, "BtnGold"),
         [self] {
             if (self) self->Exchange();
         },
         "ClickBtn");
    PopAnimation();
}

void ShopPurchasePop::Exchange() {
    auto player = PlayerSession::Profile();
    const auto& rows = ShipOutsideDB::shipOutside.shop.buyGold;
    // The row is checked again because the table is read afresh at the press and may no longer be
    // the one the layout was filled from.
    if (!player || goldRow_ < 0 || static_cast<size_t>(goldRow_) >= rows.size()) return;
    if (player->gem < rows[static_cast<size_t>(goldRow_)].gem) {
        ShowNotEnough(GEM, 0, nullptr);
        return;
    }
    engine::Ref<ShopPurchasePop> self(this);
    // The handler keeps its own copy of the row, so the analytics report the price and name as
    // they were at the request, whatever happens to the table before the reply.
    OutsiderIO::ExchangeMsg(
        [self, row = rows[static_cast<size_t>(goldRow_)]](std::shared_ptr<ExchangeRes> r) {
            // The profile is fetched again, as the one from the press may have been replaced while
            // the request was out.
            auto p = PlayerSession::Profile();
            if (!r || !p) return;
            if (!r->success) {
                // The refusal's balances are the server's, as a success's are.
                p->UpdateExchangeInfo(*r);
                MasterSeam::RefreshTopCurrency();
                return;
            }
            const int goldBefore = p->gold, gemBefore = p->gem;
            p->UpdateExchangeInfo(*r);
            AnalyticsReport::PurchaseRecord(row.name, 1, row.gem);
            AnalyticsReport::PlayerBuyGoldRecord(p->id, p->name, goldBefore, gemBefore, p->gold, p->gem, row.gem, row.name,
                                                 AnalyticsReport::BUY_SUCCESS);
            if (!self) {
                // The pop-up went meanwhile: the balances without the coins' flight.
                MasterSeam::RefreshTopCurrency();
                return;
            }
            // The diamonds at once; the gold rolls up with the coins flying from the card.
            MasterSeam::RefreshTopGem();
            // Needs the pop-up alive for flyFrom_, the card's position handed over by the shop
            // page.
            MasterSeam::RollCurrencyFrom(true, self->flyFrom_);
            if (self->callback) self->callback();
            self->Close();
        },
        player->id, goldRow_);
}

// Replies still under way find their Ref empty afterwards and skip the pop-up's own steps.
void ShopPurchasePop::Close() { engine::Destroy(&gameObject()); }
