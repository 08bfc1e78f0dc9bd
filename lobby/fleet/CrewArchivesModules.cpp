/*
 * Lists the crew table as filterable cards and lets the player recruit or dismiss a single crew.
 * Clicking a card opens CrewDealPop, which checks the request, asks for confirmation and sends it
 * through OutsiderIO. The reply updates the player's profile first, and the card and the page are
 * then redrawn from that profile. A callback handed down from the page carries the refresh back,
 * and it also works when the pop-up has gone before the reply. Scene objects are held in Ref
 * handles that the callbacks test before use.
 */
#include "lobby/fleet/CrewArchivesModules.h"

#include <algorithm>

#include "core/GameConfig.h"
#include "core/KeelhornFileMgr.h"
#include "core/Outlog.h"
#include "core/ShipOutside.h"
#include "engine/Registry.h"
#include "lobby/fleet/CrewBatchPop.h"
#include "lobby/fleet/CrewConfirmPop.h"
#include "lobby/fleet/CrewModule.h"
#include "lobby/fleet/CrewSeats.h"
#include "lobby/fleet/FleetUi.h"
#include "lobby/fleet/ShipPanel.h"
#include "session/MasterSeam.h"
#include "session/OutsiderIO.h"
#include "session/PlayerSession.h"
#include "session/records/ReplyRecords.h"
#include "ui/UIServices.h"
#include "widgets/EventTrigger.h"
#include "widgets/Grid.h"
#include "widgets/ScrollView.h"

using namespace fleetui;

namespace {

engine::Transform* Tr(const engine::Ref<engine::GameObject>& go) { return go ? &go->transform() : nullptr; }

// Changes each occurrence of the character, not just the last one; ApplyFilter depends on this
// when it switches sprite names.
std::string Replace(std::string s, char from, char to) {
    std::replace(s.begin(), s.end(), from, to);
    return s;
}

// The level is used directly as an index into the price table, so level 0 is the first entry.
// Outside the table the result is null: Recruit then stops, while Fill shows a price of 0.
const CrewPrice* PriceOf(int level) {
    const auto& all = ShipOutsideDB::shipOutside.crewPriceInfo;
    return level >= 0 && static_cast<size_t>(level) < all.size() ? &all[static_cast<size_t>(level)] : nullptr;
}

}  // namespace

// ------------------------------------------------------------ the archives page

void CrewArchivesModules::Deserialize(const engine::Fields& f) {
    f.GetRef("gridArchives", gridArchives);
    f.GetRef("tableFilter", tableFilter);
    f.GetRef("btnBatchSale", btnBatchSale);
    f.GetRef("GoldNum", GoldNum);
    f.GetRef("logoIcon", logoIcon);
}

// The order matters: InitCards creates the cards that RefreshGridArchives and ApplyFilter then
// walk over. InitCards appends without clearing the grid, so Show belongs to a freshly created
// page; a second call would add a second set of cards.
void CrewArchivesModules::Show(MasterControlBase* mc) {
    masterControl = mc;
    selectLevel = WHOLE_LEVEL;
    selectType = WHOLE_TYPE;
    InitFilters();
    InitCards();
    RefreshGridArchives();
    engine::Ref<CrewArchivesModules> self(this);
    if (btnBatchSale) {
        Text(btnBatchSale->transform().Find("LabelBN"), "Mass redundancy");
        BtnBindChangeEvent(widgets::EventTrigger::Get(btnBatchSale.get()), [self] {
            if (!self) return;
            engine::GameObject* go = Create(BATCH_TEMPLATE, PageOf(*self));
            if (auto* pop = go ? go->GetComponent<CrewBatchPop>() : nullptr)
                pop->Show(self->masterControl.get(), [self] {
                    if (self) self->RefreshGridArchives();
                }, self->EndPos());
        }, "ClickBtn", true, "_p");
    }
    ApplyFilter("GridLevel", selectLevel);
    ApplyFilter("GridType", selectType);
}

