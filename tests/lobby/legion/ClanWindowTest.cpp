// The legion window on its template: the member order and numbering, the
// jump to the viewer's own row, the member count's colour, which actions a
// viewer sees, and the join and leave roads into the profile, the tab and
// the stack, refused or not.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/GameCoreSeam.h"
#include "core/GameTime.h"
#include "core/ShipOutside.h"
#include "core/StandInLog.h"
#include "core/TextTool.h"
#include "lobby/legion/feed/ChatMsgData.h"
#include "lobby/legion/windows/ClanWindowView.h"
#include "platform/analytics/TrellumSDK.h"
#include "tests/lobby/legion/LegionPageFixture.h"
#include "ui/XUIManage.h"

namespace {

using nlohmann::json;

class ClanWindowTest : public LegionPageFixture {
protected:
    engine::Ref<engine::GameObject> win;
    ClanWindowView* view = nullptr;
    std::vector<int> savedUnlock;
    bool inTeam = false;
    int leaves = 0, rebuilt = 0;
    std::string hints;

    void SetUp() override {
        LegionPageFixture::SetUp();
        savedUnlock = ShipOutsideDB::shipOutside.unlockMenu;
        ShipOutsideDB::shipOutside.unlockMenu = {0, 100, 0, 0, 0};
        me->statistic = {{"score", 3000}};
        auto t = engine::Resources::LoadTemplate("OutsiderPrefab/ClanWindow");
        ASSERT_NE(t, nullptr);
        win = t->Instantiate(&panelGo->transform());
        view = win->GetComponent<ClanWindowView>();
        ASSERT_NE(view, nullptr);
        mag->clanWindow = win;
        mag->SetClanAction([this] { ++rebuilt; });
        FlowSeam::hasInTeam = [this] { return inTeam; };
        FlowSeam::leaveClan = [this] { ++leaves; };
        TextTool::warnTipShow = [this](engine::GameObject*, const std::string& key, const std::vector<std::string>& a) {
            hints += key + (a.empty() ? "" : "(" + a[0] + ")") + "|";
        };
        StandInLog::Get().Clear();
        TrellumSDK::events.clear();
        ChatMsgData::DestroyInstance();
        ui.Frames(1);
    }
    void TearDown() override {
        if (win) engine::DestroyImmediate(win.get());
        ShipOutsideDB::shipOutside.unlockMenu = savedUnlock;
        FlowSeam::hasInTeam = nullptr;
        FlowSeam::leaveClan = nullptr;
        TextTool::warnTipShow = nullptr;
        ChatMsgData::DestroyInstance();
        LegionPageFixture::TearDown();
    }
    static json Member(const std::string& id, int score, int status) {
        return {{"id", id}, {"name", "[ff0000]" + id}, {"score", score}, {"status", status}, {"job", 0},
                {"arena", 3}, {"region", "DE"}, {"activeDegree", {{"donate", 4}, {"battle", 2}}}};
    }
    static json Legion(const std::string& id, int publish, int requirement = 0, int members = 20) {
        return {{"success", true}, {"id", id}, {"name", "Tide"}, {"publish", publish}, {"requirement", requirement},
                {"members", members}, {"region", "DE"}, {"afk", 4}, {"challenges", json::array({"mine"})}};
    }
    bool Visible(const engine::Ref<engine::GameObject>& b) const { return b && b->activeSelf(); }
    std::string Buttons() const {
        std::string s;
        if (Visible(view->joinBtn)) s += "join ";
        if (Visible(view->requestJoinBtn)) s += "ask ";
        if (Visible(view->leaveBtn)) s += "leave ";
        if (Visible(view->settingBtn)) s += "settings ";
        if (Visible(view->challengeBtn)) s += "challenge ";
        return s;
    }
    // The window opened on a legion: its profile, and an empty member list
    // (a list request left waiting would hold the queue).
    void OpenOn(json legion) {
        mag->OpenWindow(ClanWindowType::Clan, "c1");
        ASSERT_TRUE(lobby.Reply("findClan", std::move(legion)));
        ASSERT_TRUE(lobby.Reply("listMembers", {{"success", true}, {"players", json::array()}}));
    }
    // A control of the window, once the last reply's loading mask is gone.
    bool Press(const char* name) {
        ui.Seconds(0.5f);
        return ui.Tap(name);
    }
    void Confirm() {
        ui.Seconds(0.3f);
        ASSERT_TRUE(ui.Tap("Dailog/SpriteBg/BtnRetry"));
    }
};

TEST_F(ClanWindowTest, OnlineMembersFirstPlacesByTrophies) {
    std::vector<PlayerMember> list;
    for (int i = 0; i < 30; ++i) {
        PlayerMember m;
        m.id = "m" + std::to_string(i);
        m.score = 1000 - i * 10;  // m0 the most trophies
        m.status = (i == 11 || i % 5 == 1) ? (i == 11 ? 2 : 1) : 0;
        list.push_back(m);
    }
    const auto ordered = ClanWindowView::Order(list);
    // Online: m1, m6, m11, m16, m21, m26 by trophies, then the offline ones.
    std::vector<std::string> front;
    for (int i = 0; i < 6; ++i) front.push_back(ordered[static_cast<std::size_t>(i)].id);
    EXPECT_EQ(front, (std::vector<std::string>{"m1", "m6", "m11", "m16", "m21", "m26"}));
    EXPECT_EQ(ordered[2].idx, 12);  // the 12th by trophies in the third row
    EXPECT_EQ(ordered[6].id, "m0");
    EXPECT_EQ(ordered[6].idx, 1);
}

TEST_F(ClanWindowTest, RowsShowTheirMemberAndTheOwnRowIsScrolledTo) {
    me->clan = "c1";
    mag->OpenWindow(ClanWindowType::Clan, "c1");
    json players = json::array();
    for (int i = 0; i < 20; ++i) players.push_back(Member(i == 6 ? "p1" : "m" + std::to_string(i), 900 - i, 0));
    const float top = view->target->transform().localPosition().y;
    lobby.Reply("listMembers", {{"success", true}, {"players", players}});
    EXPECT_FLOAT_EQ(view->target->transform().localPosition().y, top + 6 * 110 - 275);
    view->RefreshView();
    MemberBox* row = view->boxes()[6]->baseBox.get();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->posLabel->text(), "7");
    EXPECT_EQ(row->nameLabel->text(), "[ff0000]p1");  // as entered
    EXPECT_FALSE(row->nameLabel->supportEncoding);
    EXPECT_EQ(row->arenaIcon->spriteName, "top_arena_3");
    EXPECT_EQ(row->donateLabel->text(), "4");
    EXPECT_FALSE(row->posBack->gameObject().activeSelf());
    EXPECT_FALSE(row->onlinePoint->gameObject().activeSelf());
    EXPECT_FALSE(view->boxes()[0]->baseBox);  // scrolled out of view
    // A finger on the row reaches it: the list lies over the window's backdrop.
    // A drag started on the row scrolls the list and opens no card.
    const auto from = widgets::UIDriver::ScreenPointOf(&row->transform().Find("Box")->gameObject());
    ASSERT_TRUE(from);
    const std::size_t opened = mag->windowQueue.size();
    ui.Drag(*from, {from->x, from->y + 60.f});
    ui.Frames(2);
    EXPECT_EQ(mag->windowQueue.size(), opened);
    view->RefreshView();
    row = view->boxes()[6]->baseBox.get();
    ASSERT_NE(row, nullptr);
    const auto at = widgets::UIDriver::ScreenPointOf(&row->transform().Find("Box")->gameObject());
    ASSERT_TRUE(at);
    ASSERT_TRUE(ui.Tap(*at));
    EXPECT_EQ(mag->windowQueue.back().type, ClanWindowType::Player);
    EXPECT_EQ(mag->windowQueue.back().id, "p1");

