// The aggregator channel's login against the sandbox's login check on its
// HTTPS port (the sandbox's own authority): a body of "0" logs in, any other
// body, an error status, a closed connection or no answer within the time-out
// refuses, and the frame never waits for it.
#include <gtest/gtest.h>

#include <chrono>

#include "core/FileSystem.h"
#include "core/GameConfig.h"
#include "engine/GameObject.h"
#include "engine/Testing.h"
#include "game/PlatformHooks.h"
#include "session/HttpClient.h"
#include "platform/NativeMgr.h"
#include "platform/bridge/AndroidProxy.h"
#include "platform/host/HostActivity.h"
#include "tests/support/Sandbox.h"

namespace {

using Clock = std::chrono::steady_clock;
using com::tarnwick::sdk::ChannelSettings;
using com::tarnwick::sdk::YJSDK;

struct LoginCheck : ::testing::Test {
    std::unique_ptr<testing_support::Sandbox> sandbox;
    std::unique_ptr<engine::testkit::ScopedEngine> eng;
    int logins = 0;

    void SetUp() override {
        sandbox = std::make_unique<testing_support::Sandbox>(std::vector<std::string>{"--only", "lobby"});
        ASSERT_TRUE(sandbox->Ok()) << sandbox->Error();
        eng = std::make_unique<engine::testkit::ScopedEngine>();
        GameConfig::ResetDefaults();
        GameConfig::TLS_CA_FILE = sandbox->Info()["lobby"]["caFile"];
        HttpClient::SetShared(MakeCurlHttpClient());  // with the sandbox's authority
        InstallPlatformHooks();
        YJSDK::CP_LOGIN_CHECK_URL = sandbox->Info()["lobby"]["url"].get<std::string>() + "login1sdk";
        ChannelSettings::Current().loginCheckTimeoutMs = 1500;
        NativeMgr::DestroyInstance();
        HostActivity::Reset();
        HostActivity::Current().onCall = [](const HostCall& c, HostActivity& h) {
            if (c.name == "login")
                h.Send("LoginResult", R"({"result":"1","userinfo":{"id":"5","channelid":"CH","channeluserid":"u 1",)"
                                      R"("token":"tok-fixture-9","productcode":"pc"}})");
        };
        GameConfig::GAME_CHANNEL = GameChannel::YJ;
    }
    void TearDown() override {
        GameConfig::GAME_CHANNEL = GameChannel::TEST;
        ChannelSettings::Current() = {};
        YJSDK::CP_LOGIN_CHECK_URL.clear();
        NativeMgr::DestroyInstance();
        HostActivity::Reset();
        eng.reset();
        GameConfig::ResetDefaults();
        HttpClient::SetShared(nullptr);
    }
    AndroidProxy& Proxy() { return dynamic_cast<AndroidProxy&>(*NativeMgr::Instance().Proxy()); }
    // Frames until the check answered (or 5 s); each frame polls the client as the root does.
    void PumpCheck() {
        const auto end = Clock::now() + std::chrono::seconds(5);
        eng->Run(2);
        while (Proxy().waitCheckLogin && Clock::now() < end) {
            HttpClient::Shared().Poll();
            eng->Run(1);
        }
        eng->Run(1);
    }
};

TEST_F(LoginCheck, OnlyABodyOfZeroLogsInEveryOtherAnswerIsRefusedAndOfferedAgain) {
    const std::pair<const char*, bool> modes[] = {{"ok", true}, {"other", false}, {"error", false}, {"none", false},
                                                 {"hang", false}};
    for (auto [mode, accepted] : modes) {
        SCOPED_TRACE(mode);
        ASSERT_FALSE(sandbox->Control("mode", {{"sdkCheck", mode}}).is_discarded());
        NativeMgr::DestroyInstance();
        if (auto* go = engine::GameObject::Find("QVProxy")) engine::Destroy(go, 0);
        eng->Run(1);
        logins = 0;
        NativeMgr::Instance().SetCallback([this] { ++logins; }, nullptr);
        PumpCheck();
        EXPECT_FALSE(Proxy().waitCheckLogin);
        EXPECT_EQ(logins, accepted ? 1 : 0);
        EXPECT_EQ(Proxy().retryPending(), !accepted);
        if (accepted) EXPECT_EQ(NativeMgr::Instance().GetUUID(), (std::vector<std::string>{"YJ_CHu 1"}));
    }
    // The check carried the four values; the sandbox keeps only their names.
    const auto requests = sandbox->Control("requests", nlohmann::json::object(), "GET");
    bool seen = false;
    for (const auto& r : requests)
        if (r.value("path", "") == "login1sdk") {
            seen = true;
            EXPECT_EQ(r["keys"], nlohmann::json::parse(R"(["app","sdk","uin","sess"])"));
            EXPECT_EQ(r["uin"], "u 1");
        }
    EXPECT_TRUE(seen);
}

}  // namespace
