#pragma once
// The kinds of legion feed message beside BaseMsg, RequestMsg and
// TeamBattleMsg (SubRecords.h). The feed data owns them while they are in
// its lists and shares them by shared_ptr with the cards that show them;
// nothing copies them, so a card keeps a valid record after the data has
// trimmed or reset it (it reads `destory` and removes itself).
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "session/records/SubRecords.h"

enum class BaseMsgType {
    Chat = 0, Join = 1, Leave = 2, Kick = 3, Promote = 4, Demote = 5, Request = 6, AskClan = 7, TeamBattle = 8,
    BattleResult = 9, Leader = 10, Clear = 11, Delayed = 12, Online = 13, ReName = 14, Gift = 15,
    AskChallenge = 16, Challenge = 17, PlayerRename = 18, ChallengeResult = 19,
};

enum class AskChallengeStatus { create = 0, accept = 1, reject = 2, overtime = 3, notExist = 4 };
enum class ChallengeBoxStatus { create = 0, battle = 1, cancel = 2, over = 3 };
enum class TeamBattleStatus { CREATE = 0, START = 1, CANCEL = 2 };

// Requests, join requests and team battles are never trimmed from the feed.
inline bool IsStickyMsgType(int type) { return type == 6 || type == 7 || type == 8; }

struct ChatMsg : BaseMsg {
    std::string msg;
    int job = 0;
    void Filter() override;
    KH_RECORD_DERIVED(ChatMsg, BaseMsg, msg, job)
};

struct SysPlayerInfo {
    std::string id, name;
    int job = 0;
    std::string region;
    KH_RECORD(SysPlayerInfo, id, name, job, region)
};

struct SysMsg : BaseMsg {
    SysPlayerInfo msg;
    void Filter() override;
    KH_RECORD_DERIVED(SysMsg, BaseMsg, msg)
};

struct AskConfirmMsg {
    std::string id, name, targetId, targetName, targetRegion, sourceId, sourceName, sourceRegion;
    KH_RECORD(AskConfirmMsg, id, name, targetId, targetName, targetRegion, sourceId, sourceName, sourceRegion)
};

struct AskLegionMsg : BaseMsg {
    AskConfirmMsg msg;
    int status = 0;
    int msgIdx = 0;  // an answer: the idx of the message it answers
    std::string roomId;
    int winner = 0;  // 1 the challenging legion, 2 the challenged one, else a draw
    void Filter() override;
    KH_RECORD_DERIVED(AskLegionMsg, BaseMsg, msg, status, msgIdx, roomId, winner)
};

struct BattleResPlayer {
    std::string user_id, name, region;
    bool mvp = false;
    float mvp_score = 0.f;
    KH_RECORD(BattleResPlayer, user_id, name, region, mvp, mvp_score)
};

struct BattleRes {
    std::vector<BattleResPlayer> players;
    int result = 0;  // 0 defeat, 1 victory, 2 draw
    void Filter();
    KH_RECORD(BattleRes, players, result)
};

struct BattleResultMsg : BaseMsg {
    BattleRes msg;
    std::string teamId;
    void Filter() override;
    KH_RECORD_DERIVED(BattleResultMsg, BaseMsg, msg, teamId)
};

// The record of a feed message by its "msgType"; none for the types the
// feed does not show (12, 13, 15, 19, unknown) and for an unreadable one.
// A request always has its donation state.
std::shared_ptr<BaseMsg> DecodeFeedMsg(const nlohmann::ordered_json& j);
std::shared_ptr<BaseMsg> DecodeFeedMsg(const std::string& text);
