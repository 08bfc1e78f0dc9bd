// Lobby operations: the legion chat feed, legions and members, part
// requests, legion team battles, challenges and challenge rooms.
#include <algorithm>

#include "core/GameConfig.h"
#include "core/GameTime.h"
#include "lobby/service/HttpConnection.h"
#include "lobby/service/OutsiderIOReplies.h"

using namespace outsider_replies;
using oj = nlohmann::ordered_json;

namespace {

// The value is taken by value and moved on, so long texts and arrays are not copied a second time
// on their way into Pack.
EncoderPack P(const char* name, oj value) { return OutsiderIO::Pack(name, std::move(value)); }

oj Texts(const std::vector<std::string>& v) {
    // Made an array from the start: a default ordered_json is null, so an empty list would
    // otherwise be sent as null instead of []. Two ids "a" and "b" give ["a","b"].
    oj a = oj::array();
    for (const auto& s : v) a.push_back(s);
    return a;
}

// "ts" of the reply when it has one, else the server-adjusted time now.
int64_t ReplyTime(const ResponsePackage& p) {
    int64_t ts = 0;
    if (Member(p, "ts", ts)) return ts;
    return GameTime::getTime();
}

// Builds a handler for replies whose record L has a clans list. The decltype takes the list's type
// from L without creating an L, so with ClanList the callback's parameter is that record's own
// list type.
template <class L>
Handler ClansOnSuccess(std::function<void(decltype(L{}.clans))> cb) {
    return [cb = std::move(cb)](Pkg p) {
        // A refusal is dropped here together with broken replies, so the callback is not told
        // about a failure; it gets a list, which may be empty, or nothing.
        if (!p || !ShapeOk(*p) || !Success(*p)) return;
        auto r = Parse<L>(*p);
        // The record is local to this reply, so its list can be moved out instead of copied.
        if (r && cb) cb(std::move(r->clans));
    };
}

}  // namespace

// --- legion chat, legions, members

void OutsiderIO::SendChatMsg(const std::string& id, const std::string& msg) {
    // One shared handler, made once: beyond the error-code hint the reply is not read.
    static const Handler ignore = [](Pkg) {};
    Send("newChatMsg", ignore, false, {P("id", id), P("chatMsg", msg)});
}

// Idx goes out as "chatIdx" and the reply's own "idx" comes back as the second callback argument,
// next to the messages.
void OutsiderIO::GetChatMsg(std::function<void(std::optional<std::vector<std::string>>, int)> callback,
                            const std::string& clanId, int Idx) {
    Send("getChatMsg",
         [callback = std::move(callback)](Pkg p) {
             if (!p || !ShapeOk(*p) || !Success(*p) || !callback) return;
             std::vector<std::string> messages;
             // An absent or unreadable "messages" gives an empty optional, which the caller can
             // tell apart from a list with no entries. The callback runs in both cases.
             std::optional<std::vector<std::string>> list;
             if (Member(*p, "messages", messages)) list = std::move(messages);
             int idx = 0;
             // Set again after a failed read, so the callback gets 0 whatever the read left in
             // idx.
             if (!Member(*p, "idx", idx)) idx = 0;
             callback(std::move(list), idx);
         },
         false, {P("clanId", clanId), P("chatIdx", Idx)});
}

void OutsiderIO::CreateClanMsg(PackageCb callback, int afk, const std::string& id, const std::string& name,
                               const std::string& description, const std::string& location, int req, int pub) {
    // The wire names differ from the arguments: location is sent as "region", req as "requirement"
    // and pub as "publish".
    Send("createClan", PackageIfSuccess(std::move(callback)), true,
         {P("id", id), P("name", name), P("description", description), P("region", location), P("requirement", req),
          P("afk", afk), P("publish", pub)});
}

void OutsiderIO::JoinClanMsg(PackageCb callback, const std::string& id, const std::string& clan) {
    Send("joinClan", PackageIfSuccess(std::move(callback)), true, {P("id", id), P("clanId", clan)});
}

// Answers a request found in the chat feed: msgIdx names the message, targetId the other player,
// and confirm carries the yes or no. Both answers use this one order, so a rejection is sent as
// well.
void OutsiderIO::ConfirmClanMsg(PackageCb callback, const std::string& id, const std::string& targetId,
                                const std::string& clan, int msgIdx, bool confirm) {
    Send("confirmClan", PackageIfSuccess(std::move(callback)), false,
         {P("id", id), P("targetId", targetId), P("clanId", clan), P("msgIdx", msgIdx), P("clanConfirm", confirm)});
}

