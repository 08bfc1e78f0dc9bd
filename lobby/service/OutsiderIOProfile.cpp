// Lobby operations: guide progress and name, matchmaking, mail and the block
// list, gift codes, rewards, the battle result, notices, replays and rooms.
#include "core/GameConfig.h"
#include "core/GameCoreSeam.h"
#include "lobby/service/BattleResultApply.h"
#include "lobby/service/OutsiderIOReplies.h"
#include "platform/NativeMgr.h"

using namespace outsider_replies;
using oj = nlohmann::ordered_json;

namespace {

// Gives plain values, texts and ready-made JSON one way into the parameter list, because each
// converts to ordered_json on the call.
EncoderPack P(const char* name, oj value) { return OutsiderIO::Pack(name, std::move(value)); }

oj Texts(const std::vector<std::string>& v) {
    // An explicit array keeps an empty list as [] on the wire; a default value would stay null
    // until the first push_back.
    oj a = oj::array();
    for (const auto& s : v) a.push_back(s);
    return a;
}

}  // namespace

// --- profile and matchmaking

void OutsiderIO::ChangeGuideMsg(RecordCb<ChangeGuideRes> callback, const std::string& id,
                                const std::string& gameNewGuide) {
    // The progress text is passed on as it is; nothing here checks which step it names.
    Send("changeGuide", Ordinary<ChangeGuideRes>(std::move(callback)), false,
         {P("id", id), P("gameNewGuide", gameNewGuide)});
}

void OutsiderIO::UpdatePersonalMsg(RecordCb<UpdatePersonalRes> callback, const std::string& id,
                                   const Personal& personal) {
    // The whole record is sent, not just the changed fields, so the caller should start from the
    // current values.
    Send("updatePersonal", Ordinary<UpdatePersonalRes>(std::move(callback)), false,
         {P("id", id), P("personal", oj(personal))});
}

void OutsiderIO::RenameMsg(RecordCb<ChangeNameRes> callback, const std::string& id, const std::string& name,
                           const std::string& region) {
    Send("rename", Ordinary<ChangeNameRes>(std::move(callback)), true,
         {P("id", id), P("name", name), P("region", region)});
}

// Starts the search for a battle with the servers, region and battle version the client can use.
// PollingMatchMsg then asks how it went and needs the player id alone.
void OutsiderIO::JoinMatchMsg(RecordCb<JoinMatchRes> callback, const std::string& id) {
    Send("joinMatch", Ordinary<JoinMatchRes>(std::move(callback)), false,
         {P("id", id), P("serverList", ServerListValue()), P("matchRegion", MatchRegionValue()),
          P("battleVersion", GameConfig::BATTLE_VERSION)});
}

void OutsiderIO::PollingMatchMsg(RecordCb<PollingMatchRes> callback, const std::string& id) {
    Send("pollingMatch", Ordinary<PollingMatchRes>(std::move(callback)), false, {P("id", id)});
}

// --- mail, block list, gift codes

void OutsiderIO::GetMailsMsg(RecordCb<GetMailsRes> callback, const std::string& id) {
    Send("listMails", Ordinary<GetMailsRes>(std::move(callback)), false, {P("id", id)});
}

// Delivers the same record type as GetMailsMsg, so one callback can take the answer of either
// call. An empty mailIds is still sent, as an empty array.
void OutsiderIO::RemoveMailsMsg(RecordCb<GetMailsRes> callback, const std::string& id,
                                const std::vector<std::string>& mailIds) {
    Send("removeMails", Ordinary<GetMailsRes>(std::move(callback)), false, {P("id", id), P("mailIds", Texts(mailIds))});
}

// The gem amount is passed on without a range check, and the answer is a RechargeRes, the type
// that GetPlayerAccountMsg delivers too.
void OutsiderIO::SendMailMsg(RecordCb<RechargeRes> callback, const std::string& id, const std::string& targetId,
                             const std::string& mailContent, int gem) {
    Send("sendMail", Ordinary<RechargeRes>(std::move(callback)), true,
         {P("id", id), P("targetId", targetId), P("mailContent", mailContent), P("gem", gem)});
}

void OutsiderIO::GetListSpansMsg(RecordCb<GetSpansRes> callback, const std::string& id) {
    Send("listSpans", Ordinary<GetSpansRes>(std::move(callback)), false, {P("id", id)});
}

// Shares its reply type with GetListSpansMsg, as the removal of mails does with their listing.
void OutsiderIO::RemoveSpanMsg(RecordCb<GetSpansRes> callback, const std::string& id, const std::string& targetId) {
    Send("removeSpan", Ordinary<GetSpansRes>(std::move(callback)), true, {P("id", id), P("targetId", targetId)});
}

// Despite the Get in its name this sends "reportSpan", and its reply type differs from that of the
// list and removal calls.
void OutsiderIO::GetReportSpanMsg(RecordCb<ReportSpanRes> callback, const std::string& id,
                                  const std::string& targetId) {
    Send("reportSpan", Ordinary<ReportSpanRes>(std::move(callback)), true, {P("id", id), P("targetId", targetId)});
}

