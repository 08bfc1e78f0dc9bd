/*
 * Runs the mass dismissal pop-up and the detail list opened from one of its rows. Both work on
 * allLevelKeys, one optional key list per row: tapping a row fills or empties it, and confirming
 * the details overwrites it. Amounts and the price are kept in no field but worked out from those
 * lists and the player's profile when shown. A sale goes from BatchSale, through a confirm
 * question if top-level crew are in it, to Send, whose reply updates the profile first and the
 * screen afterwards. Rows count from 0 in the code and from 1 on screen.
 */
#include "lobby/fleet/CrewBatchPop.h"

#include "core/ShipOutside.h"
#include "engine/Registry.h"
#include "lobby/fleet/CrewConfirmPop.h"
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
#include "widgets/Table.h"

using namespace fleetui;

namespace {

engine::Transform* Tr(const engine::Ref<engine::GameObject>& go) { return go ? &go->transform() : nullptr; }

// Dust for one copy from the given row; row 0 reads the first price entry. A row the price table
// doesn't reach is worth 0, so it adds nothing to the total instead of reading past the end.
int Destroy(int level) {
    const auto& all = ShipOutsideDB::shipOutside.crewPriceInfo;
    return level >= 0 && static_cast<size_t>(level) < all.size() ? all[static_cast<size_t>(level)].destroy : 0;
}

// Asks the profile afresh on each call, so the count can differ between choosing a row and sending
// it. Without a profile it is 0, which makes Chosen drop the key.
int FreeCount(const std::string& key) {
    auto p = PlayerSession::Profile();
    return p ? Player::GetViewCrewQuality(key, p->GetViewCrewDic()) : 0;
}

// The order of this list matters: the entries of a chosen row are matched to it by position.
std::vector<std::string> FreeOfLevel(int level) {
    auto p = PlayerSession::Profile();
    return p ? p->GetSelectLevelCrew(level) : std::vector<std::string>{};
}

// Replaces the click handlers the object already had, so binding it again leaves one handler, not
// two. A null transform, as from a Find without a match, is ignored.
void OnClick(engine::Transform* t, std::function<void()> act) {
    if (!t) return;
    auto* trig = widgets::EventTrigger::Get(&t->gameObject());
    trig->onClick.clear();
    trig->onClick.push_back(std::move(act));
}

}  // namespace

void CrewBatchPop::Deserialize(const engine::Fields& f) {
    f.GetRef("labelTitle", labelTitle);
    f.GetRef("labelDesc", labelDesc);
    f.GetRef("btnDisable", btnDisable);
    f.GetRef("btnClose", btnClose);
    f.GetRef("gridLevel", gridLevel);
    f.GetRef("btnBatchSale", btnBatchSale);
}

// Null without a grid or for a row outside it. Show uses the result unchecked because its loop
// ends at the same child count.
engine::Transform* CrewBatchPop::Row(int level) const {
    engine::Transform* g = Tr(gridLevel);
    return g && level >= 0 && level < g->childCount() ? g->GetChild(level) : nullptr;
}

