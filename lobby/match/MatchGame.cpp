#include "lobby/match/MatchGame.h"

#include <charconv>

#include <nlohmann/json.hpp>

#include "core/GameConfig.h"
#include "core/GameCoreSeam.h"
#include "core/KeelhornFileMgr.h"
#include "core/Outlog.h"
#include "lobby/service/HttpConnection.h"
#include "lobby/service/OutsiderIO.h"

MatchGame::MatchGame(std::string playerId, Result onResult)
    : playerId_(std::move(playerId)), onResult_(std::move(onResult)) {}

bool MatchGame::SplitServer(const std::string& address, std::string& host, int& port) {
    auto colon = address.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    const char* first = address.data() + colon + 1;
    const char* last = address.data() + address.size();
    int value = 0;
    auto res = std::from_chars(first, last, value);
    if (res.ec != std::errc() || res.ptr != last || value < 1 || value > 65535) return false;
    host = address.substr(0, colon);
    port = value;
    return true;
}

namespace {
// The lobby's answer text and remaining count, or false for an unsuccessful reply.
bool ReadAnswer(const nlohmann::json& reply, std::string& answer, int& remaining) {
    if (!reply.is_object() || !reply.value("success", false)) return false;
    // The lobby sends the members at the top level ("serverUrl"); older stand-ins nest them in "data".
    const nlohmann::json data = reply.contains("data") && reply["data"].is_object() ? reply["data"] : reply;
    const char* key = data.contains("serverUrl") ? "serverUrl" : "server";
    if (!data.is_object() || !data.contains(key) || !data[key].is_string()) return false;
    answer = data[key].get<std::string>();
    remaining = data.value("remain", 0);
    return true;
}
}  // namespace

void MatchGame::StartMatch() {
    nlohmann::json params{{"id", playerId_},
                          {"serverList", nlohmann::json(OutsiderIO::ServerListValue())},  // the region probes
                          {"matchRegion", KeelhornFileMgr::Instance().LoadMatchRegion().value_or("")},
                          {"battleVersion", GameConfig::BATTLE_VERSION}};
    auto self = shared_from_this();
    HttpConnection::Instance().Send("joinMatch", params, false, [self](const nlohmann::json& reply) {
        std::string answer;
        int remaining = 0;
        if (!ReadAnswer(reply, answer, remaining)) return;
        if (answer == "END") {
            if (self->onResult_) self->onResult_("END", 0);
            return;
        }
        self->StartPolling();
    });
}

void MatchGame::StartPolling() {
    auto self = shared_from_this();
    HttpConnection::Instance().Send("pollingMatch", nlohmann::json{{"id", playerId_}}, false,
                                    [self](const nlohmann::json& reply) {
                                        std::string answer;
                                        int remaining = 0;
                                        if (!ReadAnswer(reply, answer, remaining)) return;
                                        self->OnAnswer(answer, remaining, true);
                                    });
}

void MatchGame::OnAnswer(const std::string& answer, int remaining, bool) {
    if (answer == "END") {
        if (onResult_) onResult_("END", 0);
        return;
    }
    if (answer == "WAIT") {
        if (onResult_) onResult_("WAIT", remaining);
        auto self = shared_from_this();
        FlowSeam::DelayInvoke([self] { self->StartPolling(); }, POLL_INTERVAL);
        return;
    }
    std::string host;
    int port = 0;
    if (!SplitServer(answer, host, port)) {
        Outlog::Error("pollingMatch => not a battle server address: " + answer);
        return;
    }
    if (onResult_) onResult_(answer, remaining);
    GameConfig::SERVER = host;
    GameConfig::BAT_PORT = port;
    FlowSeam::ToBattle();
}
