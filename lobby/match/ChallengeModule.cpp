/*
 * Runs the challenge panel, which shows either the list of rooms or the room the player is in.
 * Show resets the state and picks a side; ShowRoomList and ShowInRoom switch between the two
 * later. Flags in ChallengeModuleMarks ask for a fresh read, and LateUpdate acts on them: one path
 * keeps the list and its countdowns current, the other watches the room's time and reads its
 * notices. A batch of notices can redraw the room, return to the list or lead into battle. Network
 * callbacks test their reference to the module, which may be gone by then.
 */
#include "lobby/match/ChallengeModule.h"

#include "core/GameCoreSeam.h"
#include "core/GameTime.h"
#include "core/TextTool.h"
#include "engine/Registry.h"
#include "lobby/match/MatchUi.h"
#include "lobby/match/SelectChallengePop.h"
#include "session/LobbyMarks.h"
#include "session/MasterSeam.h"
#include "session/OutsiderIO.h"
#include "session/Player.h"
#include "session/PlayerSession.h"
#include "ui/OutsiderValue.h"
#include "widgets/EventTrigger.h"
#include "widgets/Grid.h"
#include "widgets/Label.h"
#include "widgets/ScrollView.h"

using namespace match_ui;

namespace {

bool Active(const engine::Ref<engine::GameObject>& go) { return go && go->activeSelf(); }
Player* Me() { return PlayerSession::player.get(); }
// Empty without a player. Code that compares ids tests for this first, or two empty ids would
// count as a match.
std::string MyId() { return Me() ? Me()->id : std::string(); }
std::string MyLegion() { return Me() ? Me()->clan : std::string(); }
bool InChallenge() { return FlowSeam::CheckInChallenge(); }
// A legion team or a custom room keeps the player out of challenge rooms.
bool Busy() { return FlowSeam::HasInTeam() || FlowSeam::CheckInRoom(); }

// Time left until the server time `ts`.
std::string Remaining(int64_t ts) { return OutsiderValue::TimeLeft(ts - GameTime::getTime(), -1, false, false); }

}  // namespace

void ChallengeModule::Deserialize(const engine::Fields& f) { f.Read(*this); }

// --- rules ---

RoomModule::Outcome ChallengeModule::NoticeOutcome(const std::vector<RoomNotice>& batch) {
    // The whole batch is scanned before deciding, so its order does not matter: battle beats
    // dissolve, and dissolve beats any other change. JOIN with DISSOLVE gives Leave, DISSOLVE with
    // BATTLE gives Battle, and an empty or pure CHAT batch gives None.
    bool battle = false, dissolve = false, change = false;
    for (const RoomNotice& n : batch) {
        if (n.action == RoomNotice::BATTLE) battle = true;
        if (n.action == RoomNotice::DISSOLVE) dissolve = true;
        if (n.action != RoomNotice::CHAT) change = true;
    }
    if (battle) return RoomModule::Outcome::Battle;
    if (dissolve) return RoomModule::Outcome::Leave;
    return change ? RoomModule::Outcome::Changed : RoomModule::Outcome::None;
}

// Chat, join and leave get a text; any other action yields an empty string.
std::string ChallengeModule::NoticeLine(const RoomNotice& n, const std::string& selfId) {
    if (n.action != RoomNotice::CHAT && n.action != RoomNotice::JOIN && n.action != RoomNotice::LEAVE) return {};
    return RoomModule::NoticeLine(n, selfId);
}

// Returns the child label to fill and its language key. The source legion is side 1 and any other
// viewer counts as side 2, so winner 1 reads VICTORY for the source and DEFEAT for the rest. A
// winner other than 1 or 2 is a draw, written in the LabelDefeat child.
std::pair<std::string, std::string> ChallengeModule::ResultOf(const RoomInfo& room, const std::string& ownLegion) {
    const bool source = room.challengeInfo && !ownLegion.empty() && room.challengeInfo->sourceId == ownLegion;
    const int own = source ? 1 : 2;
    if (room.winner != 1 && room.winner != 2) return {"LabelDefeat", "DRAW"};
    return room.winner == own ? std::pair<std::string, std::string>{"LabelWin", "VICTORY"}
                              : std::pair<std::string, std::string>{"LabelDefeat", "DEFEAT"};
}

// --- opening ---

void ChallengeModule::Show(MasterControlBase* mc) {
    // InitData has to come before CheckShowInOrOut, whose reads set the same flags and counters
    // again.
    root_ = mc;
    InitData();
    InitUI();
    BindBtnsEvent();
    CheckShowInOrOut();
}