void OutsiderIO::ListClanMsg(std::function<void(std::vector<ClanInfo>)> callback, const std::string& id, int score,
                             const std::string& region) {
    Send("listClan", ClansOnSuccess<ClanList>(std::move(callback)), false,
         {P("id", id), P("score", score), P("region", region)});
}

// No clan id travels here. The old name and region go along with the new ones, so the caller has
// to keep the values from before the edit and pass both pairs, also for a field that did not
// change.
void OutsiderIO::EditClanMsg(RecordCb<ClanInfo> callback, int afk, const std::string& id, const std::string& clan,
                             const std::string& description, const std::string& location, int req, int pub,
                             const std::string& oldClan, const std::string& oldLoc) {
    Send("editClan", OnSuccess<ClanInfo>(std::move(callback)), true,
         {P("id", id), P("clanName", clan), P("description", description), P("clanRegion", location),
          P("oldClanRegion", oldLoc), P("oldClanName", oldClan), P("requirement", req), P("afk", afk),
          P("publish", pub)});
}

void OutsiderIO::SearchClanMsg(std::function<void(std::vector<ClanInfo>)> callback, const std::string& id,
                               const std::string& name, const std::string& location, int begin, int end, int req,
                               bool ava) {
    (void)id;  // the search names no player
    // clanBegin and clanEnd are passed through as given; nothing here checks that begin is not
    // above end.
    Send("searchClan", ClansOnSuccess<ClanList>(std::move(callback)), true,
         {P("clanName", name), P("clanBegin", begin), P("clanEnd", end), P("requirement", req), P("region", location),
          P("available", ava)});
}

void OutsiderIO::FindClanMsg(RecordCb<ClanInfo> callback, const std::string& id, const std::string& clan) {
    // An empty clan id sends no request and the callback is not run, so a caller must not wait for
    // an answer in that case.
    if (clan.empty()) return;
    Send("findClan",
         [callback = std::move(callback)](Pkg p) {
             if (!p || !ShapeOk(*p) || !Success(*p)) return;
             int code = 0;
             // A reply can report success and still carry an error code. No code or a code of 0
             // goes on to the parse; a code of 5, or one that cannot be read as an int, stops
             // here. Has is asked first because Member alone would not tell an absent code from an
             // unreadable one.
             if (Has(*p, "errorCode") && (!Member(*p, "errorCode", code) || code != 0)) return;
             auto r = Parse<ClanInfo>(*p);
             if (r && callback) callback(r);
         },
         false, {P("id", id), P("clanId", clan)});
}

// The order on the wire is "findPlayer". Promoting and demoting a member use the same handler and
// also deliver a Player.
void OutsiderIO::GetUserInfo(RecordCb<Player> callback, const std::string& id) {
    Send("findPlayer", OnSuccess<Player>(std::move(callback)), true, {P("id", id)});
}

void OutsiderIO::PromoteMemberMsg(RecordCb<Player> callback, const std::string& id, const std::string& target) {
    Send("promoteMember", OnSuccess<Player>(std::move(callback)), true, {P("id", id), P("targetId", target)});
}

void OutsiderIO::DemoteMemberMsg(RecordCb<Player> callback, const std::string& id, const std::string& target) {
    Send("demoteMember", OnSuccess<Player>(std::move(callback)), true, {P("id", id), P("targetId", target)});
}

void OutsiderIO::ListMemberMsg(std::function<void(std::vector<PlayerMember>)> callback, const std::string& id,
                               const std::string& clan) {
    Send("listMembers",
         [callback = std::move(callback)](Pkg p) {
             // The same three checks as in ClansOnSuccess, written out because this record keeps
             // its list in players, not in clans.
             if (!p || !ShapeOk(*p) || !Success(*p)) return;
             auto r = Parse<PlayerList>(*p);
             if (r && callback) callback(std::move(r->players));
         },
         true, {P("id", id), P("clanId", clan)});
}

void OutsiderIO::LeaveClanMsg(PackageCb callback, const std::string& id) {
    Send("leaveClan", PackageIfSuccess(std::move(callback)), true, {P("id", id)});
}

void OutsiderIO::KickMemberMsg(std::function<void()> callback, const std::string& id, const std::string& target) {
    Send("kickMember",
         [callback = std::move(callback)](Pkg p) {
             // The callback takes no data, so nothing is parsed and the success flag alone
             // decides. A refused kick leaves the callback uncalled.
             if (!p || !Success(*p)) return;
             if (callback) callback();
         },
         true, {P("id", id), P("targetId", target)});
}

