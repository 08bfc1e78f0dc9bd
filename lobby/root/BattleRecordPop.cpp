/*
 * Shows the player's past battles as a scrolling list and starts the replay of the one picked.
 * Show clears the state and asks the server for the first page; the reply stores its replays,
 * makes a limited set of row objects, and hands over to ApplyRows, which lays the rows over a
 * window of the replays starting at firstShown. Dragging moves that window, and showing the last
 * loaded replay asks for the next page. Replies may come after the pop-up has gone, so the
 * callbacks hold a Ref and test it first. The saved list of watched battle ids decides whether a
 * row gives away its result, and marks in BattlePanelMarks carry the outcome of a replay back to
 * the next opening.
 */
#include "lobby/root/BattleRecordPop.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

#include "core/FontDB.h"
#include "core/GameCoreSeam.h"
#include "core/KeelhornFileMgr.h"
#include "core/ShipDB.h"
#include "engine/Registry.h"
#include "engine/Resources.h"
#include "engine/Template.h"
#include "lobby/root/BattlePanel.h"
#include "lobby/root/MasterControl.h"
#include "lobby/root/NoReplyRoad.h"
#include "session/AskAgain.h"
#include "session/LobbyMarks.h"
#include "session/OutsiderIOReplies.h"
#include "session/PlayerSession.h"
#include "ui/LocalizedLabel.h"
#include "ui/OutsiderValue.h"
#include "ui/TipTools.h"
#include "ui/UIServices.h"
#include "widgets/Widget.h"

namespace {

// Null goes in and out quietly: a null object or a path that finds nothing gives null, and the
// label and sprite helpers below ignore null. Calls can therefore be chained through template
// parts that may be absent.
engine::GameObject* Child(engine::GameObject* go, const char* path) {
    engine::Transform* t = go ? go->transform().Find(path) : nullptr;
    return t ? &t->gameObject() : nullptr;
}

// Names and legion names are the players' own text: shown as it stands.
void Plain(engine::GameObject* go, const std::string& text) {
    if (auto* l = go ? go->GetComponent<widgets::Label>() : nullptr) l->SetTextRaw(text);
}

// The mode and the result are the game's own words: the player's language shows them.
void Translated(engine::GameObject* go, const std::string& key) { Plain(go, key.empty() ? key : UIServices::Translate(key)); }

// Hands the key to the LocalizedLabel if the object has one; on a plain label the key itself is
// shown, untranslated.
void Key(engine::GameObject* go, const std::string& key) {
    if (!go) return;
    if (auto* l = go->GetComponent<LocalizedLabel>()) l->SetText(key);
    else Plain(go, key);
}

void SpriteName(engine::GameObject* go, const std::string& name) {
    if (auto* s = go ? go->GetComponent<widgets::Sprite>() : nullptr) s->spriteName = name;
}

// Gives null when the template cannot be loaded or there is no parent, so callers test the result
// before using it.
engine::GameObject* Create(const char* path, engine::GameObject* parent) {
    auto t = engine::Resources::LoadTemplate(path);
    if (!t || !parent) return nullptr;
    return t->Instantiate(&parent->transform());
}

// Without a profile the id is empty, and the requests are still sent with it.
std::string PlayerId() {
    const auto p = PlayerSession::Profile();
    return p ? p->id : std::string();
}

}  // namespace

void BattleRecordPop::Deserialize(const engine::Fields& f) { f.Read(*this); }