void CrewBatchPop::Show(MasterControlBase* mc, std::function<void()> cb, engine::Vector3 endPos) {
    SetMasterControl(mc, 1);
    callback = std::move(cb);
    allLevelKeys.clear();
    if (labelTitle) Text(&labelTitle->transform(), "Mass redundancy");
    if (labelDesc) Text(&labelDesc->transform(), "The operation will not dismiss the crew that has been assigned.");
    // The handlers hold this reference and test it first, so one that runs after the pop-up is
    // destroyed does nothing.
    engine::Ref<CrewBatchPop> self(this);
    const int rows = gridLevel ? gridLevel->transform().childCount() : 0;
    for (int level = 0; level < rows; ++level) {
        engine::Transform* row = Row(level);
        const int r = level + 1;
        // The entry must exist before RefreshQuantity is called below, which returns early for a
        // row without one.
        allLevelKeys.emplace_back(std::nullopt);
        Text(row->Find("SpriteDetailFrame/LabelDetail"), "Details");
        OnClick(row->Find("SpriteDetailFrame/LabelDetail"), [self, level] {
            if (!self) return;
            UIServices::PlayOE("ClickBtn");
            self->OpenDetail(level);
        });
        SetOn(row->Find("SpriteDetailFrame"), false);
        SetOn(row->Find("SpriteFrame"), false);
        SpriteName(row->Find("SpriteLevel"), LEVEL_ICON_PREFIX + std::to_string(r));
        // The rare mark goes by position: with five rows it is on the one that reads Lv.5.
        // BatchSale uses the same row count to decide whether to ask first.
        SetOn(row->Find("SpriteQuality"), level == rows - 1);
        Text(row->Find("SpriteQuality/LabelQuality"), "Rare");
        Raw(row->Find("LabelLevel"), "Lv." + std::to_string(r));
        RefreshQuantity(level);
        OnClick(row->Find("SpriteBg"), [self, level] {
            if (!self) return;
            UIServices::PlayOE("ClickBtn");
            self->ToggleRow(level);
        });
    }
    if (btnBatchSale) {
        Text(btnBatchSale->transform().Find("LabelBN"), "Mass redundancy");
        Text(btnBatchSale->transform().Find("TablePrice/LabelDesc"), "Redundancy obtained");
        BtnBindChangeEvent(widgets::EventTrigger::Get(btnBatchSale.get()), [self] {
            if (self) self->BatchSale();
        }, "ClickBtn", true, "_p");
    }
    RefreshPrice();
    BindClose(btnClose.get(), btnDisable.get(), [self] {
        if (self) self->Close();
    });
    PopAnimation();
    m_endPos = endPos;
}

// Flips one row between unchosen and chosen with all its free crew. Choosing again after an edit
// in the details therefore starts from the full list, not from the edited one.
void CrewBatchPop::ToggleRow(int level) {
    if (level < 0 || static_cast<size_t>(level) >= allLevelKeys.size()) return;
    engine::Transform* row = Row(level);
    auto& entry = allLevelKeys[static_cast<size_t>(level)];
    if (entry) {
        entry.reset();
        SetOn(Child(row, "SpriteDetailFrame"), false);
        SetOn(Child(row, "SpriteFrame"), false);
    } else {
        // A level without free crew is stored as chosen too, with an empty list. It gets the plain
        // frame instead of the one with the details link, and BatchSale can tell it from a row
        // never tapped.
        entry = FreeOfLevel(level);
        SetOn(Child(row, "SpriteDetailFrame"), !entry->empty());
        SetOn(Child(row, "SpriteFrame"), entry->empty());
    }
    RefreshQuantity(level);
    RefreshPrice();
}

void CrewBatchPop::ClearRows() {
    // ToggleRow flips, so it may be called just for chosen rows; on the others it would choose
    // them.
    for (size_t level = 0; level < allLevelKeys.size(); ++level)
        if (allLevelKeys[level]) ToggleRow(static_cast<int>(level));
    // Rows skipped above are counted as well, since the wording of an unchosen row depends on
    // whether its level has free crew left.
    for (size_t level = 0; level < allLevelKeys.size(); ++level) RefreshQuantity(static_cast<int>(level));
    RefreshPrice();
}

// Shows the copies the row would dismiss and whether that is the whole level. An unchosen row
// shows x0.
void CrewBatchPop::RefreshQuantity(int level) {
    if (level < 0 || static_cast<size_t>(level) >= allLevelKeys.size()) return;
    const auto& entry = allLevelKeys[static_cast<size_t>(level)];
    int n = 0;
    bool all = true;
    const auto free = FreeOfLevel(level);
    if (entry) {
        // Counts copies, not keys: two chosen keys with 3 and 1 free copies give x4.
        for (const std::string& k : *entry)
            if (!k.empty()) n += FreeCount(k);
        // With free crew a, b, c and the entry a, "", c, position 1 is unchosen and the row
        // doesn't count as all. An entry shorter than the free list fails the same way.
        for (size_t i = 0; i < free.size(); ++i)
            if (i >= entry->size() || (*entry)[i].empty()) all = false;
    } else {
        all = free.empty();
    }
    engine::Transform* row = Row(level);
    Text(Child(row, "NumberTxt"), "AMOUNT");
    Raw(Child(row, "LabelQuantity"), "x" + std::to_string(n));
    Text(Child(row, "LabelSellAll"), all ? "Redundancy all" : "Redundancy");
}

