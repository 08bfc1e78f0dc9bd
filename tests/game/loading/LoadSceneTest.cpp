// The loading scene on an exact clock: the passes (login, return
// from battle, new player), the progress bar, the match answers, the search
// panel and the server-full dialog, the two waits and how neither hangs, the
// authored screen, and the small loading parts (spinner, progress views, the
// generic loader).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "battle/protocol/NetTest.h"
#include "core/FileSystem.h"
#include "core/GameConfig.h"
#include "core/GameCoreSeam.h"
#include "core/GameTime.h"
#include "core/KeelhornFileMgr.h"
#include "core/LoadingTools.h"
#include "core/ShipOutside.h"
#include "engine/Engine.h"
#include "engine/EngineState.h"
#include "engine/GameObject.h"
#include "engine/Registry.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Testing.h"
#include "game/FlowSeamFill.h"
#include "game/GameCore.h"
#include "game/GameMain.h"
#include "game/LoadScene.h"
#include "lobby/fleet/GradientContainer.h"
#include "session/CheckVersion.h"
#include "session/HttpConnection.h"
#include "session/Player.h"
#include "core/TextTool.h"
#include "ui/ScreenCheck.h"
#include "ui/TipTools.h"
#include "ui/UIServices.h"
#include "widgets/ProgressBar.h"
#include "widgets/Sprite.h"
#include "widgets/Texture.h"

namespace {

using nlohmann::json;

struct StillClock : NetFrameClock {
    float DeltaTime() override { return 0.0f; }
};

struct Loading : ::testing::Test {
    // The built-in content scene "NewLoading" instead of a bare screen.
    virtual bool UseContentScene() const { return false; }
    std::unique_ptr<engine::testkit::ScopedEngine> eng;
    double now = 0;          // simulated seconds
    int64_t utcMs = 1'700'000'000'000;
    std::vector<std::string> requests;
    std::vector<json> pollAnswers;  // "pollingMatch" answers in turn (the last one repeats)
    std::string joinAnswer = "END";
    bool refuse = false;  // the lobby refuses every match request

    void SetUp() override {
        eng = std::make_unique<engine::testkit::ScopedEngine>();
        FileSystem::dataPathOverride = eng->dataDir().string();
        RegisterCoreFlowComponents(engine::ComponentRegistry::Instance());
        if (!UseContentScene())
            engine::SceneManager::RegisterScene(
                "NewLoading", json{{"objects", {{{"name", "LoadScene"}, {"components", {{{"type", "LoadScene"}}}}}}}});
        engine::SceneManager::RegisterScene("NewOutside", json{{"objects", {{{"name", "Lobby"}}}}});
        engine::SceneManager::RegisterScene("NewLogin", json{{"objects", json::array()}});
        GameConfig::ResetDefaults();
        LoadScene::ResetSteering();
        TipTools::Reset();
        GameCore::DestroyInstance();
        HttpConnection::DestroyInstance();
        KeelhornFileMgr::DestroyInstance();
        KeelhornFileMgr::Instance().Init();
        NetTest::DestroyInstance();
        NetTest::Instance().Init(nullptr, json::array());  // nothing to probe: the data counts as there
        InstallFlowSeam();
        GameTime::utcMsClock = [this] { return utcMs; };
        HttpConnection::transport = [this](const std::string& path, const json&, HttpConnection::Reply done) {
            requests.push_back(path);
            std::string answer = joinAnswer;
            if (path == "pollingMatch") {
                const std::size_t n = std::count(requests.begin(), requests.end(), "pollingMatch");
                answer = pollAnswers.empty() ? "END" : pollAnswers.at(std::min(n, pollAnswers.size()) - 1).get<std::string>();
            }
            if (refuse) done(json{{"success", false}, {"ts", 1700000000}, {"errorCode", 20}});
            else done(json{{"success", true}, {"ts", 1700000000}, {"serverUrl", answer}, {"remain", 1}});
        };
        HttpConnection::Instance().Init();
        // A logged-in player of the lobby.
        auto pd = std::make_shared<Player>();
        pd->id = "p-1";
        pd->arena = 2;
        pd->level = 4;
        GameCore::Instance().pd = pd;
        GameCore::Instance().SetState(CoreState::MAINUI);
    }
    void TearDown() override {
        GameCore::DestroyInstance();
        HttpConnection::transport = nullptr;
        HttpConnection::DestroyInstance();
        NetTest::DestroyInstance();
        KeelhornFileMgr::DestroyInstance();
        GameTime::utcMsClock = nullptr;
        LoadScene::ResetSteering();
        TipTools::Reset();
        GameConfig::ResetDefaults();
        eng.reset();
        FileSystem::dataPathOverride.clear();
    }

