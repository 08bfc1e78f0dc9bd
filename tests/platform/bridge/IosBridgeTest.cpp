// The iOS bridge behind the facade, against the recording purchase and
// notification services: the store subscribed and loaded once, its prices,
// the answers' parsing, a purchase stored and settled once, the failure
// roads (the store's, and an order the lobby did not store, which leaves the
// transaction unfinished for the store's replay), and the notification
// operations.
#include <gtest/gtest.h>

#include "core/GameConfig.h"
#include "core/ShipOutside.h"
#include "engine/Testing.h"
#include "platform/NativeMgr.h"
#include "platform/bridge/IOSProxy.h"
#include "platform/host/HostIos.h"
#include "platform/host/HostNotify.h"
#include "ui/TipTools.h"

namespace {

// Drives purchases through the facade with lambdas in place of the lobby. saveOrder records the
// order and keeps its reply, startOrder counts the settlement and keeps its completion, so each
// test chooses when and how the lobby answers. The store's side is played by calling the handlers
// on HostIos directly.
struct Ios : ::testing::Test {
    engine::testkit::ScopedEngine engine;
    // Member initialisers run before SetUp overwrites the lobby table, so these copies hold the
    // values TearDown puts back.
    bool savedLoaded = ShipOutsideDB::loaded;
    std::vector<std::string> savedKeys = ShipOutsideDB::shipOutside.payKeys;
    // saved[i] and saveReplies[i] belong together: both grow in the same saveOrder call.
    std::vector<StoreOrder> saved;
    std::vector<std::function<void(bool)>> saveReplies;
    std::function<void()> runOver;
    int runs = 0, ready = 0;

