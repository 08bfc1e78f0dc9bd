#pragma once
// The legion chat feed's model: loads the legion's feed, decodes each
// message into its record, drops what it has seen, keeps the messages that
// wait to be shown and those handed to the feed view, and tracks the ones
// that stay open for a while (part requests, join and challenge asks, team
// battles, legion challenges) until their expiry or a later message closes
// them. Takes the chat, donation and team events of the push socket while
// the legion tab is open, notices that the own player was kicked, and is
// reset when the player leaves the legion.
//
// Records are shared with the cards by shared_ptr: a card keeps a valid
// record after the data trimmed or reset it and reads `destory`.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Singleton.h"
#include "session/AskAgain.h"
#include "session/records/FeedRecords.h"

class Player;
struct BatAction;

class ChatMsgData : public Singleton<ChatMsgData> {
public:
    static constexpr int MAX_MSG_COUNT = 200;
    static constexpr int NOT_FILTER_COUNT = 60;
    // A failed full load is asked again after this long (and at reconnection).
    static constexpr float RELOAD_DELAY = 5.f;
    using MsgPtr = std::shared_ptr<BaseMsg>;

    std::shared_ptr<Player> player;
    bool isStart = false;
    bool msgInit = false;
    bool donatInit = false;
    bool teamBattleInit = false;
    bool waitMsg = false;
    bool needKick = false;
    int msgIdx = 0;
    std::deque<MsgPtr> waitMsgList;
    std::deque<MsgPtr> showMsgList;
    std::deque<int> revAllMsgList;
    std::vector<std::shared_ptr<RequestMsg>> requestBoxList;
    std::vector<std::shared_ptr<TeamBattleMsg>> teamBattleList;
    std::vector<std::shared_ptr<AskLegionMsg>> askLegionList;
    std::vector<std::shared_ptr<AskLegionMsg>> challengeList;
    std::function<void(const ClanInfo&)> updateClanInfo;

    void Init(std::shared_ptr<Player> p, bool hasClan);
    void Active(std::function<void(const ClanInfo&)> onClan);
    void Update();
    MsgPtr GetWaitMsg();
    bool Initialized() const { return donatInit && teamBattleInit; }
    bool NeedKick() const { return needKick; }
    void Reset();
    int getNextIdx() const { return msgIdx + 1; }
    bool AllowUpdate() const { return Initialized() && !waitMsg; }
    static bool NeedFilterType(int type) { return !IsStickyMsgType(type); }
    void CloseTeamBattleBox(const std::string& teamId);
    void Reconnect(bool connected);

    // The steps, open to the feed's tests.
    void FullLoad(std::optional<std::vector<std::string>> messages, int lastIdx, bool filter = true);
    void ParseBatch(const std::optional<std::vector<std::string>>& messages, int lastIdx);
    void FilterWaitList();
    void Sweep();
    void OnEvent(const BatAction& e);

private:
    friend class Singleton<ChatMsgData>;
    ChatMsgData() = default;

    void StartLoad();
    // filter: trim the wait list after parsing (a first load, a reconnection);
    // the catch-up at tab open keeps the re-queued feed whole.
    void AskFullLoad(bool filter = true);
    void LoadFailed();
    void AskClan();
    MsgPtr Decode(const std::string& text, bool& kickCheck);
    void Add(const MsgPtr& m);
    void Close(const MsgPtr& m);
    void RemoveShown(int type, int idx);
    bool Expired(int64_t ts, int64_t limit) const;
    std::shared_ptr<TeamBattleMsg> FindTeam(const std::string& teamId) const;
    // The server's member table of a tracked team replaces the shown one.
    void TakeMembers(TeamBattleMsg& tracked, TeamBattleMsg& fresh);
    std::shared_ptr<RequestMsg> FindRequest(const std::string& id) const;
    std::string PlayerId() const;
    std::string ClanId() const;
    // One team asked for at a time: a second "getTeam" while one waits in the
    // transport's queue would be dropped, so later refreshes wait their turn here.
    void AskTeam(const std::string& teamId);
    void TeamAnswered();
    OneAskOut teamAsk_;
    std::deque<std::string> teamsToAsk_;

    // Raised by Reset: replies of requests sent before it are dropped.
    uint64_t generation_ = 0;
    bool loading_ = false;  // a full load is in flight
};

// The hooks the flow calls: the data's Init at login, its Reset at leave.
void InstallChatMsgDataHooks();