// Prepares a fresh opening. The watched list is loaded before the marks of the last replay are
// handled, because an unplayable replay is taken out of that list again. The close buttons are
// bound before the check for a denied player, so the pop-up can be closed in that case too.
void BattleRecordPop::Show(MasterControlBase* root) {
    SetMasterControl(root, 1);
    pageIndex = 0;
    isInitLoading = isNextPageLoading = canLoadNextPage = false;
    listVersion.clear();
    replays.clear();
    viewRecord = KeelhornFileMgr::Instance().LoadViewRecord();
    if (labelTitle) Key(&labelTitle->gameObject(), "REPLAY_TITLE");
    // Back from a replay whose recording held no battle: say so, as for any answer that cannot be read.
    const std::string newlyWatched = std::exchange(BattlePanelMarks::replayNewlyWatched, {});
    // Both marks are read and cleared in one step, so the warning comes once and a later opening
    // does not take the same battle off the watched list again.
    if (std::exchange(BattlePanelMarks::replayUnplayable, false)) {
        ShowLabelWarn(outsider_replies::kUnreadableText, {});
        // Not shown, so not watched: its row keeps its result hidden.
        if (auto it = std::find(viewRecord.begin(), viewRecord.end(), newlyWatched);
            !newlyWatched.empty() && it != viewRecord.end()) {
            viewRecord.erase(it);
            KeelhornFileMgr::Instance().SaveViewRecord(viewRecord);
        }
    }
    if (itemLoading) itemLoading->SetActive(false);
    engine::Ref<BattleRecordPop> self(this);
    if (btnDisable) BtnBindEvent(widgets::EventTrigger::Get(btnDisable.get()), [self] { if (self) self->BackClick(); }, "");
    if (btnClose)
        BtnBindChangeEvent(widgets::EventTrigger::Get(btnClose.get()), engine::Color{1, 1, 1, 1},
                           [self] { if (self) self->BackClick(); }, "ClickBtn");
    if (scrollItemRecord) {
        auto* l = widgets::EventListener::Get(scrollItemRecord.get());
        l->onDrag = [self](engine::GameObject*, engine::Vector2 d) { if (self) self->DragList(d); };
        // Letting go drops the unfinished part of a row, so the next drag starts from zero.
        l->onDragEnd = [self](engine::GameObject*) { if (self) self->dragRest = 0.0f; };
    }
    PopAnimation();
    // Paired with the SwitchCamera(true) in OnDestroy.
    if (auto* mc = dynamic_cast<MasterControl*>(root)) mc->SwitchCamera(false);
    const auto p = PlayerSession::Profile();
    // A denied player gets the note in place of the list: the return below comes before any
    // request is sent, so no rows are made and no page can load.
    if (p && p->deniedReplay) {
        engine::GameObject* parent = scrollItemRecord ? &scrollItemRecord->transform().parent()->gameObject() : &gameObject();
        auto* go = engine::GameObject::Create("LabelClosed");
        go->transform().SetParent(&parent->transform(), false);
        auto* l = go->AddComponent<LocalizedLabel>();
        l->fontSize = 60;
        l->width = 1500;
        l->height = 60;
        // The note's 23 lies under this template's background; it goes over it, as the title does.
        const auto* bg = parent->GetComponent<widgets::Widget>();
        // With a background at depth 30 the note goes to 32; with one at 10, or with none, it
        // stays at 23.
        l->depth = std::max(23, bg ? bg->depth + 2 : 0);
        l->mLocalization = true;
        l->SetText("This function is closed!");
        return;
    }
    ResetWrapRecord();
    ResetRecordContent();
}

// Reloads from the first page. The reset has to come first, since the reply adds its rows and
// replays to whatever is already held.
void BattleRecordPop::ShowRecordContent() {
    ResetWrapRecord();
    ResetRecordContent();
}

void BattleRecordPop::BackClick() { engine::Destroy(&gameObject()); }

// The camera is switched back here and not in BackClick, so it also happens when the pop-up is
// destroyed in some other way.
void BattleRecordPop::OnDestroy() {
    if (auto* mc = dynamic_cast<MasterControl*>(masterControl.get())) mc->SwitchCamera(true);
}

// Empties the list and goes back to page 0. The row objects are destroyed at once, so a caller
// further up that still holds Refs to them must test them again. listVersion keeps its old value
// until the next first page overwrites it.
void BattleRecordPop::ResetWrapRecord() {
    pageIndex = 0;
    canLoadNextPage = false;
    replays.clear();
    for (auto& r : rows)
        if (r) engine::DestroyImmediate(r.get());
    rows.clear();
    firstShown = 0;
}

