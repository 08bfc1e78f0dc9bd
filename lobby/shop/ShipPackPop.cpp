/*
 * Shows which part packs of one ship can still be bought and closes itself when none is left. The
 * pack flags in the player's profile decide everything: RefreshSlots draws them, Tap leads from a
 * slot to the purchase confirmation, and the confirmation's callback draws them again. Update
 * polls the same flags and starts the fade once they are all down and no confirmation is open.
 * Whatever way the pop-up ends, the caller's callback runs from OnDestroy.
 */
#include "lobby/shop/ShipPackPop.h"

#include <cmath>
#include <utility>

#include "core/GameConfig.h"
#include "core/ResourceLoader.h"
#include "core/ShipOutside.h"
#include "engine/Engine.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "session/Player.h"
#include "session/PlayerSession.h"
#include "session/records/SubRecords.h"
#include "lobby/shop/ShopPurchasePop.h"
#include "lobby/shop/ShopWidgets.h"
#include "ui/BasePanel.h"
#include "ui/UIServices.h"
#include "widgets/BoxCollider.h"
#include "widgets/EventTrigger.h"
#include "widgets/Label.h"

namespace {

using namespace shopui;

// The ship's pack flags as the profile holds them; none for a ship not in the fleet.
std::vector<bool> PackFlags(int s) {
    std::vector<bool> flags;
    auto p = PlayerSession::Profile();
    // The negative index is ruled out here, before the cast to an unsigned type below.
    if (!p || s < 0) return flags;
    const Dock& d = p->dock;
    if (static_cast<size_t>(s) >= d.ships.size()) return flags;
    for (const auto& f : d.ships[static_cast<size_t>(s)].pack) flags.push_back(static_cast<bool>(f));
    return flags;
}

// The pack's count and price depend on the ship's quality, not on the ship itself. Null when the
// quality has no row; RefreshSlots then shows zeros and Tap does nothing.
const ShipPack* PackRow(int s) {
    const auto& rows = ShipOutsideDB::shipOutside.shop.buyOffer.shipPack;
    const int k = BasePanel::ShipQuality(s);
    return k >= 0 && static_cast<size_t>(k) < rows.size() ? &rows[static_cast<size_t>(k)] : nullptr;
}

}  // namespace

bool ShipPackPop::CheckShipHasPack(int s) {
    for (bool f : PackFlags(s))
        if (f) return true;
    return false;
}

ShipPackPop* ShipPackPop::Open(MasterControlBase* root, int shipIndex, std::function<void()> cb) {
    engine::GameObject* go = ResourceLoader::CreateAndInitObject(TEMPLATE, root ? &root->transform() : nullptr);
    auto* pop = go ? go->GetComponent<ShipPackPop>() : nullptr;
    if (!pop) {
        // An object without the component is removed at once so that nothing stays in the scene.
        // The callback is not run in this case.
        if (go) engine::DestroyImmediate(go);
        return nullptr;
    }
    pop->Show(root, shipIndex, std::move(cb));
    return pop;
}

void ShipPackPop::Show(MasterControlBase* mc, int shipIndex, std::function<void()> cb) {
    SetMasterControl(mc, 1);
    s_index = shipIndex;
    callback = std::move(cb);
    if (labelTitle) labelTitle->SetTextArgs("Buy {0}", UIServices::Translate("Parts"));
    if (btnCancel) {
        if (engine::Transform* t = btnCancel->transform().Find("LabelBN"))
            if (auto* l = t->gameObject().GetComponent<LocalizedLabel>()) l->SetText("Cancel");
        engine::Ref<ShipPackPop> self(this);
        BasePanel::BtnBindEvent(widgets::EventTrigger::Get(btnCancel.get()), [self] {
            if (self) self->Close();
        }, "ClickBtn");
    }
    // The width is the divisor below, so a screen that reports none keeps the template's size.
    if (spriteBg && engine::Screen::width() > 0) {
        const float r = static_cast<float>(engine::Screen::height()) / static_cast<float>(engine::Screen::width());
        const int base = GameConfig::baseRes + 4;
        // On a screen wider than the base shape the background grows by the ratio of the two. If r
        // is half of baseAsp, the width is twice the base. Rounding up avoids an uncovered strip.
        spriteBg->width = GameConfig::baseAsp > r ? static_cast<int>(std::ceil(GameConfig::baseAsp / r * base)) : base;
    }
    RefreshSlots();
    PopAnimation();
}

