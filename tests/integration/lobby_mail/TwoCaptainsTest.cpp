// Two clients against the sandbox lobby, driven in turn through the screens:
// A mails B gems from B's card; B hears "NEW_MAIL", finds the gift in the
// inbox, marks A as junk and A's gift mails go; then A promotes, demotes and
// kicks B from the card, and B's rank and legion follow the pushes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/Resources.h"
#include "engine/Template.h"
#include "lobby/personal/PersonalUi.h"
#include "lobby/personal/PushMsgData.h"
#include "lobby/personal/mail/EmailPop.h"
#include "lobby/personal/mail/GemGift.h"
#include "lobby/personal/mail/MailStore.h"
#include "lobby/personal/mail/MailSystem.h"
#include "lobby/personal/profile/PlayerWindowView.h"
#include "session/ChatSocket.h"
#include "session/MasterSeam.h"
#include "session/OutsiderIO.h"
#include "session/records/ReplyRecords.h"
#include "tests/integration/lobby_mail/ScreensLive.h"

namespace {

// Both captains live in one process, so whose screens and saved data are active is shared state
// that Turn switches. B's pushes wait in bSocket meanwhile and are applied once B's turn comes.
struct TwoCaptains : testing_support::ScreensLive {
    std::shared_ptr<Player> a, b;
    std::vector<BatAction> bSocket;  // B's pushes, read on B's turn
    engine::Ref<PlayerWindowView> card;

