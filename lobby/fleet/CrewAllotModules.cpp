/*
 * Lets the player fill, swap and empty the crew seats of a deck, with seats grouped by three
 * colours and a side pane that shows the totals, a pick list or the seated crew. Edits go into
 * selectDeck, a working copy of one profile deck, and RefreshCrewCell both redraws a seat and
 * saves the copy when it differs. The seat being edited is known by its colour, passed along
 * through the callbacks, and by selectOrderIndex, its place within that colour. A press on a seat
 * sets that index first, and the pane built next acts on it. Separate coroutines run the tutorial
 * pointer and close the deck list.
 */
#include "lobby/fleet/CrewAllotModules.h"

#include <algorithm>
#include <cmath>

#include "core/FontDB.h"
#include "core/KeelhornFileMgr.h"
#include "core/Outlog.h"
#include "core/ShipOutside.h"
#include "engine/Input.h"
#include "engine/Registry.h"
#include "lobby/fleet/CrewConfirmPop.h"
#include "lobby/fleet/CrewModule.h"
#include "lobby/fleet/CrewRenamePop.h"
#include "lobby/fleet/CrewSeats.h"
#include "lobby/fleet/FleetUi.h"
#include "lobby/fleet/ShipPanel.h"
#include "session/BattleResultApply.h"
#include "session/MasterSeam.h"
#include "session/OutsiderIO.h"
#include "session/PlayerSession.h"
#include "ui/UIServices.h"
#include "widgets/EventTrigger.h"
#include "widgets/Grid.h"
#include "widgets/Root.h"
#include "widgets/ScrollView.h"

using namespace fleetui;

namespace {

engine::Transform* Tr(const engine::Ref<engine::GameObject>& go) { return go ? &go->transform() : nullptr; }

// Higher level first; equal levels by ascending portrait id.
void SortCandidates(std::vector<std::pair<std::string, int>>& list) {
    // Neither archive is checked for null, so each key in the list must be in the crew table;
    // GetSelectAllotCrew drops the others before it sorts.
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
        const CrewArchives* x = crewseats::Archive(a.first);
        const CrewArchives* y = crewseats::Archive(b.first);
        if (x->level != y->level) return x->level > y->level;
        return x->man_id < y->man_id;
    });
}

void Reposition(engine::Transform* grid) {
    if (auto* g = Get<widgets::Grid>(grid)) g->Reposition();
}

}  // namespace

void CrewAllotModules::Deserialize(const engine::Fields& f) {
    f.GetRef("itemRight", itemRight);
    f.GetRef("btnSelect", btnSelect);
    f.GetRef("btnUnloadAll", btnUnloadAll);
    f.GetRef("gridDeck", gridDeck);
    f.GetRef("spriteSelect", spriteSelect);
    f.GetRef("gridGray", gridGray);
    f.GetRef("gridWhite", gridWhite);
    f.GetRef("gridBlue", gridBlue);
}

// Gives null for a colour outside 0 to 2, an unset grid or an index past the grid's children.
// Callers use it as their range check, so a layout with fewer cells than CELLS simply skips the
// rest.
engine::Transform* CrewAllotModules::Cell(int color, int k) const {
    if (color < 0 || color > 2 || !cellGrids[static_cast<size_t>(color)]) return nullptr;
    engine::Transform* g = &cellGrids[static_cast<size_t>(color)]->transform();
    return k >= 0 && k < g->childCount() ? g->GetChild(k) : nullptr;
}

engine::Transform* CrewAllotModules::DeckEntry(int i) const {
    engine::Transform* g = Tr(gridDeck);
    return g && i >= 0 && i < g->childCount() ? g->GetChild(i) : nullptr;
}

// ------------------------------------------------------------ opening

void CrewAllotModules::Show(MasterControlBase* mc) {
    masterControl = mc;
    // InitData comes first because it fills cellGrids and selectDeck. The drawing in InitUI and
    // the binding of the cells both look seats up through those grids, and would find none before
    // that.
    InitData();
    InitUI();
    BindDecksEvent();
    for (int c = 0; c < 3; ++c) BindCellsEvent(c);
    StartCoroutine(ShowAllotGuide());
}

void CrewAllotModules::InitData() {
    guideParent.reset();
    isGuideShow = guideFinish = decksHasShow = false;
    auto p = PlayerSession::Profile();
    // Without a profile deck 0 is asked for, and SetSelectDeck then leaves selectDeck empty.
    SetSelectDeck(p ? p->dock.GetCurrentDeck() : 0);
    cellGrids = {gridGray, gridWhite, gridBlue};
    selectOrderIndex = 0;
}

void CrewAllotModules::InitUI() {
    if (btnUnloadAll) Text(btnUnloadAll->transform().Find("LabelBN"), "Remove all");
    if (spriteSelect) spriteSelect->transform().SetLocalScale({0, 0, 0});
    for (int c = 0; c < 3; ++c) InitDisplayCells(c);
    // The list is shown and hidden through the parent of gridDeck, which CloseDecks and the select
    // button also toggle.
    if (gridDeck && gridDeck->transform().parent()) gridDeck->transform().parent()->gameObject().SetActive(false);
    RefreshDecks();
    RefreshDecksData();
    const auto& order = ShipOutsideDB::shipOutside.crewColorOrder;
    // The tutorial first points at the first cell of the first colour in crewColorOrder;
    // ShowAllotSelect later moves it to a crew entry.
    guideParent = order.empty() ? nullptr : Cell(order[0], 0);
}