    void SetUp() override {
        NativeMgr::DestroyInstance();
        HostIos::Reset();
        // This flag is static and survives DestroyInstance, so it has to be cleared by hand.
        IOSProxy::isInit = false;
        // Bridge kind, channel and pay keys must be in place before Init and InitIap below: the
        // proxy has to be the iOS one, and the keys are what gets registered with the store.
        NativeMgr::bridgeKind = "ios";
        NativeMgr::isShowReqeustAppPush = false;
        GameConfig::GAME_CHANNEL = GameChannel::APPSTORE;
        ShipOutsideDB::loaded = true;
        ShipOutsideDB::shipOutside.payKeys = {"com.keelhorn.ios.gem1", "com.keelhorn.ios.gem2"};
        QVProxy::saveOrder = [this](const StoreOrder& o, std::function<void(bool)> done) {
            saved.push_back(o);
            saveReplies.push_back(std::move(done));
        };
        QVProxy::startOrder = [this](std::function<void()> over, std::function<void(const IAPRes&)>) {
            ++runs;
            runOver = std::move(over);
        };
        NativeMgr::Instance().Init();
        NativeMgr::Instance().InitIap(nullptr, [this] { ++ready; }, "com.keelhorn.ios");
    }
    void TearDown() override {
        // These lambdas capture the fixture, and GoogleTest builds a new one for every test. Left
        // set, they would point at a destroyed object.
        QVProxy::saveOrder = nullptr;
        QVProxy::startOrder = nullptr;
        NativeMgr::bridgeKind = "android";
        NativeMgr::isShowReqeustAppPush = false;
        IOSProxy::isInit = false;
        GameConfig::GAME_CHANNEL = GameChannel::TEST;
        ShipOutsideDB::loaded = savedLoaded;
        ShipOutsideDB::shipOutside.payKeys = savedKeys;
        NativeMgr::DestroyInstance();
        HostIos::Reset();
        TipTools::CloseMaskLoading();
    }
    // A cast to a reference throws std::bad_cast when another bridge is active, instead of handing
    // on a null pointer.
    IOSProxy& Proxy() { return dynamic_cast<IOSProxy&>(*NativeMgr::Instance().Proxy()); }
    HostIos& Host() { return HostIos::Current(); }
    // The store's answers to one purchase, up to the receipt.
    void Answer(const std::string& storeId, const std::string& trans, const std::string& rc) {
        // The confirmation is one text of exactly three parts split by ';', and the receipt then
        // follows as an event of its own.
        Host().onPurchaseConfirmed(storeId + ";" + trans + ";" + rc);
        Host().onReceipt(&rc);
    }
};

TEST_F(Ios, TheStoreIsSubscribedAndLoadedOnceAndItsPricesKept) {
    NativeMgr::Instance().InitIap(nullptr, [this] { ++ready; }, "com.keelhorn.ios");
    // SetUp made the first InitIap call. Both callers are told they are ready, though the store is
    // subscribed and loaded only once.
    EXPECT_EQ(ready, 2);
    EXPECT_EQ(Host().subscriptions, 1);
    EXPECT_EQ(Host().loads, 1);
    EXPECT_EQ(Host().registered, ShipOutsideDB::shipOutside.payKeys);

    // A login completes at once; the device queries are empty, the language the facade's.
    int logins = 0;
    NativeMgr::Instance().SetCallback([&] { ++logins; }, nullptr);
    EXPECT_EQ(logins, 1);
    EXPECT_EQ(NativeMgr::Instance().GetLanguage(), "zh-Hans");
    EXPECT_TRUE(NativeMgr::Instance().GetUUID().empty());

    // A failed load is not final: the successful answer that follows still turns IapIsLoad on.
    Host().onStoreReady(false, {}, 2, "no store");
    EXPECT_FALSE(NativeMgr::Instance().IapIsLoad());
    Host().onStoreReady(true,
                        {{"com.keelhorn.ios.gem1", "", "", "6.00", "", "¥", "CNY"},
                         {"com.keelhorn.ios.gem2", "", "", "4.99", "", "$", "USD"}},
                        0, "");
    EXPECT_TRUE(NativeMgr::Instance().IapIsLoad());
    // The yuan price is shown with its symbol, the dollar price with its currency code.
    // GetLocationTruePrice gives the bare number.
    EXPECT_EQ(NativeMgr::Instance().GetLocationPrice("gem1"), "¥ 6.00");
    EXPECT_EQ(NativeMgr::Instance().GetLocationPrice("gem2"), "USD 4.99");
    EXPECT_EQ(Proxy().GetLocationTruePrice("gem2"), "4.99");
    Host().onStoreReady(true, {{"com.keelhorn.ios.gem2", "", "", "9.99", "", "$", "USD"}}, 0, "");
    EXPECT_EQ(Proxy().GetLocationTruePrice("gem2"), "4.99");  // a known key keeps its price
}

TEST_F(Ios, APurchaseIsStoredSettledAndFinishedOnce) {
    int refreshed = 0;
    NativeMgr::Instance().BuyProduct("gem9", nullptr);  // unknown key: no purchase, no mask
    EXPECT_TRUE(Host().bought.empty());
    EXPECT_FALSE(TipTools::maskShown);

    NativeMgr::Instance().BuyProduct("gem1", [&](const IAPRes&) { ++refreshed; });
    NativeMgr::Instance().BuyProduct("gem2", nullptr);  // refused while the first runs
    ASSERT_EQ(Host().bought, std::vector<std::string>{"com.keelhorn.ios.gem1"});
    EXPECT_TRUE(TipTools::maskShown);

    Host().onPurchaseConfirmed("com.keelhorn.ios.gem1;T-9");  // two parts: ignored
    EXPECT_TRUE(Proxy().transcationId.empty());
    Answer("com.keelhorn.ios.gem1", "T-1", "receipt-fixture-ios");
    // The store id "com.keelhorn.ios.gem1" is split at its last dot: the front part is kept here
    // and sent as iapType, the rest is the product key "gem1".
    EXPECT_EQ(Proxy().productId, "com.keelhorn.ios");
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].iapType, "com.keelhorn.ios");
    EXPECT_EQ(saved[0].productKey, "gem1");
    EXPECT_EQ(saved[0].transcationId, "T-1");
    EXPECT_EQ(saved[0].receipt, "receipt-fixture-ios");
    // The order has been handed over but not answered, so the transaction must still be open.
    EXPECT_TRUE(Host().finished.empty());

    // Only the positive reply finishes T-1 with the store and starts the settlement. runOver below
    // then ends the purchase and takes the mask away.
    saveReplies[0](true);
    EXPECT_EQ(Host().finished, std::vector<std::string>{"T-1"});
    EXPECT_EQ(runs, 1);
    // A deferred state while the receipt is stored shows nothing.
    Host().onTransactionComplete({"a.b.gem1", HostIosState::Deferred, "r", "T-1", 0, ""});
    EXPECT_EQ(Proxy().productKey, "gem1");
    EXPECT_TRUE(Host().messages.empty());
    runOver();
    EXPECT_FALSE(TipTools::maskShown);

    // No receipt to send: nothing stored.
    Host().onReceipt(nullptr);
    EXPECT_EQ(saved.size(), 1u);
}

