/*
 * Runs the custom room screen, which shows either the list of rooms or the room the player sits
 * in. Show loads the saved password choice, sets up labels and buttons and lets CheckShowInOrOut
 * pick the view. A create or join leads to ShowInRoom, which reads and draws the room and raises
 * hasNewNotice. LateUpdate then counts down the expiry and reads the notice log from
 * msgActionTotal, and HandleNotices turns a batch into a battle start, a return to the list, a
 * reread or new lines. Replies come later, so callbacks hold a Ref and test it first.
 */
#include "lobby/match/RoomModule.h"

#include "ui/WrapList.h"

#include <algorithm>

#include "core/GameCoreSeam.h"
#include "core/GameTime.h"
#include "core/KeelhornFileMgr.h"
#include "core/Outlog.h"
#include "core/ResourceLoader.h"
#include "core/TextTool.h"
#include "engine/Registry.h"
#include "lobby/match/MatchUi.h"
#include "lobby/match/PasswordPop.h"
#include "session/LobbyMarks.h"
#include "session/MasterSeam.h"
#include "session/OutsiderIO.h"
#include "session/Player.h"
#include "session/PlayerSession.h"
#include "ui/LocalizedLabel.h"
#include "ui/OutsiderValue.h"
#include "ui/UIServices.h"
#include "ui/WrapList.h"
#include "widgets/EventTrigger.h"
#include "widgets/Grid.h"
#include "widgets/Label.h"
#include "widgets/Sprite.h"

using namespace match_ui;

namespace {

bool Active(const engine::Ref<engine::GameObject>& go) { return go && go->activeSelf(); }

Player* Me() { return PlayerSession::player.get(); }
std::string MyId() { return Me() ? Me()->id : std::string(); }

bool InCustomRoom() { return FlowSeam::CheckInRoom(); }

// The position is also the operation number sent to the lobby: 0 Change, 1 Kick, 2 Open, 3 Close.
// The words name the button objects (GridChoose/BtnKick) and serve as language keys too, so
// neither order nor spelling is free.
const std::vector<std::string> BUTTONS = {"Change", "Kick", "Open", "Close"};

// A side is the five slots from `first`. Only status 0 is an open slot, so closed ones (2) count
// as full: statuses 1, 1, 2, 2, 1 make a full side with three players.
bool SideFull(const RoomInfo& r, size_t first) {
    for (size_t i = first; i < first + 5 && i < r.players.size(); ++i)
        if (r.players[i].status == 0) return false;
    return true;
}

}  // namespace

void RoomModule::Deserialize(const engine::Fields& f) { f.Read(*this); }

// --- rules ---

RoomModule::Outcome RoomModule::NoticeOutcome(const std::vector<RoomNotice>& batch, const std::string& selfId) {
    // The whole batch is scanned before deciding, because the strongest notice wins wherever it
    // stands: DISSOLVE followed by BATTLE gives Battle. A batch of chat alone gives None, so the
    // players are not read again.
    bool change = false, battle = false, dissolve = false;
    for (const RoomNotice& n : batch) {
        if (n.action != RoomNotice::CHAT) change = true;
        if (n.action == RoomNotice::BATTLE) battle = true;
        if (n.action == RoomNotice::DISSOLVE) dissolve = true;
    }
    if (battle) return Outcome::Battle;
    if (dissolve || RoomNotice::KicksOut(batch, selfId)) return Outcome::Leave;
    return change ? Outcome::Changed : Outcome::None;
}

std::string RoomModule::NoticeLine(const RoomNotice& n, const std::string& selfId) {
    // Names and messages are escaped before they are joined to the colour codes, so brackets typed
    // by a player cannot recolour the line.
    const std::string name = widgets::Label::EscapeSymbols(n.name);
    switch (n.action) {
        case RoomNotice::CHAT: {
            const char* colour = n.id == selfId ? "[FFEE84FF]" : n.memberIdx < 5 ? "[0EC0C8FF]" : "[FF4F50FF]";
            return std::string("[C4C4C4FF]") + colour + name + " : [-]" + widgets::Label::EscapeSymbols(n.message);
        }
        case RoomNotice::JOIN: return "[FDE482FF]" + UIServices::Format(UIServices::Translate("ROOM_ACTION_JOIN"), {name});
        case RoomNotice::LEAVE: return "[FF0000FF]" + UIServices::Format(UIServices::Translate("ROOM_ACTION_LEAVE"), {name});
        case RoomNotice::KICK: return "[FFFFFFFF]" + UIServices::Format(UIServices::Translate("ROOM_ACTION_KICK"), {name});
        default: return {};
    }
}

