// The mailbox sync against the stand-in server: filing by category, the
// acknowledgements, orders handed back to the order service (acknowledged
// only once saved, never lost), and one sync at a time.
#include <gtest/gtest.h>

#include "core/KeelhornFileMgr.h"
#include "lobby/personal/mail/EmailPop.h"
#include "lobby/personal/mail/MailStore.h"
#include "lobby/personal/mail/MailSystem.h"
#include "core/TextTool.h"
#include "engine/GameObject.h"
#include "session/LobbyMarks.h"
#include "session/MasterSeam.h"
#include "session/Player.h"
#include "tests/lobby/personal/screens/PersonalFixture.h"
#include "lobby/personal/PersonalUi.h"
#include "widgets/ScrollView.h"

namespace {

struct Sync : PersonalFixture {
    void SetUp() override {
        PersonalFixture::SetUp();
        MailSystem::Instance().Reset();
        MailSystem::saveOrder = nullptr;
        MailSystem::Instance().checkOrder = nullptr;
        Login();
    }
    void TearDown() override {
        MailSystem::saveOrder = nullptr;
        MailSystem::Instance().checkOrder = nullptr;
        MailSystem::Instance().Reset();
        PersonalFixture::TearDown();
    }
    static std::string Mail(const std::string& id, const std::string& category, json content = nullptr,
                            json extra = json::object()) {
        json m{{"mailId", id}, {"category", category}};
        if (!content.is_null()) m["content"] = content;
        m.update(extra);
        return m.dump();
    }
    static std::string Order(const std::string& id, const std::string& trans) {
        return Mail(id, "ORDER", nullptr, {{"transId", trans}, {"productId", "diamonds_1"}});
    }
    void Listed(const std::vector<std::string>& mails) { Queue("listMails", {{"success", true}, {"mails", mails}}); }
    std::vector<std::string> Acked() const {
        std::vector<std::string> ids;
        for (const auto& [path, body] : sent)
            if (path == "removeMails")
                for (const auto& id : body["mailIds"]) ids.push_back(id.get<std::string>());
        return ids;
    }
    void Run() {
        MailSystem::Instance().GetMails();
        ui.Frames(8);
    }
    // The mail window open on its inbox, and what its list shows.
    engine::Ref<EmailPop> OpenWindow() {
        engine::Ref<EmailPop> pop(EmailPop::Open(panelGo, nullptr));
        ui.Frames(2);
        return pop;
    }
    static int Items(EmailPop& pop) { return pop.tableItem->transform().childCount(); }
    static std::string FirstText(EmailPop& pop) {
        return personal::TextOf(personal::Child(&pop.tableItem->transform().GetChild(0)->gameObject(), "LabelContent"));
    }
    static widgets::ScrollView* ListOf(EmailPop& pop) { return pop.tableItem->GetComponentInParent<widgets::ScrollView>(); }
};

TEST_F(Sync, MailsAreFiledByCategoryAndAcknowledgedOnce) {
    json gift0{{"msgType", 15}, {"gem", 0}, {"id", "a"}, {"ts", now}};
    json donate{{"from", "d"}, {"shipId", 1}, {"moduleIdx", 2}, {"realCount", 3}};
    KeelhornFileMgr::Instance().SaveEmail({Mail("e-old", "EMAIL", gift0)});
    Listed({Mail("e-old", "EMAIL", gift0), Mail("e-new", "EMAIL", gift0), Mail("d1", "DONATE", donate),
            Mail("d2", "DONATE", donate), Mail("", "EMAIL", gift0), Mail("p1", "PAYMENT", json{{"productId", "x"}}),
            Mail("z", "SOMETHING"), "not json", Mail("d-bad", "DONATE", json{{"realCount", "three"}}),
            Mail("d-none", "DONATE")});
    Run();
    std::vector<std::string> stored;
    for (const auto& m : KeelhornFileMgr::Instance().LoadEmail()) stored.push_back(mail_store::MailIdOf(m));
    EXPECT_EQ(stored, (std::vector<std::string>{"e-old", "e-new", ""}));
    EXPECT_FALSE(EmailPopMarks::hasGiftMail);  // a gift of 0 gems
    ASSERT_EQ(player->donateNotices.size(), 1u);
    EXPECT_EQ(player->donateNotices[0].count, 6);
    EXPECT_EQ(KeelhornFileMgr::Instance().LoadPayment().size(), 1u);
    EXPECT_TRUE(KeelhornFileMgr::Instance().LoadHasEmail());
    EXPECT_TRUE(KeelhornFileMgr::Instance().LoadHasPayment());
    // The empty id, the unreadable text, the unknown category and the donations
    // that could not be read are not acknowledged.
    EXPECT_EQ(Acked(), (std::vector<std::string>{"e-old", "e-new", "d1", "d2", "p1"}));
}

// A mailbox reply refused for its shape (more mails than any reply holds)
// files nothing and says so on the lobby root, as every unreadable reply does.
TEST_F(Sync, AnUnreadableMailboxSaysSoOnTheLobbyRoot) {
    std::vector<std::pair<engine::Transform*, std::string>> tips;
    const auto shownBefore = TextTool::warnTipShow;
    TextTool::warnTipShow = [&](engine::GameObject* module, const std::string& key, const std::vector<std::string>&) {
        tips.emplace_back(module ? module->transform().parent() : nullptr, key);
    };
    engine::GameObject* root = engine::GameObject::Create("LobbyRoot");
    MasterSeam::messageArea = [root] { return &root->transform(); };
    Listed(std::vector<std::string>(20001, Mail("m", "EMAIL", json{{"msgType", 15}, {"gem", 0}})));
    Run();
    MasterSeam::messageArea = nullptr;
    TextTool::warnTipShow = shownBefore;
    EXPECT_TRUE(KeelhornFileMgr::Instance().LoadEmail().empty());
    EXPECT_TRUE(Acked().empty());
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0].first, &root->transform());
    EXPECT_EQ(tips[0].second, "The server's answer could not be read, please try again.");
}