void CrewArchivesModules::InitFilters() {
    engine::Transform* f = Tr(tableFilter);
    Text(Child(f, "LabelLevelFilter"), "Level filtering");
    Text(Child(f, "LabelTypeFilter"), "Kind filtering");
    engine::Ref<CrewArchivesModules> self(this);
    auto bind = [&](engine::Transform* b, std::function<void()> act) {
        auto* trig = widgets::EventTrigger::Get(&b->gameObject());
        // Clearing first leaves one handler per button even if the binding runs again.
        trig->onPress.clear();
        trig->onPress.push_back(std::move(act));
    };
    engine::Transform* levels = Child(f, "GridLevel");
    // A button's position is its filter value. Button 0 is labelled "*", and button 3 is labelled
    // "3" and passes 3 to SetSelectLevel, so the order of the buttons in the scene must match the
    // levels.
    for (int i = 0; levels && i < levels->childCount(); ++i) {
        Raw(levels->GetChild(i)->Find("LabelLevel"), i == 0 ? "*" : std::to_string(i));
        bind(levels->GetChild(i), [self, i] {
            if (self) self->SetSelectLevel(i);
        });
    }
    engine::Transform* types = Child(f, "GridType");
    for (int i = 0; types && i < types->childCount(); ++i)
        bind(types->GetChild(i), [self, i] {
            if (self) self->SetSelectType(i);
        });
    StartCoroutine(RefreshGoldLater(0));
}

void CrewArchivesModules::InitCards() {
    engine::Transform* grid = Tr(gridArchives);
    if (!grid) return;
    engine::Ref<CrewArchivesModules> self(this);
    for (const auto& [key, c] : CrewDB::crewDic) {
        engine::GameObject* go = Create(CARD_TEMPLATE, grid);
        if (!go) return;
        // The object's name doubles as the crew key. RefreshGridArchives and ApplyFilter read it
        // back to find the owned count and the table entry, so a renamed card would lose both.
        go->name = key;
        engine::Transform* t = &go->transform();
        // A colour outside 0 to 2 keeps the template's background instead of indexing past the
        // three sprite names.
        if (c.color >= 0 && c.color <= 2) SpriteName(t, CREW_BG[static_cast<size_t>(c.color)]);
        SetArchivesIcon(Get<widgets::Sprite>(t->Find("SpriteIcon")), key);
        Raw(t->Find("LabelName"), c.name);
        Raw(t->Find("LabelName/lvLabel"), "LV" + std::to_string(c.GetViewLevel()));
        SetArchivesGridValue(Get<widgets::Grid>(t->Find("GridValue")), key);
        SetOn(t->Find("SpriteNotObtained"), false);
        const std::string k = key;
        auto* trig = widgets::EventTrigger::Get(go);
        trig->onClick.clear();
        trig->onClick.push_back([self, k] {
            if (!self) return;
            UIServices::PlayOE("ClickBtn");
            self->OpenDeal(k);
        });
    }
    if (auto* g = Get<widgets::Grid>(grid)) g->Reposition();
}

// Target point for the dust animation in CrewDealPop. It is read when the pop-up opens, and
// without a logo it is the zero vector.
engine::Vector3 CrewArchivesModules::EndPos() const {
    return logoIcon ? logoIcon->transform().position() : engine::Vector3{};
}

void CrewArchivesModules::OpenDeal(const std::string& key) {
    engine::GameObject* go = Create(DEAL_TEMPLATE, PageOf(*this));
    engine::Ref<CrewArchivesModules> self(this);
    if (auto* pop = go ? go->GetComponent<CrewDealPop>() : nullptr)
        pop->Show(masterControl.get(), key, [self] {
            if (self) self->RefreshGridArchives();
        }, EndPos());
}

// Redraws the owned counts without rebuilding the cards. It is the callback for both the single
// deal and the batch pop-up, so it can run several times for one deal and must stay repeatable.
// With no profile, the cards count as not owned and are drawn at half opacity.
void CrewArchivesModules::RefreshGridArchives() {
    CrewModule::needRefreshMark = true;
    auto p = PlayerSession::Profile();
    engine::Transform* grid = Tr(gridArchives);
    for (int i = 0; grid && i < grid->childCount(); ++i) {
        engine::Transform* card = grid->GetChild(i);
        const int owned = p ? p->GetCrewQuality(card->gameObject().name) : 0;
        if (auto* w = Get<widgets::Widget>(card)) w->SetAlpha(owned > 0 ? 1.0f : 0.5f);
        SetArchivesObtained(Get<widgets::Label>(card->Find("LabelObtained")), card->gameObject().name, owned);
    }
    StartCoroutine(RefreshGoldLater(2));
}

