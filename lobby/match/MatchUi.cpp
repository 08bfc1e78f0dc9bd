/*
 * Shared building blocks for the room screens: small widget helpers that accept null objects, the
 * drawing of member slots and notice lines, and the handling of room replies. The reply helpers
 * wrap a screen's own actions, so each screen supplies what entering, refusing or returning to the
 * list means. Where the stay in a room ends, the check-out is sent before the screen goes back to
 * its list. A notice read flows from ReadNotices to the screen's batch action, which can use
 * AddNoticeLines for the text and Follow for the outcome.
 */
#include "lobby/match/MatchUi.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "core/ResourceLoader.h"
#include "core/TextTool.h"
#include "core/GameTime.h"
#include "lobby/match/RoomModule.h"
#include "session/MasterSeam.h"
#include "session/OutsiderIO.h"
#include "session/Player.h"
#include "session/PlayerSession.h"
#include "ui/BasePanel.h"
#include "ui/OutsiderValue.h"
#include "ui/LocalizedLabel.h"
#include "ui/UIServices.h"
#include "ui/WrapList.h"
#include "widgets/EventTrigger.h"
#include "widgets/Grid.h"
#include "widgets/InputField.h"
#include "widgets/Label.h"
#include "widgets/Panel.h"
#include "widgets/ScrollView.h"
#include "widgets/Sprite.h"