// CellsDic holds, for each colour, the child indices that stay visible; other children of the grid
// are switched off. It decides only what is displayed, while locked or open is drawn by
// RefreshCrewCell.
void CrewAllotModules::InitDisplayCells(int color) {
    if (color < 0 || color > 2 || !cellGrids[static_cast<size_t>(color)]) return;
    engine::Transform* g = &cellGrids[static_cast<size_t>(color)]->transform();
    const std::vector<int>& shown = CellsDic[static_cast<size_t>(color)];
    for (int i = 0; i < g->childCount(); ++i)
        SetOn(g->GetChild(i), std::find(shown.begin(), shown.end(), i) != shown.end());
}

// Loads a deck into selectDeck by value, so edits don't touch the profile until SaveSelectDeck
// copies them back. An index with no deck falls back to 0 when the profile has decks, and
// selectDeckIndex follows it so that saving goes to the deck on show.
void CrewAllotModules::SetSelectDeck(int deckIndex) {
    auto p = PlayerSession::Profile();
    const Deck* d = p ? p->crew.DeckAt(deckIndex) : nullptr;
    if (!d && p && !p->crew.decks.empty()) {
        Outlog::Warn("crew deck " + std::to_string(deckIndex) + " is not among the decks; the first is shown");
        deckIndex = 0;
        d = p->crew.DeckAt(0);
    }
    selectDeckIndex = deckIndex;
    selectDeck = d ? d->crews : std::vector<std::string>{};
}

void CrewAllotModules::RefreshDecks() {
    if (btnSelect) Raw(btnSelect->transform().Find("LabelBN"), GetViewDeckName(selectDeckIndex, false));
    auto p = PlayerSession::Profile();
    const int decks = p ? static_cast<int>(p->crew.decks.size()) : 0;
    engine::Transform* g = Tr(gridDeck);
    for (int i = 0; g && i < g->childCount(); ++i) {
        engine::Transform* e = g->GetChild(i);
        // An entry past the profile's decks has nothing to edit.
        SetOn(e, i < decks);
        SpriteName(e, i == selectDeckIndex ? SELECT_DECK : NOT_SELECT_DECK);
        Raw(e->Find("LabelName"), GetViewDeckName(i, false));
    }
}

void CrewAllotModules::RefreshDecksData() {
    // The seats go first: RefreshCrewCell blanks the next-level labels and draws the locked
    // sprite, and ShowNextLevel then marks one of those locked seats. In the other order the mark
    // would be wiped.
    for (int c = 0; c < 3; ++c) RefreshCrewCells(c);
    ShowNextLevel();
    ShowCrewProperty();
}

std::vector<std::optional<std::string>> CrewAllotModules::GetCrewKeysByColor(int color) const {
    return crewseats::KeysByColor(selectDeck, color);
}

// Covers each of the CELLS positions, not just the keys returned, so a position past the end of
// the list is drawn as locked.
void CrewAllotModules::RefreshCrewCells(int color) {
    const auto keys = GetCrewKeysByColor(color);
    for (int k = 0; k < CELLS; ++k)
        RefreshCrewCell(k, static_cast<size_t>(k) < keys.size() ? keys[static_cast<size_t>(k)] : std::nullopt, color);
}

// A key has three states: no value is a locked seat, an empty string is an open seat without crew,
// and text is the crew seated there. The labels are cleared in all three, so a mark left by
// ShowNextLevel does not survive a redraw.
void CrewAllotModules::RefreshCrewCell(int k, const std::optional<std::string>& key, int color) {
    engine::Transform* cell = Cell(color, k);
    if (cell && color >= 0 && color <= 2) {
        const size_t c = static_cast<size_t>(color);
        Raw(cell->Find("LabelLevel"), "");
        Raw(cell->Find("LabelNextLevel"), "");
        Text(cell->Find("LabelOpen"), "");
        engine::Transform* icon = cell->Find("icon");
        if (!key) {
            SetOn(icon, false);
            SpriteName(cell, CELL_PREFIX[c] + LOCKED_CELL_SUFFIX);
            SetOn(cell->Find("Sprite"), false);
        } else if (key->empty() || !crewseats::Archive(*key)) {
            // A key the crew table lacks shows as an empty seat.
            if (!key->empty()) Outlog::Warn("crew key not in the crew table: " + *key);
            SetOn(icon, false);
            SpriteName(cell, CELL_PREFIX_NEW[c]);
            SetOn(cell->Find("Sprite"), false);
        } else {
            SetOn(icon, true);
            SetCrewIcon(Get<widgets::Sprite>(icon), *key);
            SetOn(cell->Find("Sprite"), true);
        }
    }
    // Saving here means that redrawing a seat is also what stores an edit, so a change to
    // selectDeck must be followed by a refresh. It runs even if the cell was not found, and does
    // nothing when the deck equals the profile's.
    SaveSelectDeck();
}

