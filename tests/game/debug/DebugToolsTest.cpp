// The debug tools dialog and the automations behind it: never in
// the RELEASE mode; the buttons; the chat stream one message a second; the
// battle loop through the lobby root and the score board.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "battle/hud/HudCommon.h"
#include "battle/view/ViewComponents.h"
#include "core/FileSystem.h"
#include "core/GameConfig.h"
#include "core/GameCoreSeam.h"
#include "core/KeelhornFileMgr.h"
#include "engine/Effects.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Registry.h"
#include "engine/Scene.h"
#include "engine/Testing.h"
#include "game/AutoDebug.h"
#include "game/DebugToolsUI.h"
#include "game/FlowSeamFill.h"
#include "game/GameCore.h"
#include "game/GameMain.h"
#include "lobby/root/MasterControl.h"
#include "session/HttpConnection.h"
#include "session/LoginInfo.h"
#include "session/Player.h"
#include "ui/TipTools.h"

namespace {

using nlohmann::json;

// Runs the real dialog and automations against a fake transport, with requests collected in sent.
// The engine sits behind a pointer so that TearDown can choose when it goes: after the singletons,
// before the data path is cleared.
struct DebugTools : ::testing::Test {
    std::unique_ptr<engine::testkit::ScopedEngine> eng;
    std::vector<std::pair<std::string, json>> sent;
    double now = 0;

