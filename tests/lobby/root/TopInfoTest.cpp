// The top bar on the lobby scene: what it shows at start (short numbers, the
// league and its bar, the captain, the features a new player does not have
// yet), its buttons, its marks from the tick, the animated gains (icons,
// rolling counters, league changes, level-ups) and the notice banner fed
// from the push queues.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GameCoreSeam.h"
#include "core/KeelhornFileMgr.h"
#include "core/ShipOutside.h"
#include "engine/Input.h"
#include "lobby/legion/feed/N_ChatPanelView.h"
#include "lobby/legion/tab/N_ClanPanel.h"
#include "lobby/personal/PushMsgData.h"
#include "session/ChatSocket.h"
#include "ui/ScreenCheck.h"
#include "lobby/root/BottomMenu.h"
#include "lobby/root/MasterControl.h"
#include "lobby/root/TopInfo.h"
#include "lobby/personal/mail/EmailPop.h"
#include "lobby/personal/profile/SetPop.h"
#include "session/LobbyMarks.h"
#include "session/Player.h"
#include "lobby/shop/LeagueRewardPop.h"
#include "platform/analytics/TrellumSDK.h"
#include "platform/host/HostDevice.h"
#include "ui/ClanWindowMag.h"
#include "tests/lobby/root/LobbyFixture.h"
#include "core/ServerText.h"
#include "ui/UIRevRes.h"