// Marks the seat that the next captain level opens. The current level indexes crewColorOrder to
// get the colour, and the first locked seat of that colour gets the label: at level 4 the colour
// is order[4] and the label reads "Lv.5". A missing captain counts as level 0.
void CrewAllotModules::ShowNextLevel() {
    auto p = PlayerSession::Profile();
    const auto& order = ShipOutsideDB::shipOutside.crewColorOrder;
    const int level = p && p->crew.caption ? p->crew.caption->level : 0;
    if (level < 0 || static_cast<size_t>(level) >= order.size()) return;
    // The top captain level opens nothing more: no seat waits for a level past it.
    const auto& exp = ShipOutsideDB::shipOutside.crewExp;
    if (!exp.empty() && static_cast<size_t>(level) >= exp.size()) return;
    const int c = order[static_cast<size_t>(level)];
    const int k = GetNextLevelOrderIndex(c);
    engine::Transform* cell = k < 0 || k >= CELLS ? nullptr : Cell(c, k);
    if (!cell || c < 0 || c > 2) return;
    SpriteName(cell, CELL_PREFIX_NEW[static_cast<size_t>(c)]);
    Raw(cell->Find("LabelNextLevel"), "Lv." + std::to_string(level + 1));
    Text(cell->Find("LabelOpen"), "OPEN");
}

// Finds the first locked seat of the colour, or -1 if none is locked.
int CrewAllotModules::GetNextLevelOrderIndex(int color) const {
    const auto keys = GetCrewKeysByColor(color);
    for (size_t k = 0; k < keys.size(); ++k)
        if (!keys[k]) return static_cast<int>(k);
    return -1;
}

// Finds the first open seat without crew, counted within the colour. Locked seats have no value
// and are passed over, and positions from CELLS on are ignored because they have no cell to
// select. A key the crew table lacks is not empty, so such a seat is not offered here.
int CrewAllotModules::GetNextUnmountedOrderIndex(int color) const {
    const auto keys = GetCrewKeysByColor(color);
    for (size_t k = 0; k < keys.size() && k < static_cast<size_t>(CELLS); ++k)
        if (keys[k] && keys[k]->empty()) return static_cast<int>(k);
    return -1;
}

// Unlike the search by colour, this returns a position in the whole of selectDeck.
int CrewAllotModules::GetNextUnmountedCrewIndex() const {
    for (size_t i = 0; i < selectDeck.size(); ++i)
        if (selectDeck[i].empty()) return static_cast<int>(i);
    return -1;
}

// ------------------------------------------------------------ summary

void CrewAllotModules::ShowCrewProperty() {
    engine::Transform* right = Tr(itemRight);
    if (!right) return;
    ClearChildren(right);
    engine::GameObject* go = Create(PROPERTY_TEMPLATE, right);
    if (!go) return;
    engine::Transform* t = &go->transform();
    Text(t->Find("ItemMenu/LabelTitle"), "Crew Total Level");
    engine::Transform* rows = t->Find("ItemProperty/GridValue");
    // The names stop at ten rows, matching the highest index that RefreshProperty reads from the
    // totals.
    for (int i = 0; rows && i < rows->childCount() && i < 10; ++i)
        Text(rows->GetChild(i)->Find("LabelName"), FontDB::CREW_PROPERTY[static_cast<size_t>(i)]);
    RefreshProperty(rows, t->Find("ItemMenu/LabelPR"), 0);
}

// Each row is rounded up before it is added, so the total always equals the sum of the rows on
// screen. Values of 2.2 and 3.3 show as +3 and +4 with a total of +7, where rounding their sum of
// 5.5 would give +6.
void CrewAllotModules::RefreshProperty(engine::Transform* rows, engine::Transform* total, int captionLevel) {
    const auto totals = crewseats::Totals(selectDeck);
    const float m = BattleResultApply::GetCaptainCrewAddition(captionLevel + 1);
    int sum = 0;
    for (int i = 0; rows && i < rows->childCount(); ++i) {
        const int v = static_cast<int>(std::ceil(static_cast<float>(totals[static_cast<size_t>(std::min(i, 9))]) * m));
        sum += v;
        Raw(rows->GetChild(i)->Find("LabelValue"), "+" + std::to_string(v));
    }
    Raw(total, "+" + std::to_string(sum));
}

// ------------------------------------------------------------ marker, saving

void CrewAllotModules::ShowSelectSpriteOnCell(int color) {
    engine::Transform* cell = Cell(color, selectOrderIndex);
    if (!spriteSelect || !cell) return;
    spriteSelect->transform().SetParent(cell, false);
    spriteSelect->transform().SetLocalPosition({0, 0, 0});
    spriteSelect->transform().SetLocalScale({1, 1, 1});
    // A frame on the cell like its seat frame: over the portrait, under the seat's level.
    auto* marker = spriteSelect->GetComponent<widgets::Sprite>();
    if (auto* frame = Get<widgets::Sprite>(cell->Find("Sprite")); marker && frame) marker->depth = frame->depth;
}

// The marker is hidden by a zero scale, which ShowSelectSpriteOnCell sets back to 1, and is
// parented to the pane again so that it no longer belongs to a seat.
void CrewAllotModules::DisabledSelectSpriteOnCell() {
    if (!spriteSelect) return;
    spriteSelect->transform().SetLocalScale({0, 0, 0});
    spriteSelect->transform().SetParent(&transform(), false);
}

// Compares only the seats in selectDeck: a seat the profile deck lacks counts as a change, while
// extra seats in the profile deck do not. With no such deck there is nothing to save to, so the
// answer is false.
bool CrewAllotModules::CheckSelectDeckChange() const {
    auto p = PlayerSession::Profile();
    const Deck* d = p ? p->crew.DeckAt(selectDeckIndex) : nullptr;
    if (!d) return false;
    for (size_t i = 0; i < selectDeck.size(); ++i)
        if (i >= d->crews.size() || d->crews[i] != selectDeck[i]) return true;
    return false;
}

