// A store purchase on the store channel from the shop's call to the order
// settled at the sandbox lobby: the host's store pays with the sandbox's own
// test receipt, the order is saved with "saveOrder", the store transaction
// finished once and the settlement pays the goods; a purchase whose save
// failed is handed over again after a restart and paid once; the same
// receipt replayed pays nothing twice; a receipt the lobby refuses pays
// nothing; each answer of the store a trial picks (cancelled, declined,
// pending) ends as the player sees it; the host's store prices the
// configuration's products its own way and the bridge keeps those prices.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/FileSystem.h"
#include "core/GameCoreSeam.h"
#include "core/GameConfig.h"
#include "core/Outlog.h"
#include "core/Prolog.h"
#include "core/ShipOutside.h"
#include "game/PlatformHooks.h"
#include "session/HttpConnection.h"
#include "session/PayHelper.h"
#include "session/records/ReplyRecords.h"
#include "platform/NativeMgr.h"
#include "platform/bridge/AndroidProxy.h"
#include "platform/host/HostActivity.h"
#include "tests/support/LobbyTables.h"
#include "tests/support/SandboxLobby.h"
#include "ui/TipTools.h"

namespace {

struct StoreSettle : testing_support::SandboxLobbyTest {
    void SetUp() override {
        testing_support::SandboxLobbyTest::SetUp();
        InstallPlatformHooks();  // the order road and the host's store with it
        // A store of this test's own: no purchase left unfinished by another.
        std::filesystem::remove(FileSystem::PathOf(HostActivity::UNFINISHED_FILE));
        NativeMgr::DestroyInstance();
        HostActivity::Reset();
        HostActivity::Current().answers["GetPackageName"] = "com.keelhorn.gp";
        GameConfig::GAME_CHANNEL = GameChannel::GOOGLEPLAY;
    }
    void TearDown() override {
        HostActivity::storePay = nullptr;
        std::filesystem::remove(FileSystem::PathOf(HostActivity::UNFINISHED_FILE));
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
    const std::string receipt = rc["receipt"];
    const std::string data = R"({"orderId":"GPA.settle-1","productId":"diamonds_80","purchaseToken":"tok-store-1"})";
    // The store answers the purchase with the lobby's test receipt in the signature's place.
    Host().onCall = [&](const HostCall& c, HostActivity& h) {
        if (c.name == "pay") h.SendOrder({"PaySuccess", data, "tok-store-1", receipt});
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
    Host().SendOrder({"ReloadFaildReceipt", "diamonds_80*" + data + "*tok-store-1*" + receipt});
    ASSERT_TRUE(Until([&] { return Host().CountActivity("finishTransaction") == 2; }));
    bool over = false;
    PayHelper::Instance().StartOrder([&] { over = true; }, [&](const IAPRes& r) { paid.push_back(r.status); }, true);
    ASSERT_TRUE(Until([&] { return over; }));
    EXPECT_EQ(paid, std::vector<int>{1});

    // A receipt the lobby refuses is stored but pays nothing.
    Host().onCall = [&](const HostCall& c, HostActivity& h) {
        if (c.name == "pay") h.SendOrder({"PaySuccess", R"({"orderId":"GPA.settle-2"})", "tok-store-2", receipt + "x"});
    };
    NativeMgr::Instance().BuyProduct("diamonds_80", [&](const IAPRes& r) { paid.push_back(r.status); });
    auto& again = dynamic_cast<AndroidProxy&>(*NativeMgr::Instance().Proxy());
    ASSERT_TRUE(Until([&] { return !again.buying; }));
    EXPECT_EQ(paid, std::vector<int>{1});
}

std::string Slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Debug logs on, written to their rolling file in a folder of the test's own.
struct DebugLogFiles {
    std::filesystem::path dir = engine::testkit::MakeTempDir("kh_store_log");
    DebugLogFiles() {
        FileSystem::dataPathOverride = dir.string();
        PrologManager::Shutdown();
        PrologManager::templateSource = [] {
            return nlohmann::json::parse(R"({"name":"Prolog","components":[
                {"type":"PrologSettings","fields":{"Threshold":"All"}},
                {"type":"FileAppenderComponent","enabled":true,"fields":{"Threshold":"All","maxLogFiles":5}}]})");
        };
        GameConfig::GAME_CONFIG_MODE = GameConfigMode::TEST;
        Outlog::StartOutLog();
    }
    ~DebugLogFiles() {
        Outlog::StopOutLog();
        GameConfig::GAME_CONFIG_MODE = GameConfigMode::RELEASE;
        PrologManager::Shutdown();
        PrologManager::templateSource = nullptr;
        FileSystem::dataPathOverride.clear();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // Every file's text, joined, but the store's own list of unfinished purchases.
    std::string Text() {
        PrologManager::Shutdown();  // flushed and closed
        std::string all;
        std::error_code ec;
        for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            if (!it->is_regular_file() || it->path().filename() == HostActivity::UNFINISHED_FILE) continue;
            std::ifstream in(it->path(), std::ios::binary);
            all.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        return all;
    }
};

TEST_F(StoreSettle, TheHostsStorePaysSettlesOnceAndAPurchaseNotSavedIsHandedOverAfterARestart) {
    current = Login("store-own-" + std::to_string(::getpid()));
    ASSERT_TRUE(current);
    DebugLogFiles logs;
    std::vector<std::string> secrets;  // every receipt, token and order the host's store handed over
    auto pay = HostActivity::storePay;
    HostActivity::storePay = [&, pay](const std::string& key, std::function<void(std::optional<HostPurchase>)> cb) {
        pay(key, [&, cb = std::move(cb)](std::optional<HostPurchase> p) {
            if (p) secrets.insert(secrets.end(), {p->purchaseData, p->token, p->sign});
            cb(std::move(p));
        });
    };
    NativeMgr::Instance().Init();
    std::vector<int> paid;
    auto buy = [&] { NativeMgr::Instance().BuyProduct("diamonds_80", [&](const IAPRes& r) { paid.push_back(r.status); }); };
    auto proxy = [] { return &dynamic_cast<AndroidProxy&>(*NativeMgr::Instance().Proxy()); };
    buy();
    ASSERT_TRUE(Until([&] { return !proxy()->buying; }));
    EXPECT_EQ(paid, std::vector<int>{1});
    EXPECT_EQ(Host().CountActivity("finishTransaction"), 1);
    EXPECT_TRUE(Host().unfinished.empty());

    // The save fails: "Payment failed.", the store keeps the purchase unfinished.
    ASSERT_TRUE(sandbox->FailNext("saveOrder", "500", -1));
    buy();
    ASSERT_TRUE(Until([&] { return !proxy()->buying; }));
    sandbox->ClearFaults();
    EXPECT_EQ(paid, std::vector<int>{1});
    ASSERT_EQ(Host().unfinished.size(), 1u);
    EXPECT_EQ(Host().CountActivity("finishTransaction"), 1);

    // The store keeps it in the data folder, as a phone's store keeps it across restarts.
    const std::filesystem::path kept = logs.dir / HostActivity::UNFINISHED_FILE;
    ASSERT_TRUE(std::filesystem::exists(kept));
    EXPECT_NE(Slurp(kept).find(secrets[5]), std::string::npos);

    // After a restart of the process (its host and store made anew) the
    // store hands it over: stored, finished, and settled once.
    TipTools::Reset();
    HttpConnection::Instance().Init();
    NativeMgr::DestroyInstance();
    HostActivity::Reset();
    Host().answers["GetPackageName"] = "com.keelhorn.gp";
    NativeMgr::Instance().Init();
    NativeMgr::Instance().ReportUnfinished();
    ASSERT_TRUE(Until([&] { return Host().unfinished.empty(); })) << testing::PrintToString(ended);
    EXPECT_EQ(Host().CountActivity("finishTransaction"), 1);
    // Finished, it is gone from the store's file too: a further restart hands nothing over.
    EXPECT_EQ(Slurp(kept).find(secrets[5]), std::string::npos);
    for (int run = 0; run < 2; ++run) {
        bool over = false;
        PayHelper::Instance().StartOrder([&] { over = true; }, [&](const IAPRes& r) { paid.push_back(r.status); }, true);
        ASSERT_TRUE(Until([&] { return over; }));
    }
    EXPECT_EQ(paid, (std::vector<int>{1, 1}));
    HostActivity::Reset();
    Host().ReplayUnfinished();
    EXPECT_TRUE(Host().inbox.empty());
    EXPECT_TRUE(Host().unfinished.empty());

    const std::string text = logs.Text();
    EXPECT_FALSE(text.empty());
    ASSERT_EQ(secrets.size(), 6u);
    for (const std::string& secret : secrets) EXPECT_EQ(text.find(secret), std::string::npos) << secret;
    EXPECT_EQ(text.find("sandbox-receipt."), std::string::npos);
}

// The store's answer as a trial run picks it (the sandbox's "store" control):
// a player who backs out of the store hears that the payment failed and no
// order is saved; a payment declined after the store took it delivers nothing
// and shows nothing; one pending for two polls is polled until paid, once.
TEST_F(StoreSettle, EachAnswerOfTheStoreEndsThePurchaseAsThePlayerSeesIt) {
    current = Login("store-answers-" + std::to_string(::getpid()));
    ASSERT_TRUE(current);
    // A re-poll's wait is run at the next frame: the waits are the settlement's own test's.
    std::vector<std::function<void()>> later;
    FlowSeam::delayInvoke = [&](std::function<void()> f, float) { later.push_back(std::move(f)); };
    onFrame = [&] {
        auto due = std::move(later);
        later.clear();
        for (auto& f : due) f();
    };
    struct Unset {
        ~Unset() { FlowSeam::delayInvoke = nullptr; }
    } unset;
    NativeMgr::Instance().Init();
    auto gem = [&] { return sandbox->Control("world/player?id=" + current->id, {}, "GET").value("gem", -1); };
    auto count = [&](const std::string& road, size_t from) {
        return std::count(ended.begin() + static_cast<std::ptrdiff_t>(from), ended.end(), road);
    };
    struct Case {
        const char* name;
        nlohmann::json cue;
        int saves, polls;
        bool paid, failedDialog;
    };
    const Case cases[] = {
        {"cancelled", {{"outcome", "cancel"}}, 0, 0, false, true},
        {"declined", {{"outcome", "fail"}}, 1, 1, false, false},
        {"pending twice", {{"pendingPolls", 2}}, 1, 3, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(sandbox->World("store", c.cue).value("success", false));
        TipTools::dialogs.clear();
        const size_t from = ended.size();
        const int before = gem();
        std::vector<IAPRes> paid;
        NativeMgr::Instance().BuyProduct("diamonds_80", [&](const IAPRes& r) { paid.push_back(r); });
        auto& proxy = dynamic_cast<AndroidProxy&>(*NativeMgr::Instance().Proxy());
        ASSERT_TRUE(Until([&] { return !proxy.buying; }));
        EXPECT_FALSE(TipTools::maskShown);
        EXPECT_EQ(count("recv saveOrder", from), c.saves);
        EXPECT_EQ(count("recv pollingOrder", from), c.polls);
        ASSERT_EQ(paid.size(), c.paid ? 1u : 0u);
        const int gain = c.paid && paid[0].packContent ? paid[0].packContent->gem : 0;
        EXPECT_EQ(gem(), before + gain);
        if (c.paid) {
            EXPECT_GT(gain, 0);
        }
        ASSERT_EQ(TipTools::dialogs.size(), c.failedDialog ? 1u : 0u);
        if (c.failedDialog) {
            EXPECT_EQ(TipTools::dialogs[0].text, "Payment failed.");
        }
    }
    // Nothing is left with the order service or the store.
    bool over = false;
    const size_t from = ended.size();
    PayHelper::Instance().StartOrder([&] { over = true; }, nullptr, false);
    ASSERT_TRUE(Until([&] { return over; }));
    EXPECT_EQ(count("recv pollingOrder", from), 0);
    EXPECT_TRUE(Host().unfinished.empty());
}

TEST_F(StoreSettle, TheHostsStoreReportsItsOwnPricesOfTheShopsProducts) {
    current = Login("store-prices-" + std::to_string(::getpid()));
    ASSERT_TRUE(current);
    ASSERT_TRUE(testing_support::LoadLobbyTables());  // the shipped configuration, as the login loads it
    NativeMgr::Instance().Init();
    EXPECT_FALSE(NativeMgr::Instance().IapIsLoad());
    NativeMgr::Instance().InitIap(nullptr, [] {}, "com.keelhorn.gp");
    ASSERT_TRUE(Until([] { return NativeMgr::Instance().IapIsLoad(); }));
    const auto& t = ShipOutsideDB::shipOutside;
    ASSERT_FALSE(t.GetPayKeys().empty());
    for (const std::string& key : t.GetPayKeys()) {
        const auto gem = t.shop.buyGem.find(key);
        const int table = gem != t.shop.buyGem.end() ? gem->second.price : t.shop.buyOffer.collectOffer.find(key)->second.price;
        EXPECT_EQ(NativeMgr::Instance().GetLocationPrice(key), HostActivity::PriceOf(table).shown) << key;
    }
    EXPECT_EQ(HostActivity::PriceOf(99).shown, "US$0.99");
    EXPECT_EQ(HostActivity::PriceOf(9999).shown, "US$99.99");
    EXPECT_EQ(HostActivity::PriceOf(1005).shown, "US$10.05");
    EXPECT_EQ(NativeMgr::Instance().Proxy()->currencyCode, "USD");
    EXPECT_EQ(NativeMgr::Instance().Proxy()->GetLocationTruePrice("diamonds_80"), "990000");
    testing_support::ResetLobbyTables();
}

}  // namespace