    void Tick(double dt = 1.0 / 30) {
        engine::Engine::Get().Tick(dt);
        HttpConnection::Instance().Update();
        now += dt;
        utcMs += static_cast<int64_t>(dt * 1000.0 + 0.5);
    }
    double TickUntil(const std::function<bool()>& pred, double limit, double dt = 1.0 / 30) {
        const double start = now;
        while (!pred() && now - start < limit) Tick(dt);
        return pred() ? now - start : -1;
    }
    static std::string Active() {
        auto* s = engine::SceneManager::GetActiveScene();
        return s ? s->name() : "";
    }
    static LoadScene* Screen() {
        auto* o = engine::GameObject::Find("LoadScene");
        return o ? o->GetComponent<LoadScene>() : nullptr;
    }
    // The steering of a login pass (GameCore::ToNewLoading without its version check).
    void LoginPass() {
        LoadScene::actionBefore = nullptr;
        LoadScene::forwardSceneName = "NewOutside";
        LoadScene::bgIndex = 0;
        LoadScene::canForward = false;
        LoadScene::id.clear();
        ASSERT_TRUE(engine::SceneManager::LoadScene("NewLoading"));
    }
    int Count(const std::string& path) const { return static_cast<int>(std::count(requests.begin(), requests.end(), path)); }
};

TEST_F(Loading, ALoginThatCompletesInTwoSecondsStillShowsTheScreenFiveWholeSeconds) {
    LoginPass();
    TickUntil([] { return false; }, 2.0);
    GameCore::Instance().ReadyToMainMenu();  // the login completed
    std::vector<float> seen;
    const double shown = TickUntil(
        [&] {
            if (auto* s = Screen()) seen.push_back(s->progress());
            return Active() == "NewOutside";
        },
        30.0);
    ASSERT_GT(shown, 0);
    EXPECT_GE(2.0 + shown, 5.0 - 1e-6);
    // The lobby was asked whether a battle of the player runs.
    EXPECT_EQ(Count("pollingMatch"), 1);
    EXPECT_EQ(Count("joinMatch"), 0);
    // The bar never went back and ended at 1.
    ASSERT_FALSE(seen.empty());
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_GE(seen.back(), 0.99f);
}

TEST_F(Loading, AReturnFromBattleAppearsAsSoonAsLoadedWithoutAMatchRequest) {
    LoadScene::id = "p-1";
    LoadScene::forwardSceneName = "NewOutside";
    LoadScene::bgIndex = 1;
    LoadScene::canForward = true;
    ASSERT_TRUE(engine::SceneManager::LoadScene("NewLoading"));
    const double shown = TickUntil([] { return Active() == "NewOutside"; }, 30.0);
    ASSERT_GT(shown, 0);
    // Only the bar's frames (a hundredth a frame at 30 frames a second), no 5 s on top.
    EXPECT_LT(shown, 4.0);
    EXPECT_EQ(Count("pollingMatch") + Count("joinMatch"), 0);
    EXPECT_FALSE(GameCore::Instance().GetLoadScene());  // only a login pass registers itself
}

TEST_F(Loading, ANewPlayerIsSentIntoAMatchOnEveryPass) {
    GameCore::Instance().pd->arena = 0;
    GameCore::Instance().pd->level = 0;
    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(pass);
        LoadScene::id = "p-1";
        LoadScene::forwardSceneName = "NewOutside";
        LoadScene::bgIndex = pass == 1 ? 0 : 1;
        LoadScene::canForward = pass == 2;  // a return from battle may already go on
        ASSERT_TRUE(engine::SceneManager::LoadScene("NewLoading"));
        ASSERT_GT(TickUntil([] { return Active() == "NewOutside"; }, 30.0), 0);
        EXPECT_EQ(Count("joinMatch"), pass);
    }
    EXPECT_EQ(Count("pollingMatch"), 0);
}