void ShipPackPop::RefreshSlots() {
    engine::Transform* grid = itemShopOP ? itemShopOP->transform().Find("GridOP") : nullptr;
    if (!grid) return;
    // Read anew on each call, so the refresh after a purchase sees the flags as they are then.
    const std::vector<bool> flags = PackFlags(s_index);
    const ShipPack* row = PackRow(s_index);
    const int k = BasePanel::ShipQuality(s_index);
    engine::Ref<ShipPackPop> self(this);
    // The grid's children set the number of slots. One beyond the end of the flags counts as not
    // on offer.
    for (int j = 0; j < grid->childCount(); ++j) {
        engine::Transform* slot = grid->GetChild(j);
        engine::Transform* bg = slot->Find("SpriteBg");
        engine::Transform* card = slot->Find("BtnProp");
        SpriteName(bg, "", "part_soship_" + std::to_string(j));
        Raw(card, "LabelShipName", BasePanel::ShipName(s_index));
        if (engine::Transform* t = card ? card->Find("LabelPropName") : nullptr)
            if (auto* l = t->gameObject().GetComponent<LocalizedLabel>()) l->SetText(BasePanel::ShipPropName(s_index, j));
        SpriteName(card, "SpritePart", "open_prop_bg_" + std::to_string(k));
        SpriteName(card, "SpritePart/SpritePP", BasePanel::ShipPropImg(s_index, j));
        SpriteName(card, "SpritePart/SpritePB", ITEM_BG + std::to_string(k));
        Raw(card, "LabelNum", "x" + std::to_string(row ? row->count : 0));
        const bool onOffer = static_cast<size_t>(j) < flags.size() && flags[static_cast<size_t>(j)];
        // The card is filled in either way and only its visibility depends on the offer.
        if (card) card->gameObject().SetActive(onOffer);
        if (onOffer) Raw(card, "TablePrice/LabelPrice", BasePanel::AutoAddComma(row ? row->price : 0));
        if (!bg) continue;
        // A slot on offer takes taps and has a half transparent background; any other is opaque
        // and dead to taps.
        if (auto* c = bg->gameObject().GetComponent<widgets::BoxCollider>()) c->SetEnabled(onOffer);
        if (auto* s = bg->gameObject().GetComponent<widgets::Sprite>()) s->SetAlpha(onOffer ? 0.5f : 1.0f);
        BasePanel::BtnBindScrollItemEvent(widgets::EventTrigger::Get(&bg->gameObject()), BasePanel::DISABLE_GRAY_COLOR,
                                          [self, j] {
                                              if (self) self->Tap(j);
                                          },
                                          "ClickBtn");
    }
}

void ShipPackPop::Tap(int slot) {
    auto player = PlayerSession::Profile();
    // Price and profile are looked up at the time of the tap, since the balance may have changed
    // since the slots were drawn.
    const ShipPack* row = PackRow(s_index);
    if (!player || !row) return;
    // A balance equal to the price is enough. This test comes before the part limit, so a player
    // short of diamonds hears of that first.
    if (player->gem < row->price) {
        ShowNotEnough(ShopPurchasePop::GEM, 0, nullptr);
        return;
    }
    if (BasePanel::ShipPropReachLimit(s_index, slot, false)) {
        if (UIServices::showWarnTip) UIServices::showWarnTip(masterControl ? &masterControl->transform() : nullptr, "Reach limit", {});
        return;
    }
    MasterControlBase* root = masterControl.get();
    if (ShopPurchasePop* pop = ShopPurchasePop::Create(root)) {
        // Remembered so that Update does not start the fade while the confirmation is still open,
        // even if the last pack has just been bought.
        itemBuyPart = pop;
        engine::Ref<ShipPackPop> self(this);
        pop->ShowItemProp(root, s_index, slot, row->count, row->price, [self] {
            if (self) self->RefreshSlots();
        }, -1);
    }
}

void ShipPackPop::Update() {
    if (closed_) return;
    if (fade_ < 0) {
        // Checked only until the fade begins. Once it has, the fade runs to its end whatever the
        // flags say.
        if (CheckShipHasPack(s_index) || itemBuyPart) return;
        fade_ = 0;
    }
    fade_ += engine::Time::deltaTime();
    // Capped at 1 so that a long last frame cannot overshoot. The alpha below works out as (1 - t)
    // squared: halfway through it is 0.25.
    const float t = std::min(fade_ / FADE_SECONDS, 1.0f);
    // Ease-out to nothing.
    if (spriteBg) spriteBg->SetAlpha(1.0f - (1.0f - (1.0f - t) * (1.0f - t)));
    if (t >= 1.0f) Close();
}

void ShipPackPop::Close() {
    if (closed_) return;
    // Stops Update as well, which may still be called before the destruction takes effect.
    closed_ = true;
    engine::Destroy(&gameObject());
}

void ShipPackPop::OnDestroy() {
    // Run from here and not from Close, so the caller is told even when something else destroys
    // the object. Moving it out first keeps it to one run.
    auto cb = std::move(callback);
    callback = nullptr;
    if (cb) cb();
}
