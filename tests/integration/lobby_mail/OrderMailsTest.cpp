// Order mails against the sandbox lobby: three paid orders mailed to the
// player, the second "saveOrder" never answered; after the client starts
// over, every order is saved with the lobby once and none is lost from the
// mailbox before it was. On the store channel a paid order mail is saved,
// polled and settled: its diamonds come once and the order is gone.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/GameConfig.h"
#include "core/KeelhornFileMgr.h"
#include "lobby/personal/mail/MailSystem.h"
#include "session/HttpConnection.h"
#include "session/OutsiderIO.h"
#include "session/PayHelper.h"
#include "session/records/ReplyRecords.h"
#include "platform/NativeMgr.h"
#include "platform/host/HostActivity.h"
#include "ui/TipTools.h"
#include "tests/support/SandboxLobby.h"

namespace {

struct OrderMails : testing_support::SandboxLobbyTest {
    void TearDown() override {
        GameConfig::GAME_CHANNEL = GameChannel::TEST;
        NativeMgr::DestroyInstance();
        HostActivity::Reset();
        MailSystem::Instance().Reset();
        MailSystem::Instance().checkOrder = nullptr;
        MailSystem::saveOrder = nullptr;
        SandboxLobbyTest::TearDown();
    }
    std::set<std::string> ServerOrders() {
        std::set<std::string> ids;
        int n = 0;
        std::shared_ptr<OrderRes> r;
        OutsiderIO::RequestOrder(testing_support::Keep(r, n));
        PumpUntil([&] { return n > 0; });
        if (r)
            for (const auto& o : r->orders) ids.insert(o.transcationId.value_or(""));
        return ids;
    }
    size_t Mailbox() {
        int n = 0;
        std::shared_ptr<GetMailsRes> r;
        OutsiderIO::GetMailsMsg(testing_support::Keep(r, n), current->id);
        PumpUntil([&] { return n > 0; });
        return r ? r->mails.size() : 99;
    }
};

TEST_F(OrderMails, AnUnansweredSaveLosesNoOrderAndTheRestartSavesEachOnce) {
    auto p = Login("orders");
    ASSERT_TRUE(p);
    current = p;
    KeelhornFileMgr::Instance().SetPlayerData(p);
    std::set<std::string> trans;
    for (int i = 0; i < 3; ++i) {
        auto r = sandbox->World("order-mail", {{"id", p->id}, {"productId", "pack_new_1"}});
        ASSERT_TRUE(r.is_object() && r.contains("transId")) << r.dump();
        trans.insert(r["transId"].get<std::string>());
    }
    // The second save is never answered: its retry dialog stays up.
    int handed = 0;
    MailSystem::saveOrder = [&](const OrderStruct& o, std::function<void(bool)> done) {
        if (++handed == 2) EXPECT_TRUE(sandbox->FailNext("saveOrder", "hang", 1));
        PayHelper::Instance().AddWaitOrder(o, [done](std::shared_ptr<OrderRes> r) { done(r && r->success); });
    };
    int saved = 0;
    ended.clear();
    MailSystem::Instance().GetMails();
    ASSERT_TRUE(PumpUntil([&] {
        saved = 0;
        for (const auto& e : ended) saved += e == "recv saveOrder";
        return saved == 1 && handed == 2 && Ended("recv", "removeMails");
    })) << testing::PrintToString(ended);
    EXPECT_EQ(Mailbox(), 2u);  // only the saved order's mail was acknowledged

    // The client starts over (its transport and its session), and syncs again.
    TipTools::Reset();
    HttpConnection::Instance().Init();
    MailSystem::Instance().Reset();
    MailSystem::saveOrder = nullptr;
    MailSystem::Instance().GetMails();
    ASSERT_TRUE(PumpUntil([&] { return !MailSystem::Instance().Running(); }, 20));
    PumpUntil([] { return false; }, 1.0);  // the last acknowledgement
    EXPECT_EQ(Mailbox(), 0u);
    EXPECT_EQ(ServerOrders(), trans);
}

TEST_F(OrderMails, OnTheStoreChannelAPaidOrderMailBringsItsDiamondsOnce) {
    GameConfig::GAME_CHANNEL = GameChannel::GOOGLEPLAY;
    HostActivity::Reset();
    HostActivity::Current().answers["GetPackageName"] = "com.keelhorn.gp";
    auto p = Login("store-orders");
    ASSERT_TRUE(p);
    current = p;
    KeelhornFileMgr::Instance().SetPlayerData(p);
    const int gemBefore = p->gem;
    auto mail = sandbox->World("order-mail", {{"id", p->id}, {"productId", "diamonds_500"}, {"payAfter", 0}});
    ASSERT_TRUE(mail.contains("transId")) << mail.dump();
    // As the lobby root does: the orders the sync saved are settled by the pending-order check.
    std::vector<IAPRes> goods;
    int runs = 0;
    bool over = false;
    MailSystem::Instance().SetAction([&] {
        if (++runs > 1) return;
        PayHelper::Instance().StartOrder([&] { over = true; }, [&](const IAPRes& r) { goods.push_back(r); }, true);
    });
    MailSystem::Instance().GetMails();
    ASSERT_TRUE(PumpUntil([&] { return over; }, 20)) << testing::PrintToString(ended);
    ASSERT_EQ(goods.size(), 1u);
    EXPECT_EQ(goods[0].status, 1);
    EXPECT_EQ(goods[0].gem, gemBefore + 500);
    EXPECT_TRUE(ServerOrders().empty());  // removed once paid
    // A second run finds nothing more to pay.
    over = false;
    PayHelper::Instance().StartOrder([&] { over = true; }, [&](const IAPRes& r) { goods.push_back(r); }, true);
    ASSERT_TRUE(PumpUntil([&] { return over; }, 20));
    EXPECT_EQ(goods.size(), 1u);
}

}  // namespace