// Puts up the loading row and asks for the page at pageIndex, which is 0 after ResetWrapRecord. It
// also serves as the retry after a dropped ask or an answer for the wrong page.
void BattleRecordPop::ResetRecordContent() {
    isInitLoading = true;
    engine::GameObject* parent = scrollItemRecord && scrollItemRecord->transform().parent()
                                     ? &scrollItemRecord->transform().parent()->gameObject()
                                     : &gameObject();
    // A retry finds the loading row of the ask before it; without this the rows would pile up.
    if (engine::GameObject* old = Child(parent, "ItemLoading")) engine::DestroyImmediate(old);
    if (engine::GameObject* line = Create(LOADING_TEMPLATE, parent)) {
        // The reply finds the loading row by this name to remove it.
        line->name = "ItemLoading";
        // Drawn over the list's background it is made in: the row's widgets lie deeper than it in the template.
        if (const auto* bg = parent->GetComponent<widgets::Widget>()) {
            const auto parts = line->GetComponentsInChildren<widgets::Widget>();
            int lowest = INT_MAX;
            for (const auto* w : parts) lowest = std::min<int>(lowest, w->depth);
            // The whole loading row is raised by one amount, so its parts keep their order among
            // themselves. With the background at 5 and parts at 2 and 3, the shift is 5 + 1 - 2 =
            // 4 and they end at 6 and 7. If the lowest part already lies above the background,
            // nothing moves.
            if (!parts.empty() && lowest <= bg->depth)
                for (auto* w : parts) w->depth = w->depth + (bg->depth + 1 - lowest);
        }
    }
    engine::Ref<BattleRecordPop> self(this);
    // Remembers the page this ask was for, since pageIndex may have moved on by the time the
    // answer arrives.
    const int asked = pageIndex;
    SendWithNoReply(
        KH_LOBBY_OP(GetListReplaysMsg),
        // A lost reply ends the wait; the loading row stays as after a refusal. A dropped ask is made
        // again while this first page still waits.
        AskAgainIfDropped(
            self, [self] { return self->isInitLoading && self->pageIndex == 0 && self->replays.empty(); },
            [self] { self->ResetRecordContent(); }, [self] { self->isInitLoading = false; }),
        [self, asked](std::shared_ptr<ListReplaysRes> res) {
            if (!self) return;
            // A refusal ends the wait but leaves the loading row in place.
            if (!res || !res->success) {
                self->isInitLoading = false;
                return;
            }
            // An answer counts only if both the page it carries and the page asked for are still
            // the one awaited. A second answer to the first page, coming after pageIndex has gone
            // to 1, therefore reloads the list instead of adding the same replays twice.
            const bool wrongPage = res->pageIdx != self->pageIndex || asked != self->pageIndex;
            // A server that keeps answering another page is not asked on and on: the list
            // stays as after a refusal and says the answer could not be read.
            if (wrongPage && self->pageReasks >= PAGE_REASK_LIMIT) {
                self->isInitLoading = false;
                self->ShowLabelWarn(outsider_replies::kUnreadableText, {});
                return;
            }
            engine::GameObject* parent = self->scrollItemRecord && self->scrollItemRecord->transform().parent()
                                             ? &self->scrollItemRecord->transform().parent()->gameObject()
                                             : &self->gameObject();
            if (engine::GameObject* line = Child(parent, "ItemLoading")) engine::DestroyImmediate(line);
            if (wrongPage) {
                // Counts wrong answers in a row, as a right page sets it back to 0. If the limit
                // were 3, three more asks would be made and the fourth wrong answer would end the
                // load with the warning.
                ++self->pageReasks;
                self->ResetWrapRecord();
                self->ResetRecordContent();
                return;
            }
            self->pageReasks = 0;
            // pageIndex is now the next page to ask for, which is also the number of pages held.
            ++self->pageIndex;
            self->listVersion = res->listVersion;
            self->replays.insert(self->replays.end(), res->replays.begin(), res->replays.end());
            // Rows are made here and not for later pages; those reuse these objects. A short first
            // page makes no more rows than it has replays.
            const int n = std::min(static_cast<int>(res->replays.size()), WRAP_ITEM_NUM);
            for (int i = 0; i < n; ++i)
                if (engine::GameObject* row = Create(ROW_TEMPLATE, self->wrapRecord.get())) {
                    row->name = "ItemRecord" + std::to_string(i);
                    self->rows.emplace_back(row);
                }
            self->firstShown = 0;
            self->isInitLoading = false;
            // A full page means there may be more. With a page size of 20, 20 replays allow
            // another ask and 13 end the list. When the total is an exact multiple, the extra ask
            // brings an empty page, and 0 against 20 ends it then.
            self->canLoadNextPage = res->pageSize > 0 && static_cast<int>(res->replays.size()) == res->pageSize;
            // Comes after the flags are set, because OnRowShown reads them and may ask for the
            // next page straight away if the last replay already has a row.
            self->ApplyRows();
        },
        PlayerId(), pageIndex);
}

