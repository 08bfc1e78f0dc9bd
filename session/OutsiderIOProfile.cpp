// Lobby operations: guide progress and name, matchmaking, mail and the block
// list, gift codes, rewards, the battle result, notices, replays and rooms.
#include "core/GameConfig.h"
#include "core/GameCoreSeam.h"
#include "session/BattleResultApply.h"
#include "session/OutsiderIOReplies.h"
#include "platform/NativeMgr.h"

using namespace outsider_replies;
using oj = nlohmann::ordered_json;

namespace {

// Builds one Send call per lobby operation from the operation's name, a reader for its reply, the
// loading flag, a list of named fields and the caller's no-reply handler. The callback is moved
// into the reader, which decides whether a reply is fit to be passed on. Most operations use the
// Ordinary reader for their record type; the battle result and the replay text bring their own
// lambdas, and starting a room match yields a plain flag. The methods keep no state of their own:
// server list, match region, language and bundle id are fetched at the moment of each call.
EncoderPack P(const char* name, oj value) { return OutsiderIO::Pack(name, std::move(value)); }

// Starts from an explicit array because a default JSON value is null: an empty list must go out as
// [] and not as null. Two ids "a" and "b" become ["a","b"], in the caller's order, with duplicates
// kept.
oj Texts(const std::vector<std::string>& v) {
    oj a = oj::array();
    for (const auto& s : v) a.push_back(s);
    return a;
}

}  // namespace

// --- profile and matchmaking

void OutsiderIO::ChangeGuideMsg(RecordCb<ChangeGuideRes> callback, const std::string& id,
                                const std::string& gameNewGuide, NoReply noReply) {
    Send("changeGuide", Ordinary<ChangeGuideRes>(std::move(callback)), false,
         {P("id", id), P("gameNewGuide", gameNewGuide)}, std::move(noReply));
}

// The whole Personal record travels as one nested object. The conversion to ordered JSON happens
// here, before Send runs, so later changes to the caller's record do not reach this request.
void OutsiderIO::UpdatePersonalMsg(RecordCb<UpdatePersonalRes> callback, const std::string& id,
                                   const Personal& personal, NoReply noReply) {
    Send("updatePersonal", Ordinary<UpdatePersonalRes>(std::move(callback)), false,
         {P("id", id), P("personal", oj(personal))}, std::move(noReply));
}

void OutsiderIO::RenameMsg(RecordCb<ChangeNameRes> callback, const std::string& id, const std::string& name,
                           const std::string& region, NoReply noReply) {
    // The ordinary reader is wrapped rather than replaced, so the callback still receives a
    // ChangeNameRes. Sending mail uses the same wrapper; the other operations here do without it.
    Send("rename", TakingRefusedBalances(Ordinary<ChangeNameRes>(std::move(callback))), true,
         {P("id", id), P("name", name), P("region", region)}, std::move(noReply));
}

// This request carries the server list, the region and the battle version, while the later poll
// sends nothing but the id. A change to what matchmaking needs to know therefore belongs here.
void OutsiderIO::JoinMatchMsg(RecordCb<JoinMatchRes> callback, const std::string& id, NoReply noReply) {
    Send("joinMatch", Ordinary<JoinMatchRes>(std::move(callback)), false,
         {P("id", id), P("serverList", ServerListValue()), P("matchRegion", MatchRegionValue()),
          P("battleVersion", GameConfig::BATTLE_VERSION)}, std::move(noReply));
}

// Asks once per call; there is no timer or loop here, so whoever wants to follow the search has to
// call it again. The loading flag stays false for each of these requests.
void OutsiderIO::PollingMatchMsg(RecordCb<PollingMatchRes> callback, const std::string& id, NoReply noReply) {
    Send("pollingMatch", Ordinary<PollingMatchRes>(std::move(callback)), false, {P("id", id)}, std::move(noReply));
}

// --- mail, block list, gift codes

void OutsiderIO::GetMailsMsg(RecordCb<GetMailsRes> callback, const std::string& id, NoReply noReply) {
    Send("listMails", Ordinary<GetMailsRes>(std::move(callback)), false, {P("id", id)}, std::move(noReply));
}

