// Two captains against the sandbox lobby, driven in turn through the legion
// tab on its page template: A creates a legion that admits on request, B
// asks to join from the legion window, A accepts from the ask card; each
// reads the other's chat; B asks for parts, A donates from the request card,
// and B's card, banner and received-parts pop-up follow; A opens a team, B
// joins it from the team card, A starts it and both match polls answer with
// one battle, B taken into it by the team's START line in its feed; A kicks
// B and B's tab is rebuilt without the legion.
// The push socket is B's; A's tab catches up by its full load at each turn.
// With KH_PRINT_FEEDS set each step prints the feed of whoever's turn it is.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "core/GameConfig.h"
#include "engine/Resources.h"
#include "game/GameCore.h"
#include "engine/Template.h"
#include "lobby/legion/LegionRegister.h"
#include "lobby/legion/feed/ChatMsgData.h"
#include "lobby/legion/feed/FeedCards.h"
#include "lobby/legion/feed/N_ChatPanelView.h"
#include "lobby/legion/feed/N_RequestBox.h"
#include "lobby/legion/feed/N_TeamBattleBox.h"
#include "lobby/legion/tab/N_ClanPanel.h"
#include "lobby/legion/windows/ClanWindowView.h"
#include "lobby/legion/windows/CreatePanelView.h"
#include "lobby/legion/windows/ReceivePop.h"
#include "lobby/legion/windows/SelectRequestPop.h"
#include "lobby/personal/PushMsgData.h"
#include "lobby/personal/mail/MailSystem.h"
#include "session/ChatSocket.h"
#include "session/OutsiderIO.h"
#include "session/records/ReplyRecords.h"
#include "tests/integration/lobby_mail/ScreensLive.h"
#include "ui/ClanWindowMag.h"
#include "widgets/Driver.h"
#include "widgets/InputField.h"
#include "widgets/Sprite.h"

namespace {

struct LegionRoad : testing_support::ScreensLive {
    std::shared_ptr<Player> a, b;
    std::vector<BatAction> bSocket;  // B's pushes, applied on B's turn
    engine::Ref<engine::GameObject> page, mag;
    N_ClanPanel* tab = nullptr;
    engine::GameObject* area = nullptr;
    std::string hints;
    bool print = std::getenv("KH_PRINT_FEEDS") != nullptr;

    void SetUp() override {
        ScreensLive::SetUp();
        if (HasFatalFailure()) return;
        RegisterLegionComponents(engine::ComponentRegistry::Instance());
        area = engine::GameObject::Create("Area", &panelGo->transform());
        engine::GameObject::Create(TextTool::WARN_TIP, &area->transform());
        TextTool::warnTipShow = [this](engine::GameObject*, const std::string& key, const std::vector<std::string>&) {
            hints += key + "|";
        };
        // The lobby scene's window stack with the real legion window.
        auto* stack = engine::GameObject::Create("ClanWindows", &panelGo->transform())->AddComponent<ClanWindowMag>();
        mag = &stack->gameObject();
        stack->clanWindow = engine::Resources::LoadTemplate("OutsiderPrefab/ClanWindow")->Instantiate(&stack->transform());
        stack->clanWindow->SetActive(false);
        stack->playerWindow = engine::GameObject::Create("Player", &stack->transform());
        stack->playerWindow->AddComponent<MessageWindowView>();
        // After the stack, whose start claims the hints' area: every hint is heard here.
        TextTool::legionMessageArea = [this] { return &area->transform(); };
        // The flow a player's client has: its team record, legion changes and
        // delayed calls are the game core's, on the profile of whoever's turn it is.
        GameCore::DestroyInstance();
        GameCore::Instance();
        FlowSeam::reStart = [this] { ++restarts; };
        // The one push socket is B's: the flow announces B on it, whoever's turn it is.
        FlowSeam::socketConnected = [this](bool on) {
            const auto turn = current;
            current = b;
            GameCore::Instance().SocketConnected(on);
            current = turn;
        };
        MasterSeam::showSelctShipPop = [](MasterSeam::Action go, bool) { go(); };
        PushMsgData::getMails = [] { MailSystem::Instance().GetMails(); };
    }
    void TearDown() override {
        CloseTab();
        ChatMsgData::DestroyInstance();
        GameCore::DestroyInstance();
        EXPECT_EQ(restarts, 0);
        TextTool::legionMessageArea = nullptr;
        TextTool::warnTipShow = nullptr;
        PushMsgData::getMails = nullptr;
        MailSystem::Instance().Reset();
        ScreensLive::TearDown();
    }