// The profile is fetched after the wait, so the label shows the dust at that moment and not the
// amount when the routine was started. With no profile it shows the count for 0.
engine::Routine CrewArchivesModules::RefreshGoldLater(float seconds) {
    co_await engine::WaitForSeconds(seconds);
    auto p = PlayerSession::Profile();
    if (GoldNum) Raw(&GoldNum->transform(), GameConfig::ConvertNumberToSpecialFormat(ShownCount(p ? p->dust : 0, "dust")));
}

void CrewArchivesModules::SetSelectLevel(int levelIndex) {
    selectLevel = levelIndex;
    ApplyFilter("GridLevel", selectLevel);
}

void CrewArchivesModules::SetSelectType(int typeIndex) {
    selectType = typeIndex;
    ApplyFilter("GridType", selectType);
}

// Marks the chosen button in one row, then decides the visibility of the cards from both filters.
// The parameters affect just the button row; the cards go by selectLevel and selectType, so the
// setters store the new value before calling this.
void CrewArchivesModules::ApplyFilter(const char* gridName, int selected) {
    engine::Transform* buttons = Child(Tr(tableFilter), gridName);
    for (int i = 0; buttons && i < buttons->childCount(); ++i) {
        engine::Transform* b = buttons->GetChild(i);
        const bool on = i == selected;
        // The state is a digit in the sprite name: "sailor_lv_tab_select_0" would become
        // "sailor_lv_tab_select_1" when chosen. Every 0 or 1 in the name is switched, so a name
        // with another such digit in it would turn into a different sprite.
        if (auto* s = Get<widgets::Sprite>(b)) s->spriteName = on ? Replace(s->spriteName, '0', '1') : Replace(s->spriteName, '1', '0');
        if (auto* s = Get<widgets::Sprite>(b->Find("Sprite"))) s->SetEnabled(on);
        // The chosen button stops taking presses, so the current filter cannot be selected again.
        Collider(b, !on);
    }
    engine::Transform* grid = Tr(gridArchives);
    for (int i = 0; grid && i < grid->childCount(); ++i) {
        engine::Transform* card = grid->GetChild(i);
        const CrewArchives* c = crewseats::Archive(card->gameObject().name);
        // Both conditions must hold. With level 3 and WHOLE_TYPE chosen, a card shows if its view
        // level is 3, whatever its type. A card whose name is not in the crew table is hidden.
        const bool show = c && (selectLevel == WHOLE_LEVEL || c->GetViewLevel() == selectLevel) &&
                          (selectType == WHOLE_TYPE || c->GetViewType() == selectType);
        SetOn(card, show);
    }
    if (auto* g = Get<widgets::Grid>(grid)) g->Reposition();
    ResetScroll(grid);
}

void CrewArchivesModules::BackClick() {
    BackToPage(*this);
}

// ------------------------------------------------------------ recruit and dismiss one

void CrewDealPop::Deserialize(const engine::Fields& f) {
    // The explicit std::pair in the first entry fixes the element type for the braced entries
    // after it, so a field added here must have the same reference type as labelTitle.
    for (auto [name, ref] : {std::pair{"labelTitle", &labelTitle}, {"labelName", &labelName},
                             {"labelObtained", &labelObtained}, {"spriteIcon", &spriteIcon}, {"m_itemBg", &m_itemBg},
                             {"gridValue", &gridValue}, {"btnBuy", &btnBuy}, {"btnSell", &btnSell},
                             {"btnClose", &btnClose}, {"btnDisable", &btnDisable}, {"animationBuy", &animationBuy},
                             {"animationSell", &animationSell}})
        f.GetRef(name, *ref);
}