// Answers with the same record type as listing the mails, so one callback can serve both
// operations. An empty id list is still sent, as [].
void OutsiderIO::RemoveMailsMsg(RecordCb<GetMailsRes> callback, const std::string& id,
                                const std::vector<std::string>& mailIds, NoReply noReply) {
    Send("removeMails", Ordinary<GetMailsRes>(std::move(callback)), false, {P("id", id), P("mailIds", Texts(mailIds))},
         std::move(noReply));
}

void OutsiderIO::SendMailMsg(RecordCb<RechargeRes> callback, const std::string& id, const std::string& targetId,
                             const std::string& mailContent, int gem, NoReply noReply) {
    Send("sendMail", TakingRefusedBalances(Ordinary<RechargeRes>(std::move(callback))), true,
         {P("id", id), P("targetId", targetId), P("mailContent", mailContent), P("gem", gem)}, std::move(noReply));
}

// Listing and removing share GetSpansRes, so the same callback can handle either reply. Reporting
// a player has its own record type and needs a separate one.
void OutsiderIO::GetListSpansMsg(RecordCb<GetSpansRes> callback, const std::string& id, NoReply noReply) {
    Send("listSpans", Ordinary<GetSpansRes>(std::move(callback)), false, {P("id", id)}, std::move(noReply));
}

void OutsiderIO::RemoveSpanMsg(RecordCb<GetSpansRes> callback, const std::string& id, const std::string& targetId,
                               NoReply noReply) {
    Send("removeSpan", Ordinary<GetSpansRes>(std::move(callback)), true, {P("id", id), P("targetId", targetId)},
         std::move(noReply));
}

void OutsiderIO::GetReportSpanMsg(RecordCb<ReportSpanRes> callback, const std::string& id,
                                  const std::string& targetId, NoReply noReply) {
    Send("reportSpan", Ordinary<ReportSpanRes>(std::move(callback)), true, {P("id", id), P("targetId", targetId)},
         std::move(noReply));
}

void OutsiderIO::SendGiftCodeMsg(RecordCb<IAPRes> callback, const std::string& id, const std::string& giftCode,
                                 NoReply noReply) {
    // The bundle id comes from the native layer at call time rather than from the caller, and it
    // sits between the id and the code in the field list.
    Send("giftCode", Ordinary<IAPRes>(std::move(callback)), true,
         {P("id", id), P("bundleId", NativeMgr::Instance().GetBundleId()), P("giftCode", giftCode)},
         std::move(noReply));
}

// --- rewards, battle result, notices, replays

void OutsiderIO::GetPlayerAccountMsg(RecordCb<RechargeRes> callback, const std::string& id, NoReply noReply) {
    Send("getPlayerAccount", Ordinary<RechargeRes>(std::move(callback)), false, {P("id", id)}, std::move(noReply));
}

void OutsiderIO::GetAdRewardMsg(RecordCb<GetAdRewardRes> callback, const std::string& id, NoReply noReply) {
    Send("getAdReward", Ordinary<GetAdRewardRes>(std::move(callback)), false, {P("id", id)}, std::move(noReply));
}

void OutsiderIO::GetRoadRewardMsg(RecordCb<GetRoadRewardRes> callback, const std::string& id, NoReply noReply) {
    Send("getRoadRewards", Ordinary<GetRoadRewardRes>(std::move(callback)), true, {P("id", id)}, std::move(noReply));
}

// Fetching new quest information and swapping a quest both read their reply as a RefreshShopRes,
// so a change to that record's parsing affects both.
void OutsiderIO::GetNewQuestInfoMsg(RecordCb<RefreshShopRes> callback, const std::string& id, NoReply noReply) {
    Send("getNewQuestInfo", Ordinary<RefreshShopRes>(std::move(callback)), true, {P("id", id)}, std::move(noReply));
}

void OutsiderIO::ChangeNewQuestMsg(RecordCb<RefreshShopRes> callback, const std::string& id, int questIdx,
                                   NoReply noReply) {
    Send("changeNewQuest", Ordinary<RefreshShopRes>(std::move(callback)), true, {P("id", id), P("questIdx", questIdx)},
         std::move(noReply));
}

void OutsiderIO::GetCheckinRewardMsg(RecordCb<GetCheckinRewardRes> callback, const std::string& id, NoReply noReply) {
    Send("getCheckinReward", Ordinary<GetCheckinRewardRes>(std::move(callback)), true, {P("id", id)},
         std::move(noReply));
}

