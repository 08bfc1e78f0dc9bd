// The login choice screen and the LAN build's configuration picker, driven
// through their authored scene and template by taps: "Guest" starts over
// with a new saved guest identity, the social buttons do nothing; each
// picker button sets its mode and hands the login to the bridge. And the
// LAN build's first start, which opens the picker instead of the login road.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/FileSystem.h"
#include "core/GameConfig.h"
#include "core/GameCoreSeam.h"
#include "core/KeelhornFileMgr.h"
#include "core/TextTool.h"
#include "engine/Engine.h"
#include "engine/Registry.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Template.h"
#include "game/GameCore.h"
#include "game/GameMain.h"
#include "lobby/login/ChooseServer.h"
#include "lobby/login/LoginChoose.h"
#include "lobby/login/LoginRegister.h"
#include "session/LoginInfo.h"
#include "ui/LocalizedLabel.h"
#include "platform/NativeMgr.h"
#include "platform/host/HostDevice.h"
#include "tests/ui/ShellFixture.h"

namespace {

using json = nlohmann::json;

// Taps through the login choice screen and the configuration picker and checks the saved identity,
// the chosen mode and the calls that carry the login on. Two seams only count those calls, so no
// real login begins; the last test takes them out and lets GameCore run the road itself. Device,
// configuration, language and file path are global, so SetUp puts them into a known state and
// TearDown restores or clears them.
struct LoginScreens : ShellFixture {
    int starts = 0, setStarts = 0;
    HostDevice savedDevice;

    void SetUp() override {
        ShellFixture::SetUp();
        // A copy, because the tests write device ids straight into the current device.
        savedDevice = HostDevice::Current();
        RegisterLoginComponents(engine::ComponentRegistry::Instance());
        // The path is set before the file manager is made anew, so the manager starts with this
        // test's data folder.
        FileSystem::dataPathOverride = engine_->dataDir().string();
        KeelhornFileMgr::DestroyInstance();
        KeelhornFileMgr::Instance().Init();
        NativeMgr::DestroyInstance();
        GameConfig::ResetDefaults();
        FlowSeam::toStart = [this] { ++starts; };
        FlowSeam::setStart = [this] { ++setStarts; };
        // The key is a pattern whose {0} is filled by a second translated word: "Device" becomes
        // "this device" and the label "Login with this device".
        language["{0} Login"] = "Login with {0}";
        language["Device"] = "this device";
    }
    void TearDown() override {
        FlowSeam::toStart = nullptr;
        FlowSeam::setStart = nullptr;
        TextTool::Instance().currentLanguage = "en";
        HostDevice::Current() = savedDevice;
        GameConfig::ResetDefaults();
        KeelhornFileMgr::DestroyInstance();
        NativeMgr::DestroyInstance();
        FileSystem::dataPathOverride.clear();
        ShellFixture::TearDown();
    }
    // Gives null when the template cannot be loaded, which the callers check. The frames let the
    // new screen set itself up before a test reads it.
    engine::GameObject* OpenLoginChoose() {
        auto t = engine::Resources::LoadTemplate("Prefab/LoginChoose");
        if (!t) return nullptr;
        auto* go = t->Instantiate(&panelGo->transform());
        ui.Frames(2);
        return go;
    }
    static std::string LabelText(const char* path) {
        auto* go = widgets::UIDriver::Find(path);
        auto* l = go ? go->GetComponent<LocalizedLabel>() : nullptr;
        return l ? l->text() : "<none>";
    }
};

TEST_F(LoginScreens, GuestSavesANewGuestIdentityAndStartsOverTheOthersDoNothing) {
    HostDevice::Current().deviceIds = {"ANDR_dev-1"};
    // An identity of another type is saved first, so it shows whether a button left it alone or
    // replaced it.
    LoginInfo old(LoginInfo::GAME_CENTER, false, true, {"YJ_acc"});
    LoginInfo::Save(old);
    ASSERT_TRUE(OpenLoginChoose());
    for (const char* other : {"Wechat", "Facebook", "Bg"}) {
        SCOPED_TRACE(other);
        // The result of the tap is not checked; what matters is that no start is counted and the
        // saved identity reads the same as before.
        ui.Tap(other);
        EXPECT_EQ(starts, 0);
        EXPECT_EQ(LoginInfo::Load()->ToJson(), old.ToJson());
    }
    ASSERT_TRUE(ui.Tap("Guest"));
    EXPECT_EQ(starts, 1);
    auto stored = LoginInfo::Load();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->loginType, LoginInfo::GUSET);
    EXPECT_TRUE(stored->needCreate);
    EXPECT_FALSE(stored->logout);
    // The guest gets the device's own id, not the old record's "YJ_acc".
    EXPECT_EQ(stored->gameId.udId, "ANDR_dev-1");
    EXPECT_FALSE(stored->gameId.gcId);
}