    void TearDown() override {
        // The hook is static and the mail system a singleton, so both outlive the fixture; they
        // are cleared before the base class takes the rest down.
        PushMsgData::getMails = nullptr;
        MailSystem::Instance().Reset();
        ScreensLive::TearDown();
    }
    void Turn(const std::shared_ptr<Player>& who) {
        current = who;
        KeelhornFileMgr::Instance().SetPlayerData(who);
        // A's turn leaves the queue untouched, so a push meant for B is not applied while A's data
        // is the loaded one.
        if (who != b) return;
        // The queue is swapped for an empty one before delivery, so a push that arrives during a
        // handler lands in the new vector and does not disturb this loop.
        for (const BatAction& e : std::exchange(bSocket, {})) PushMsgData::AddNewMsg(e);
    }
    // Looks without consuming: the event stays queued for Turn(b). An old event of the same name
    // would satisfy the wait too, which is why each "CLAN_JOB" wait in the test is followed by
    // Turn(b) before the next.
    bool BHears(const std::string& event) {
        return Pump([&] {
            for (const auto& e : bSocket)
                if (e.currentOrder == event) return true;
            return false;
        });
    }
    void ShowCard(const std::string& id) {
        // The previous card goes at once, so that two windows do not answer to the same
        // "PlayerWindow" paths.
        if (card) engine::DestroyImmediate(&card->gameObject());
        auto t = engine::Resources::LoadTemplate(PlayerWindowView::TEMPLATE);
        ASSERT_TRUE(t);
        card = engine::Ref<PlayerWindowView>(t->Instantiate(&panelGo->transform())->GetComponent<PlayerWindowView>());
        ASSERT_TRUE(card);
        ui.Frames(1);
        // Marks the log's length before the request; an earlier card's "findPlayer" reply lies
        // below the mark and cannot end the wait.
        const size_t from = ended.size();
        card->OpenView(id);
        ASSERT_TRUE(Pump([&] { return Ended("recv", "findPlayer", from); }));
        ui.Frames(2);
    }
    bool Shown(const std::string& path) {
        auto* go = widgets::UIDriver::Find(path);
        return go && go->activeInHierarchy();
    }
    bool Confirmed(const std::string& button, const std::string& path) {
        const size_t from = ended.size();
        if (!ui.Tap(button)) return false;
        ui.Frames(1);
        if (!testing_support::PressYes()) return false;
        return Pump([&] { return Ended("recv", path, from); });
    }
    // Asks the lobby for its own record of the player, apart from the local copies in a and b;
    // null when no player came back.
    std::shared_ptr<Player> Server(const std::string& id) {
        std::shared_ptr<Player> r;
        int n = 0;
        OutsiderIO::GetUserInfo(testing_support::Keep(r, n), id);
        Pump([&] { return n > 0; });
        return r;
    }
    void SendGift(int gem, const std::string& text) {
        ASSERT_TRUE(ui.Tap("PlayerWindow/EmailBtn"));
        ui.Frames(2);
        auto* go = widgets::UIDriver::Find("PopGiveGifts");
        ASSERT_TRUE(go);
        auto* composer = go->GetComponent<GiveGiftsPop>();
        composer->GetGiftGem(gem);
        composer->labelInput->SetValue(text);
        ui.Frames(2);
        const size_t from = ended.size();
        ASSERT_TRUE(ui.Tap("PopGiveGifts/BtnSend"));
        // Waiting for the pop-up to vanish matters as much as the reply: the next gift looks a
        // composer up by the same name and could find the old one.
        ASSERT_TRUE(Pump([&] { return Ended("recv", "sendMail", from) && !widgets::UIDriver::Find("PopGiveGifts"); }));
        ui.Frames(2);
    }
};

TEST_F(TwoCaptains, AGiftFromTheCardAJunkReportAndTheRanksOfTheCard) {
    a = Login("captain-a");
    b = Login("captain-b");
    ASSERT_TRUE(a && b);
    a->statistic["score"] = 5000;  // gift mail opens at 4000 trophies
    std::shared_ptr<ResponsePackage> made;
    ASSERT_EQ(Op(a, "createClan",
                 [&](int& n) { OutsiderIO::CreateClanMsg(testing_support::Keep(made, n), 3, a->id, "Harbor", "d", "DE", 0, 0); }),
              1);
    const std::string clanId = made->data.value("clan", "");
    ASSERT_FALSE(clanId.empty());
    a->clan = clanId;
    a->job = made->data.value("job", 0);
    // The founder's balance follows the reply, or stays as it was when the reply has no "gem"; the
    // fee check below counts from it.
    a->gem = made->data.value("gem", a->gem);
    Op(b, "joinClan", [&](int& n) { OutsiderIO::JoinClanMsg([&n](auto&&...) { ++n; }, b->id, clanId); });
    b->clan = clanId;
    b->job = 0;
    ListenPush(b->id);
    ChatSocket::AddNewMsgListenner("B", [this](const BatAction& e) { bSocket.push_back(e); });
    PushMsgData::getMails = [] { MailSystem::Instance().GetMails(); };
    // The predicate is never true, so Pump runs its full time.
    Pump([] { return false; }, 1.0);  // B's socket registers

    // A: two gifts from B's card.
    Turn(a);
    ShowCard(b->id);
    EXPECT_TRUE(Shown("PlayerWindow/PromoteBtn"));
    EXPECT_TRUE(Shown("PlayerWindow/KickBtn"));
    const int gemBefore = a->gem;
    SendGift(20, "fair winds");
    const auto& t = ShipOutsideDB::shipOutside;
    // The gift plus a fee rounded up, with the flat fee as its floor. With a fee of 1 and a rate
    // of 0.125, say, 20 gems would cost 20 + ceil(1 + 2.5) = 24.
    EXPECT_EQ(a->gem, gemBefore - 20 - static_cast<int>(std::ceil(std::max(t.mailFee + t.mailFeeRate * 20.f,
                                                                            static_cast<float>(t.mailFee)))));
    ASSERT_TRUE(BHears("NEW_MAIL"));
    SendGift(5, "and again");

    // B: the mails arrive, one is marked as junk, A's gifts go.
    Turn(b);
    // An idle mail system alone proves little, since the fetch may not have begun; the count of
    // two shows that both gifts were stored.
    ASSERT_TRUE(Pump([] {
        return !MailSystem::Instance().Running() && KeelhornFileMgr::Instance().LoadEmail().size() >= 2;
    }));
    Pump([] { return false; }, 0.5);
    Turn(b);  // a second "NEW_MAIL" heard meanwhile
    ASSERT_TRUE(Pump([] { return !MailSystem::Instance().Running(); }));
    // Still two after the later push was handled: fetching the list again must not store a mail
    // twice.
    EXPECT_EQ(KeelhornFileMgr::Instance().LoadEmail().size(), 2u);
    engine::Ref<EmailPop> inbox(EmailPop::Open(panelGo, nullptr));
    ASSERT_TRUE(inbox);
    ui.Frames(2);
    // The inbox's gift items, by their object names.
    auto gifts = [&] {
        std::vector<std::string> names;
        engine::Transform& table = inbox->tableItem->transform();
        for (int i = 0; i < table.childCount(); ++i) {
            const std::string& n = table.GetChild(i)->gameObject().name;
            // rfind with position 0 tests for the prefix. An item marked for destruction can still
            // hang in the table, so it is left out.
            if (n.rfind("Gift", 0) == 0 && !table.GetChild(i)->gameObject().destroyPending()) names.push_back(n);
        }
        return names;
    };
    const auto items = gifts();
    ASSERT_EQ(items.size(), 2u);
    std::vector<std::string> contents;
    for (const auto& n : items)
        contents.push_back(personal::TextOf(personal::Child(widgets::UIDriver::Find("PopEmail/Scroll/TableItem/" + n), "LabelContent")));
    // Sorted, so the check does not depend on the order in which the inbox lists the gifts.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"and again", "fair winds"}));
    // The report asks through the lobby's confirm pop-up (the lobby root's; here its confirm at once).
    std::string asked;
    MasterSeam::showConfirm = [&](const std::string& title, const std::string&, MasterSeam::Action ac) {
        asked = title;
        if (ac) ac();
    };
    const size_t from = ended.size();
    ASSERT_TRUE(ui.Tap("PopEmail/Scroll/TableItem/" + items[0] + "/ItemSenderInfo/BtnReport"));
    ASSERT_TRUE(Pump([&] { return Ended("recv", "reportSpan", from); }));
    EXPECT_EQ(asked, "Mark As Junk Mail");
    ui.Frames(2);
    // One item was reported and both are gone, from the stored mail as well as from the table,
    // because both came from A.
    EXPECT_TRUE(KeelhornFileMgr::Instance().LoadEmail().empty());
    EXPECT_TRUE(gifts().empty());
    engine::Destroy(&inbox->gameObject());
    ui.Frames(2);

    // A: blocked by B now; promote, demote and kick from the card.
    Turn(a);
    int answered = 0;
    // Starts as true, so the later EXPECT_FALSE can pass only through what the callback wrote; a
    // null reply counts as not sent.
    bool sent = true;
    OutsiderIO::SendMailMsg([&](std::shared_ptr<RechargeRes> r) {
        ++answered;
        sent = r && r->success;
    }, a->id, b->id, "hi", 0);
    ASSERT_TRUE(Pump([&] { return answered > 0; }));
    EXPECT_FALSE(sent);  // the sender is on B's black list
    ShowCard(b->id);
    ASSERT_TRUE(Confirmed("PlayerWindow/PromoteBtn", "promoteMember"));
    ASSERT_TRUE(BHears("CLAN_JOB"));
    Turn(b);
    EXPECT_EQ(b->job, 4);  // a Recruit promoted is a Regular
    // The card is not reopened between the promotion and the demotion: the window already open has
    // to show the new button by itself.
    Turn(a);
    ui.Frames(2);
    EXPECT_TRUE(Shown("PlayerWindow/DemoteBtn"));
    ASSERT_TRUE(Confirmed("PlayerWindow/DemoteBtn", "demoteMember"));
    ASSERT_TRUE(BHears("CLAN_JOB"));
    Turn(b);
    EXPECT_EQ(b->job, 0);
    Turn(a);
    ui.Frames(2);
    ASSERT_TRUE(Confirmed("PlayerWindow/KickBtn", "kickMember"));
    ASSERT_TRUE(BHears("CLAN_JOB"));
    Turn(b);
    EXPECT_TRUE(PushMsgData::GetKickRev().has_value());
    // Read from the lobby, so the check covers the stored membership and not just what the push
    // changed locally.
    auto seen = Server(b->id);
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->clan, "");
}

}  // namespace
