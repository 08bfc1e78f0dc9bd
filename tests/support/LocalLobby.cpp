/*
 * Replaces the version check and the lobby transport with in-process answers. Both are static, so
 * they stay in force for later tests until ClearLocalLobby runs.
 */
#include "tests/support/LocalLobby.h"

#include <nlohmann/json.hpp>

#include "core/GameConfig.h"
#include "core/GameTime.h"
#include "session/CheckVersion.h"
#include "session/HttpConnection.h"

namespace testing_support {

void UseLocalLobby() {
    CheckVersion::runner = [](CheckVersion& cv) { cv.Succeed(GameConfig::HTTP_URL, ""); };
    // Each path calls done exactly once, before the transport returns.
    HttpConnection::transport = [](const std::string& path, const nlohmann::json&, HttpConnection::Reply done) {
        const auto ts = GameTime::GetLocalTime();
        if (path == "joinMatch" || path == "pollingMatch") {
            done(nlohmann::json{{"success", true}, {"ts", ts}, {"serverUrl", "END"}, {"remain", 0}});
            return;
        }
        if (path != "login") {
            // Refusals carry the local time too, like the successful answers.
            done(nlohmann::json{{"success", false}, {"ts", ts}});
            return;
        }
        done(nlohmann::json{{"success", true}, {"ts", ts}, {"id", "local-guest"}, {"name", "Captain"},
                            {"arena", 1}, {"level", 1}});
    };
}

void ClearLocalLobby() {
    // Empties both hooks; values held before UseLocalLobby do not come back.
    CheckVersion::runner = nullptr;
    HttpConnection::transport = nullptr;
}

}  // namespace testing_support