void CrewAllotModules::SaveSelectDeck() {
    if (!CheckSelectDeckChange()) return;
    auto p = PlayerSession::Profile();
    if (!p || selectDeckIndex < 0 || static_cast<size_t>(selectDeckIndex) >= p->crew.decks.size()) return;
    std::vector<std::string>& crews = p->crew.decks[static_cast<size_t>(selectDeckIndex)].crews;
    // Only seats present in both lists are copied, so saving never changes the length of the
    // profile's deck.
    for (size_t i = 0; i < crews.size() && i < selectDeck.size(); ++i) crews[i] = selectDeck[i];
    KeelhornFileMgr::Instance().SaveCrewDecks(p->crew.decks);
}

Player::CrewCounts CrewAllotModules::GetSelectDeckDic() const { return Player::GetTotalDic(selectDeck); }

void CrewAllotModules::UnloadAllCellValue() {
    // The strings are emptied but the vector keeps its length, because seats are addressed by
    // position and an empty string is what marks an open seat.
    for (std::string& s : selectDeck) s.clear();
}

void CrewAllotModules::CallbackUnloadAll() {
    UnloadAllCellValue();
    DisabledSelectSpriteOnCell();
    // This one call empties the seats on screen, saves the deck through RefreshCrewCell and puts
    // the totals back in the side pane.
    RefreshDecksData();
    CrewModule::needRefreshMark = true;
}

// Dropping guideParent matters even when no pointer is on show: ShowAllotGuide runs each frame and
// would otherwise bring it up again at the old place. It stays away until ShowAllotSelect supplies
// a new parent.
void CrewAllotModules::HideAllotGuide() {
    guideParent.reset();
    if (isGuideShow) {
        HideItemGuide();
        isGuideShow = false;
    }
}

void CrewAllotModules::RefreshMenuLevel(engine::Transform* gridLevel, int levelIndex) {
    for (int i = 0; gridLevel && i < gridLevel->childCount(); ++i)
        SpriteName(gridLevel->GetChild(i), i == levelIndex ? SELECT_LEVEL : NOT_SELECT_LEVEL);
}

// ------------------------------------------------------------ decks and cells

void CrewAllotModules::BindDecksEvent() {
    // The callbacks hold a Ref and test it before use, so one that runs after this pane has gone
    // does nothing. The handler lists are cleared before each addition, so that a second Show does
    // not make one press act twice.
    engine::Ref<CrewAllotModules> self(this);
    if (btnSelect) {
        auto* trig = widgets::EventTrigger::Get(btnSelect.get());
        trig->onRelease.clear();
        // The list opens on release while Update watches for the start of a press, so the press
        // that opens it is not taken as the one that closes it. The button's collider stays off
        // until CloseDecks restores it.
        trig->onRelease.push_back([self] {
            if (!self || !self->gridDeck || !self->gridDeck->transform().parent()) return;
            self->gridDeck->transform().parent()->gameObject().SetActive(true);
            self->decksHasShow = true;
            Collider(&self->btnSelect->transform(), false);
        });
    }
    engine::Transform* g = Tr(gridDeck);
    for (int i = 0; g && i < g->childCount(); ++i) {
        engine::Transform* e = g->GetChild(i);
        auto* trig = widgets::EventTrigger::Get(&e->gameObject());
        trig->onPress.clear();
        trig->onPress.push_back([self, i] {
            if (!self) return;
            UIServices::PlayOE("ClickBtn");
            // The deck has to be loaded before the redraws, which read selectDeckIndex and
            // selectDeck. Edits to the deck being left were already saved when their seats were
            // redrawn.
            self->SetSelectDeck(i);
            self->RefreshDecks();
            self->DisabledSelectSpriteOnCell();
            self->RefreshDecksData();
        });
        if (engine::Transform* edit = e->Find("BtnEdit")) {
            auto* et = widgets::EventTrigger::Get(&edit->gameObject());
            et->onPress.clear();
            et->onPress.push_back([self, i] {
                if (!self) return;
                UIServices::PlayOE("ClickBtn");
                self->OpenRename(i);
            });
        }
    }
    if (btnUnloadAll)
        BtnBindChangeEvent(widgets::EventTrigger::Get(btnUnloadAll.get()), [self] {
            if (!self) return;
            engine::GameObject* go = Create(CrewConfirmPop::TEMPLATE, PageOf(*self));
            if (auto* pop = go ? go->GetComponent<CrewConfirmPop>() : nullptr)
                pop->Show(self->masterControl.get(), "Remove all", "Are you sure you want to remove all?", [self] {
                    if (self) self->CallbackUnloadAll();
                });
        }, "ClickBtn", true, "_p");
}

void CrewAllotModules::OpenRename(int deck) {
    engine::GameObject* go = Create(RENAME_TEMPLATE, PageOf(*this));
    engine::Ref<CrewAllotModules> self(this);
    if (auto* pop = go ? go->GetComponent<CrewRenamePop>() : nullptr)
        pop->Show(masterControl.get(), GetViewDeckName(deck, false), deck, [self] {
            if (self) self->RefreshDecks();
        });
}