TEST_F(Loading, WaitTwiceShowsOneSearchPanelAndEndAfterItIsTheServerFullDialog) {
    pollAnswers = {"WAIT", "WAIT", "END"};
    LoginPass();
    LoadScene::id = "p-1";
    // MatchGame polls again 2 s after each WAIT.
    ASSERT_GT(TickUntil([&] { return Count("pollingMatch") >= 2; }, 10.0), 0);
    auto* screen = Screen();
    ASSERT_TRUE(screen);
    EXPECT_TRUE(screen->isOnMatch);
    int panels = 0;
    for (int i = 0; i < screen->transform().childCount(); ++i)
        if (screen->transform().GetChild(i)->gameObject().name == "PanelSearch") ++panels;
    EXPECT_EQ(panels, 1);
    ASSERT_GT(TickUntil([] { return !TipTools::dialogs.empty(); }, 10.0), 0);
    EXPECT_EQ(TipTools::dialogs.back().text, LoadScene::SERVER_FULL);
    EXPECT_TRUE(screen->isStop);
    const float stopped = screen->progress();
    TickUntil([] { return false; }, 1.0);
    EXPECT_FLOAT_EQ(screen->progress(), stopped);  // the bar stops creeping
    // A player with arena or level goes on to the lobby.
    ASSERT_TRUE(TipTools::PressConfirm());
    EXPECT_FALSE(screen->isStop);
    ASSERT_GT(TickUntil([] { return Active() == "NewOutside"; }, 30.0), 0);
}

// Before: a refused rejoin check left the screen waiting for ever.
TEST_F(Loading, ARefusedRejoinCheckGoesOnToTheLobby) {
    refuse = true;
    LoginPass();
    LoadScene::id = "p-1";
    ASSERT_GT(TickUntil([] { return Active() == "NewOutside"; }, 30.0), 0);
    EXPECT_EQ(Count("pollingMatch"), 1);
    EXPECT_TRUE(TipTools::dialogs.empty());  // nothing was waiting on a match
}

// A restart while the lobby's load waits behind the bar (a failed request's
// dialog pressed on the loading screen): the next pass's lobby load must not
// queue for ever behind the first pass's held one.
TEST_F(Loading, ARestartWhileTheLobbyWaitsBehindTheBarLetsTheNextPassReachTheLobby) {
    LoginPass();
    LoadScene::id = "p-1";
    ASSERT_GT(TickUntil([] { auto* s = Screen(); return s && s->async && s->async->progress() >= 0.9f; }, 10.0), 0);
    ASSERT_NE(Active(), "NewOutside");
    ASSERT_TRUE(engine::SceneManager::LoadScene("NewLogin"));  // the restart
    Tick();
    LoginPass();
    LoadScene::id = "p-1";
    EXPECT_GT(TickUntil([] { return Active() == "NewOutside"; }, 30.0), 0);
}

// The platform sign-in at login may offer the account bound to it while this
// screen is up: the lobby waits for the answers (the offer and its warning), and
// appears only once the player chose to stay.
TEST_F(Loading, AnAccountOfferedDuringTheLoginWaitsForItsAnswersBeforeTheLobby) {
    struct Case {
        const char* name;
        std::vector<bool> yes;  // the answers in turn: YES or NO
    };
    for (const Case& c : {Case{"declined", {false}}, Case{"warned, then declined", {true, false}}}) {
        SCOPED_TRACE(c.name);
        LoginPass();
        auto other = std::make_shared<Player>();
        other->id = "p-2";
        other->name = "Bea";
        GameCore::Instance().TipChangeGameCenter(other);
        GameCore::Instance().ReadyToMainMenu();
        for (bool yes : c.yes) {
            EXPECT_LT(TickUntil([] { return Active() == "NewOutside"; }, 12.0), 0);
            ASSERT_EQ(TipTools::dialogs.size(), 1u);
            BaseDailog* box = TipTools::dialogs.back().box.get();
            ASSERT_TRUE(box);
            engine::GameObject* button = (yes ? box->btnRetry : box->btnCancel).get();
            ASSERT_TRUE(button);
            box->procTouchUp(button);
        }
        EXPECT_GT(TickUntil([] { return Active() == "NewOutside"; }, 12.0), 0);
        EXPECT_TRUE(TipTools::dialogs.empty());
    }

    // A battle scene does not wait: the battle goes on on the server.
    engine::SceneManager::RegisterScene("battelSea_3", json{{"objects", json::array()}});
    LoginPass();
    LoadScene::forwardSceneName = "battelSea_3";
    LoadScene::canForward = true;
    auto other = std::make_shared<Player>();
    other->id = "p-2";
    GameCore::Instance().TipChangeGameCenter(other);
    GameCore::Instance().ReadyToMainMenu();
    EXPECT_GT(TickUntil([] { return Active() == "battelSea_3"; }, 12.0), 0);
    EXPECT_EQ(TipTools::dialogs.size(), 1u);
}

