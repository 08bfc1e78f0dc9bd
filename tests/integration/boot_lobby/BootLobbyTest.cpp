// The whole login road against the sandbox's servers, on the engine loop in
// real time: the boot scene, the version check with three files downloaded
// and verified, the login, the profile, the push socket registered, the lobby
// scene; and each fault road of the version check and the login ending in
// its dialog instead of a loading screen left waiting.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include <nlohmann/json.hpp>

#include "core/FileSystem.h"
#include "core/GameConfig.h"
#include "core/KeelhornFileMgr.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Testing.h"
#include "game/GameCore.h"
#include "game/GameMain.h"
#include "game/LoadScene.h"
#include "session/ChatSocket.h"
#include "session/CheckVersion.h"
#include "session/HttpClient.h"
#include "session/HttpConnection.h"
#include "lobby/personal/PushMsgData.h"
#include "session/Player.h"
#include "session/LobbyMarks.h"
#include "ui/TipTools.h"
#include "tests/support/BootStage.h"
#include "tests/support/PacedLobby.h"
#include "tests/support/Sandbox.h"

using json = nlohmann::json;
using testing_support::Sandbox;

namespace {

Sandbox* g_sb = nullptr;

struct BootLobby : ::testing::Test {
    static void SetUpTestSuite() { g_sb = new Sandbox({"--only", "lobby"}); }
    static void TearDownTestSuite() {
        delete g_sb;
        g_sb = nullptr;
    }

    testing_support::BootStage stage;
    std::vector<std::string> road;

    static const json& Info() { return g_sb->Info()["lobby"]; }

    void SetUp() override {
        ASSERT_TRUE(g_sb && g_sb->Ok()) << (g_sb ? g_sb->Error() : "");
        stage.Open("kh-bootlobby-content", /*chooseServer=*/true);
        engine::SceneManager::RegisterScene(
            "NewLogin", json{{"objects", {{{"name", "GameMain"}, {"components", {{{"type", "GameMain"}}}}}}}});
        ChatSocket::ResetForTests();
        HttpClient::SetShared(nullptr);
        testing_support::BootStage::ResetFlow();
        json settings;
        for (const char* mode : {"release", "alpha", "review", "test", "dev", "lan"})
            settings[std::string("versionServer.") + mode] = Info()["versionServer"];
        ASSERT_TRUE(GameConfig::ApplyBuildSettings(settings.dump()));
        GameConfig::TLS_CA_FILE = Info()["caFile"].get<std::string>();
        CheckVersion::loadingTip.clear();
        AssertBundleManager::trace = [this](const std::string& l) { road.push_back("version: " + l); };
        HttpConnection::trace = [this](const std::string& l) { road.push_back("lobby: " + l); };
        g_sb->Control("mode", {{"version", "normal"}, {"files", "good"}, {"login", "ok"}});
    }
    void TearDown() override {
        ChatSocket::ResetForTests();
        stage.Close([] { HttpClient::SetShared(nullptr); });
        AssertBundleManager::trace = nullptr;
        HttpConnection::trace = nullptr;
        TipTools::Reset();
    }

