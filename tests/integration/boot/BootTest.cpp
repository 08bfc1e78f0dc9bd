// The client's boot on the engine loop with an exact clock: boot scene, root
// creation, GameCore's login road through the loading screen into the lobby,
// the restart without a second root, the store build's login panel, the
// number culture and delayed calls.
#include <gtest/gtest.h>

#include <locale>
#include <sstream>

#include <nlohmann/json.hpp>

#include "battle/sim/XBox2D.h"
#include "core/GameConfig.h"
#include "game/GameCore.h"
#include "core/GameCoreSeam.h"
#include "game/GameMain.h"
#include "core/GameTime.h"
#include "game/LoadScene.h"
#include "game/MainMono.h"
#include "engine/GameObject.h"
#include "engine/Prefs.h"
#include "engine/Scene.h"
#include "engine/Testing.h"
#include "engine/Time.h"
#include "lobby/match/MatchGame.h"
#include "session/Player.h"
#include "session/HttpConnection.h"
#include "tests/support/BootStage.h"
#include "tests/support/LocalLobby.h"
#include "platform/NativeMgr.h"
#include "platform/host/HostDevice.h"

namespace {

using nlohmann::json;

struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

struct Boot : ::testing::Test {
    testing_support::BootStage stage;
    double now = 0;  // simulated seconds since the boot scene was loaded

    void SetUp() override {
        stage.Open("kh-boot-content", /*chooseServer=*/true);
        RegisterBootScene(json::object());
        testing_support::BootStage::ResetFlow();
        testing_support::UseLocalLobby();
    }
    void TearDown() override {
        stage.Close(testing_support::ClearLocalLobby);
        std::locale::global(std::locale::classic());
    }

    static void RegisterBootScene(const json& gameMainFields, json children = json::array()) {
        engine::SceneManager::RegisterScene(
            "NewLogin",
            json{{"objects",
                  {{{"name", "GameMain"},
                    {"components", {{{"type", "GameMain"}, {"fields", gameMainFields}}}},
                    {"children", children}}}}});
    }

    void Tick(double seconds, double dt = 0.1) {
        for (double t = 0; t < seconds - 1e-9; t += dt) {
            engine::Engine::Get().Tick(dt);
            now += dt;
        }
    }
    // Ticks until the predicate holds; the simulated time when it first did, or -1.
    double TickUntil(const std::function<bool()>& pred, double limit, double dt = 0.1) {
        for (double waited = 0; waited < limit; waited += dt) {
            if (pred()) return now;
            engine::Engine::Get().Tick(dt);
            now += dt;
        }
        return pred() ? now : -1;
    }
    static bool HasRoot() { return engine::GameObject::Find("Main") != nullptr; }
    static std::string Active() {
        auto* s = engine::SceneManager::GetActiveScene();
        return s ? s->name() : "";
    }
};

TEST_F(Boot, ColdStartCreatesTheRootAfterTwoAndAHalfSecondsAndReachesTheLobby) {
    ASSERT_TRUE(engine::SceneManager::LoadScene("NewLogin"));
    Tick(2.3);
    EXPECT_FALSE(HasRoot());
    double rootAt = TickUntil(HasRoot, 1.0);
    ASSERT_GT(rootAt, 0) << "no root";
    EXPECT_NEAR(rootAt, 2.5, 0.11);

    // The root's start: once, with its process-wide settings.
    double loadingAt = TickUntil([] { return Active() == "NewLoading"; }, 1.0);
    ASSERT_GT(loadingAt, 0);
    EXPECT_EQ(MainMono::startCount, 1);
    EXPECT_EQ(GameConfig::GAME_CONFIG_MODE, GameConfigMode::RELEASE);
    EXPECT_EQ(GameConfig::MAIN_VERSION, HostDevice::Current().version);
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.1f);
    EXPECT_EQ(XBox2D::DT, 0.1f);
    EXPECT_EQ(engine::Application::targetFrameRate(), 30);
    EXPECT_EQ(GameConfig::GAME_CHANNEL, GameChannel::TEST);
    EXPECT_NE(GameConfig::CHECK_VERSION_URL.find("version.json?env=release&v="), std::string::npos);

    // The stand-in lobby answers the login; the loading screen holds at least 5 s
    // (its bar moves by a hundredth a frame: at these 10 frames a second, 10 s).
    double lobbyAt = TickUntil([] { return Active() == "NewOutside"; }, 20.0);
    ASSERT_GT(lobbyAt, 0);
    EXPECT_EQ(GameCore::Instance().state, CoreState::MAINUI);
    EXPECT_GE(lobbyAt - loadingAt, 5.0 - 0.11);
    EXPECT_FALSE(LoadScene::id.empty());
    EXPECT_EQ(MainMono::startCount, 1);
}