// Taken slots over slots that are not closed: 3 players, 5 open and 2 closed slots give 3/8.
std::string RoomModule::CountText(const RoomInfo& room) {
    int taken = 0, usable = 0;
    for (const RoomPlayer& p : room.players) {
        if (p.status == 1) ++taken;
        if (p.status != 2) ++usable;
    }
    return std::to_string(taken) + "/" + std::to_string(usable);
}

std::vector<std::string> RoomModule::HostMenuButtons(const RoomInfo& room, int slot) {
    if (!room.Drawable() || slot < 0 || slot >= ROOM_PLAYERS_LIMIT) return {};
    const RoomPlayer& p = room.players[static_cast<size_t>(slot)];
    // Change needs an open slot on the opposite side: for slot 7 the slots 0 to 4 are looked at,
    // for slot 2 the slots 5 to 9.
    const bool otherOpen = slot < 5 ? !SideFull(room, 5) : !SideFull(room, 0);
    // The leader's own slot is never offered Kick or Close; with the other side full nothing is
    // left, and the menu stays shut.
    if (p.status == 1 && !p.id.empty() && p.id == room.leader) return otherOpen ? std::vector<std::string>{"Change"} : std::vector<std::string>{};
    if (p.status == 0) return {"Close"};
    if (p.status == 2) return {"Open"};
    if (p.status != 1) return {};
    std::vector<std::string> out;
    if (otherOpen) out.push_back("Change");
    out.push_back("Kick");
    out.push_back("Close");
    return out;
}

// Must follow HostMenuButtons: a member's slot gets 300 for Change, Kick and Close, and 220 when
// Change drops out. An open or closed slot has a single button and gets 60.
int RoomModule::HostMenuHeight(const RoomInfo& room, int slot) {
    if (!room.Drawable() || slot < 0 || slot >= ROOM_PLAYERS_LIMIT) return 0;
    const RoomPlayer& p = room.players[static_cast<size_t>(slot)];
    if (p.status == 1 && !p.id.empty() && p.id == room.leader) return 140;
    if (p.status != 1) return 60;
    const std::vector<std::string> shown = HostMenuButtons(room, slot);
    return std::find(shown.begin(), shown.end(), "Change") != shown.end() ? 300 : 220;
}

// --- opening ---

void RoomModule::Show(MasterControlBase* mc) {
    root_ = mc;
    // The order matters: InitUI places the switch marker from the hasPassword that InitData loads,
    // and BindBtnsEvent can bind the menu buttons only after InitUI has made option_.
    InitData();
    InitUI();
    BindBtnsEvent();
    CheckShowInOrOut();
}

void RoomModule::InitData() {
    hasPassword = KeelhornFileMgr::Instance().LoadHasPassword();
    RoomModuleMarks::hasNewNotice = false;
    showOptionIndex = -1;
    msgActionTotal = 0;
    roomInfos.clear();
    roomNoticeMsg.clear();
    noticeInFlight_ = false;
}

void RoomModule::InitUI() {
    Key(labelTips.get(), "ROOM_MATCH_TIPS");
    Key(labelRemain.get(), "ROOM_REMAIN");
    Key(Child(btnSwitch.get(), "LabelDesc"), "ROOM_PASSWORD");
    Key(Child(btnSwitch.get(), "LabelOn"), "On");
    Key(Child(btnSwitch.get(), "LabelOff"), "Off");
    Key(Child(btnCreate.get(), "LabelBN"), "Create");
    Key(Child(btnChat.get(), "LabelBN"), "Chat");
    Key(Child(btnLeave.get(), "LabelBN"), "Leave");
    Key(Child(btnBattle.get(), "LabelBN"), "BATTLE");
    if (engine::GameObject* marker = Child(btnSwitch.get(), "SpriteSelect"))
        marker->transform().SetLocalPosition(hasPassword ? engine::Vector3{60, 0, 0} : engine::Vector3{-60, 0, 0});
    // Made once and reused when the screen is shown again. The menu is hidden by a zero scale, not
    // by deactivating it; OpenHostMenu sets the scale back to 1.
    if (!option_) {
        option_ = engine::Ref<engine::GameObject>(Make(ITEM_OPTION, itemRoom.get()));
        if (option_) option_->transform().SetLocalScale(engine::Vector3{0, 0, 0});
    }
}