// A finger's answer comes inside a frame, before the screen's routines run.
struct AnswerInUpdate : engine::Component {
    std::function<void()> answer;
    void Update() override {
        if (auto a = std::move(answer)) {
            answer = nullptr;
            a();
        }
    }
};

// Taking the offer logs in again from a new loading screen, asked for by the
// answer itself: the old screen, whose lobby waited for that answer, does not
// hand over in the same frame.
TEST_F(Loading, TakingTheOfferedAccountRestartsFromANewLoadingScreenNotTheLobby) {
    LoginPass();
    auto other = std::make_shared<Player>();
    other->id = "p-2";
    other->name = "Bea";
    GameCore::Instance().TipChangeGameCenter(other);
    GameCore::Instance().ReadyToMainMenu();
    // The answering frame is long: the screen looks at the dialogs on it.
    constexpr double kFrame = 0.25;
    for (int answer = 0; answer < 2; ++answer) {
        EXPECT_LT(TickUntil([] { return Active() == "NewOutside"; }, 12.0), 0);
        ASSERT_EQ(TipTools::dialogs.size(), 1u);
        BaseDailog* box = TipTools::dialogs.back().box.get();
        ASSERT_TRUE(box && box->btnRetry);
        engine::Ref<BaseDailog> boxRef(box);
        engine::Ref<engine::GameObject> yes(box->btnRetry.get());
        auto* o = engine::GameObject::Create("Finger");
        engine::SceneManager::DontDestroyOnLoad(o);
        o->AddComponent<AnswerInUpdate>()->answer = [boxRef, yes] {
            if (boxRef && yes) boxRef->procTouchUp(yes.get());
        };
        ASSERT_TRUE(Screen());
        EXPECT_GE(Screen()->progress(), 0.99f);  // filled, held for the answer
        Tick(kFrame);
        engine::DestroyImmediate(o);
        if (answer == 1) {
            // The restart's screen stands in place of the old one, and no lobby came.
            EXPECT_EQ(Active(), "NewLoading");
            ASSERT_TRUE(Screen());
            EXPECT_LT(Screen()->progress(), 0.5f);
        }
    }
    EXPECT_LT(TickUntil([] { return Active() == "NewOutside"; }, 2.0, kFrame), 0);
}

TEST_F(Loading, AServerFullDialogSendsANewPlayerBackToTheBootScene) {
    GameCore::Instance().pd->arena = 0;
    GameCore::Instance().pd->level = 0;
    LoginPass();
    auto* screen = Screen();
    ASSERT_TRUE(screen);
    screen->isOnMatch = true;
    screen->MatchResult("END", 0);
    ASSERT_EQ(TipTools::dialogs.size(), 1u);
    ASSERT_TRUE(TipTools::PressConfirm());
    EXPECT_EQ(Active(), "NewLogin");
}

TEST_F(Loading, ABattleAddressTakesTheSearchPanelAway) {
    LoginPass();
    auto* screen = Screen();
    ASSERT_TRUE(screen);
    screen->MatchResult("WAIT", 2);
    ASSERT_TRUE(screen->transform().Find("PanelSearch"));
    screen->MatchResult("127.0.0.1:9000", 0);
    EXPECT_FALSE(screen->transform().Find("PanelSearch"));
    // Released, the bar is full.
    screen->AllowSceneActive();
    EXPECT_FLOAT_EQ(screen->progress(), 1.0f);
    // A player of arena 0 sees no search panel.
    GameCore::Instance().pd->arena = 0;
    screen->isOnMatch = false;
    screen->MatchResult("WAIT", 2);
    EXPECT_FALSE(screen->transform().Find("PanelSearch"));
}