TEST_F(Boot, RestartGoesThroughTheBootSceneWithoutASecondRoot) {
    ASSERT_TRUE(engine::SceneManager::LoadScene("NewLogin"));
    ASSERT_GT(TickUntil([] { return Active() == "NewOutside"; }, 25.0), 0);
    const int bridgeLogins = NativeMgr::Instance().initCount;
    auto* root = engine::GameObject::Find("Main");

    GameCore::Instance().ReStart();
    EXPECT_EQ(Active(), "NewLogin");
    EXPECT_TRUE(LoadScene::id.empty());
    Tick(2.3);
    EXPECT_NE(Active(), "NewLoading");  // the login path waits the boot scene's 2.5 s
    ASSERT_GT(TickUntil([] { return Active() == "NewLoading"; }, 1.0), 0);
    EXPECT_EQ(engine::GameObject::Find("Main"), root);
    EXPECT_EQ(MainMono::startCount, 1);
    EXPECT_EQ(NativeMgr::Instance().initCount, bridgeLogins);
    ASSERT_GT(TickUntil([] { return Active() == "NewOutside"; }, 20.0), 0);
    EXPECT_EQ(GameCore::Instance().state, CoreState::MAINUI);
    EXPECT_EQ(MainMono::startCount, 1);
}

// A battle controller that counts the frames the root forwards to it.
struct CountingBattle : GameBattleSeam {
    int updates = 0, fixedUpdates = 0;
    void Update() override { ++updates; }
    void FixedUpdate() override { ++fixedUpdates; }
    bool IsStart() const override { return true; }
};

TEST_F(Boot, MatchIntoABattleAndBackToTheLobby) {
    ASSERT_TRUE(engine::SceneManager::LoadScene("NewLogin"));
    ASSERT_GT(TickUntil([] { return Active() == "NewOutside"; }, 25.0), 0);

    std::vector<std::string> answers = {"WAIT", "WAIT", "battle.local:notaport", "127.0.0.1:9100"};
    std::vector<double> polledAt;
    HttpConnection::transport = [&](const std::string& path, const json&, HttpConnection::Reply done) {
        ASSERT_EQ(path, "pollingMatch");
        polledAt.push_back(now);
        std::string answer = answers.at(std::min(polledAt.size(), answers.size()) - 1);
        done(json{{"success", true}, {"ts", 1700000000}, {"serverUrl", answer}, {"remain", 2}});
    };
    std::shared_ptr<CountingBattle> battle;
    CoreSeam::createBattle = [&](const std::string& playerId) {
        EXPECT_EQ(playerId, GameCore::Instance().pd->id);
        return battle = std::make_shared<CountingBattle>();
    };
    int aborts = 0;
    CoreSeam::batNetAbort = [&] { ++aborts; };

    std::vector<std::string> results;
    std::vector<double> answeredAt;
    auto match = std::make_shared<MatchGame>(GameCore::Instance().pd->id, [&](const std::string& a, int) {
        results.push_back(a);
        answeredAt.push_back(now);
    });
    match->StartPolling();
    Tick(4.5);
    // Each "WAIT" polls again 2 s later; the unreadable address starts no
    // battle and ends the chain as "END" (the waiting screen's dialog).
    ASSERT_EQ(polledAt.size(), 3u);
    ASSERT_EQ(answeredAt.size(), 3u);
    EXPECT_NEAR(polledAt[1] - answeredAt[0], MatchGame::POLL_INTERVAL, 0.11);
    EXPECT_EQ(results, (std::vector<std::string>{"WAIT", "WAIT", "END"}));
    EXPECT_EQ(GameCore::Instance().state, CoreState::MAINUI);

    match->StartPolling();
    Tick(0.3);
    EXPECT_EQ(GameConfig::SERVER, "127.0.0.1");
    EXPECT_EQ(GameConfig::BAT_PORT, 9100);
    ASSERT_EQ(GameCore::Instance().state, CoreState::BATTLE);
    ASSERT_TRUE(battle);
    const int u = battle->updates, f = battle->fixedUpdates;
    Tick(1.0);
    EXPECT_EQ(battle->updates - u, 10);
    EXPECT_EQ(battle->fixedUpdates - f, 10);  // the root's fixed step is 0.1 s

    // A pause of 5 s in a battle aborts the link on resume; measured on the
    // monotonic clock, which the test moves by hand.
    int64_t mono = 0;
    GameTime::monotonicMsClock = [&] { return mono; };
    engine::Engine::Get().Pause(true);
    mono += 5'000;
    engine::Engine::Get().Pause(false);
    EXPECT_EQ(aborts, 1);
    GameTime::monotonicMsClock = nullptr;

    // Back to the lobby: no 5-second minimum on the way back.
    GameCore::Instance().ToOutSider();
    EXPECT_EQ(Active(), "NewLoading");
    double back = now;
    ASSERT_GT(TickUntil([] { return Active() == "NewOutside"; }, 25.0), 0);
    // Only the bar's own frames (a hundredth a frame, here 10 frames a second).
    EXPECT_LT(now - back, 11.0);
    EXPECT_EQ(GameCore::Instance().state, CoreState::MAINUI);
    EXPECT_EQ(GameCore::Instance().GetGameBattle(), battle);
    const int after = battle->updates;
    Tick(0.5);
    EXPECT_EQ(battle->updates, after);
}

