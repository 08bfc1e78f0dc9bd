#pragma once
// Lobby web operations used by the application core. Each packs its named
// parameters and goes through HttpConnection; replies are read leniently.
#include <functional>
#include <memory>
#include <string>

#include "lobby/service/HttpConnection.h"

class Player;
struct LoginInfo;

class OutsiderIO {
public:
    OutsiderIO() = delete;

    // "login" on the background queue. success with a profile: the server
    // time offset is set from "ts", then the callback gets the profile;
    // success false: the callback gets null; unreadable data: no callback.
    static void LoginMsg(std::function<void(std::shared_ptr<Player>)> callback, const LoginInfo& info);
    static nlohmann::json LoginParams(const LoginInfo& info);

    // The lobby that answers when no HTTP client is plugged in: it answers
    // "login" with a local guest profile, "joinMatch" and
    // "pollingMatch" with "END" (no battle), and refuses everything else.
    static const HttpConnection::Transport& StandInLobby();
};