void CrewAllotModules::CloseDecks() {
    // Several presses can each start a closing coroutine before the first one finishes; the flag
    // lets only the first do the work.
    if (!decksHasShow) return;
    decksHasShow = false;
    if (gridDeck && gridDeck->transform().parent()) gridDeck->transform().parent()->gameObject().SetActive(false);
    if (btnSelect) Collider(&btnSelect->transform(), true);
}

engine::Routine CrewAllotModules::CloseDecksAtFrameEnd() {
    // The press that closes the list still reaches the entry under it.
    co_await engine::WaitForEndOfFrame{};
    CloseDecks();
}

void CrewAllotModules::Update() {
    if (!decksHasShow) return;
    const bool touch = engine::Input::touchCount() > 0 && engine::Input::GetTouch(0).phase == engine::TouchPhase::Began;
    // Touch and mouse are both checked, and any press closes the list, whether it lands on an
    // entry or elsewhere.
    if (touch || engine::Input::GetMouseButtonDown(0)) StartCoroutine(CloseDecksAtFrameEnd());
}

void CrewAllotModules::BindCellsEvent(int color) {
    engine::Ref<CrewAllotModules> self(this);
    for (int k = 0; k < CELLS; ++k) {
        engine::Transform* cell = Cell(color, k);
        if (!cell) continue;
        auto* trig = widgets::EventTrigger::Get(&cell->gameObject());
        trig->onPress.clear();
        // Only the colour and position are captured. PressCell looks up the key when the press
        // comes, so the bindings stay right after a deck change or an edit.
        trig->onPress.push_back([self, color, k] {
            if (self) self->PressCell(color, k);
        });
    }
}

// Routes a press by the state of the seat: locked seats are refused, empty ones open the pick list
// and filled ones open the pane for dismissing or changing. A key the crew table lacks goes to the
// pick list, in line with how the seat is drawn.
void CrewAllotModules::PressCell(int color, int k) {
    const auto keys = GetCrewKeysByColor(color);
    if (static_cast<size_t>(k) >= keys.size() || !keys[static_cast<size_t>(k)]) {
        Outlog::Debug("Has Locked");
        return;
    }
    UIServices::PlayOE("ClickBtn");
    selectOrderIndex = k;
    ShowSelectSpriteOnCell(color);
    const std::string& key = *keys[static_cast<size_t>(k)];
    if (key.empty() || !crewseats::Archive(key)) {
        // The old guide parent must be dropped before ShowAllotSelect, which sets a new one on its
        // first entry; reversed, the new one would be lost.
        HideAllotGuide();
        ShowAllotSelect(color);
    } else {
        ShowAllotChange(color, key);
    }
}

// ------------------------------------------------------------ guide, closing, back key

engine::Routine CrewAllotModules::ShowAllotGuide() {
    co_await engine::WaitForSeconds(0.8f);
    while (true) {
        auto p = PlayerSession::Profile();
        if (!p || p->CheckGuideFinish("crew")) co_return;
        if (!p->CheckHasGuideCrew()) {
            HideAllotGuide();
        } else if (!isGuideShow && guideParent) {
            ShowItemGuide(guideParent.get(), {0, 30, 0}, true);
            isGuideShow = true;
        }
        if (guideFinish) {
            HideAllotGuide();
            p->SetGameGuide("crew");
            OutsiderIO::ChangeGuideMsg([](std::shared_ptr<ChangeGuideRes>) {}, p->id, p->gameNewGuide);
        }
        co_await engine::WaitForEndOfFrame{};
    }
}

void CrewAllotModules::OnDestroy() {
    // The device copy already holds every change; the lobby gets it now.
    if (saved_) return;
    saved_ = true;
    if (auto p = PlayerSession::Profile()) p->AutoSaveCrewDecks(false, false);
}

void CrewAllotModules::BackClick() {
    // With the replace screen open, back closes only that screen; the next press leaves the page.
    if (isShowRepalce) {
        DestroyAllotReplace();
        return;
    }
    BackToPage(*this);
}

// ------------------------------------------------------------ seat editing

std::vector<std::pair<std::string, int>> CrewAllotModules::GetSelectAllotCrew(int color,
                                                                              const std::string& currentCrew) const {
    std::vector<std::pair<std::string, int>> out;
    auto p = PlayerSession::Profile();
    if (!p) return out;
    const auto inDeck = GetSelectDeckDic();
    for (const auto& [key, owned] : p->GetCrewDic()) {
        const CrewArchives* c = crewseats::Archive(key);
        if (!c || c->color != color || key == currentCrew) continue;
        auto it = inDeck.find(key);
        const int left = owned - (it == inDeck.end() ? 0 : it->second);
        if (left > 0) out.emplace_back(key, left);
    }
    SortCandidates(out);
    return out;
}

// SeatIndex turns the colour and the place within it into a position in selectDeck; one that falls
// outside is ignored. This alters the working copy alone, so the caller must refresh the cell to
// draw and save it.
void CrewAllotModules::ChangeSelectCellValue(int color, const std::string& crewKey) {
    const int i = crewseats::SeatIndex(color, selectOrderIndex);
    if (i >= 0 && static_cast<size_t>(i) < selectDeck.size()) selectDeck[static_cast<size_t>(i)] = crewKey;
}