// Turns the row lists into what a sale would send. Unchosen keys and keys without a free copy left
// are dropped, so an empty result can also come from rows that are chosen.
std::vector<std::pair<std::string, int>> CrewBatchPop::Chosen() const {
    std::vector<std::pair<std::string, int>> out;
    for (const auto& entry : allLevelKeys) {
        if (!entry) continue;
        for (const std::string& k : *entry) {
            const int n = k.empty() ? 0 : FreeCount(k);
            if (n > 0) out.emplace_back(k, n);
        }
    }
    return out;
}

void CrewBatchPop::RefreshPrice() {
    int total = 0;
    for (size_t level = 0; level < allLevelKeys.size(); ++level) {
        if (!allLevelKeys[level]) continue;
        // At a price of 20 for the row, keys with 3 and 2 free copies add 60 and 40. The price
        // goes by the row, not by the crew's own record.
        for (const std::string& k : *allLevelKeys[level])
            if (!k.empty()) total += Destroy(static_cast<int>(level)) * FreeCount(k);
    }
    if (!btnBatchSale) return;
    Raw(btnBatchSale->transform().Find("TablePrice/LabelPrice"), std::to_string(total));
    if (auto* t = Get<widgets::Table>(btnBatchSale->transform().Find("TablePrice"))) t->Reposition();
}

void CrewBatchPop::OpenDetail(int level) {
    engine::GameObject* go = Create(DETAIL_TEMPLATE, PageOf(*this));
    engine::Ref<CrewBatchPop> self(this);
    // The details write straight into this pop-up's list for the row, then call back so that the
    // amount and the total follow. Closing them without confirming changes neither.
    if (auto* pop = go ? go->GetComponent<CrewSaleDetailPop>() : nullptr)
        pop->Show(masterControl.get(), this, level, [self](int l) {
            if (!self) return;
            self->RefreshQuantity(l);
            self->RefreshPrice();
        });
}

// Decides between a warning, a question and sending at once. Nothing is sent from here while the
// question is open.
void CrewBatchPop::BatchSale() {
    const auto chosen = Chosen();
    if (chosen.empty()) {
        // An entry with a value but nothing to dismiss gets a different warning from no chosen row
        // at all.
        bool any = false;
        for (const auto& e : allLevelKeys) any = any || e.has_value();
        ShowLabelWarn(any ? "No crew can be redundancy" : "Please select the level of crew to be redundancy", {});
        return;
    }
    const int rows = static_cast<int>(allLevelKeys.size());
    bool top = false;
    for (const auto& [k, n] : chosen) {
        // The crew's view level counts from 1, so it can be compared with the number of rows: with
        // five rows, one crew of level 5 is enough to ask. A key missing from the crew table
        // doesn't trigger the question.
        const CrewArchives* c = crewseats::Archive(k);
        top = top || (c && c->GetViewLevel() == rows);
    }
    if (!top) {
        Send();
        return;
    }
    engine::Ref<CrewBatchPop> self(this);
    engine::GameObject* go = Create(CrewConfirmPop::TEMPLATE, PageOf(*this));
    if (auto* pop = go ? go->GetComponent<CrewConfirmPop>() : nullptr)
        pop->Show(masterControl.get(), "Mass redundancy",
                  UIServices::Format(UIServices::Translate("{0} level crew is very valuable, please consider carefully"),
                                     {std::to_string(rows)}),
                  [self] {
                      if (self) self->Send();
                  });
}

