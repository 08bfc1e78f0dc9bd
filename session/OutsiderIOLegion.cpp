// Lobby operations: the legion chat feed, legions and members, part
// requests, legion team battles, challenges and challenge rooms.
#include <algorithm>

#include "core/GameConfig.h"
#include "core/GameTime.h"
#include "session/HttpConnection.h"
#include "session/OutsiderIOReplies.h"

using namespace outsider_replies;
using oj = nlohmann::ordered_json;

namespace {

// Sends the requests for legions, team battles and challenges, and sorts replies by how they may
// be used. A reader returns Answered once it has dealt with the reply, or Refused or Unreadable to
// leave the ending to noReply. Legion calls mostly keep refusals from the callback, while the
// challenge calls hand over any record that converts. Most methods keep no state; GetTeamMsg is
// the exception. It lets one of its requests run at a time, holds later calls in getTeamList, and
// relies on GetTeamEnded to start the next, so every way a request can end must reach that
// function.
EncoderPack P(const char* name, oj value) { return OutsiderIO::Pack(name, std::move(value)); }

// An empty vector must still be sent as [], so the value starts as an array; a default oj would go
// out as null.
oj Texts(const std::vector<std::string>& v) {
    oj a = oj::array();
    for (const auto& s : v) a.push_back(s);
    return a;
}

// "ts" of the reply when it has one, else the server-adjusted time now.
int64_t ReplyTime(const ResponsePackage& p) {
    // Used by GetTeamsMsg and GetTeamMsg to stamp team data. With "ts" 5000 in the reply the
    // result is 5000; without a usable one the clock is read when the reply is handled, not when
    // the request was sent.
    int64_t ts = 0;
    if (Member(p, "ts", ts)) return ts;
    return GameTime::getTime();
}

// L cannot be deduced from the callback, because it appears only inside decltype, so callers write
// it out, as in ClansOnSuccess<ClanList>. L needs a default constructor and a member named clans,
// whose type becomes the callback's parameter.
template <class L>
Reader ClansOnSuccess(std::function<void(decltype(L{}.clans))> cb) {
    return [cb = std::move(cb)](Pkg p) {
        // Success is tested before parsing, so a refusal without a list is reported as Refused and
        // not as Unreadable.
        if (!Success(*p)) return ReplyUse::Refused;
        auto r = Parse<L>(*p);
        if (!r) return ReplyUse::Unreadable;
        if (cb) cb(std::move(r->clans));
        return ReplyUse::Answered;
    };
}

// The reply is not read beyond a refusal: "success" false.
ReplyUse RefusalOnly(Pkg p) {
    // Only a literal false is a refusal. A reply without "success", or with a value such as 0 or
    // "false", counts as answered, which is looser than the Success test used by the other readers
    // here.
    const auto* s = (*p)["success"];
    return s && s->is_boolean() && !s->get<bool>() ? ReplyUse::Refused : ReplyUse::Answered;
}

}  // namespace

// --- legion chat, legions, members

void OutsiderIO::SendChatMsg(const std::string& id, const std::string& msg, NoReply noReply) {
    // One shared reader, made once: beyond the error-code hint the reply is
    // read only for a refusal, which reaches the sender's action.
    static const Reader ignore = RefusalOnly;
    // The static reader captures nothing, so many sends can share it without mixing their replies.
    // There is no callback: the sender hears only through noReply.
    Send("newChatMsg", ignore, false, {P("id", id), P("chatMsg", msg)}, std::move(noReply));
}

void OutsiderIO::GetChatMsg(std::function<void(std::optional<std::vector<std::string>>, int)> callback,
                            const std::string& clanId, int Idx, NoReply noReply) {
    Send("getChatMsg",
         [callback = std::move(callback)](Pkg p) {
             // From here on the callback runs even if the reply lacks parts. A missing or unusable
             // "messages" gives nullopt, while an empty array gives an empty list, so the caller
             // can tell "nothing to read" from "no messages".
             if (!Success(*p)) return ReplyUse::Refused;
             std::vector<std::string> messages;
             std::optional<std::vector<std::string>> list;
             if (Member(*p, "messages", messages)) list = std::move(messages);
             int idx = 0;
             // The reset makes sure a failed read reports 0 and not something left in idx.
             if (!Member(*p, "idx", idx)) idx = 0;
             if (callback) callback(std::move(list), idx);
             return ReplyUse::Answered;
         },
         false, {P("clanId", clanId), P("chatIdx", Idx)}, std::move(noReply));
}