// The key has to be stored before Fill, which looks up the crew by it. The callback runs after a
// deal is answered and again when the pop-up is destroyed, so it must tolerate repeated calls.
void CrewDealPop::Show(MasterControlBase* mc, const std::string& key, std::function<void()> cb, engine::Vector3 endPos) {
    SetMasterControl(mc, 1);
    crewKey = key;
    callback = std::move(cb);
    Fill();
    engine::Ref<CrewDealPop> self(this);
    auto bind = [&](engine::GameObject* go, void (CrewDealPop::*fn)()) {
        if (go)
            BtnBindChangeEvent(widgets::EventTrigger::Get(go), [self, fn] {
                if (self) (self.get()->*fn)();
            }, "ClickBtn", true, "_p");
    };
    bind(btnBuy.get(), &CrewDealPop::Recruit);
    bind(btnSell.get(), &CrewDealPop::Dismiss);
    BindClose(btnClose.get(), btnDisable.get(), [self] {
        if (self) self->Close();
    });
    PopAnimation();
    m_endPos = endPos;
}

void CrewDealPop::Fill() {
    const CrewArchives* c = crewseats::Archive(crewKey);
    auto p = PlayerSession::Profile();
    if (labelTitle) Text(&labelTitle->transform(), "Management Crew");
    if (labelObtained) Raw(&labelObtained->transform(), "X" + std::to_string(ShownCount(p ? p->GetCrewQuality(crewKey) : 0, "crew copies")));
    if (animationSell) animationSell->SetActive(false);
    if (animationBuy) animationBuy->SetActive(false);
    if (!c) return;  // a key the crew table lacks shows no card
    if (labelName) {
        Raw(&labelName->transform(), "LV" + std::to_string(c->GetViewLevel()));
        Text(labelName->transform().Find("CrewName"), c->name);
    }
    if (m_itemBg && c->color >= 0 && c->color <= 2)
        SpriteName(&m_itemBg->transform(), CrewArchivesModules::CREW_BG[static_cast<size_t>(c->color)]);
    if (spriteIcon) SetArchivesIcon(spriteIcon->GetComponent<widgets::Sprite>(), crewKey);
    if (gridValue) SetArchivesGridValue(gridValue->GetComponent<widgets::Grid>(), crewKey);
    // The price goes by the stored level, while the name label shows GetViewLevel(). The two are
    // separate values, so do not use one in place of the other.
    const CrewPrice* price = PriceOf(c->level);
    if (btnBuy) {
        Text(btnBuy->transform().Find("LabelDesc"), "Recruitment needs");
        Raw(btnBuy->transform().Find("TablePrice/LabelPrice"), std::to_string(price ? price->create : 0));
    }
    if (btnSell) {
        Text(btnSell->transform().Find("LabelDesc"), "Redundancy obtained");
        Raw(btnSell->transform().Find("TablePrice/LabelPrice"), std::to_string(price ? price->destroy : 0));
    }
    RefreshSell();
}

// Brings the count and the dismiss button in line with the profile. With no copies left the button
// is greyed and its collider is switched off. The reply handlers call this after updating the
// profile, because it reads the count from there.
void CrewDealPop::RefreshSell() {
    auto p = PlayerSession::Profile();
    const bool owned = p && p->GetCrewQuality(crewKey) > 0;
    if (labelObtained) Raw(&labelObtained->transform(), "X" + std::to_string(ShownCount(p ? p->GetCrewQuality(crewKey) : 0, "crew copies")));
    if (!btnSell) return;
    if (owned) RestoreSprite(&btnSell->transform(), false);
    else DisableSprite(&btnSell->transform(), false);
    Collider(&btnSell->transform(), owned);
}

