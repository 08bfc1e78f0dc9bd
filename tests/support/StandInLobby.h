#pragma once
// A stand-in lobby server behind the lobby transport (HttpConnection::transport):
// each request is recorded and answered with the next reply queued for its
// path (by default a refusal), stamped with the clock's "ts" when the reply
// has none, or held while its path is in `holdPaths` until released.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace testing_support {

struct StandInLobby {
    using json = nlohmann::json;
    std::vector<std::pair<std::string, json>> sent;
    std::map<std::string, std::deque<json>> replies;
    std::map<std::string, std::vector<std::function<void()>>> held;
    std::vector<std::string> holdPaths;

    // Points the transport here; `now` gives the server seconds of each reply.
    void Install(std::function<int64_t()> now);
    static void Uninstall();
    void Queue(const std::string& path, json reply) { replies[path].push_back(std::move(reply)); }
    int Sent(const std::string& path) const;
    json LastBody(const std::string& path) const;
    void Release(const std::string& path);
};

}  // namespace testing_support