namespace {

struct Top : LobbyFixture {
    TopInfo* Bar() const { return Root()->topInfo.get(); }
    int Flying() const { return UIRevRes::instRevRes ? UIRevRes::instRevRes->transform().childCount() : 0; }
    float Fill(const char* path) {
        auto* go = widgets::UIDriver::Find(path);
        return go ? go->GetComponent<widgets::ProgressBar>()->value() : -1;
    }
    std::string Arena() {
        return widgets::UIDriver::Find("MenuArena/ArenaIcon")->GetComponent<widgets::Sprite>()->spriteName;
    }
    static json WithArena(int arena, int score) {
        json p = Profile();
        p["arena"] = arena;
        p["score"] = score;
        p["statistic"]["score"] = score;
        return p;
    }
};

TEST_F(Top, TheBarShowsTheProfileInShortNumbers) {
    json p = Profile();
    p.update({{"gold", 1999}, {"gem", 100000}, {"dust", 999}});
    p["crew"]["caption"] = {{"level", 2}, {"exp", 130}};
    OpenLobby(p);
    EXPECT_EQ(LabelText("MenuPlayerInfo/LabelName"), "Captain One");
    EXPECT_EQ(LabelText("MenuGold/LabelNum"), "1.99K");
    EXPECT_EQ(LabelText("MenuGem/LabelNum"), "100K");
    EXPECT_EQ(LabelText("MenuDebirs/LabelNum"), "999");
    EXPECT_EQ(LabelText("MenuArena/LabelNum"), "500");
    EXPECT_EQ(LabelText("ItemLevel/LabelLevel"), "Lv.2");
    EXPECT_EQ(LabelText("ItemLevel/LabelExp"), "30/150");  // 130 is 30 into level 2 (100..250)
    EXPECT_TRUE(Shown("MenuDebirs/LabelNum"));  // the crew is open: there is debris
    EXPECT_TRUE(Shown("MenuEmail/SpriteEmail"));
    EXPECT_EQ(Bar()->itemTween->transform().localPosition().y, TopInfo::V_END.y);
}

// The captain's name is his own text: the bar shows it as written, as his card
// and the rank lists do, its brackets not read as colours.
TEST_F(Top, TheNameStandsAsWrittenItsBracketsNotReadAsColours) {
    json p = Profile();
    p["name"] = "[FF0000]Red[-] Ann";
    OpenLobby(p);
    EXPECT_EQ(LabelText("MenuPlayerInfo/LabelName"), "[FF0000]Red[-] Ann");
}

// A broken server's profile: the name loses its escapes and is cut, the
// currencies are never shown below zero.
TEST_F(Top, AHostileNameAndNegativeCurrenciesAreShownWithinReason) {
    json p = Profile();
    p.update({{"name", "\x1b[2J\x1b[31mCaptain\x07 One" + std::string(100 * 1024, 'x')}, {"gold", -5}, {"gem", -1}});
    OpenLobby(p);
    const std::string name = LabelText("MenuPlayerInfo/LabelName");
    EXPECT_EQ(name.rfind("[2J[31mCaptain One", 0), 0u) << name.substr(0, 40);
    EXPECT_EQ(name.size(), server_text::kMaxShownChars + std::string(server_text::kEllipsis).size());
    // On its one line beside the portrait, ending in an ellipsis, over none of the bar.
    for (const auto& f : CheckGameScreen())
        EXPECT_EQ(f.path.find("MenuPlayerInfo"), std::string::npos) << f.Line();
    EXPECT_EQ(LabelText("MenuGold/LabelNum"), "0");
    EXPECT_EQ(LabelText("MenuGem/LabelNum"), "0");
}

TEST_F(Top, ANewPlayerHasNoMailNoDebrisAndAFullBarInTheLastLeague) {
    json p = WithArena(0, 2500);
    p["dust"] = 0;
    p["crew"]["caption"] = {{"level", 10}, {"exp", 90000}};
    p["reward"] = {{{"title", "gift"}, {"gem", 5}, {"gold", 0}}};
    OpenLobby(p);
    EXPECT_FALSE(Shown("MenuEmail/SpriteEmail"));
    EXPECT_FALSE(Bar()->menuEmail->GetComponent<widgets::BoxCollider>()->enabled());
    EXPECT_FALSE(Shown("MenuDebirs/LabelNum"));
    EXPECT_FALSE(Bar()->menuDebirs->GetComponent<widgets::BoxCollider>()->enabled());
    EXPECT_EQ(LabelText("ItemLevel/LabelExp"), "MAX");
    EXPECT_FLOAT_EQ(Fill("ItemLevel"), 1);
    // The mail mark waits for a league, its flag kept.
    ui.Seconds(2);
    EXPECT_TRUE(TopInfoMarks::emailMarkRefresh);
    EXPECT_FALSE(Shown("MenuEmail/SpriteMark"));
    player->arena = 5;  // the last league: the bar is full whatever the trophies
    Bar()->RefreshScoreProgress(0);
    EXPECT_FLOAT_EQ(Fill("MenuArena/ProgressArena"), 1);
    ui.Seconds(1.1);
    EXPECT_FALSE(TopInfoMarks::emailMarkRefresh);
    EXPECT_TRUE(Shown("MenuEmail/SpriteMark"));  // a reward waits
}

TEST_F(Top, TheButtonsOpenTheirWindowsAndPages) {
    json p = Profile();
    p["dust"] = 3;  // the crew is open: the debris button takes touches
    OpenLobby(p);
    ASSERT_TRUE(ui.Tap("MenuGold"));
    ui.Seconds(0.8);
    EXPECT_EQ(Last("ShopPanel::ForwardItem"), "4");  // the new page glides to the gold
    EXPECT_EQ(ShopPanelMarks::hasOrder, -1);
    EXPECT_TRUE(Root()->bottomMenu->CheckIsShop());
    ASSERT_TRUE(ui.Tap("MenuGem"));
    EXPECT_EQ(Last("ShopPanel::ForwardItem"), "3");  // on the shop already
    ASSERT_TRUE(ui.Tap("MenuDebirs"));
    ui.Seconds(0.8);
    EXPECT_TRUE(Root()->bottomMenu->CheckIsShip());
    ASSERT_TRUE(ui.Tap("MenuPlayerInfo"));
    // The player card of the lobby's legion window stack, for the own id.
    EXPECT_TRUE(Shown("ClanWindows/PlayerWindow"));
    ASSERT_NE(ClanWindowMag::Get(), nullptr);
    ASSERT_NE(ClanWindowMag::Get()->GetLastWindowQueue(), nullptr);
    EXPECT_EQ(ClanWindowMag::Get()->GetLastWindowQueue()->id, "p-1");
    ClanWindowMag::Get()->ClearWindow();
    // The trophy road, the settings and mail windows are the real ones.
    ASSERT_TRUE(ui.Tap("MenuArena"));
    ui.Frames(1);
    auto* road = widgets::UIDriver::Find("PopLeagueReward");
    ASSERT_TRUE(road && road->GetComponent<LeagueRewardPop>());
    EXPECT_EQ(Root()->ActiveOP(), road);
    road->GetComponent<LeagueRewardPop>()->BackClick();
    ui.Frames(1);
    ASSERT_TRUE(ui.Tap("MenuSet"));
    ui.Frames(1);
    auto* set = widgets::UIDriver::Find("PopSet");
    ASSERT_TRUE(set && set->GetComponent<SetPop>());
    EXPECT_EQ(Root()->ActiveOP(), set);
    set->GetComponent<SetPop>()->BackClick();
    ui.Frames(1);
    ASSERT_TRUE(ui.Tap("MenuEmail"));
    ui.Frames(1);
    auto* mail = widgets::UIDriver::Find("PopEmail");
    ASSERT_TRUE(mail && mail->GetComponent<EmailPop>());
    EXPECT_EQ(Root()->ActiveOP(), mail);
}

TEST_F(Top, AfterATeamWaitOnlyTheButtonsTheBarShowsTakeTouchesAgain) {
    json p = WithArena(0, 2500);  // no mail yet, the crew closed: no debris
    p["dust"] = 0;
    OpenLobby(p);
    auto on = [](const engine::Ref<engine::GameObject>& b) { return b->GetComponent<widgets::BoxCollider>()->enabled(); };
    Root()->DisableMenus();
    Root()->EnableMenus();
    for (auto* b : {&Bar()->menuPlayerInfo, &Bar()->menuArena, &Bar()->menuSet, &Bar()->menuGold, &Bar()->menuGem})
        EXPECT_TRUE(on(*b)) << (*b)->name;
    EXPECT_FALSE(on(Bar()->menuEmail));
    EXPECT_FALSE(on(Bar()->menuDebirs));
    // A tap where the hidden buttons sit opens nothing.
    ui.Tap("MenuDebirs");
    ui.Tap("MenuEmail");
    ui.Seconds(0.8);
    EXPECT_TRUE(Root()->bottomMenu->CheckIsBattle());
    EXPECT_FALSE(widgets::UIDriver::Find("PopEmail"));
    EXPECT_FALSE(widgets::UIDriver::Find("PanelLock"));
    // With mail and debris shown, both come back.
    TearDown();
    SetUp();
    json q = Profile();
    q["dust"] = 3;
    OpenLobby(q);
    Root()->DisableMenus();
    EXPECT_FALSE(on(Bar()->menuEmail));
    EXPECT_FALSE(on(Bar()->menuDebirs));
    Root()->EnableMenus();
    EXPECT_TRUE(on(Bar()->menuEmail));
    EXPECT_TRUE(on(Bar()->menuDebirs));
}

TEST_F(Top, TheBackKeyClosesThePlayerCardOpenedFromTheBar) {
    OpenLobby();
    ASSERT_TRUE(ui.Tap("MenuPlayerInfo"));
    ui.Frames(2);
    ASSERT_TRUE(Shown("ClanWindows/PlayerWindow"));
    EXPECT_EQ(LabelText("ClanWindows/PlayerWindow/LabelName"), "Captain One");
    auto escape = [this] {
        engine::Input::KeyDown(engine::KeyCode::Escape);
        ui.Frames(1);
        engine::Input::KeyUp(engine::KeyCode::Escape);
        ui.Frames(2);
    };
    escape();
    EXPECT_FALSE(Shown("ClanWindows/PlayerWindow"));
    EXPECT_EQ(ClanWindowMag::Get()->GetLastWindowQueue(), nullptr);
    EXPECT_EQ(HostDevice::Current().exitDialogs, 0);
    escape();  // the battle page below takes no back key
    EXPECT_EQ(HostDevice::Current().exitDialogs, 1);
    // Opened again, it takes the key again.
    ASSERT_TRUE(ui.Tap("MenuPlayerInfo"));
    ui.Frames(2);
    ASSERT_TRUE(Shown("ClanWindows/PlayerWindow"));
    escape();
    EXPECT_FALSE(Shown("ClanWindows/PlayerWindow"));
    EXPECT_EQ(HostDevice::Current().exitDialogs, 1);
}

TEST_F(Top, TheMarksAreComputedOnTheTickOnceTheirFlagIsSet) {
    json p = Profile();
    p["controlTips"] = true;
    OpenLobby(p);
    EXPECT_TRUE(Shown("MenuSet/SpriteMark"));  // the steering guide not seen yet
    KeelhornFileMgr::Instance().SaveHasGuideRudder(true);
    TopInfoMarks::setMarkRefresh = true;
    ui.Seconds(1.1);
    EXPECT_FALSE(Shown("MenuSet/SpriteMark"));
    // A gift mail: the account is fetched again and the diamonds roll up.
    Queue("getPlayerAccount", json{{"success", true}, {"gem", 800}});
    EmailPopMarks::hasGiftMail = true;
    TopInfoMarks::emailMarkRefresh = true;
    ui.Seconds(1.1);
    EXPECT_EQ(Sent("getPlayerAccount"), 1);
    EXPECT_EQ(player->gem, 800);
    ui.Seconds(2.5);
    EXPECT_EQ(LabelText("MenuGem/LabelNum"), "800");
    // A refused one changes nothing.
    EmailPopMarks::hasGiftMail = true;
    TopInfoMarks::emailMarkRefresh = true;
    ui.Seconds(1.1);
    EXPECT_EQ(Sent("getPlayerAccount"), 2);
    EXPECT_EQ(player->gem, 800);
    player->gem = 20;
    TopInfoMarks::gemSpecialRefresh = true;
    ui.Seconds(1.1);
    EXPECT_EQ(LabelText("MenuGem/LabelNum"), "20");
}

TEST_F(Top, NewMailRaisesTheMailMark) {
    OpenLobby();
    ui.Seconds(1.1);
    EXPECT_FALSE(Shown("MenuEmail/SpriteMark"));
    json mail{{"mailId", "m-1"}, {"category", "EMAIL"}, {"content", {{"msgType", 3}, {"ts", now}, {"id", "p-2"}}}};
    Queue("listMails", json{{"success", true}, {"mails", {mail.dump()}}});
    PushMsgData::AddNewMsg(BatAction(ChatSocket::NEW_MAIL, json{{"id", "p-1"}}));  // the push handler
    ui.Seconds(1.1);
    EXPECT_TRUE(Shown("MenuEmail/SpriteMark"));
}

// A mail sent while the push link was down comes with no "NEW_MAIL": the
// reconnection finds it in the mailbox.
TEST_F(Top, AMailSentWhileThePushWasDownIsFoundOnReconnection) {
    OpenLobby();
    ui.Seconds(1.1);
    const int syncs = Sent("listMails");
    EXPECT_FALSE(Shown("MenuEmail/SpriteMark"));
    ChatSocket::ReceiveState(false);
    ui.Seconds(1.1);
    EXPECT_EQ(Sent("listMails"), syncs);  // a lost link alone asks nothing
    json mail{{"mailId", "m-1"}, {"category", "EMAIL"}, {"content", {{"msgType", 15}, {"ts", now}, {"id", "p-2"}}}};
    Queue("listMails", json{{"success", true}, {"mails", {mail.dump()}}});
    ChatSocket::ReceiveState(true);
    ui.Seconds(1.1);
    EXPECT_EQ(Sent("listMails"), syncs + 1);
    EXPECT_TRUE(Shown("MenuEmail/SpriteMark"));
}

TEST_F(Top, QuestGoldWaitsUntilItIsPlayedAndIsThenShownInFull) {
    TopInfoMarks::goldAddByTask = 100;
    BattlePanelMarks::isLogin = false;
    OpenLobby();  // the battle page's entry queue plays the gains
    ui.Seconds(0.2);
    ui.Seconds(3);
    EXPECT_EQ(TopInfoMarks::goldAddByTask, 0);
    EXPECT_EQ(LabelText("MenuGold/LabelNum"), "1K");
    Root()->topInfo->RefreshGoldNotPlay(-1);
    EXPECT_EQ(Root()->topInfo->goldRecord, 1000);
}

TEST_F(Top, HowManyIconsFlyForAGain) {
    struct Case { int diff, icons; } cases[] = {
        {0, 0}, {5, 5}, {20, 20}, {21, 20}, {99, 33}, {100, 33}, {101, 35}, {999, 49}, {1000, 50}, {1001, 50},
        {9999, 99}, {10000, 100}, {10001, 100}, {75000, 150}, {75001, 150}, {80000, 150}};
    for (const Case& c : cases) EXPECT_EQ(TopInfo::GetMoveNum(c.diff), c.icons) << c.diff;
}

TEST_F(Top, AGoldGainFliesItsCoinsAndRollsInTenFrames) {
    OpenLobby();
    TopInfo* bar = Bar();
    player->gold = 2000;
    bar->RefreshGold(nullptr);
    ui.Frames(1);
    EXPECT_EQ(Flying(), 50);
    ui.Seconds(1.1);  // the icons fly for 1.2 s and more
    EXPECT_EQ(bar->goldRecord, 1000);
    std::vector<int> steps;
    for (int i = 0; i < 40 && bar->goldRecord < 2000; ++i) {
        ui.Frames(1);
        if (bar->goldRecord != 1000 && (steps.empty() || steps.back() != bar->goldRecord)) steps.push_back(bar->goldRecord);
    }
    // Steps of 100, one a frame: the target on the tenth.
    EXPECT_EQ(steps, (std::vector<int>{1100, 1200, 1300, 1400, 1500, 1600, 1700, 1800, 1900, 2000}));
    EXPECT_NE(sounds.find("BullionRecharge"), std::string::npos);
    // A second start while one runs: the first stops where it is, the second plays the rest.
    player->gold = 2005;
    bar->RefreshGold(nullptr);
    player->gold = 2010;
    bar->RefreshGold(nullptr);
    ui.Frames(1);
    ui.Seconds(2);
    EXPECT_EQ(bar->goldRecord, 2010);
    // A loss shows at once.
    player->gold = 10;
    bar->RefreshGold(nullptr);
    ui.Frames(1);
    EXPECT_EQ(bar->goldRecord, 10);
}

// A spend shown at once while a gain still rolls (a purchase right after a
// claim): the roll ends on what the player holds, not on the figure it began for.
TEST_F(Top, ARollUpOvertakenByASpendEndsOnTheProfile) {
    OpenLobby();
    TopInfo* bar = Bar();
    player->dust = 1000;
    bar->RefreshDebirsNotPlay(-1);
    struct Case {
        const char* kind;
        double spendAfter;  // seconds into the roll: in the icons' flight, or among its steps
    } cases[] = {{"gold", 0.5}, {"gold", 1.4}, {"gem", 0.5}, {"dust", 0.5}};
    for (const Case& c : cases) {
        const std::string kind = c.kind;
        int& held = kind == "gold" ? player->gold : kind == "gem" ? player->gem : player->dust;
        const int& shown = kind == "gold" ? bar->goldRecord : kind == "gem" ? bar->gemRecord : bar->debirsRecord;
        held += 1000;
        if (kind == "gold") bar->RefreshGold(nullptr);
        else if (kind == "gem") bar->RefreshGem(nullptr);
        else bar->RefreshDebirs({}, {});
        ui.Frames(1);
        ui.Seconds(c.spendAfter);
        held -= 1500;
        bar->RefreshGoldNotPlay(-1);
        bar->RefreshGemNotPlay(-1);
        bar->RefreshDebirsNotPlay(-1);
        ui.Seconds(2);
        EXPECT_EQ(shown, held) << c.kind << " spent after " << c.spendAfter << " s";
    }
    EXPECT_EQ(LabelText("MenuGold/LabelNum"), std::to_string(player->gold));
}

TEST_F(Top, TrophiesRisingPastTheNextLeaguePlayTheLeagueUp) {
    OpenLobby(WithArena(2, 820));
    TopInfo* bar = Bar();
    TopInfoMarks::scoreChangeByBattle = 60;  // from 760 in league 1
    ArenaPop::arenaUp = 1;
    bar->RefreshArena();
    bar->RefreshScoreByInit();
    EXPECT_EQ(bar->scoreRecord, 760);
    EXPECT_EQ(Arena(), "top_arena_1");
    bar->PlayWinGoldOrScore();
    EXPECT_EQ(TopInfoMarks::scoreChangeByBattle, 0);
    ui.Seconds(1.5);
    ui.Seconds(0.6);
    EXPECT_EQ(bar->scoreRecord, 820);
    EXPECT_EQ(ArenaPop::arenaUp, 0);
    ui.Seconds(1.6);
    EXPECT_EQ(Arena(), "top_arena_2");
    EXPECT_NEAR(Fill("MenuArena/ProgressArena"), 20.0f / 400, 1e-4);
}

TEST_F(Top, ALostBattleWithALeagueDropCountsDownAndPlaysTheLeagueDown) {
    OpenLobby(WithArena(1, 780));
    TopInfo* bar = Bar();
    TopInfoMarks::scoreChangeByBattle = -40;  // from 820 in league 2
    ArenaPop::arenaUp = -1;
    bar->RefreshArena();
    bar->RefreshScoreByInit();
    EXPECT_EQ(bar->scoreRecord, 820);
    EXPECT_EQ(Arena(), "top_arena_2");
    bar->PlayWinGoldOrScore();
    ui.Seconds(0.6);
    EXPECT_EQ(bar->scoreRecord, 780);
    EXPECT_EQ(Flying(), 0);  // no icons for a loss
    ui.Seconds(1.5);
    EXPECT_EQ(Arena(), "top_arena_1");
}

TEST_F(Top, CaptainExpOverTwoLevelUps) {
    json p = Profile();
    p["crew"]["caption"] = {{"level", 1}, {"exp", 10}};
    OpenLobby(p);
    player->crew.caption = std::make_shared<Caption>(Caption{.level = 3, .exp = 300});
    TrellumSDK::events.clear();
    Bar()->RefreshCrewExp(nullptr);
    ui.Seconds(5);
    EXPECT_EQ(Bar()->levelRecord, 3);
    EXPECT_EQ(Bar()->expRecord, 50);  // 300 is 50 into level 3 (250..500)
    EXPECT_EQ(LabelText("ItemLevel/LabelExp"), "50/250");
    size_t ups = 0;
    for (size_t at = sounds.find("LevelUpFx"); at != std::string::npos; at = sounds.find("LevelUpFx", at + 1)) ++ups;
    EXPECT_EQ(ups, 2u);
    std::vector<std::string> levels;
    for (const auto& e : TrellumSDK::events)
        if (e.rfind("CHARACTER_LEVEL_", 0) == 0) levels.push_back(e);
    EXPECT_EQ(levels, (std::vector<std::string>{"CHARACTER_LEVEL_2", "CHARACTER_LEVEL_3"}));
}

TEST_F(Top, NoticesComeOneAtATimeAndShowOtherPlayersNamesAsText) {
    OpenLobby();
    language["{0}x {1}'s {2} Received from {3}"] = "{0}x {1}'s {2} from {3}";
    PushMsgData::donateRev.push_back({"p-1", "d-1", "[FF0000]Red[-]", 7, 0, 1, 2});
    PushMsgData::donateRev.push_back({"someone-else", "d-2", "Other", 7, 0, 1, 2});
    PushMsgData::donateRev.push_back({"p-1", "d-3", "Blue", 7, 0, 1, 3});
    ASSERT_TRUE(ui.WaitUntil([] { return Shown("ReceiveOnline"); }, 2.1));
    const std::string first = LabelText("ReceiveOnline/LabelDesc");
    EXPECT_NE(first.find("from [FF0000]Red[-]"), std::string::npos) << first;  // the codes as text, no colour
    EXPECT_TRUE(ShopPurchasePopMarks::toRefresh);
    ui.Seconds(3.4);
    EXPECT_TRUE(Shown("ReceiveOnline"));
    ui.Seconds(0.2);
    EXPECT_FALSE(Shown("ReceiveOnline"));  // gone 3.5 s after it came
    ASSERT_TRUE(ui.WaitUntil([] { return Shown("ReceiveOnline"); }, 2.1));
    EXPECT_NE(LabelText("ReceiveOnline/LabelDesc").find("from Blue"), std::string::npos);  // the other player's was dropped
}

TEST_F(Top, AKickNoticeLeavesTheLegionOnlyAwayFromTheLegionPage) {
    int left = 0;
    FlowSeam::leaveClan = [&] { ++left; };
    OpenLobby();
    PushMsgData::kickRev.push_back("You were removed from the legion");
    ASSERT_TRUE(ui.WaitUntil([] { return Shown("ReceiveOnline"); }, 2.1));
    EXPECT_EQ(left, 1);
    EXPECT_EQ(LabelText("ReceiveOnline/LabelDesc"), "You were removed from the legion");
    ui.Seconds(4);
    Root()->bottomMenu->ForwardMenu(1);
    ui.Seconds(0.6);
    PushMsgData::kickRev.push_back("removed again");
    ASSERT_TRUE(ui.WaitUntil([] { return Shown("ReceiveOnline"); }, 2.1));
    EXPECT_EQ(left, 1);
    FlowSeam::leaveClan = nullptr;
}

TEST_F(Top, AKickNoticeOnTheLegionPageTakesTheTabOutOfTheLegion) {
    int left = 0;
    FlowSeam::leaveClan = [&] { ++left; };
    json p = Profile();
    p["clan"] = "c1";
    p["clanName"] = "Tide";
    p["job"] = 0;
    OpenLobby(p);
    ASSERT_EQ(player->clan, "c1");
    Root()->bottomMenu->ForwardMenu(1);
    ui.Seconds(0.6);
    auto* page = dynamic_cast<N_ClanPanel*>(Root()->activeMP.get());
    ASSERT_TRUE(page);
    ASSERT_TRUE(page->clanBtns->gameObject().activeSelf());
    // The push already took the legion out of the profile; no feed line follows.
    player->clan.clear();
    player->clanName.clear();
    player->job = -1;
    PushMsgData::kickRev.push_back("You were removed from the legion");
    ASSERT_TRUE(ui.WaitUntil([] { return Shown("ReceiveOnline"); }, 2.1));
    ui.Frames(2);
    EXPECT_EQ(left, 1);  // the tab's own removal, once
    EXPECT_TRUE(page->noClanBtns->gameObject().activeSelf());
    EXPECT_FALSE(page->clanBtns->gameObject().activeSelf());
    EXPECT_FALSE(page->chatPanelView->gameObject().activeSelf());
    EXPECT_FALSE(Shown("ChatPanelView/ChatInput"));
    FlowSeam::leaveClan = nullptr;
}

TEST_F(Top, AJoinNoticeOnTheLegionPageRebuildsItForTheLegionJoined) {
    OpenLobby();
    Root()->bottomMenu->ForwardMenu(1);
    ui.Seconds(0.6);
    auto* page = dynamic_cast<N_ClanPanel*>(Root()->activeMP.get());
    ASSERT_TRUE(page);
    ASSERT_TRUE(page->noClanBtns && page->clanBtns);
    EXPECT_TRUE(page->noClanBtns->gameObject().activeSelf());
    player->clan = "c1";  // the confirmation already merged
    PushMsgData::joinRev.push_back("You joined the legion");
    ASSERT_TRUE(ui.WaitUntil([] { return Shown("ReceiveOnline"); }, 2.1));
    EXPECT_TRUE(page->clanBtns->gameObject().activeSelf());
    EXPECT_FALSE(page->noClanBtns->gameObject().activeSelf());
}

}  // namespace