void OutsiderIO::GetPlayerRewardMsg(RecordCb<GetPlayerRewardRes> callback, const std::string& id, int rewardIdx,
                                    NoReply noReply) {
    // The language is taken from the core at the moment of the call. The notice request below
    // differs: there the caller passes the language in.
    Send("getPlayerReward", Ordinary<GetPlayerRewardRes>(std::move(callback)), true,
         {P("id", id), P("rewardIdx", rewardIdx), P("language", CoreSeam::CurrentLanguage())}, std::move(noReply));
}

void OutsiderIO::GetBattleResultMsg(RecordCb<RefreshInfoRes> callback, const std::string& id, bool showLoading,
                                    NoReply noReply) {
    // The flow's own battle-result record reads itself.
    Send("getBattleResult",
         [callback = std::move(callback)](Pkg p) {
             // Reads the record straight from the reply's data instead of going through Ordinary.
             // A record that cannot be built is logged and reported as Unreadable, and the
             // callback is not run, so callers of this method get no null record from a failed
             // parse.
             auto r = RefreshInfoRes::FromJson(p->data);
             if (!r) {
                 Outlog::Debug("GetResData parse error.... getBattleResult");
                 return ReplyUse::Unreadable;
             }
             // An empty callback is allowed: the reply still counts as Answered, since it was read
             // successfully.
             if (callback) callback(r);
             return ReplyUse::Answered;
         },
         showLoading, {P("id", id)}, std::move(noReply));
}

void OutsiderIO::GetNoticeContentMsg(RecordCb<GetNoticeContent> callback, const std::string& id,
                                     const std::string& language, const std::vector<std::string>& noticeIds,
                                     NoReply noReply) {
    Send("getNoticeContent", Ordinary<GetNoticeContent>(std::move(callback)), false,
         {P("id", id), P("language", language), P("noticeIds", Texts(noticeIds))}, std::move(noReply));
}

void OutsiderIO::GetListReplaysMsg(RecordCb<ListReplaysRes> callback, const std::string& id, int pageIdx,
                                   NoReply noReply) {
    Send("listReplays", Ordinary<ListReplaysRes>(std::move(callback)), false, {P("id", id), P("pageIdx", pageIdx)},
         std::move(noReply));
}

void OutsiderIO::GetReplayContentMsg(RecordCb<ReplayContentRes> callback, const std::string& id,
                                     const std::string& battleId, NoReply noReply) {
    // The one reply that comes as plain UTF-8 text, not LZMA; the text is
    // the reply's JSON object.
    Reader ordinary = Ordinary<ReplayContentRes>(std::move(callback));
    // Puts a decoding step in front of the ordinary reader, which was built beforehand and has
    // already taken over the callback. After that step the reply is handled like any other record.
    Send("getReplayContent",
         [ordinary = std::move(ordinary)](Pkg p) {
             // Only a string needs decoding. Data that already has another JSON form skips this
             // block and goes to the ordinary reader unchanged.
             if (p->data.is_string()) {
                 // With exceptions switched off, malformed text yields a discarded value instead
                 // of a throw. Such a value is not an object, so the test below catches broken
                 // text as well as valid JSON of the wrong kind, such as [1,2]. The object test
                 // comes first, so ShapeOk is given objects only.
                 auto j = nlohmann::ordered_json::parse(p->data.get<std::string>(), nullptr, false);
                 if (!j.is_object() || !ShapeOk(j, p->order)) {
                     Outlog::Debug("GetResData parse error.... getReplayContent: not a JSON object");
                     return ReplyUse::Unreadable;
                 }
                 // The decoded object goes into a copy of the package, which leaves the received
                 // one untouched for other holders and carries over its remaining fields, the
                 // order among them.
                 auto q = std::make_shared<ResponsePackage>(*p);
                 q->data = std::move(j);
                 // The error code sits inside the text, so it can be looked up only once the
                 // decoded object is in place. For {"errorCode":7}, c becomes 7 and
                 // HandleErrorCode(7) runs; an absent, null or unreadable code is passed over.
                 // Handling a code does not end the reading: the package still goes on to the
                 // ordinary reader.
                 if (const auto* code = (*q)["errorCode"]; code && !code->is_null()) {
                     int c = 0;
                     if (kh_record::ReadRecord(*code, c)) OutsiderIO::HandleErrorCode(c);
                 }
                 p = std::move(q);
             }
             return ordinary(std::move(p));
         },
         false, {P("id", id), P("battleId", battleId)}, std::move(noReply), false);
}