void BattleRecordPop::LoadNextRecordPage() {
    // Raised before the ask is sent, so further scrolling over the last replay does not ask for
    // the same page again.
    isNextPageLoading = true;
    if (itemLoading) itemLoading->SetActive(true);
    engine::Ref<BattleRecordPop> self(this);
    // A refused or lost page ends the load, so the next scroll can ask again.
    auto failed = [self] {
        if (!self) return;
        self->isNextPageLoading = false;
        if (self->itemLoading) self->itemLoading->SetActive(false);
    };
    SendWithNoReply(
        KH_LOBBY_OP(GetListReplaysMsg), failed,
        [self, failed](std::shared_ptr<ListReplaysRes> res) {
            if (!self) return;
            if (!res || !res->success) {
                failed();
                return;
            }
            if (self->itemLoading) self->itemLoading->SetActive(false);
            // While the first page is being loaded anew, this late page belongs to the list that
            // was thrown away, so it is dropped and just the loading flag goes down.
            if (!self->isInitLoading) {
                // Pages fit together only within one version of the list. If the list changed
                // between two asks, its entries may have shifted and the new page could repeat or
                // skip battles, so the whole list is loaded again from page 0.
                if (res->listVersion == self->listVersion && res->pageIdx == self->pageIndex) {
                    ++self->pageIndex;
                    self->replays.insert(self->replays.end(), res->replays.begin(), res->replays.end());
                    self->canLoadNextPage =
                        res->pageSize > 0 && static_cast<int>(res->replays.size()) == res->pageSize;
                    // Lowered before ApplyRows, so that the rows can ask for the following page in
                    // the same pass.
                    self->isNextPageLoading = false;
                    self->ApplyRows();
                } else {
                    self->isNextPageLoading = false;
                    self->ResetWrapRecord();
                    self->ResetRecordContent();
                }
            }
            self->isNextPageLoading = false;
        },
        PlayerId(), pageIndex);
}

// The list area's collider gives the height; the constant stands in when the area or collider is
// absent or its height is not positive.
static float ViewHeight(const engine::Ref<engine::GameObject>& area) {
    if (auto* c = area ? area->GetComponent<widgets::BoxCollider>() : nullptr)
        if (c->size.y > 0.0f) return c->size.y;
    return BattleRecordPop::VIEW_HEIGHT;
}

// Counts whole rows: a view 3.7 rows tall gives 3. At least one is counted, even if the view is
// lower than a row.
int BattleRecordPop::VisibleRows() const {
    return std::max(1, static_cast<int>(ViewHeight(scrollItemRecord) / ROW_HEIGHT));
}