void OutsiderIO::CreateClanMsg(PackageCb callback, int afk, const std::string& id, const std::string& name,
                               const std::string& description, const std::string& location, int req, int pub,
                               NoReply noReply) {
    // CreateClanMsg and EditClanMsg wrap their reader in TakingRefusedBalances; JoinClanMsg and
    // LeaveClanMsg do not. The field names differ as well: location is sent as "region" here but
    // as "clanRegion" when editing.
    Send("createClan", TakingRefusedBalances(PackageIfSuccess(std::move(callback))), true,
         {P("id", id), P("name", name), P("description", description), P("region", location), P("requirement", req),
          P("afk", afk), P("publish", pub)}, std::move(noReply));
}

void OutsiderIO::JoinClanMsg(PackageCb callback, const std::string& id, const std::string& clan, NoReply noReply) {
    Send("joinClan", PackageIfSuccess(std::move(callback)), true, {P("id", id), P("clanId", clan)}, std::move(noReply));
}

void OutsiderIO::ConfirmClanMsg(PackageCb callback, const std::string& id, const std::string& targetId,
                                const std::string& clan, int msgIdx, bool confirm, NoReply noReply) {
    // Both answers use this one request; "clanConfirm" carries the decision and "msgIdx" the chat
    // message it belongs to.
    Send("confirmClan", PackageIfSuccess(std::move(callback)), false,
         {P("id", id), P("targetId", targetId), P("clanId", clan), P("msgIdx", msgIdx), P("clanConfirm", confirm)},
         std::move(noReply));
}

void OutsiderIO::ListClanMsg(std::function<void(std::vector<ClanInfo>)> callback, const std::string& id, int score,
                             const std::string& region, NoReply noReply) {
    Send("listClan", ClansOnSuccess<ClanList>(std::move(callback)), false,
         {P("id", id), P("score", score), P("region", region)}, std::move(noReply));
}

void OutsiderIO::EditClanMsg(RecordCb<ClanInfo> callback, int afk, const std::string& id, const std::string& clan,
                             const std::string& description, const std::string& location, int req, int pub,
                             const std::string& oldClan, const std::string& oldLoc, NoReply noReply) {
    // New and old name and region travel together, and all four are strings. The parameters list
    // the old name before the old region, while the fields are written the other way round, so
    // match them by field name and not by position.
    Send("editClan", TakingRefusedBalances(OnSuccess<ClanInfo>(std::move(callback))), true,
         {P("id", id), P("clanName", clan), P("description", description), P("clanRegion", location),
          P("oldClanRegion", oldLoc), P("oldClanName", oldClan), P("requirement", req), P("afk", afk),
          P("publish", pub)}, std::move(noReply));
}

void OutsiderIO::SearchClanMsg(std::function<void(std::vector<ClanInfo>)> callback, const std::string& id,
                               const std::string& name, const std::string& location, int begin, int end, int req,
                               bool ava, NoReply noReply) {
    (void)id;  // the search names no player
    // begin and end are sent as given, with no check that begin is the smaller. An empty result
    // still reaches the callback, as an empty vector.
    Send("searchClan", ClansOnSuccess<ClanList>(std::move(callback)), true,
         {P("clanName", name), P("clanBegin", begin), P("clanEnd", end), P("requirement", req), P("region", location),
          P("available", ava)}, std::move(noReply));
}

void OutsiderIO::FindClanMsg(RecordCb<ClanInfo> callback, const std::string& id, const std::string& clan,
                             NoReply noReply) {
    // With an empty id no request is made and the callback never runs; only noReply hears, with
    // kind Dropped and code 0. Ending it later rather than inside this call means the caller is
    // not called back before FindClanMsg has returned.
    if (clan.empty()) {
        // Nothing to ask: the wait ends on the next pump.
        HttpConnection::Instance().EndLater(std::move(noReply), LobbyEnd{LobbyEnd::Kind::Dropped, 0, "findClan"});
        return;
    }
    Send("findClan",
         [callback = std::move(callback)](Pkg p) {
             if (!Success(*p)) return ReplyUse::Refused;
             int code = 0;
             // Success alone is not enough here. An "errorCode" that is present must read as an
             // int and be 0: a missing one or 0 goes on to the parse, while 7 or an unreadable
             // value is a refusal.
             if (Has(*p, "errorCode") && (!Member(*p, "errorCode", code) || code != 0)) return ReplyUse::Refused;
             auto r = Parse<ClanInfo>(*p);
             if (!r) return ReplyUse::Unreadable;
             if (callback) callback(r);
             return ReplyUse::Answered;
         },
         false, {P("id", id), P("clanId", clan)}, std::move(noReply));
}