void RoomModule::BindBtnsEvent() {
    engine::Ref<RoomModule> self(this);
    Bind(btnSwitch.get(), [self] {
        RoomModule* m = self.get();
        if (!m) return;
        m->hasPassword = !m->hasPassword;
        KeelhornFileMgr::Instance().SaveHasPassword(m->hasPassword);
        if (engine::GameObject* marker = Child(m->btnSwitch.get(), "SpriteSelect"))
            marker->transform().SetLocalPosition(m->hasPassword ? engine::Vector3{60, 0, 0} : engine::Vector3{-60, 0, 0});
    });
    Bind(btnCreate.get(), [self] { if (self) self->CreateClick(); });
    Bind(btnLeave.get(), [self] { if (self) self->Leave(); });
    // The reply is ignored; this screen acts on the start when a BATTLE notice comes through
    // HandleNotices.
    Bind(btnBattle.get(), [] {
        Player* me = Me();
        if (me) OutsiderIO::RoomMatchMsg([](bool) {}, me->roomId);
    });
    BindRoomChat(btnChat.get());
    for (size_t i = 0; option_ && i < BUTTONS.size(); ++i) {
        const int operate = static_cast<int>(i);
        Bind(Child(option_.get(), "GridChoose/Btn" + BUTTONS[i]), [self, operate] {
            RoomModule* m = self.get();
            if (!m || !Me()) return;
            // The slot is read at the press and before CloseHostMenu, which resets showOptionIndex
            // to -1.
            m->ChangeMember(m->showOptionIndex, operate);
            m->CloseHostMenu();
        });
    }
}

// One change is in flight at a time; further ones wait in changesToSend_ and go out in the order
// pressed. A Kick followed quickly by a Close is sent as two requests, the second after the first
// has ended.
void RoomModule::ChangeMember(int slot, int operate) {
    if (changeAsk_.Busy()) {
        changesToSend_.emplace_back(slot, operate);
        return;
    }
    Player* me = Me();
    if (!me) return;
    changeAsk_.Begin();
    engine::Ref<RoomModule> self(this);
    // The reply is not read; whichever way the change ended, the next one goes.
    OutsiderIO::ChangeRoomMemberMsg(
        [self](std::shared_ptr<GetRoomRes>) { if (self) self->MemberChanged(); }, me->id, me->roomId, slot, operate,
        [self](const LobbyEnd&) { if (self) self->MemberChanged(); });
}

// End comes first: ChangeMember would otherwise still find changeAsk_ busy and put the popped
// entry back at the end of the queue. Each ended change sends one waiting entry.
void RoomModule::MemberChanged() {
    changeAsk_.End();
    if (changesToSend_.empty()) return;
    const auto [slot, operate] = changesToSend_.front();
    changesToSend_.pop_front();
    ChangeMember(slot, operate);
}

// Both views start hidden, and a room the player already sits in appears only once its read
// succeeds. It passes false because the check-in is sent only after a create or a join.
void RoomModule::CheckShowInOrOut() {
    Shown(itemList.get(), false);
    Shown(itemRoom.get(), false);
    if (FlowSeam::HasInTeam() || !InCustomRoom()) ShowRoomList();
    else ShowInRoom(false);
}

bool RoomModule::listShown() const { return Active(itemList); }
bool RoomModule::roomShown() const { return Active(itemRoom); }

// --- room list ---

void RoomModule::ShowRoomList() {
    Plain(labelCountdown.get(), "");
    CloseHostMenu();
    // The log position belongs to the room being left; the next room's log is read from 0 again.
    msgActionTotal = 0;
    roomNoticeMsg.clear();
    ClearChildren(gridNotice.get());
    RoomModuleMarks::hasNewNotice = false;
    Shown(itemRoom.get(), false);
    // The list must be active before RefreshRooms, which does nothing while listShown is false.
    Shown(itemList.get(), true);
    RefreshRooms(true);
}