// Turns finger movement into whole-row steps and keeps the remainder in dragRest, so that slow
// drags add up over several events.
void BattleRecordPop::DragList(engine::Vector2 d) {
    if (!scrollItemRecord) return;
    // Dragging up brings later rows in. The finger's screen pixels in
    // the list's own units, the rows' spacing.
    const engine::Transform& list = scrollItemRecord->transform();
    // The movement is the difference between two converted points. Converting the delta alone as a
    // point would mix in the list's own position.
    const engine::Vector3 a = list.InverseTransformPoint(widgets::EventSystem::ScreenToWorld({0, 0}));
    const engine::Vector3 b = list.InverseTransformPoint(widgets::EventSystem::ScreenToWorld(d));
    dragRest += b.y - a.y;
    // Rounds towards zero, so both directions behave alike: 2.5 rows give 2 steps and leave 0.5,
    // and -1.5 rows give -1 and leave -0.5.
    const int steps = static_cast<int>(std::trunc(dragRest / ROW_HEIGHT));
    if (steps == 0) return;
    // The steps are taken off even when ScrollTo stops at an end of the list, so pulling past the
    // end stores nothing and the list answers at once when the drag turns back.
    dragRest -= static_cast<float>(steps) * ROW_HEIGHT;
    ScrollTo(firstShown + steps);
}

void BattleRecordPop::ScrollTo(int first) {
    // The last replay can come up to the bottom row in view.
    const int most = std::max(0, static_cast<int>(replays.size()) - VisibleRows());
    // With 10 replays and 3 rows in view the highest start is 7, showing 7, 8 and 9. With fewer
    // replays than fit in view the start stays at 0.
    firstShown = std::clamp(first, 0, most);
    ApplyRows();
}

// Places and fills the rows for the current firstShown. Rows do not travel with the finger: row i
// stays in cell i and is given a different replay.
void BattleRecordPop::ApplyRows() {
    // Copies: showing the last row may load the next page, which can reset the rows.
    const auto shown = rows;
    // Copied for the same reason as the rows: a reset in the middle of the pass sets firstShown to
    // 0.
    const int first = firstShown;
    const int visible = VisibleRows();
    const float top = ViewHeight(scrollItemRecord) / 2.0f;
    for (size_t i = 0; i < shown.size(); ++i) {
        engine::GameObject* row = shown[i].get();
        if (!row) continue;
        // Each row in its own cell from the top of the list, the first shown replay first.
        const int slot = static_cast<int>(i);
        // The list's centre is y = 0 and rows are placed by their middle. For a view 600 high and
        // rows of 200, the first three would sit at 200, 0 and -200.
        row->transform().SetLocalPosition({0.0f, top - ROW_HEIGHT * (static_cast<float>(slot) + 0.5f), 0.0f});
        // The replay's index is passed negated, and OnRowShown drops the sign. The call can end in
        // a list reset that destroys this row, hence the IsAlive test afterwards.
        OnRowShown(row, -(first + slot));
        // Rows below the list's area are filled but kept out of view (and out of reach of taps).
        if (slot >= visible && engine::IsAlive(row)) row->SetActive(false);
    }
}

// Fills the row with replay n, or hides it when there is no such replay. The next page is asked
// for when the last loaded replay gets a row: with 20 loaded, that is index 19. Rows that
// ApplyRows hides below the view count too, so loading can start before the end of the list is in
// sight.
void BattleRecordPop::OnRowShown(engine::GameObject* row, int realIndex) {
    const int n = std::abs(realIndex);
    const int count = static_cast<int>(replays.size());
    if (n < count) {
        row->SetActive(true);
        FillRow(row, replays[static_cast<size_t>(n)]);
    } else {
        row->SetActive(false);
    }
    if (canLoadNextPage && n == count - 1 && !isInitLoading && !isNextPageLoading) LoadNextRecordPage();
}