void OutsiderIO::GetUserInfo(RecordCb<Player> callback, const std::string& id, NoReply noReply) {
    // Uses OnSuccess where GetPlayerInfo uses Ordinary, and another operation name, although both
    // yield a Player. They are not interchangeable for a caller that wants to see a refused
    // record.
    Send("findPlayer", OnSuccess<Player>(std::move(callback)), true, {P("id", id)}, std::move(noReply));
}

void OutsiderIO::PromoteMemberMsg(RecordCb<Player> callback, const std::string& id, const std::string& target,
                                  NoReply noReply) {
    Send("promoteMember", OnSuccess<Player>(std::move(callback)), true, {P("id", id), P("targetId", target)},
         std::move(noReply));
}

void OutsiderIO::DemoteMemberMsg(RecordCb<Player> callback, const std::string& id, const std::string& target,
                                 NoReply noReply) {
    Send("demoteMember", OnSuccess<Player>(std::move(callback)), true, {P("id", id), P("targetId", target)},
         std::move(noReply));
}

void OutsiderIO::ListMemberMsg(std::function<void(std::vector<PlayerMember>)> callback, const std::string& id,
                               const std::string& clan, NoReply noReply) {
    Send("listMembers",
         [callback = std::move(callback)](Pkg p) {
             // Refusal, unreadable list and good list are kept apart, and the callback runs only
             // for the last. It receives the players by move, so the parsed record must not be
             // used afterwards.
             if (!Success(*p)) return ReplyUse::Refused;
             auto r = Parse<PlayerList>(*p);
             if (!r) return ReplyUse::Unreadable;
             if (callback) callback(std::move(r->players));
             return ReplyUse::Answered;
         },
         true, {P("id", id), P("clanId", clan)}, std::move(noReply));
}

void OutsiderIO::LeaveClanMsg(PackageCb callback, const std::string& id, NoReply noReply) {
    Send("leaveClan", PackageIfSuccess(std::move(callback)), true, {P("id", id)}, std::move(noReply));
}

void OutsiderIO::KickMemberMsg(std::function<void()> callback, const std::string& id, const std::string& target,
                               NoReply noReply) {
    Send("kickMember",
         [callback = std::move(callback)](Pkg p) {
             // The callback takes no data, so being called is itself the sign of success; a
             // refusal must therefore return before it.
             if (!Success(*p)) return ReplyUse::Refused;
             if (callback) callback();
             return ReplyUse::Answered;
         },
         true, {P("id", id), P("targetId", target)}, std::move(noReply));
}

void OutsiderIO::ReqeustStuffMsg(RecordCb<Daily> callback, const std::string& id, int shipId, int index,
                                 NoReply noReply) {
    Send("request",
         [callback = std::move(callback)](Pkg p) {
             if (!Success(*p)) return ReplyUse::Refused;
             // The request is made whether or not the reply brings the daily
             // record: without one nothing changes, and the player is not told
             // to try again (a second request would be made).
             if (!Has(*p, "daily")) return ReplyUse::Answered;
             // A fresh record is made for each reply and shared with the callback, which may keep
             // it. A "daily" that is present but does not convert is Unreadable and the callback
             // is skipped.
             auto daily = std::make_shared<Daily>();
             if (!Member(*p, "daily", *daily)) return ReplyUse::Unreadable;
             if (callback) callback(daily);
             return ReplyUse::Answered;
         },
         true, {P("id", id), P("shipId", shipId), P("moduleIdx", index)}, std::move(noReply));
}

// --- team battles

void OutsiderIO::TeamMatchMsg(std::function<void(bool)> callback, const std::string& teamId, int msgIdx,
                              NoReply noReply) {
    // The region is read when the match is requested, and the battle version goes with it. The
    // callback gets a plain bool through SuccessFlag, as in ChallengeRoomMatchMsg.
    Send("teamMatch", SuccessFlag(std::move(callback)), true,
         {P("teamId", teamId), P("msgIdx", msgIdx), P("matchRegion", MatchRegionValue()),
          P("battleVersion", GameConfig::BATTLE_VERSION)}, std::move(noReply));
}