// Checks the request before asking; nothing is spent until the reply arrives. Dust equal to the
// price is enough. The dust check comes first, so a player who is both short of dust and at
// CREW_LIMIT sees the dust warning.
void CrewDealPop::Recruit() {
    auto p = PlayerSession::Profile();
    const CrewArchives* c = crewseats::Archive(crewKey);
    const CrewPrice* price = c ? PriceOf(c->level) : nullptr;
    if (!p || !price) return;
    if (p->dust < price->create) {
        ShowLabelWarn("Not enough archives!", {});
        return;
    }
    if (p->GetCrewQuality(crewKey) >= CREW_LIMIT) {
        ShowLabelWarn("Reach limit", {});
        return;
    }
    engine::Ref<CrewDealPop> self(this);
    engine::GameObject* go = Create(CrewConfirmPop::TEMPLATE, PageOf(*this));
    if (auto* pop = go ? go->GetComponent<CrewConfirmPop>() : nullptr)
        pop->Show(masterControl.get(), "Recruitment", "Are you sure about recruitment?", [self] {
            if (self) self->SendCreate();
        });
}

// Finds the decks that could not keep their line-up with one copy fewer. With 3 copies owned, a
// deck seating 3 is listed, while a deck seating 2 is not, since 2 copies remain.
std::vector<int> CrewDealPop::AffectedDecks() const {
    std::vector<int> out;
    auto p = PlayerSession::Profile();
    if (!p) return out;
    const int owned = p->GetCrewQuality(crewKey);
    for (size_t d = 0; d < p->crew.decks.size(); ++d) {
        const auto& crews = p->crew.decks[d].crews;
        // Without the owned > 0 test, a crew with no copies would match every deck, because 0 >= 0
        // holds.
        if (std::count(crews.begin(), crews.end(), crewKey) >= owned && owned > 0) out.push_back(static_cast<int>(d));
    }
    return out;
}

void CrewDealPop::Dismiss() {
    auto p = PlayerSession::Profile();
    if (!p || p->GetCrewQuality(crewKey) <= 0) return;
    const std::vector<int> affected = AffectedDecks();
    std::string names;
    for (int d : affected) {
        if (!names.empty()) names += ", ";
        const std::string& n = p->crew.decks[static_cast<size_t>(d)].name;
        // An unnamed deck is shown by its number counted from 1, so index 0 reads "1".
        names += n.empty() ? std::to_string(d + 1) : n;
    }
    const std::string sure = UIServices::Translate("Are you sure about redundancy?");
    const std::string text =
        affected.empty() ? sure
                         : UIServices::Format(UIServices::Translate("{0}The crew has been assigned to: \n{1}"), {sure, names});
    // The list of decks is captured by value, so SendDestroy empties seats in the same decks that
    // the question named.
    engine::Ref<CrewDealPop> self(this);
    engine::GameObject* go = Create(CrewConfirmPop::TEMPLATE, PageOf(*this));
    if (auto* pop = go ? go->GetComponent<CrewConfirmPop>() : nullptr) {
        pop->Show(masterControl.get(), "Redundancy", text, [self, affected] {
            if (self) self->SendDestroy(affected);
        });
        // Deck names are the player's text: shown as written.
        if (pop->labelContent) Raw(&pop->labelContent->transform(), text);
    }
}

// Recruited or dismissed meanwhile on another device of the account: what the
// refusal carries (dust, the owned crews, the line-ups) is the server's, so the
// card shows the copies there are and the next press is judged on them.
void CrewDealPop::TakeRefusedDeal(Player& pl, const CrewDealRes& r, const engine::Ref<CrewDealPop>& self,
                                  const std::function<void()>& cb) {
    pl.UpdateCrewDealInfo(r);
    MasterSeam::RefreshTopDust();
    // The callback comes as a separate argument, not through self, so the page is refreshed even
    // if the card has been closed.
    if (self) self->RefreshSell();
    if (cb) cb();
}

void CrewDealPop::SendCreate() {
    auto p = PlayerSession::Profile();
    if (!p) return;
    engine::Ref<CrewDealPop> self(this);
    // The waiting request does not keep the profile alive. If the profile has been released by the
    // time the reply comes, lock() gives null and the reply is dropped.
    std::weak_ptr<Player> who = p;
    OutsiderIO::CreateCrewMsg(
        [self, who, cb = callback](std::shared_ptr<CrewDealRes> r) {
            auto pl = who.lock();
            if (!r || !pl) return;
            if (!r->success) {
                TakeRefusedDeal(*pl, *r, self, cb);
                return;
            }
            // The profile must be updated first: RefreshSell and the page's callback both read
            // their counts from it.
            pl->UpdateCrewDealInfo(*r);
            MasterSeam::RefreshTopDust();
            if (!self) {
                // The pop-up went first: the archives page still shows the new counts.
                if (cb) cb();
                return;
            }
            self->RefreshSell();
            if (self->callback) self->callback();
            self->StartCoroutine(self->PlayBuy());
        },
        p->id, crewKey);
}

