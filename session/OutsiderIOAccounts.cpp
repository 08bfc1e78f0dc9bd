// Lobby operations: account links, other players' profiles, store orders.
#include "core/GameTime.h"
#include "session/LoginInfo.h"
#include "session/OutsiderIOReplies.h"
#include "platform/NativeMgr.h"

using namespace outsider_replies;
using oj = nlohmann::ordered_json;

namespace {

// Builds and sends the lobby requests for account links, profile lookups and store orders. A
// method wraps its arguments into named fields with P, moves the caller's callback into a reader,
// and hands both to Send with the operation name, the loading flag and noReply. Most readers come
// from Ordinary; the platform id lookups and PrepareOrder bring their own and report through
// ReplyUse how the reply was used. Nothing is kept here between calls, so what a reader needs
// later must be moved or copied into it.
EncoderPack P(const char* name, oj value) { return OutsiderIO::Pack(name, std::move(value)); }

// A platform identity that names only the platform account id.
oj GcOnly(const std::string& gcId) {
    // The braces become a JSON object because each inner pair starts with a string. The unused
    // identities stay as explicit nulls instead of being left out: for gcId "G1" the object has
    // five members, four null and "gcId" "G1", in the order written.
    return oj{{"udId", nullptr}, {"adId", nullptr}, {"gcId", gcId}, {"openId", nullptr}, {"unionId", nullptr}};
}

std::string BundleId() { return NativeMgr::Instance().GetBundleId(); }

}  // namespace

void OutsiderIO::FindSocial(RecordCb<Social> callback, const LoginInfo& info, NoReply noReply) {
    // PlayerId() is read while the request is built, so the player must be known by then. The
    // gameId record is converted to JSON here, so later changes to info do not touch the request.
    Send("findSocial", Ordinary<Social>(std::move(callback)), true,
         {P("id", PlayerId()), P("gameId", oj(info.gameId)), P("loginType", info.loginType)}, std::move(noReply));
}

void OutsiderIO::BindSocail(RecordCb<SocialRes> callback, const LoginInfo& info, NoReply noReply) {
    // Sends the same identity fields as FindSocial, plus the time of the call from GameTime as
    // "clientTs".
    Send("bindSocial", Ordinary<SocialRes>(std::move(callback)), true,
         {P("id", PlayerId()), P("gameId", oj(info.gameId)), P("loginType", info.loginType),
          P("clientTs", GameTime::getTime())}, std::move(noReply));
}

void OutsiderIO::FindGameCenter(std::function<void(std::optional<std::string>)> callback, const std::string& gcId,
                                NoReply noReply) {
    Send("findGameCenter",
         [callback = std::move(callback)](Pkg p) {
             // A reply that does not convert to a Player counts as unreadable and never reaches
             // the callback. One that converts with an empty id does reach it, as nullopt, so the
             // caller can tell "no account bound" from "no usable answer".
             auto owner = Parse<Player>(*p);
             if (!owner) return ReplyUse::Unreadable;
             // The account bound to the platform id; none when the reply names none.
             if (callback) callback(owner->id.empty() ? std::nullopt : std::optional<std::string>(owner->id));
             return ReplyUse::Answered;
         },
         false, {P("gameId", GcOnly(gcId))}, std::move(noReply));
}

void OutsiderIO::BindGameCenter(std::function<void(const std::string&, bool)> callback, const std::string& id,
                                const std::string& gcId, NoReply noReply) {
    // The callback learns whether the server bound the id: a refusal is no bind.
    Send("bindGameCenter",
         [callback = std::move(callback), gcId](Pkg p) {
             // A refusal is passed on as false and still counts as answered, so it does not end
             // through noReply. gcId is captured by copy because the caller's reference may be
             // gone when the reply arrives.
             if (callback) callback(gcId, Success(*p));
             return ReplyUse::Answered;
         },
         false, {P("id", id), P("bundleId", BundleId()), P("gameId", GcOnly(gcId))}, std::move(noReply));
}