void OutsiderIO::ReqeustStuffMsg(RecordCb<Daily> callback, const std::string& id, int shipId, int index) {
    Send("request",
         [callback = std::move(callback)](Pkg p) {
             if (!p || !ShapeOk(*p) || !Success(*p) || !callback) return;
             // Created before the read because Member fills an existing object. If "daily" is
             // absent or unreadable, the new object is discarded and the callback is not run.
             auto daily = std::make_shared<Daily>();
             if (Member(*p, "daily", *daily)) callback(daily);
         },
         true, {P("id", id), P("shipId", shipId), P("moduleIdx", index)});
}

// --- team battles

void OutsiderIO::TeamMatchMsg(std::function<void(bool)> callback, const std::string& teamId, int msgIdx) {
    // matchRegion and battleVersion are the same two fields that JoinMatchMsg and the room match
    // calls send, so a change to them concerns those calls too.
    Send("teamMatch", SuccessFlag(std::move(callback)), true,
         {P("teamId", teamId), P("msgIdx", msgIdx), P("matchRegion", MatchRegionValue()),
          P("battleVersion", GameConfig::BATTLE_VERSION)});
}

// Sends the same "createTeam" order as CreateTeamMsg, with a password and a deck index added, and
// hands over the reply as a whole record instead of the bare team id.
void OutsiderIO::N_CreateTeamMsg(RecordCb<CreateTeamRes> callback, const std::string& id, int shipId, int deckIdx,
                                 const std::string& pwd) {
    Send("createTeam", Always<CreateTeamRes>(std::move(callback)), false,
         {P("id", id), P("password", pwd), P("deckIdx", deckIdx), P("shipId", shipId),
          P("serverList", ServerListValue()), P("matchRegion", MatchRegionValue())});
}

void OutsiderIO::CreateTeamMsg(std::function<void(std::optional<std::string>)> callback, const std::string& id,
                               int shipId) {
    Send("createTeam",
         [callback = std::move(callback)](Pkg p) {
             // A null package is the one case in which a given callback stays silent. A refusal,
             // or a success without a readable "teamId", is reported as an empty optional.
             if (!p || !callback) return;
             std::string teamId;
             if (Success(*p) && Member(*p, "teamId", teamId))
                 callback(std::move(teamId));
             else
                 callback(std::nullopt);
         },
         true, {P("id", id), P("shipId", shipId), P("serverList", ServerListValue()), P("matchRegion", MatchRegionValue())});
}

void OutsiderIO::GetTeamsMsg(
    std::function<void(std::optional<std::vector<std::map<std::string, std::string>>>, int64_t)> callback,
    const std::string& id, const std::vector<std::string>& teamIds) {
    Send("getTeams",
         [callback = std::move(callback)](Pkg p) {
             if (!p || !ShapeOk(*p)) return;
             // Taken before the teams are read, so both callback branches below report the same
             // moment for one reply.
             const int64_t ts = ReplyTime(*p);
             // A refusal ends without a callback. An empty optional therefore means that the
             // server agreed but sent no readable "teams".
             if (!Success(*p) || !callback) return;
             std::vector<std::map<std::string, std::string>> teams;
             if (Member(*p, "teams", teams))
                 callback(std::move(teams), ts);
             else
                 callback(std::nullopt, ts);
         },
         false, {P("id", id), P("teamIds", Texts(teamIds))});
}

// The same request as GetTeamsMsg; the difference is in the reply, which becomes a
// TeamBattleMsgList without a separate time argument.
void OutsiderIO::N_GetTeamsMsg(RecordCb<TeamBattleMsgList> callback, const std::string& id,
                               const std::vector<std::string>& teamIds) {
    Send("getTeams", Always<TeamBattleMsgList>(std::move(callback)), false,
         {P("id", id), P("teamIds", Texts(teamIds))});
}

// This "getTeam" does not pass through the waiting list of GetTeamMsg, though both use the same
// order name in the transport. That is why GetTeamMsg looks into the background queue before it
// sends.
void OutsiderIO::N_GetTeamMsg(RecordCb<TeamBattleMsg> callback, const std::string& teamId) {
    Send("getTeam", Always<TeamBattleMsg>(std::move(callback)), false, {P("teamId", teamId)});
}