// Asks the lobby for the rooms and redraws the list when they come. With `first` the list goes to
// its start and the timer begins; timed refreshes and a refused join pass false and keep the
// place.
void RoomModule::RefreshRooms(bool first) {
    Player* me = Me();
    if (!listShown() || !me) return;
    engine::Ref<RoomModule> self(this);
    OutsiderIO::GetListRoomsMsg([self, first](std::shared_ptr<ListRoomsRes> res) {
        RoomModule* m = self.get();
        if (!m || !res || !res->success || !m->listShown()) return;
        const int64_t now = GameTime::getTime();
        m->roomInfos.clear();
        for (RoomInfo& r : DecodeRooms(res->rooms))
            if (r.Alive(now)) m->roomInfos.push_back(std::move(r));
        m->FillRoomList(first);
        if (first) {
            // Stops the loop of an earlier opening, so that only one timer asks for rooms.
            if (m->refresh_) m->StopCoroutine(m->refresh_);
            m->refresh_ = m->StartCoroutine(m->RefreshRoomsByTime());
        }
    }, me->id, 0);
}

// Ends by itself once the list is hidden. The test is repeated after the wait because the player
// may enter a room during it, and passing false keeps a round from starting another timer.
engine::Routine RoomModule::RefreshRoomsByTime() {
    while (listShown()) {
        co_await engine::WaitForSeconds(ROOMS_REFRESH_TIME);
        if (!listShown()) break;
        RefreshRooms(false);
    }
}

// The rooms on at most WRAP_ROOM_LIMIT item objects, handed to the rooms as
// the list scrolls. A list shown anew starts from its first room; a timed
// refresh keeps the place the player dragged it to.
void RoomModule::FillRoomList(bool fromStart) {
    engine::GameObject* g = gridRooms.get();
    auto* wrap = g ? g->GetComponent<WrapList>() : nullptr;
    if (!wrap) return;
    engine::Transform& t = g->transform();
    // The loops below bring the item objects to this number and leave the others in place.
    // Trimming destroys at once because its loop watches childCount, which has to fall on each
    // pass.
    const int want = std::min(static_cast<int>(roomInfos.size()), WRAP_ROOM_LIMIT);
    while (t.childCount() > want) engine::DestroyImmediate(&t.GetChild(t.childCount() - 1)->gameObject());
    while (t.childCount() < want) {
        engine::GameObject* item = Make(ITEM_ROOM, g);
        if (!item) break;
        const int row = t.childCount() - 1;
        item->name = std::to_string(row);
        engine::Ref<RoomModule> self(this);
        engine::Ref<WrapList> list(wrap);
        if (engine::GameObject* join = Child(item, "BtnJoin"))
            BasePanel::BtnBindScrollItemEvent(widgets::EventTrigger::Get(join), [self, list, row] {
                RoomModule* m = self.get();
                // Items are recycled, so a row does not stand for a fixed room: after scrolling,
                // row 2 may show room 14. The index is asked for at the click and checked against
                // roomInfos, which a refresh can have shortened.
                const int k = list ? list->ShownAt(row) : -1;
                if (m && k >= 0 && k < static_cast<int>(m->roomInfos.size()))
                    m->JoinClick(RoomInfo(m->roomInfos[static_cast<size_t>(k)]));
            }, "ClickBtn", "_p");
    }
    engine::Ref<RoomModule> self(this);
    wrap->onFill = [self](engine::GameObject* item, int k) {
        RoomModule* m = self.get();
        if (m && k >= 0 && k < static_cast<int>(m->roomInfos.size())) m->FillRoomItem(item, m->roomInfos[static_cast<size_t>(k)]);
    };
    wrap->SetLength(static_cast<int>(roomInfos.size()));
    wrap->Relayout();
    if (fromStart) wrap->ToStart();
}