void OutsiderIO::N_CreateTeamMsg(RecordCb<CreateTeamRes> callback, const std::string& id, int shipId, int deckIdx,
                                 const std::string& pwd, NoReply noReply) {
    // Sends the same operation as CreateTeamMsg, with a deck and password added, and delivers a
    // CreateTeamRes instead of just the team id.
    Send("createTeam", Always<CreateTeamRes>(std::move(callback)), false,
         {P("id", id), P("password", pwd), P("deckIdx", deckIdx), P("shipId", shipId),
          P("serverList", ServerListValue()), P("matchRegion", MatchRegionValue())}, std::move(noReply));
}

void OutsiderIO::CreateTeamMsg(std::function<void(std::optional<std::string>)> callback, const std::string& id,
                               int shipId, NoReply noReply) {
    Send("createTeam",
         [callback = std::move(callback)](Pkg p) {
             // Every reply is reported as Answered, and the callback runs once for each. A
             // refusal, or a success without a readable "teamId", arrives as nullopt, so the
             // callback has to handle failure itself and cannot wait for noReply.
             if (!callback) return ReplyUse::Answered;
             std::string teamId;
             if (Success(*p) && Member(*p, "teamId", teamId))
                 callback(std::move(teamId));
             else
                 callback(std::nullopt);
             return ReplyUse::Answered;
         },
         true,
         {P("id", id), P("shipId", shipId), P("serverList", ServerListValue()), P("matchRegion", MatchRegionValue())},
         std::move(noReply));
}

void OutsiderIO::GetTeamsMsg(
    std::function<void(std::optional<std::vector<kh_record::OrderedMap<std::string>>>, int64_t)> callback,
    const std::string& id, const std::vector<std::string>& teamIds, NoReply noReply) {
    Send("getTeams",
         [callback = std::move(callback)](Pkg p) {
             // The timestamp is taken first and goes to the callback in both cases below. After a
             // successful reply, missing or unreadable "teams" gives nullopt, while an empty
             // collection is passed on as such.
             const int64_t ts = ReplyTime(*p);
             if (!Success(*p)) return ReplyUse::Refused;
             if (!callback) return ReplyUse::Answered;
             std::vector<kh_record::OrderedMap<std::string>> teams;
             if (Member(*p, "teams", teams))
                 callback(std::move(teams), ts);
             else
                 callback(std::nullopt, ts);
             return ReplyUse::Answered;
         },
         false, {P("id", id), P("teamIds", Texts(teamIds))}, std::move(noReply));
}

void OutsiderIO::N_GetTeamsMsg(RecordCb<TeamBattleMsgList> callback, const std::string& id,
                               const std::vector<std::string>& teamIds, NoReply noReply) {
    // Same operation and fields as GetTeamsMsg, but the reply is handed over as one
    // TeamBattleMsgList through Always.
    Send("getTeams", Always<TeamBattleMsgList>(std::move(callback)), false,
         {P("id", id), P("teamIds", Texts(teamIds))}, std::move(noReply));
}

void OutsiderIO::N_GetTeamMsg(RecordCb<TeamBattleMsg> callback, const std::string& teamId, NoReply noReply) {
    // Sends "getTeam" directly and does not pass through the queue of GetTeamMsg. The operation
    // name is shared, though, so one of these waiting in the transport's background queue also
    // counts in the check GetTeamMsg makes before sending.
    Send("getTeam", Always<TeamBattleMsg>(std::move(callback)), false, {P("teamId", teamId)}, std::move(noReply));
}

namespace {

// Each "getTeam" of GetTeamMsg, numbered: only the end of the one in flight
// moves the queue on, however many roads report it.
uint64_t teamTicket = 0;

// The end of one "getTeam" of GetTeamMsg, with or without a reply: the next
// waiting call goes out.
void GetTeamEnded(uint64_t ticket) {
    // A request can report its end more than once, and a second report must not release a newer
    // one. If ticket 5 has ended and the next call runs as 6, a late report for 5 fails the
    // comparison; if nothing followed, the cleared flag stops it.
    if (!OutsiderIO::isGettingTeam || ticket != teamTicket) return;
    // Must be cleared before GetTeamMsg is called below, which would otherwise put the call back
    // in the list and send nothing.
    OutsiderIO::isGettingTeam = false;
    if (OutsiderIO::getTeamList.empty()) return;
    // The entry is moved out and erased before it is started, because GetTeamMsg may itself change
    // the list. Taking from the front keeps the calls in the order they were made.
    OutsiderIO::TeamGetStruct next = std::move(OutsiderIO::getTeamList.front());
    OutsiderIO::getTeamList.erase(OutsiderIO::getTeamList.begin());
    OutsiderIO::GetTeamMsg(std::move(next.cb), next.teamId, std::move(next.ended));
}

}  // namespace