TEST_F(LoginScreens, TheLabelsNameEachWayAndTheTipsShowInChineseOnly) {
    for (const char* lang : {"en", "zh"}) {
        SCOPED_TRACE(lang);
        // Set before the screen opens, since the tips are shown or hidden by the language. The
        // label texts stay the same in both rounds because their patterns come from the table
        // filled in SetUp.
        TextTool::Instance().currentLanguage = lang;
        auto* go = OpenLoginChoose();
        ASSERT_TRUE(go);
        EXPECT_EQ(LabelText("Guest/Label"), "Login with this device");
        EXPECT_EQ(LabelText("Wechat/Label"), "Login with WeChat");
        EXPECT_EQ(LabelText("Facebook/Label"), "Login with Facebook");
        auto* tips = go->transform().Find("Tips");
        ASSERT_TRUE(tips);
        EXPECT_EQ(tips->gameObject().activeSelf(), std::string(lang) == "zh");
        // Labels are looked up by path, so this screen must go before the next round opens
        // another.
        engine::DestroyImmediate(go);
    }
}

TEST_F(LoginScreens, ASocialLoginsIdentityIsSavedForCreationAndStartsOver) {
    HostDevice::Current().deviceIds = {"ANDR_dev-1"};
    auto* go = OpenLoginChoose();
    ASSERT_TRUE(go);
    auto* screen = go->GetComponent<LoginChoose>();
    // A login that ended without an identity: nothing starts.
    screen->SocialLoginCallback(nullptr);
    EXPECT_EQ(starts, 0);
    auto info = LoginInfo::CreateAccountByType(SocialPlatformType::WECHAT, "open-1", "union-1");
    // Compared as text, so the order of the keys and the nulls for absent ids count as well.
    // needCreate is still false here; the callback below sets it before saving.
    EXPECT_EQ(info->ToJson(), R"({"loginType":0,"gameId":{"udId":"ANDR_dev-1","adId":null,"gcId":null,)"
                              R"("openId":"open-1","unionId":"union-1"},"needCreate":false,"logout":false})");
    EXPECT_FALSE(LoginInfo::Load());  // not saved by making it
    screen->SocialLoginCallback(info);
    EXPECT_EQ(starts, 1);
    auto stored = LoginInfo::Load();
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->needCreate);
    EXPECT_EQ(stored->gameId.openId, "open-1");
}

TEST_F(LoginScreens, EachPickerButtonSetsItsModeAndHandsTheLoginToTheBridge) {
    // Entered before the scene loads, so the caption is already translated when the screen is
    // read.
    language["Choose a server"] = "Pick a server";  // the captions are language keys
    engine::SceneManager::LoadScene("ChooseServer");
    ui.Frames(2);
    const std::string screen = ui.Snapshot();
    EXPECT_NE(screen.find("Pick a server"), std::string::npos) << screen;
    for (const char* caption : {"Product", "Develope", "Lan", "Test"})
        EXPECT_NE(screen.find(caption), std::string::npos) << screen;
    struct Case { const char* button; GameConfigMode mode; const char* env; } cases[] = {
        {"Product", GameConfigMode::ALPHA, "alpha"}, {"Develope", GameConfigMode::DEV, "dev"},
        {"Lan", GameConfigMode::LAN, "lan"},        {"Test", GameConfigMode::TEST, "test"}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Each round starts from RELEASE, a mode none of the four buttons sets, so the mode seen
        // afterwards comes from the tap. The version must survive the change.
        GameConfig::Init(GameConfigMode::RELEASE, "2.4.1");
        ASSERT_TRUE(ui.Tap(c.button));
        EXPECT_EQ(GameConfig::GAME_CONFIG_MODE, c.mode);
        EXPECT_EQ(GameConfig::MAIN_VERSION, "2.4.1");
        EXPECT_NE(GameConfig::CHECK_VERSION_URL.find(std::string("env=") + c.env), std::string::npos);
        // Exactly one more call per tap, so a button that handed over the login twice would fail
        // here.
        EXPECT_EQ(setStarts, ++n);
    }
    // A name that belongs to no button falls back to RELEASE.
    EXPECT_EQ(ChooseServer::ModeOf("Other"), GameConfigMode::RELEASE);
    ui.Tap("Title");  // not a button
    EXPECT_EQ(setStarts, n);
}

TEST_F(LoginScreens, TheLanBuildOpensThePickerAndAPickStartsTheLoginRoad) {
    // The counters would swallow the calls this test is about, so they are removed before GameCore
    // starts.
    FlowSeam::toStart = nullptr;
    FlowSeam::setStart = nullptr;
    RegisterCoreFlowComponents(engine::ComponentRegistry::Instance());
    // An empty scene under this name is enough for the change of scene to succeed and be checked
    // by name.
    engine::SceneManager::RegisterScene("NewLoading", json{{"objects", json::array()}});
    GameCore::DestroyInstance();
    // The mode has to be set before GameCore's Init, which opens the picker because of it.
    GameConfig::Init(GameConfigMode::LAN, "2.4.1");
    GameCore::Instance().Init();
    ui.Frames(2);
    ASSERT_EQ(engine::SceneManager::GetActiveScene()->name(), "ChooseServer");
    EXPECT_FALSE(GameCore::Instance().loginInfo);  // no login road yet
    ASSERT_TRUE(ui.Tap("Develope"));
    ui.Frames(2);
    EXPECT_EQ(GameConfig::GAME_CONFIG_MODE, GameConfigMode::DEV);
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "NewLoading");
    ASSERT_TRUE(GameCore::Instance().loginInfo);
    EXPECT_TRUE(GameCore::Instance().loginInfo->needCreate);
    // TearDown does not end GameCore, so the test does it itself and leaves no login under way for
    // the next one.
    GameCore::DestroyInstance();
}

}  // namespace
