// The older legion panel on its template: the feed merge and its filters,
// the push events it takes itself, the donation and team states, the own
// team's match and the failure roads of its fetches.
#include <gtest/gtest.h>

#include "core/GameCoreSeam.h"
#include "core/ShipOutside.h"
#include "lobby/legion/windows/SearchPanelView.h"
#include "ui/LocalizedLabel.h"
#include "session/ResponsePackage.h"
#include "tests/lobby/legion/OlderPanelFixture.h"

namespace older_test {
namespace {

class OlderPanelTest : public OlderPanelFixture {};

// msgIdx starts at 0 and a fetch asks for the index after it, so the first request carries chatIdx
// 1. The last text, idx 5, then sets msgIdx to 5.
TEST_F(OlderPanelTest, FirstLoadShowsTheFeedAndAsksFromIndexOne) {
    Open({Chat(1, "p2", "hi"), Sys(1, 2, "p3"), Request(3, "p2"), Team(4, "p2|x|1", 0, {"p2"}), Ask(5, 0)});
    ASSERT_GE(lobby.Count("getChatMsg"), 1);
    EXPECT_EQ(Sent("getChatMsg")["chatIdx"], 1);
    EXPECT_EQ(Sent("getChatMsg")["clanId"], "c1");
    EXPECT_EQ(Cards(), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(Entries(), Cards());
    EXPECT_EQ(panel->msgIdx, 5);
    EXPECT_FALSE(panel->isReceivingMsg);
    EXPECT_FALSE(view->loadingbar->activeSelf());
    // The first merge asks for the states of its requests and teams.
    EXPECT_TRUE(panel->donateList.empty());
    EXPECT_TRUE(panel->teamList.empty());
    // Open answers only the chat fetch, so the two state requests raised by the merge need replies
    // of their own.
    lobby.Reply("listDonate", {{"success", true}, {"donates", json::array()}});
    lobby.Reply("getTeams", {{"success", true}, {"teams", json::array()}});
    EXPECT_FALSE(ClanPanel::TeamBattleLock);
}

TEST_F(OlderPanelTest, MergeFiltersDropsRepeatsAndClosesAnsweredCards) {
    // Five seconds beyond RequestTime, so request 3 is too old on arrival, as team 7 is with an
    // age of 1300 seconds.
    const int64_t old = NOW - GameConfig::RequestTime - 5;
    Open({Chat(1, "p2", "a"), Request(2, "p2"), Request(3, "p4", old), Team(4, "p2|x|1", 0, {"p2"}), Ask(5, 0),
          Team(6, "p5|y|1", 0, {"p5"}), Team(7, "p6|z|1", 0, {}, 0, json::object(), NOW - 1300), Chat(1, "p2", "a")});
    // A stale request and a team past its end are dropped; the repeat too.
    EXPECT_EQ(Cards(), (std::vector<int>{1, 2, 4, 5, 6}));

    // An answer closes the request it answers and stays as its own card; a
    // cancelled team closes its card; a result ends the team it names.
    panel->BaseMsgCache = {Ask(8, 1, 5), Team(9, "p2|x|1", 2, {}, 4), Result(10, "p5|y|1"), Ask(11, 3, 0),
                           Chat(10, "p2", "repeat")};
    Frame();
    // Starting from 1, 2, 4, 5, 6: answer 8 removes 5, cancellation 9 removes 4 and leaves no card
    // itself, and result 10 removes 6. Ask 11 with status 3 leaves no card either, and the second
    // text with idx 10 is a repeat.
    EXPECT_EQ(Cards(), (std::vector<int>{1, 2, 8, 10}));
    EXPECT_EQ(Entries(), Cards());
    // A text that leaves no card still moves msgIdx on, so message 11 is not asked for again.
    EXPECT_EQ(panel->msgIdx, 11);
    for (const auto& m : panel->chatMsgList) EXPECT_FALSE(m->destory);
}

TEST_F(OlderPanelTest, OnlyTheNewestFourHundredCardsStay) {
    Open({Chat(1, "p2", "first"), Chat(2, "p2", "second")});
    std::vector<std::string> batch;
    // The batch holds 399 texts, idx 3 to 401. With the two already shown that makes 401 cards,
    // one over the limit, so just idx 1 goes.
    for (int i = 3; i <= 401; ++i) batch.push_back(Chat(i, "p2", "x"));
    std::vector<std::pair<int, int>> removed;
    // Records each removal as start position and count; the single pair {0, 1} means one cut at
    // the front of the list.
    panel->removeAction = [&](int start, int count) { removed.emplace_back(start, count); };
    panel->MergeTexts(batch);
    ASSERT_EQ(panel->chatMsgList.size(), 400u);
    EXPECT_EQ(panel->chatMsgList.front()->idx, 2);
    EXPECT_EQ(view->boxes().size(), 400u);
    EXPECT_EQ(removed, (std::vector<std::pair<int, int>>{{0, 1}}));
}

// A started team (status 1) leads to a match request when its player list names the player, p1.
// The first start below lists p3 alone, so it must leave the lock off and send no pollingMatch.
TEST_F(OlderPanelTest, StartedTeamOfThePlayerLocksAndEntersTheMatch) {
    Open({Team(1, "p2|x|1", 0, {"p2"}), Team(2, "p3|y|1", 0, {"p3"})});
    Frame();
    lobby.Reply("getTeams", {{"success", true}, {"teams", json::array()}});
    EXPECT_FALSE(ClanPanel::TeamBattleLock);

    // Another legion team starts: its card is in battle with the leader table.
    panel->BaseMsgCache = {Team(3, "p3|y|1", 1, {"p3"}, 0, {{"p3", Member("Bo")}})};
    Frame();
    // Position 1 is the second place in the list, not a message idx. The cast gives null if
    // another kind of card stands there.
    auto t = std::dynamic_pointer_cast<TeamBattleMsg>(panel->chatMsgList[1]);
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->isBattle);
    EXPECT_EQ(t->leader.size(), 1u);
    EXPECT_FALSE(ClanPanel::TeamBattleLock);
    EXPECT_EQ(lobby.Count("pollingMatch"), 0);

    // The player's own team starts: the lock holds while the match is asked for.
    panel->BaseMsgCache = {Team(4, "p2|x|1", 1, {"p2", "p1"})};
    Frame();
    EXPECT_TRUE(ClanPanel::TeamBattleLock);
    ASSERT_EQ(lobby.Count("pollingMatch"), 1);
    // WAIT does not enter the match within the reply: it sets shouldJoinMatch, and the next Update
    // acts on it.
    lobby.Reply("pollingMatch", {{"success", true}, {"serverUrl", "WAIT"}});
    EXPECT_TRUE(panel->shouldJoinMatch);
    Frame();  // the loading scene replaces the lobby, the panel with it
    // Both raw pointers now refer to destroyed objects, so they are cleared before anything can
    // use them. Frame itself is done with panel once Update returns.
    panel = nullptr;
    view = nullptr;
    EXPECT_FALSE(ClanPanel::TeamBattleLock);
    EXPECT_EQ(FlowSeam::loadingBgIndex, 1);
    EXPECT_EQ(FlowSeam::loadingId, "p1");
    // These statics outlive the test and the fixture's own code does not reset them, so they are
    // put back here.
    FlowSeam::loadingBgIndex = 0;
    FlowSeam::loadingId.clear();
}

// An END address and a failed reply both finish the poll without a match. Each must release the
// lock, because ShowSelectShip creates no team while it is held.
TEST_F(OlderPanelTest, FinishedMatchPollReleasesTheLock) {
    Open({Chat(1, "p2", "a")});
    for (const char* answer : {"END", ""}) {
        // msgIdx + 1 keeps the text new to the merge: idx 2 on the first pass, 3 on the second.
        panel->BaseMsgCache = {Team(panel->msgIdx + 1, "p2|x|1", 1, {"p1"})};
        Frame();
        ASSERT_TRUE(ClanPanel::TeamBattleLock);
        if (*answer) lobby.Reply("pollingMatch", {{"success", true}, {"serverUrl", answer}});
        else lobby.Reply("pollingMatch", {{"success", false}});
        EXPECT_FALSE(ClanPanel::TeamBattleLock) << answer;
        EXPECT_FALSE(panel->shouldJoinMatch) << answer;
    }
}

TEST_F(OlderPanelTest, EmptyReplyBelowTheIndexRebuildsFromTheStart) {
    Open({Chat(1, "p2", "a"), Chat(2, "p2", "b"), Chat(3, "p2", "c")});
    // The announcement carries no text; it makes the next Update fetch from msgIdx + 1, here 3 + 1
    // = 4.
    ChatSocket::Receive("NEW_MSG", json());
    Frame();
    ASSERT_EQ(Waiting("getChatMsg"), 1);
    EXPECT_EQ(Sent("getChatMsg")["chatIdx"], 4);
    // Idx 1 lies below the panel's msgIdx of 3 and no messages come with it, so the panel drops
    // its cards, sets msgIdx to 0 and fetches from 1.
    Feed({}, 1);  // the server's feed was reset
    EXPECT_EQ(panel->msgIdx, 0);
    lobby.Reply("listClan", {{"success", true}, {"clans", json::array()}});  // the rebuilt search view's list
    ASSERT_EQ(Waiting("getChatMsg"), 1);
    EXPECT_EQ(Sent("getChatMsg")["chatIdx"], 1);
    EXPECT_TRUE(panel->chatMsgList.empty());
    Feed({Chat(1, "p2", "again")}, 1);
    Frame();
    EXPECT_EQ(Cards(), std::vector<int>{1});
}

TEST_F(OlderPanelTest, AFetchWithoutAnswerLetsTheNextAnnouncementFetch) {
    Open({Chat(1, "p2", "a")});
    ChatSocket::Receive("NEW_MSG", json());
    Frame();
    ASSERT_TRUE(panel->isReceivingMsg);
    // A failed reply has to clear isReceivingMsg just as a good one does, so that a later NEW_MSG
    // can lead to a fetch.
    lobby.Reply("getChatMsg", {{"success", false}});
    EXPECT_FALSE(panel->isReceivingMsg);
    ChatSocket::Receive("NEW_MSG", json());
    Frame();
    EXPECT_EQ(Waiting("getChatMsg"), 1);
}

TEST_F(OlderPanelTest, JobPushesPromoteDemoteAndKick) {
    Open({Chat(1, "p2", "a")});
    struct Case {
        int job;
        const char* hint;
    };
    // A lower job number is a higher rank. From the fixture's 4, job 1 promotes, going back to 4
    // demotes, and a second 4 changes nothing and gives no hint.
    for (Case c : {Case{1, "You have been promoted"}, Case{4, "You have been demoted"}, Case{4, nullptr}}) {
        hints.clear();
        ChatSocket::Receive("CLAN_JOB", c.job);
        Frame();
        EXPECT_EQ(me->job, c.job);
        if (c.hint) EXPECT_EQ(hints, std::vector<std::string>{c.hint});
        else EXPECT_TRUE(hints.empty());
    }
    ChatSocket::Receive("CLAN_JOB", "two");  // not a number: nothing
    Frame();
    EXPECT_EQ(me->job, 4);
    // Job -1 stands for removal from the legion, so it empties the clan id and moves the panel to
    // the Clans view as well as setting the job.
    ChatSocket::Receive("CLAN_JOB", -1);
    Frame();
    EXPECT_TRUE(me->clan.empty());
    EXPECT_EQ(me->job, -1);
    EXPECT_TRUE(Hinted("You have been kicked"));
    EXPECT_EQ(panel->curPanel, ClanPanelType::Clans);
    EXPECT_GE(lobby.Count("getPlayerInfo"), 1);
}

TEST_F(OlderPanelTest, ConfirmationRebuildsIntoTheLegion) {
    me->clan.clear();
    me->job = -1;
    Open({});
    EXPECT_EQ(panel->curPanel, ClanPanelType::Clans);
    lobby.Reply("listClan", {{"success", true}, {"clans", json::array()}});
    ChatSocket::Receive("CLAN_CONFIRM", json{{"job", 0}, {"clan", "c9"}, {"clanName", "Gulf"}, {"donateTs", 77},
                                             {"statisticClan", 3}});
    Frame();
    EXPECT_EQ(me->clan, "c9");
    // The flat fields of the push land in two records: donateTs in the daily one, statisticClan as
    // the clan entry of the statistic.
    EXPECT_EQ(me->daily->raw["donateTs"], 77);
    EXPECT_EQ(me->statistic["clan"], 3);
    EXPECT_EQ(panel->curPanel, ClanPanelType::Chat);
    lobby.Reply("listClan", {{"success", true}, {"clans", json::array()}});
    ASSERT_GE(Waiting("getChatMsg"), 1);
    EXPECT_EQ(Sent("getChatMsg")["clanId"], "c9");
}

TEST_F(OlderPanelTest, DonationPushWaitsForItsCardThenUpdatesOrCloses) {
    Open({Chat(1, "p2", "a"), Chat(2, "p2", "b")});
    // Of these three pushes the first alone can wait for a card: the second is one second older
    // than RequestTime allows, and the third has no id to match a card by.
    ChatSocket::Receive("NEW_DONATE", json{{"id", "p4"}, {"count", 6}, {"donateCount", 2}, {"ts", NOW}});
    ChatSocket::Receive("NEW_DONATE", json{{"id", "p4"}, {"count", 3}, {"ts", NOW - GameConfig::RequestTime - 1}});
    ChatSocket::Receive("NEW_DONATE", json{{"count", 3}});
    Frame();
    EXPECT_EQ(panel->donateRevMsg.size(), 1u);  // the stale and the nameless ones are gone
    panel->BaseMsgCache = {Request(3, "p4")};
    Frame();
    EXPECT_TRUE(panel->donateRevMsg.empty());
    // The new request is last in the list, so its box is back(), and the push that waited reaches
    // it as uMsg.
    auto u = std::dynamic_pointer_cast<RequestUpdateMsg>(view->boxes().back()->uMsg);
    ASSERT_TRUE(u);
    EXPECT_EQ(u->count, 6);
    EXPECT_EQ(u->donate, 2);

    // Count 0 means the request of p4 is filled, so card 3 closes.
    ChatSocket::Receive("NEW_DONATE", json{{"id", "p4"}, {"count", 0}, {"ts", NOW + 1}});
    Frame();
    EXPECT_EQ(Cards(), (std::vector<int>{1, 2}));
}

TEST_F(OlderPanelTest, DonationStatesUpdateAndCloseTheirCards) {
    Open({Request(1, "p2"), Request(2, "p3")});
    ASSERT_EQ(Waiting("listDonate"), 1);
    // The lock covers the time in which the donation counts are still being fetched; while it is
    // set, GetDonateAva can answer 3.
    EXPECT_TRUE(panel->lockDonate);
    const json ids = Sent("listDonate")["ids"];
    EXPECT_EQ(ids.size(), 2u);
    EXPECT_EQ(ids[0]["id"], "p2");
    // p2 comes back with count 4 and keeps its card; p3 comes back with 0, so card 2 closes.
    lobby.Reply("listDonate", {{"success", true}, {"ts", NOW},
                               {"donates", {{{"id", "p2"}, {"count", 4}, {"donate", 1}}, {{"id", "p3"}, {"count", 0}}}}});
    Frame();
    EXPECT_FALSE(panel->lockDonate);
    EXPECT_EQ(Cards(), std::vector<int>{1});
}

TEST_F(OlderPanelTest, TeamPushUpdatesTheOpenCardOnly) {
    Open({Team(1, "p2|x|1", 0, {"p2"})});
    ChatSocket::Receive("REFRESH_TEAM", json{{"teamId", "p9|q|1"}, {"teamData", {{"p9", Member("Zed")}}}, {"ts", NOW}});
    ChatSocket::Receive("REFRESH_TEAM", json{{"teamId", "p2|x|1"}, {"teamData", {{"p2", Member("Bo")}, {"p1", Member("Ann")}}},
                                             {"ts", NOW + 1}});
    Frame();
    // The p9 push stays queued for a card that may still come, while the p2 push was used up by
    // its open card.
    EXPECT_EQ(panel->teamRevMsg.size(), 1u);  // no card for that team yet
    auto u = std::dynamic_pointer_cast<TeamBattleUpdateMsg>(view->boxes().front()->uMsg);
    ASSERT_TRUE(u);
    EXPECT_EQ(u->msgDic.size(), 2u);
}

TEST_F(OlderPanelTest, TeamStatesKeepTheLeaderWhoseIdIsTheTeamId) {
    // One team named by its leader's id alone, one by the longer form.
    Open({Team(1, "p2", 0, {"p2"}), Team(2, "p3|y|1", 0, {"p3"})});
    ASSERT_EQ(Waiting("getTeams"), 1);
    EXPECT_EQ(Sent("getTeams")["teamIds"], json::array({"p2", "p3|y|1"}));
    // Each entry mixes the teamId field with one key per member. For team p2 the leader's key
    // equals the team id, so dropping keys that match that value would lose the leader; just the
    // teamId field itself may be left out.
    lobby.Reply("getTeams", {{"success", true}, {"ts", NOW + 3},
                             {"teams", {{{"teamId", "p2"}, {"p2", Member("Lead")}, {"p4", Member("Bo")}},
                                        {{"teamId", "p3|y|1"}, {"p3", Member("Cy")}}}}});
    auto keys = [this](std::size_t card) {
        std::vector<std::string> out;
        auto u = std::dynamic_pointer_cast<TeamBattleUpdateMsg>(view->boxes().at(card)->uMsg);
        if (u)
            for (const auto& [k, v] : u->msgDic) out.push_back(k);
        return out;
    };
    EXPECT_EQ(keys(0), (std::vector<std::string>{"p2", "p4"}));
    EXPECT_EQ(keys(1), std::vector<std::string>{"p3"});
}

TEST_F(OlderPanelTest, ExpiredAndMarkedCardsGo) {
    Open({Team(1, "p2|x|1", 0, {"p2"}), Ask(2, 0), Request(3, "p3"), Chat(4, "p2", "a")});
    // One second past TeamBattleTime the team card goes, while the join request, the donation
    // request and the chat line outlast that age.
    now += GameConfig::TeamBattleTime + 1;
    Frame();
    EXPECT_EQ(Cards(), (std::vector<int>{2, 3, 4}));
    // Despite its name this removal list also takes other cards: idx 3 is a donation request.
    panel->AddTeamRemoveIdx(3);
    Frame();
    EXPECT_EQ(Cards(), (std::vector<int>{2, 4}));
    EXPECT_TRUE(panel->teamRemoveIdx.empty());
    now += GameConfig::AskTime;
    Frame();
    EXPECT_EQ(Cards(), std::vector<int>{4});
}

TEST_F(OlderPanelTest, OwnTeamCreationLocksTheMenusUntilItGoes) {
    int disabled = 0, enabled = 0;
    hooks.Set(MasterSeam::disableMenus, [&] { ++disabled; });
    hooks.Set(MasterSeam::enableMenus, [&] { ++enabled; });
    // The ship choice is replaced by a hook that runs the given action at once, so createTeam is
    // sent within ShowSelectShip.
    hooks.Set(MasterSeam::showSelctShipPop, [](MasterSeam::Action go, bool host) {
        EXPECT_TRUE(host);
        go();
    });
    Open({Chat(1, "p2", "a")});
    ClanPanel::TeamBattleLock = true;
    panel->ShowSelectShip();
    EXPECT_EQ(lobby.Count("createTeam"), 0);  // team data not loaded yet
    ClanPanel::TeamBattleLock = false;
    panel->ShowSelectShip();
    ASSERT_EQ(Waiting("createTeam"), 1);
    // While the request is out, teamId holds the player's own id; the reply then replaces it with
    // the longer p1|k|1.
    EXPECT_EQ(ClanPanel::teamId, "p1");
    lobby.Reply("createTeam", {{"success", true}, {"teamId", "p1|k|1"}});
    EXPECT_EQ(ClanPanel::GetTeamId(), "p1|k|1");
    EXPECT_EQ(disabled, 1);
    panel->BaseMsgCache = {Team(2, "p1|k|1", 0, {"p1"})};
    Frame();
    // Removing the card of the player's own team also clears teamId and enables the menus,
    // matching the one disableMenus call.
    panel->AddTeamRemoveIdx(2);
    Frame();
    EXPECT_TRUE(ClanPanel::teamId.empty());
    EXPECT_EQ(enabled, 1);

    panel->ShowSelectShip();
    lobby.Reply("createTeam", {{"success", false}});
    EXPECT_TRUE(ClanPanel::teamId.empty());
}

TEST_F(OlderPanelTest, DonationAvailabilityInOrder) {
    Open({Chat(1, "p2", "a")});
    // This refers to shared game data, so the saved copy must be written back. The loop uses
    // EXPECT, which does not leave the test before that happens.
    auto& rows = ShipOutsideDB::shipOutside.arenaDonate;
    const auto saved = rows;
    rows = {{0}, {2}};
    struct Case {
        int arena, donates;
        int64_t donateTs;
        bool lock;
        int amount, want;
    };
    // Arena 0 and 60 donations made both give 1, a donateTs ahead of the clock gives 2, the lock
    // 3. With 55 made, 10 more would be 65 and gives 4, while 5 more reaches exactly 60 and gives
    // 0, allowed.
    for (Case c : {Case{0, 0, 0, false, 1, 1}, Case{1, 60, 0, false, 1, 1}, Case{1, 0, NOW + 9, false, 1, 2},
                   Case{1, 0, 0, true, 1, 3}, Case{1, 55, 0, false, 10, 4}, Case{1, 55, 0, false, 5, 0}}) {
        me->arena = c.arena;
        me->daily = ResultDaily{};
        me->daily->raw = {{"donates", c.donates}, {"donateTs", c.donateTs}};
        panel->lockDonate = c.lock;
        EXPECT_EQ(panel->GetDonateAva(c.amount), c.want) << c.arena << " " << c.donates << " " << c.amount;
    }
    rows = saved;
}

TEST_F(OlderPanelTest, DonationReplyFeedsTheCardAndClosesAFilledRequest) {
    Open({Request(1, "p2")});
    std::shared_ptr<RequestUpdateMsg> got;
    panel->DonateRequest("p2", 0, 1, 1, [&](std::shared_ptr<RequestUpdateMsg> u) { got = u; });
    lobby.Reply("donate", {{"success", true}, {"gold", 90}, {"donateCount", 1}, {"ts", NOW}});
    ASSERT_TRUE(got);
    // Without a requestCount in the reply the update carries -1, which leaves the card open.
    EXPECT_EQ(got->count, -1);
    EXPECT_EQ(got->donate, 1);
    EXPECT_EQ(me->gold, 90);
    EXPECT_EQ(Cards(), std::vector<int>{1});

    // Reset so that the next check cannot pass on the first callback's result.
    got = nullptr;
    panel->DonateRequest("p2", 0, 1, 1, [&](std::shared_ptr<RequestUpdateMsg> u) { got = u; });
    lobby.Reply("donate", {{"success", true}, {"requestCount", 0}, {"ts", NOW}});
    ASSERT_TRUE(got);
    EXPECT_TRUE(panel->chatMsgList.empty());

    panel->DonateRequest("p2", 0, 1, 1, [&](std::shared_ptr<RequestUpdateMsg>) { ADD_FAILURE(); });
    // The call succeeds but its inner result does not, which must show the hint and skip the
    // callback.
    lobby.Reply("donate", {{"success", true}, {"result", {{"success", false}}}});
    EXPECT_TRUE(Hinted("Donation failed"));
}

TEST_F(OlderPanelTest, JoinAnswerWithAnErrorRemovesItsCard) {
    me->job = 1;
    Open({Ask(1, 0), Chat(2, "p2", "a")});
    panel->AskRequestJoin("p7", 1, true);
    ASSERT_EQ(Waiting("confirmClan"), 1);
    EXPECT_EQ(Sent("confirmClan")["msgIdx"], 1);
    lobby.Reply("confirmClan", {{"success", true}, {"errorCode", 0}});
    EXPECT_EQ(Cards(), (std::vector<int>{1, 2}));
    panel->AskRequestJoin("p7", 1, true);
    // Code 0 counts as no error and kept the card; 12 removes the card whose idx was sent,
    // although success is true.
    lobby.Reply("confirmClan", {{"success", true}, {"errorCode", 12}});
    EXPECT_EQ(Cards(), std::vector<int>{2});
}

TEST_F(OlderPanelTest, ClosedRequestsAfterAnIndexGo) {
    Open({Request(1, "p2"), Request(2, "p2"), Request(3, "p3"), Request(4, "p2")});
    // The requests of p2 after idx 1 go, which are 2 and 4. Card 1 is the limit itself and stays,
    // and 3 belongs to p3.
    panel->AutoRemoveClosedRequest("p2", 1);
    EXPECT_EQ(Cards(), (std::vector<int>{1, 3}));
}

TEST_F(OlderPanelTest, ChatLineIsFilteredSentAndCleared) {
    Open({Chat(1, "p2", "a")});
    view->chatBtn->SetValue("");
    panel->SendChatMsg();
    EXPECT_EQ(lobby.Count("newChatMsg"), 0);
    view->chatBtn->SetValue("ahoy");
    panel->SendChatMsg();
    lobby.Pump();
    ASSERT_EQ(lobby.Count("newChatMsg"), 1);
    EXPECT_EQ(Sent("newChatMsg")["chatMsg"], "ahoy");
    EXPECT_EQ(view->chatBtn->value(), "");
}

TEST_F(OlderPanelTest, WithoutALegionThePushQueueIsEmptied) {
    me->clan.clear();
    Open({});
    ChatSocket::Receive("ROOM_REFRESH", json());  // for somebody else: dropped with the rest
    ChatSocket::Receive("NEW_MSG", json());
    // Filled by hand to show that ids waiting for a state request are dropped too.
    panel->donateList = {"p2"};
    Frame();
    EXPECT_FALSE(panel->isAnyNewMsg);
    EXPECT_EQ(ChatSocket::QueueSize(), 0u);
    EXPECT_TRUE(panel->donateList.empty());
}

TEST_F(OlderPanelTest, ListTabsOpenWithTheAdvancedSearchClosed) {
    struct Case {
        bool inLegion;
        const char* list;
        const char* other;
    };
    for (Case c : {Case{true, "SearchBtn", "ChatBtn"}, Case{false, "ClanBtn", "CreateBtn"}}) {
        SCOPED_TRACE(c.list);
        // SetUp runs once per test, not per pass, so the previous page and the panel's statics
        // must go before Open builds another.
        if (page) engine::DestroyImmediate(page.get());
        ClanPanel::Clear();
        me->clan = c.inLegion ? "c1" : "";
        Open(c.inLegion ? std::vector<std::string>{Chat(1, "p2", "a")} : std::vector<std::string>{});
        // The ASSERT leaves just this lambda, so a missing button is reported but the test
        // continues.
        auto tap = [&](const char* name) {
            engine::Transform* t = page->transform().FindDeep(name);
            ASSERT_NE(t, nullptr) << name;
            panel->procTouchUp(&t->gameObject());
        };
        tap(c.list);
        tap("AdSearchBtn");
        ASSERT_TRUE(panel->searchPanelView->AdSearchOpen());
        tap(c.other);
        tap(c.list);
        EXPECT_FALSE(panel->searchPanelView->AdSearchOpen());
        EXPECT_FALSE(panel->searchPanelView->ShowAdSearchPanel->activeSelf());
    }
}

TEST_F(OlderPanelTest, CreationReplyTakesTheDailyAndStatisticRecords) {
    me->clan.clear();
    me->job = -1;
    me->gem = 500;
    Open({});
    auto reply = ResponsePackage::FromParsed(
        "createClan", {{"success", true}, {"ts", NOW}, {"job", 1}, {"clan", "c7"}, {"clanName", "Cove"}, {"gem", 300},
                       {"statistic", {{"score", 900}, {"clan", 1}}}, {"daily", {{"requestTs", NOW - 5}, {"donates", 2}}}});
    ASSERT_TRUE(reply);
    panel->CreateInitPlayer(reply);
    EXPECT_EQ(me->clan, "c7");
    EXPECT_EQ(me->clanName, "Cove");
    EXPECT_EQ(me->job, 1);
    // The reply's gem is the new balance, not a price to subtract: 500 becomes 300.
    EXPECT_EQ(me->gem, 300);
    EXPECT_EQ(me->statistic["score"], 900);
    ASSERT_TRUE(me->daily);
    EXPECT_EQ(me->daily->raw["requestTs"], NOW - 5);
    EXPECT_EQ(ClanPanel::GetRequestTs(), NOW - 5);
    EXPECT_TRUE(Hinted("You created a new legion"));
    EXPECT_EQ(panel->curPanel, ClanPanelType::Chat);
}

TEST_F(OlderPanelTest, FirstVisitGuideReadsAsTheLegionTabsAndCountsOneTap) {
    auto saved = ShipOutsideDB::shipOutside.unlockMenu;
    // The score of 100 set below meets the 100 in this table. The table is shared, so it is
    // restored right after Open, before an ASSERT in this body can end the test.
    ShipOutsideDB::shipOutside.unlockMenu = {0, 100, 0, 0, 0};
    me->statistic = {{"score", 100}};
    me->SetGameGuide("enhance");
    Open({Chat(1, "p2", "a")});
    ShipOutsideDB::shipOutside.unlockMenu = saved;
    ASSERT_TRUE(ClanPanel::isGuideShow);
    engine::Transform* lock = page->transform().FindDeep("SpriteLock");
    ASSERT_NE(lock, nullptr);
    engine::Transform* desc = lock->FindDeep("LabelDesc");
    engine::Transform* btn = lock->FindDeep("BtnContinue");
    ASSERT_TRUE(desc && btn);
    EXPECT_EQ(desc->gameObject().GetComponent<LocalizedLabel>()->keyText, "LEGION_GUIDE_INFO");
    EXPECT_EQ(btn->FindDeep("LabelBN")->gameObject().GetComponent<LocalizedLabel>()->keyText, "Continue");
    EXPECT_EQ(btn->childCount(), 2);  // its label and the pointer
    // A second tap before the guide has faded counts for nothing.
    EXPECT_TRUE(ui.Tap("PanelLG/SpriteLock/BtnContinue"));
    ui.Tap("PanelLG/SpriteLock/BtnContinue");
    EXPECT_TRUE(me->CheckGuideFinish("legion"));
    lobby.Pump();
    EXPECT_EQ(lobby.Count("changeGuide"), 1);
}

TEST(OlderPanelBackdrop, HeightHasNoFloor) {
    // The expected heights follow 900 + (ratio - 0.5625) * 1080 / 0.5625. A ratio of 0.5 gives 900
    // - 120 = 780, below the base of 900, and 0.75 gives 900 + 360 = 1260.
    for (auto [ratio, h] : {std::pair{0.5625f, 900}, std::pair{0.5f, 780}, std::pair{0.75f, 1260}})
        EXPECT_EQ(ClanPanel::BackdropHeight(ratio, 0.5625f, 900, 1080), h) << ratio;
}

}  // namespace
}  // namespace older_test