engine::Transform* CrewAllotModules::AddEntry(engine::Transform* grid, const std::string& key, int count, int color,
                                              std::function<void()> act) {
    engine::GameObject* go = Create(ENTRY_TEMPLATE, grid);
    if (!go) return nullptr;
    // The object's name carries the crew key. ShowNextSelectCell matches entries to candidates by
    // it, and the replace screen uses it to find the entry that was clicked.
    go->name = key;
    engine::Transform* t = &go->transform();
    SetArchivesIcon(Get<widgets::Sprite>(t->Find("SpriteIcon")), key);
    SetArchivesObtained(Get<widgets::Label>(t->Find("LabelObtained")), key, count);
    SetArchivesGridValue(Get<widgets::Grid>(t->Find("GridValue")), key);
    if (color >= 0 && color <= 2) SpriteName(t, CREW_BG[static_cast<size_t>(color)]);
    SetArchivesName_Wendrift(Get<widgets::Label>(t->Find("LabelName")), key);
    SetArchivesLevel_Wendrift(Get<widgets::Label>(t->Find("LabelName/lvLabel")), key);
    SetOn(t->Find("SpriteNotObtained"), false);
    BtnBindScrollItemEvent(widgets::EventTrigger::Get(go), widgets::Rgba(255, 255, 255), std::move(act), "ClickBtn");
    return t;
}

void CrewAllotModules::ShowAllotSelect(int color) {
    engine::Transform* right = Tr(itemRight);
    if (!right) return;
    ClearChildren(right);
    engine::GameObject* go = Create(SELECT_TEMPLATE, right);
    if (!go) return;
    // ShowNextSelectCell finds the open pick list by this name.
    go->name = "ItemAllotSelect";
    engine::Transform* t = &go->transform();
    Text(t->Find("LabelTitle"), FontDB::CREW_MENU[1]);
    engine::Ref<CrewAllotModules> self(this);
    if (engine::Transform* close = t->Find("BtnClose"))
        BtnBindChangeEvent(widgets::EventTrigger::Get(&close->gameObject()), [self] {
            if (!self) return;
            self->ShowCrewProperty();
            self->DisabledSelectSpriteOnCell();
        }, "ClickBtn", true, "_p");
    if (engine::Transform* gain = t->Find("BtnGain")) {
        Text(gain->Find("LabelBN"), FontDB::CREW_MENU[2]);
        BtnBindChangeEvent(widgets::EventTrigger::Get(&gain->gameObject()), [] { MasterSeam::ForwardCrewItem(2); },
                           "ClickBtn", true, "_p");
    }
    if (engine::Transform* marker = t->Find("ScrollSelect/SpriteSelect")) SetOn(marker, false);
    const auto candidates = GetSelectAllotCrew(color, "");
    engine::Transform* warn = t->Find("LabelWarn");
    Text(warn, "No crew to allocate");
    SetOn(warn, candidates.empty());
    engine::Transform* grid = t->FindDeep("GridSelect");
    engine::Transform* first = nullptr;
    for (const auto& [key, n] : candidates) {
        const std::string k = key;
        engine::Transform* e = AddEntry(grid, key, n, color, [self, k, color] {
            if (self) self->ChooseCrew(k, color);
        });
        if (!first) first = e;
    }
    Reposition(grid);
    ResetScroll(grid);
    // Gives the tutorial a new target, the first crew on offer. With no candidates guideParent is
    // left alone.
    if (first) guideParent = first;
}

// The order matters: the seat is written and redrawn while selectOrderIndex still points at it,
// and only then does ShowNextSelectCell move on. HideAllotGuide follows because that step may have
// built a new list and set guideParent again.
void CrewAllotModules::ChooseCrew(const std::string& key, int color) {
    ChangeSelectCellValue(color, key);
    RefreshCrewCell(selectOrderIndex, key, color);
    ShowNextSelectCell(color);
    CrewModule::needRefreshMark = true;
    HideAllotGuide();
    guideFinish = true;
}

// Carries the player on to the next empty seat. The same colour is tried first, from its first
// seat and not from the one just filled, then colours 0 to 2 in order. If colour 1 is full, colour
// 0 has no open seat and colour 2 does, the marker moves to colour 2 and a new list is built. When
// no seat is left, the totals return and the marker goes.
void CrewAllotModules::ShowNextSelectCell(int selectColor) {
    int k = GetNextUnmountedOrderIndex(selectColor);
    if (k >= 0) {
        selectOrderIndex = k;
        ShowSelectSpriteOnCell(selectColor);
        // The pick list stays: its counts follow the deck.
        engine::Transform* list = itemRight ? itemRight->transform().Find("ItemAllotSelect") : nullptr;
        if (!list) return;
        const auto candidates = GetSelectAllotCrew(selectColor, "");
        engine::Transform* grid = list->FindDeep("GridSelect");
        for (int i = 0; grid && i < grid->childCount(); ++i) {
            engine::Transform* e = grid->GetChild(i);
            auto it = std::find_if(candidates.begin(), candidates.end(),
                                   [&](const auto& c) { return c.first == e->gameObject().name; });
            // Entries are hidden or shown, not rebuilt: a crew whose last spare copy was just
            // seated drops out of the candidates and its entry disappears.
            SetOn(e, it != candidates.end());
            if (it != candidates.end()) SetArchivesObtained(Get<widgets::Label>(e->Find("LabelObtained")), it->first, it->second);
        }
        SetOn(list->Find("LabelWarn"), candidates.empty());
        Reposition(grid);
        return;
    }
    for (int c = 0; c < 3; ++c) {
        k = GetNextUnmountedOrderIndex(c);
        if (k < 0) continue;
        selectOrderIndex = k;
        ShowSelectSpriteOnCell(c);
        ShowAllotSelect(c);
        return;
    }
    ShowCrewProperty();
    DisabledSelectSpriteOnCell();
}