// Chosen is evaluated again here, so the counts sent are those at the moment of sending, not those
// from before the confirm question.
void CrewBatchPop::Send() {
    auto p = PlayerSession::Profile();
    if (!p) return;
    std::map<std::string, int> ids;
    for (const auto& [k, n] : Chosen()) ids[k] = n;
    if (ids.empty()) return;
    engine::Ref<CrewBatchPop> self(this);
    // The reply may come after the player object or the pop-up is gone. The weak pointer keeps the
    // request from prolonging the player's life, and the callback is copied so that it can run
    // without the pop-up.
    std::weak_ptr<Player> who = p;
    OutsiderIO::DestroyCrewMsg(
        [self, who, cb = callback](std::shared_ptr<CrewDealRes> r) {
            auto pl = who.lock();
            if (!r || !pl) return;
            if (!r->success) {
                // Dismissed or seated meanwhile on another device of the account:
                // the refusal's crews are the server's. The pop-up stays, its rows
                // counted afresh and unchosen, since their choices were of copies
                // that may be gone.
                pl->UpdateCrewDealInfo(*r);
                MasterSeam::RefreshTopDust();
                // The rows are recounted from the profile, so this has to follow its update. A
                // refusal that brings neither items nor crew leaves the choices as they were.
                if (self && (r->item || r->crew)) self->ClearRows();
                if (cb) cb();
                return;
            }
            pl->UpdateCrewDealInfo(*r);
            if (!self) {
                // The pop-up went first: the top bar and the archives page still follow.
                MasterSeam::RefreshTopDust();
                if (cb) cb();
                return;
            }
            // The dust flies from the world origin to the dust icon.
            MasterSeam::RollDust({}, self->m_endPos);
            // The profile already holds the new crew when the callback runs, and the pop-up closes
            // last because its callback and target position are still needed.
            if (self->callback) self->callback();
            self->Close();
        },
        p->id, ids, p->crew.decks);
}

// The check keeps a second close in the same frame from destroying the object twice.
void CrewBatchPop::Close() {
    if (!gameObject().destroyPending()) engine::Destroy(&gameObject());
}

// ------------------------------------------------------------ details of one level

void CrewSaleDetailPop::Deserialize(const engine::Fields& f) {
    f.GetRef("labelTitle", labelTitle);
    f.GetRef("btnDisable", btnDisable);
    f.GetRef("btnClose", btnClose);
    f.GetRef("gridSelect", gridSelect);
    f.GetRef("btnConfirm", btnConfirm);
    f.GetRef("btnCancel", btnCancel);
}

