// The order run over scripted replies and a hand-driven delay: its poll
// schedule, the retry position shared across orders, paid and failed
// orders, the channel's field shift, and every road by which a run ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/FileSystem.h"
#include "core/GameConfig.h"
#include "core/GameCoreSeam.h"
#include "core/StandInLog.h"
#include "session/HttpConnection.h"
#include "session/PayHelper.h"
#include "session/Player.h"
#include "session/PlayerSession.h"
#include "tests/support/ScriptedLobby.h"
#include "platform/BugReport.h"
#include "platform/NativeMgr.h"
#include "platform/bridge/QVProxy.h"
#include "platform/host/HostActivity.h"
#include "ui/TipTools.h"

namespace {

using testing_support::Packed;

// Status 0 leaves an order unsettled, so a long-wait run schedules another poll. kPaid's status 1
// settles it, and its 600 gems are the number the goods checks look for.
const char* kPending = R"({"ts":1,"success":true,"status":0})";
const char* kPaid = R"({"ts":1,"success":true,"status":1,"gold":10,"gem":600})";

// Joins the scripted lobby to a delay hook that stores callbacks instead of running them. A test
// moves time by hand: Reply answers a request, Fire runs the oldest stored re-poll, and the
// vectors below record what the run did.
struct OrderRun : ::testing::Test, testing_support::ScriptedLobby {
    struct Delayed {
        std::function<void()> f;
        float seconds;
    };
    // Fire removes an entry from delayed, while waits keeps its seconds. A check on delayed
    // therefore asks what is still scheduled, and one on waits asks what the schedule was so far.
    std::vector<Delayed> delayed;
    std::vector<float> waits;  // every wait asked for, in order
    int overs = 0;
    std::vector<int> goods;    // the gems of each paid reply handed over

