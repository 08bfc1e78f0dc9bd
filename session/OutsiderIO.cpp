/*
 * Sends lobby requests through HttpConnection, puts one shared step in front of their reply
 * handlers, and builds the login on top of that. The SendMsg forms differ in the compression flag
 * and the time-out action they pass on. LoginMsg packs the identity with device and settings
 * values, then sorts the outcome three ways: a profile, a refusal (null), or an end without a
 * usable reply. That last one goes to the caller's action or, by default, to a dialog that
 * restarts the flow.
 */
#include "session/OutsiderIO.h"

#include <exception>

#include "core/GameConfig.h"
#include "core/GameCoreSeam.h"
#include "core/GameTime.h"
#include "core/KeelhornFileMgr.h"
#include "core/Outlog.h"
#include "core/TextTool.h"
#include "session/LoginInfo.h"
#include "session/OutsiderIOReplies.h"
#include "session/Player.h"
#include "session/ServiceUi.h"
#include "platform/NativeMgr.h"
#include "session/PlayerSession.h"

namespace {

// The shared reply step: the error-code hint first, then the operation's own
// handling. A failure inside either is logged, never passed on to the pump.
OutsiderIO::Handler Shared(OutsiderIO::Handler callback) {
    // The lambda owns the handler, because the reply may arrive long after SendMsg has returned.
    return [callback = std::move(callback)](std::shared_ptr<ResponsePackage> pkg) {
        try {
            if (pkg && pkg->data.is_object()) {
                auto it = pkg->data.find("errorCode");
                if (it != pkg->data.end() && !it->is_null()) {
                    int code = 0;
                    kh_record::ReadError err;
                    // A code that does not read as an integer gives no hint, but the handler below
                    // still runs.
                    if (kh_record::ReadValue(*it, code, err)) OutsiderIO::HandleErrorCode(code);
                }
            }
            // A hint does not use up the reply: with errorCode 7 the player is told "Legion is
            // full", and the handler then gets the same package.
            if (callback) callback(pkg);
        } catch (const std::exception& ex) {
            Outlog::Debug(std::string("MsgCallBackError msg: ") + ex.what() + " stack: ");
        }
    };
}

}  // namespace

// Only the reply handler is wrapped. noReply goes to the transport as it is, so a request that
// ends without a reply passes through neither the hint nor the exception catch of the shared step.
void OutsiderIO::SendMsg(const std::string& order, Handler callback, bool showLoading,
                         const std::vector<EncoderPack>& packs, NoReply noReply) {
    HttpConnection::Instance().Request(true, order, Shared(std::move(callback)), showLoading, nullptr, packs,
                                       std::move(noReply));
}

void OutsiderIO::SendMsg(bool useLzma, const std::string& order, Handler callback, bool showLoading,
                         const std::vector<EncoderPack>& packs, NoReply noReply) {
    HttpConnection::Instance().Request(useLzma, order, Shared(std::move(callback)), showLoading, nullptr, packs,
                                       std::move(noReply));
}

// ercb is not wrapped either, so an exception thrown in it is not caught here.
void OutsiderIO::SendMsg(const std::string& order, Handler callback, bool showLoading, std::function<void()> ercb,
                         const std::vector<EncoderPack>& packs, NoReply noReply) {
    HttpConnection::Instance().Request(true, order, Shared(std::move(callback)), showLoading, std::move(ercb),
                                       packs, std::move(noReply));
}

// The first part is the key for the text lookup, in some cases an English sentence and in others
// an upper-case name. Keep the sentences letter for letter, since changing one changes the key.
std::pair<std::string, std::vector<std::string>> OutsiderIO::ErrorHint(int code) {
    switch (code) {
    case 1: return {"This player is no longer in the legion", {}};
    case 2: return {"Team no longer exists!", {}};
    case 3: return {"Team is already full!", {}};
    case 4: return {"Request has been sent", {}};
    case 5: return {"You are banned from the legion for 8 hours after you have been rejected", {}};
    case 6: return {"The request has been processed", {}};
    case 7: return {"Legion is full", {}};
    case 8: return {"You can't join this legion", {}};
    case 9: return {"LEGION_NOT_EXISTS", {}};
    case 10: return {"Kicking out is failed, this player is in a team", {}};
    case 11: return {"Player failed to kick out, up to {0} players per day.", {"10"}};
    // The argument belongs to the {0} of the key: filled in, the line ends "up to 10 players per
    // day."
    case 12: return {"ROOM_PASSWORD_ERROR", {}};
    case 13: return {"Operation failed", {}};
    case 20: return {"ROOM_MATCH_ERROR", {}};
    case 21: return {"ROOM_FULL", {}};
    case 22: return {"ROOM_NOT_EXISTS", {}};
    case 23: return {"ROOM_NOT_ENOUGH", {}};
    case 30: return {"GIFT_CODE_INVALID", {}};
    case 31: return {"GIFT_HAD_USED", {}};
    case 32: return {"GIFT_HAD_RECEIVED", {}};
    case 36: return {"MAIL_HAS_BEEN_BLOCK", {}};
    // Codes in the gaps, such as 14 or 33, also land here, and HandleErrorCode takes the empty key
    // as "show nothing".
    default: return {"", {}};
    }
}

