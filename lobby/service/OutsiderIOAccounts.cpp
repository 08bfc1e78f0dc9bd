// Lobby operations: account links, other players' profiles, store orders.
#include "core/GameTime.h"
#include "lobby/service/LoginInfo.h"
#include "lobby/service/OutsiderIOReplies.h"
#include "platform/NativeMgr.h"

using namespace outsider_replies;
using oj = nlohmann::ordered_json;

namespace {

// Shortens the parameter lists below. The value is an ordered_json, which keeps object keys in the
// order they were inserted, where plain nlohmann::json would sort them.
EncoderPack P(const char* name, oj value) { return OutsiderIO::Pack(name, std::move(value)); }

// A platform identity that names only the platform account id.
oj GcOnly(const std::string& gcId) {
    // The unused identities are sent as explicit nulls, so the object has the same five keys
    // whatever gcId is.
    return oj{{"udId", nullptr}, {"adId", nullptr}, {"gcId", gcId}, {"openId", nullptr}, {"unionId", nullptr}};
}

std::string BundleId() { return NativeMgr::Instance().GetBundleId(); }

}  // namespace

// Looks up the account linked to the login identity in info, on behalf of the current player. The
// third argument of Send is the loading flag, the one GetBattleResultMsg fills from its
// showLoading parameter.
void OutsiderIO::FindSocial(RecordCb<Social> callback, const LoginInfo& info) {
    Send("findSocial", Ordinary<Social>(std::move(callback)), true,
         {P("id", PlayerId()), P("gameId", oj(info.gameId)), P("loginType", info.loginType)});
}

// Takes the same identity fields as FindSocial and adds clientTs, read from the server-adjusted
// clock at the moment of the call.
void OutsiderIO::BindSocail(RecordCb<SocialRes> callback, const LoginInfo& info) {
    Send("bindSocial", Ordinary<SocialRes>(std::move(callback)), true,
         {P("id", PlayerId()), P("gameId", oj(info.gameId)), P("loginType", info.loginType),
          P("clientTs", GameTime::getTime())});
}

void OutsiderIO::FindGameCenter(std::function<void(std::optional<std::string>)> callback, const std::string& gcId) {
    Send("findGameCenter",
         [callback = std::move(callback)](Pkg p) {
             // A missing package or one of the wrong shape ends the call without the callback. The
             // same holds for a reply that does not parse as a Player, so an empty optional means
             // that a reply was read and named no id.
             if (!p || !ShapeOk(*p)) return;
             auto owner = Parse<Player>(*p);
             if (!owner || !callback) return;
             // The account bound to the platform id; none when the reply names none.
             callback(owner->id.empty() ? std::nullopt : std::optional<std::string>(owner->id));
         },
         false, {P("gameId", GcOnly(gcId))});
}

void OutsiderIO::BindGameCenter(std::function<void(const std::string&, bool)> callback, const std::string& id,
                                const std::string& gcId) {
    // The callback learns whether the server bound the id: a refusal is no bind.
    Send("bindGameCenter",
         [callback = std::move(callback), gcId](Pkg p) {
             // ShapeOk is not asked for here, since just the success flag is read. A refused bind
             // therefore still reaches the callback, as false; a null package does not.
             if (!p || !callback) return;
             // gcId comes from the capture, not from the reply, so the caller gets back exactly
             // the id it asked to bind.
             callback(gcId, Success(*p));
         },
         false, {P("id", id), P("bundleId", BundleId()), P("gameId", GcOnly(gcId))});
}

// The id is the caller's, so this can ask for a player other than the current one. GetUserInfo
// fetches a Player too, but through the "findPlayer" order and the OnSuccess handler.
void OutsiderIO::GetPlayerInfo(RecordCb<Player> callback, const std::string& id) {
    Send("getPlayerInfo", Ordinary<Player>(std::move(callback)), true, {P("id", id)});
}

void OutsiderIO::RequestOrder(RecordCb<OrderRes> callback) {
    Send("requestOrder", Ordinary<OrderRes>(std::move(callback)), true, {P("id", PlayerId())});
}

// oj(order) turns the whole record into a JSON object; RemoveOrder sends it in the same form, so
// both depend on the record's JSON conversion.
void OutsiderIO::SaveOrder(RecordCb<OrderRes> callback, const OrderStruct& order) {
    Send("saveOrder", Ordinary<OrderRes>(std::move(callback)), true, {P("id", PlayerId()), P("orderStruct", oj(order))});
}

void OutsiderIO::RemoveOrder(RecordCb<BaseRes> callback, const OrderStruct& order) {
    Send("removeOrder", Ordinary<BaseRes>(std::move(callback)), true,
         {P("id", PlayerId()), P("orderStruct", oj(order))});
}

// The receipt, its sign and ts travel as the text the caller passes in; ts in particular is not
// taken from GameTime.
void OutsiderIO::PollingOrder(RecordCb<IAPRes> callback, const std::string& transId, const std::string& receipt,
                              const std::string& sign, const std::string& ts) {
    Send("pollingOrder", Ordinary<IAPRes>(std::move(callback)), true,
         {P("id", PlayerId()), P("bundleId", BundleId()), P("transId", transId), P("receipt", receipt),
          P("sign", sign), P("ts", ts)});
}

void OutsiderIO::SignHuaweiAbroad(RecordCb<OrderRes> callback, const std::string& orderStruct) {
    // Here the order travels as the channel's text, not as an object.
    Send("signHuaweiAbroad", Ordinary<OrderRes>(std::move(callback)), false,
         {P("id", PlayerId()), P("orderStruct", orderStruct)});
}

void OutsiderIO::PrepareOrder(RecordCb<CreateOrderRes> callback, const std::string& productId) {
    Send("prepareOrder",
         [callback = std::move(callback)](Pkg p) {
             if (!p || !ShapeOk(*p)) return;
             auto r = Parse<CreateOrderRes>(*p);
             // The callback receives a parsed record or is not called at all, so it need not test
             // for null.
             if (!r) return;
             // Logged before the callback test, so the id is on record even when nobody listens
             // for the reply.
             Outlog::Debug("transId = " + r->transId);
             if (callback) callback(r);
         },
         false, {P("id", PlayerId()), P("bundleId", BundleId()), P("productId", productId)});
}

// Needs no transaction id, unlike PollingOrder; both deliver an IAPRes.
void OutsiderIO::VerifyOrder(RecordCb<IAPRes> callback, const std::string& receipt, const std::string& sign) {
    Send("verifyOrder", Ordinary<IAPRes>(std::move(callback)), false,
         {P("id", PlayerId()), P("bundleId", BundleId()), P("receipt", receipt), P("sign", sign)});
}

// The player id is an argument here instead of PlayerId(), so the order can be sent for an id
// other than the current one. The package name is also given by the caller, where the neighbouring
// calls read the bundle id from the platform.
void OutsiderIO::CreateOrder(const std::string& packageName, const std::string& id, const std::string& productId,
                             const std::string& tid, const std::string& receipt, RecordCb<IAPRes> callback,
                             bool retryOrder) {
    Send("createOrder", Ordinary<IAPRes>(std::move(callback)), false,
         {P("id", id), P("productId", productId), P("tid", tid), P("packageName", packageName),
          P("retryOrder", retryOrder), P("receipt", receipt)});
}
