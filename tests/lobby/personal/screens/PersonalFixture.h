#pragma once
// The mail and profile screens on the widget fixture: the lobby tables
// loaded, a player logged in, a fresh save file, and a stand-in lobby server
// that records each request and answers it with the next reply queued for
// its path (by default a refusal), or holds it while its path is held.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/StandInLobby.h"
#include "tests/ui/ShellFixture.h"

class Player;

class PersonalFixture : public ShellFixture {
protected:
    using json = nlohmann::json;
    void SetUp() override;
    void TearDown() override;

    static json Profile();
    void Login(const json& profile = Profile());
    std::shared_ptr<Player> player;

    // A template made under the fixture's panel, its Start run.
    engine::GameObject* Open(const std::string& path);
    template <class T>
    T* OpenPop(const std::string& path) {
        engine::GameObject* go = Open(path);
        return go ? go->GetComponent<T>() : nullptr;
    }

    testing_support::StandInLobby server;
    void Queue(const std::string& path, json reply) { server.Queue(path, std::move(reply)); }
    int Sent(const std::string& path) const { return server.Sent(path); }
    json LastBody(const std::string& path) const { return server.LastBody(path); }
    void Release(const std::string& path) { server.Release(path); }
    std::vector<std::pair<std::string, json>>& sent = server.sent;
    std::map<std::string, std::deque<json>>& replies = server.replies;
    std::map<std::string, std::vector<std::function<void()>>>& held = server.held;
    std::vector<std::string>& holdPaths = server.holdPaths;

    // The "yes" of the newest two-button dialog; false when none waits.
    static bool PressYes();
    static std::string Text(const std::string& path);
    static bool Shown(const std::string& path);
    std::vector<std::string> warnings;
    int64_t now = 1'800'000'000;
};