void OutsiderIO::HandleErrorCode(int errorCode) {
    auto [key, args] = ErrorHint(errorCode);
    if (key.empty()) return;
    // Without a parent the tip goes to the legion window's message area,
    // which exists only in the lobby scene; elsewhere nothing is shown.
    TextTool::Instance().ShowWarnTip(nullptr, key, args);
}

std::string OutsiderIO::PlayerId() {
    auto pd = PlayerSession::Profile();
    return pd ? pd->id : std::string();
}

std::vector<EncoderPack> OutsiderIO::LoginPacks(const LoginInfo& info) {
    NativeMgr& bridge = NativeMgr::Instance();
    KeelhornFileMgr& store = KeelhornFileMgr::Instance();
    // The values are packed in this fixed order. The identity's logout flag is not among them,
    // while needCreate is: true for one from CreateAccount, false for one from
    // CreateAccountByType.
    return {Pack(GAME_ID, info.gameId),
            Pack(LOGIN_TYPE, info.loginType),
            Pack(CHANNEL, static_cast<int>(GameConfig::GAME_CHANNEL)),
            Pack(BUNDLE_ID, bridge.GetBundleId()),
            Pack(DEVICE_TYPE, bridge.GetDeviceType()),
            Pack(LANGUAGE, CoreSeam::CurrentLanguage()),
            Pack(NEED_CREATE, info.needCreate),
            Pack(FPS, store.LoadAvgFps()),
            Pack(CONTROL_MODE, store.LoadRudder()),
            Pack(REGION, bridge.GetCountry())};
}

void OutsiderIO::ShowLoginEndedDialog(LobbyEnd::Kind kind) {
    // A reply that came but could not be read says so, as every other unreadable reply does.
    const char* text = kind == LobbyEnd::Kind::Unreadable ? outsider_replies::kUnreadableText
                                                          : "Failed to connect to the game server, please try again.";
    // The restart is handed over as the dialog's action and does not run in this call.
    ServiceUi::ShowRestartDailog("Warning", text, [] { FlowSeam::ReStart(); });
}

void OutsiderIO::LoginMsg(std::function<void(std::shared_ptr<Player>)> callback, const LoginInfo& infos,
                          NoReply noReply) {
    // A second login while one still waits is dropped: the first one answers.
    if (!noReply)
        noReply = [](const LobbyEnd& end) {
            // A noReply given by the caller replaces this default entirely, so such a caller also
            // receives Dropped and has to tell it apart itself.
            if (end.kind != LobbyEnd::Kind::Dropped) ShowLoginEndedDialog(end.kind);
        };
    // Two closures need the same action: the handler, for replies that cannot be used, and the
    // lambda given to SendMsg, for requests that got none. Sharing one object lets both reach it
    // after the move.
    auto ended = std::make_shared<NoReply>(std::move(noReply));
    Handler handler = [callback = std::move(callback), ended](std::shared_ptr<ResponsePackage> pkg) {
        // The shape check of every reply; the profile must name its player.
        if (!outsider_replies::ShapeOk(*pkg)) {
            if (*ended) (*ended)();
            return;
        }
        const auto* ok = (*pkg)["success"];
        // Checked before the value is read, so that a missing or non-boolean "success" counts as
        // an unusable reply and not as a refusal.
        if (!ok || !ok->is_boolean()) {
            Outlog::Debug("login => reply without success");
            if (*ended) (*ended)();
            return;
        }
        // A refusal is a proper answer: the callback runs with null and the ended action does not.
        if (!ok->get<bool>()) {
            if (callback) callback(nullptr);
            return;
        }
        std::shared_ptr<Player> player;
        if (!pkg->ParseData(player)) {
            if (*ended) (*ended)();
            return;
        }
        // A profile without an id can still convert, but PlayerId would then return the same empty
        // text as before the login.
        if (player->id.empty()) {
            Outlog::Warn("login => reply refused: no player id");
            if (*ended) (*ended)();
            return;
        }
        // The clock is set only after every check has passed, so a rejected reply leaves it alone,
        // and before the callback, so that code there already sees the server's time.
        GameTime::SynTimes(pkg->GetServerTime());
        if (callback) callback(player);
    };
    // Login asks for no loading display. The end is passed through unchanged, because the default
    // action needs its kind to stay silent on a dropped request and to choose the dialog's text.
    SendMsg(GameOrders::Login, std::move(handler), false, LoginPacks(infos), [ended](const LobbyEnd& end) {
        if (*ended) (*ended)(end);
    });
}