// Offers three ways on from a filled seat: close, dismiss or change. Nothing in the deck changes
// until Dismiss is pressed, or until a choice is confirmed on the replace screen that Change
// opens.
void CrewAllotModules::ShowAllotChange(int color, const std::string& crewKey) {
    engine::Transform* right = Tr(itemRight);
    if (!right) return;
    ClearChildren(right);
    engine::GameObject* go = Create(CHANGE_TEMPLATE, right);
    if (!go) return;
    engine::Transform* t = &go->transform();
    Text(t->Find("LabelTitle"), "Crew Replace");
    engine::Ref<CrewAllotModules> self(this);
    auto bind = [&](const char* name, const char* label, std::function<void()> act) {
        engine::Transform* b = t->Find(name);
        if (!b) return;
        if (label) Text(b->Find("LabelBN"), label);
        BtnBindChangeEvent(widgets::EventTrigger::Get(&b->gameObject()), std::move(act), "ClickBtn", true, "_p");
    };
    bind("BtnClose", nullptr, [self] {
        if (!self) return;
        self->ShowCrewProperty();
        self->DisabledSelectSpriteOnCell();
    });
    bind("BtnUnload", "Dismiss", [self, color] {
        if (!self) return;
        // The seat is emptied first, so the pick list built afterwards counts the dismissed copy
        // as spare again. selectOrderIndex is unchanged, so the next pick fills this same seat.
        self->ChangeSelectCellValue(color, "");
        self->RefreshCrewCell(self->selectOrderIndex, std::string(), color);
        self->ShowAllotSelect(color);
        CrewModule::needRefreshMark = true;
    });
    const std::string key = crewKey;
    bind("BtnChange", "Change", [self, color, key] {
        if (self) self->ShowAllotReplace(color, key);
    });
    AddItemAllotDetail(t->Find("ItemArchives"), crewKey, color);
}

void CrewAllotModules::AddItemAllotDetail(engine::Transform* parent, const std::string& crewKey, int color) {
    engine::GameObject* go = parent ? Create(DETAIL_TEMPLATE, parent) : nullptr;
    if (!go) return;
    engine::Transform* t = &go->transform();
    t->SetLocalPosition({-15, -30, 0});
    t->SetLocalScale({0.75f, 0.75f, 1});
    auto p = PlayerSession::Profile();
    // Shows the copies owned in the profile, not those left over after seating, and 0 without a
    // profile.
    Raw(t->Find("own"), "X" + std::to_string(ShownCount(p ? p->GetCrewQuality(crewKey) : 0, "crew copies")));
    if (color >= 0 && color <= 2) SpriteName(t->Find("SpriteIcon/bg"), CREW_BG[static_cast<size_t>(color)]);
    SetArchivesIcon(Get<widgets::Sprite>(t->Find("SpriteIcon")), crewKey);
    SetArchivesName_Wendrift(Get<widgets::Label>(t->Find("LabelName")), crewKey);
    SetArchivesGridValue(Get<widgets::Grid>(t->Find("GridValue")), crewKey);
}

void CrewAllotModules::AddItemAllotDetail_Wendrift(engine::Transform* parent, const std::string& crewKey, int color) {
    engine::GameObject* go = parent ? Create(DETAIL_W_TEMPLATE, parent) : nullptr;
    if (!go) return;
    // The name is more than a label: the replace screen's Change button reads the chosen crew key
    // from it.
    go->name = crewKey;
    engine::Transform* t = &go->transform();
    t->SetLocalPosition({206, -65, 0});
    SetArchivesIcon(Get<widgets::Sprite>(t->Find("SpriteIcon")), crewKey);
    if (color >= 0 && color <= 2) SpriteName(t->Find("bg"), CHANGE_CREW_BG[static_cast<size_t>(color)]);
    SetArchivesName_Wendrift(Get<widgets::Label>(t->Find("LabelName")), crewKey);
    SetArchivesGridValue(Get<widgets::Grid>(t->Find("GridValue")), crewKey);
}

void CrewAllotModules::ShowAllotReplace(int color, const std::string& crewKey) {
    engine::Transform* parent = transform().parent();
    // The screen is placed beside this pane, under the same parent, because the pane is about to
    // be scaled to zero and a child would vanish with it. If creation fails, the method returns
    // before the pane is hidden.
    engine::GameObject* go = Create(REPLACE_TEMPLATE, parent ? parent : &transform());
    if (!go) return;
    transform().SetLocalScale({0, 0, 0});
    itemAllotReplace = go;
    isShowRepalce = true;
    engine::Transform* t = &go->transform();
    // The screen opens where the pane is; its dark background fills the screen
    // from the screen's centre, whatever the screen's shape.
    if (engine::Transform* bg = t->Find("Bg"))
        if (const widgets::Root* root = widgets::Root::Find(go))
            bg->SetPosition(root->transform().position());
    AddItemAllotDetail_Wendrift(t->Find("ItemLeft/ItemCurrent"), crewKey, color);
    Text(t->Find("ItemLeft/LabelWarn"), "Please select the crew to be replaced");
    engine::Transform* slot = t->Find("ItemLeft/ItemSelect");
    // Starts the slot empty, so the prompt to pick a crew shows until an entry is clicked.
    RefreshAllotReplaceSelect(slot, "", color);
    AddAllotReplaceSelect(t->Find("ItemRight"), slot, color, crewKey);
}