TEST_F(Ios, AFailedPurchaseOrAnOrderNotStoredShowsPaymentFailedAndLeavesTheTransactionOpen) {
    NativeMgr::Instance().BuyProduct("gem1", nullptr);
    Host().onTransactionComplete({"com.keelhorn.ios.gem1", HostIosState::Failed, "", "", 2, "cancelled"});
    ASSERT_EQ(Host().messages.size(), 1u);
    EXPECT_EQ(Host().messages[0].text, "Payment failed.");
    EXPECT_FALSE(TipTools::maskShown);
    EXPECT_FALSE(Proxy().buying);

    // This purchase is accepted only because the failure cleared buying. A flag left on would have
    // it refused like a second tap.
    NativeMgr::Instance().BuyProduct("gem2", nullptr);
    Answer("com.keelhorn.ios.gem2", "T-2", "receipt-fixture-ios-2");
    // Index 0, since the failed purchase never got as far as an order. at() throws if nothing was
    // stored, where [] would be undefined behaviour.
    saveReplies.at(0)(false);  // refused or ended without reply
    EXPECT_TRUE(Host().finished.empty());
    EXPECT_EQ(runs, 0);
    // One message for the store's failure and one for the order not stored.
    EXPECT_EQ(Host().messages.size(), 2u);
    EXPECT_FALSE(TipTools::maskShown);
    EXPECT_FALSE(Proxy().buying);
}

TEST_F(Ios, NotificationPermissionOnceAndTheScheduleResultShownOnce) {
    NativeMgr::Instance().RequestAppPush();
    NativeMgr::Instance().RequestAppPush();
    EXPECT_EQ(Host().permissionRequests, 1);
    // An entry is planted directly, so the cancel has something to remove.
    HostNotify::Current().scheduled.push_back({"c", "t", "x", 1});
    NativeMgr::Instance().CancelNotify();
    EXPECT_TRUE(HostNotify::Current().scheduled.empty());

    NativeMgr::Instance().RegisterNotify();
    Host().SendToken("push-token-fixture");
    // The handler unhooks itself after the first token, leaving an empty std::function.
    EXPECT_FALSE(Host().onDeviceToken);
    // 4 | 1 sets two flags, which gives two names. Each is followed by a blank, so the expected
    // text ends in one.
    Host().SendScheduleResult(true, 4 | 1);
    Host().SendScheduleResult(false, 0);  // unsubscribed after the first
    ASSERT_EQ(Host().messages.size(), 1u);
    EXPECT_EQ(Host().messages[0].title, "On Notification Schedule Result");
    EXPECT_EQ(Host().messages[0].text,
              "Notification was successfully scheduled\n allowed notifications types: \nAlert Badge ");
}

}  // namespace