// What is acknowledged is what the mail window shows: a mail that does not
// read, or that the window would not show, stays on the server; another mail
// under a stored id is kept beside it, the same mail again is not.
TEST_F(Sync, OnlyMailsThatAreStoredAndShownAreAcknowledged) {
    constexpr int64_t DAY = 86400;
    auto notice = [&](int type, int64_t ts, json extra = json::object()) {
        json c{{"msgType", type}, {"ts", ts}, {"id", "s-1"}, {"name", "Sender"}, {"gem", 0}, {"content", "hi"}};
        c.update(extra);
        return c;
    };
    Listed({Mail("kick", "EMAIL", notice(3, now - 10)),
            Mail("gem-text", "EMAIL", notice(15, now, {{"gem", "five"}})),
            Mail("ts-neg", "EMAIL", notice(15, -5)),
            Mail("type-99", "EMAIL", notice(99, now)),
            Mail("old", "EMAIL", notice(7, now - 8 * DAY)),
            Mail("delayed", "EMAIL", notice(12, now - 30 * DAY)),
            Mail("content-text", "EMAIL", "a text"),
            Mail("twin", "EMAIL", notice(15, now - 3, {{"content", "first"}})),
            Mail("twin", "EMAIL", notice(15, now - 2, {{"content", "second"}})),
            Mail("again", "EMAIL", notice(10, now - 1)),
            Mail("again", "EMAIL", notice(10, now - 1)),
            Mail("pay-neg", "PAYMENT", json{{"productId", "x"}, {"ts", -5}}),
            Mail("pay-bad", "PAYMENT", json{{"productId", "x"}, {"packContent", "lots"}}),
            Mail("pay", "PAYMENT", json{{"productId", "x"}, {"ts", now}})});
    Run();
    std::vector<std::string> stored;
    for (const auto& m : KeelhornFileMgr::Instance().LoadEmail()) stored.push_back(mail_store::MailIdOf(m));
    EXPECT_EQ(stored, (std::vector<std::string>{"kick", "delayed", "twin", "twin", "again"}));
    EXPECT_EQ(KeelhornFileMgr::Instance().LoadPayment().size(), 1u);
    EXPECT_EQ(Acked(), (std::vector<std::string>{"kick", "delayed", "twin", "again", "pay"}));

    // Each stored mail is an item in the window.
    engine::Ref<EmailPop> pop(EmailPop::Open(panelGo, nullptr));
    ui.Frames(2);
    ASSERT_TRUE(pop && pop->tableItem);
    EXPECT_EQ(pop->tableItem->transform().childCount(), 5);
    std::vector<std::string> rows;
    for (int i = 0; i < pop->tableItem->transform().childCount(); ++i)
        rows.push_back(pop->tableItem->transform().GetChild(i)->gameObject().name);
    // Newest first: both mails under one id are there.
    EXPECT_EQ(rows, (std::vector<std::string>{"Mail0", "Gift1", "Gift2", "Delayed3", "Mail4"}));
    pop->BackClick();
    ui.Frames(1);
}

