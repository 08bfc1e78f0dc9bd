#include "lobby/service/OutsiderIO.h"

#include "core/GameConfig.h"
#include "core/GameCoreSeam.h"
#include "core/GameTime.h"
#include "core/KeelhornFileMgr.h"
#include "core/Outlog.h"
#include "lobby/service/LoginInfo.h"
#include "lobby/service/Player.h"
#include "platform/NativeMgr.h"

nlohmann::json OutsiderIO::LoginParams(const LoginInfo& info) {
    NativeMgr& bridge = NativeMgr::Instance();
    KeelhornFileMgr& store = KeelhornFileMgr::Instance();
    nlohmann::json gameId = info.gameId;
    return nlohmann::json{{"gameId", gameId},
                          {"loginType", info.loginType},
                          {"channel", static_cast<int>(GameConfig::GAME_CHANNEL)},
                          {"bundleId", bridge.GetBundleId()},
                          {"deviceType", bridge.GetDeviceType()},
                          {"language", CoreSeam::CurrentLanguage()},
                          {"needCreate", info.needCreate},
                          {"fps", store.LoadAvgFps()},
                          {"ctrMode", store.GetControlModeNum()},
                          {"region", bridge.GetCountry()}};
}

void OutsiderIO::LoginMsg(std::function<void(std::shared_ptr<Player>)> callback, const LoginInfo& info) {
    // The callback is copied into the handler, so it stays alive until the reply arrives, even if
    // LoginMsg has returned by then.
    HttpConnection::Instance().Send(
        "login", LoginParams(info), false, [callback](const nlohmann::json& reply) {
            if (!reply.is_object()) {
                Outlog::Error("login => unreadable reply");
                return;
            }
            auto success = reply.find("success");
            // The type check matters as much as the presence check: get<bool> throws on a value
            // such as 1 or "true".
            if (success == reply.end() || !success->is_boolean()) {
                Outlog::Error("login => reply without success");
                return;
            }
            if (!success->get<bool>()) {
                if (callback) callback(nullptr);
                return;
            }
            auto data = reply.find("data");
            // FromJson is not called when "data" is absent, so a missing profile and a rejected
            // one both end in the null check below.
            std::shared_ptr<Player> player =
                data == reply.end() ? nullptr : Player::FromJson(*data);
            if (!player) {
                Outlog::Error("login => data is not a profile");
                return;
            }
            auto ts = reply.find("ts");
            // "ts" is optional: without an integer there, the login still succeeds and the clock
            // offset stays as it was.
            if (ts != reply.end() && ts->is_number_integer()) GameTime::SynTimes(ts->get<int64_t>());
            if (callback) callback(player);
        });
}

const HttpConnection::Transport& OutsiderIO::StandInLobby() {
    // Built on the first call and kept for the rest of the program, so the returned reference does
    // not dangle.
    static const HttpConnection::Transport lobby =
        [](const std::string& path, const nlohmann::json& params, HttpConnection::Reply done) {
            if (path == "joinMatch" || path == "pollingMatch") {
                // No battle is running and none can be matched here.
                done(nlohmann::json{{"success", true}, {"data", {{"server", "END"}}}});
                return;
            }
            if (path != "login") {
                done(nlohmann::json{{"success", false}});
                return;
            }
            (void)params;
            nlohmann::json profile{{"id", "local-guest"},
                                   {"name", "Captain"},
                                   {"arena", 1},
                                   {"level", 1}};
            done(nlohmann::json{{"success", true}, {"ts", GameTime::GetLocalTime()}, {"data", profile}});
        };
    return lobby;
}