// --- rooms

void OutsiderIO::GetListRoomsMsg(RecordCb<ListRoomsRes> callback, const std::string& id, int pageIdx, NoReply noReply) {
    Send("listRooms", Ordinary<ListRoomsRes>(std::move(callback)), false, {P("id", id), P("pageIdx", pageIdx)},
         std::move(noReply));
}

// The password is sent exactly as given, so an empty one still appears as a field. The server list
// goes along here and on joining, but not on the later room calls.
void OutsiderIO::CreateRoomMsg(RecordCb<RoomIdRes> callback, const std::string& id, const std::string& password,
                               NoReply noReply) {
    Send("createRoom", Ordinary<RoomIdRes>(std::move(callback)), true,
         {P("id", id), P("password", password), P("serverList", ServerListValue())}, std::move(noReply));
}

void OutsiderIO::JoinRoomMsg(RecordCb<RoomIdRes> callback, const std::string& id, const std::string& roomId,
                             const std::string& password, NoReply noReply) {
    // The server decides whether the code matches.
    Send("joinRoom", Ordinary<RoomIdRes>(std::move(callback)), true,
         {P("id", id), P("roomId", roomId), P("password", password), P("serverList", ServerListValue())},
         std::move(noReply));
}

void OutsiderIO::LeaveRoomMsg(RecordCb<RoomIdRes> callback, const std::string& id, const std::string& roomId,
                              NoReply noReply) {
    Send("leaveRoom", Ordinary<RoomIdRes>(std::move(callback)), true, {P("id", id), P("roomId", roomId)},
         std::move(noReply));
}

// The caller chooses whether loading is shown, whereas the neighbouring room operations fix that
// flag themselves.
void OutsiderIO::GetRoomMsg(RecordCb<GetRoomRes> callback, const std::string& id, const std::string& roomId,
                            bool showLoading, NoReply noReply) {
    Send("getRoom", Ordinary<GetRoomRes>(std::move(callback)), showLoading, {P("id", id), P("roomId", roomId)},
         std::move(noReply));
}

void OutsiderIO::ChangeRoomMemberMsg(RecordCb<GetRoomRes> callback, const std::string& id, const std::string& roomId,
                                     int memberIdx, int operate, NoReply noReply) {
    Send("changeRoomMember", Ordinary<GetRoomRes>(std::move(callback)), false,
         {P("id", id), P("roomId", roomId), P("memberIdx", memberIdx), P("operate", operate)}, std::move(noReply));
}

// The operation is called listRoomMsg on the wire, unlike the method. Both chatIdx and teamMode
// are passed through unchanged.
void OutsiderIO::GetRoomNoticeMsg(RecordCb<GetRoomNoticeRes> callback, const std::string& id,
                                  const std::string& roomId, int chatIdx, int teamMode, NoReply noReply) {
    Send("listRoomMsg", Ordinary<GetRoomNoticeRes>(std::move(callback)), false,
         {P("id", id), P("roomId", roomId), P("chatIdx", chatIdx), P("teamMode", teamMode)}, std::move(noReply));
}

// The reply is read as a GetRoomRes, the record GetRoomMsg also delivers, and not as the notice
// record used for listing messages.
void OutsiderIO::SendRoomChatMsg(RecordCb<GetRoomRes> callback, const std::string& id, const std::string& roomId,
                                 const std::string& name, const std::string& chatMsg, int teamMode, NoReply noReply) {
    Send("newRoomMsg", Ordinary<GetRoomRes>(std::move(callback)), false,
         {P("id", id), P("roomId", roomId), P("name", name), P("chatMsg", chatMsg), P("teamMode", teamMode)},
         std::move(noReply));
}

// The only operation here that sends no player id: the room id alone names who is to be matched.
// Region and battle version are added as in joinMatch, but no server list, which went out when the
// room was created or joined. The callback gets a bool instead of a record.
void OutsiderIO::RoomMatchMsg(std::function<void(bool)> callback, const std::string& roomId, NoReply noReply) {
    Send("roomMatch", SuccessFlag(std::move(callback)), true,
         {P("roomId", roomId), P("matchRegion", MatchRegionValue()), P("battleVersion", GameConfig::BATTLE_VERSION)},
         std::move(noReply));
}
