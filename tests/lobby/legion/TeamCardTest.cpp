// The legion team card on its template: who sees which buttons, joining,
// leaving and starting with every way a reply can end, the league rule, the
// running face, and records the card must not trust (a missing leader, a
// place outside the slots).
#include <gtest/gtest.h>

#include <fstream>

#include "core/GameConfig.h"
#include "core/GameCoreSeam.h"
#include "core/ShipOutside.h"
#include "core/TextTool.h"
#include "engine/Resources.h"
#include "engine/Template.h"
#include "lobby/legion/LegionRegister.h"
#include "lobby/legion/feed/N_TeamBattleBox.h"
#include "session/HttpConnection.h"
#include "session/MasterSeam.h"
#include "session/Player.h"
#include "session/PlayerSession.h"
#include "engine/Registry.h"
#include "tests/lobby/legion/StubLobby.h"
#include "tests/ui/ShellFixture.h"
#include "ui/ClanWindowMag.h"
#include "ui/TipTools.h"
#include "ui/UIServices.h"
#include "widgets/EventTrigger.h"
#include "widgets/Sprite.h"

namespace {

using nlohmann::json;

// Opens one team card from its template, taps its buttons and answers the requests by hand, then
// checks the slots, the buttons shown and the game flow calls. The seams set up here write those
// calls into a log in order and keep the player's team id, which the seam hasInTeam reads back.
// Requests wait in the stub until a reply is given, so a test can look at the state between tap
// and answer. A test sets the player's id and team, calls Open, taps, replies and checks. Frames
// run after each of these helpers, because the card follows the player and the team record frame
// by frame.
class TeamCardTest : public ShellFixture {
protected:
    std::shared_ptr<Player> me = std::make_shared<Player>();
    StubLobby lobby;
    // Another name for the stub's own list: clearing it also drops the requests that a reply could
    // still be matched to. It must stay declared after the stub, since members are built in
    // declaration order.
    std::vector<StubLobby::Sent>& sent = lobby.sent;
    std::vector<std::string> flow;
    std::string teamId;  // the player's team as the flow keeps it
    bool inRoom = false;
    N_TeamBattleBox* card = nullptr;
    std::shared_ptr<TeamBattleMsg> team;
    // Counts the calls of the callback handed to the card's Init, so a test can tell one removal
    // from two.
    int removed = 0;