namespace match_ui {

engine::GameObject* Child(engine::GameObject* go, std::string_view path) {
    if (!go) return nullptr;
    engine::Transform* t = go->transform().Find(path);
    return t ? &t->gameObject() : nullptr;
}

void Shown(engine::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}

// A LocalizedLabel is given the key itself; a plain Label gets the text translated now.
void Key(engine::GameObject* go, const std::string& key) {
    if (auto* l = go ? go->GetComponent<LocalizedLabel>() : nullptr) l->SetText(key);
    else if (auto* p = go ? go->GetComponent<widgets::Label>() : nullptr) p->SetTextRaw(UIServices::Translate(key));
}

void Plain(engine::GameObject* go, const std::string& text) {
    if (auto* l = go ? go->GetComponent<widgets::Label>() : nullptr) l->SetTextRaw(text);
}

void AsWritten(engine::GameObject* go, const std::string& text) {
    if (auto* l = go ? go->GetComponent<widgets::Label>() : nullptr) l->SetTextAsWritten(text);
}

void SpriteOf(engine::GameObject* go, const std::string& name) {
    if (auto* s = go ? go->GetComponent<widgets::Sprite>() : nullptr) s->spriteName = name;
}

void Bind(engine::GameObject* button, std::function<void()> action) {
    if (button) BasePanel::BtnBindChangeEvent(widgets::EventTrigger::Get(button), std::move(action), "ClickBtn", false, "_p");
}

// Earlier press actions are cleared, so binding again replaces the action and one press never runs
// two.
void BindPress(engine::GameObject* area, std::function<void()> action) {
    if (!area) return;
    auto* t = widgets::EventTrigger::Get(area);
    t->onPress.clear();
    t->onPress.push_back(std::move(action));
}

engine::GameObject* Make(const char* path, engine::GameObject* parent) {
    return parent ? ResourceLoader::CreateAndInitObject(path, &parent->transform()) : nullptr;
}

// The loop relies on DestroyImmediate removing the child at once; a deferred destroy would leave
// the count unchanged and the loop would never end.
void ClearChildren(engine::GameObject* holder) {
    if (!holder) return;
    engine::Transform& t = holder->transform();
    while (t.childCount() > 0) engine::DestroyImmediate(&t.GetChild(0)->gameObject());
}

void Layout(engine::GameObject* holder) {
    if (auto* g = holder ? holder->GetComponent<widgets::Grid>() : nullptr) g->Reposition();
}

// Builds the slots only when their number differs, so a redraw keeps the existing ones. With count
// 10, half is 5: slots 0 to 4 form the left column and 5 to 9 the right one, where slot 5 sits at
// height 163 and slot 9 at 163 - 4 * 83 = -169.
void RoomSlots(engine::GameObject* grid, const char* itemPath, int count) {
    if (!grid || grid->transform().childCount() == count) return;
    ClearChildren(grid);
    for (int i = 0; i < count; ++i)
        if (engine::GameObject* item = Make(itemPath, grid)) item->name = std::to_string(i);
    Layout(grid);
    // Switched off once it has laid the slots out, because a later pass of the grid would undo the
    // positions set by hand below.
    if (auto* g = grid->GetComponent<widgets::Grid>()) g->SetEnabled(false);
    const int half = count / 2;
    for (int i = half; i < grid->transform().childCount() && i < count; ++i)
        grid->transform().GetChild(i)->SetLocalPosition(engine::Vector3{612, 163.0f - 83.0f * static_cast<float>(i - half), 0});
    // The grid lays the left column out from its own origin; it takes the
    // right column's heights so that slot i and slot i + 5 stand side by side.
    for (int i = 0; i < half && i < grid->transform().childCount(); ++i) {
        engine::Transform* t = grid->transform().GetChild(i);
        t->SetLocalPosition(engine::Vector3{t->localPosition().x, 163.0f - 83.0f * static_cast<float>(i), 0});
    }
}

// Takes the text out of the field: it is filtered, the field is emptied even if only blanks were
// typed, and the trimmed text is returned. An empty result means there is nothing to send.
std::string TakeChat(engine::GameObject* chatButton) {
    engine::GameObject* in = Child(chatButton, "Input");
    auto* field = in ? in->GetComponent<widgets::InputField>() : nullptr;
    if (!field) return {};
    bool replaced = false;
    std::string text = TextTool::Instance().Filter(field->value(), replaced);
    field->SetValue("");
    return TextTool::TrimBlank(text);
}

// Keeps a small set of row objects for a log of any length. With 120 lines and a limit of 30, 30
// rows exist while the list is told its length is 120, and the fill action gives each row its
// line.
void NoticeLabels(engine::GameObject* grid, const std::vector<std::string>& lines, size_t limit,
                  engine::GameObject* fontFrom) {
    auto* wrap = grid ? grid->GetComponent<WrapList>() : nullptr;
    if (!wrap) return;
    engine::Transform& t = grid->transform();
    // Must be read before rows are added, as it tells a first drawing from an update; only the
    // first resets the scroll position.
    const bool fresh = t.childCount() == 0;
    const int want = static_cast<int>(std::min(lines.size(), limit));
    while (t.childCount() > want) engine::DestroyImmediate(&t.GetChild(t.childCount() - 1)->gameObject());
    const auto* font = fontFrom ? fontFrom->GetComponent<widgets::Label>() : nullptr;
    while (t.childCount() < want) {
        engine::GameObject* go = engine::GameObject::Create("Line", &t);
        auto* l = go->AddComponent<widgets::Label>();
        if (font) {
            l->fontName = font->fontName;
            l->font = font->font;
        }
        l->fontSize = 35;
        // One line of 580 by 40 read from its left edge; a longer one ends in an ellipsis.
        l->overflow = widgets::Overflow::ClampContent;
        l->maxLineCount = 1;
        l->ellipsis = true;
        l->pivot = widgets::Pivot::Left;
        l->applyGradient = false;
        l->SetDimensions(580, 40);
    }
    // The rows are handed to the lines as the list scrolls; each is named after the line it shows.
    auto log = std::make_shared<const std::vector<std::string>>(lines);
    // The action shares ownership of a copy of the lines, so it stays valid after the caller's
    // vector changes or goes. Indexes outside the log leave the row as it is.
    wrap->onFill = [log](engine::GameObject* row, int k) {
        if (k < 0 || static_cast<size_t>(k) >= log->size()) return;
        row->name = "Line" + std::to_string(k);
        if (auto* l = row->GetComponent<widgets::Label>()) l->SetTextRaw((*log)[static_cast<size_t>(k)]);
    };
    wrap->SetLength(static_cast<int>(lines.size()));
    wrap->Relayout();
    // A list drawn anew (an entry) starts from its oldest line.
    if (auto* view = fresh ? grid->GetComponentInParent<widgets::ScrollView>() : nullptr) {
        // Moving the view changes which rows are needed, so the rows are laid out once more after
        // it.
        view->ResetPosition();
        wrap->Relayout();
    }
}

namespace {
Player* Me() { return PlayerSession::player.get(); }
}  // namespace

// Builds the reply action for a join. Exactly one of the two actions runs, or neither if there is
// no reply or no player any more.
RoomIdCb JoinReply(std::function<void()> refused, std::function<void()> enter) {
    return [refused = std::move(refused), enter = std::move(enter)](std::shared_ptr<RoomIdRes> res) {
        Player* p = Me();
        if (!res || !p) return;
        if (!res->success) {
            refused();
            return;
        }
        // The profile is filled before enter runs, so the room screen can already read the room id
        // and team mode from it.
        p->roomId = res->roomId;
        p->teamMode = res->teamMode;
        enter();
    };
}

// A refused or missing reply changes nothing: the member stays in the room view and no check-out
// is sent.
RoomIdCb LeftReply(std::function<void()> toList) {
    return [toList = std::move(toList)](std::shared_ptr<RoomIdRes> res) {
        if (!res || !res->success) return;
        MasterSeam::SendCheckOut();
        toList();
    };
}

// True only if there is a room to draw. A failed read returns false and leaves the screen alone,
// while a successful read without a room means it is gone, so the member checks out and returns to
// the list.
bool RoomRead(const std::shared_ptr<GetRoomRes>& res, const std::function<void()>& toList) {
    if (!res || !res->success) return false;
    if (res->room) return true;
    MasterSeam::SendCheckOut();
    toList();
    return false;
}

// False means the time has run out. With expiry 1000, a clock of 999 still shows the time left,
// and 1000 already checks out. An expiry of zero or less means no countdown. The caller must stop
// asking after false, or each further call sends another check-out.
bool CountDown(int64_t expiry, engine::GameObject* label) {
    if (expiry <= 0) return true;
    if (GameTime::getTime() < expiry) {
        Plain(label, OutsiderValue::TimeLeft(expiry - GameTime::getTime(), -1, false, false));
        return true;
    }
    MasterSeam::SendCheckOut();
    return false;
}

// On every path done runs first, so a caller can clear its in-flight mark there before batch or
// lost acts.
void ReadNotices(int from, std::function<void()> done, std::function<void(int, std::vector<RoomNotice>)> batch,
                 std::function<void()> lost) {
    Player* me = Me();
    if (!me) {
        done();
        return;
    }
    OutsiderIO::GetRoomNoticeMsg(
        [done, batch = std::move(batch)](std::shared_ptr<GetRoomNoticeRes> res) {
            // A refused read must not stop the watch for the rest of the stay.
            done();
            if (res && res->success) batch(res->total, DecodeNotices(res->messages));
        },
        me->id, me->roomId, from, me->teamMode, [done, lost = std::move(lost)](const LobbyEnd& end) {
            done();
            // A dropped request still releases the caller through done, but is not reported as
            // lost.
            if (lost && end.kind != LobbyEnd::Kind::Dropped) lost();
        });
}

// Returns whether the member stays in the room: false after a battle start or a leave, true
// otherwise, so the caller knows whether to go on watching.
bool Follow(Outcome outcome, engine::GameObject* root, const std::function<void()>& toList,
            const std::function<void()>& reread) {
    switch (outcome) {
        case Outcome::Battle:
            // The room screen is a pop-up: its mask goes on the dialogs' layer, over it and its taps.
            if (engine::GameObject* mask = root ? Make(RoomModule::MASK_LOADING, root) : nullptr)
                if (auto* panel = mask->GetComponent<widgets::Panel>()) panel->SetLayer(widgets::Layer::Dialog);
            MasterSeam::ForwardRoomToBattle();
            return false;
        case Outcome::Leave:
            MasterSeam::SendCheckOut();
            toList();
            return false;
        case Outcome::Changed: reread(); return true;
        case Outcome::None: return true;
    }
    return true;
}

namespace {
// Looks the scroll view up from the grid's parent each time, as a pointer kept across a
// coroutine's wait could dangle.
widgets::ScrollView* NoticeScroll(const engine::Ref<engine::GameObject>& grid) {
    engine::Transform* up = grid ? grid->transform().parent() : nullptr;
    return up ? up->gameObject().GetComponent<widgets::ScrollView>() : nullptr;
}
}  // namespace

// The line function decides what is shown by returning an empty string for notices without a text.
// The log itself is never shortened here; the limit only bounds the row objects.
void AddNoticeLines(std::vector<std::string>& log, engine::GameObject* grid, const std::vector<RoomNotice>& batch,
                    std::string (*line)(const RoomNotice&, const std::string&), size_t limit,
                    engine::GameObject* fontFrom) {
    const std::string self = Me() ? Me()->id : std::string();
    for (const RoomNotice& n : batch) {
        std::string text = line(n, self);
        if (!text.empty()) log.push_back(std::move(text));
    }
    // Every line keeps its place in the list as new ones come below it, so a line
    // held under a finger stays there.
    NoticeLabels(grid, log, limit, fontFrom);
}

engine::Routine ScrollChatToBottom(engine::Ref<engine::GameObject> grid, size_t lines) {
    co_await engine::WaitForSeconds(0.5f);
    widgets::ScrollView* view = NoticeScroll(grid);
    const widgets::Panel* panel = view ? view->panel() : nullptr;
    if (!panel) co_return;
    // Counts how many lines of 50 units fit: a clip height of 420 gives 8, so a log of 8 lines or
    // fewer needs no scrolling.
    const auto shown = static_cast<size_t>(std::max(0.0f, std::floor(panel->baseClipRegion.w / 50.0f)));
    // A list the player is dragging is left where it is.
    if (lines <= shown || view->isDragging()) co_return;
    co_await engine::WaitForSeconds(0.1f);
    // The list may have gone in the meantime.
    if (!(view = NoticeScroll(grid))) co_return;
    view->SetDragAmount(0.0f, 1.0f);
    // The rows cover only part of a long log: each step to the bottom of what they
    // cover lets them follow further down, until the newest line is among them.
    auto* wrap = grid->GetComponent<WrapList>();
    // Bounded by the list's length, so it ends even if the newest line is never reached.
    for (int i = 0; wrap && i <= wrap->length(); ++i) {
        wrap->Relayout();
        // Read before the drag, so the final drag happens with the newest line already among the
        // rows.
        const bool last = wrap->LastShown() >= wrap->length() - 1;
        view->SetDragAmount(0.0f, 1.0f);
        if (last) break;
    }
}

// The message goes out when the field loses its selection. The action holds a Ref to the button,
// since the screen may be gone by then.
void BindRoomChat(engine::GameObject* chatButton) {
    engine::GameObject* in = Child(chatButton, "Input");
    auto* field = in ? in->GetComponent<widgets::InputField>() : nullptr;
    if (!field) return;
    engine::Ref<engine::GameObject> button(chatButton);
    field->onSelect.push_back([button](bool selected) {
        if (selected || !button) return;
        // Taken before the checks, so the field is emptied even when nothing can be sent.
        const std::string text = TakeChat(button.get());
        Player* me = Me();
        if (text.empty() || !me) return;
        OutsiderIO::SendRoomChatMsg([](std::shared_ptr<GetRoomRes>) {}, me->id, me->roomId, me->name, text,
                                    me->teamMode);
    });
}

// Status 1 is a taken slot, 0 an open one and 2 a closed one. Both branches set info and status
// visibility, because slots are reused from one drawing to the next.
void DrawMember(engine::GameObject* item, const RoomPlayer& p, const std::string& leader, const char* takenBg) {
    engine::GameObject* info = Child(item, "ItemInfo");
    engine::GameObject* status = Child(item, "SpriteStatus");
    if (p.status == 1) {
        SpriteOf(item, takenBg);
        Shown(info, true);
        SpriteOf(Child(info, "SpriteRegion"), p.region);
        AsWritten(Child(info, "LabelName"), p.name);
        // An empty clan id blanks the label, which also clears the name of an earlier member with
        // a clan.
        AsWritten(Child(info, "LabelClan"), p.clan.empty() ? std::string() : p.clanName);
        // The id must not be empty, or a member without an id would match a room without a leader
        // and be marked as host.
        Shown(Child(info, "SpriteHost"), !p.id.empty() && p.id == leader);
        Shown(status, false);
        return;
    }
    // A status the room does not know leaves the slot as it was drawn.
    if (p.status != 0 && p.status != 2) return;
    SpriteOf(item, p.status == 0 ? RoomModule::OPEN_STATUS_BG : RoomModule::CLOSE_STATUS_BG);
    Shown(info, false);
    Shown(status, true);
    // The first child shows only on a closed slot, so it is switched off again when the slot
    // opens.
    if (status && status->transform().childCount() > 0)
        status->transform().GetChild(0)->gameObject().SetActive(p.status == 2);
}

}  // namespace match_ui