TEST_F(Sync, AGiftWithGemsMarksTheTopBarAndARefusedListingFilesNothing) {
    Listed({Mail("g", "EMAIL", json{{"msgType", 15}, {"gem", 200}, {"id", "a"}, {"ts", now}})});
    Run();
    EXPECT_TRUE(EmailPopMarks::hasGiftMail);
    Run();  // refused
    EXPECT_EQ(Sent("listMails"), 2);
    EXPECT_EQ(Sent("removeMails"), 1);
}

TEST_F(Sync, OrdersAreAcknowledgedOnlyOnceSavedAndTheUnsavedOneStaysForALaterSync) {
    std::vector<std::string> saves;
    MailSystem::saveOrder = [&](const OrderStruct& o, std::function<void(bool)> done) {
        saves.push_back(*o.transcationId);
        done(*o.transcationId != "t2");  // the second ends without reply
    };
    int checks = 0;
    MailSystem::Instance().SetAction([&] {
        ++checks;
        MailSystem::Instance().GetMails();  // the chain's follow-up sync
    });
    Listed({Order("o1", "t1"), Order("o2", "t2"), Order("o3", "t3")});
    Listed({Order("o2", "t2")});  // what the server still holds
    Run();
    EXPECT_EQ(saves, (std::vector<std::string>{"t1", "t2", "t3"}));
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(Acked(), (std::vector<std::string>{"o1", "o3"}));
    EXPECT_EQ(Sent("listMails"), 2);  // the follow-up left t2 alone
    EXPECT_FALSE(MailSystem::Instance().Running());

    // A later sync tries it again; now it is saved and acknowledged.
    Listed({Order("o2", "t2")});
    MailSystem::saveOrder = [&](const OrderStruct& o, std::function<void(bool)> done) {
        saves.push_back(*o.transcationId);
        done(true);
    };
    MailSystem::Instance().checkOrder = nullptr;
    Run();
    EXPECT_EQ(saves.back(), "t2");
    EXPECT_EQ(Acked(), (std::vector<std::string>{"o1", "o3", "o2"}));
}

TEST_F(Sync, OrdersGoThroughTheOrderServiceAsSaveOrder) {
    Listed({Order("o1", "t1")});
    Queue("saveOrder", {{"success", true}});
    Run();
    ASSERT_EQ(Sent("saveOrder"), 1);
    EXPECT_EQ(Acked(), std::vector<std::string>{"o1"});
    Listed({Order("o1", "t1")});
    Run();  // "saveOrder" refused this time
    EXPECT_EQ(Sent("saveOrder"), 2);
    EXPECT_EQ(Acked(), std::vector<std::string>{"o1"});
}

TEST_F(Sync, ANewMailDuringASyncRunsOneMoreAfterIt) {
    holdPaths = {"listMails"};
    MailSystem::Instance().GetMails();
    ui.Frames(2);
    MailSystem::Instance().GetMails();
    MailSystem::Instance().GetMails();
    ui.Frames(2);
    EXPECT_EQ(Sent("listMails"), 1);
    Listed({Mail("a", "PAYMENT", json{{"productId", "x"}})});
    Release("listMails");
    ui.Frames(4);
    EXPECT_EQ(Sent("listMails"), 2);  // one more, not two
    Release("listMails");
    ui.Frames(4);
    EXPECT_FALSE(MailSystem::Instance().Running());
}