namespace {

// Each "getTeam" of GetTeamMsg, numbered: only the end of the one in flight
// moves the queue on, however many roads report it.
uint64_t teamTicket = 0;

// The end of one "getTeam" of GetTeamMsg, with or without a reply: the next
// waiting call goes out.
void GetTeamEnded(uint64_t ticket) {
    // An end is accepted once per ticket. If request 1 gets its reply, the flag is cleared and the
    // next call goes out as ticket 2; when the transport then reports the end of 1 again, 1
    // differs from 2 and the second report does nothing.
    if (!OutsiderIO::isGettingTeam || ticket != teamTicket) return;
    // Must be cleared before GetTeamMsg is called below, or that call would see a request in
    // flight and put itself back into the list.
    OutsiderIO::isGettingTeam = false;
    if (OutsiderIO::getTeamList.empty()) return;
    // Moved out before the erase, which destroys the front element. The call below may also append
    // to the list, so no reference into it may be kept.
    OutsiderIO::TeamGetStruct next = std::move(OutsiderIO::getTeamList.front());
    OutsiderIO::getTeamList.erase(OutsiderIO::getTeamList.begin());
    OutsiderIO::GetTeamMsg(std::move(next.cb), next.teamId);
}

}  // namespace

// Lets one request of this method be in flight at a time and keeps later calls in getTeamList, in
// order of arrival. GetTeamEnded sends the next one when the current request ends.
void OutsiderIO::GetTeamMsg(std::function<void(std::shared_ptr<updateMsg>)> callback, const std::string& teamId) {
    HttpConnection& http = HttpConnection::Instance();
    // The flag alone cannot show a restart, so the generation is stored with it. If the request
    // left in generation 3 and the transport is now at 4, no end will come for it, and without
    // this reset later calls would wait forever. The waiting callbacks are dropped uncalled.
    if (isGettingTeam && gettingTeamGeneration != http.generation) {
        // The transport restarted since: its request and the calls waiting on it are gone.
        isGettingTeam = false;
        getTeamList.clear();
    }
    if (isGettingTeam) {
        getTeamList.push_back(TeamGetStruct{teamId, std::move(callback)});
        return;
    }
    isGettingTeam = true;
    gettingTeamGeneration = http.generation;
    // Incremented for each request sent, also after a restart, so a late end from before it
    // carries an older number and is ignored.
    const uint64_t ticket = ++teamTicket;
    Handler onReply = [callback, ticket](Pkg p) {
        if (p && callback) {
            // Read from the reply so that the message is stamped with the server's time where
            // there is one.
            const int64_t ts = ReplyTime(*p);
            if (Success(*p)) {
                std::map<std::string, std::string> data;
                // No team data is an answer of its own and is passed on as null. Data that is
                // there but cannot be read as a map of texts runs no callback, and neither does a
                // refusal.
                if (!Has(*p, "teamData"))
                    callback(nullptr);
                else if (Member(*p, "teamData", data))
                    callback(std::make_shared<TeamBattleUpdateMsg>(std::move(data), ts));
            }
        }
        // Runs on every path, also for a null package or a refusal, so that the waiting calls move
        // on. It comes after the callback: a GetTeamMsg made from inside the callback joins the
        // end of the list instead of overtaking it.
        GetTeamEnded(ticket);
    };
    // A "getTeam" already waiting in the queue makes the transport drop this one.
    const bool dropped = std::any_of(http.backgroundQueue.begin(), http.backgroundQueue.end(),
                                     [](const auto& w) { return w->preOrder == "getTeam"; });
    // The last argument reports the end of a request that may bring no reply. The drop test has to
    // come before this line, since afterwards this very request could be the "getTeam" found in
    // the queue.
    Send("getTeam", std::move(onReply), false, {P("teamId", teamId)}, [ticket] { GetTeamEnded(ticket); });
    // A dropped request has no end of its own to report, so its ticket is closed here; otherwise
    // isGettingTeam would stay set. Its callback is not run.
    if (dropped) GetTeamEnded(ticket);
}

void OutsiderIO::N_JoinTeamMsg(RecordCb<TeamBattleMsg> callback, const std::string& id, int shipId,
                               const std::string& teamId, int msgIdx, int deckIdx, const std::string& pwd) {
    // The server decides whether the join code matches.
    Send("joinTeam", Always<TeamBattleMsg>(std::move(callback)), false,
         {P("id", id), P("password", pwd), P("shipId", shipId), P("deckIdx", deckIdx), P("teamId", teamId),
          P("serverList", ServerListValue()), P("msgIdx", msgIdx)});
}

