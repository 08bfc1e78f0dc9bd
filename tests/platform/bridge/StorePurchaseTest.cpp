// The store road on the store channel against the recording activity and a
// stand-in order service: prices read once, one purchase at a time, an order
// finished with the store only once it is stored, the failure roads (the
// store's and an order that was not stored, which leaves the store
// transaction open for its replay), the replay of unfinished receipts, and
// the revenue in the store's currency.
#include <gtest/gtest.h>

#include "core/GameConfig.h"
#include "core/Outlog.h"
#include "core/ShipOutside.h"
#include "core/TextTool.h"
#include "engine/Testing.h"
#include "platform/NativeMgr.h"
#include "platform/bridge/AndroidProxy.h"
#include "platform/host/HostActivity.h"
#include "ui/TipTools.h"

#include <nlohmann/json.hpp>

namespace {

// Runs the Android bridge with lambdas in place of the order service. A test queues host messages
// with SendOrder or Send, and Deliver pumps them through the facade. What the bridge then hands to
// saveOrder and startOrder is recorded, and the callbacks are kept until the test calls them. This
// lets it look at the state between storing, finishing with the store and settling.
struct Store : ::testing::Test {
    engine::testkit::ScopedEngine engine;
    // Same index, same purchase: saveReplies[i] answers saved[i].
    std::vector<StoreOrder> saved;
    std::vector<std::function<void(bool)>> saveReplies;
    std::function<void()> runOver;
    int runs = 0;