    void SetUp() override {
        eng = std::make_unique<engine::testkit::ScopedEngine>();
        // Set before the file manager's Init below, so its files belong to this engine's data
        // directory.
        FileSystem::dataPathOverride = eng->dataDir().string();
        RegisterCoreFlowComponents(engine::ComponentRegistry::Instance());
        // Empty scenes under the names the flow loads, so a scene change can finish and be checked
        // by name.
        engine::SceneManager::RegisterScene("NewLoading", json{{"objects", json::array()}});
        engine::SceneManager::RegisterScene("NewLogin", json{{"objects", json::array()}});
        GameConfig::ResetDefaults();
        GameConfig::CHOOSE_SERVER = false;
        TipTools::Reset();
        // The singletons outlive a test, so they are dropped here too and start with no switch or
        // player from an earlier one.
        GameCore::DestroyInstance();
        AutoDebug::DestroyInstance();
        HttpConnection::DestroyInstance();
        KeelhornFileMgr::DestroyInstance();
        KeelhornFileMgr::Instance().Init();
        InstallFlowSeam();
        // Answers success inside the sending call, so a reply's effects are in place when the send
        // returns. It captures the fixture, which is why TearDown clears it.
        HttpConnection::transport = [this](const std::string& path, const json& params, HttpConnection::Reply done) {
            sent.emplace_back(path, params);
            done(json{{"success", true}});
        };
        HttpConnection::Instance().Init();
        auto pd = std::make_shared<Player>();
        pd->id = "p-9";
        GameCore::Instance().pd = pd;
    }
    void TearDown() override {
        TipTools::DisposeDebugToolsDailog();
        GameCore::DestroyInstance();
        AutoDebug::DestroyInstance();
        HttpConnection::transport = nullptr;
        HttpConnection::DestroyInstance();
        KeelhornFileMgr::DestroyInstance();
        TipTools::Reset();
        GameConfig::ResetDefaults();
        eng.reset();
        FileSystem::dataPathOverride.clear();
    }
    // Advances in steps of dt, the engine first and the connection after it. The 1e-9 absorbs
    // rounding: nine additions of 0.1 give slightly less than 0.9, and without it Tick(0.9) would
    // run a tenth step.
    void Tick(double seconds, double dt = 0.1) {
        for (double t = 0; t < seconds - 1e-9; t += dt) {
            engine::Engine::Get().Tick(dt);
            HttpConnection::Instance().Update();
            now += dt;
        }
    }
    // Gives the parameters of each request to exactly this path as JSON text, in the order sent;
    // empty when there was none.
    std::vector<std::string> Paths(const std::string& path) const {
        std::vector<std::string> out;
        for (const auto& [p, params] : sent)
            if (p == path) out.push_back(params.dump());
        return out;
    }
    // Null while the dialog is closed, so a test can assert on it.
    DebugToolsUI* Dialog() {
        auto* o = TipTools::debugToolsDailog.get();
        return o ? o->GetComponent<DebugToolsUI>() : nullptr;
    }
    // Needs an open dialog, as it goes straight through the reference; a name that is not found
    // gives null.
    engine::GameObject* Button(const char* name) {
        auto* t = TipTools::debugToolsDailog->transform().Find(name);
        return t ? &t->gameObject() : nullptr;
    }
};

TEST_F(DebugTools, TheReleaseModeNeverOpensTheDialogNorSwitchesAnything) {
    // No mode is set here, so the test runs in the one ResetDefaults leaves.
    TipTools::ShowDebugToolsDailog();
    EXPECT_FALSE(TipTools::debugToolsDailog);
    AutoDebug& a = AutoDebug::Instance();
    a.SwitchAutoBattle();
    a.SwitchAutoMessage();
    a.SwitchAutoClan();
    EXPECT_FALSE(a.IsAutoBattle() || a.IsAutoMessage() || a.IsAutoClan());
    a.SetMasterControl(nullptr);  // the lobby root's hook runs and does nothing
    a.SetScoreTotalPop(nullptr);
    // Longer than the 1, 3 and 5 second waits of the three automations, so a loop that had started
    // would have acted by now.
    Tick(12);
    EXPECT_TRUE(sent.empty());
}

TEST_F(DebugTools, TheDialogShowsTheSwitchesAndItsButtonsActOnThem) {
    // The mode comes before the dialog call, which opens nothing in the default mode.
    GameConfig::GAME_CONFIG_MODE = GameConfigMode::TEST;
    LoginInfo::Save(LoginInfo{});
    TipTools::ShowDebugToolsDailog();
    ASSERT_TRUE(TipTools::debugToolsDailog);
    EXPECT_EQ(TipTools::debugToolsDailog->name, "debugTools");
    DebugToolsUI* ui = Dialog();
    ASSERT_TRUE(ui);
    ASSERT_TRUE(ui->autoSendMsgBtn);
    EXPECT_EQ(ui->autoSendMsgBtn->spriteName, DebugToolsUI::OFF);
    EXPECT_EQ(ui->clearBtn->spriteName, DebugToolsUI::OFF);  // an identity is stored
    EXPECT_EQ(ui->bindWechatBtns->spriteName, DebugToolsUI::OFF);

    // A click switches the automation and redraws its sprite within the call, so no frame is
    // needed before the checks.
    ui->procTouchUp(Button("AutoSendMsg"));
    EXPECT_TRUE(AutoDebug::Instance().IsAutoMessage());
    EXPECT_EQ(ui->autoSendMsgBtn->spriteName, DebugToolsUI::ON);
    ui->procTouchUp(Button("AutoSendMsg"));
    EXPECT_EQ(ui->autoSendMsgBtn->spriteName, DebugToolsUI::OFF);

    ui->procTouchUp(Button("LoginWeChat"));
    EXPECT_TRUE(TipTools::maskShown);
    ui->procTouchUp(Button("BindWechat"));  // nothing
    ui->procTouchUp(Button("TestCrash"));   // no "ModelShip": only the lookup

    ui->procTouchUp(Button("Close"));
    EXPECT_FALSE(TipTools::debugToolsDailog);

    // "ToLanServer": the LAN configuration, its check address, the bridge's
    // callbacks again (the bridge logs in at once, and the login road starts).
    TipTools::ShowDebugToolsDailog();
    ASSERT_TRUE(TipTools::debugToolsDailog);
    Dialog()->procTouchUp(Button("ToLanServer"));
    EXPECT_EQ(GameConfig::GAME_CONFIG_MODE, GameConfigMode::LAN);
    EXPECT_NE(GameConfig::CHECK_VERSION_URL.find("env=lan"), std::string::npos);
    Tick(0.1);
    TipTools::DisposeDebugToolsDailog();

    // "Clear": the profile goes and the start runs again (the dialog goes with its scene).
    TipTools::ShowDebugToolsDailog();
    ASSERT_TRUE(TipTools::debugToolsDailog);
    Dialog()->procTouchUp(Button("Clear"));
    // The player goes at once, while the scene changes only with the next frame.
    EXPECT_FALSE(GameCore::Instance().pd);
    Tick(0.1);
    auto* scene = engine::SceneManager::GetActiveScene();
    EXPECT_EQ(scene ? scene->name() : "", "NewLoading");
    EXPECT_FALSE(TipTools::debugToolsDailog);
}

TEST_F(DebugTools, TheChatStreamSendsOneNumberedMessageASecondUntilSwitchedOff) {
    GameConfig::GAME_CONFIG_MODE = GameConfigMode::DEV;
    AutoDebug& a = AutoDebug::Instance();
    a.SwitchAutoMessage();
    Tick(0.9);
    EXPECT_TRUE(Paths("newChatMsg").empty());
    // Passes the first whole second, at 1.1 s. The two seconds after it end at 3.1 s and bring
    // messages 1 and 2; the extra 0.1 keeps the checks off the exact moment of sending.
    Tick(0.2);
    Tick(2.0);
    auto msgs = Paths("newChatMsg");
    ASSERT_EQ(msgs.size(), 3u);
    EXPECT_NE(msgs[0].find("Test Msg 0"), std::string::npos);
    EXPECT_NE(msgs[1].find("Test Msg 1"), std::string::npos);
    EXPECT_NE(msgs[2].find("Test Msg 2"), std::string::npos);
    EXPECT_NE(msgs[0].find("p-9"), std::string::npos);
    a.SwitchAutoMessage();
    // Three more seconds would have brought three more messages.
    Tick(3.0);
    EXPECT_EQ(Paths("newChatMsg").size(), 3u);  // the loop ended at its next step
}

TEST_F(DebugTools, TheBattleLoopAsksForAMatchFiveSecondsAfterTheLobbyAndReturnsFromTheBoard) {
    GameConfig::GAME_CONFIG_MODE = GameConfigMode::DEV;
    AutoDebug& a = AutoDebug::Instance();
    a.SwitchAutoBattle();  // on: the first cycle starts 5 s later
    Tick(4.9);
    EXPECT_TRUE(Paths("joinMatch").empty());
    // Checked at 4.9 and at 5.1 s, which pins the wait to 5 s without depending on the exact
    // frame.
    Tick(0.2);
    EXPECT_EQ(Paths("joinMatch").size(), 1u);
    // The lobby root made again: 5 s later the next match request.
    auto* root = engine::GameObject::Create("Lobby")->AddComponent<MasterControl>();
    // Handing over a lobby root starts the next wait.
    a.SetMasterControl(root);
    Tick(5.1);
    EXPECT_EQ(Paths("joinMatch").size(), 2u);
    // The score board shows and hands itself over: 5 s later back to the lobby (through the loading scene).
    ASSERT_TRUE(HudSeam::scoreBoardShown);
    // Calls the hook directly with a null board, as the loop needs only the news that the board is
    // up.
    HudSeam::scoreBoardShown(nullptr);
    Tick(4.9);
    auto* s = engine::SceneManager::GetActiveScene();
    EXPECT_NE(s ? s->name() : "", "NewLoading");
    Tick(0.2);
    s = engine::SceneManager::GetActiveScene();
    EXPECT_EQ(s ? s->name() : "", "NewLoading");
    // Switched off, nothing more comes (the lobby root made again after the scene change).
    a.SwitchAutoBattle();
    a.SetMasterControl(engine::GameObject::Create("Lobby")->AddComponent<MasterControl>());
    // Longer than the 5 s wait, so the count of 2 shows that the new root started nothing.
    Tick(6.0);
    EXPECT_EQ(Paths("joinMatch").size(), 2u);
}

TEST_F(DebugTools, TheTeamLoopJoinsTheReadyTeamAndRejoinsAfterLeaving) {
    GameConfig::GAME_CONFIG_MODE = GameConfigMode::DEV;
    int leaves = 0;
    // Stands in for leaving a team: counts the call and reports completion at once, so the rejoin
    // follows in the same step. It holds a reference to a local, so it is cleared at the end of
    // the test.
    AutoDebug::leaveOwnTeam = [&](std::function<void()> done) {
        ++leaves;
        done();
        return true;
    };
    AutoDebug& a = AutoDebug::Instance();
    a.SwitchAutoClan();
    EXPECT_EQ(GameCore::Instance().pd->teamId, AutoDebug::READY_TEAM);
    // A successful reply puts the new team's id in both the automation and the player. About 3 s
    // later the loop leaves that team and, while switched on, goes back to the ready team.
    a.CreateTeamRes(true, "t-77");
    EXPECT_EQ(a.teamId, "t-77");
    EXPECT_EQ(GameCore::Instance().pd->teamId, "t-77");
    Tick(3.1);
    EXPECT_EQ(leaves, 1);
    EXPECT_EQ(GameCore::Instance().pd->teamId, AutoDebug::READY_TEAM);  // joined again
    a.SwitchAutoClan();
    a.CreateTeamRes(true, "t-78");
    // Emptied so that a new join would show as an id. The leave still happens, which takes the
    // count to 2, but nothing is joined after it.
    GameCore::Instance().pd->teamId.clear();
    Tick(3.1);
    EXPECT_EQ(leaves, 2);
    EXPECT_TRUE(GameCore::Instance().pd->teamId.empty());  // switched off: no new join
    AutoDebug::leaveOwnTeam = nullptr;
}

}  // namespace

namespace {

// Makes its own engine instead of using the fixture, and drops the singleton at both ends so
// nothing passes between tests.
TEST(AutoDebugCrash, TheBurningTestLightsTheModelShipsFirstChild) {
    engine::testkit::ScopedEngine eng;
    AutoDebug::DestroyInstance();
    AutoDebug::Instance().TestCrash();  // no "ModelShip": nothing beyond the lookup
    auto* ship = engine::GameObject::Create("ModelShip");
    // The burn component must sit on the ship's first child, since that is where the crash test
    // looks; the fire hangs one level deeper and is reached through pSysFire.
    auto* hull = engine::GameObject::Create("Hull", &ship->transform());
    auto* fire = engine::GameObject::Create("Fire", &hull->transform())->AddComponent<engine::ParticleSystem>();
    auto* burn = hull->AddComponent<ShipBurnEmitSys>();
    burn->pSysFire = fire;
    // Starts away from 0, so the check below can tell that the count was reset.
    burn->burnCount = 3.0f;
    AutoDebug::Instance().TestCrash();
    EXPECT_TRUE(burn->Burning());
    EXPECT_FLOAT_EQ(burn->burnCount, 0.0f);
    AutoDebug::DestroyInstance();
}

}  // namespace