void ChallengeModule::InitData() {
    isLoadingRooms = false;
    ChallengeModuleMarks::hasNewNotice = false;
    ChallengeModuleMarks::listRoomsRefresh = false;
    msgActionTotal = 0;
    roomInfoDic.clear();
    roomNoticeMsg.clear();
    noticeInFlight_ = false;
    // The per-frame care of the list rests until a list read has succeeded.
    listRoutine_ = false;
}

void ChallengeModule::InitUI() {
    Key(labelTips.get(), "CHALLENGE_TIPS");
    Key(labelRemain.get(), "ROOM_REMAIN");
    Key(Child(btnCreate.get(), "LabelBN"), "CHALLENGE_LIST");
    Key(Child(btnChat.get(), "LabelBN"), "Chat");
    Key(Child(btnLeave.get(), "LabelBN"), "Leave");
    Key(Child(btnBattle.get(), "LabelBN"), "BATTLE");
    // RefreshRoomsByTime repeats this while the list is up, so the mark follows the flag.
    Shown(Child(btnCreate.get(), "SpriteMark"), SelectChallengePopMarks::challengeListRefresh);
}

void ChallengeModule::BindBtnsEvent() {
    engine::Ref<ChallengeModule> self(this);
    Bind(btnCreate.get(), [self] { if (self) self->CreateClick(); });
    Bind(btnLeave.get(), [self] { if (self) self->Leave(); });
    Bind(btnBattle.get(), [] {
        if (Player* me = Me()) OutsiderIO::ChallengeRoomMatchMsg([](bool) {}, me->roomId);
    });
    BindRoomChat(btnChat.get());
}

// Both sides start hidden, because ShowInRoom reveals the room only once its data has come. A team
// takes precedence: its member gets the list even while in a challenge.
void ChallengeModule::CheckShowInOrOut() {
    Shown(itemList.get(), false);
    Shown(itemRoom.get(), false);
    if (FlowSeam::HasInTeam() || !InChallenge()) ShowRoomList();
    else ShowInRoom(false);
}

bool ChallengeModule::listShown() const { return Active(itemList); }
bool ChallengeModule::roomShown() const { return Active(itemRoom); }

// --- room list ---

void ChallengeModule::ShowRoomList() {
    // Drops what belongs to the room left behind: countdown, chat lines, notice count and any
    // pending notice flag.
    Plain(labelCountdown.get(), "");
    msgActionTotal = 0;
    roomNoticeMsg.clear();
    ClearChildren(gridNotice.get());
    ChallengeModuleMarks::hasNewNotice = false;
    Shown(itemRoom.get(), false);
    // Must be visible before RefreshRooms, which returns at once for a hidden list.
    Shown(itemList.get(), true);
    RefreshRooms();
}

// While isLoadingRooms is set, RefreshRoomsByTime starts no further read; direct calls are not
// held back.
void ChallengeModule::RefreshRooms() {
    Player* me = Me();
    if (!listShown() || !me) return;
    isLoadingRooms = true;
    engine::Ref<ChallengeModule> self(this);
    OutsiderIO::GetListChallengeRoomsMsg(
        [self](std::shared_ptr<ListRoomsRes> res) {
            ChallengeModule* m = self.get();
            if (!m) return;
            // A refused read must not hold back the next push's refresh.
            m->isLoadingRooms = false;
            // The player may have entered a room while the reply was on its way, so visibility is
            // tested again. A failed reply leaves the old rows standing.
            if (!res || !res->success || !m->listShown()) return;
            m->Rebuild(res->rooms);
            m->listRoutine_ = true;
        },
        me->id, me->clan, [self](const LobbyEnd&) {
            if (ChallengeModule* m = self.get()) m->isLoadingRooms = false;
        });
}