    void SetUp() override {
        NativeMgr::DestroyInstance();
        HostActivity::Reset();
        GameConfig::GAME_CHANNEL = GameChannel::GOOGLEPLAY;
        // The package name set here comes back as the iapType of store orders and as the bundleId
        // in the payloads of the other channels.
        HostActivity::Current().answers["GetPackageName"] = "com.keelhorn.gp";
        AndroidProxy::saveOrder = [this](const StoreOrder& o, std::function<void(bool)> done) {
            saved.push_back(o);
            saveReplies.push_back(std::move(done));
        };
        AndroidProxy::startOrder = [this](std::function<void()> over, std::function<void(const IAPRes&)>) {
            ++runs;
            runOver = std::move(over);
        };
        AndroidProxy::playerId = [] { return std::string("p-1"); };
        NativeMgr::Instance().Init();
    }
    void TearDown() override {
        // All of these are static. The lambdas hold the fixture or a test's locals, so none may
        // outlive the test, and the hooks that only some tests set are cleared here too.
        AndroidProxy::saveOrder = nullptr;
        AndroidProxy::startOrder = nullptr;
        AndroidProxy::playerId = nullptr;
        AndroidProxy::shopPrice = nullptr;
        AndroidProxy::signAbroadOrder = nullptr;
        QVProxy::payCallback.clear();
        QVProxy::payCallback2.clear();
        TipTools::CloseMaskLoading();
        GameConfig::GAME_CHANNEL = GameChannel::TEST;
        NativeMgr::DestroyInstance();
        HostActivity::Reset();
    }
    // Throws std::bad_cast if the active proxy is not the Android one.
    AndroidProxy& Proxy() { return dynamic_cast<AndroidProxy&>(*NativeMgr::Instance().Proxy()); }
    HostActivity& Host() { return HostActivity::Current(); }
    void Deliver() { NativeMgr::Instance().PumpHost(); }
    // The store's own purchase text. It is stored whole as the transaction id, and PayTrack later
    // reads the orderId out of it.
    const std::string data = R"({"orderId":"GPA.1","productId":"gem1","purchaseToken":"tok-fixture-1"})";
};

TEST_F(Store, PricesAreReadOnceUntilTheStoreFails) {
    Proxy().products.clear();
    // One text per product, split by '#': pay key, price as displayed, price in millionths
    // (4990000 is 4.99) and currency code.
    Host().SendOrder({"IAPSuccess", "gem1#€ 4,99#4990000#EUR", "gem2#€ 9,99#9990000#EUR"});
    Deliver();
    EXPECT_TRUE(NativeMgr::Instance().IapIsLoad());
    // Without a lobby table no pay key is known yet: nothing is stored, the prices count as loaded.
    if (!ShipOutsideDB::loaded) EXPECT_FALSE(NativeMgr::Instance().GetLocationPrice("gem1"));
    Host().SendOrder({"IAPFaild"});
    Deliver();
    // A store failure takes back the loaded state, so prices count as unread again.
    EXPECT_FALSE(NativeMgr::Instance().IapIsLoad());
}

TEST_F(Store, APurchaseIsFinishedWithTheStoreOnlyOnceItsOrderIsStored) {
    int refreshed = 0;
    NativeMgr::Instance().BuyProduct("gem1", [&](const IAPRes&) { ++refreshed; });
    ASSERT_EQ(Host().CountActivity("pay"), 1);
    // The bare pay key goes to the store on this channel, without the package name in front.
    EXPECT_EQ(Host().activityCalls.back().args[1], "gem1");
    NativeMgr::Instance().BuyProduct("gem2", nullptr);  // refused while the first runs
    EXPECT_EQ(Host().CountActivity("pay"), 1);

    // After the kind come the purchase text, the token and the receipt. They end up in
    // transcationId, transKey and receipt of the order.
    Host().SendOrder({"PaySuccess", data, "tok-fixture-1", "receipt-fixture-1"});
    Host().SendOrder({"PaySuccess", data, "tok-fixture-1", "receipt-fixture-1"});  // a repeat changes nothing
    Deliver();
    // Both copies were handled in one pump, before any reply from the order service, so the repeat
    // is recognised while the first is still being stored.
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].iapType, "com.keelhorn.gp");
    EXPECT_EQ(saved[0].productKey, "gem1");
    EXPECT_EQ(saved[0].transcationId, data);
    EXPECT_EQ(saved[0].receipt, "receipt-fixture-1");
    EXPECT_EQ(saved[0].transKey, "tok-fixture-1");
    // Finishing now would lose the purchase if storing failed, since the store would not deliver
    // it again.
    EXPECT_EQ(Host().CountActivity("finishTransaction"), 0);

    // The reply finishes the transaction by its token and starts the settlement.
    saveReplies[0](true);
    EXPECT_EQ(Host().CountActivity("finishTransaction"), 1);
    EXPECT_EQ(Host().activityCalls.back().args[0], "tok-fixture-1");
    EXPECT_EQ(runs, 1);
    // The purchase lasts until the settlement is over, and until then a new one is refused.
    EXPECT_TRUE(Proxy().buying);
    runOver();
    EXPECT_FALSE(Proxy().buying);

    // The revenue: millionths of the store's currency.
    Proxy().locationTruePrice["gem1"] = "4990000";
    Proxy().currencyCode = "EUR";
    NativeMgr::Instance().PayTrack("gem1", data);
    // A reference into the vector of recorded calls: another recorded call may move the elements,
    // so it is read before anything else happens.
    const HostCall& track = Host().activityCalls.back();
    ASSERT_EQ(track.name, "TrellumTrack");
    // The amount travels as text and through a division, so it is compared with a tolerance.
    EXPECT_NEAR(std::stod(track.args[0]), 4.99, 1e-9);
    EXPECT_EQ(track.args[1], "EUR");
    // The order id comes out of the purchase text passed to PayTrack.
    EXPECT_EQ(track.args[2], "GPA.1");
}