void RoomModule::FillRoomItem(engine::GameObject* item, const RoomInfo& room) {
    const RoomPlayer* host = nullptr;
    for (const RoomPlayer& p : room.players)
        if (!p.id.empty() && p.id == room.leader) host = &p;
    if (!host) {
        Outlog::Error("The room has no host");
        return;
    }
    SpriteOf(Child(item, "SpriteRegion"), host->region);
    AsWritten(Child(item, "ItemNC/LabelName"), host->name);
    // Both clan and clanName must be set; otherwise the label is emptied and hidden, as a recycled
    // item may still carry another room's text.
    const bool noLegion = host->clan.empty() || host->clanName.empty();
    AsWritten(Child(item, "ItemNC/LabelClan"), noLegion ? std::string() : host->clanName);
    Shown(Child(item, "ItemNC/LabelClan"), !noLegion);
    Key(Child(item, "ItemPlayer/LabelPlayer"), "ROOM_PLAYERS");
    Plain(Child(item, "ItemPlayer/LabelNum"), CountText(room));
    Shown(Child(item, "SpriteLock"), room.HasPassword());
    Key(Child(item, "BtnJoin/LabelBN"), "Join");
}

void RoomModule::JoinClick(const RoomInfo& room) {
    if (FlowSeam::CheckInChallenge()) {
        ShowLabelWarn("ROOM_MATCH_ERROR", {});
        return;
    }
    if (!room.HasPassword()) {
        ShowInRoomByJoin(room.roomId, NO_PASSWORD);
        return;
    }
    engine::Ref<RoomModule> self(this);
    engine::GameObject* parent = root_ ? &root_->gameObject() : gameObject().parentObject();
    if (PasswordPop* pop = PasswordPop::Open(parent))
        pop->Show(root_, room.roomId, [self](const std::string& id, const std::string& code) {
            if (self) self->ShowInRoomByJoin(id, code);
        });
}

// The hasPassword switch decides whether the keypad opens first or the room is created at once
// with NO_PASSWORD.
void RoomModule::CreateClick() {
    if (FlowSeam::CheckInChallenge()) {
        ShowLabelWarn("ROOM_MATCH_ERROR", {});
        return;
    }
    if (!hasPassword) {
        ShowInRoomByCreate(NO_PASSWORD);
        return;
    }
    engine::Ref<RoomModule> self(this);
    engine::GameObject* parent = root_ ? &root_->gameObject() : gameObject().parentObject();
    if (PasswordPop* pop = PasswordPop::Open(parent))
        pop->Show(root_, [self](const std::string& code) { if (self) self->ShowInRoomByCreate(code); });
}

void RoomModule::ShowInRoomByCreate(const std::string& password) {
    Player* me = Me();
    if (!me) return;
    engine::Ref<RoomModule> self(this);
    OutsiderIO::CreateRoomMsg([self](std::shared_ptr<RoomIdRes> res) {
        Player* p = Me();
        if (!res || !res->success || !p) return;
        // Stored before the Ref is tested: the player is in the room even if this screen is gone,
        // and ShowInRoom reads the id from the player.
        p->roomId = res->roomId;
        p->teamMode = res->teamMode;
        if (self) self->ShowInRoom(true);
    }, me->id, password);
}

void RoomModule::ShowInRoomByJoin(const std::string& roomId, const std::string& password) {
    Player* me = Me();
    if (!me) return;
    engine::Ref<RoomModule> self(this);
    OutsiderIO::JoinRoomMsg(JoinReply([self] { if (self) self->RefreshRooms(false); },
                                      [self] { if (self) self->ShowInRoom(true); }),
                            me->id, roomId, password);
}

// --- in the room ---

void RoomModule::ShowInRoom(bool checkIn) {
    Player* me = Me();
    if (!me) return;
    engine::Ref<RoomModule> self(this);
    OutsiderIO::GetRoomMsg([self, checkIn](std::shared_ptr<GetRoomRes> res) {
        RoomModule* m = self.get();
        if (!m || !RoomRead(res, [m] { m->ShowRoomList(); })) return;
        if (checkIn) MasterSeam::SendRoomCheckIn();
        Shown(m->itemList.get(), false);
        Shown(m->itemRoom.get(), true);
        m->RefreshRoomPlayers(*res->room);
        // Raised by hand so that the next LateUpdate reads the log; otherwise the lines already in
        // it would wait for the next notice.
        RoomModuleMarks::hasNewNotice = true;
    }, me->id, me->roomId, true);
}