// Replaces all rows. roomInfoDic keeps just the waiting rooms, whose countdown RefreshRoomsByTime
// updates; it is emptied before the rows it refers to are removed.
void ChallengeModule::Rebuild(const std::vector<std::string>& rooms) {
    roomInfoDic.clear();
    ClearChildren(gridRooms.get());
    const int64_t now = GameTime::getTime();
    int n = 0;
    for (const std::string& text : rooms) {
        std::shared_ptr<RoomInfo> room = RoomInfo::FromText(text);
        if (!room) continue;
        // Status 0 is a waiting room, 1 a battle in progress, and any other value shows a result.
        const bool over = room->challengeStatus != 0;
        // A waiting room that is no longer alive is left out, while a battling or finished one is
        // listed whatever its time.
        if (!over && !room->Alive(now)) continue;
        engine::GameObject* item = Make(over ? ITEM_OVER : ITEM_WAIT, gridRooms.get());
        if (!item) break;
        // Counts rows made, not texts read, so skipped rooms leave no gap in the names.
        item->name = std::to_string(n++);
        engine::GameObject* bg = Child(item, "SpriteBg");
        FillSides(bg, *room);
        if (over) {
            const bool battling = room->challengeStatus == 1;
            engine::GameObject* battle = Child(bg, "ItemBattle");
            Shown(battle, battling);
            Plain(Child(battle, "LabelBattle"), battling ? "Battle in progress" : "");
            engine::GameObject* result = Child(bg, "ItemResult");
            Shown(result, !battling);
            if (!battling) {
                const auto [child, key] = ResultOf(*room, MyLegion());
                // Both result labels are emptied before one is filled, so the other shows no text
                // from the template.
                Plain(Child(result, "LabelWin"), "");
                Plain(Child(result, "LabelDefeat"), "");
                Key(Child(result, child), key);
            }
            continue;
        }
        Key(Child(bg, "ItemReady/LabelReady"), "CHALLENGE_WAIT");
        engine::GameObject* table = Child(bg, "TableCountdown");
        Key(Child(table, "LabelCountdown"), "ROOM_REMAIN");
        Plain(Child(table, "LabelTime"), Remaining(room->ts));
        Layout(table);
        engine::GameObject* join = Child(bg, "BtnJoin");
        Key(Child(join, "LabelBN"), "Join");
        engine::Ref<ChallengeModule> self(this);
        // The handler outlives this turn of the loop, so it carries its own copy of the room.
        const RoomInfo copy = *room;
        if (join)
            BasePanel::BtnBindScrollItemEvent(widgets::EventTrigger::Get(join), [self, copy] {
                if (self) self->JoinClick(copy);
            }, "ClickBtn", "_p");
        roomInfoDic.emplace_back(engine::Ref<engine::GameObject>(item), *room);
    }
    Layout(gridRooms.get());
    // Every read shows the list from its first room.
    if (gridRooms)
        if (auto* view = gridRooms->GetComponentInParent<widgets::ScrollView>()) view->ResetPosition();
}

// Players 0 to 4 belong to the source legion and 5 to 9 to the target. The viewer's legion is
// drawn on the ally side: for a target member the ally row starts at 5, so its slot 2 shows player
// 7. A viewer of neither legion sees the target as ally.
void ChallengeModule::FillSides(engine::GameObject* bg, const RoomInfo& room) {
    // Stands in for missing challenge data and gives empty names. It must live as long as the
    // function, since the Side entries hold references into it.
    const ChallengeInfo none;
    const ChallengeInfo& c = room.challengeInfo ? *room.challengeInfo : none;
    const bool source = !MyLegion().empty() && c.sourceId == MyLegion();
    struct Side {
        const char* grid;
        const char* team;
        size_t first;
        const std::string& region;
        const std::string& name;
    };
    const Side sides[] = {
        {"GridAlly", "TeamAlly", source ? 0u : 5u, source ? c.sourceRegion : c.targetRegion,
         source ? c.sourceName : c.targetName},
        {"GridEnemy", "TeamEnemy", source ? 5u : 0u, source ? c.targetRegion : c.sourceRegion,
         source ? c.targetName : c.sourceName},
    };
    for (const Side& s : sides) {
        engine::GameObject* team = Child(bg, s.team);
        SpriteOf(Child(team, "SpriteFlag"), s.region);
        AsWritten(Child(team, "LabelTeamName"), s.name);
        engine::GameObject* grid = Child(bg, s.grid);
        for (int i = 0; grid && i < grid->transform().childCount() && i < 5; ++i) {
            engine::GameObject* slot = &grid->transform().GetChild(i)->gameObject();
            const size_t at = s.first + static_cast<size_t>(i);
            // Status 0 shows the free slot and 1 the player. A slot beyond the player list is
            // given 2, which hides both.
            const int status = at < room.players.size() ? room.players[at].status : 2;
            Shown(Child(slot, "ItemNoPlayer"), status == 0);
            engine::GameObject* has = Child(slot, "ItemHasPlayer");
            Shown(has, status == 1);
            if (status == 1) {
                SpriteOf(Child(has, "SpriteFlag"), room.players[at].region);
                AsWritten(Child(has, "LabelPlayerName"), room.players[at].name);
            }
        }
    }
}