TEST_F(Store, AnOrderNotStoredOrAStoreFailureEndsThePurchaseAndLeavesTheTransactionOpen) {
    NativeMgr::Instance().BuyProduct("gem1", nullptr);
    Host().SendOrder({"PaySuccess", data, "tok-fixture-1", "receipt-fixture-1"});
    Deliver();
    saveReplies.at(0)(false);  // refused or ended without reply
    // The transaction stays open and no settlement starts, yet the purchase is over and the player
    // can try again.
    EXPECT_EQ(Host().CountActivity("finishTransaction"), 0);
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(Proxy().buying);

    // Accepted because the refused order released buying. The store's own failure below must
    // release it as well.
    NativeMgr::Instance().BuyProduct("gem1", nullptr);
    Host().SendOrder({"PayFaild"});
    Deliver();
    EXPECT_FALSE(Proxy().buying);
    Host().SendOrder({"PaySuccess", data, "tok-fixture-1", "receipt-fixture-1"});  // no purchase under way
    Deliver();
    // Still the one order from the start: a success that belongs to no purchase is not stored.
    EXPECT_EQ(saved.size(), 1u);

    // The test channel never reaches the store.
    GameConfig::GAME_CHANNEL = GameChannel::TEST;
    NativeMgr::Instance().BuyProduct("gem1", nullptr);
    // Two calls from the purchases above. The one on the test channel adds none.
    EXPECT_EQ(Host().CountActivity("pay"), 2);
}

// The failure's dialog is given its keys, not their translations: its labels
// translate them (in Chinese a translated text would be looked up once more).
TEST_F(Store, AFailedPurchaseDialogIsGivenItsKeysNotTheirTranslations) {
    // Under Chinese a translated text would differ from its key, so the checks below can tell the
    // two apart.
    TextTool::Instance().ChangeLanguage("zh", false);
    NativeMgr::Instance().BuyProduct("gem1", nullptr);
    Host().SendOrder({"PayFaild"});
    Deliver();
    ASSERT_EQ(TipTools::dialogs.size(), 1u);
    EXPECT_EQ(TipTools::dialogs[0].title, "Warning");
    EXPECT_EQ(TipTools::dialogs[0].text, "Payment failed.");
    // The language sits in a singleton, so it is set back for the tests that follow.
    TextTool::Instance().ChangeLanguage("en", false);
    TipTools::Reset();
}

// The store delivers a purchase it was told was done once more (the same
// receipt, late) while the next purchase waits on the store: it is not taken
// for the next one, whose own answer is stored and finished.
TEST_F(Store, AStoredPurchaseDeliveredAgainIsNotTakenForTheNextOne) {
    NativeMgr::Instance().BuyProduct("gem1", nullptr);
    Host().SendOrder({"PaySuccess", data, "tok-fixture-1", "receipt-fixture-1"});
    Deliver();
    ASSERT_EQ(saved.size(), 1u);
    saveReplies[0](true);
    runOver();
    // The first purchase is completely over here. Recognising its repeat therefore cannot rest on
    // the buying flag and needs a memory that outlasts the purchase.
    ASSERT_FALSE(Proxy().buying);

    NativeMgr::Instance().BuyProduct("gem2", nullptr);
    Host().SendOrder({"PaySuccess", data, "tok-fixture-1", "receipt-fixture-1"});  // the first, again
    Deliver();
    EXPECT_EQ(saved.size(), 1u);
    // The late repeat neither stores an order nor ends the wait: gem2 is still open for its own
    // answer.
    EXPECT_TRUE(Proxy().buying);
    const std::string second = R"({"orderId":"GPA.2","productId":"gem2","purchaseToken":"tok-fixture-2"})";
    Host().SendOrder({"PaySuccess", second, "tok-fixture-2", "receipt-fixture-2"});
    Deliver();
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[1].productKey, "gem2");
    EXPECT_EQ(saved[1].transKey, "tok-fixture-2");
    saveReplies[1](true);
    // The finish must carry the second token. The first one would leave gem2 open at the store.
    EXPECT_EQ(Host().activityCalls.back().args.at(0), "tok-fixture-2");
    runOver();
    // One finish per purchase. The repeat caused no third.
    EXPECT_EQ(Host().CountActivity("finishTransaction"), 2);
}