void OutsiderIO::GetPlayerInfo(RecordCb<Player> callback, const std::string& id, NoReply noReply) {
    // Takes the id from the caller instead of PlayerId(), so it can ask for another player's
    // record.
    Send("getPlayerInfo", Ordinary<Player>(std::move(callback)), true, {P("id", id)}, std::move(noReply));
}

void OutsiderIO::RequestOrder(RecordCb<OrderRes> callback, NoReply noReply) {
    Send("requestOrder", Ordinary<OrderRes>(std::move(callback)), true, {P("id", PlayerId())}, std::move(noReply));
}

void OutsiderIO::SaveOrder(RecordCb<OrderRes> callback, const OrderStruct& order, NoReply noReply) {
    Send("saveOrder", Ordinary<OrderRes>(std::move(callback)), true, {P("id", PlayerId()), P("orderStruct", oj(order))},
         std::move(noReply));
}

void OutsiderIO::RemoveOrder(RecordCb<BaseRes> callback, const OrderStruct& order, NoReply noReply) {
    Send("removeOrder", Ordinary<BaseRes>(std::move(callback)), true,
         {P("id", PlayerId()), P("orderStruct", oj(order))}, std::move(noReply));
}

void OutsiderIO::PollingOrder(RecordCb<IAPRes> callback, const std::string& transId, const std::string& receipt,
                              const std::string& sign, const std::string& ts, NoReply noReply) {
    // Unlike VerifyOrder, this also sends the transaction id and the caller's own "ts" text; no
    // clock is read here.
    Send("pollingOrder", Ordinary<IAPRes>(std::move(callback)), true,
         {P("id", PlayerId()), P("bundleId", BundleId()), P("transId", transId), P("receipt", receipt),
          P("sign", sign), P("ts", ts)}, std::move(noReply));
}

void OutsiderIO::SignHuaweiAbroad(RecordCb<OrderRes> callback, const std::string& orderStruct, NoReply noReply) {
    // Here the order travels as the channel's text, not as an object.
    Send("signHuaweiAbroad", Ordinary<OrderRes>(std::move(callback)), false,
         {P("id", PlayerId()), P("orderStruct", orderStruct)}, std::move(noReply));
}

void OutsiderIO::PrepareOrder(RecordCb<CreateOrderRes> callback, const std::string& productId, NoReply noReply) {
    Send("prepareOrder",
         [callback = std::move(callback)](Pkg p) {
             // The null test must come before the log line, which dereferences the record. The
             // record is handed on whenever it converts, without a look at success, so that test
             // is left to the callback.
             auto r = Parse<CreateOrderRes>(*p);
             if (!r) return ReplyUse::Unreadable;
             Outlog::Debug("transId = " + r->transId);
             if (callback) callback(r);
             return ReplyUse::Answered;
         },
         false, {P("id", PlayerId()), P("bundleId", BundleId()), P("productId", productId)}, std::move(noReply));
}

void OutsiderIO::VerifyOrder(RecordCb<IAPRes> callback, const std::string& receipt, const std::string& sign,
                             NoReply noReply) {
    Send("verifyOrder", Ordinary<IAPRes>(std::move(callback)), false,
         {P("id", PlayerId()), P("bundleId", BundleId()), P("receipt", receipt), P("sign", sign)}, std::move(noReply));
}

void OutsiderIO::CreateOrder(const std::string& packageName, const std::string& id, const std::string& productId,
                             const std::string& tid, const std::string& receipt, RecordCb<IAPRes> callback,
                             bool retryOrder, NoReply noReply) {
    // The player id and package name come from the caller here, not from PlayerId() and BundleId()
    // as in VerifyOrder. Five of the parameters are plain strings, so two swapped arguments still
    // compile; check their order against the field names below.
    Send("createOrder", Ordinary<IAPRes>(std::move(callback)), false,
         {P("id", id), P("productId", productId), P("tid", tid), P("packageName", packageName),
          P("retryOrder", retryOrder), P("receipt", receipt)}, std::move(noReply));
}