TEST_F(Boot, StoreBuildShowsItsLoginPanelInsteadOfCreatingTheRoot) {
    HostDevice::Current().bundleId = GameConfig::BuildSettings().storeLoginBundleId;
    json panel = {{"name", "LoginBg"},
                  {"active", false},
                  {"children",
                   {{{"name", "QQ"}}, {{"name", "Wechat"}}, {{"name", "Start"}}, {{"name", "Logout"}}}}};
    RegisterBootScene(json{{"loginBg", "LoginBg"}}, json::array({panel}));

    struct Case { bool storedKind; bool startShown; };
    for (Case c : {Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(c.storedKind);
        if (c.storedKind) engine::PlayerPrefs::SetString(GameMain::loginSave, "Loginwx");
        ASSERT_TRUE(engine::SceneManager::LoadScene("NewLogin"));
        Tick(3.0);
        EXPECT_FALSE(HasRoot());
        auto* bgObj = engine::GameObject::Find("GameMain/LoginBg");
        ASSERT_TRUE(bgObj);
        auto shown = [&](const char* name) {
            auto* t = bgObj->transform().Find(name);
            return t && t->gameObject().activeSelf();
        };
        EXPECT_EQ(shown("QQ"), !c.startShown);
        EXPECT_EQ(shown("Wechat"), !c.startShown);
        EXPECT_EQ(shown("Start"), c.startShown);
        EXPECT_EQ(shown("Logout"), c.startShown);
    }

    // "Start" logs in with the stored kind: the root follows a second later.
    auto* start = engine::GameObject::Find("GameMain/LoginBg/Start");
    ASSERT_TRUE(start);
    GameMain::Instance->procTouchUp(start);
    EXPECT_EQ(AndroidProxy::loginStr, "Loginwx");
    EXPECT_EQ(engine::PlayerPrefs::GetString(GameMain::loginSave), "Loginwx");
    Tick(0.8);
    EXPECT_FALSE(HasRoot());
    EXPECT_GT(TickUntil(HasRoot, 0.5), 0);
}

TEST_F(Boot, NumbersUseAPointWhateverTheMachineLocale) {
    std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    {
        std::ostringstream before;
        before << 0.5;
        ASSERT_EQ(before.str(), "0,5");  // the fixture really is a comma locale
    }
    ASSERT_TRUE(engine::SceneManager::LoadScene("NewLogin"));
    ASSERT_GT(TickUntil([] { return MainMono::startCount == 1; }, 4.0), 0);
    std::ostringstream after;
    after << 0.5 << ' ' << 1234.25f;
    EXPECT_EQ(after.str(), "0.5 1234.25");
    EXPECT_EQ(GameConfig::ConvertNumberToSpecialFormat(1500), "1.5K");
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", 0.1);
    EXPECT_STREQ(buf, "0.100");
}

TEST_F(Boot, DelayedCallsRunLaterAndSurviveSceneChanges) {
    ASSERT_TRUE(engine::SceneManager::LoadScene("NewLogin"));
    ASSERT_GT(TickUntil([] { return MainMono::Instance != nullptr; }, 4.0), 0);
    int zero = 0, later = 0;
    std::string arg;
    MainMono::Instance->DelayInvoke([&] { ++zero; }, 0.0f);
    EXPECT_EQ(zero, 0);  // never in the asking frame
    MainMono::Instance->DelayInvoke([&] { ++later; }, 1.0f);
    MainMono::Instance->DelayInvoke([&](const std::string& a) { arg = a; }, 0.5f, std::string("x"));
    Tick(0.1);
    EXPECT_EQ(zero, 1);
    engine::SceneManager::LoadScene("NewOutside");
    Tick(0.7);
    EXPECT_EQ(arg, "x");
    EXPECT_EQ(later, 0);
    Tick(0.4);
    EXPECT_EQ(later, 1);
    EXPECT_EQ(zero, 1);
}

}  // namespace