TEST_F(Store, UnfinishedReceiptsAreStoredAgainAndEachFinishedWithItsOwnToken) {
    // Receipts are split by '#' and their fields by '*': pay key, purchase text, token, receipt.
    // No purchase is under way, and a replay needs none.
    Host().SendOrder({"ReloadFaildReceipt", "gem1*{\"orderId\":\"a\"}*tok-a*rc-a#gem2*{\"orderId\":\"b\"}*tok-b*rc-b"});
    Deliver();
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[1].productKey, "gem2");
    // The replies come in reverse order and with different outcomes. A single remembered token
    // would mix them up, so each reply has to keep its own: only tok-b is finished, and tok-a
    // stays open.
    saveReplies[1](true);
    saveReplies[0](false);
    ASSERT_EQ(Host().CountActivity("finishTransaction"), 1);
    EXPECT_EQ(Host().activityCalls.back().args[0], "tok-b");
    EXPECT_EQ(runs, 0);  // a replay starts no settlement
}

TEST_F(Store, TheAggregatorChargesTheShopPriceAndStoresTheOrderItsNumberPrepared) {
    GameConfig::GAME_CHANNEL = GameChannel::YJ;
    // The channel was switched after Init, so the wrapper that belongs to it is put in by hand.
    Proxy().bsdk = std::make_shared<com::tarnwick::sdk::YJSDK>("QVProxy");
    // gem1 costs 30 and every other key has no price, which is told apart from a price of 0 by the
    // empty optional.
    AndroidProxy::shopPrice = [](const std::string& key) -> std::optional<int> {
        if (key == "gem1") return 30;
        return std::nullopt;
    };
    QVProxy::payCallback = "https://127.0.0.1:1/pay/yj";

    NativeMgr::Instance().BuyProduct("gem7", nullptr);  // no shop price: it cannot be charged
    EXPECT_EQ(Host().CountLibrary("pay"), 0);
    EXPECT_FALSE(Proxy().buying);
    EXPECT_FALSE(TipTools::maskShown);

    NativeMgr::Instance().BuyProduct("gem1", nullptr);
    ASSERT_EQ(Host().CountLibrary("pay"), 1);
    const HostCall& pay = Host().libraryCalls.back();
    EXPECT_EQ(pay.args[1], "30");
    EXPECT_EQ(pay.args[3], "1");
    // Player id, pay key and package name travel with the payment as one JSON text, in this order.
    EXPECT_EQ(pay.args[4], R"({"id":"p-1","productId":"gem1","bundleId":"com.keelhorn.gp"})");
    EXPECT_EQ(pay.args[5], "https://127.0.0.1:1/pay/yj");

    // A success with no order number before it submits nothing and ends the purchase.
    Host().Send("PayResultListener", R"({"result":"0","data":""})");
    Deliver();
    EXPECT_TRUE(saved.empty());
    EXPECT_FALSE(Proxy().buying);
    EXPECT_FALSE(TipTools::maskShown);

    // The purchase before ended without an order, so the same key can be bought again at once.
    NativeMgr::Instance().BuyProduct("gem1", nullptr);
    // Result "2" brings the order number and "0" the success, in that order. The success itself
    // carries no number, so the one from before is used.
    Host().Send("PayResultListener", R"({"result":"2","data":"YJ-order-7"})");
    Host().Send("PayResultListener", R"({"result":"0","data":""})");
    Deliver();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].productKey, "gem1");
    EXPECT_EQ(saved[0].transcationId, "YJ-order-7");
    // This channel supplies no receipt. The order is known by its number and carries a time
    // instead.
    EXPECT_TRUE(saved[0].receipt.empty());
    EXPECT_FALSE(saved[0].times.empty());
    saveReplies[0](true);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(Host().CountActivity("finishTransaction"), 0);  // only the store channel finishes
    runOver();
    EXPECT_FALSE(TipTools::maskShown);

    // The aggregator's failure: "Payment failed." and nothing stored.
    NativeMgr::Instance().BuyProduct("gem1", nullptr);
    Host().Send("PayResultListener", R"({"result":"1"})");
    Deliver();
    EXPECT_FALSE(Proxy().buying);
    EXPECT_EQ(saved.size(), 1u);
}