    void SetUp() override {
        ShellFixture::SetUp();
        // Comes before any Open, which needs the card's component to be on the object made from
        // the template.
        RegisterLegionComponents(engine::ComponentRegistry::Instance());
        me->id = "p2";
        me->arena = 5;
        // The session shares this pointer, so a test that later changes the league or id on it
        // changes the player the card sees.
        PlayerSession::player = me;
        // Starts a fresh HttpConnection with the stub as its transport. The transport holds a
        // pointer to the stub inside this fixture, which is why TearDown has to call Remove.
        lobby.Install();
        FlowSeam::joinTeam = [this](const std::string& t) { teamId = t; flow.push_back("join " + t); };
        // An empty id clears whatever team is kept; any other id clears it only on a match. With
        // "p1|x|7" kept, leaving "other" changes nothing but is still logged.
        FlowSeam::leaveTeam = [this](const std::string& t) {
            if (t.empty() || t == teamId) teamId.clear();
            flow.push_back("leave " + t);
        };
        // The tentative "tempID" counts as a team too, so the player is in a team from the tap on,
        // before the reply.
        FlowSeam::hasInTeam = [this] { return !teamId.empty(); };
        FlowSeam::checkInRoom = [this] { return inRoom; };
        FlowSeam::readyToBattle = [this] { flow.push_back("battle"); };
        // Lets the player through at once. The gate is logged before the action runs, so "gate"
        // stands ahead of what it let happen.
        MasterSeam::showSelctShipPop = [this](MasterSeam::Action go, bool host) {
            flow.push_back(host ? "gate host" : "gate");
            go();
        };
        ShipOutsideDB::shipOutside.arenaInfo.clear();
        // The index is the league number: league 9 is named "A9". The names end at A11.
        for (int i = 0; i < 12; ++i) ShipOutsideDB::shipOutside.arenaInfo.push_back({"A" + std::to_string(i), i, 0});
    }
    // The seams are global and capture this fixture, so they are emptied before it goes; a call
    // from a later test would otherwise reach a dead object.
    void TearDown() override {
        FlowSeam::joinTeam = nullptr;
        FlowSeam::leaveTeam = nullptr;
        FlowSeam::hasInTeam = nullptr;
        FlowSeam::checkInRoom = nullptr;
        FlowSeam::readyToBattle = nullptr;
        MasterSeam::showSelctShipPop = nullptr;
        lobby.Remove();
        PlayerSession::player = nullptr;
        ShipOutsideDB::shipOutside.arenaInfo.clear();
        ShellFixture::TearDown();
    }
    // A member travels as JSON text inside the team record, not as an object. Member("Lead", 0, 5)
    // gives {"arena":5,"idx":0,"name":"Lead","region":"DE"}, where idx is the slot.
    static std::string Member(const std::string& name, int idx, int arena) {
        return json{{"name", name}, {"idx", idx}, {"arena", arena}, {"region", "DE"}}.dump();
    }
    // The first part of the team id, up to the bar, names the leader: in "p1|x|7" it is p1. An
    // ASSERT that fails in here ends Open alone and not the test that called it.
    void Open(const std::string& id, std::vector<std::pair<std::string, std::string>> members) {
        team = std::make_shared<TeamBattleMsg>();
        team->msgType = 8;
        team->idx = 7;
        team->teamId = id;
        team->ts = GameTimeNow();
        for (auto& [k, v] : members) team->leader[k] = v;
        // Turns the member texts into the team's data, so it has to follow the filling of the map
        // and be repeated after every change to it.
        team->Init();
        auto t = engine::Resources::LoadTemplate("OutsiderPrefab/TeamBattleBox");
        ASSERT_NE(t, nullptr);
        card = t->Instantiate(&panelGo->transform())->GetComponent<N_TeamBattleBox>();
        ASSERT_NE(card, nullptr);
        card->Init(team, [this] { ++removed; });
        ui.Frames(2);
    }
    static int64_t GameTimeNow();
    // An object that does not exist counts as not shown, and so does an active one under an
    // inactive parent.
    bool Shown(const std::string& name) {
        auto* go = ui.Find(name);
        return go && go->activeInHierarchy();
    }
    // An empty slot gives "". The card must still exist: after a test destroys it the pointer is
    // stale until the next Open.
    std::string SlotId(int i) const { return card->slots[i]->id; }
    void Pump() { lobby.Pump(); }
    // Answers the oldest unanswered request of the path. The stub pumps the connection first, so
    // this can directly follow a tap, and the test fails here if no such request waits.
    bool Reply(const std::string& path, json reply) {
        bool ok = lobby.Reply(path, std::move(reply));
        ui.Frames(2);
        return ok;
    }
};

// A constant, so the record carries the same time stamp on every run.
int64_t TeamCardTest::GameTimeNow() { return 1'900'000'000; }

TEST_F(TeamCardTest, OutsiderJoinsThroughTheGateAndSeesLeaveAfterwards) {
    Open("p1|x|7", {{"p1", Member("Lead", 0, 5)}});
    EXPECT_TRUE(Shown("JoinBtn"));
    EXPECT_FALSE(Shown("LeaveBtn"));
    EXPECT_FALSE(Shown("BattleBtn"));
    EXPECT_EQ(SlotId(0), "p1");
    ASSERT_TRUE(ui.Tap("JoinBtn"));
    // The tentative id is in place before the server has answered, and the gate was passed first.
    EXPECT_EQ(flow, (std::vector<std::string>{"gate", "join tempID"}));
    // The reply brings the real team id, which replaces "tempID", and the whole member list, from
    // which the slots are filled.
    ASSERT_TRUE(Reply("joinTeam", {{"success", true},
                                   {"teamId", "p1|x|7"},
                                   {"leader", {{"p1", Member("Lead", 0, 5)}, {"p2", Member("[ff0000]Me", 1, 5)}}}}));
    EXPECT_EQ(teamId, "p1|x|7");
    // The index of the team's message as set in Open, not a slot.
    EXPECT_EQ(sent[0].params["msgIdx"], 7);
    EXPECT_EQ(SlotId(1), "p2");
    EXPECT_TRUE(card->CheckInTeam("p2"));
    EXPECT_TRUE(Shown("LeaveBtn"));
    EXPECT_FALSE(Shown("JoinBtn"));
    // The player is p2 and the team belongs to p1, so he may leave but not start.
    EXPECT_FALSE(Shown("BattleBtn"));
    EXPECT_TRUE(ui.TextVisible("[ff0000]Me"));  // a name is shown as entered
}

TEST_F(TeamCardTest, RefusedOrUnreadableJoinClearsTheTentativeTeam) {
    // Two ways to fail: a plain refusal, and a success whose member list is a number where an
    // object is expected. Both must end like a refusal.
    for (json reply : {json{{"success", false}}, json{{"success", true}, {"leader", 5}}}) {
        SCOPED_TRACE(reply.dump());
        sent.clear();
        flow.clear();
        Open("p1|x|7", {{"p1", Member("Lead", 0, 5)}});
        ASSERT_TRUE(ui.Tap("JoinBtn"));
        EXPECT_EQ(teamId, "tempID");
        ASSERT_TRUE(Reply("joinTeam", reply));
        EXPECT_EQ(teamId, "");
        // The next round opens a card of the same name, and lookups go by name, so the old one has
        // to be gone first.
        engine::DestroyImmediate(&card->gameObject());
    }
}

TEST_F(TeamCardTest, LeagueRuleAndWhatBlocksAJoin) {
    struct Case { int leader, player; bool ok; };
    // Two leagues apart is admitted, three is not: 5 and 7 pass, 5 and 8 fail. A player below the
    // leader is judged by the same distance, as 12 and 10 show.
    for (Case c : {Case{12, 10, true}, Case{9, 12, false}, Case{10, 10, true}, Case{5, 7, true}, Case{5, 8, false}})
        EXPECT_EQ(N_TeamBattleBox::CheckCanJoinByArenaGap(c.leader, c.player), c.ok) << c.leader << "/" << c.player;
    EXPECT_EQ(N_TeamBattleBox::AdmittedLeagues(9), "A7 I,A8 II,A9 III,A10 I,A11 II");
    // The lower end stops at league 1: counting two down from it would give -1, so the list is 1
    // to 3.
    EXPECT_EQ(N_TeamBattleBox::AdmittedLeagues(1), "A1 I,A2 II,A3 III");

    Open("p1|x|7", {{"p1", Member("Lead", 0, 9)}});
    me->arena = 12;
    ASSERT_TRUE(ui.Tap("JoinBtn"));
    EXPECT_TRUE(flow.empty());  // refused by the league rule: no gate, no request
    inRoom = true;
    // The same league as the leader, so the league rule passes and being in a room is the one
    // thing left to refuse the join.
    me->arena = 9;
    ASSERT_TRUE(ui.Tap("JoinBtn"));
    EXPECT_TRUE(flow.empty());
    inRoom = false;
    teamId = "other|y|1";  // already in a team: the join button is off
    ui.Frames(2);
    // Holds whether the tap is not taken or is taken without effect; what counts is that the flow
    // log stays empty.
    EXPECT_FALSE(ui.Tap("JoinBtn") && !flow.empty());
    EXPECT_TRUE(flow.empty());
}

TEST_F(TeamCardTest, TheRegionIndicatorTellsTheModeWhilePressedAndTheLeagueRuleGreysTheJoin) {
    // The legion screens' warning line, where the tip shows.
    engine::GameObject::Create("ClanWindows", &panelGo->transform())->AddComponent<ClanWindowMag>();
    engine::GameObject* area = engine::GameObject::Create("Area", &panelGo->transform());
    engine::GameObject::Create(TextTool::WARN_TIP, &area->transform());
    // Both this lambda and the next one capture locals of the test, so they are taken out again
    // before it returns.
    TextTool::legionMessageArea = [area] { return &area->transform(); };
    std::vector<std::pair<std::string, std::vector<std::string>>> tips;
    TextTool::warnTipShow = [&](engine::GameObject*, const std::string& key, const std::vector<std::string>& args) {
        tips.emplace_back(key, args);
    };
    // The expected tip is flattened to its key followed by its arguments. Region 1 joins two
    // translated lines through a pattern; region 0 passes a bare language key with no arguments.
    struct Case { int region; std::vector<std::string> tip; } cases[] = {
        {1, {"{0}\n{1}", UIServices::Translate("GLOBAL_MATCH_TIPS_0"), UIServices::Translate("GLOBAL_MATCH_TIPS_1")}},
        {0, {"GLOBAL_MATCH_TIPS_1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.region);
        tips.clear();
        Open("p1|x|7", {{"p1", Member("Lead", 0, 5)}});
        team->matchRegion = c.region;
        // The region was changed after Open had already set the card up, so the card is set up
        // again from the changed record.
        card->Init(team, [this] { ++removed; });
        widgets::Sprite* indicator = card->switchBtn->GetComponent<widgets::Sprite>();
        auto* trig = widgets::EventTrigger::Get(card->switchBtn.get());
        // The handlers are called directly in place of a touch, which lets the test look at the
        // state between press and release.
        for (auto& f : trig->onPress) f();
        EXPECT_EQ(indicator->color, N_TeamBattleBox::PRESSED_GREY);
        ASSERT_EQ(tips.size(), 1u);
        std::vector<std::string> shown{tips[0].first};
        shown.insert(shown.end(), tips[0].second.begin(), tips[0].second.end());
        EXPECT_EQ(shown, c.tip);
        for (auto& f : trig->onRelease) f();
        EXPECT_EQ(indicator->color, (engine::Color{1, 1, 1, 1}));
        // A press that turns into a drag may end without a release, so the end of the drag must
        // bring the colour back as well.
        for (auto& f : trig->onPress) f();
        for (auto& f : trig->onDragEnd) f();
        EXPECT_EQ(indicator->color, (engine::Color{1, 1, 1, 1}));
        engine::DestroyImmediate(&card->gameObject());
    }
    // The texts are in every language table.
    for (const char* lang : {"en", "zh", "zhk"}) {
        std::ifstream in(std::string(KH_FIXTURES_DIR) + "/../../content/Language/" + lang + ".json");
        // With exceptions off a broken or missing file gives a discarded value, which is no array,
        // so the check below names the language instead of the parse throwing.
        const json table = json::parse(in, nullptr, false);
        ASSERT_TRUE(table.is_array() && !table.empty()) << lang;
        for (const char* key : {"GLOBAL_MATCH_TIPS_0", "GLOBAL_MATCH_TIPS_1"})
            EXPECT_FALSE(table[0].value(key, std::string()).empty()) << lang << " " << key;
    }
    TextTool::warnTipShow = nullptr;
    TextTool::legionMessageArea = nullptr;

    // The saved match region flips between local and global.
    Open("p1|x|7", {{"p1", Member("Lead", 0, 9)}});
    const int before = me->GetMatchRegion();
    // The region is 0 or 1 and each call turns it into 1 minus itself. The second call puts the
    // player's setting back.
    card->SelectRegion();
    EXPECT_EQ(me->GetMatchRegion(), 1 - before);
    card->SelectRegion();
    EXPECT_EQ(me->GetMatchRegion(), before);

    // A leader three leagues away: the join button is greyed but still says why when tapped.
    auto* join = card->joinBtn->GetComponent<widgets::Sprite>();
    me->arena = 8;
    // No Init and no update flag is needed: the card compares the leagues again as frames pass.
    // Leader 9 against 8 is one apart, against 12 three.
    ui.Frames(2);
    EXPECT_FALSE(join->isGrey);
    me->arena = 12;
    ui.Frames(2);
    EXPECT_TRUE(join->isGrey);
    EXPECT_TRUE(card->LeagueRefuses());
}

TEST_F(TeamCardTest, LeaderStartsRefusalKeepsTheCardSuccessRemovesIt) {
    // Identity and team are set before Open, so the card starts out with the player as leader of
    // his own team.
    me->id = "p1";
    teamId = "p1|x|7";
    Open("p1|x|7", {{"p1", Member("Lead", 0, 5)}, {"p3", Member("C", 1, 5)}});
    EXPECT_TRUE(Shown("LeaveBtn"));
    EXPECT_TRUE(Shown("BattleBtn"));
    ASSERT_TRUE(ui.Tap("BattleBtn"));
    // A refused start has to leave the team usable: a message appears, the card stays and no
    // battle begins.
    ASSERT_TRUE(Reply("teamMatch", {{"success", false}}));
    ui.Seconds(0.3);
    EXPECT_TRUE(ui.TextVisible("TEAM_MATCH_FAILED"));
    EXPECT_FALSE(team->destory);
    EXPECT_EQ(std::count(flow.begin(), flow.end(), "battle"), 0);
    // The failure message is cleared and given time to go before the button is tapped a second
    // time.
    TipTools::ClearDailog();
    ui.Seconds(0.5);
    ASSERT_TRUE(ui.Tap("BattleBtn"));  // live again
    ASSERT_TRUE(Reply("teamMatch", {{"success", true}}));
    EXPECT_EQ(std::count(flow.begin(), flow.end(), "battle"), 1);
    EXPECT_TRUE(team->destory);
    // The record's flag, the callback and the object itself are checked apart, since each could be
    // missed on its own.
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(ui.Find("TeamBattleBox"), nullptr);
}

TEST_F(TeamCardTest, AStartLineAheadOfTheStartsReplyTakesTheLeaderInOnce) {
    me->id = "p1";
    teamId = "p1|x|7";
    Open("p1|x|7", {{"p1", Member("Lead", 0, 5)}, {"p3", Member("C", 1, 5)}});
    ASSERT_TRUE(ui.Tap("BattleBtn"));
    // The feed brings the team's START line before the reply: the leader goes, as the
    // game core sends him, his team id cleared.
    FlowSeam::ReadyToBattle();
    teamId.clear();
    // The record is changed as well before the reply comes, so the reply meets a team that has
    // already moved on.
    team->ts = 0;
    ASSERT_TRUE(Reply("teamMatch", {{"success", true}}));
    // The one entry comes from the direct call above. A second would mean the reply had sent the
    // leader in again.
    EXPECT_EQ(std::count(flow.begin(), flow.end(), "battle"), 1) << testing::PrintToString(flow);
    EXPECT_TRUE(team->destory);
}

TEST_F(TeamCardTest, LeaderIsAskedBeforeDissolvingAMemberLeavesAtOnce) {
    me->id = "p1";
    teamId = "p1|x|7";
    Open("p1|x|7", {{"p1", Member("Lead", 0, 5)}});
    ASSERT_TRUE(ui.Tap("LeaveBtn"));
    // Without this a request still queued in the connection would go unseen, and the check that
    // nothing was sent would prove nothing.
    Pump();
    EXPECT_TRUE(sent.empty());
    ui.Seconds(0.3);
    ASSERT_TRUE(ui.Tap("Dailog/SpriteBg/BtnRetry"));  // yes
    // Refused: the local team id goes all the same, the slots stay.
    ASSERT_TRUE(Reply("leaveTeam", {{"success", false}}));
    EXPECT_EQ(teamId, "");
    EXPECT_EQ(SlotId(0), "p1");
    // The second half needs a screen without the first card or its question, as both are looked up
    // by name.
    engine::DestroyImmediate(&card->gameObject());
    ui.Seconds(0.5);  // the question has gone

    me->id = "p3";
    teamId = "p1|x|7";
    sent.clear();
    Open("p1|x|7", {{"p1", Member("Lead", 0, 5)}, {"p3", Member("C", 1, 5)}});
    // No question this time: the request goes out on the tap. The reply no longer lists p3, which
    // empties slot 1, and with the team id cleared the join button returns.
    ASSERT_TRUE(ui.Tap("LeaveBtn"));
    ASSERT_TRUE(Reply("leaveTeam", {{"success", true}, {"teamId", "p1|x|7"}, {"leader", {{"p1", Member("Lead", 0, 5)}}}}));
    EXPECT_EQ(SlotId(1), "");
    EXPECT_TRUE(Shown("JoinBtn"));
}

TEST_F(TeamCardTest, TheLeadersDissolveTakesTheCardAwayAtOnce) {
    me->id = "p1";
    teamId = "p1|x|7";
    Open("p1|x|7", {{"p1", Member("Lead", 0, 5)}, {"p3", Member("C", 1, 5)}});
    ASSERT_TRUE(ui.Tap("LeaveBtn"));
    ui.Seconds(0.3);
    ASSERT_TRUE(ui.Tap("Dailog/SpriteBg/BtnRetry"));  // yes
    // The team is gone: its reply lists nobody.
    ASSERT_TRUE(Reply("leaveTeam", {{"success", true}, {"teamId", "p1|x|7"}, {"status", 3}, {"leader", json::object()}}));
    EXPECT_EQ(teamId, "");
    EXPECT_TRUE(team->destory);
    ui.Frames(2);
    // Exactly one: the frames run since the reply must not report the removal again.
    EXPECT_EQ(removed, 1);
    EXPECT_FALSE(Shown("JoinBtn"));
}

TEST_F(TeamCardTest, UpdatesMoveMembersAndARunningTeamShowsOnlyItsMembers) {
    Open("p1|x|7", {{"p1", Member("Lead", 0, 5)}, {"p3", Member("C", 1, 5)}});
    // An update replaces the member map, parses it with Init and raises the flag; the card takes
    // it over on a following frame. Here p3 moves from slot 1 to slot 3, so the old slot must be
    // emptied too.
    team->leader.clear();
    team->leader["p1"] = Member("Lead", 0, 5);
    team->leader["p3"] = Member("C", 3, 5);
    team->leader["p4"] = Member("Far", 9, 5);  // outside the slots: skipped
    team->Init();
    team->needUpdate = true;
    ui.Frames(2);
    EXPECT_EQ(SlotId(1), "");
    EXPECT_EQ(SlotId(3), "p3");
    // The change to a running battle is picked up without raising the update flag again.
    team->isBattle = true;
    ui.Frames(2);
    EXPECT_TRUE(ui.TextVisible("Battle in progress"));
    EXPECT_FALSE(Shown("JoinBtn"));
    // While the battle runs an empty slot is hidden altogether, where an open team shows it as a
    // free place.
    EXPECT_FALSE(card->slots[1]->gameObject().activeSelf());
    EXPECT_TRUE(card->slots[3]->gameObject().activeSelf());
}

TEST_F(TeamCardTest, WithoutItsLeaderTheCardHidesTheBadgeAndJoinsNothing) {
    // The id names p9 as leader but the record holds only p1, so there is no leader's league for
    // the badge or the league rule.
    Open("p9|x|7", {{"p1", Member("A", 0, 5)}});
    EXPECT_FALSE(Shown("Arena"));
    ASSERT_TRUE(ui.Tap("JoinBtn"));
    EXPECT_TRUE(flow.empty());
}

TEST_F(TeamCardTest, MemberNamesOnTheCardGoThroughTheWordFilter) {
    TextTool& text = TextTool::Instance();
    // The word list and both switches are shared by the whole process, so they are kept here and
    // put back at the end.
    const auto saved = text.checkText;
    const bool savedNeed = text.needFilter, savedSwitch = GameConfig::LANGUAGE_FILTER;
    // This switch and LANGUAGE_FILTER are both turned on for the test. "bad" then shows as one
    // star per letter, "***".
    text.needFilter = true;
    text.checkText = {"bad"};
    GameConfig::LANGUAGE_FILTER = true;
    Open("p1|x|7", {{"p1", Member("bad", 0, 5)}, {"p3", Member("Ann", 1, 5)}});
    EXPECT_TRUE(ui.TextVisible("***"));
    EXPECT_TRUE(ui.TextVisible("Ann"));
    EXPECT_FALSE(ui.TextVisible("bad"));
    EXPECT_EQ(team->teamData["p1"].name, "bad");  // the record keeps what the server sent
    text.checkText = saved;
    text.needFilter = savedNeed;
    GameConfig::LANGUAGE_FILTER = savedSwitch;
}

TEST_F(TeamCardTest, AMateWhoLeavesAfterTheJoinLeavesHisSlot) {
    Open("p1|x|7", {{"p1", Member("Lead", 0, 5)}, {"p3", Member("Three", 1, 5)}});
    ASSERT_TRUE(ui.Tap("JoinBtn"));
    ASSERT_TRUE(Reply("joinTeam", {{"success", true},
                                   {"teamId", "p1|x|7"},
                                   {"leader", {{"p1", Member("Lead", 0, 5)}, {"p3", Member("Three", 1, 5)},
                                               {"p2", Member("Me", 2, 5)}}}}));
    EXPECT_EQ(SlotId(1), "p3");
    // After a join the slots were filled from the reply, not from the feed. A later feed update
    // without p3 must still clear what the reply put there.
    team->leader.clear();
    team->leader["p1"] = Member("Lead", 0, 5);
    team->leader["p2"] = Member("Me", 2, 5);
    team->Init();
    team->needUpdate = true;
    ui.Frames(2);
    EXPECT_EQ(SlotId(1), "");
    EXPECT_EQ(SlotId(2), "p2");
    EXPECT_FALSE(ui.TextVisible("Three"));  // the emptied slot names nobody
    // The flag is emptied along with the name, or the free slot would keep the country of the mate
    // who left.
    EXPECT_EQ(card->slots[1]->flagIcon->spriteName, "");
}

}  // namespace