// The bundle id tells the server which build of the app redeems the code. The answer has the type
// that the purchase checks deliver, so a code can be handled like a purchase result.
void OutsiderIO::SendGiftCodeMsg(RecordCb<IAPRes> callback, const std::string& id, const std::string& giftCode) {
    Send("giftCode", Ordinary<IAPRes>(std::move(callback)), true,
         {P("id", id), P("bundleId", NativeMgr::Instance().GetBundleId()), P("giftCode", giftCode)});
}

// --- rewards, battle result, notices, replays

void OutsiderIO::GetPlayerAccountMsg(RecordCb<RechargeRes> callback, const std::string& id) {
    Send("getPlayerAccount", Ordinary<RechargeRes>(std::move(callback)), false, {P("id", id)});
}

void OutsiderIO::GetAdRewardMsg(RecordCb<GetAdRewardRes> callback, const std::string& id) {
    Send("getAdReward", Ordinary<GetAdRewardRes>(std::move(callback)), false, {P("id", id)});
}

void OutsiderIO::GetRoadRewardMsg(RecordCb<GetRoadRewardRes> callback, const std::string& id) {
    Send("getRoadRewards", Ordinary<GetRoadRewardRes>(std::move(callback)), true, {P("id", id)});
}

void OutsiderIO::GetNewQuestInfoMsg(RecordCb<RefreshShopRes> callback, const std::string& id) {
    Send("getNewQuestInfo", Ordinary<RefreshShopRes>(std::move(callback)), true, {P("id", id)});
}

// Answers with the same RefreshShopRes as GetNewQuestInfoMsg; questIdx is sent unchecked.
void OutsiderIO::ChangeNewQuestMsg(RecordCb<RefreshShopRes> callback, const std::string& id, int questIdx) {
    Send("changeNewQuest", Ordinary<RefreshShopRes>(std::move(callback)), true, {P("id", id), P("questIdx", questIdx)});
}

void OutsiderIO::GetCheckinRewardMsg(RecordCb<GetCheckinRewardRes> callback, const std::string& id) {
    Send("getCheckinReward", Ordinary<GetCheckinRewardRes>(std::move(callback)), true, {P("id", id)});
}

// The language is read at the time of the call, so a switch made in the game applies from the next
// request on.
void OutsiderIO::GetPlayerRewardMsg(RecordCb<GetPlayerRewardRes> callback, const std::string& id, int rewardIdx) {
    Send("getPlayerReward", Ordinary<GetPlayerRewardRes>(std::move(callback)), true,
         {P("id", id), P("rewardIdx", rewardIdx), P("language", CoreSeam::CurrentLanguage())});
}

void OutsiderIO::GetBattleResultMsg(RecordCb<RefreshInfoRes> callback, const std::string& id, bool showLoading) {
    // The flow's own battle-result record reads itself.
    Send("getBattleResult",
         [callback = std::move(callback)](Pkg p) {
             // No success check is made here, so a refusal of the right shape still goes to
             // FromJson, which decides whether a record comes out of it.
             if (!p || !ShapeOk(*p)) return;
             // Reads the raw data of the package instead of going through Parse, so this reply
             // follows the rules of RefreshInfoRes alone.
             auto r = RefreshInfoRes::FromJson(p->data);
             // An unreadable result is logged and the callback is not run; a callback that does
             // run gets a record that is not null.
             if (!r) {
                 Outlog::Debug("GetResData parse error.... getBattleResult");
                 return;
             }
             if (callback) callback(r);
         },
         showLoading, {P("id", id)});
}

// The language is the caller's choice here, unlike in GetPlayerRewardMsg, which asks the core for
// it.
void OutsiderIO::GetNoticeContentMsg(RecordCb<GetNoticeContent> callback, const std::string& id,
                                     const std::string& language, const std::vector<std::string>& noticeIds) {
    Send("getNoticeContent", Ordinary<GetNoticeContent>(std::move(callback)), false,
         {P("id", id), P("language", language), P("noticeIds", Texts(noticeIds))});
}

void OutsiderIO::GetListReplaysMsg(RecordCb<ListReplaysRes> callback, const std::string& id, int pageIdx) {
    Send("listReplays", Ordinary<ListReplaysRes>(std::move(callback)), false, {P("id", id), P("pageIdx", pageIdx)});
}

