#pragma once
// The challenge view of the legion page: rooms of five members of one legion
// against five of another. It is the custom-room screen without a password
// and without a host menu; the room is created from the challenge legion
// list, and the list shows waiting rooms with their countdown and started or
// finished ones with their result.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "lobby/match/RoomModule.h"
#include "session/records/ReplyRecords.h"
#include "session/records/SubRecords.h"
#include "ui/BasePop.h"
#include "ui/XUIManage.h"

class ChallengeModule : public BasePop, public BackClickHandler {
public:
    static constexpr const char* TEMPLATE = "OutsiderPrefab/ChallengeModule";
    static constexpr const char* ITEM_WAIT = "OutsiderPrefab/ItemChallengeWait";
    static constexpr const char* ITEM_OVER = "OutsiderPrefab/ItemChallengeOver";
    static constexpr int ROOM_PLAYERS_LIMIT = RoomModule::ROOM_PLAYERS_LIMIT;
    static constexpr int WRAP_NOTICE_LIMIT = RoomModule::WRAP_NOTICE_LIMIT;

    engine::Ref<engine::GameObject> itemList, itemRoom, gridRooms, gridPlayers, gridNotice, btnCreate, btnLeave,
        btnBattle, btnChat, labelTips, labelCountdown, labelRemain;

    bool isLoadingRooms = false;
    int msgActionTotal = 0;
    // The waiting rooms' list items, for their countdowns.
    std::vector<std::pair<engine::Ref<engine::GameObject>, RoomInfo>> roomInfoDic;
    std::vector<std::string> roomNoticeMsg;

    template <class V> void Visit(V& v) {
        v("itemList", itemList); v("itemRoom", itemRoom); v("gridRooms", gridRooms); v("gridPlayers", gridPlayers);
        v("gridNotice", gridNotice); v("btnCreate", btnCreate); v("btnLeave", btnLeave); v("btnBattle", btnBattle);
        v("btnChat", btnChat); v("labelTips", labelTips); v("labelCountdown", labelCountdown);
        v("labelRemain", labelRemain);
    }
    void Deserialize(const engine::Fields& f) override;
    std::string GetChildPoolName() override { return "RoomModule"; }

    void Show(MasterControlBase* mc);
    // The challenge legion list created a room (the profile holds it): enter with check-in.
    void ShowInRoomByCreate();
    void BackClick() override;
    // The battle start took the member out of the room and brought no battle:
    // an in-room view still on screen gives way to the room list.
    void ShowListAfterNoBattle();
    void LateUpdate() override;

    // A batch of challenge-room notices: no kick counts, first match wins.
    static RoomModule::Outcome NoticeOutcome(const std::vector<RoomNotice>& batch);
    // The notice line; only chat, joins and leaves give one.
    static std::string NoticeLine(const RoomNotice& n, const std::string& selfId);
    // The result child ("LabelWin"/"LabelDefeat") and its language key, seen from the own legion.
    static std::pair<std::string, std::string> ResultOf(const RoomInfo& room, const std::string& ownLegion);

private:
    void InitData();
    void InitUI();
    void BindBtnsEvent();
    void CheckShowInOrOut();
    void ShowRoomList();
    void RefreshRooms();
    void Rebuild(const std::vector<std::string>& rooms);
    void FillSides(engine::GameObject* bg, const RoomInfo& room);
    void JoinClick(const RoomInfo& room);
    void CreateClick();
    void ShowInRoom(bool checkIn);
    void RefreshRoomPlayers(const std::string& text);
    void RefreshRoomsByTime();
    void CheckHasNewNotice();
    void HandleNotices(const std::vector<RoomNotice>& batch);
    // The batch's lines on the notice list, then the list scrolled to its newest.
    void RefreshRoomNotice(const std::vector<RoomNotice>& batch);
    void Leave();

    bool listShown() const;
    bool roomShown() const;

    MasterControlBase* root_ = nullptr;
    bool listRoutine_ = false;  // the list's per-frame routine runs
    bool noticeInFlight_ = false;
    engine::RoutineHandle toBottom_;
};