// Dismisses one copy and empties at most one seat in each affected deck. With 3 copies owned and 3
// seated, the first matching seat is cleared and the other two stay, which fits the 2 copies left.
void CrewDealPop::SendDestroy(std::vector<int> affected) {
    auto p = PlayerSession::Profile();
    if (!p) return;
    // The seats change on the copy that is sent; the profile takes them only on success.
    std::vector<Deck> decks = p->crew.decks;
    bool emptied = false;
    for (int d : affected) {
        auto& crews = decks[static_cast<size_t>(d)].crews;
        auto it = std::find(crews.begin(), crews.end(), crewKey);
        if (it != crews.end()) {
            // The string is cleared but not erased, so the seats after it keep their positions.
            it->clear();
            emptied = true;
        }
    }
    engine::Ref<CrewDealPop> self(this);
    std::weak_ptr<Player> who = p;
    OutsiderIO::DestroyCrewMsg(
        [self, who, decks, emptied, cb = callback](std::shared_ptr<CrewDealRes> r) {
            auto pl = who.lock();
            if (!r || !pl) return;
            if (!r->success) {
                TakeRefusedDeal(*pl, *r, self, cb);
                return;
            }
            pl->UpdateCrewDealInfo(*r);
            // A reply without a line-up leaves the copy that was sent as the new state. When the
            // reply does carry one, the sent copy must not overwrite it.
            if (!r->crew) pl->crew.decks = decks;
            // Saved after the line-up is settled, so the device gets the final decks. If no seat
            // was emptied, the file is left alone.
            if (emptied) KeelhornFileMgr::Instance().SaveCrewDecks(pl->crew.decks);
            // With the card gone there is no animation to run, so the dust display is refreshed
            // here at once. Otherwise PlaySell takes over and rolls the dust.
            if (!self) {
                MasterSeam::RefreshTopDust();
                if (cb) cb();
                return;
            }
            self->RefreshSell();
            if (self->callback) self->callback();
            self->StartCoroutine(self->PlaySell());
        },
        p->id, {{crewKey, 1}}, decks);
}

engine::Routine CrewDealPop::PlayBuy() {
    if (animationBuy) animationBuy->SetActive(true);
    UIServices::PlayOE("Recruitment");
    co_await engine::WaitForSeconds(1.5f);
    if (animationBuy) animationBuy->SetActive(false);
}

// Runs for about 1.2 seconds: 0.9 before the dust starts to fly and 0.3 until the effect is
// hidden. Without a portrait, the flight starts from the zero vector.
engine::Routine CrewDealPop::PlaySell() {
    if (animationSell) animationSell->SetActive(true);
    UIServices::PlayOE("Redundancy");
    co_await engine::WaitForSeconds(0.9f);
    // The returned dust flies from the portrait to the dust icon.
    MasterSeam::RollDust(spriteIcon ? spriteIcon->transform().position() : engine::Vector3{}, m_endPos);
    co_await engine::WaitForSeconds(0.3f);
    if (animationSell) animationSell->SetActive(false);
}

void CrewDealPop::Close() {
    // A second press on a closing pop-up does nothing. The final callback is left to OnDestroy, so
    // it also runs when the object is destroyed by another route.
    if (!gameObject().destroyPending()) engine::Destroy(&gameObject());
}

void CrewDealPop::OnDestroy() {
    // Lets the closing work run once, however often this is called. The top dust is refreshed here
    // as well, which covers a pop-up closed before PlaySell reached its dust roll.
    if (closed_) return;
    closed_ = true;
    if (callback) callback();
    MasterSeam::RefreshTopDust();
}