    void SetUp() override {
        Install();
        auto me = std::make_shared<Player>();
        me->id = "p1";
        PlayerSession::player = me;
        GameConfig::GAME_CHANNEL = GameChannel::GOOGLEPLAY;
        // The hook captures this and FlowSeam outlives the fixture object, so TearDown has to set
        // it back to nullptr.
        FlowSeam::delayInvoke = [this](std::function<void()> f, float s) {
            delayed.push_back({std::move(f), s});
            waits.push_back(s);
        };
        StandInLog::Get().Clear();
        BugReport::events.clear();
        PayHelper::DestroyInstance();
    }
    void TearDown() override {
        PayHelper::DestroyInstance();
        FlowSeam::delayInvoke = nullptr;
        GameConfig::GAME_CHANNEL = GameChannel::TEST;
        PlayerSession::player = nullptr;
        Remove();
    }
    void Start(bool longWait) {
        PayHelper::Instance().StartOrder([this] { ++overs; }, [this](const IAPRes& r) { goods.push_back(r.gem); },
                                         longWait);
    }
    // Builds the list reply with the index in the product key, transaction id and receipt:
    // Orders(2) holds diamonds_0 with T0 and R0, then diamonds_1 with T1 and R1. Orders(0) gives
    // an empty array.
    static std::string Orders(int n) {
        nlohmann::json list = nlohmann::json::array();
        for (int i = 0; i < n; ++i)
            list.push_back({{"iapType", "test.bundle"}, {"productKey", "diamonds_" + std::to_string(i)},
                            {"transcationId", "T" + std::to_string(i)}, {"receipt", "R" + std::to_string(i)},
                            {"times", "100"}, {"transKey", nullptr}});
        return nlohmann::json{{"ts", 1}, {"success", true}, {"orders", list}}.dump();
    }
    // The first pump sends what is still queued, so there is a request to answer; the second lets
    // the reply's handler run and its follow-up go out. The tests assert the result, so they stop
    // at the step whose reply was not taken.
    bool Reply(const char* path, const std::string& json, long status = 200) {
        Pump();
        bool ok = client->Answer(path, status, json.empty() ? std::string() : Packed(json));
        Pump();
        return ok;
    }
    // Fires the oldest scheduled re-poll.
    void Fire() {
        ASSERT_FALSE(delayed.empty());
        // The callback is moved out and its entry erased before the call, because the call may
        // schedule another delay and grow the vector it came from.
        auto f = std::move(delayed.front().f);
        delayed.erase(delayed.begin());
        f();
    }
    int Sent(const std::string& path) const {
        int n = 0;
        // Compares the end of the URL, so what precedes the path does not matter. The size test
        // comes first because the subtraction is unsigned and would wrap for a URL shorter than
        // the path.
        for (const auto& s : client->sent)
            if (s.url.size() >= path.size() && s.url.compare(s.url.size() - path.size(), path.size(), path) == 0) ++n;
        return n;
    }
    // Answers `polls` pending polls of the order in flight, firing the re-poll after each but the last.
    void StayPending(int polls) {
        // A number of polls needs one re-poll fewer. StayPending(3) answers three, fires two and
        // leaves the wait scheduled by the third in delayed, so a caller can go on with Fire.
        for (int i = 0; i < polls; ++i) {
            ASSERT_TRUE(Reply("pollingOrder", kPending)) << "poll " << i;
            if (i + 1 < polls) Fire();
        }
    }
};

TEST_F(OrderRun, EmptyListCompletesAfterOneRequest) {
    // A list reply without its orders member must count as an empty list. The second round also
    // shows that a finished run does not block the next Start.
    for (const char* reply : {R"({"ts":1,"success":true,"orders":[]})", R"({"ts":1,"success":true})"}) {
        overs = 0;
        Start(false);
        ASSERT_TRUE(Reply("requestOrder", reply));
        EXPECT_EQ(overs, 1) << reply;
    }
    EXPECT_EQ(Sent("pollingOrder"), 0);
    EXPECT_FALSE(PayHelper::Instance().Running());
}

TEST_F(OrderRun, LongWaitPendingOrderIsPolledTenTimesOnItsSchedule) {
    Start(true);
    ASSERT_TRUE(Reply("requestOrder", Orders(1)));
    StayPending(10);
    EXPECT_EQ(Sent("pollingOrder"), 10);
    // Ten polls have nine waits between them, 122 seconds in total. The tenth pending reply
    // schedules nothing and ends the run instead.
    EXPECT_EQ(waits, (std::vector<float>{1, 1, 5, 5, 10, 20, 20, 30, 30}));
    EXPECT_TRUE(delayed.empty());
    EXPECT_EQ(overs, 1);
    EXPECT_EQ(Sent("removeOrder"), 0);
    EXPECT_TRUE(goods.empty());
}

TEST_F(OrderRun, ShortWaitPollsEachPendingOrderOnceWithoutWaiting) {
    Start(false);
    ASSERT_TRUE(Reply("requestOrder", Orders(3)));
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(Reply("pollingOrder", kPending));
    EXPECT_EQ(Sent("pollingOrder"), 3);
    EXPECT_TRUE(waits.empty());
    EXPECT_EQ(overs, 1);
}

// The run starts with a long wait, yet a paid first order switches the rest to a single poll: the
// second order stays pending and the run ends with no wait requested.
TEST_F(OrderRun, AfterAPaidOrderTheRestArePolledOnce) {
    Start(true);
    ASSERT_TRUE(Reply("requestOrder", Orders(2)));
    ASSERT_TRUE(Reply("pollingOrder", kPaid));
    EXPECT_EQ(goods, std::vector<int>{600});
    ASSERT_FALSE(NativeMgr::Instance().payTracked.empty());
    EXPECT_EQ(NativeMgr::Instance().payTracked.back(), "diamonds_0");
    EXPECT_EQ(StandInLog::Get().Last("AnalyticsReport::ChargeSuccess"), "T0");
    // The removal is not awaited: the next poll is already queued behind it,
    // and a refused removal changes nothing.
    ASSERT_TRUE(Reply("removeOrder", R"({"ts":1,"success":false})"));
    ASSERT_TRUE(Reply("pollingOrder", kPending));
    EXPECT_EQ(Sent("pollingOrder"), 2);
    EXPECT_EQ(Sent("removeOrder"), 1);
    EXPECT_TRUE(waits.empty());
    EXPECT_EQ(overs, 1);
}

// The nine waits form one list used up by the whole run, not a new one per order. The first order
// takes 1, 1 and 5, so the second begins at the fourth entry and gets 5, 10, 20, 20, 30, 30.
TEST_F(OrderRun, RetryPositionBelongsToTheRun) {
    Start(true);
    ASSERT_TRUE(Reply("requestOrder", Orders(2)));
    StayPending(3);
    Fire();
    // Status 2 is a failed order: its error goes to the bug report, it is removed without handing
    // over goods, and the next order follows.
    ASSERT_TRUE(Reply("pollingOrder", R"({"ts":1,"success":true,"status":2,"error":"bad receipt"})"));
    ASSERT_TRUE(Reply("removeOrder", R"({"ts":1,"success":true})"));
    ASSERT_FALSE(BugReport::events.empty());
    EXPECT_EQ(BugReport::events.back().first,
              "IAP Error Server send Error : bad receipt : gamechanel GooglePlay");
    waits.clear();
    StayPending(7);
    EXPECT_EQ(waits, (std::vector<float>{5, 10, 20, 20, 30, 30}));
    EXPECT_EQ(Sent("pollingOrder"), 4 + 7);
    EXPECT_EQ(overs, 1);
    EXPECT_TRUE(goods.empty());
}

TEST_F(OrderRun, PollFieldsFollowTheChannelTable) {
    OrderStruct o("bundle", "diamonds_1", "TID", "RECEIPT", int64_t{77});
    struct Case {
        GameChannel channel;
        // The four positions go out as transId, receipt, sign and ts. The test channel yields an
        // empty vector, and a run on that channel completes without polling its orders.
        std::vector<std::string> fields;
    } cases[] = {
        {GameChannel::APPSTORE, {"bundle", "RECEIPT", "", ""}},
        {GameChannel::YJ, {"TID", "", "", "77"}},
        {GameChannel::HWOVERSEA, {"TID", "", "", "77"}},
        {GameChannel::GOOGLEPLAY, {"bundle", "TID", "RECEIPT", ""}},
        {GameChannel::TEST, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PayHelper::PollFields(o, static_cast<int>(c.channel)), c.fields) << static_cast<int>(c.channel);

    // On the wire, Google Play's shift as the order service reads it.
    Start(false);
    ASSERT_TRUE(Reply("requestOrder", Orders(1)));
    Pump();
    auto body = nlohmann::json::parse(client->sent.back().body);
    EXPECT_EQ(body["transId"], "test.bundle");
    EXPECT_EQ(body["receipt"], "T0");
    EXPECT_EQ(body["sign"], "R0");
    EXPECT_EQ(body["ts"], "");
}

TEST_F(OrderRun, TestChannelSkipsPendingOrdersAndCompletes) {
    GameConfig::GAME_CHANNEL = GameChannel::TEST;
    Start(true);
    ASSERT_TRUE(Reply("requestOrder", Orders(2)));
    EXPECT_EQ(overs, 1);
    EXPECT_EQ(Sent("pollingOrder"), 0);
}

TEST_F(OrderRun, RequestsEndingWithoutReplyCompleteTheRun) {
    struct Case {
        const char* name;
        bool atPoll;
        long status;
    } cases[] = {{"list lost", false, 500}, {"list closed", false, 404}, {"poll closed", true, 404},
                 {"poll failed", true, 500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HttpConnection::Instance().Init();
        overs = 0;
        Start(true);
        // The poll cases list two orders, but overs is already 1 after the first poll fails: a
        // lost poll ends the run instead of moving on to the second order.
        if (c.atPoll) {
            ASSERT_TRUE(Reply("requestOrder", Orders(2)));
        }
        ASSERT_TRUE(Reply(c.atPoll ? "pollingOrder" : "requestOrder", "", c.status));
        EXPECT_EQ(overs, 1);
        EXPECT_FALSE(PayHelper::Instance().Running());
        EXPECT_TRUE(delayed.empty());
    }
}

TEST_F(OrderRun, ANewRunEndsTheOldOneAndDropsItsRepoll) {
    int firstOvers = 0;
    PayHelper::Instance().StartOrder([&] { ++firstOvers; }, nullptr, true);
    ASSERT_TRUE(Reply("requestOrder", Orders(1)));
    ASSERT_TRUE(Reply("pollingOrder", kPending));
    ASSERT_EQ(delayed.size(), 1u);

    Start(false);
    EXPECT_EQ(firstOvers, 1);  // the replaced run's caller closes its mask
    ASSERT_TRUE(Reply("requestOrder", Orders(1)));
    // The new run's own poll is part of this count, so a poll from the stale callback would show
    // as one more.
    const int polls = Sent("pollingOrder");
    Fire();  // the old run's re-poll fires into the new run
    Pump();
    EXPECT_EQ(Sent("pollingOrder"), polls);
    ASSERT_TRUE(Reply("pollingOrder", kPaid));
    EXPECT_EQ(goods, std::vector<int>{600});
    EXPECT_EQ(overs, 1);
    EXPECT_EQ(firstOvers, 1);
}

TEST_F(OrderRun, ALatePaidReplyOfAReplacedRunStillDeliversItsGoods) {
    std::vector<int> oldGoods;
    PayHelper::Instance().StartOrder([] {}, [&](const IAPRes& r) { oldGoods.push_back(r.gem); }, false);
    ASSERT_TRUE(Reply("requestOrder", Orders(2)));
    Pump();  // the poll is in flight
    Start(false);
    // This answers the replaced run's poll. Its goods go to the callback given with that run and
    // the order is still removed, while goods, the new run's list, stays empty.
    ASSERT_TRUE(Reply("pollingOrder", kPaid));
    EXPECT_EQ(oldGoods, std::vector<int>{600});
    ASSERT_TRUE(Reply("requestOrder", Orders(0)));
    Pump();
    EXPECT_EQ(Sent("removeOrder"), 1);
    EXPECT_EQ(overs, 1);
    EXPECT_TRUE(goods.empty());
}

TEST_F(OrderRun, SavingAnOrderHandsOverTheReplyOrNothing) {
    std::vector<std::string> heard;
    // The null test must come first: a failed request hands over no reply at all, while a refusal
    // hands over one with success false.
    auto keep = [&](std::shared_ptr<OrderRes> r) { heard.push_back(!r ? "none" : r->success ? "saved" : "refused"); };
    OrderStruct o("bundle", "diamonds_1", "TID", "RECEIPT", std::string("TOKEN"));
    PayHelper::Instance().AddWaitOrder(o, keep);
    ASSERT_TRUE(Reply("saveOrder", R"({"ts":1,"success":true})"));
    auto body = nlohmann::json::parse(client->sent.back().body);
    EXPECT_EQ(body["orderStruct"]["transKey"], "TOKEN");
    EXPECT_EQ(body["orderStruct"]["times"], nullptr);
    PayHelper::Instance().AddWaitOrder(o, keep);
    ASSERT_TRUE(Reply("saveOrder", R"({"ts":1,"success":false})"));
    PayHelper::Instance().AddWaitOrder(o, keep);
    ASSERT_TRUE(Reply("saveOrder", "", 500));
    EXPECT_EQ(heard, (std::vector<std::string>{"saved", "refused", "none"}));
    EXPECT_FALSE(PayHelper::Instance().Running());
    EXPECT_EQ(Sent("requestOrder"), 0);
}

// The host's store over the bridge's order road: paid with the sandbox's
// receipt, saved, finished in the store, settled by a long-wait run, and a
// purchase whose save failed handed over again at the next start.
struct StoreRoad : OrderRun {
    void SetUp() override {
        OrderRun::SetUp();
        // A store of this test's own: no purchase left unfinished by another.
        std::filesystem::remove(FileSystem::PathOf(HostActivity::UNFINISHED_FILE));
        NativeMgr::DestroyInstance();
        HostActivity::Reset();
        PayHelper::InstallStore();
    }
    void TearDown() override {
        HostActivity::storePay = nullptr;
        std::filesystem::remove(FileSystem::PathOf(HostActivity::UNFINISHED_FILE));
        QVProxy::saveOrder = nullptr;
        QVProxy::startOrder = nullptr;
        NativeMgr::DestroyInstance();
        HostActivity::Reset();
        TipTools::CloseMaskLoading();
        OrderRun::TearDown();
    }
    // The lobby's answer, then the host's messages handed to the bridge as between frames.
    bool Reply(const char* path, const std::string& json, long status = 200) {
        // This hides OrderRun::Reply instead of overriding it, so StayPending would still use the
        // base version and skip the host. The host is pumped before, so that a waiting message can
        // produce the request, and after, to deliver what the reply set off.
        NativeMgr::Instance().PumpHost();
        const bool ok = OrderRun::Reply(path, json, status);
        NativeMgr::Instance().PumpHost();
        Pump();
        return ok;
    }
    std::vector<HostPurchase>& Unfinished() { return HostActivity::Current().unfinished; }
    void Buy() {
        NativeMgr::Instance().BuyProduct("diamonds_80", [this](const IAPRes& r) { goods.push_back(r.gem); });
    }
};

TEST_F(StoreRoad, APurchaseIsPaidSavedFinishedAndSettled) {
    Buy();
    EXPECT_TRUE(TipTools::maskShown);
    ASSERT_TRUE(Reply("sandbox/receipt", R"({"ts":1,"success":true,"receipt":"sandbox-receipt.X","sign":"s"})"));
    // The purchase is held as unfinished once the receipt arrives, before the save is answered,
    // and leaves the list at a successful save.
    ASSERT_EQ(Unfinished().size(), 1u);
    Pump();
    auto save = nlohmann::json::parse(client->sent.back().body)["orderStruct"];
    EXPECT_EQ(save["productKey"], "diamonds_80");
    EXPECT_EQ(save["receipt"], "sandbox-receipt.X");
    // transcationId is itself JSON text inside the JSON body, hence the second parse.
    EXPECT_EQ(nlohmann::json::parse(save["transcationId"].get<std::string>())["productId"], "diamonds_80");
    EXPECT_FALSE(save["transKey"].get<std::string>().empty());  // Google Play's token
    ASSERT_TRUE(Reply("saveOrder", R"({"ts":1,"success":true})"));
    EXPECT_TRUE(Unfinished().empty());
    EXPECT_EQ(StandInLog::Get().Count("AnalyticsReport::ChargeBegin"), 1);
    ASSERT_TRUE(Reply("requestOrder", Orders(1)));
    ASSERT_TRUE(Reply("pollingOrder", kPending));
    Fire();  // long wait: polled again
    ASSERT_TRUE(Reply("pollingOrder", kPaid));
    EXPECT_EQ(goods, std::vector<int>{600});
    EXPECT_FALSE(TipTools::maskShown);
    for (const auto& e : StandInLog::Get().Entries()) EXPECT_EQ(e.detail.find("sandbox-receipt"), std::string::npos);
}

TEST_F(StoreRoad, AFailedSaveStartsNoRunAndTheNextStartSavesItAgain) {
    Buy();
    ASSERT_TRUE(Reply("sandbox/receipt", R"({"ts":1,"success":true,"receipt":"sandbox-receipt.X"})"));
    ASSERT_TRUE(Reply("saveOrder", R"({"ts":1,"success":false})"));
    EXPECT_FALSE(TipTools::maskShown);
    Pump();
    // The refused save leaves the purchase in the store and starts no run, since the server has
    // accepted no order to settle.
    EXPECT_EQ(Sent("requestOrder"), 0);
    ASSERT_EQ(Unfinished().size(), 1u);
    // The next start is a new process: its store finds the purchase it kept.
    HostActivity::Reset();
    // Empty memory here proves that the entry seen after ReportUnfinished was read back from what
    // the store kept.
    ASSERT_TRUE(Unfinished().empty());
    NativeMgr::Instance().ReportUnfinished();
    NativeMgr::Instance().PumpHost();
    ASSERT_EQ(Unfinished().size(), 1u);
    ASSERT_TRUE(Reply("saveOrder", R"({"ts":1,"success":true})"));
    EXPECT_TRUE(Unfinished().empty());
    EXPECT_EQ(Sent("saveOrder"), 2);
}

TEST_F(StoreRoad, NoReceiptNoPurchaseAndTheTestChannelOnlySaysSo) {
    Buy();
    ASSERT_TRUE(Reply("sandbox/receipt", "", 404));
    EXPECT_FALSE(TipTools::maskShown);
    EXPECT_TRUE(Unfinished().empty());
    EXPECT_EQ(LastText(), "Payment failed.");
    TipTools::dialogs.clear();  // the single-mode dialog would hold back the next
    GameConfig::GAME_CHANNEL = GameChannel::TEST;
    // Taken before the purchase, so the comparison after Pump shows that the test channel sent
    // nothing, not even the receipt request.
    const size_t sent = client->sent.size();
    Buy();
    Pump();
    EXPECT_EQ(client->sent.size(), sent);
    EXPECT_EQ(LastText(), "该版本不支持支付");
}

}  // namespace
