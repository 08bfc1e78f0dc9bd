/*
 * Sells crew offers on the recruiting tab and reveals the crew bought. Each grid cell stands for
 * the shop offer of the same index, and the one at freeIndex also switches between a free state
 * and a countdown. A press goes through Press, which checks the balance, to CallbackBuy, which
 * sends the request; the reply updates the profile, then the top bar and the tab, then opens the
 * reveal. Two coroutines watch the profile meanwhile, one for the countdown and one for the guide.
 */
#include "lobby/fleet/CrewGainModules.h"

#include "core/GameConfig.h"
#include "core/GameTime.h"
#include "core/Outlog.h"
#include "core/ShipOutside.h"
#include "engine/Registry.h"
#include "lobby/fleet/CrewModule.h"
#include "lobby/fleet/CrewSeats.h"
#include "lobby/fleet/FleetUi.h"
#include "lobby/fleet/ShipPanel.h"
#include "session/MasterSeam.h"
#include "session/OutsiderIO.h"
#include "session/PlayerSession.h"
#include "session/records/ReplyRecords.h"
#include "platform/AnalyticsReport.h"
#include "ui/OutsiderValue.h"
#include "ui/UIServices.h"
#include "widgets/EventTrigger.h"
#include "widgets/Tween.h"

using namespace fleetui;

namespace {

// Null for an index outside the offer table, which callers use to hide a cell or fall back to
// defaults.
const CrewGainInfo* OfferData(int i) {
    const auto& all = ShipOutsideDB::shipOutside.shop.gainCrew;
    return i >= 0 && static_cast<size_t>(i) < all.size() ? &all[static_cast<size_t>(i)] : nullptr;
}

// The time at which the free offer returns, as the countdown subtracts the current time from it.
// It is read from the raw daily record and stays 0 if the record or the field is missing.
int64_t CrewTs(const Player& p) {
    int64_t ts = 0;
    if (p.daily && p.daily->raw.is_object()) {
        auto t = p.daily->raw.find("crewTs");
        if (t != p.daily->raw.end()) kh_record::ReadRecord(*t, ts);
    }
    return ts;
}

}  // namespace

void CrewGainModules::Deserialize(const engine::Fields& f) {
    f.GetRef("gridOpen", gridOpen);
    f.GetRef("GoldNum", GoldNum);
}

engine::Transform* CrewGainModules::Offer(int i) const {
    return gridOpen && i >= 0 && i < gridOpen->transform().childCount() ? gridOpen->transform().GetChild(i) : nullptr;
}

// Gold takes precedence: an offer with gold 1000 and gem 50 costs 1000, one with gold 0 and gem 50
// costs 50. GetGemOrGoldType must follow the same rule, or a price would be checked against the
// wrong balance.
int CrewGainModules::GetGemOrGoldPrice(int i) {
    const CrewGainInfo* o = OfferData(i);
    return !o ? 0 : o->gold > 0 ? o->gold : o->gem;
}

// 4 stands for gold and 3 for gems, as Press compares them. A missing offer gives 3, with a price
// of 0.
int CrewGainModules::GetGemOrGoldType(int i) {
    const CrewGainInfo* o = OfferData(i);
    return o && o->gold > 0 ? 4 : 3;
}

void CrewGainModules::Show(MasterControlBase* mc) {
    masterControl = mc;
    crewIdx = 0;
    isGuideShow = false;
    InitGridOpen();
    StartCoroutine(ShowGainGuide());
}

void CrewGainModules::InitGridOpen() {
    for (int i = 0; gridOpen && i < gridOpen->transform().childCount(); ++i) {
        engine::Transform* cell = Offer(i);
        const CrewGainInfo* o = OfferData(i);
        // An offer cell past the table's offers has nothing to sell.
        SetOn(cell, o != nullptr);
        if (!o) continue;
        RefreshGainDesc(i);
        // Price and currency are bound into the button here, so a changed offer table reaches the
        // button only when the grid is set up again.
        const int price = GetGemOrGoldPrice(i), kind = GetGemOrGoldType(i);
        Raw(cell->Find("LabelGG"), std::to_string(price));
        SpriteName(cell->Find("SpriteGG"), GemOrGoldIcon(kind));
        engine::Transform* btn = cell->Find("BtnOpen");
        if (btn) Text(btn->Find("LabelBN"), "Buy {0} times", {std::to_string(o->cnt)});
        SetOn(Child(btn, "SpriteMark"), false);
        SetOn(cell->Find("ItemFree"), false);
        if (btn) BindBtnBuyEvent(&btn->gameObject(), i, price, kind);
        if (i == freeIndex) Text(cell->Find("ItemFree/LabelFree"), "Free");
    }
    // Runs after the loop, which has hidden every free marker and written the normal prices; this
    // then puts the free cell into its actual state.
    RefreshFreeGain();
}

