#pragma once
// The lobby scene "NewOutside" as authored, on a fresh engine, with the lobby
// tables loaded, a player logged in (a profile in the server's shape) and a
// stand-in lobby server: each request is recorded and answered with the next
// reply queued for its path (by default a refusal), so a screen's calls and
// its handling of replies can be checked. Frames are simulated time; the
// server clock is the fixture's `now`.
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/GameObject.h"
#include "tests/support/StandInLobby.h"
#include "engine/Testing.h"
#include "widgets/All.h"

class MasterControl;
class MatchPop;
class OpenChestPop;
class Player;

class LobbyFixture : public ::testing::Test {
protected:
    using json = nlohmann::json;

    void SetUp() override;
    void TearDown() override;

    // The profile the lobby opens with; tests change it before OpenLobby.
    static json Profile();
    // Loads the lobby scene with the profile and runs until the start page is up.
    void OpenLobby(const json& profile = Profile());
    MasterControl* Root() const;
    std::shared_ptr<Player> player;

    // --- the stand-in server ---
    testing_support::StandInLobby server;
    void Queue(const std::string& path, json reply) { server.Queue(path, std::move(reply)); }
    int Sent(const std::string& path) const { return server.Sent(path); }
    json LastBody(const std::string& path) const { return server.LastBody(path); }
    void Release(const std::string& path) { server.Release(path); }
    std::vector<std::pair<std::string, json>>& sent = server.sent;
    std::map<std::string, std::deque<json>>& replies = server.replies;
    // Requests of these paths are held (never answered) until released.
    std::map<std::string, std::vector<std::function<void()>>>& held = server.held;
    std::vector<std::string>& holdPaths = server.holdPaths;

    // --- the screen ---
    static std::string LabelText(const std::string& path);
    static bool Shown(const std::string& path);
    int Count(const std::string& standInCall) const;
    std::string Last(const std::string& standInCall) const;
    // The match pop-up on screen; null when none.
    MatchPop* MatchPopUp() const;
    // The chest opening on screen; null when none.
    OpenChestPop* Opening() const;
    // Taps through the chest opening until it has closed; false when it stays.
    bool TapThroughOpening(int taps = 40);

    // The engine's settings (the phone's screen among them), read by SetUp.
    engine::EngineSettings settings;
    std::unique_ptr<engine::testkit::ScopedEngine> eng;
    widgets::UIDriver ui;
    std::map<std::string, std::string> language;
    std::string sounds;
    std::vector<std::string> warnings;  // the warning lines shown
    int battles = 0;
    int64_t now = 1'800'000'000;  // server seconds
};