void RoomModule::RefreshRoomPlayers(const std::string& text) {
    std::shared_ptr<RoomInfo> room = RoomInfo::FromText(text);
    if (!room) return;
    // Kept before anything is drawn: OpenHostMenu parses roomText_ again and must see this room,
    // not the previous one.
    roomText_ = text;
    RoomModuleMarks::roomCountdownTime = room->ts;
    engine::GameObject* grid = gridPlayers.get();
    RoomSlots(grid, ITEM_PLAYER, ROOM_PLAYERS_LIMIT);
    if (!room->Drawable() || !grid) return;
    // An open menu is built anew, since its entries may have changed: a slot that was open and is
    // now taken goes from Close alone to Kick and Close, with Change if the other side has room.
    if (showOptionIndex >= 0) OpenHostMenu(showOptionIndex);
    // The empty test keeps a missing player from matching a room with an empty leader.
    const bool host = !MyId().empty() && MyId() == room->leader;
    for (int i = 0; i < grid->transform().childCount() && i < ROOM_PLAYERS_LIMIT; ++i) {
        engine::GameObject* item = &grid->transform().GetChild(i)->gameObject();
        BindSlotMenu(item, i, host);
        DrawMember(item, room->players[static_cast<size_t>(i)], room->leader,
                   item->transform().localPosition().x < 600 ? SELF_PLAYER_BG : OTHER_PLAYER_BG);
    }
    Shown(btnBattle.get(), host);
}

void RoomModule::BindSlotMenu(engine::GameObject* item, int slot, bool host) {
    engine::GameObject* option = Child(item, "BtnOption");
    Shown(option, host);
    if (!host || !option) return;
    engine::Ref<RoomModule> self(this);
    auto* t = widgets::EventTrigger::Get(option);
    // This runs on every redraw, and handlers would pile up without the clear: with two of them,
    // one press would open the menu and close it again.
    t->onPress.clear();
    t->onPress.push_back([self, slot] {
        RoomModule* m = self.get();
        if (!m) return;
        if (m->showOptionIndex == slot) m->CloseHostMenu();
        else m->OpenHostMenu(slot);
    });
}

void RoomModule::OpenHostMenu(int slot) {
    std::shared_ptr<RoomInfo> room = RoomInfo::FromText(roomText_);
    engine::GameObject* grid = gridPlayers.get();
    if (!option_ || !room || !grid || slot < 0 || slot >= grid->transform().childCount()) return;
    const std::vector<std::string> shown = HostMenuButtons(*room, slot);
    if (shown.empty()) {
        CloseHostMenu();
        return;
    }
    showOptionIndex = slot;
    // One menu object serves all the slots by moving under the chosen item. It hangs on the item
    // and not on the grid, so the grid's childCount still counts slots.
    option_->transform().SetParent(&grid->transform().GetChild(slot)->gameObject().transform(), false);
    option_->transform().SetLocalPosition(engine::Vector3{110, 5, 0});
    option_->transform().SetLocalScale(engine::Vector3{1, 1, 1});
    for (size_t i = 0; i < BUTTONS.size(); ++i) {
        engine::GameObject* b = Child(option_.get(), "GridChoose/Btn" + BUTTONS[i]);
        const bool on = std::find(shown.begin(), shown.end(), BUTTONS[i]) != shown.end();
        const bool top = on && BUTTONS[i] == shown.front();
        Shown(b, on);
        SpriteOf(b, top ? "drop_choose_btn_1" : "drop_choose_btn_2");
        Key(Child(b, "LabelBN"), BUTTONS[i]);
        // The top button's picture points up at the slot: its title sits a little lower in it.
        if (engine::GameObject* label = Child(b, "LabelBN"))
            label->transform().SetLocalPosition(top ? engine::Vector3{0, -10, 0} : engine::Vector3{0, 0, 0});
        if (auto* s = b ? b->GetComponent<widgets::Sprite>() : nullptr) s->MakePixelPerfect();
    }
    if (engine::GameObject* bg = Child(option_.get(), "SpriteBg"))
        if (auto* s = bg->GetComponent<widgets::Sprite>()) s->height = HostMenuHeight(*room, slot);
    Layout(Child(option_.get(), "GridChoose"));
}