// The longest road: the activity creates an order text, the lobby signs it, the activity pays with
// the signature, and only the answer "success" stores the order under the number the lobby gave.
TEST_F(Store, TheOverseasStoreOrderIsSignedByTheLobbyPaidAndStored) {
    GameConfig::GAME_CHANNEL = GameChannel::HWOVERSEA;
    GameConfig::MAIN_VERSION = "3.2";
    Proxy().bsdk = std::make_shared<com::tarnwick::sdk::HWOverSeaSDK>("QVProxy");
    QVProxy::payCallback2 = "https://127.0.0.1:1/pay/hw";
    std::vector<std::string> signedTexts;
    std::function<void(std::optional<AndroidProxy::SignedOrder>)> signReply;
    // The callback is kept, not called, so the test decides when the lobby has signed and whether
    // it did.
    AndroidProxy::signAbroadOrder = [&](const std::string& t, auto done) {
        signedTexts.push_back(t);
        signReply = std::move(done);
    };

    // Product numbers carry the package name, while prices are looked up by the bare key:
    // "com.keelhorn.gp.gem2" is found as "gem2". The purchase below puts the package name back in
    // front.
    Host().Send("InitHWProduct",
                R"([{"productNo":"com.keelhorn.gp.gem1","microsPrice":4990000,"price":"€4.99","currency":"EUR"},
                    {"productNo":"com.keelhorn.gp.gem2","microsPrice":9990000,"price":"€9.99","currency":"EUR"}])");
    Deliver();
    EXPECT_TRUE(Proxy().priceLoaded);
    EXPECT_EQ(NativeMgr::Instance().GetLocationPrice("gem2"), "€9.99");
    EXPECT_EQ(Proxy().GetLocationTruePrice("gem1"), "4990000");

    NativeMgr::Instance().BuyProduct("gem1", nullptr);
    ASSERT_EQ(Host().CountActivity("createProductPayReq"), 1);
    const HostCall& create = Host().activityCalls.back();
    EXPECT_EQ(create.args[0], "HWPayOrder");
    EXPECT_EQ(create.args[1], "com.keelhorn.gp.gem1");
    EXPECT_EQ(create.args[2], R"({"productId":"gem1","playerId":"p-1","bundleId":"com.keelhorn.gp","version":"3.2"})");
    EXPECT_EQ(create.args[3], "https://127.0.0.1:1/pay/hw");

    Host().Send("HWPayOrder", "order-text-fixture");
    Deliver();
    ASSERT_EQ(signedTexts, std::vector<std::string>{"order-text-fixture"});
    // The two halves part here: the signature goes into the pay call, the number HW-77 is held
    // until the payment succeeds.
    signReply(AndroidProxy::SignedOrder{"HW-77", "sign-fixture"});
    EXPECT_EQ(Host().activityCalls.back().name, "pay");
    EXPECT_EQ(Host().activityCalls.back().args, (std::vector<std::string>{"HWPaySucess", "sign-fixture"}));
    Host().Send("HWPaySucess", "success");
    Deliver();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].transcationId, "HW-77");
    saveReplies[0](true);
    EXPECT_EQ(runs, 1);
    runOver();

    // Any other answer ends the purchase silently, without an order; so does a signing that failed.
    NativeMgr::Instance().BuyProduct("gem2", nullptr);
    Host().Send("HWPayOrder", "order-text-2");
    Deliver();
    // Signed and sent to pay, so only the "cancel" that follows ends this purchase.
    signReply(AndroidProxy::SignedOrder{"HW-78", "s"});
    Host().Send("HWPaySucess", "cancel");
    Deliver();
    EXPECT_FALSE(Proxy().buying);
    EXPECT_FALSE(TipTools::maskShown);
    NativeMgr::Instance().BuyProduct("gem2", nullptr);
    Host().Send("HWPayOrder", "order-text-3");
    Deliver();
    // The empty optional is a signing that failed. The purchase ends before any payment is asked
    // for.
    signReply(std::nullopt);
    EXPECT_FALSE(Proxy().buying);
    EXPECT_EQ(saved.size(), 1u);
    // TearDown does not touch the version, so the test restores it.
    GameConfig::MAIN_VERSION = "";
}