    // The own row at index 5: no jump.
    mag->OpenWindow(ClanWindowType::Clan, "c1");
    players[6]["id"] = "m6";
    players[5]["id"] = "p1";
    const float before = view->target->transform().localPosition().y;
    lobby.Reply("listMembers", {{"success", true}, {"players", players}});
    EXPECT_FLOAT_EQ(view->target->transform().localPosition().y, before);
}

// The back key closes the window, as its back button does (the page under it keeps the key).
TEST_F(ClanWindowTest, TheBackKeyClosesTheWindow) {
    engine::GameObject::Create("BackKeys", &panelGo->transform())->AddComponent<XUIManage>();
    win->SetActive(false);  // shown again below, with the back keys there
    me->clan = "c1";
    mag->OpenWindow(ClanWindowType::Clan, "c1");
    ASSERT_TRUE(win->activeSelf());
    EXPECT_TRUE(XUIManage::Back());
    ui.Frames(1);
    EXPECT_TRUE(mag->windowQueue.empty());
    EXPECT_FALSE(win->activeSelf());
}

// A finger on the window's own panel, between its controls, is no tap
// beside it: the window stays.
TEST_F(ClanWindowTest, ATouchOnThePanelKeepsTheWindowOpen) {
    me->clan = "c1";
    OpenOn(Legion("c1", 0));
    ui.Seconds(0.5f);
    const auto on = widgets::UIDriver::ScreenPointOf(&win->transform().Find("Desc")->gameObject());
    ASSERT_TRUE(on);
    ASSERT_TRUE(ui.Tap(*on));
    ui.Frames(1);
    EXPECT_TRUE(win->activeSelf());
    EXPECT_EQ(mag->windowQueue.size(), 1u);
}

