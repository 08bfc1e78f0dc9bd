#pragma once
// The custom-room screen of the hall page: the room list, creating and
// joining (with the keypad for a protected room), the ten slots of the room
// with the host's menu, the room chat and its notice log, and the battle
// start. The lobby owns the rooms; this screen only asks and redraws, and
// every way out of a room goes through the lobby root's check-out.
#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "engine/Routine.h"
#include "lobby/match/MatchUi.h"
#include "session/AskAgain.h"
#include "session/records/ReplyRecords.h"
#include "session/records/SubRecords.h"
#include "ui/BasePop.h"
#include "ui/XUIManage.h"

class RoomModule : public BasePop, public BackClickHandler {
public:
    static constexpr const char* TEMPLATE = "OutsiderPrefab/RoomModule";
    static constexpr const char* ITEM_ROOM = "OutsiderPrefab/ItemRoom";
    static constexpr const char* ITEM_PLAYER = "OutsiderPrefab/ItemRoomPlayer";
    static constexpr const char* ITEM_OPTION = "OutsiderPrefab/ItemRoomPlayerOption";
    static constexpr const char* MASK_LOADING = "OutsiderPrefab/ItemMaskLoading";
    static constexpr int ROOM_UNLOCK_SCORE = 4000;
    static constexpr int ROOM_PLAYERS_LIMIT = 10;
    static constexpr int WRAP_ROOM_LIMIT = 10;
    static constexpr int WRAP_NOTICE_LIMIT = 12;
    static constexpr float ROOMS_REFRESH_TIME = 20;
    static constexpr const char* NO_PASSWORD = "";
    static constexpr const char* OPEN_STATUS_BG = "item_bg_noPlayer";
    static constexpr const char* CLOSE_STATUS_BG = "item_bg_gray";
    static constexpr const char* SELF_PLAYER_BG = "item_bg_blue";
    static constexpr const char* OTHER_PLAYER_BG = "item_bg_red";

    engine::Ref<engine::GameObject> itemList, itemRoom, gridRooms, gridPlayers, gridNotice, btnCreate, btnSwitch,
        btnLeave, btnBattle, btnChat, labelTips, labelCountdown, labelRemain;

    bool hasPassword = false;
    int showOptionIndex = -1;
    int msgActionTotal = 0;
    std::vector<RoomInfo> roomInfos;
    std::vector<std::string> roomNoticeMsg;

    template <class V> void Visit(V& v) {
        v("itemList", itemList); v("itemRoom", itemRoom); v("gridRooms", gridRooms); v("gridPlayers", gridPlayers);
        v("gridNotice", gridNotice); v("btnCreate", btnCreate); v("btnSwitch", btnSwitch); v("btnLeave", btnLeave);
        v("btnBattle", btnBattle); v("btnChat", btnChat); v("labelTips", labelTips);
        v("labelCountdown", labelCountdown); v("labelRemain", labelRemain);
    }
    void Deserialize(const engine::Fields& f) override;
    std::string GetChildPoolName() override { return "RoomModule"; }

    void Show(MasterControlBase* mc);
    void ShowInRoomByCreate(const std::string& password);
    void ShowInRoomByJoin(const std::string& roomId, const std::string& password);
    void BackClick() override;
    // The battle start took the member out of the room and brought no battle:
    // an in-room view still on screen gives way to the room list.
    void ShowListAfterNoBattle();
    void LateUpdate() override;

    using Outcome = match_ui::Outcome;
    static Outcome NoticeOutcome(const std::vector<RoomNotice>& batch, const std::string& selfId);
    // The notice log line of one notice; empty when it shows none. Names and
    // chat are other players' text: they never read as markup.
    static std::string NoticeLine(const RoomNotice& n, const std::string& selfId);
    // "taken/usable" of a room's slots (closed slots shrink the room).
    static std::string CountText(const RoomInfo& room);
    // The host menu's buttons for a slot ("Change", "Kick", "Open", "Close"); empty: the menu closes.
    static std::vector<std::string> HostMenuButtons(const RoomInfo& room, int slot);
    // The height of the host menu's background for a slot: the own slot 140, an open or closed one 60,
    // another player's 300 with "Change" and 220 without.
    static int HostMenuHeight(const RoomInfo& room, int slot);

private:
    void InitData();
    void InitUI();
    void BindBtnsEvent();
    void CheckShowInOrOut();
    void ShowRoomList();
    void RefreshRooms(bool first);
    void FillRoomItem(engine::GameObject* item, const RoomInfo& room);
    void FillRoomList(bool fromStart);
    void JoinClick(const RoomInfo& room);
    void CreateClick();
    void ShowInRoom(bool checkIn);
    void RefreshRoomPlayers(const std::string& text);
    void BindSlotMenu(engine::GameObject* item, int slot, bool host);
    void OpenHostMenu(int slot);
    void CloseHostMenu();
    void CheckHasNewNotice();
    void HandleNotices(const std::vector<RoomNotice>& batch);
    // The batch's lines on the notice list, then the list scrolled to its newest.
    void RefreshRoomNotice(const std::vector<RoomNotice>& batch);
    void Leave();
    engine::Routine RefreshRoomsByTime();
    // One member change out at a time: a second "changeRoomMember" while one waits in the
    // transport's queue would be dropped, so later ones wait their turn here.
    void ChangeMember(int slot, int operate);
    void MemberChanged();

    bool listShown() const;
    bool roomShown() const;

    MasterControlBase* root_ = nullptr;
    std::string roomText_;           // the last room drawn
    engine::Ref<engine::GameObject> option_;
    bool noticeInFlight_ = false;
    engine::RoutineHandle toBottom_;
    engine::RoutineHandle refresh_;
    OneAskOut changeAsk_;
    std::deque<std::pair<int, int>> changesToSend_;  // slot, operation
};