TEST_F(Store, WithDebugLogsOnNoReceiptTokenOrOrderTextReachesTheLog) {
    std::vector<std::string> lines;
    // The sink holds a reference to a local vector and has to be removed before this function
    // returns.
    Outlog::consoleSink = [&](Outlog::ConsoleKind, const std::string& t) { lines.push_back(t); };
    GameConfig::GAME_CONFIG_MODE = GameConfigMode::TEST;
    Outlog::StartOutLog();

    NativeMgr::Instance().BuyProduct("gem1", nullptr);
    Host().SendOrder({"PaySuccess", data, "tok-fixture-1", "receipt-fixture-1"});
    // The replay arrives while gem1 is waiting for its reply, so two orders are open at once.
    Host().SendOrder({"ReloadFaildReceipt", "gem2*{\"orderId\":\"b\"}*tok-fixture-2*receipt-fixture-2"});
    Deliver();
    // All replies are positive, which also runs the finish and the settlement while the log is on.
    for (auto& r : saveReplies) r(true);
    if (runOver) runOver();

    GameConfig::GAME_CHANNEL = GameChannel::YJ;
    Proxy().bsdk = std::make_shared<com::tarnwick::sdk::YJSDK>("QVProxy");
    AndroidProxy::shopPrice = [](const std::string&) -> std::optional<int> { return 30; };
    NativeMgr::Instance().BuyProduct("gem1", nullptr);
    Host().Send("PayResultListener", R"({"result":"2","data":"yj-order-fixture"})");
    Host().Send("PayResultListener", R"({"result":"0"})");
    Deliver();

    GameConfig::GAME_CHANNEL = GameChannel::HWOVERSEA;
    // The aggregator's order above never gets its reply, so its purchase is still under way.
    // Without this line the next BuyProduct would be refused.
    Proxy().buying = false;
    Proxy().bsdk = std::make_shared<com::tarnwick::sdk::HWOverSeaSDK>("QVProxy");
    AndroidProxy::signAbroadOrder = [](const std::string&, auto done) {
        // The signing answers inside the call. Both messages can therefore be queued together: the
        // payment is already signed when "success" is handled.
        done(AndroidProxy::SignedOrder{"hw-order-fixture", "sign-fixture"});
    };
    NativeMgr::Instance().BuyProduct("gem1", nullptr);
    Host().Send("HWPayOrder", "hw-text-fixture");
    Host().Send("HWPaySucess", "success");
    Deliver();

    Outlog::StopOutLog();
    GameConfig::GAME_CONFIG_MODE = GameConfigMode::RELEASE;
    Outlog::consoleSink = nullptr;
    // One order from each road: the store purchase, the replay, the aggregator and the overseas
    // store. Fewer would mean that a road was not run and its log lines were never looked at.
    EXPECT_GE(saved.size(), 4u);
    // Without any lines the loop below would pass having checked nothing.
    EXPECT_FALSE(lines.empty());
    // The markers are searched as parts of a line, so "tok-fixture" covers the tokens of both
    // receipts.
    for (const std::string& l : lines)
        for (const char* secret : {"tok-fixture", "receipt-fixture", "GPA.1", "yj-order-fixture", "hw-order-fixture",
                                   "sign-fixture", "hw-text-fixture"})
            EXPECT_EQ(l.find(secret), std::string::npos) << l;
}

}  // namespace