// An officer demoted while his legion's window stood open: its settings
// button no longer opens an empty form he cannot save; he is told why.
TEST_F(ClanWindowTest, ADemotedOfficersSettingsButtonTellsHimInsteadOfOpening) {
    mag->settingWindow = engine::GameObject::Create("Setting", &mag->transform());
    mag->settingWindow->AddComponent<MessageWindowView>();
    me->clan = "c1";
    me->job = 3;
    OpenOn(Legion("c1", 0));
    ASSERT_EQ(Buttons(), "leave settings ");
    me->job = 0;
    ASSERT_TRUE(Press("ClanWindow/ClanSettingBtn"));
    EXPECT_EQ(mag->windowQueue.size(), 1u);
    EXPECT_EQ(mag->windowQueue.back().type, ClanWindowType::Clan);
    EXPECT_NE(hints.find("{0} was demoted by {1}"), std::string::npos) << hints;
    EXPECT_EQ(Buttons(), "leave ");
}

TEST_F(ClanWindowTest, MemberCountColoursOnlyTheCountUntilFull) {
    EXPECT_EQ(ClanWindowView::MemberText(99), "[FEE384]99[-] / 100");
    EXPECT_EQ(ClanWindowView::MemberText(100), "[FEE384]100 / 100[-]");
}

// A count the server sends below 0 is shown as none, as the member count is:
// the legion's donations and each member's donations and battles.
TEST_F(ClanWindowTest, CountsBelowZeroShowAsNone) {
    me->clan = "c1";
    json legion = Legion("c1", 0, 0, -3);
    legion["donations"] = -3;
    mag->OpenWindow(ClanWindowType::Clan, "c1");
    ASSERT_TRUE(lobby.Reply("findClan", legion));
    json m = Member("m1", 500, 0);
    m["activeDegree"] = {{"donate", -3}, {"battle", -2147483647}};
    ASSERT_TRUE(lobby.Reply("listMembers", {{"success", true}, {"players", json::array({m})}}));
    EXPECT_EQ(view->donateLabel->text(), "0");
    EXPECT_EQ(view->memberLabel->text(), "[FEE384]0[-] / 100");
    view->RefreshView();
    MemberBox* row = view->boxes()[0]->baseBox.get();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->donateLabel->text(), "0");
    EXPECT_EQ(row->battleLabel->text(), "0");
}

TEST_F(ClanWindowTest, ActionsAndHintsFollowTheViewer) {
    struct Case {
        const char* what;
        std::string myClan;
        int job, trophies, publish, requirement;
        bool team, locked;
        std::string buttons, hint;
    };
    const Case cases[] = {
        {"open legion", "", -1, 3000, 0, 0, false, false, "join ", ""},
        {"invite only", "", -1, 3000, 1, 0, false, false, "ask ", ""},
        {"closed", "", -1, 3000, 2, 0, false, false, "", "The Legion is locked to anyone."},
        {"too few trophies", "", -1, 3000, 2, 4000, false, false, "", "{0} trophies is required to join the Legion."},
        {"menu locked", "", -1, 50, 0, 4000, false, true, "", ""},
        {"own legion, commander", "c1", 3, 3000, 0, 0, false, false, "leave settings ", ""},
        {"own legion in a team", "c1", 3, 3000, 0, 0, true, false, "", ""},
        {"officer at a legion that has its challenge", "mine", 3, 3000, 0, 0, false, false, "", ""},
        {"officer at another legion", "other", 3, 3000, 0, 0, false, false, "challenge ", ""},
        {"recruit at another legion", "other", 0, 3000, 0, 0, false, false, "", ""},
    };
    for (const Case& c : cases) {
        me->clan = c.myClan;
        me->job = c.job;
        me->statistic = {{"score", c.trophies}};
        inTeam = c.team;
        mag->OpenWindow(ClanWindowType::Clan, "c1");
        ASSERT_TRUE(lobby.Reply("findClan", Legion("c1", c.publish, c.requirement))) << c.what;
        lobby.Reply("listMembers", {{"success", false}});
        EXPECT_EQ(Buttons(), c.buttons) << c.what;
        EXPECT_EQ(view->hintLabel->keyText, c.hint) << c.what;
        mag->ClearWindow();
    }
}