void CrewAllotModules::RefreshAllotReplaceSelect(engine::Transform* slot, const std::string& key, int color) {
    if (!slot) return;
    // The old card goes before a new one is added, because the Change button takes child 0 of this
    // slot as the choice.
    ClearChildren(slot);
    engine::Transform* left = slot->parent();
    SetOn(Child(left, "LabelWarn"), key.empty());
    SetOn(Child(left, "Emptybg"), key.empty());
    if (!key.empty()) AddItemAllotDetail_Wendrift(slot, key, color);
}

void CrewAllotModules::AddAllotReplaceSelect(engine::Transform* parent, engine::Transform* slot, int color,
                                             const std::string& currentCrewKey) {
    engine::GameObject* go = parent ? Create(REPLACE_SELECT_TEMPLATE, parent) : nullptr;
    if (!go) return;
    engine::Transform* t = &go->transform();
    Text(t->Find("LabelTitle"), FontDB::CREW_MENU[1]);
    engine::Ref<CrewAllotModules> self(this);
    engine::Ref<engine::Transform> slotRef(slot);
    engine::Transform* btnReplace = t->Find("BtnReplace");
    engine::Transform* btnBack = t->Find("BtnBack");
    auto bind = [&](engine::Transform* b, const char* label, std::function<void()> act) {
        if (!b) return;
        if (label) Text(b->Find("LabelBN"), label);
        BtnBindChangeEvent(widgets::EventTrigger::Get(&b->gameObject()), std::move(act), "ClickBtn", true, "_p");
    };
    bind(t->Find("BtnClose"), nullptr, [self] {
        if (self) self->DestroyAllotReplace();
    });
    bind(btnBack, "Back", [self] {
        if (self) self->DestroyAllotReplace();
    });
    bind(btnReplace, "Change", [self, slotRef, color] {
        // An empty slot means that nothing has been chosen, so the press is ignored. The key is
        // copied out before the screen is destroyed, and the destruction comes last because it
        // takes the slot and this button with it.
        if (!self || !slotRef || slotRef->childCount() == 0) return;
        const std::string key = slotRef->GetChild(0)->gameObject().name;
        self->ChangeSelectCellValue(color, key);
        self->RefreshCrewCell(self->selectOrderIndex, key, color);
        CrewModule::needRefreshMark = true;
        self->DestroyAllotReplace();
    });
    // Back and Change take turns: Back shows until an entry is clicked, then Change replaces it.
    SetOn(btnReplace, false);
    SetOn(btnBack, true);
    engine::Transform* marker = t->Find("ScrollSelect/SpriteSelect");
    SetOn(marker, false);
    const auto candidates = GetSelectAllotCrew(color, currentCrewKey);
    engine::Transform* warn = t->Find("LabelWarn");
    Text(warn, "No crew to allocate");
    SetOn(warn, candidates.empty());
    engine::Transform* grid = t->FindDeep("GridSelect");
    engine::Ref<engine::Transform> markerRef(marker), replaceRef(btnReplace), backRef(btnBack);
    for (const auto& [key, n] : candidates) {
        const std::string k = key;
        engine::Transform* e = nullptr;
        // A click only previews: it moves the marker, swaps the buttons and fills the slot,
        // leaving the deck untouched. The handler has to exist before AddEntry returns the entry,
        // so it finds that entry by its name in the grid.
        e = AddEntry(grid, key, n, color, [self, k, color, slotRef, markerRef, replaceRef, backRef, grid] {
            if (!self) return;
            if (markerRef && grid) {
                for (int i = 0; i < grid->childCount(); ++i)
                    if (grid->GetChild(i)->gameObject().name == k) {
                        markerRef->SetParent(grid->GetChild(i), false);
                        markerRef->SetLocalPosition({0, 0, 0});
                        markerRef->SetLocalScale({1, 1, 1});
                        markerRef->gameObject().SetActive(true);
                    }
            }
            SetOn(replaceRef.get(), true);
            SetOn(backRef.get(), false);
            self->RefreshAllotReplaceSelect(slotRef.get(), k, color);
        });
        (void)e;
    }
    Reposition(grid);
    if (grid) StartCoroutine(ResetGridSelectOnReplace(engine::Ref<engine::GameObject>(&grid->gameObject())));
}

// The coroutine belongs to the pane, not to the replace screen, so the screen can be closed during
// the two frames it waits. The Ref is therefore tested again before the scroll is reset.
engine::Routine CrewAllotModules::ResetGridSelectOnReplace(engine::Ref<engine::GameObject> grid) {
    co_await engine::WaitForEndOfFrame{};
    co_await engine::WaitForEndOfFrame{};
    if (grid) ResetScroll(&grid->transform());
}

// Ends the replace screen on all of its ways out: close, back, the back key and a confirmed
// change. It undoes what ShowAllotReplace set up by restoring the pane's scale and clearing
// isShowRepalce, so that BackClick leaves the page again.
void CrewAllotModules::DestroyAllotReplace() {
    if (itemAllotReplace) engine::DestroyImmediate(itemAllotReplace.get());
    itemAllotReplace.reset();
    transform().SetLocalScale({1, 1, 1});
    ShowCrewProperty();
    DisabledSelectSpriteOnCell();
    isShowRepalce = false;
}