// The index is reset even when the objects are missing, so the next redraw does not open the menu
// again.
void RoomModule::CloseHostMenu() {
    showOptionIndex = -1;
    if (!option_ || !itemRoom) return;
    option_->transform().SetParent(&itemRoom->transform(), false);
    option_->transform().SetLocalScale(engine::Vector3{0, 0, 0});
    option_->transform().SetLocalPosition(engine::Vector3{0, 0, 0});
}

// --- the notice watch ---

void RoomModule::LateUpdate() { CheckHasNewNotice(); }

void RoomModule::CheckHasNewNotice() {
    if (InCustomRoom() && !CountDown(RoomModuleMarks::roomCountdownTime, labelCountdown.get())) {
        ShowRoomList();
        return;
    }
    if (!RoomModuleMarks::hasNewNotice || !InCustomRoom()) return;
    RoomModuleMarks::hasNewNotice = false;
    if (noticeInFlight_ || !Me()) return;
    noticeInFlight_ = true;
    engine::Ref<RoomModule> self(this);
    // Reads on from the last known total: with msgActionTotal at 12 and a reply total of 15, the
    // next read starts at 15. The in-flight mark keeps a second read from starting at the same
    // position and adding the same lines twice.
    ReadNotices(msgActionTotal, [self] { if (self) self->noticeInFlight_ = false; },
                [self](int total, std::vector<RoomNotice> batch) {
                    RoomModule* m = self.get();
                    if (!m) return;
                    if (total > 0) m->msgActionTotal = total;
                    m->HandleNotices(batch);
                },
                [self] {
                    if (self)
                        self->Invoke([self] { if (self && InCustomRoom()) RoomModuleMarks::hasNewNotice = true; },
                                     kNoticeReadAgainSeconds);
                });
}

void RoomModule::HandleNotices(const std::vector<RoomNotice>& batch) {
    engine::Ref<RoomModule> self(this);
    const auto toList = [self] { if (self) self->ShowRoomList(); };
    const auto reread = [self, toList] {
        Player* me = InCustomRoom() ? Me() : nullptr;
        if (!me) return;
        OutsiderIO::GetRoomMsg([self, toList](std::shared_ptr<GetRoomRes> res) {
            RoomModule* m = self.get();
            if (!m || !RoomRead(res, toList)) return;
            // The list may have come back while the reply was on its way, so the room is redrawn
            // only if it is still on screen.
            if (m->roomShown()) m->RefreshRoomPlayers(*res->room);
        }, me->id, me->roomId, false);
    };
    // False means the battle starts or the player is out, so the batch's lines are not added to a
    // log that the way back to the list clears.
    if (!Follow(NoticeOutcome(batch, MyId()), root_ ? &root_->gameObject() : nullptr, toList, reread)) return;
    if (roomShown()) RefreshRoomNotice(batch);
}

void RoomModule::RefreshRoomNotice(const std::vector<RoomNotice>& batch) {
    AddNoticeLines(roomNoticeMsg, gridNotice.get(), batch, &RoomModule::NoticeLine, WRAP_NOTICE_LIMIT,
                   Child(btnChat.get(), "LabelBN"));
    // The earlier scroll is dropped so that only the latest runs, and that one gets the line count
    // after the batch was added.
    StopCoroutine(toBottom_);
    toBottom_ = StartCoroutine(ScrollChatToBottom(gridNotice, roomNoticeMsg.size()));
}

void RoomModule::Leave() {
    Player* me = Me();
    // Without a room id there is nothing to ask the lobby, so the list is shown directly.
    if (!me || me->roomId.empty()) {
        ShowRoomList();
        return;
    }
    if (auto* back = GetComponent<XAndroidBackClick>()) back->Remove();
    engine::Ref<RoomModule> self(this);
    OutsiderIO::LeaveRoomMsg(LeftReply([self] { if (self) self->ShowRoomList(); }), me->id, me->roomId);
}

void RoomModule::BackClick() {
    // On the list there is no room to leave: the key belongs to the lobby root.
    if (!roomShown()) {
        MasterSeam::BackClick();
        return;
    }
    Leave();
}

// Acts only when view and flow disagree: the room is still drawn, but CheckInRoom says the player
// is in none.
void RoomModule::ShowListAfterNoBattle() {
    if (roomShown() && !InCustomRoom()) ShowRoomList();
}