// Writes a replay into a row that may have shown another one before. Absent values are therefore
// written as empty text, or the old battle's would remain.
void BattleRecordPop::FillRow(engine::GameObject* row, const Replay& r) {
    if (const auto map = ShipDB::GetMapInfo(r.map)) {
        Plain(Child(row, "ItemTop/LabelMap"), map->name);
        Translated(Child(row, "ItemTop/LabelMode"), map->mode + " Mode");
    } else {
        // A map that is not in the ship database leaves both the map and mode labels blank.
        Plain(Child(row, "ItemTop/LabelMap"), "");
        Plain(Child(row, "ItemTop/LabelMode"), "");
    }
    // The sides' roles are English texts that the language tables translate.
    Translated(Child(row, "ItemTop/LabelTeamA"), FontDB::GetGameModeTeamHint(r.gameMode, 1));
    Translated(Child(row, "ItemTop/LabelTeamB"), FontDB::GetGameModeTeamHint(r.gameMode, 2));
    // A side the server left out shows as an empty one.
    static const ReplayTeam none;
    const ReplayTeam* teams[2] = {r.team1 ? r.team1.get() : &none, r.team2 ? r.team2.get() : &none};
    const char* regions[2] = {"ItemTop/TableRegionA", "ItemTop/TableRegionB"};
    const char* sides[2] = {"ItemTeamA", "ItemTeamB"};
    for (int s = 0; s < 2; ++s) {
        const ReplayTeam& t = *teams[s];
        engine::GameObject* table = Child(row, regions[s]);
        SpriteName(Child(table, "SpriteRegion"), t.region);
        // No region, no flag border.
        SpriteName(Child(table, "SpriteRegion/Sprite"), t.region.empty() ? "" : "border_flag");
        Plain(Child(table, "LabelLegion"), t.name);
        engine::GameObject* side = Child(row, sides[s]);
        if (!side) continue;
        // The template's children set how many players fit. With 5 slots and 3 players, slots 0 to
        // 2 are filled and 3 and 4 hidden; players beyond the last slot are not shown.
        const int slots = side->transform().childCount();
        for (int i = 0; i < slots; ++i) {
            engine::GameObject* slot = &side->transform().GetChild(i)->gameObject();
            if (i >= static_cast<int>(t.players.size())) {
                slot->SetActive(false);
                continue;
            }
            // An earlier replay with fewer players may have left this slot hidden.
            slot->SetActive(true);
            const ReplayPlayer& p = t.players[static_cast<size_t>(i)];
            SpriteName(Child(slot, "ItemName/SpriteRegion"), p.region);
            Plain(Child(slot, "ItemName/LabelName"), p.name);
            SpriteName(Child(slot, "ItemSelect"), ShipChooseBg(p.shipId));
            SpriteName(Child(slot, "ItemSelect/SpriteShip"), ShipImg(p.shipId));
            SpriteName(Child(slot, "ItemSelect/ItemType/SpriteType"), ShipTypeImg(p.shipId));
            if (engine::GameObject* star = Child(slot, "ItemSelect/ItemType/SpriteStar"))
                SetShipStar(p.shipId, star->GetComponent<widgets::Sprite>(), true);
            SpriteName(Child(slot, "ItemSelect/SpriteLv"), ShipLvImage(p.shipId, p.shipLevel));
            Plain(Child(slot, "ItemSelect/LabelShipName"), ShipName(p.shipId));
            Plain(Child(slot, "ItemSelect/SpritePR/LabelPR"), "PR");
            std::vector<bool> parts;
            // A part counts towards the power when its level is exactly 1, so levels 1, 0, 1
            // become true, false, true.
            for (int lv : p.partsLvl) parts.push_back(lv == 1);
            Plain(Child(slot, "ItemSelect/LabelCP"), std::to_string(GetCurrentShipPower(parts, p.shipId, p.shipLevel)));
        }
    }
    Plain(Child(row, "ItemBottom/LabelTime"), OutsiderValue::TimeFormat(r.timestamp));
    Key(Child(row, "ItemBottom/BtnGet/LabelBN"), "REPLAY_WATCH");
    if (engine::GameObject* get = Child(row, "ItemBottom/BtnGet")) {
        engine::Ref<BattleRecordPop> self(this);
        // Copied, because r points into replays, which grows with new pages and is cleared on a
        // reset while the button is still bound.
        const std::string id = r.battleId;
        // Rows are reused for other replays: the binding is set anew each fill.
        auto* trigger = widgets::EventTrigger::Get(get);
        // Without the clearing, a tap could also start the replays this row showed earlier.
        trigger->onClick.clear();
        trigger->onPress.clear();
        trigger->onRelease.clear();
        BtnBindChangeEvent(trigger, [self, id] { if (self) self->StartReplay(id); }, "ClickBtn", false, "_p");
        // A drag that starts on the button moves the list, as one on the list's area does.
        auto* l = widgets::EventListener::Get(get);
        l->onDrag = [self](engine::GameObject*, engine::Vector2 d) { if (self) self->DragList(d); };
        l->onDragEnd = [self](engine::GameObject*) { if (self) self->dragRest = 0.0f; };
    }
    RefreshItemRecordView(row, r);
}