// Runs "getTeam" requests one after another. The first call is sent at once; a call made while one
// is in flight is stored with its callback and noReply, and GetTeamEnded later passes it through
// here again. For calls A, B and C made in a row, A is sent, B and C wait, B goes out when A ends
// and C when B ends.
void OutsiderIO::GetTeamMsg(std::function<void(std::shared_ptr<updateMsg>)> callback, const std::string& teamId,
                            NoReply noReply) {
    HttpConnection& http = HttpConnection::Instance();
    // This has to come before the queueing test. Otherwise a flag left over from the earlier
    // generation would send every new call into a list that nothing moves on.
    if (isGettingTeam && gettingTeamGeneration != http.generation) {
        // The transport restarted since: its request and the calls waiting on it are gone.
        isGettingTeam = false;
        getTeamList.clear();
    }
    if (isGettingTeam) {
        getTeamList.push_back(TeamGetStruct{teamId, std::move(callback), std::move(noReply)});
        return;
    }
    // Flag, generation and ticket are set before Send, so that whatever end is reported finds them
    // in place. Raising the ticket here also makes reports from earlier requests stale.
    isGettingTeam = true;
    gettingTeamGeneration = http.generation;
    const uint64_t ticket = ++teamTicket;
    // The queue moves on however the request ends; the caller hears first.
    Reader onReply = [callback, ticket](Pkg p) {
        // Stays Answered unless a branch below says otherwise. A success without "teamData" is a
        // valid answer and calls back with null; "teamData" that does not convert is Unreadable
        // and does not call back at all.
        ReplyUse use = ReplyUse::Answered;
        const int64_t ts = ReplyTime(*p);
        if (!Success(*p)) {
            use = ReplyUse::Refused;
        } else {
            kh_record::OrderedMap<std::string> data;
            if (!Has(*p, "teamData")) {
                if (callback) callback(nullptr);
            } else if (Member(*p, "teamData", data)) {
                if (callback) callback(std::make_shared<TeamBattleUpdateMsg>(std::move(data), ts));
            } else {
                use = ReplyUse::Unreadable;
            }
        }
        // Only an answered reply moves the queue on here; the other two outcomes leave that to the
        // wrapped noReply below. The callback has already run, and a GetTeamMsg call made from
        // inside it finds the flag still set, so it joins the end of the list.
        if (use == ReplyUse::Answered) GetTeamEnded(ticket);
        return use;
    };
    // Wraps the caller's noReply so that every end without an answer also releases the queue. The
    // ticket is captured by value to tie the report to this request.
    NoReply ended = [ticket, noReply = std::move(noReply)](const LobbyEnd& end) {
        noReply(end);
        GetTeamEnded(ticket);
    };
    // A "getTeam" already waiting in the queue makes the transport drop this
    // one: the queue moves on at once, the caller hears on the next pump.
    const bool dropped = std::any_of(http.backgroundQueue.begin(), http.backgroundQueue.end(),
                                     [](const auto& w) { return w->preOrder == "getTeam"; });
    // The check for a waiting "getTeam" is made before this call, since Send may change the
    // background queue and the result would then describe this request instead.
    Send("getTeam", std::move(onReply), false, {P("teamId", teamId)}, std::move(ended));
    // Say this request has ticket 7 and is dropped: the queue is released now and a waiting call
    // starts as 8. When the wrapped noReply of 7 runs on the next pump, the caller is told, and
    // the second GetTeamEnded(7) does nothing.
    if (dropped) GetTeamEnded(ticket);
}

void OutsiderIO::N_JoinTeamMsg(RecordCb<TeamBattleMsg> callback, const std::string& id, int shipId,
                               const std::string& teamId, int msgIdx, int deckIdx, const std::string& pwd,
                               NoReply noReply) {
    // The server decides whether the join code matches.
    Send("joinTeam", Always<TeamBattleMsg>(std::move(callback)), false,
         {P("id", id), P("password", pwd), P("shipId", shipId), P("deckIdx", deckIdx), P("teamId", teamId),
          P("serverList", ServerListValue()), P("msgIdx", msgIdx)}, std::move(noReply));
}

void OutsiderIO::N_LeaveTeamMsg(RecordCb<TeamBattleMsg> callback, const std::string& id, int msgIdx,
                                const std::string& teamId, NoReply noReply) {
    // As in the join request, msgIdx goes along with the team id, so the caller needs to keep both
    // to leave a team.
    Send("leaveTeam", Always<TeamBattleMsg>(std::move(callback)), false,
         {P("id", id), P("msgIdx", msgIdx), P("teamId", teamId)}, std::move(noReply));
}