// A scene to go on to that is missing, or there but unreadable: nothing can
// appear, so both end in the lost-link dialog and its restart, never a full
// bar left standing.
TEST_F(Loading, AForwardSceneMissingOrUnreadableEndsInTheRestartDialog) {
    const std::filesystem::path real = engine::St().settings.contentDir;
    const std::filesystem::path content = engine::testkit::MakeTempDir("kh-broken-forward");
    for (const auto& e : std::filesystem::directory_iterator(real))
        if (e.path().filename() != "scenes") std::filesystem::create_directory_symlink(e.path(), content / e.path().filename());
    std::filesystem::create_directories(content / "scenes");
    std::ofstream(content / "scenes" / "BrokenSea.json") << R"({"name":"BrokenSea","objects":[{"name":)";
    engine::St().settings.contentDir = content;
    for (const char* forward : {"NoSuchSea", "BrokenSea"}) {
        SCOPED_TRACE(forward);
        TipTools::Reset();
        LoadScene::id = "p-1";
        LoadScene::forwardSceneName = forward;
        LoadScene::bgIndex = 1;
        LoadScene::canForward = true;
        ASSERT_TRUE(engine::SceneManager::LoadScene("NewLoading"));
        const double shown = TickUntil([] { return !TipTools::dialogs.empty(); }, 30.0);
        ASSERT_GE(shown, 0) << "no dialog";
        ASSERT_EQ(TipTools::dialogs.size(), 1u);
        EXPECT_EQ(TipTools::dialogs.back().text, "Disconnected");
        ASSERT_TRUE(TipTools::PressConfirm());
        EXPECT_EQ(Active(), "NewLogin");  // the restart road
    }
    engine::St().settings.contentDir = real;
    std::filesystem::remove_all(content);
}

TEST_F(Loading, ALoginThatNeverCompletesEndsInTheRestartDialog) {
    LoginPass();
    // The version check keeps its retry dialog up longer than the login wait;
    // the player retries and the check runs on: no login has gone out yet.
    TipTools::ShowDailog("Warning", "Failed to connect to the game server, please try again.", true, nullptr, nullptr,
                         [] {}, false, true);
    TickUntil([] { return false; }, LoadScene::LOGIN_WAIT_SECONDS + 10.0, 0.1);
    ASSERT_TRUE(TipTools::PressConfirm());
    TickUntil([] { return false; }, 20.0, 0.1);
    EXPECT_TRUE(TipTools::dialogs.empty());
    // The login goes out: the wait starts now.
    ++GameCore::Instance().loginStarts;
    TickUntil([] { return false; }, LoadScene::LOGIN_WAIT_SECONDS - 1.0, 0.1);
    EXPECT_TRUE(TipTools::dialogs.empty());
    EXPECT_EQ(Screen()->phase(), "gate");
    const double more = TickUntil([] { return !TipTools::dialogs.empty(); }, 5.0, 0.1);
    ASSERT_GE(more, 0) << "no dialog";
    ASSERT_EQ(TipTools::dialogs.size(), 1u);
    EXPECT_EQ(TipTools::dialogs.back().title, "Warning");
    EXPECT_EQ(TipTools::dialogs.back().text, LoadScene::LOGIN_FAILED);
    TickUntil([] { return false; }, 120.0, 0.5);
    EXPECT_EQ(TipTools::dialogs.size(), 1u);  // once
    ASSERT_TRUE(TipTools::PressConfirm());
    EXPECT_EQ(Active(), "NewLogin");  // the restart road
}

TEST_F(Loading, ProbesThatNeverReportEndTheirRunAndTheScreenGoesOn) {
    // A probe run that never ends by itself: its probes' clock stands still.
    NetTest::DestroyInstance();
    NetTest::Instance().clock = std::make_shared<StillClock>();
    NetTest::Instance().Init(nullptr, json::array({{{"region", "R1"}, {"servers", {{{"host", "127.0.0.1"}, {"port", 9}}}}}}));
    ASSERT_FALSE(NetTest::Instance().HasSaveData());
    LoginPass();
    LoadScene::id = "p-1";
    TickUntil([] { return false; }, LoadScene::PROBE_WAIT_SECONDS - 1.0, 0.1);
    EXPECT_EQ(Screen()->phase(), "gate");
    const double gone = TickUntil([] { return Active() == "NewOutside"; }, 60.0, 0.1);
    ASSERT_GT(gone, 0);
    EXPECT_TRUE(NetTest::Instance().HasSaveData());
    EXPECT_FALSE(NetTest::Instance().IsChecking());
    EXPECT_TRUE(TipTools::dialogs.empty());
    // The run ended with what it had, stored: here a probe that never
    // answered, so the maximum.
    EXPECT_EQ(KeelhornFileMgr::Instance().LoadByKey("R1").value_or(""), R"({"region":"R1","ping":20000})");
}

