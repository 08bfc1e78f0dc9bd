#pragma once
// A lobby client against a sandbox of its own (battle server and lobby): the
// lobby transport and the push socket point at it, the profile seam answers
// the player an operation runs as, and every request's road ("recv <path>",
// "timeout <path>", ...) is kept in `ended`.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "session/PlayerSession.h"
#include "engine/Testing.h"
#include "session/Player.h"
#include "tests/support/Sandbox.h"

namespace testing_support {

class SandboxLobbyTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void Frame();
    // Pumps until `done` holds, at most `seconds` of wall time.
    bool PumpUntil(const std::function<bool()>& done, double seconds = 10);
    // Runs one operation as `who`, waits for its request to end and expects
    // it to have ended with a reply; the number of callbacks it made.
    int Op(const std::shared_ptr<Player>& who, const std::string& path, const std::function<void(int&)>& call);
    // True once a request of `path` took that road since entry `from` of `ended`.
    bool Ended(const std::string& road, const std::string& path, size_t from = 0) const;
    std::shared_ptr<Player> Login(const std::string& device);
    // The push socket, registered as `playerId`; every event heard goes to
    // `pushes` and `lastPush`, then to `onPush` when set.
    void ListenPush(const std::string& playerId);
    bool Heard(const std::string& event);

    std::unique_ptr<Sandbox> sandbox;
    std::unique_ptr<engine::testkit::ScopedEngine> eng;
    // The profile the requests run as: the session's own.
    std::shared_ptr<Player>& current = PlayerSession::player;
    std::vector<std::string> ended;       // "recv <path>", "timeout <path>", "error <path>", ...
    std::vector<std::string> pushes;      // events heard
    std::map<std::string, nlohmann::json> lastPush;  // event -> its last payload
    std::function<void(const std::string& event, const nlohmann::json& payload)> onPush;
    int64_t extraMs = 0;  // added to the monotonic clock, to reach time-outs at once
    std::function<void()> onFrame;  // runs every frame before the transport's turn (a test's proxy)
};

// A callback that keeps the record it gets and counts the call.
template <class T>
auto Keep(std::shared_ptr<T>& into, int& n) {
    return [&into, &n](std::shared_ptr<T> r) {
        into = std::move(r);
        ++n;
    };
}

}  // namespace testing_support