// Called every frame, but idle until a list read succeeds, and it switches itself off once the
// list is hidden.
void ChallengeModule::RefreshRoomsByTime() {
    if (!listRoutine_) return;
    if (!listShown()) {
        ChallengeModuleMarks::listRoomsRefresh = false;
        listRoutine_ = false;
        return;
    }
    // The flag stays set while a read is under way, so a request arriving in that time leads to
    // another read afterwards.
    if (ChallengeModuleMarks::listRoomsRefresh && !isLoadingRooms) {
        ChallengeModuleMarks::listRoomsRefresh = false;
        RefreshRooms();
    }
    const int64_t now = GameTime::getTime();
    // Erasing moves on through the returned iterator. A room goes as soon as its time is reached:
    // at time 100 a room ending at 100 is removed, and one ending at 101 is kept.
    for (auto it = roomInfoDic.begin(); it != roomInfoDic.end();) {
        engine::GameObject* item = it->first.get();
        if (!item) {
            it = roomInfoDic.erase(it);
        } else if (now < it->second.ts) {
            Plain(Child(item, "SpriteBg/TableCountdown/LabelTime"), Remaining(it->second.ts));
            ++it;
        } else {
            it = roomInfoDic.erase(it);
            engine::DestroyImmediate(item);
        }
    }
    Shown(Child(btnCreate.get(), "SpriteMark"), SelectChallengePopMarks::challengeListRefresh);
}

// Whether the player is busy is tested at the click, since a team or custom room may have come up
// after the row was drawn.
void ChallengeModule::JoinClick(const RoomInfo& room) {
    if (Busy()) {
        ShowLabelWarn("ROOM_MATCH_ERROR", {});
        return;
    }
    Player* me = Me();
    if (!me) return;
    engine::Ref<ChallengeModule> self(this);
    OutsiderIO::JoinChallengeRoomMsg(JoinReply([self] { if (self) self->RefreshRooms(); },
                                               [self] { if (self) self->ShowInRoom(true); }),
                                     me->id, room.roomId);
}

void ChallengeModule::CreateClick() {
    if (Busy()) {
        ShowLabelWarn("ROOM_MATCH_ERROR", {});
        return;
    }
    engine::Ref<ChallengeModule> self(this);
    // The popup hangs under the lobby root, or under this panel's parent if there is no root.
    engine::GameObject* parent = root_ ? &root_->gameObject() : gameObject().parentObject();
    if (SelectChallengePop* pop = SelectChallengePop::Open(parent))
        pop->Show(root_, [self] { if (self) self->ShowInRoomByCreate(); });
}

void ChallengeModule::ShowInRoomByCreate() { ShowInRoom(true); }

// --- in the room ---

void ChallengeModule::ShowInRoom(bool checkIn) {
    // checkIn is true after joining or creating a room and false when the panel opens on a room
    // already joined. Nothing on screen changes until the reply is accepted.
    Player* me = Me();
    if (!me) return;
    engine::Ref<ChallengeModule> self(this);
    OutsiderIO::GetChallengeRoomMsg([self, checkIn](std::shared_ptr<GetRoomRes> res) {
        ChallengeModule* m = self.get();
        if (!m || !RoomRead(res, [m] { m->ShowRoomList(); })) return;
        if (checkIn) MasterSeam::SendRoomCheckIn();
        Shown(m->itemList.get(), false);
        Shown(m->itemRoom.get(), true);
        m->RefreshRoomPlayers(*res->room);
        // Makes the watch read the room's notices on one of the next frames.
        ChallengeModuleMarks::hasNewNotice = true;
    }, me->id, me->roomId, true);
}

void ChallengeModule::RefreshRoomPlayers(const std::string& text) {
    std::shared_ptr<RoomInfo> room = RoomInfo::FromText(text);
    if (!room) return;
    // Stored before the tests below, so the countdown works even if the players cannot be drawn.
    ChallengeModuleMarks::roomCountdownTime = room->ts;
    engine::GameObject* grid = gridPlayers.get();
    RoomSlots(grid, RoomModule::ITEM_PLAYER, ROOM_PLAYERS_LIMIT);
    // The loop indexes the players without a bounds check of its own and relies on this test.
    if (!room->Drawable() || !grid) return;
    for (int i = 0; i < grid->transform().childCount() && i < ROOM_PLAYERS_LIMIT; ++i) {
        engine::GameObject* item = &grid->transform().GetChild(i)->gameObject();
        Shown(Child(item, "BtnOption"), false);
        // The source legion on the left, the target on the right.
        DrawMember(item, room->players[static_cast<size_t>(i)], room->leader,
                   i < 5 ? RoomModule::SELF_PLAYER_BG : RoomModule::OTHER_PLAYER_BG);
    }
    // Only the leader sees the battle button; the empty test keeps a missing id from matching an
    // empty leader.
    Shown(btnBattle.get(), !MyId().empty() && MyId() == room->leader);
}