bool BattleRecordPop::Watched(const std::string& battleId) const {
    return std::find(viewRecord.begin(), viewRecord.end(), battleId) != viewRecord.end();
}

// Shows whether the battle has been watched and, until it has, keeps its result hidden.
void BattleRecordPop::RefreshItemRecordView(engine::GameObject* row, const Replay& r) const {
    const bool watched = Watched(r.battleId);
    SpriteName(Child(row, "SpriteBg"), std::string("video_bg_") + (watched ? "1" : "0"));
    // Winner 1 is the first side, 2 the second and 0 a draw. For winner 2 this label stays empty
    // and the one below reads VICTORY; for 0 both read DRAW; any other value leaves both empty.
    Translated(Child(row, "ItemTop/TableRegionA/LabelResult"), !watched ? "" : r.winner == 1 ? "VICTORY" : r.winner == 0 ? "DRAW" : "");
    Translated(Child(row, "ItemTop/TableRegionB/LabelResult"), !watched ? "" : r.winner == 2 ? "VICTORY" : r.winner == 0 ? "DRAW" : "");
    if (watched) Key(Child(row, "LabelView"), "REPLAY_WATCHED");
    else Plain(Child(row, "LabelView"), "");
    // The position is written in both cases, since a reused row may still have the other one.
    if (engine::GameObject* t = Child(row, "ItemBottom/LabelTime"))
        t->transform().SetLocalPosition({watched ? -395.0f : -525.0f, -110.0f, 0.0f});
}

// Fetches the recording and leaves for the replay. The battle is marked as watched before the
// recording is known to be playable; the mark in replayNewlyWatched lets Show undo that on return.
void BattleRecordPop::StartReplay(const std::string& battleId) {
    TipTools::ShowMaskLoading();
    engine::Ref<BattleRecordPop> self(this);
    SendWithNoReply(
        KH_LOBBY_OP(GetReplayContentMsg),
        // The mask is lifted whatever the end: a lost reply leaves the list usable.
        [] { TipTools::CloseMaskLoading(); },
        [self, battleId](std::shared_ptr<ReplayContentRes> res) {
            TipTools::CloseMaskLoading();
            if (!res || !res->success) return;
            // Stays empty for a battle watched before, so if its recording proves unplayable this
            // time, Show does not take the earlier mark away.
            BattlePanelMarks::replayNewlyWatched.clear();
            // If the pop-up has gone, just the bookkeeping is skipped and the replay still starts.
            // The oldest ids at the front are dropped until there is room for one more, which
            // keeps the saved list within the limit.
            if (self && !self->Watched(battleId)) {
                while (static_cast<int>(self->viewRecord.size()) >= SHOW_ITEM_LIMIT) self->viewRecord.erase(self->viewRecord.begin());
                self->viewRecord.push_back(battleId);
                KeelhornFileMgr::Instance().SaveViewRecord(self->viewRecord);
                BattlePanelMarks::replayNewlyWatched = battleId;
            }
            // Makes the lobby's entry queue open this list again after the replay, once its other
            // pop-ups have gone.
            BattlePanel::continueShowRecord = true;
            FlowSeam::ToReplay(std::move(res->replayContent));
        },
        PlayerId(), battleId);
}

// The check lets this be called again on a registry that already has the type.
void RegisterBattleRecordPop(engine::ComponentRegistry& r) {
    if (!r.Has("BattleRecordPop")) r.Add<BattleRecordPop>("BattleRecordPop");
}
