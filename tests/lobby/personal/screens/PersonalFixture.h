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

    void Queue(const std::string& path, json reply);
    int Sent(const std::string& path) const;
    json LastBody(const std::string& path) const;
    void Release(const std::string& path);
    std::vector<std::pair<std::string, json>> sent;
    std::map<std::string, std::deque<json>> replies;
    std::map<std::string, std::vector<std::function<void()>>> held;
    std::vector<std::string> holdPaths;

    // The "yes" of the newest two-button dialog; false when none waits.
    static bool PressYes();
    static std::string Text(const std::string& path);
    static bool Shown(const std::string& path);
    std::vector<std::string> warnings;
    int64_t now = 1'800'000'000;
};