void CrewGainModules::BindBtnBuyEvent(engine::GameObject* button, int gainIndex, int price, int currency) {
    if (!button) return;
    engine::Ref<CrewGainModules> self(this);
    BtnBindChangeEvent(widgets::EventTrigger::Get(button), [self, gainIndex, price, currency] {
        if (self) self->Press(gainIndex, price, currency);
    }, "ClickBtn", true, "_p");
}

// The text goes by cell index. Cells 0 and 2 show a number of remaining purchases from the
// profile, so they need a refresh after buying; cells 1 and 3 have fixed text. Further cells keep
// the label they have.
void CrewGainModules::RefreshGainDesc(int i) {
    auto p = PlayerSession::Profile();
    engine::Transform* label = Child(Offer(i), "LabelDesc");
    if (!p || !label) return;
    const std::string range = UIServices::Translate("{0}~{1} level");
    const std::string a = UIServices::Format(range, {"2", "4"});
    const std::string b = UIServices::Format(range, {"4", "5"});
    if (i == 0) Text(label, "Buy again {0} times, must get {1} crew", {std::to_string(p->crew.GetLowerTimes()), a});
    else if (i == 1) Text(label, "Must get {0} crew", {a});
    else if (i == 2) Text(label, "Buy again {0} times, must get {1} crew", {std::to_string(p->crew.GetHigherTimes()), b});
    else if (i == 3) Text(label, "Must get {0} crew", {b});
}

bool CrewGainModules::CheckHasFree() {
    auto p = PlayerSession::Profile();
    return p && p->CheckCrewHaveFreeGain();
}

// Switches the free cell between its two states and refreshes the dust count in both. Each branch
// undoes what the other set, including the label colour.
void CrewGainModules::RefreshFreeGain() {
    engine::Transform* cell = OfferData(freeIndex) ? Offer(freeIndex) : nullptr;
    if (cell) {
        engine::Transform* price = cell->Find("LabelGG");
        // No countdown is started or stopped in this branch. One that is still running ends itself
        // at its next tick, and since it calls this method itself, the calls don't go on in a
        // circle.
        if (CheckHasFree()) {
            SetOn(cell->Find("ItemFree"), false);
            Text(price, "Free");
            if (auto* l = Get<widgets::Widget>(price)) l->color = FREE_COLOR;
            SetOn(cell->Find("BtnOpen/SpriteMark"), true);
        } else {
            SetOn(cell->Find("BtnOpen/SpriteMark"), false);
            SetOn(cell->Find("ItemFree"), true);
            Raw(price, std::to_string(GetGemOrGoldPrice(freeIndex)));
            if (auto* l = Get<widgets::Widget>(price)) l->color = widgets::Rgba(255, 255, 255, 255);
            // Stopping the previous countdown first keeps a single one running; two would turn the
            // clock hand twice a second.
            StopCoroutine(countdown_);
            countdown_ = StartCoroutine(FreeCrewCountdown());
        }
    }
    RefreshGold();
}

// Despite its name, GoldNum shows the player's dust, or 0 without a profile.
void CrewGainModules::RefreshGold() {
    auto p = PlayerSession::Profile();
    if (GoldNum) Raw(&GoldNum->transform(), GameConfig::ConvertNumberToSpecialFormat(ShownCount(p ? p->dust : 0, "dust")));
}

// Ticks once a second until the free offer is back, then lets RefreshFreeGain redraw the cell and
// ends. It also ends when the profile is gone.
engine::Routine CrewGainModules::FreeCrewCountdown() {
    while (true) {
        auto p = PlayerSession::Profile();
        if (!p) co_return;
        if (CheckHasFree()) {
            RefreshFreeGain();
            co_return;
        }
        engine::Transform* free = Child(Offer(freeIndex), "ItemFree");
        if (auto* l = Get<widgets::Label>(Child(free, "LabelCountdown")))
            l->SetTextRaw(OutsiderValue::TimeLeft(CrewTs(*p) - GameTime::getTime(), -1, false, true));
        if (engine::Transform* sec = Child(free, "SpriteClock/SpriteSec")) {
            engine::Vector3 e = sec->localEulerAngles();
            // A quarter turn per tick, so the hand is back where it began after four seconds.
            e.z -= 90;
            sec->SetLocalEulerAngles(e);
        }
        co_await engine::WaitForSeconds(1.0f);
    }
}