    static std::string Active() {
        auto* s = engine::SceneManager::GetActiveScene();
        return s ? s->name() : "";
    }
    bool Run(const std::function<bool()>& until, double seconds) { return testing_support::RunPaced(until, seconds); }
    bool Registered(const std::string& id) {
        auto log = g_sb->Control("push-log", {}, "GET");
        for (const auto& r : log["registrations"])
            if (r == id) return true;
        return false;
    }
};

TEST_F(BootLobby, FromTheBootSceneToTheLobbyAgainstTheServers) {
    ASSERT_TRUE(engine::SceneManager::LoadScene("NewLogin"));
    ASSERT_TRUE(Run([] { return Active() == "NewOutside"; }, 30)) << "stuck in " << Active();
    GameCore& core = GameCore::Instance();
    ASSERT_TRUE(core.pd);
    EXPECT_FALSE(core.pd->id.empty());
    EXPECT_EQ(GameConfig::HTTP_URL, Info()["lobbyUrl"].get<std::string>());
    EXPECT_EQ(GameConfig::CHAT_URL, Info()["pushUrl"].get<std::string>() + "socket.io/");
    EXPECT_EQ(CheckVersion::loadingTip, "updateC");
    // Three files stored and verified, the list written, then a pass that found nothing new.
    int stored = 0;
    for (const auto& l : road) stored += l.rfind("version: stored data/", 0) == 0;
    EXPECT_EQ(stored, 3);
    EXPECT_TRUE(KeelhornFileMgr::Instance().LoadFileList());
    auto succeed = std::find_if(road.begin(), road.end(), [](const std::string& l) { return l.rfind("version: state SUCCEED", 0) == 0; });
    auto login = std::find(road.begin(), road.end(), "lobby: send login");
    ASSERT_NE(succeed, road.end());
    EXPECT_LT(succeed - road.begin(), login - road.begin());  // the check comes before the login
    // The push socket is up and registered for this player.
    const std::string id = core.pd->id;
    ASSERT_TRUE(Run([&] { return Registered(id); }, 10));
    EXPECT_TRUE(ChatSocket::IsOpen());
    EXPECT_TRUE(TipTools::dialogs.empty());
}

TEST_F(BootLobby, EveryFaultRoadEndsInItsDialog) {
    struct Case {
        json mode;
        const char* dialog;
    } cases[] = {
        {{{"version", "garbage"}}, "Failed to connect to the game server, please try again."},
        {{{"files", "wrong-md5"}}, "Failed to connect to the game server, please try again."},
        {{{"login", "no-success"}}, "The server's answer could not be read, please try again."},
        {{{"login", "no-profile"}}, "The server's answer could not be read, please try again."},
        {{{"login", "404"}}, "Failed to connect to the game server, please try again."},  // over "This function is closed!"
        {{{"login", "500"}}, "DATA_ERR"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode.dump());
        json m{{"version", "normal"}, {"files", "good"}, {"login", "ok"}};
        m.update(c.mode);
        g_sb->Control("mode", m);
        TipTools::Reset();
        ASSERT_TRUE(engine::SceneManager::LoadScene("NewLogin"));
        ASSERT_TRUE(Run([] { return !TipTools::dialogs.empty(); }, 20)) << "no dialog, in " << Active();
        EXPECT_EQ(TipTools::dialogs.back().text, c.dialog);
        EXPECT_NE(Active(), "NewOutside");
        TipTools::Reset();
    }
}

// A data folder that takes no settings from the start: the boot's failed save is told on
// the loading screen, which would otherwise close the notice as it opens, and the road goes
// on once it is answered.
TEST_F(BootLobby, AFolderThatTakesNoSettingsFromTheStartIsToldOnTheLoadingScreen) {
    namespace fs = std::filesystem;
    const fs::path blocker = fs::path(FileSystem::PersistentDataPath()) / "GameSavePathShip8.tmp";
    fs::create_directories(blocker);
    FileSystem::saveUnwritableTold = false;
    ASSERT_TRUE(engine::SceneManager::LoadScene("NewLogin"));
    ASSERT_TRUE(Run([] { return Active() == "NewLoading"; }, 10)) << "stuck in " << Active();
    ASSERT_TRUE(Run([] { return !TipTools::dialogs.empty(); }, 2)) << "no notice on the loading screen";
    EXPECT_EQ(TipTools::dialogs.back().text, CheckVersion::DATA_FOLDER_ERROR);
    // Logged in, the screen still waits for the answer rather than open the lobby under it.
    ASSERT_TRUE(Run([] { return !LoadScene::id.empty(); }, 30));
    Run([] { return Active() != "NewLoading"; }, 6);
    EXPECT_EQ(Active(), "NewLoading");
    EXPECT_TRUE(TipTools::PressConfirm());
    ASSERT_TRUE(Run([] { return Active() == "NewOutside"; }, 30)) << "stuck in " << Active();
    EXPECT_TRUE(TipTools::dialogs.empty());
    fs::remove(blocker);
    FileSystem::saveUnwritableTold = false;
}

// Every push event the server sends, in the shapes it sends them, through
// the live socket into the push handler; then a donation of the wrong type
// and a good one for the player's own ship.
TEST_F(BootLobby, PushEventsOfTheServersShapesReachTheProfileAndBadOnesAreDropped) {
    ASSERT_TRUE(engine::SceneManager::LoadScene("NewLogin"));
    ASSERT_TRUE(Run([] { return Active() == "NewOutside"; }, 30)) << "stuck in " << Active();
    GameCore& core = GameCore::Instance();
    ASSERT_TRUE(core.pd);
    const std::string id = core.pd->id;
    ASSERT_TRUE(Run([&] { return Registered(id); }, 10));
    const int droppedBefore = PushMsgData::dropped;
    ChallengeModuleMarks::listRoomsRefresh = false;
    auto sent = g_sb->Control("push-all", {{"to", {id}}});
    ASSERT_TRUE(sent["events"].is_array());
    const size_t n = sent["events"].size();
    ASSERT_TRUE(Run([&] { return ChatSocket::QueueSize() >= n; }, 10)) << ChatSocket::QueueSize();
    EXPECT_EQ(PushMsgData::dropped, droppedBefore);
    auto online = PushMsgData::GetOnLine();
    ASSERT_TRUE(online);
    EXPECT_EQ(online->num, "42");
    EXPECT_TRUE(PushMsgData::GetKickRev());
    EXPECT_TRUE(PushMsgData::GetJoinRev());
    EXPECT_EQ(core.pd->clan, "c-1");
    EXPECT_TRUE(PushMsgData::GetNewTeamRev());
    EXPECT_FALSE(PushMsgData::GetDonateRev());  // the donation was for another player
    EXPECT_TRUE(ChallengeModuleMarks::listRoomsRefresh);

    ASSERT_FALSE(core.pd->dock.ships.empty());
    const auto modules = core.pd->dock.ships[0].modules;
    g_sb->Control("push", {{"event", "NEW_DONATE"}, {"to", {id}},
                             {"payload", {{"id", id}, {"shipId", 0}, {"moduleIdx", 1}, {"parts", "lots"}}}});
    ASSERT_TRUE(Run([&] { return PushMsgData::dropped > droppedBefore; }, 10));
    EXPECT_EQ(core.pd->dock.ships[0].modules, modules);
    g_sb->Control("push", {{"event", "NEW_DONATE"}, {"to", {id}},
                             {"payload", {{"id", id}, {"name", "Ally"}, {"shipId", 0}, {"moduleIdx", 1}, {"parts", 7},
                                          {"realCount", 2}}}});
    ASSERT_TRUE(Run([] { return !PushMsgData::donateRev.empty(); }, 10));
    EXPECT_EQ(core.pd->dock.ships[0].modules[1], 7);
    EXPECT_EQ(PushMsgData::GetDonateRev()->donateCount, 2);
}

}  // namespace
