// The mail window on its template: the inbox's age limit at opening, gift
// mails and the junk report, purchase records, the gift code, the black
// list's late replies, the goods names of delayed purchases, and a long
// inbox shown a page at a time.
#include <algorithm>

#include <gtest/gtest.h>

#include "core/KeelhornFileMgr.h"
#include "core/ShipOutside.h"
#include "lobby/personal/mail/EmailPop.h"
#include "lobby/personal/mail/MailStore.h"
#include "session/records/SubRecords.h"
#include "platform/host/HostOpener.h"
#include "session/MasterSeam.h"
#include "session/Player.h"
#include "ui/Dialogs.h"
#include "tests/lobby/personal/screens/PersonalFixture.h"
#include "ui/TipTools.h"
#include "lobby/personal/PersonalUi.h"
#include "widgets/Driver.h"
#include "widgets/Label.h"
#include "widgets/ScrollView.h"

namespace {

// Opens the mail window over mails, notices and purchases that each test first saves locally, then
// taps through its tabs by object path. Mail builds a stored mail as JSON text, OpenMail shows the
// window and lets two frames build the list, and Items and StoredIds read back the two sides: rows
// on screen and mails in storage. Server replies are queued by path before the tap that asks for
// them, so what was sent and what the reply changed can be checked after a few frames. The
// MailStore tests at the end need no window and call the storage functions directly.
struct Email : PersonalFixture {
    static constexpr int64_t DAY = 86400;
    // Fields in extra replace the defaults of the same name inside content, so a test names only
    // what matters to it. ts is in seconds, like now and DAY.
    std::string Mail(const std::string& id, int type, int64_t ts, json extra = json::object()) {
        json content{{"msgType", type}, {"ts", ts}, {"id", "s-1"}, {"name", "Sender"}, {"region", "US"},
                     {"clan", ""}, {"clanName", ""}, {"content", ""}, {"gem", 0}};
        content.update(extra);
        return json{{"mailId", id}, {"category", "EMAIL"}, {"content", content}}.dump();
    }
    engine::Ref<EmailPop> pop_;
    // May return null, so tests that go on to use the window assert on the result first.
    EmailPop* OpenMail() {
        pop_ = engine::Ref<EmailPop>(EmailPop::Open(panelGo, nullptr));
        ui.Frames(2);
        return pop_.get();
    }
    // -1 means that there is no window or no list, as opposed to a list with no rows.
    int Items() const { return pop_ && pop_->tableItem ? pop_->tableItem->transform().childCount() : -1; }
    // Reads storage and not the screen, in stored order with the oldest first, which is the
    // reverse of the rows shown.
    static std::vector<std::string> StoredIds() {
        std::vector<std::string> ids;
        for (const auto& m : KeelhornFileMgr::Instance().LoadEmail()) ids.push_back(mail_store::MailIdOf(m));
        return ids;
    }
};

TEST_F(Email, OpeningDropsInboxMailsOlderThanSevenDaysButKeepsDelayedNotices) {
    Login();
    // Against a limit of seven days, a at 6 and e at 1 stay, b at 8 and c at 9 go, and d stays at
    // 30 because its type 12 is exempt.
    KeelhornFileMgr::Instance().SaveEmail({Mail("a", 3, now - 6 * DAY), Mail("b", 3, now - 8 * DAY),
                                           Mail("c", 7, now - 9 * DAY), Mail("d", 12, now - 30 * DAY),
                                           Mail("e", 15, now - DAY)});
    ASSERT_TRUE(OpenMail());
    EXPECT_EQ(StoredIds(), (std::vector<std::string>{"a", "d", "e"}));
    EXPECT_EQ(Items(), 3);
    // Newest stored first: the gift mail heads the list.
    EXPECT_EQ(widgets::UIDriver::Find("PopEmail/Scroll/TableItem")->transform().GetChild(0)->gameObject().name, "Gift0");
    // Opening on the inbox counts as having seen the new mail, so the saved mark is lowered.
    EXPECT_FALSE(KeelhornFileMgr::Instance().LoadHasEmail());
}

// A claimed reward: the reply's counts and slots taken, the list made again,
// and the diamonds fly to the top bar from the claimed item's icon.
// Only the rewards' tab and the purchases' tab carry a mark, each while it has news.
TEST_F(Email, OnlyTheRewardsAndPurchasesTabsShowTheirMarks) {
    auto marks = [] {
        std::vector<bool> on;
        for (int i = 0; i < 5; ++i) on.push_back(Shown("PopEmail/GridMenu/Tab" + std::to_string(i) + "/SpriteMark"));
        return on;
    };
    Login();
    player->reward = json::array({{{"title", "Top 10"}, {"gem", 50}}});
    // The purchase mark is read from storage, so it is set explicitly here and not left to
    // whatever was saved before.
    KeelhornFileMgr::Instance().SaveHasPayment(false);
    ASSERT_TRUE(OpenMail());
    EXPECT_EQ(marks(), (std::vector<bool>{false, true, false, false, false}));
    // Removed at once, because the next window has the same object paths and a lookup could
    // otherwise find the old one.
    engine::DestroyImmediate(&pop_->gameObject());
    player->reward = json::array();
    KeelhornFileMgr::Instance().SaveHasPayment(true);
    ASSERT_TRUE(OpenMail());
    EXPECT_EQ(marks(), (std::vector<bool>{false, false, true, false, false}));
}

TEST_F(Email, AClaimedRewardTakesTheReplyAndItsDiamondsFlyFromTheItem) {
    Login();
    player->reward = json::array({{{"title", "Top 10"}, {"gem", 50}}, {{"title", "Top 50"}, {"gem", 20}}});
    std::vector<std::pair<bool, engine::Vector3>> rolls;
    MasterSeam::rollCurrencyFrom = [&](bool gold, engine::Vector3 from) { rolls.emplace_back(gold, from); };
    ASSERT_TRUE(OpenMail());
    pop_->SetNowSelect(EmailPop::BTN_AC);
    ui.Frames(1);
    ASSERT_EQ(Items(), 2);
    engine::GameObject* icon = widgets::UIDriver::Find("PopEmail/Scroll/TableItem/Reward1/ItemProduct/SpriteIcon");
    ASSERT_TRUE(icon);
    // Taken before the claim: the list is made again afterwards and the second reward's icon is
    // gone by then.
    const engine::Vector3 at = icon->transform().position();
    Queue("getPlayerReward", {{"success", true}, {"gem", 170}, {"gold", 900},
                              {"reward", json::array({{{"title", "Top 10"}, {"gem", 50}}})}});
    ASSERT_TRUE(ui.Tap("PopEmail/Scroll/TableItem/Reward1/BtnGet"));
    ui.Frames(3);
    ASSERT_EQ(Sent("getPlayerReward"), 1);
    // Indexes count from 0, so the row Reward1, "Top 50", is sent as 1.
    EXPECT_EQ(LastBody("getPlayerReward")["rewardIdx"], 1);
    // The reply carries new balances, so 170 is taken as it is and the reward's 20 is not added on
    // top.
    EXPECT_EQ(player->gem, 170);
    EXPECT_EQ(player->gold, 900);
    EXPECT_EQ(Items(), 1);
    ASSERT_EQ(rolls.size(), 1u);
    // The first value tells gold from diamonds; false means diamonds.
    EXPECT_FALSE(rolls[0].first);
    EXPECT_NEAR((rolls[0].second - at).magnitude(), 0.0f, 1e-4f);
}

TEST_F(Email, GiftMailsShowTheirGiftAndDetailsOnlyWhenTheyNeedThem) {
    Login();
    // The second text is 8 characters of tag and 23 of y, 31 as written. Counted without the tag
    // it would be 23 and fall under the limit of 30, so the pair tests both the limit and how
    // length is measured.
    const std::string thirty(30, 'x'), thirtyOne = "[FF0000]" + std::string(23, 'y');  // the sender's text as written
    KeelhornFileMgr::Instance().SaveEmail(
        {Mail("g1", 15, now - 10, {{"gem", 0}, {"content", thirty}}),
         Mail("g2", 15, now - 5, {{"gem", 300}, {"content", thirtyOne}, {"name", "[FF0000]Red[-]"}})});
    ASSERT_TRUE(OpenMail());
    ASSERT_EQ(Items(), 2);
    // g2 is newer and becomes Gift0; its 300 diamonds show the gift box. g1 becomes Gift1 and,
    // with 0 diamonds, hides it.
    EXPECT_TRUE(Shown("PopEmail/Scroll/TableItem/Gift0/ItemGiftInfo"));
    EXPECT_EQ(Text("PopEmail/Scroll/TableItem/Gift0/ItemGiftInfo/TableGift/LabelGift"), "300");
    EXPECT_FALSE(Shown("PopEmail/Scroll/TableItem/Gift1/ItemGiftInfo"));
    // Another player's name is shown as typed.
    EXPECT_EQ(Text("PopEmail/Scroll/TableItem/Gift0/ItemSenderInfo/ItemNC/LabelName"), "[FF0000]Red[-]");
    ui.Tap("PopEmail/Scroll/TableItem/Gift1/SpriteCB");
    ui.Frames(1);
    // Exactly 30 characters still fit in the row, so tapping it opens no details.
    EXPECT_TRUE(TipTools::dialogs.empty());
    ui.Tap("PopEmail/Scroll/TableItem/Gift0/SpriteCB");
    ui.Frames(1);
    ASSERT_EQ(TipTools::dialogs.size(), 1u);
    EXPECT_EQ(TipTools::dialogs[0].title, "Details");
    ASSERT_TRUE(TipTools::dialogs[0].box && TipTools::dialogs[0].box->labelDesc);
    const widgets::Label* details = TipTools::dialogs[0].box->labelDesc.get();
    EXPECT_EQ(details->processedText(), thirtyOne);
    // The tag must come out as plain characters: the text alone could match while a run was still
    // coloured, so the runs are checked too.
    for (const auto& run : details->runs()) EXPECT_FALSE(run.colored) << run.text;
}

TEST_F(Email, AJunkReportDropsTheSendersGiftMailsOnlyAndOpensTheCardThroughItsButton) {
    Login();
    // k comes from the same sender as g1 and g3 but is type 3 and no gift mail, so it has to
    // survive the report; g2 is a gift from someone else and survives as well.
    KeelhornFileMgr::Instance().SaveEmail({Mail("k", 3, now - 20, {{"id", "bad"}}),
                                           Mail("g1", 15, now - 10, {{"id", "bad"}}),
                                           Mail("g2", 15, now - 9, {{"id", "good"}}),
                                           Mail("g3", 15, now - 8, {{"id", "bad"}})});
    std::vector<std::string> cards;
    EmailPop::openPlayerCard = [&](const std::string& id) { cards.push_back(id); };
    ASSERT_TRUE(OpenMail());
    ui.Tap("PopEmail/Scroll/TableItem/Gift0/ItemSenderInfo/BtnPlayerInfo");
    ui.Frames(1);
    EXPECT_EQ(cards, std::vector<std::string>{"bad"});
    // The callback is static and refers to a local list, so it must be cleared before this test
    // ends.
    EmailPop::openPlayerCard = nullptr;

    // The lobby's confirm pop-up asks first; nothing is sent before its confirm.
    std::vector<std::pair<std::string, std::string>> asked;
    MasterSeam::Action confirm;
    MasterSeam::showConfirm = [&](const std::string& title, const std::string& text, MasterSeam::Action ac) {
        asked.emplace_back(title, text);
        confirm = std::move(ac);
    };
    ui.Tap("PopEmail/Scroll/TableItem/Gift0/ItemSenderInfo/BtnReport");
    ui.Frames(1);
    EXPECT_TRUE(TipTools::dialogs.empty());
    EXPECT_EQ(asked, (std::vector<std::pair<std::string, std::string>>{
                         {"Mark As Junk Mail", "Mark as junk mail and delete all mails from the sender."}}));
    EXPECT_EQ(Sent("reportSpan"), 0);
    // Queued after the check that nothing was sent, and before the confirm that sends the request.
    Queue("reportSpan", {{"success", true}});
    ASSERT_TRUE(confirm);
    confirm();
    ui.Frames(3);
    EXPECT_EQ(LastBody("reportSpan")["targetId"], "bad");
    EXPECT_EQ(StoredIds(), (std::vector<std::string>{"k", "g2"}));
    EXPECT_EQ(Items(), 2);
}

TEST_F(Email, ALongInboxShowsAPageAndTheRestAsThePlayerScrollsDown) {
    Login();
    // Two full pages and 7 more, so the last step is a short page and shows that the list stops at
    // n.
    const int n = 2 * static_cast<int>(EmailPop::INBOX_PAGE) + 7;
    std::vector<std::string> mails;
    for (int i = 0; i < n; ++i)
        mails.push_back(Mail("m" + std::to_string(i), 15, now - 1000 + i, {{"content", "mail " + std::to_string(i)}}));
    KeelhornFileMgr::Instance().SaveEmail(mails);
    auto* pop = OpenMail();
    ASSERT_TRUE(pop);
    EXPECT_EQ(Items(), static_cast<int>(EmailPop::INBOX_PAGE));
    auto* sv = pop->tableItem->GetComponentInParent<widgets::ScrollView>();
    ASSERT_TRUE(sv);
    // Scrolled to the end, the list grows by a page; resting there, by no more.
    for (int pages = 0; pages < 3 && pop->InboxWaiting() > 0; ++pages) {
        const int before = Items();
        // Jumps to the bottom end. The two frames that follow would be enough to add a second page
        // if resting there kept loading, which the exact count rules out.
        sv->SetDragAmount(0, 1);
        ui.Frames(2);
        EXPECT_EQ(Items(), std::min(before + static_cast<int>(EmailPop::INBOX_PAGE), n));
    }
    ASSERT_EQ(Items(), n);
    EXPECT_EQ(pop->InboxWaiting(), 0u);
    // Newest first, each mail once.
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(personal::TextOf(personal::Child(&pop->tableItem->transform().GetChild(i)->gameObject(), "LabelContent")),
                  "mail " + std::to_string(n - 1 - i));
    // Another tab and back: the first page again.
    ui.Tap("PopEmail/GridMenu/Tab1");
    ui.Tap("PopEmail/GridMenu/Tab0");
    ui.Frames(1);
    // Changing tabs forgets how far the player had scrolled; a list left at full length would show
    // n rows here.
    EXPECT_EQ(Items(), static_cast<int>(EmailPop::INBOX_PAGE));
}

TEST_F(Email, PurchaseItemsShrinkByTheRowsTheyLeaveEmpty) {
    Login();
    json rewards = json::array();
    // Four module rewards, which with the diamonds and the gold of p6 make six goods in one
    // purchase.
    for (int i = 0; i < 4; ++i) rewards.push_back({{"shipId", 0}, {"moduleIdx", i}, {"count", 2}});
    auto purchase = [&](const std::string& id, int64_t ts, json pack) {
        return json{{"mailId", id}, {"category", "PAYMENT"},
                    {"content", {{"productId", "x"}, {"ts", ts}, {"packContent", pack}}}}.dump();
    };
    // p0 is the empty extreme: no diamonds, no gold and a null chest, which must be read as no
    // rewards.
    KeelhornFileMgr::Instance().SavePayment(
        {purchase("p0", now - 100, {{"gem", 0}, {"gold", 0}, {"chest", nullptr}}),
         purchase("p6", now - 50, {{"gem", 10}, {"gold", 20}, {"chest", {{"rewards", rewards}}}})});
    KeelhornFileMgr::Instance().SaveHasPayment(true);
    auto* pop = OpenMail();
    ui.Tap("PopEmail/GridMenu/Tab2");
    ui.Frames(2);
    EXPECT_EQ(pop->nowMenuIndex, EmailPop::BTN_NOTICE);
    // The mark was set to true before opening, so it is the visit to the purchases' tab that
    // lowers it.
    EXPECT_FALSE(KeelhornFileMgr::Instance().LoadHasPayment());
    ASSERT_EQ(Items(), 2);
    auto height = [](const char* item) {
        return widgets::UIDriver::Find(std::string("PopEmail/Scroll/TableItem/") + item + "/SpriteBg")
            ->GetComponent<widgets::Sprite>()->height;
    };
    // An item is 300 high with room for three rows of 90. Six goods fill two rows and leave 210;
    // no goods leave 30.
    EXPECT_EQ(height("Purchase0"), 300 - 90);      // b = 6: one row short
    EXPECT_EQ(height("Purchase1"), 300 - 3 * 90);  // b = 0: all three
    EXPECT_TRUE(Shown("PopEmail/Scroll/TableItem/Purchase0/ItemProduct/Cell3"));
    // Numbered cells run from Cell0 to Cell3, one for each chest reward, and the unused one after
    // them stays hidden.
    EXPECT_FALSE(Shown("PopEmail/Scroll/TableItem/Purchase0/ItemProduct/Cell4"));
}

TEST_F(Email, AShortGiftCodeIsNotSentAndLateBlackListRepliesAreIgnored) {
    Login();
    auto* pop = OpenMail();
    ui.Tap("PopEmail/GridMenu/Tab3");
    ui.Frames(1);
    ASSERT_TRUE(Shown("PopEmail/ItemGift"));
    // Eight characters with the blanks but five without: the length is judged after trimming, or
    // this would be sent. The six of "abc123" are enough.
    widgets::UIDriver::Find("PopEmail/ItemGift/SpriteUN")->GetComponent<widgets::InputField>()->SetValue("  abc12 ");
    ui.Tap("PopEmail/ItemGift/BtnConfirm");
    ui.Frames(1);
    EXPECT_EQ(Sent("giftCode"), 0);
    EXPECT_EQ(warnings.back(), "GIFT_WRONG_CODE");
    widgets::UIDriver::Find("PopEmail/ItemGift/SpriteUN")->GetComponent<widgets::InputField>()->SetValue("abc123");
    ui.Tap("PopEmail/ItemGift/BtnConfirm");
    ui.Frames(1);
    EXPECT_EQ(Sent("giftCode"), 1);

    // Holds the reply back until Release, so that the player can leave the tab while the request
    // is still open.
    holdPaths = {"listSpans"};
    ui.Tap("PopEmail/GridMenu/Tab4");
    ui.Frames(1);
    EXPECT_EQ(widgets::UIDriver::Find("PopEmail/WidgetScroll")->transform().childCount(), 1);  // the loading line
    ui.Tap("PopEmail/GridMenu/Tab0");
    ui.Frames(1);
    // Each entry of spans is itself a JSON text within the array, not an object.
    Queue("listSpans", {{"success", true}, {"spans", {json{{"id", "s"}, {"name", "n"}, {"region", "US"}, {"ts", now}}.dump()}}});
    Release("listSpans");
    ui.Frames(2);
    EXPECT_EQ(pop->nowMenuIndex, EmailPop::BTN_EMAIL);
    // The inbox is empty, so a single row here would mean that the late reply had drawn its black
    // list into the wrong tab.
    EXPECT_EQ(Items(), 0);

    Queue("listSpans", {{"success", true},
                        {"spans", {json{{"id", "old"}, {"name", "Old"}, {"region", "US"}, {"ts", now - 100}}.dump(),
                                   json{{"id", "new"}, {"name", "New"}, {"region", "GB"}, {"ts", now - 10}}.dump()}}});
    ui.Tap("PopEmail/GridMenu/Tab4");
    ui.Frames(3);
    ASSERT_EQ(Items(), 2);
    // The reply lists the older entry first; the rows are sorted with the newest on top.
    EXPECT_EQ(Text("PopEmail/Scroll/TableItem/Blocked0/LabelName"), "New");
    // The reply holds the list as it is after the removal, and the rows are made again from it.
    Queue("removeSpan", {{"success", true}, {"spans", {json{{"id", "old"}, {"name", "Old"}, {"region", "US"}, {"ts", now - 100}}.dump()}}});
    ui.Tap("PopEmail/Scroll/TableItem/Blocked0/BtnRemove");
    ui.Frames(3);
    EXPECT_EQ(LastBody("removeSpan")["targetId"], "new");
    EXPECT_EQ(Items(), 1);
}

TEST_F(Email, TheGiftCodeIsShownAsTypedAndSentAsTyped) {
    Login();
    ASSERT_TRUE(OpenMail());
    ui.Tap("PopEmail/GridMenu/Tab3");
    ui.Frames(1);
    auto* in = widgets::UIDriver::Find("PopEmail/ItemGift/SpriteUN")->GetComponent<widgets::InputField>();
    ASSERT_TRUE(in && in->label);
    const std::string code = "[ff0000]CODE-1[-]";
    in->SetValue(code);
    ui.Frames(1);
    // The field must show the brackets literally: if they were taken as markup, the player would
    // see "CODE-1" and not what will be sent.
    EXPECT_EQ(in->label->processedText(), code);
    ui.Tap("PopEmail/ItemGift/BtnConfirm");
    ui.Frames(1);
    EXPECT_EQ(LastBody("giftCode")["giftCode"], code);
}

TEST_F(Email, NoticeLinksOpenOnlyAsWebPages) {
    Login();
    // One link with a scheme that is not a web page, one https page and one notice without a link;
    // only the second may get a button.
    KeelhornFileMgr::Instance().SaveNoticeContents(std::vector<NoticeContent>{
        {"One", "text", "Go", "javascript:alert(1)"}, {"Two", "text", "Go", "https://example.test/n"}, {"Three", "t", "", ""}});
    ASSERT_TRUE(OpenMail());
    EXPECT_FALSE(Shown("PopEmail/Scroll/TableItem/Notice0/BtnURL"));
    EXPECT_TRUE(Shown("PopEmail/Scroll/TableItem/Notice1/BtnURL"));
    EXPECT_FALSE(Shown("PopEmail/Scroll/TableItem/Notice2/BtnURL"));
    // Tapped although hidden, to show that the first notice opens nothing by that way either; the
    // list of opened pages then holds the second link alone.
    ui.Tap("PopEmail/Scroll/TableItem/Notice0/BtnURL");
    ui.Tap("PopEmail/Scroll/TableItem/Notice1/BtnURL");
    ui.Frames(1);
    EXPECT_EQ(HostOpener::Urls(), std::vector<std::string>{"https://example.test/n"});
}

TEST_F(Email, AnotherPlayersNameInAMailLineIsShownAsTyped) {
    Login();
    // One day old, because a mail of type 7 past the age limit would be dropped at opening and
    // leave no row to read.
    KeelhornFileMgr::Instance().SaveEmail({Mail("r", 7, now - DAY, {{"name", "[FF0000]Evil[-]"}})});
    ASSERT_TRUE(OpenMail());
    const std::string shown = Text("PopEmail/Scroll/TableItem/Mail0/LabelContent");
    // Searched for within the line, as the name is only a part of the sentence shown.
    EXPECT_NE(shown.find("[FF0000]Evil[-]"), std::string::npos) << shown;
}

TEST_F(Email, GoodsNamesOfDelayedPurchases) {
    auto& t = ShipOutsideDB::shipOutside;
    // The number after "chest" is an index from 0, so chest2 is "Gold". chest9 lies past the three
    // names, and chest and chestx have no number; these give an empty name.
    t.chestNames = {"Wood", "Iron", "Gold"};
    t.shop.buyOffer.collectOffer["new_pack1"].pack = "7";
    t.shop.buyGem["diamonds_2"].name = "Heap of Diamonds";
    // The pack's "7" fills the {0} of the translated text, which makes "Pack 7".
    language["Value Pack {0}"] = "Pack {0}";
    struct Case { const char* key; const char* name; };
    for (const Case& c : {Case{"new_pack1", "Pack 7"}, Case{"chest2", "Gold"}, Case{"chest9", ""}, Case{"chest", ""},
                          Case{"chestx", ""}, Case{"diamonds_2", "Heap of Diamonds"}, Case{"diamonds_9", ""},
                          Case{"other", ""}})
        EXPECT_EQ(EmailPop::GetDelayGoodsName(c.key), c.name) << c.key;
}

TEST(MailStore, ListsAreBoundedOldestFirst) {
    // Five more than the limit, so exactly the first five go and the entry at index 5 becomes the
    // front.
    std::vector<std::string> list(mail_store::kMaxMails + 5, "x");
    list[5] = "keep-first";
    EXPECT_EQ(mail_store::Bound(list), 5u);
    EXPECT_EQ(list.front(), "keep-first");
    // Each text is just over half the byte limit, so any two together exceed it: two of the three
    // are dropped although the count is far below its own limit.
    std::vector<std::string> big(3, std::string(mail_store::kMaxBytes / 2 + 1, 'a'));
    EXPECT_EQ(mail_store::Bound(big), 2u);
}

// The store reads ids and ages without a whole parse; odd texts read as a
// whole decode would read them.
TEST(MailStore, IdsAndAgesOfOddMailTexts) {
    // Only a mailId at the top level counts, even after a nested one. A number is read as its
    // digits, while an object, an array at the top or a text that is not JSON gives an empty id.
    struct IdCase { const char* text; const char* id; };
    for (const IdCase& c : {IdCase{R"({"mailId":"m1","content":{}})", "m1"},
                            IdCase{R"({"content":{"mailId":"in"},"mailId":7})", "7"},
                            IdCase{R"({"mailId":{"x":1}})", ""}, IdCase{R"(["mailId","m"])", ""},
                            IdCase{"not json", ""}, IdCase{R"({"a":[1,{"mailId":"deep"}],"mailId":"top"})", "top"}})
        EXPECT_EQ(mail_store::MailIdOf(c.text), c.id) << c.text;

    // Eight days and one day, on either side of the seven-day limit.
    const int64_t now = 1'800'000'000, old = now - 8 * 86400, young = now - 86400;
    auto mail = [](const std::string& content) { return R"({"mailId":"m","content":)" + content + "}"; };
    struct AgeCase { std::string text; bool dropped; };
    // Three of the ten are dropped. A nested young ts does not save an old mail, type 12 is
    // exempt, and a mail with a badly typed field stays even when its ts is old, because it cannot
    // be decoded.
    const std::vector<AgeCase> cases = {
        {mail(R"({"msgType":3,"ts":)" + std::to_string(young) + "}"), false},
        {mail(R"({"msgType":3,"ts":)" + std::to_string(old) + "}"), true},
        {mail(R"({"msgType":12,"ts":)" + std::to_string(old) + "}"), false},
        {mail(R"({"ts":)" + std::to_string(old) + R"(,"msgType":15,"extra":{"ts":)" + std::to_string(young) + "}}"), true},
        {mail(R"({"msgType":3})"), true},                                              // no time: as old as can be
        {mail(R"({"msgType":3,"ts":"soon"})"), false},                                 // does not decode: stays
        {mail(R"({"msgType":3,"ts":)" + std::to_string(young) + R"(,"gem":"many"})"), false},
        {mail(R"({"msgType":3,"ts":)" + std::to_string(old) + R"(,"gem":"many"})"), false},
        {mail("[1,2]"), false},
        {"broken", false},
    };
    std::vector<std::string> list;
    for (const auto& c : cases) list.push_back(c.text);
    size_t dropped = 0;
    for (const auto& c : cases) dropped += c.dropped;
    // The return value is the number of mails removed; the comparison below then checks that the
    // right ones went and the rest kept their order.
    EXPECT_EQ(mail_store::DropOld(list, now), dropped);
    std::vector<std::string> kept;
    for (const auto& c : cases)
        if (!c.dropped) kept.push_back(c.text);
    EXPECT_EQ(list, kept);
}

}  // namespace