// A look-up answered with a record that names no legion (every member but
// the envelope left out) leaves the window as reset: the own legion is not
// shown as a stranger's with a challenge button, nor another's as joinable.
TEST_F(ClanWindowTest, ARecordNamingNoLegionLeavesTheWindowEmpty) {
    const std::string clans[] = {"c1", ""};
    for (const std::string& mine : clans) {
        me->clan = mine;
        me->job = mine.empty() ? -1 : 3;
        me->statistic = {{"score", 3000}};
        mag->OpenWindow(ClanWindowType::Clan, "c1");
        ASSERT_TRUE(lobby.Reply("findClan", {{"success", true}, {"ts", 1}})) << mine;
        lobby.Reply("listMembers", {{"success", false}});
        EXPECT_EQ(Buttons(), "") << mine;
        EXPECT_EQ(view->clan, "") << mine;
        mag->ClearWindow();
    }
}

TEST_F(ClanWindowTest, JoinAndLeaveRebuildTheTabAndClearTheStack) {
    me->clan = "";
    OpenOn(Legion("c1", 0));
    ASSERT_TRUE(Press("JoinClanBtn"));
    Confirm();
    EXPECT_TRUE(view->updateclan);
    // Refused: nothing changes.
    lobby.Reply("joinClan", {{"success", false}});
    EXPECT_EQ(me->clan, "");
    EXPECT_EQ(rebuilt, 0);
    // A reply with an error code closes the windows and nothing else.
    ASSERT_TRUE(Press("JoinClanBtn"));
    Confirm();
    lobby.Reply("joinClan", {{"success", true}, {"errorCode", 7}, {"clan", "c1"}});
    EXPECT_EQ(me->clan, "");
    EXPECT_TRUE(mag->windowQueue.empty());

    OpenOn(Legion("c1", 0));
    ASSERT_TRUE(Press("JoinClanBtn"));
    Confirm();
    lobby.Reply("joinClan", {{"success", true}, {"clan", "c1"}, {"clanName", "Tide"}, {"job", 0}});
    EXPECT_EQ(me->clan, "c1");
    EXPECT_EQ(me->clanName, "Tide");
    EXPECT_EQ(rebuilt, 1);
    EXPECT_EQ(leaves, 1);
    EXPECT_TRUE(mag->windowQueue.empty());
    EXPECT_NE(hints.find("{0} joined the legion(You)"), std::string::npos) << hints;
    EXPECT_EQ(std::count(TrellumSDK::events.begin(), TrellumSDK::events.end(), "LEGION_JOIN"), 1);

    ChatMsgData::Instance().waitMsg = true;
    OpenOn(Legion("c1", 0));
    ASSERT_TRUE(Press("LeaveClanBtn"));
    Confirm();
    lobby.Reply("leaveClan", {{"success", true}, {"clan", ""}, {"job", -1}});
    EXPECT_EQ(me->clan, "");
    EXPECT_EQ(me->job, -1);
    EXPECT_FALSE(ChatMsgData::Instance().waitMsg);  // the old legion's feed is gone
    EXPECT_NE(hints.find("{0} quit the legion(You)"), std::string::npos) << hints;
    EXPECT_EQ(rebuilt, 2);

    // A join answered after its window went: the legion is the profile's all the same.
    OpenOn(Legion("c2", 0));
    ASSERT_TRUE(Press("JoinClanBtn"));
    Confirm();
    engine::Destroy(win.get());  // as the back key takes it
    ui.Frames(1);
    ASSERT_FALSE(win);
    lobby.Reply("joinClan", {{"success", true}, {"clan", "c2"}, {"clanName", "Reef"}, {"job", 0}});
    EXPECT_EQ(me->clan, "c2");
    EXPECT_EQ(me->clanName, "Reef");
    EXPECT_EQ(rebuilt, 3);
}

TEST_F(ClanWindowTest, ChallengeRequestTipsOnlyOnSuccess) {
    me->clan = "other";
    me->job = 3;
    OpenOn(Legion("c1", 0));
    ASSERT_TRUE(Press("RequestChallengeBtn"));
    EXPECT_EQ(Last().params["clanId"], "c1");
    lobby.Reply("requestChallenge", {{"success", false}});
    EXPECT_EQ(hints, "");
    ASSERT_TRUE(Press("RequestChallengeBtn"));
    lobby.Reply("requestChallenge", {{"success", true}});
    EXPECT_EQ(hints, "MAIL_SUCCESS|");
}

}  // namespace