void CrewGainModules::Press(int i, int price, int currency) {
    auto p = PlayerSession::Profile();
    if (!p) return;
    // Kept in a member because the shortage pop-up's callback continues in CallbackBuy, which
    // takes no index.
    crewIdx = i;
    engine::Ref<CrewGainModules> self(this);
    if (currency == 4 && p->gold < price) {
        // Passes the missing amount, for example 300 for a price of 1000 with 700 gold, and a
        // callback that goes on with the purchase.
        ShowNotEnough(4, price - p->gold, [self] {
            if (self) self->CallbackBuy();
        });
        return;
    }
    if (currency == 3 && p->gem < price) {
        // The free offer must pass even with too few gems. Otherwise the gem pop-up opens without
        // a callback, so buying takes another press.
        if (i == freeIndex && CheckHasFree()) CallbackBuy();
        else ShowNotEnough(3, 0, nullptr);
        return;
    }
    CallbackBuy();
}

void CrewGainModules::CallbackBuy() {
    auto p = PlayerSession::Profile();
    if (!p) return;
    engine::Ref<CrewGainModules> self(this);
    engine::Ref<MasterControlBase> root(masterControl.get());
    std::weak_ptr<Player> who = p;
    // Copied because another press can change crewIdx before the reply arrives.
    const int idx = crewIdx;
    // The request names the player and the offer but no price, so the balance check in Press just
    // decides which pop-up appears.
    OutsiderIO::BuyCrewMsg(
        [self, root, who, idx](std::shared_ptr<CrewBuyRes> r) {
            auto pl = who.lock();
            if (!r || !pl) return;
            if (!r->success) {
                // Spent meanwhile on another device: the server's balances, so
                // the next press meets the shortage pop-up.
                pl->UpdateRefusedBalances(*r);
                MasterSeam::RefreshTopCurrency();
                return;
            }
            // Taken before the profile is updated, since the report needs the balances from before
            // and after the purchase.
            const int gold = pl->gold, gem = pl->gem;
            pl->UpdateCrewBuyInfo(*r);
            AnalyticsReport::PlayerBuyCrewRecord(pl->id, pl->name, gold, gem, pl->gold, pl->gem, GetGemOrGoldType(idx),
                                                 GetGemOrGoldPrice(idx), std::to_string(idx), 1);
            MasterSeam::RefreshTopCurrency();
            CrewModule::needRefreshMark = true;
            if (!self) {
                // The recruiting tab went first: the reveal still names the crew, over the page shown now.
                engine::GameObject* go = root ? Create(REWARD_TEMPLATE, &root->transform()) : nullptr;
                if (auto* pop = go ? go->GetComponent<CrewRewardPop>() : nullptr) pop->Show(root.get(), r->crewContent);
                return;
            }
            // The purchase can change the remaining count and use up the free offer, so both are
            // redrawn before the reveal covers the page.
            self->RefreshGainDesc(idx);
            self->RefreshFreeGain();
            engine::GameObject* go = Create(REWARD_TEMPLATE, PageOf(*self));
            if (auto* pop = go ? go->GetComponent<CrewRewardPop>() : nullptr) pop->Show(self->masterControl.get(), r->crewContent);
        },
        p->id, idx);
}

// Checks each frame whether the guide belongs on the free cell, and ends once the "crew" guide is
// finished or the profile is gone. isGuideShow remembers the current state, so showing and hiding
// happen on a change and not in every frame.
engine::Routine CrewGainModules::ShowGainGuide() {
    co_await engine::WaitForSeconds(0.5f);
    while (true) {
        auto p = PlayerSession::Profile();
        if (!p || p->CheckGuideFinish("crew")) co_return;
        if (p->CheckHasGuideCrew() || !CheckHasFree()) {
            if (isGuideShow) HideItemGuide();
            isGuideShow = false;
        } else if (!isGuideShow) {
            ShowItemGuide(Offer(freeIndex), {0, 0, 0}, true);
            isGuideShow = true;
        }
        co_await engine::WaitForEndOfFrame{};
    }
}

