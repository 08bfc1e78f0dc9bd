// A store purchase on the store channel from the shop's call to the order
// settled at the sandbox lobby: the store's answer (the sandbox's own test
// receipt) is saved with "saveOrder", the store transaction finished once,
// the settlement pays the goods; the same receipt replayed after a restart is
// stored and finished again but pays nothing twice; a receipt the lobby
// refuses pays nothing.
#include <gtest/gtest.h>

#include <unistd.h>

#include "core/GameConfig.h"
#include "game/PlatformHooks.h"
#include "lobby/service/PayHelper.h"
#include "lobby/service/records/ReplyRecords.h"
#include "platform/NativeMgr.h"
#include "platform/bridge/AndroidProxy.h"
#include "platform/host/HostActivity.h"
#include "tests/support/SandboxLobby.h"
#include "ui/TipTools.h"

namespace {

struct StoreSettle : testing_support::SandboxLobbyTest {
    void SetUp() override {
        testing_support::SandboxLobbyTest::SetUp();
        InstallPlatformHooks();
        NativeMgr::DestroyInstance();
        HostActivity::Reset();
        HostActivity::Current().answers["GetPackageName"] = "com.keelhorn.gp";
        GameConfig::GAME_CHANNEL = GameChannel::GOOGLEPLAY;
    }
    void TearDown() override {
        GameConfig::GAME_CHANNEL = GameChannel::TEST;
        NativeMgr::DestroyInstance();
        HostActivity::Reset();
        TipTools::CloseMaskLoading();
        testing_support::SandboxLobbyTest::TearDown();
    }
    HostActivity& Host() { return HostActivity::Current(); }
    // Pumps the lobby and hands the host's answers to the bridge, until `done`.
    bool Until(const std::function<bool()>& done) {
        return PumpUntil([&] {
            NativeMgr::Instance().PumpHost();
            return done();
        }, 15);
    }
};

TEST_F(StoreSettle, APurchaseIsSettledAtTheLobbyAndFinishedOnceAndItsReplayPaysNothingTwice) {
    current = Login("store-" + std::to_string(::getpid()));
    ASSERT_TRUE(current);
    const nlohmann::json rc = sandbox->World("receipt", {{"productId", "diamonds_80"}});
    ASSERT_TRUE(rc.value("success", false));
    const std::string receipt = rc["receipt"], sign = rc["sign"];
    // The store answers the purchase with the lobby's test receipt as its purchase data.
    Host().onCall = [&](const HostCall& c, HostActivity& h) {
        if (c.name == "pay") h.SendOrder({"PaySuccess", receipt, "tok-store-1", sign});
    };
    NativeMgr::Instance().Init();
    std::vector<int> paid;
    NativeMgr::Instance().BuyProduct("diamonds_80", [&](const IAPRes& r) { paid.push_back(r.status); });
    auto& proxy = dynamic_cast<AndroidProxy&>(*NativeMgr::Instance().Proxy());
    ASSERT_TRUE(Until([&] { return !proxy.buying; }));
    EXPECT_EQ(paid, std::vector<int>{1});
    EXPECT_EQ(Host().CountActivity("finishTransaction"), 1);
    EXPECT_FALSE(TipTools::maskShown);

    // A restart: the store replays the same unfinished receipt; it is stored and finished, never paid twice.
    NativeMgr::DestroyInstance();
    NativeMgr::Instance().Init();
    Host().SendOrder({"ReloadFaildReceipt", "diamonds_80*" + receipt + "*tok-store-1*" + sign});
    ASSERT_TRUE(Until([&] { return Host().CountActivity("finishTransaction") == 2; }));
    bool over = false;
    PayHelper::Instance().StartOrder([&] { over = true; }, [&](const IAPRes& r) { paid.push_back(r.status); }, true);
    ASSERT_TRUE(Until([&] { return over; }));
    EXPECT_EQ(paid, std::vector<int>{1});

    // A receipt the lobby refuses is stored but pays nothing.
    Host().onCall = [&](const HostCall& c, HostActivity& h) {
        if (c.name == "pay") h.SendOrder({"PaySuccess", receipt + "x", "tok-store-2", "bad-sign"});
    };
    NativeMgr::Instance().BuyProduct("diamonds_80", [&](const IAPRes& r) { paid.push_back(r.status); });
    auto& again = dynamic_cast<AndroidProxy&>(*NativeMgr::Instance().Proxy());
    ASSERT_TRUE(Until([&] { return !again.buying; }));
    EXPECT_EQ(paid, std::vector<int>{1});
}

}  // namespace