struct AuthoredLoading : Loading {
    bool UseContentScene() const override { return true; }
};

TEST_F(AuthoredLoading, TheAuthoredScreenShowsItsPicturesVersionAndATip) {
    ShipOutsideDB::loaded = true;
    ShipOutsideDB::shipOutside.promptInfo = {"tip_a"};
    GameConfig::MAIN_VERSION = "1.4.2";
    GameConfig::GAME_CONFIG_MODE = GameConfigMode::DEV;
    LoginPass();
    auto* screen = Screen();
    ASSERT_TRUE(screen);
    Tick();
    ASSERT_TRUE(screen->textureBg);
    EXPECT_EQ(screen->textureBg->textureName, LoadScene::BG_TEXTURE);
    ASSERT_TRUE(screen->titleBg);
    EXPECT_EQ(screen->titleBg->textureName, LoadScene::LOGO_EN);
    // The pictures are in the content, in both languages.
    EXPECT_TRUE(screen->textureBg->mainTexture);
    EXPECT_TRUE(screen->titleBg->mainTexture);
    EXPECT_TRUE(engine::Resources::LoadTexture(LoadScene::LOGO_CH));
    ASSERT_TRUE(screen->version);
    EXPECT_EQ(screen->version->text().rfind("V1.4.2(d)", 0), 0u);
    ASSERT_TRUE(screen->labelTips);
    EXPECT_NE(screen->labelTips->text().find("tip_a"), std::string::npos);
    ASSERT_TRUE(screen->gameTip);
    EXPECT_FALSE(screen->gameTip->gameObject().activeSelf());  // hidden on a login pass
    // The version check's download tip replaces it while the login is awaited.
    TickUntil([&] { return screen->phase() == "gate"; }, 5.0);
    CheckVersion::loadingTip = "updateF";
    TickUntil([] { return false; }, 0.3);
    // In the loaded language, or the key itself where no table is loaded.
    EXPECT_NE(screen->labelTips->text().find(TextTool::Instance().LanguageForUI("updateF")), std::string::npos);
    CheckVersion::loadingTip.clear();
    ASSERT_TRUE(screen->progressLoad);
    TickUntil([] { return false; }, 0.5);
    EXPECT_FLOAT_EQ(screen->progressLoad->value(), screen->progress());
    EXPECT_GT(screen->progress(), 0.0f);
    ShipOutsideDB::loaded = false;
    ShipOutsideDB::shipOutside.promptInfo.clear();
}