void CrewGainModules::BackClick() {
    BackToPage(*this);
}

// ------------------------------------------------------------ the reveal

void CrewRewardPop::Deserialize(const engine::Fields& f) {
    f.GetRef("labelTitle", labelTitle);
    f.GetRef("animationCrewGain", animationCrewGain);
    f.GetRef("spriteBg", spriteBg);
    f.GetRef("gridReward", gridReward);
    f.GetRef("btnConfirm", btnConfirm);
}

// InitUI hides the slots and the background before the coroutine starts, so nothing from the
// template shows ahead of the animation.
void CrewRewardPop::Show(MasterControlBase* mc, const std::vector<std::string>& keys) {
    SetMasterControl(mc, 2);
    crewKeys = keys;
    InitUI();
    engine::Ref<CrewRewardPop> self(this);
    // Null stands where the other pop-ups pass their btnDisable, so just the confirm button is
    // bound here.
    BindClose(btnConfirm.get(), nullptr, [self] {
        if (self) self->Close();
    });
    StartCoroutine(PlayReward());
}

void CrewRewardPop::InitUI() {
    if (animationCrewGain) animationCrewGain->SetActive(false);
    if (spriteBg) spriteBg->SetActive(false);
    if (labelTitle) Text(&labelTitle->transform(), "Crew recruited");
    if (btnConfirm) Text(btnConfirm->transform().Find("LabelBN"), "Claim");
    for (int i = 0; gridReward && i < gridReward->transform().childCount(); ++i)
        SetOn(gridReward->transform().GetChild(i), false);
}

// Plays in three steps: the opening effect for 0.7 seconds, the icons shrinking into place for
// 0.3, then the names and card backgrounds. Keys beyond the number of slots aren't shown.
engine::Routine CrewRewardPop::PlayReward() {
    UIServices::PlayOE("CrewRevFx");
    if (animationCrewGain) animationCrewGain->SetActive(true);
    co_await engine::WaitForSeconds(0.7f);
    if (spriteBg) spriteBg->SetActive(true);
    UIServices::PlayOE("CrewRev");
    engine::Transform* grid = gridReward ? &gridReward->transform() : nullptr;
    for (int i = 0; grid && i < grid->childCount(); ++i) {
        engine::Transform* slot = grid->GetChild(i);
        const CrewArchives* c =
            static_cast<size_t>(i) < crewKeys.size() ? crewseats::Archive(crewKeys[static_cast<size_t>(i)]) : nullptr;
        if (static_cast<size_t>(i) < crewKeys.size() && !c)
            Outlog::Warn("recruited crew key not in the crew table: " + crewKeys[static_cast<size_t>(i)]);
        // A key the crew table lacks leaves its slot hidden.
        SetOn(slot, c != nullptr);
        if (!c) continue;
        const std::string& key = crewKeys[static_cast<size_t>(i)];
        engine::Transform* icon = slot->Find("SpriteIcon");
        SetArchivesIcon(Get<widgets::Sprite>(icon), key);
        SetArchivesBg(Get<widgets::Sprite>(icon), c->color);
        SetOn(slot->Find("hight"), c->GetViewLevel() >= 4);
        if (icon) {
            // Starts at three times the size and shrinks to normal in 0.3 seconds, the same time
            // the wait below lasts. Change both together, or the names appear before the icons
            // have settled.
            icon->SetLocalScale({3, 3, 1});
            auto* t = widgets::TweenScale::Begin(&icon->gameObject(), 0.3f, {1, 1, 1});
            t->method = widgets::TweenMethod::EaseIn;
        }
        SetArchivesName_Wendrift(Get<widgets::Label>(slot->Find("LabelName")), key);
        SetOn(slot->Find("LabelName"), false);
        SetOn(slot->Find("AnimationCrewBg"), false);
    }
    co_await engine::WaitForSeconds(0.3f);
    for (int i = 0; grid && i < grid->childCount(); ++i) {
        // Runs over the unused slots too; those were switched off as a whole above, and this
        // doesn't switch them on again.
        SetOn(grid->GetChild(i)->Find("LabelName"), true);
        SetOn(grid->GetChild(i)->Find("AnimationCrewBg"), true);
    }
}

void CrewRewardPop::Close() {
    if (!gameObject().destroyPending()) engine::Destroy(&gameObject());
}