void OutsiderIO::GetReplayContentMsg(RecordCb<ReplayContentRes> callback, const std::string& id,
                                     const std::string& battleId) {
    // The one reply that comes as plain UTF-8 text, not LZMA; the text is
    // the reply's JSON object.
    Handler ordinary = Ordinary<ReplayContentRes>(std::move(callback));
    // The text is turned into a normal package first and then given to the ordinary handler, so
    // parsing and the callback work as for other replies. The nullptr at the end means that no
    // end-of-request callback is given.
    Send("getReplayContent",
         [ordinary = std::move(ordinary)](Pkg p) {
             if (!p) return;
             if (p->data.is_string()) {
                 // The last argument turns exceptions off: broken text gives a discarded value,
                 // for which is_object is false, so the test below catches it.
                 auto j = nlohmann::json::parse(p->data.get<std::string>(), nullptr, false);
                 // The object test comes first, so ShapeOk sees nothing but objects. Text such as
                 // [1] is valid JSON and still ends here.
                 if (!j.is_object() || !ShapeOk(j, p->order)) {
                     Outlog::Debug("GetResData parse error.... getReplayContent: not a JSON object");
                     return;
                 }
                 // The package is shared, so the parsed object goes into a copy and other holders
                 // keep the text they received.
                 auto q = std::make_shared<ResponsePackage>(*p);
                 q->data = std::move(j);
                 // The error code was hidden inside the text until now, so its hint has to be
                 // given here. A null code counts as none, and one that cannot be read as an int
                 // is passed over.
                 if (const nlohmann::json* code = (*q)["errorCode"]; code && !code->is_null()) {
                     int c = 0;
                     // This does not end the handling: the reply still goes on to the ordinary
                     // handler after the hint.
                     if (kh_record::ReadRecord(*code, c)) OutsiderIO::HandleErrorCode(c);
                 }
                 // From here on p is the converted copy, so the line after the block serves both
                 // kinds of reply.
                 p = std::move(q);
             }
             ordinary(std::move(p));
         },
         false, {P("id", id), P("battleId", battleId)}, nullptr, false);
}

// --- rooms

void OutsiderIO::GetListRoomsMsg(RecordCb<ListRoomsRes> callback, const std::string& id, int pageIdx) {
    // Pages are requested by index, and challenge rooms use the same record type for their own
    // list.
    Send("listRooms", Ordinary<ListRoomsRes>(std::move(callback)), false, {P("id", id), P("pageIdx", pageIdx)});
}

// The password is sent even when it is empty, so the field is present for open rooms as well.
void OutsiderIO::CreateRoomMsg(RecordCb<RoomIdRes> callback, const std::string& id, const std::string& password) {
    Send("createRoom", Ordinary<RoomIdRes>(std::move(callback)), true,
         {P("id", id), P("password", password), P("serverList", ServerListValue())});
}

void OutsiderIO::JoinRoomMsg(RecordCb<RoomIdRes> callback, const std::string& id, const std::string& roomId,
                             const std::string& password) {
    // The server decides whether the code matches.
    Send("joinRoom", Ordinary<RoomIdRes>(std::move(callback)), true,
         {P("id", id), P("roomId", roomId), P("password", password), P("serverList", ServerListValue())});
}

// Creating, joining and leaving a room deliver the same RoomIdRes, so one callback type fits all
// three.
void OutsiderIO::LeaveRoomMsg(RecordCb<RoomIdRes> callback, const std::string& id, const std::string& roomId) {
    Send("leaveRoom", Ordinary<RoomIdRes>(std::move(callback)), true, {P("id", id), P("roomId", roomId)});
}

void OutsiderIO::GetRoomMsg(RecordCb<GetRoomRes> callback, const std::string& id, const std::string& roomId,
                            bool showLoading) {
    Send("getRoom", Ordinary<GetRoomRes>(std::move(callback)), showLoading, {P("id", id), P("roomId", roomId)});
}

// Delivers a GetRoomRes, as GetRoomMsg does, so the caller can treat the answer like a fresh
// fetch. memberIdx and operate are passed on without a range check.
void OutsiderIO::ChangeRoomMemberMsg(RecordCb<GetRoomRes> callback, const std::string& id, const std::string& roomId,
                                     int memberIdx, int operate) {
    Send("changeRoomMember", Ordinary<GetRoomRes>(std::move(callback)), false,
         {P("id", id), P("roomId", roomId), P("memberIdx", memberIdx), P("operate", operate)});
}

// The order on the wire is "listRoomMsg". chatIdx is kept by the caller, since nothing here
// remembers how far the feed was read.
void OutsiderIO::GetRoomNoticeMsg(RecordCb<GetRoomNoticeRes> callback, const std::string& id,
                                  const std::string& roomId, int chatIdx, int teamMode) {
    Send("listRoomMsg", Ordinary<GetRoomNoticeRes>(std::move(callback)), false,
         {P("id", id), P("roomId", roomId), P("chatIdx", chatIdx), P("teamMode", teamMode)});
}

// Sent as "newRoomMsg"; the answer is a room record and not the chat feed, which GetRoomNoticeMsg
// fetches.
void OutsiderIO::SendRoomChatMsg(RecordCb<GetRoomRes> callback, const std::string& id, const std::string& roomId,
                                 const std::string& name, const std::string& chatMsg, int teamMode) {
    Send("newRoomMsg", Ordinary<GetRoomRes>(std::move(callback)), false,
         {P("id", id), P("roomId", roomId), P("name", name), P("chatMsg", chatMsg), P("teamMode", teamMode)});
}

// Uses the same handler and fields as ChallengeRoomMatchMsg under another order name, and the
// callback gets just a flag.
void OutsiderIO::RoomMatchMsg(std::function<void(bool)> callback, const std::string& roomId) {
    Send("roomMatch", SuccessFlag(std::move(callback)), true,
         {P("roomId", roomId), P("matchRegion", MatchRegionValue()), P("battleVersion", GameConfig::BATTLE_VERSION)});
}
