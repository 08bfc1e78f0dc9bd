/*
 * Replaces the HTTP transport with a function that answers from queued replies, so no network or
 * frame pump is involved. A request is answered inside the send itself, unless its path is held;
 * then the answer waits in `held` until Release runs it.
 */
#include "tests/support/StandInLobby.h"

#include <algorithm>

#include "session/HttpConnection.h"

namespace testing_support {

void StandInLobby::Install(std::function<int64_t()> now) {
    HttpConnection::transport = [this, now](const std::string& path, const json& params, HttpConnection::Reply done) {
        sent.emplace_back(path, params);
        // Captures by value, since a held answer runs after the send has returned. The reply and
        // its "ts" are picked when it runs, so a reply queued during the hold is still used.
        auto answer = [this, path, done, now] {
            json r{{"success", false}};
            auto it = replies.find(path);
            if (it != replies.end() && !it->second.empty()) {
                r = it->second.front();
                it->second.pop_front();
            }
            if (!r.contains("ts")) r["ts"] = now();
            done(r);
        };
        if (std::find(holdPaths.begin(), holdPaths.end(), path) != holdPaths.end()) held[path].push_back(answer);
        else answer();
    };
}

void StandInLobby::Uninstall() { HttpConnection::transport = nullptr; }

int StandInLobby::Sent(const std::string& path) const {
    return static_cast<int>(std::count_if(sent.begin(), sent.end(), [&](const auto& s) { return s.first == path; }));
}

StandInLobby::json StandInLobby::LastBody(const std::string& path) const {
    for (auto it = sent.rbegin(); it != sent.rend(); ++it)
        if (it->first == path) return it->second;
    return nullptr;
}

void StandInLobby::Release(const std::string& path) {
    // The hold ends and the list is moved out before any answer runs, so a callback that sends the
    // same path again is answered at once and does not disturb the loop.
    holdPaths.erase(std::remove(holdPaths.begin(), holdPaths.end(), path), holdPaths.end());
    auto pending = std::move(held[path]);
    held.erase(path);
    for (auto& f : pending) f();
}

}  // namespace testing_support