// The update tips belong to the check that downloaded: a later pass (a battle's
// return, or a check with nothing to fetch) shows the screen's own tip.
TEST_F(AuthoredLoading, AnEarlierChecksUpdateTipStaysWithItsOwnPass) {
    ShipOutsideDB::loaded = true;
    ShipOutsideDB::shipOutside.promptInfo = {"A long voyage starts with one knot"};
    const std::string done = TextTool::Instance().LanguageForUI("updateC");
    LoginPass();
    TickUntil([&] { return Screen() && Screen()->phase() == "gate"; }, 5.0);
    CheckVersion::loadingTip = "updateC";
    TickUntil([] { return false; }, 0.3);
    ASSERT_TRUE(Screen() && Screen()->labelTips);
    EXPECT_NE(Screen()->labelTips->text().find(done), std::string::npos);

    const auto tipOfAPass = [&](std::function<void()> before, int bgIndex) {
        LoadScene::actionBefore = std::move(before);
        LoadScene::id = bgIndex == 0 ? "" : "p-1";
        LoadScene::forwardSceneName = "NewOutside";
        LoadScene::bgIndex = bgIndex;
        LoadScene::canForward = bgIndex != 0;
        EXPECT_TRUE(engine::SceneManager::LoadScene("NewLoading"));
        // The old screen gone, then past the new one's rise, where it takes the check's tip.
        TickUntil([] { return false; }, 0.2);
        TickUntil([] { return Screen() && Screen()->phase() != "rise"; }, 5.0);
        TickUntil([] { return false; }, 0.3);
        auto* screen = Screen();
        return screen && screen->labelTips ? screen->labelTips->text() : std::string("(no screen)");
    };
    for (const auto& [what, tip] : {
             std::pair{"a battle's return", tipOfAPass(nullptr, 1)},
             std::pair{"a check with nothing to fetch",
                       tipOfAPass([] { CheckVersion::runner = [](CheckVersion&) {}; ::CheckVersion cv([] {}); }, 0)},
         }) {
        SCOPED_TRACE(what);
        EXPECT_NE(tip.find("A long voyage"), std::string::npos) << tip;
        EXPECT_EQ(tip.find(done), std::string::npos) << tip;
    }
    EXPECT_TRUE(CheckVersion::loadingTip.empty());
    CheckVersion::runner = nullptr;
    ShipOutsideDB::loaded = false;
    ShipOutsideDB::shipOutside.promptInfo.clear();
}

// A first boot downloads the game files: its tips are texts in every language, never their keys.
TEST_F(AuthoredLoading, TheVersionChecksUpdateTipsReadInEveryLanguage) {
    widgets::ForgetMissingTextKeys();
    // The screen's labels translate through the text service, as at start-up.
    UIServices::translate = [](const std::string& key) { return TextTool::Instance().LanguageForUI(key); };
    ShipOutsideDB::loaded = true;
    ShipOutsideDB::shipOutside.promptInfo = {"A long voyage starts with one knot"};
    LoginPass();
    auto* screen = Screen();
    ASSERT_TRUE(screen);
    TickUntil([&] { return screen->phase() == "gate"; }, 5.0);
    for (const char* code : {"zh", "zhk", "en"}) {
        TextTool::Instance().ChangeLanguage(code, false);
        ASSERT_EQ(TextTool::Instance().currentLanguage, code);
        for (const char* key : {"updateF", "updateC"}) {
            SCOPED_TRACE(std::string(code) + " " + key);
            EXPECT_NE(TextTool::Instance().LanguageForUI(key), key);
            CheckVersion::loadingTip = key;
            TickUntil([] { return false; }, 0.3);
            ASSERT_TRUE(screen->labelTips);
            EXPECT_EQ(screen->labelTips->text().find(key), std::string::npos) << screen->labelTips->text();
            // The "Tips:" before it is in the language too.
            const std::string lead = TextTool::Format(TextTool::Instance().LanguageForUI("Tips:{0}"), {""});
            EXPECT_EQ(screen->labelTips->text().rfind(lead, 0), 0u) << screen->labelTips->text();
            std::string raw;
            for (const auto& f : CheckGameScreen())
                if (f.kind == widgets::ScreenFinding::Kind::RawTextKey) raw += f.Line() + "\n";
            EXPECT_EQ(raw, "");
        }
    }
    EXPECT_EQ(screen->labelTips->text(), "Tips:Update complete");
    UIServices::translate = nullptr;
    CheckVersion::loadingTip.clear();
    ShipOutsideDB::loaded = false;
    ShipOutsideDB::shipOutside.promptInfo.clear();
}