// --- challenges and challenge rooms

void OutsiderIO::ListChallengesMsg(RecordCb<ChallengeRes> callback, const std::string& id, NoReply noReply) {
    // Shares the ChallengeRes record with the remove, request and confirm calls below, but passes
    // false for loading where those pass true.
    Send("listChallenges", Ordinary<ChallengeRes>(std::move(callback)), false, {P("id", id)}, std::move(noReply));
}

void OutsiderIO::RemoveChallengeMsg(RecordCb<ChallengeRes> callback, const std::string& id,
                                    const std::string& clanId, NoReply noReply) {
    Send("removeChallenge", Ordinary<ChallengeRes>(std::move(callback)), true, {P("id", id), P("clanId", clanId)},
         std::move(noReply));
}

void OutsiderIO::RequestChallengeMsg(RecordCb<ChallengeRes> callback, const std::string& id,
                                     const std::string& clanId, NoReply noReply) {
    Send("requestChallenge", Ordinary<ChallengeRes>(std::move(callback)), true, {P("id", id), P("clanId", clanId)},
         std::move(noReply));
}

void OutsiderIO::ConfirmChallengeMsg(RecordCb<ChallengeRes> callback, const std::string& id, const std::string& clan,
                                     int msgIdx, bool confirm, NoReply noReply) {
    // One request carries both answers, with the decision in "clanConfirm". Ordinary passes on a
    // refused reply that converts, so unlike in ConfirmClanMsg the callback must test success.
    Send("confirmChallenge", Ordinary<ChallengeRes>(std::move(callback)), true,
         {P("id", id), P("clanId", clan), P("msgIdx", msgIdx), P("clanConfirm", confirm)}, std::move(noReply));
}

void OutsiderIO::GetListChallengeRoomsMsg(RecordCb<ListRoomsRes> callback, const std::string& id,
                                          const std::string& clanId, NoReply noReply) {
    Send("listChallengeRooms", Ordinary<ListRoomsRes>(std::move(callback)), false,
         {P("id", id), P("clanId", clanId)}, std::move(noReply));
}

void OutsiderIO::CreateChallengeRoomMsg(RecordCb<RoomIdRes> callback, const std::string& id,
                                        const std::string& targetId, NoReply noReply) {
    // The server list is read when the room is created, and JoinChallengeRoomMsg sends its own in
    // the same field. The reply record is the same for creating, joining and leaving a room.
    Send("createChallengeRoom", Ordinary<RoomIdRes>(std::move(callback)), true,
         {P("id", id), P("targetId", targetId), P("serverList", ServerListValue())}, std::move(noReply));
}

void OutsiderIO::JoinChallengeRoomMsg(RecordCb<RoomIdRes> callback, const std::string& id, const std::string& roomId,
                                      NoReply noReply) {
    Send("joinChallengeRoom", Ordinary<RoomIdRes>(std::move(callback)), true,
         {P("id", id), P("roomId", roomId), P("serverList", ServerListValue())}, std::move(noReply));
}

void OutsiderIO::GetChallengeRoomMsg(RecordCb<GetRoomRes> callback, const std::string& id, const std::string& roomId,
                                     bool needLoading, NoReply noReply) {
    // The caller chooses whether loading is shown, so the same request can serve a first visit and
    // a quiet repeat.
    Send("getChallengeRoom", Ordinary<GetRoomRes>(std::move(callback)), needLoading,
         {P("id", id), P("roomId", roomId)}, std::move(noReply));
}

void OutsiderIO::LeaveChallengeRoomMsg(RecordCb<RoomIdRes> callback, const std::string& id,
                                       const std::string& roomId, NoReply noReply) {
    Send("leaveChallengeRoom", Ordinary<RoomIdRes>(std::move(callback)), true, {P("id", id), P("roomId", roomId)},
         std::move(noReply));
}

void OutsiderIO::ChallengeRoomMatchMsg(std::function<void(bool)> callback, const std::string& roomId, NoReply noReply) {
    // Names the room only, not the player. As with TeamMatchMsg, the region is read at the time of
    // the call and the callback learns just true or false.
    Send("challengeRoomMatch", SuccessFlag(std::move(callback)), true,
         {P("roomId", roomId), P("matchRegion", MatchRegionValue()), P("battleVersion", GameConfig::BATTLE_VERSION)},
         std::move(noReply));
}