// Delivers the same TeamBattleMsg as joining and fetching a team, so one callback type serves the
// three calls.
void OutsiderIO::N_LeaveTeamMsg(RecordCb<TeamBattleMsg> callback, const std::string& id, int msgIdx,
                                const std::string& teamId) {
    Send("leaveTeam", Always<TeamBattleMsg>(std::move(callback)), false,
         {P("id", id), P("msgIdx", msgIdx), P("teamId", teamId)});
}

// --- challenges and challenge rooms

void OutsiderIO::ListChallengesMsg(RecordCb<ChallengeRes> callback, const std::string& id) {
    // Listing, removing, requesting and confirming challenges all deliver a ChallengeRes. The
    // listing passes false for the loading flag, the three that change something pass true.
    Send("listChallenges", Ordinary<ChallengeRes>(std::move(callback)), false, {P("id", id)});
}

void OutsiderIO::RemoveChallengeMsg(RecordCb<ChallengeRes> callback, const std::string& id,
                                    const std::string& clanId) {
    Send("removeChallenge", Ordinary<ChallengeRes>(std::move(callback)), true, {P("id", id), P("clanId", clanId)});
}

void OutsiderIO::RequestChallengeMsg(RecordCb<ChallengeRes> callback, const std::string& id,
                                     const std::string& clanId) {
    Send("requestChallenge", Ordinary<ChallengeRes>(std::move(callback)), true, {P("id", id), P("clanId", clanId)});
}

void OutsiderIO::ConfirmChallengeMsg(RecordCb<ChallengeRes> callback, const std::string& id, const std::string& clan,
                                     int msgIdx, bool confirm) {
    // As in ConfirmClanMsg, confirm is sent as "clanConfirm" and a rejection uses the same order;
    // there is no target id here, so msgIdx and the clan id point to the challenge.
    Send("confirmChallenge", Ordinary<ChallengeRes>(std::move(callback)), true,
         {P("id", id), P("clanId", clan), P("msgIdx", msgIdx), P("clanConfirm", confirm)});
}

void OutsiderIO::GetListChallengeRoomsMsg(RecordCb<ListRoomsRes> callback, const std::string& id,
                                          const std::string& clanId) {
    Send("listChallengeRooms", Ordinary<ListRoomsRes>(std::move(callback)), false,
         {P("id", id), P("clanId", clanId)});
}

// Creating names the opponent by targetId, while joining names the room by roomId. Both send the
// server list, and both deliver a RoomIdRes.
void OutsiderIO::CreateChallengeRoomMsg(RecordCb<RoomIdRes> callback, const std::string& id,
                                        const std::string& targetId) {
    Send("createChallengeRoom", Ordinary<RoomIdRes>(std::move(callback)), true,
         {P("id", id), P("targetId", targetId), P("serverList", ServerListValue())});
}

void OutsiderIO::JoinChallengeRoomMsg(RecordCb<RoomIdRes> callback, const std::string& id, const std::string& roomId) {
    Send("joinChallengeRoom", Ordinary<RoomIdRes>(std::move(callback)), true,
         {P("id", id), P("roomId", roomId), P("serverList", ServerListValue())});
}

// The caller chooses the loading flag, so a repeated refresh can go out without it while a first
// fetch sets it.
void OutsiderIO::GetChallengeRoomMsg(RecordCb<GetRoomRes> callback, const std::string& id, const std::string& roomId,
                                     bool needLoading) {
    Send("getChallengeRoom", Ordinary<GetRoomRes>(std::move(callback)), needLoading,
         {P("id", id), P("roomId", roomId)});
}

void OutsiderIO::LeaveChallengeRoomMsg(RecordCb<RoomIdRes> callback, const std::string& id,
                                       const std::string& roomId) {
    Send("leaveChallengeRoom", Ordinary<RoomIdRes>(std::move(callback)), true, {P("id", id), P("roomId", roomId)});
}

// The callback gets a flag and no room data. No player id is sent: the room id alone says who is
// to be matched.
void OutsiderIO::ChallengeRoomMatchMsg(std::function<void(bool)> callback, const std::string& roomId) {
    Send("challengeRoomMatch", SuccessFlag(std::move(callback)), true,
         {P("roomId", roomId), P("matchRegion", MatchRegionValue()), P("battleVersion", GameConfig::BATTLE_VERSION)});
}