TEST(LoadingParts, TheSpinnerTrailTurnsOncePerTurnTime) {
    engine::testkit::ScopedEngine eng;
    auto* root = engine::GameObject::Create("Spinner");
    auto* pan = root->AddComponent<LoadingPan>();
    std::vector<widgets::Sprite*> sprites;
    for (int i = 0; i < 4; ++i) {
        auto* c = engine::GameObject::Create("p" + std::to_string(i), &root->transform());
        sprites.push_back(c->AddComponent<widgets::Sprite>());
        pan->pans.emplace_back(sprites.back());
    }
    pan->rotTime = 2.0f;
    pan->rotGrad.keys = {{0.0f, {1, 1, 1, 1}}, {1.0f, {1, 1, 1, 0}}};
    pan->Step(0.0f);
    // head 0: sprite 0 takes the gradient at 0, then 3, 2, 1 follow.
    EXPECT_FLOAT_EQ(sprites[0]->color.a, 1.0f);
    EXPECT_FLOAT_EQ(sprites[3]->color.a, 0.75f);
    EXPECT_FLOAT_EQ(sprites[2]->color.a, 0.5f);
    EXPECT_FLOAT_EQ(sprites[1]->color.a, 0.25f);
    pan->Step(0.5f);  // a quarter turn: head 1
    EXPECT_FLOAT_EQ(sprites[1]->color.a, 1.0f);
    EXPECT_FLOAT_EQ(sprites[0]->color.a, 0.75f);
    pan->Step(1.5f);  // a whole turn
    EXPECT_FLOAT_EQ(pan->rotCount, 0.0f);
    EXPECT_FLOAT_EQ(sprites[0]->color.a, 1.0f);
    pan->rotDir = false;
    pan->Step(0.0f);
    EXPECT_FLOAT_EQ(sprites[3]->color.a, 1.0f);  // count - head - 1
    // Nothing to turn, or no time to turn in: nothing happens.
    pan->pans.clear();
    pan->Step(0.1f);
    pan->rotTime = 0.0f;
    pan->Step(0.1f);
}

// The game holds both gradients, the spinner's (its keys sorted once when
// read) and the one authored for the lobby's 2D effects (keys in any order):
// each colours by its own keys.
TEST(LoadingParts, TheSpinnersGradientAndTheEffectsGradientEachBlendTheirOwnKeys) {
    engine::testkit::ScopedEngine eng;
    LoadingPan pan;
    pan.rotGrad.keys = {{0.0f, {1, 1, 1, 1}}, {1.0f, {1, 1, 1, 0}}};
    EXPECT_FLOAT_EQ(pan.rotGrad.Evaluate(0.25f).a, 0.75f);
    GradientContainer fx;
    fx.gradientColor.colorKeys = {{1.0f, {0, 0, 1, 0}}, {0.0f, {1, 0, 0, 1}}};  // authored last key first
    const engine::Color c = fx.gradientColor.Evaluate(0.25f);
    EXPECT_FLOAT_EQ(c.r, 0.75f);
    EXPECT_FLOAT_EQ(c.b, 0.25f);
    EXPECT_FLOAT_EQ(c.a, 0.75f);
}

TEST(LoadingParts, TheBattleGroundViewShowsTheProgressAsItsFill) {
    engine::testkit::ScopedEngine eng;
    auto* o = engine::GameObject::Create("View");
    auto* sprite = o->AddComponent<widgets::Sprite>();
    auto* view = o->AddComponent<LoadingBattleGround>();
    view->progressSprite = sprite;
    eng.Run(1);
    EXPECT_FLOAT_EQ(sprite->fillAmount(), 0.0f);
    view->RefreshUI(0.4f);
    EXPECT_FLOAT_EQ(sprite->fillAmount(), 0.4f);
    EXPECT_FLOAT_EQ(view->progress, 0.4f);
}

TEST(LoadingParts, TheGenericLoaderFollowsFillsHoldsAndReleases) {
    engine::testkit::ScopedEngine eng;
    engine::SceneManager::RegisterScene("Next", json{{"objects", {{{"name", "Arrived"}}}}});
    auto* o = engine::GameObject::Create("Loader");
    auto* tools = o->AddComponent<LoadingTools>();
    std::vector<float> reported;
    ASSERT_TRUE(tools->StartLoad("Next", [&](float p) { reported.push_back(p); }));
    EXPECT_EQ(tools->state, 0);
    int frames = 0;
    while (tools->state != 3 && frames < 300) {
        eng.Run(1);
        ++frames;
    }
    ASSERT_EQ(tools->state, 3);
    EXPECT_FLOAT_EQ(tools->cacheLoading, 1.0f);
    EXPECT_GE(tools->tempTime, LoadingTools::HOLD_SECONDS);
    EXPECT_TRUE(std::is_sorted(reported.begin(), reported.end()));
    EXPECT_FLOAT_EQ(reported.back(), 1.0f);
    eng.Run(2);
    EXPECT_NE(engine::GameObject::Find("Arrived"), nullptr);
    EXPECT_FALSE(tools->StartLoad("NoSuchScene", nullptr));
}

}  // namespace