TEST_F(Sync, MailsFiledWhileTheMailWindowIsOpenComeIntoItsListOnceNoFingerHoldsIt) {
    json gift{{"msgType", 15}, {"gem", 0}, {"id", "a"}, {"ts", now}, {"content", "first"}};
    KeelhornFileMgr::Instance().SaveEmail({Mail("e1", "EMAIL", gift)});
    KeelhornFileMgr::Instance().SaveHasPayment(false);
    engine::Ref<EmailPop> pop = OpenWindow();
    ASSERT_TRUE(pop);
    auto items = [&] { return Items(*pop); };
    auto firstText = [&] { return FirstText(*pop); };
    ASSERT_EQ(items(), 1);
    auto* sv = ListOf(*pop);
    ASSERT_TRUE(sv);
    // A mail pushed while a finger holds the list: the list stays as it is under it.
    sv->Press(true);
    gift["content"] = "second";
    Listed({Mail("e2", "EMAIL", gift)});
    Run();
    EXPECT_EQ(items(), 1);
    sv->Press(false);
    ui.Frames(2);
    ASSERT_EQ(items(), 2);
    EXPECT_EQ(firstText(), "second");
    EXPECT_FALSE(KeelhornFileMgr::Instance().LoadHasEmail());  // seen where it came
    // A purchase filed while the gift code shows: the purchases tab's mark lights.
    ui.Tap("PopEmail/GridMenu/Tab3");
    ui.Frames(1);
    EXPECT_FALSE(Shown("PopEmail/GridMenu/Tab2/SpriteMark"));
    Listed({Mail("p1", "PAYMENT", json{{"productId", "diamonds_80"}, {"ts", now}})});
    Run();
    EXPECT_TRUE(Shown("PopEmail/GridMenu/Tab2/SpriteMark"));
    engine::DestroyImmediate(&pop->gameObject());
}

// Read further down a long inbox, the list keeps its place when a mail comes: the
// new one is made into the list once the player is back at its start, where it shows.
TEST_F(Sync, AMailFiledWhileTheInboxIsReadFurtherDownWaitsUntilTheListIsBackAtItsStart) {
    std::vector<std::string> mails;
    const int n = static_cast<int>(EmailPop::INBOX_PAGE) + 10;
    for (int i = 0; i < n; ++i)
        mails.push_back(Mail("m" + std::to_string(i), "EMAIL",
                             json{{"msgType", 15}, {"gem", 0}, {"id", "a"}, {"ts", now}, {"content", "mail " + std::to_string(i)}}));
    KeelhornFileMgr::Instance().SaveEmail(mails);
    engine::Ref<EmailPop> pop = OpenWindow();
    ASSERT_TRUE(pop);
    auto items = [&] { return Items(*pop); };
    auto firstText = [&] { return FirstText(*pop); };
    auto* sv = ListOf(*pop);
    ASSERT_TRUE(sv);
    ASSERT_EQ(items(), static_cast<int>(EmailPop::INBOX_PAGE));
    sv->SetDragAmount(0, 0.5f);
    ui.Frames(2);
    const engine::Vector3 at = sv->transform().localPosition();

    Listed({Mail("new", "EMAIL", json{{"msgType", 15}, {"gem", 0}, {"id", "a"}, {"ts", now}, {"content", "new"}})});
    Run();
    ui.Frames(2);
    EXPECT_EQ(firstText(), "mail " + std::to_string(n - 1));
    EXPECT_EQ(sv->transform().localPosition().y, at.y);
    // The rest of the inbox still comes as the player scrolls on down.
    sv->SetDragAmount(0, 1);
    ui.Frames(2);
    EXPECT_EQ(items(), n);

    sv->ResetPosition();
    ui.Frames(2);
    EXPECT_EQ(firstText(), "new");
    engine::DestroyImmediate(&pop->gameObject());
}

}  // namespace