// Lists the level's free crew with their current choice. Edits stay in selectStatus until Confirm,
// so cancelling needs no undo.
void CrewSaleDetailPop::Show(MasterControlBase* mc, CrewBatchPop* batch, int level, std::function<void(int)> cb) {
    SetMasterControl(mc, 2);
    owner = batch;
    crewLevel = level;
    callback = std::move(cb);
    // Copies the row's list if the row is chosen; otherwise selectKeys isn't filled here.
    if (batch && level >= 0 && static_cast<size_t>(level) < batch->allLevelKeys.size() &&
        batch->allLevelKeys[static_cast<size_t>(level)])
        selectKeys = *batch->allLevelKeys[static_cast<size_t>(level)];
    auto p = PlayerSession::Profile();
    levelKeys = p ? p->GetSelectLevelCrew(level) : std::vector<std::string>{};
    if (labelTitle) Text(&labelTitle->transform(), "Details");
    if (btnConfirm) Text(btnConfirm->transform().Find("LabelBN"), "Confirm");
    if (btnCancel) Text(btnCancel->transform().Find("LabelBN"), "Cancel");
    // One flag per key, made before the loop so that keys without an item have one too. Those stay
    // false, and Confirm writes them as unchosen.
    selectStatus.assign(levelKeys.size(), false);
    engine::Ref<CrewSaleDetailPop> self(this);
    engine::Transform* grid = Tr(gridSelect);
    for (size_t i = 0; i < levelKeys.size(); ++i) {
        const std::string& key = levelKeys[i];
        const CrewArchives* c = crewseats::Archive(key);
        engine::GameObject* go = grid && c ? Create(ITEM_TEMPLATE, grid) : nullptr;
        if (!go) continue;
        // Toggle finds the item again by this name.
        go->name = key;
        engine::Transform* t = &go->transform();
        if (c->color >= 0 && c->color <= 2) SpriteName(t, std::array<std::string, 3>{item_bg_GRAY, item_bg_BLUE, item_bg_VIOLET}[static_cast<size_t>(c->color)]);
        SetArchivesIcon(Get<widgets::Sprite>(t->Find("SpriteIcon")), key);
        SetArchivesObtained(Get<widgets::Label>(t->Find("LabelObtained")), key, FreeCount(key));
        SetArchivesName_Wendrift(Get<widgets::Label>(t->Find("LabelName")), key);
        SetArchivesGridValue(Get<widgets::Grid>(t->Find("GridValue")), key);
        // Matched by position: the row list a, "", c ticks the first and third item.
        selectStatus[i] = i < selectKeys.size() && !selectKeys[i].empty();
        SetOn(t->Find("SpriteSelectBg/SpriteSelect"), selectStatus[i]);
        const int idx = static_cast<int>(i);
        OnClick(t->Find("SpriteSelectBg"), [self, idx] {
            if (!self) return;
            UIServices::PlayOE("ClickBtn");
            self->Toggle(idx);
        });
    }
    if (auto* g = Get<widgets::Grid>(grid)) g->Reposition();
    StartCoroutine(ResetScrollLater());
    // The inner handler copies self and fn, since this helper's own captures are references that
    // end with Show.
    auto bind = [&](engine::GameObject* go, void (CrewSaleDetailPop::*fn)()) {
        if (go)
            BtnBindChangeEvent(widgets::EventTrigger::Get(go), [self, fn] {
                if (self) (self.get()->*fn)();
            }, "ClickBtn", true, "_p");
    };
    bind(btnConfirm.get(), &CrewSaleDetailPop::Confirm);
    bind(btnCancel.get(), &CrewSaleDetailPop::Close);
    BindClose(btnClose.get(), btnDisable.get(), [self] {
        if (self) self->Close();
    });
    PopAnimation();
}

void CrewSaleDetailPop::Toggle(int i) {
    if (i < 0 || static_cast<size_t>(i) >= selectStatus.size()) return;
    selectStatus[static_cast<size_t>(i)] = !selectStatus[static_cast<size_t>(i)];
    engine::Transform* grid = Tr(gridSelect);
    if (!grid) return;
    // Searches by name because positions can differ: if b of a, b, c has no crew table entry, c
    // has index 2 but is the second item created.
    for (int c = 0; c < grid->childCount(); ++c)
        if (grid->GetChild(c)->gameObject().name == levelKeys[static_cast<size_t>(i)])
            SetOn(grid->GetChild(c)->Find("SpriteSelectBg/SpriteSelect"), selectStatus[static_cast<size_t>(i)]);
}

void CrewSaleDetailPop::Confirm() {
    if (owner && crewLevel >= 0 && static_cast<size_t>(crewLevel) < owner->allLevelKeys.size()) {
        std::vector<std::string> keys;
        // Writes an empty string for each unticked key to keep the list aligned with the free
        // crew. With nothing ticked the row still counts as chosen, at x0.
        for (size_t i = 0; i < levelKeys.size(); ++i) keys.push_back(selectStatus[i] ? levelKeys[i] : std::string());
        owner->allLevelKeys[static_cast<size_t>(crewLevel)] = std::move(keys);
        if (callback) callback(crewLevel);
    }
    Close();
}

// Waits for two frame ends so that the reset comes after the frame in which Show created and
// arranged the items.
engine::Routine CrewSaleDetailPop::ResetScrollLater() {
    co_await engine::WaitForEndOfFrame{};
    co_await engine::WaitForEndOfFrame{};
    ResetScroll(Tr(gridSelect));
}

void CrewSaleDetailPop::Close() {
    if (!gameObject().destroyPending()) engine::Destroy(&gameObject());
}