    void CloseTab() {
        if (page) engine::DestroyImmediate(page.get());
        tab = nullptr;
    }
    // Whoever's turn it is opens the legion tab: B's pushes heard meanwhile
    // are applied, the chat data starts again for the profile, and the tab's
    // full load brings what the other did.
    void Turn(const std::shared_ptr<Player>& who) {
        CloseTab();
        current = who;
        KeelhornFileMgr::Instance().SetPlayerData(who);
        if (who == b)
            for (const BatAction& e : std::exchange(bSocket, {})) PushMsgData::AddNewMsg(e);
        // As at a leave: what was asked for the other profile reaches nothing.
        ChatMsgData::Instance().Reset();
        ChatMsgData::Instance().Init(who, who->HasLegion());
        auto t = engine::Resources::LoadTemplate("OutsiderPrefab/N_ContainerClan");
        ASSERT_TRUE(t);
        page = t->Instantiate(&panelGo->transform());
        tab = page->GetComponent<N_ClanPanel>();
        ASSERT_TRUE(tab);
        tab->Init(nullptr);
        ASSERT_TRUE(Pump([&] { return tab && tab->InitOver; }));
        // The feed loads, unless the load finds the player out of the legion.
        if (who->HasLegion())
            ASSERT_TRUE(Pump([&] {
                return !who->HasLegion() || ChatMsgData::Instance().NeedKick() ||
                       (tab->chatPanelView && tab->chatPanelView->hasInit);
            })) << "the feed loads: " << DataState();
    }
    // For the demo: both feeds as each captain's tab shows them now.
    void Both(const char* step) {
        if (!print) return;
        for (const auto& who : {a, b}) {
            Turn(who);
            PrintFeed(step);
        }
    }
    std::string DataState() const {
        const ChatMsgData& d = ChatMsgData::Instance();
        std::string s = "start " + std::to_string(d.isStart) + " msg " + std::to_string(d.msgInit) + " donate " +
                        std::to_string(d.donatInit) + " team " + std::to_string(d.teamBattleInit) + " wait " +
                        std::to_string(d.waitMsg) + " roads:";
        for (size_t i = ended.size() > 12 ? ended.size() - 12 : 0; i < ended.size(); ++i) s += " " + ended[i];
        return s;
    }
    N_ChatPanelView* Feed() const { return tab ? tab->chatPanelView.get() : nullptr; }
    template <class Card> std::vector<Card*> Cards() const {
        std::vector<Card*> out;
        N_ChatPanelView* v = Feed();
        if (!v || !v->table) return out;
        engine::Transform& table = v->table->transform();
        for (int i = 0; i < table.childCount(); ++i)
            if (auto* c = table.GetChild(i)->gameObject().GetComponent<Card>())
                if (!table.GetChild(i)->gameObject().destroyPending()) out.push_back(c);
        return out;
    }
    // Every text a card shows, card by card.
    std::vector<std::string> FeedLines() const {
        std::vector<std::string> lines;
        N_ChatPanelView* v = Feed();
        if (!v || !v->table) return lines;
        engine::Transform& table = v->table->transform();
        for (int i = 0; i < table.childCount(); ++i) {
            engine::GameObject& card = table.GetChild(i)->gameObject();
            if (card.name == "tablemask" || card.destroyPending()) continue;
            std::string line;
            std::vector<engine::Transform*> todo{&card.transform()};
            while (!todo.empty()) {
                engine::Transform* t = todo.back();
                todo.pop_back();
                if (!t->gameObject().activeSelf()) continue;
                if (auto* l = t->gameObject().GetComponent<widgets::Label>())
                    if (!l->processedText().empty()) line += (line.empty() ? "" : " | ") + l->processedText();
                for (int c = t->childCount() - 1; c >= 0; --c) todo.push_back(t->GetChild(c));
            }
            lines.push_back(line);
        }
        return lines;
    }
    bool FeedShows(const std::string& text) const {
        for (const auto& l : FeedLines())
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    // The feed as it is on screen: each card with a text in view, its texts in
    // order, "(cut)" after one the feed's edge cuts; cards out of view are counted.
    std::vector<std::string> FeedOnScreen() const {
        std::vector<std::string> lines;
        N_ChatPanelView* v = Feed();
        if (!v || !v->table || !v->gameObject().activeInHierarchy()) return lines;
        engine::Transform& table = v->table->transform();
        int above = 0, below = 0;
        for (int i = 0; i < table.childCount(); ++i) {
            engine::GameObject& card = table.GetChild(i)->gameObject();
            if (card.name == "tablemask" || card.destroyPending()) continue;
            std::string line;
            for (widgets::Label* l : card.GetComponentsInChildren<widgets::Label>()) {
                const auto seen = widgets::UIDriver::SeenOf(l);
                if (seen == widgets::UIDriver::Seen::None || l->processedText().empty()) continue;
                std::string t = l->processedText();
                std::replace(t.begin(), t.end(), '\n', '/');
                line += (line.empty() ? "" : " | ") + t + (seen == widgets::UIDriver::Seen::Part ? " (cut)" : "");
            }
            if (!line.empty()) lines.push_back(line);
            else if (lines.empty()) ++above;
            else ++below;
        }
        if (above) lines.insert(lines.begin(), "(" + std::to_string(above) + " older out of view)");
        if (below) lines.push_back("(" + std::to_string(below) + " newer out of view)");
        return lines;
    }
    bool OnScreen(const std::string& text) const {
        for (const auto& l : FeedOnScreen())
            if (l.find(text) != std::string::npos && l.find(text + " (cut)") == std::string::npos) return true;
        return false;
    }
    void PrintFeed(const char* step) const {
        std::printf("== %s: %s's feed%s\n", step, current == a ? "A" : "B", current->HasLegion() ? "" : " (no legion)");
        for (const auto& l : FeedOnScreen()) std::printf("  %s\n", l.c_str());
        std::fflush(stdout);
    }
    bool Says(const std::string& text) {
        N_ChatPanelView* v = Feed();
        if (!v || !v->chatBtn) return false;
        const size_t from = ended.size();
        // As a player: a tap on the chat line, the text typed, the keyboard's return key.
        if (!ui.Tap(v->chatBtn->transform().path())) return false;
        widgets::InputField* in = widgets::InputField::selection();
        if (in != v->chatBtn.get()) return false;
        in->Insert(text);
        ui.Key(engine::KeyCode::Return);
        if (in->isSelected() || !in->value().empty()) return false;  // sent, emptied and left
        return Pump([&] { return Ended("recv", "newChatMsg", from); });
    }
    bool BHears(const std::string& event) {
        return Pump([&] {
            for (const auto& e : bSocket)
                if (e.currentOrder == event) return true;
            return false;
        });
    }
    nlohmann::json Grant(const nlohmann::json& body) { return sandbox->World("grant", body); }
};

TEST_F(LegionRoad, JoinChatDonateTeamAndKick) {
    a = Login("legion-a");
    b = Login("legion-b");
    ASSERT_TRUE(a && b);
    // B's name carries markup symbols: every screen shows it as typed.
    const std::string bName = "[ff0000]Bo[-]";
    // Both past the legion page's trophy threshold.
    Grant({{"id", a->id}, {"gem", 500}, {"score", 3000}, {"arena", 3}});
    Grant({{"id", b->id}, {"name", bName}, {"score", 3000}, {"arena", 3}});
    a = Login("legion-a");
    b = Login("legion-b");
    ASSERT_TRUE(a && b);
    ASSERT_EQ(b->name, bName);
    ListenPush(b->id);
    ChatSocket::AddNewMsgListenner("B", [this](const BatAction& e) { bSocket.push_back(e); });
    Pump([] { return false; }, 1.0);  // B's socket registers

    // A creates a legion that admits on request.
    Turn(a);
    tab->Select(ClanPanelType::Create);
    ASSERT_EQ(tab->curPanel, ClanPanelType::Create);
    // The name typed as a player would: a tap on the field, then the keys.
    ASSERT_TRUE(ui.Tap(tab->createPanelView->nameInput->transform().path()));
    ASSERT_EQ(widgets::InputField::selection(), tab->createPanelView->nameInput.get());
    widgets::InputField::selection()->Insert("Harbor");
    tab->createPanelView->clanPubPlus();
    ASSERT_EQ(tab->createPanelView->clanPub, 1);
    size_t from = ended.size();
    tab->procTouchUp(&page->transform().FindDeep("CreateClanBtn")->gameObject());
    ASSERT_TRUE(Pump([&] { return Ended("recv", "createClan", from); })) << hints;
    ASSERT_TRUE(a->HasLegion());
    const std::string clanId = a->clan;
    Both("A created the legion");
    Turn(a);
    EXPECT_TRUE(FeedShows(a->name));

    // B asks to join from the legion window.
    Turn(b);
    ClanWindowMag::Get()->OpenWindow(ClanWindowType::Clan, clanId);
    auto* window = mag->GetComponent<ClanWindowMag>()->clanWindow->GetComponent<ClanWindowView>();
    ASSERT_TRUE(Pump([&] { return window->requestJoinBtn && window->requestJoinBtn->activeInHierarchy(); }));
    from = ended.size();
    window->procTouchUp(window->requestJoinBtn.get());
    ui.Frames(1);
    ASSERT_TRUE(testing_support::PressYes());
    ASSERT_TRUE(Pump([&] { return Ended("recv", "joinClan", from); }));
    EXPECT_FALSE(b->HasLegion());  // asked, not yet in
    mag->GetComponent<ClanWindowMag>()->ClearWindow();

    // A accepts from the ask card; B hears the confirmation.
    Both("B asked to join");
    Turn(a);
    std::vector<N_AskBox*> asks = Cards<N_AskBox>();
    ASSERT_EQ(asks.size(), 1u);
    EXPECT_TRUE(FeedShows(bName)) << testing::PrintToString(FeedLines());  // the name as typed, no colour read from it
    from = ended.size();
    asks[0]->Answer(true);
    ASSERT_TRUE(Pump([&] { return Ended("recv", "confirmClan", from); }));
    ASSERT_TRUE(BHears("CLAN_CONFIRM"));

    // Chat both ways.
    Both("A accepted");
    Turn(b);
    ASSERT_TRUE(b->HasLegion());
    EXPECT_EQ(b->clan, clanId);
    EXPECT_TRUE(PushMsgData::GetJoinRev().has_value());
    ASSERT_TRUE(Says("ahoy from B"));
    Turn(a);
    ASSERT_TRUE(Says("welcome aboard"));
    Both("A and B chatted");
    Turn(a);
    EXPECT_TRUE(FeedShows("ahoy from B"));
    Turn(b);
    EXPECT_TRUE(FeedShows("welcome aboard"));
    EXPECT_TRUE(FeedShows("ahoy from B"));

    // B asks for parts of the first ship's first slot.
    tab->OpenRequestPanel();
    engine::Transform* pick = page->transform().Find(N_ClanPanel::REQUEST_BOX);
    ASSERT_TRUE(pick);
    from = ended.size();
    pick->gameObject().GetComponent<SelectRequestPop>()->Choose(0, 0);
    ASSERT_TRUE(Pump([&] { return Ended("recv", "request", from); })) << hints;

    // A donates from the request card.
    Grant({{"id", a->id}, {"parts", {{{"shipId", 0}, {"index", 0}, {"count", 5}}}}});
    a = Login("legion-a");
    Both("B asked for parts");
    Turn(a);
    std::vector<N_RequestBox*> requests = Cards<N_RequestBox>();
    ASSERT_EQ(requests.size(), 1u);
    from = ended.size();
    requests[0]->DonateRequest();
    requests[0]->DonateRequest();
    ASSERT_TRUE(Pump([&] { return Ended("recv", "donate", from); }, 15))
        << "card state " << requests[0]->donateRef << " " << testing::PrintToString(FeedLines());
    ASSERT_TRUE(BHears("NEW_DONATE"));

    // B: the banner's record, the card's count, the mail's notice and its pop-up.
    Both("A donated");
    Turn(b);
    auto banner = PushMsgData::GetDonateRev();
    ASSERT_TRUE(banner.has_value());
    EXPECT_EQ(banner->donateCount, 2);
    ASSERT_EQ(Cards<N_RequestBox>().size(), 1u);
    EXPECT_TRUE(Pump([&] { return FeedShows("2/10"); })) << testing::PrintToString(FeedLines());  // B's own card
    MailSystem::Instance().GetMails();
    ASSERT_TRUE(Pump([&] { return !MailSystem::Instance().Running() && !b->donateNotices.empty(); }));
    EXPECT_EQ(b->donateNotices.back().fromName, a->name);
    ReceivePop* received = ReceivePop::Open(panelGo, nullptr);
    ASSERT_TRUE(received);
    ui.Seconds(1);
    received->Close();
    ui.Frames(2);
    EXPECT_TRUE(b->donateNotices.empty());

    // A opens a team, B joins from its card, A starts it: one battle for both.
    Turn(a);
    from = ended.size();
    ASSERT_TRUE(Feed()->teamMatchBtn);
    Feed()->procTouchUp(Feed()->teamMatchBtn.get());
    ASSERT_TRUE(Pump([&] { return Ended("recv", "createTeam", from); }));
    ASSERT_FALSE(a->teamId.empty());
    const std::string teamId = a->teamId;
    Both("A opened a team");
    Turn(b);
    std::vector<N_TeamBattleBox*> teams = Cards<N_TeamBattleBox>();
    ASSERT_EQ(teams.size(), 1u);
    from = ended.size();
    teams[0]->SelectJoinTeam();
    ASSERT_TRUE(Pump([&] { return Ended("recv", "joinTeam", from); })) << hints;
    EXPECT_EQ(b->teamId, teamId);
    Both("B joined the team");
    Turn(a);
    teams = Cards<N_TeamBattleBox>();
    ASSERT_EQ(teams.size(), 1u);
    from = ended.size();
    int matchPops = 0;
    GameCore::Instance().showMatchPop = [&] { ++matchPops; };
    FlowSeam::readyToBattle = [] { GameCore::Instance().ReadyToBattle(); };
    teams[0]->BattleReady();
    ASSERT_TRUE(Pump([&] { return Ended("recv", "teamMatch", from); }));
    EXPECT_EQ(matchPops, 1);  // the leader's own start
    // B's feed brings the team's START line: B is taken into the battle by it, through the
    // game core's team record as the flow binds it.
    FlowSeam::hasInTeamId = [](const std::string& t) { return GameCore::Instance().HasInTeam(t); };
    FlowSeam::startTeamBattle = [](const std::string& t) { GameCore::Instance().StartTeamBattle(t); };
    Turn(b);
    ASSERT_TRUE(Pump([&] { return matchPops == 2; })) << DataState();
    EXPECT_TRUE(b->teamId.empty());
    Both("A started the team");
    GameCore::Instance().showMatchPop = nullptr;
    FlowSeam::hasInTeamId = nullptr;
    FlowSeam::startTeamBattle = nullptr;
    FlowSeam::readyToBattle = nullptr;
    current = a;
    std::shared_ptr<PollingMatchRes> pa, pb;
    int na = 0, nb = 0;
    OutsiderIO::PollingMatchMsg(testing_support::Keep(pa, na), a->id);
    ASSERT_TRUE(Pump([&] { return na > 0; }));
    current = b;
    OutsiderIO::PollingMatchMsg(testing_support::Keep(pb, nb), b->id);
    ASSERT_TRUE(Pump([&] { return nb > 0; }));
    ASSERT_TRUE(pa && pb);
    EXPECT_FALSE(pa->serverUrl.empty());
    EXPECT_NE(pa->serverUrl, "WAIT");
    EXPECT_EQ(pa->serverUrl, pb->serverUrl);  // one arranged battle
    a->teamId.clear();
    b->teamId.clear();
    // Out of the battle, B leaves the team: a member in a team cannot be removed.
    from = ended.size();
    OutsiderIO::N_LeaveTeamMsg([](std::shared_ptr<TeamBattleMsg>) {}, b->id, 0, teamId);
    ASSERT_TRUE(Pump([&] { return Ended("recv", "leaveTeam", from); }));

    // A kicks B; B's tab notices and is rebuilt without the legion.
    Turn(a);
    int kicked = 0;
    from = ended.size();
    OutsiderIO::KickMemberMsg([&kicked] { ++kicked; }, a->id, b->id);
    ASSERT_TRUE(Pump([&] { return Ended("recv", "kickMember", from); }));
    ASSERT_EQ(kicked, 1);
    ASSERT_TRUE(BHears("CLAN_JOB"));
    Both("A kicked B");
    Turn(b);
    EXPECT_TRUE(PushMsgData::GetKickRev().has_value());
    ASSERT_TRUE(Pump([&] { return !b->HasLegion() && tab->curPanel != ClanPanelType::Chat; }));
}

// Three captains of one legion and the teams of its feed: A opens a team, B and C join
// from its card, C leaves, A dissolves it, A opens a second one, B's join waits on a
// delayed reply, the second team runs out of its time on the lobby's clock, and A and
// B are free for a room and a third team. Every card follows the team's state and no
// refusal meets a player who did nothing.
TEST_F(LegionRoad, TeamsFormDissolveAndExpire) {
    auto c = Login("team-c");
    a = Login("team-a");
    b = Login("team-b");
    ASSERT_TRUE(a && b && c);
    Grant({{"id", a->id}, {"gem", 500}, {"score", 3000}, {"arena", 3}});
    for (const auto& p : {b, c}) Grant({{"id", p->id}, {"score", 3000}, {"arena", 3}});
    current = a;
    size_t from = ended.size();
    OutsiderIO::CreateClanMsg([](std::shared_ptr<ResponsePackage>) {}, 0, a->id, "Tideline", "", a->region, 0, 0);
    ASSERT_TRUE(Pump([&] { return Ended("recv", "createClan", from); }));
    a = Login("team-a");
    ASSERT_TRUE(a && a->HasLegion());
    for (const auto& p : {b, c}) {
        current = p;
        from = ended.size();
        OutsiderIO::JoinClanMsg([](std::shared_ptr<ResponsePackage>) {}, p->id, a->clan);
        ASSERT_TRUE(Pump([&] { return Ended("recv", "joinClan", from); }));
    }
    b = Login("team-b");
    c = Login("team-c");
    ASSERT_TRUE(b && c && b->HasLegion() && c->HasLegion());
    ListenPush(b->id);
    Pump([] { return false; }, 1.0);  // B's socket registers

    auto card = [&]() -> N_TeamBattleBox* {
        std::vector<N_TeamBattleBox*> cards = Cards<N_TeamBattleBox>();
        return cards.size() == 1 ? cards[0] : nullptr;
    };
    auto joinFromCard = [&](const std::shared_ptr<Player>& who) {
        Turn(who);
        ASSERT_TRUE(Pump([&] { return card() != nullptr; })) << testing::PrintToString(FeedLines());
        const size_t at = ended.size();
        card()->SelectJoinTeam();
        ASSERT_TRUE(Pump([&] { return Ended("recv", "joinTeam", at); }, 40)) << hints;
    };

    // A opens a team from the feed's button; B and C join from its card.
    Turn(a);
    from = ended.size();
    Feed()->procTouchUp(Feed()->teamMatchBtn.get());
    ASSERT_TRUE(Pump([&] { return Ended("recv", "createTeam", from); }));
    const std::string first = a->teamId;
    ASSERT_FALSE(first.empty());
    joinFromCard(b);
    EXPECT_EQ(b->teamId, first);
    joinFromCard(c);
    EXPECT_EQ(c->teamId, first);
    for (const auto& p : {a, b, c}) EXPECT_TRUE(card()->CheckInTeam(p->id)) << p->id;

    // C leaves at once; the card lets C join again.
    from = ended.size();
    card()->LeaveTeam();
    ASSERT_TRUE(Pump([&] { return Ended("recv", "leaveTeam", from); }));
    EXPECT_TRUE(c->teamId.empty());
    EXPECT_FALSE(card()->CheckInTeam(c->id));
    EXPECT_TRUE(card()->joinBtn->activeSelf());

    // A, the leader, is asked and dissolves it: his card goes, and what the legion hears
    // of the dissolution brings nobody a refusal.
    Turn(a);
    ASSERT_TRUE(Pump([&] { return card() != nullptr; }));
    EXPECT_FALSE(card()->CheckInTeam(c->id));
    hints.clear();
    from = ended.size();
    card()->LeaveTeam();
    ui.Frames(1);
    ASSERT_TRUE(testing_support::PressYes());
    ASSERT_TRUE(Pump([&] { return Ended("recv", "leaveTeam", from); }));
    EXPECT_TRUE(a->teamId.empty());
    ASSERT_TRUE(Pump([&] { return Cards<N_TeamBattleBox>().empty(); }));
    Pump([] { return false; }, 2.0);  // the dissolution's pushes are taken
    EXPECT_EQ(hints.find("Team no longer exists!"), std::string::npos) << hints;
    Turn(b);
    ASSERT_TRUE(Pump([&] { return b->teamId.empty(); })) << DataState();
    EXPECT_TRUE(Cards<N_TeamBattleBox>().empty());

    // A second team after the first; B's join waits on a delayed reply, the card meanwhile
    // offering no second join.
    Turn(a);
    from = ended.size();
    Feed()->procTouchUp(Feed()->teamMatchBtn.get());
    ASSERT_TRUE(Pump([&] { return Ended("recv", "createTeam", from); }));
    const std::string second = a->teamId;
    ASSERT_FALSE(second.empty());
    Turn(b);
    ASSERT_TRUE(Pump([&] { return card() != nullptr; })) << testing::PrintToString(FeedLines());
    ASSERT_TRUE(sandbox->FailNext("joinTeam", "hang"));
    from = ended.size();
    card()->SelectJoinTeam();
    ui.Seconds(1);
    EXPECT_EQ(b->teamId, "tempID");  // joining: the lobby holds B as on his way into a team
    EXPECT_TRUE(card()->joinBtn->GetComponent<widgets::Sprite>()->isGrey);
    ASSERT_TRUE(Pump([&] { return Ended("recv", "joinTeam", from); }, 40)) << hints;
    EXPECT_EQ(b->teamId, second);
    EXPECT_TRUE(card()->CheckInTeam(b->id));

    // The second team runs out of its time: its card closes for B, and the lobby holds
    // neither captain in it, so each makes a room, and A a third team.
    ASSERT_GT(sandbox->AdvanceClock(GameConfig::TeamBattleTime), 0);
    ASSERT_TRUE(Login("team-c"));  // a login's reply brings the lobby's time
    current = b;
    ASSERT_TRUE(Pump([&] { return Cards<N_TeamBattleBox>().empty() && b->teamId.empty(); })) << DataState();
    a = Login("team-a");
    b = Login("team-b");
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(a->teamId.empty());
    EXPECT_TRUE(b->teamId.empty());
    for (const auto& p : {a, b}) {
        current = p;
        std::shared_ptr<RoomIdRes> room;
        int n = 0;
        OutsiderIO::CreateRoomMsg(testing_support::Keep(room, n), p->id, "");
        ASSERT_TRUE(Pump([&] { return n > 0; }));
        ASSERT_TRUE(room && room->success) << hints;
        from = ended.size();
        OutsiderIO::LeaveRoomMsg([](std::shared_ptr<RoomIdRes>) {}, p->id, room->roomId);
        ASSERT_TRUE(Pump([&] { return Ended("recv", "leaveRoom", from); }));
    }
    Turn(a);
    EXPECT_TRUE(Pump([&] { return Cards<N_TeamBattleBox>().empty(); }));
    from = ended.size();
    Feed()->procTouchUp(Feed()->teamMatchBtn.get());
    ASSERT_TRUE(Pump([&] { return Ended("recv", "createTeam", from); }));
    EXPECT_FALSE(a->teamId.empty());
    ASSERT_TRUE(Pump([&] { return card() && card()->CheckInTeam(a->id); })) << testing::PrintToString(FeedLines());
}

// A's start is answered late (its reply lost once, the world having acted): the team's START
// line in the feed takes A into the battle first, and the start's answer, got by the retry
// dialog's re-send, opens no second match pop.
TEST_F(LegionRoad, ATeamStartAnsweredAfterItsStartLine) {
    a = Login("late-a");
    b = Login("late-b");
    ASSERT_TRUE(a && b);
    Grant({{"id", a->id}, {"gem", 500}, {"score", 3000}, {"arena", 3}});
    Grant({{"id", b->id}, {"score", 3000}, {"arena", 3}});
    current = a;
    size_t from = ended.size();
    OutsiderIO::CreateClanMsg([](std::shared_ptr<ResponsePackage>) {}, 0, a->id, "Latewater", "", a->region, 0, 0);
    ASSERT_TRUE(Pump([&] { return Ended("recv", "createClan", from); }));
    a = Login("late-a");
    ASSERT_TRUE(a && a->HasLegion());
    current = b;
    from = ended.size();
    OutsiderIO::JoinClanMsg([](std::shared_ptr<ResponsePackage>) {}, b->id, a->clan);
    ASSERT_TRUE(Pump([&] { return Ended("recv", "joinClan", from); }));
    b = Login("late-b");
    ASSERT_TRUE(b && b->HasLegion());
    ListenPush(b->id);
    Pump([] { return false; }, 1.0);

    Turn(a);
    from = ended.size();
    Feed()->procTouchUp(Feed()->teamMatchBtn.get());
    ASSERT_TRUE(Pump([&] { return Ended("recv", "createTeam", from); }));
    Turn(b);
    ASSERT_TRUE(Pump([&] { return Cards<N_TeamBattleBox>().size() == 1; }));
    from = ended.size();
    Cards<N_TeamBattleBox>()[0]->SelectJoinTeam();
    ASSERT_TRUE(Pump([&] { return Ended("recv", "joinTeam", from); })) << hints;
    ASSERT_FALSE(b->teamId.empty());

    Turn(a);
    ASSERT_TRUE(Pump([&] { return Cards<N_TeamBattleBox>().size() == 1; }));
    int matchPops = 0;
    GameCore::Instance().showMatchPop = [&] { ++matchPops; };
    FlowSeam::readyToBattle = [] { GameCore::Instance().ReadyToBattle(); };
    FlowSeam::hasInTeamId = [](const std::string& t) { return GameCore::Instance().HasInTeam(t); };
    FlowSeam::startTeamBattle = [](const std::string& t) { GameCore::Instance().StartTeamBattle(t); };
    ASSERT_FALSE(sandbox->Control("fault", {{"path", "teamMatch"}, {"kind", "hang"}, {"after", true}}).is_discarded());
    from = ended.size();
    Cards<N_TeamBattleBox>()[0]->BattleReady();
    ASSERT_TRUE(Pump([&] { return matchPops == 1; })) << DataState();  // the START line
    EXPECT_TRUE(a->teamId.empty());
    // The start's own request times out; the player answers its dialog and the re-send brings
    // the world's answer.
    auto pressOk = [] {
        if (TipTools::dialogs.empty()) return false;
        BaseDailog* box = TipTools::dialogs.back().box.get();
        if (!box || !box->btnConfirm || !box->btnConfirm->activeInHierarchy()) return false;
        box->procTouchUp(box->btnConfirm.get());
        return true;
    };
    ASSERT_TRUE(Pump(pressOk, 40));
    ASSERT_TRUE(Pump([&] { return Ended("recv", "teamMatch", from); }, 40));
    ui.Seconds(1);
    EXPECT_EQ(matchPops, 1);
    GameCore::Instance().showMatchPop = nullptr;
    FlowSeam::readyToBattle = nullptr;
    FlowSeam::hasInTeamId = nullptr;
    FlowSeam::startTeamBattle = nullptr;
}

}  // namespace