// --- the per-frame watch ---

void ChallengeModule::LateUpdate() {
    RefreshRoomsByTime();
    CheckHasNewNotice();
}

// Outside a challenge this does nothing. When CountDown reports that the time is over, the panel
// goes back to the list before any notice is read.
void ChallengeModule::CheckHasNewNotice() {
    if (!InChallenge()) return;
    if (!CountDown(ChallengeModuleMarks::roomCountdownTime, labelCountdown.get())) {
        ShowRoomList();
        return;
    }
    if (!ChallengeModuleMarks::hasNewNotice) return;
    ChallengeModuleMarks::hasNewNotice = false;
    if (noticeInFlight_ || !Me()) return;
    noticeInFlight_ = true;
    engine::Ref<ChallengeModule> self(this);
    ReadNotices(msgActionTotal, [self] { if (self) self->noticeInFlight_ = false; },
                [self](int total, std::vector<RoomNotice> batch) {
                    ChallengeModule* m = self.get();
                    if (!m) return;
                    // A total of zero or less leaves the count alone, so the next read asks from
                    // the same point.
                    if (total > 0) m->msgActionTotal = total;
                    m->HandleNotices(batch);
                },
                [self] {
                    // After a failed read the flag is raised again with a delay instead of on the
                    // next frame, and only if the module still exists and the player is still in a
                    // challenge.
                    if (self)
                        self->Invoke([self] { if (self && InChallenge()) ChallengeModuleMarks::hasNewNotice = true; },
                                     kNoticeReadAgainSeconds);
                });
}

void ChallengeModule::HandleNotices(const std::vector<RoomNotice>& batch) {
    engine::Ref<ChallengeModule> self(this);
    const auto toList = [self] { if (self) self->ShowRoomList(); };
    const auto reread = [self, toList] {
        // The player and room are looked up when the reread runs, as the challenge may have ended
        // by then.
        Player* me = InChallenge() ? Me() : nullptr;
        if (!me) return;
        OutsiderIO::GetChallengeRoomMsg([self, toList](std::shared_ptr<GetRoomRes> res) {
            ChallengeModule* m = self.get();
            if (!m || !RoomRead(res, toList)) return;
            // The panel may have gone back to the list during the read.
            if (m->roomShown()) m->RefreshRoomPlayers(*res->room);
        }, me->id, me->roomId, false);
    };
    // Follow acts on the outcome with the two callbacks; unless it returns true, the batch adds no
    // lines to the chat.
    if (!Follow(NoticeOutcome(batch), root_ ? &root_->gameObject() : nullptr, toList, reread)) return;
    if (roomShown()) RefreshRoomNotice(batch);
}

void ChallengeModule::RefreshRoomNotice(const std::vector<RoomNotice>& batch) {
    AddNoticeLines(roomNoticeMsg, gridNotice.get(), batch, &ChallengeModule::NoticeLine, WRAP_NOTICE_LIMIT,
                   Child(btnChat.get(), "LabelBN"));
    // The earlier scroll is stopped first, so two of them do not move the chat at once.
    StopCoroutine(toBottom_);
    toBottom_ = StartCoroutine(ScrollChatToBottom(gridNotice, roomNoticeMsg.size()));
}

void ChallengeModule::Leave() {
    Player* me = Me();
    // Without a room id there is nothing to tell the server, so the list is shown directly.
    if (!me || me->roomId.empty()) {
        ShowRoomList();
        return;
    }
    engine::Ref<ChallengeModule> self(this);
    OutsiderIO::LeaveChallengeRoomMsg(LeftReply([self] { if (self) self->ShowRoomList(); }), me->id, me->roomId);
}

// On the list the back key is passed on to the lobby; in a room it leaves the room, after the back
// receiver has been removed.
void ChallengeModule::BackClick() {
    if (!roomShown()) {
        MasterSeam::BackClick();
        return;
    }
    if (auto* back = GetComponent<XAndroidBackClick>()) back->Remove();
    Leave();
}

// Goes back to the list when the room is still on screen but the player is no longer in a
// challenge; otherwise the panel stays as it is.
void ChallengeModule::ShowListAfterNoBattle() {
    if (roomShown() && !InChallenge()) ShowRoomList();
}
