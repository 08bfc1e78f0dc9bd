// The legion tab on its page template: which views a legion state opens and
// refuses, the fixed-step work, the challenge module, the part-request
// cool-down, legion creation against the diamond price, the kick and the
// guide's leave without slide-out.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/GameConfig.h"
#include "core/GameCoreSeam.h"
#include "core/GameTime.h"
#include "core/ShipOutside.h"
#include "core/StandInLog.h"
#include "core/TextTool.h"
#include "engine/Registry.h"
#include "engine/Resources.h"
#include "engine/Template.h"
#include "lobby/legion/LegionRegister.h"
#include "lobby/legion/feed/ChatMsgData.h"
#include "lobby/legion/windows/CreatePanelView.h"
#include "lobby/legion/tab/N_ClanPanel.h"
#include "lobby/legion/windows/SearchPanelView.h"
#include "session/MasterSeam.h"
#include "session/Player.h"
#include "session/PlayerSession.h"
#include "platform/analytics/TrellumSDK.h"
#include "ui/ClanWindowMag.h"
#include "widgets/InputField.h"
#include "tests/lobby/legion/StubLobby.h"
#include "tests/ui/ShellFixture.h"

namespace {

using nlohmann::json;

class ClanTabTest : public ShellFixture {
protected:
    std::shared_ptr<Player> me = std::make_shared<Player>();
    N_ClanPanel* tab = nullptr;
    engine::Ref<engine::GameObject> page;
    StubLobby lobby;
    bool inChallenge = false;
    int gone = 0, locks = 0, leaves = 0, challenges = 0;
    std::vector<int> shortfall;
    engine::GameObject* area = nullptr;

    void SetUp() override {
        ShellFixture::SetUp();
        RegisterLegionComponents(engine::ComponentRegistry::Instance());
        StandInLog::Get().Clear();
        TrellumSDK::events.clear();
        me->id = "p1";
        me->gem = 500;
        me->statistic = {{"score", 5000}};
        PlayerSession::player = me;
        lobby.Install();
        FlowSeam::checkInChallenge = [this] { return inChallenge; };
        FlowSeam::leaveClan = [this] {
            ++leaves;
            me->clan.clear();
            me->job = -1;
        };
        MasterSeam::showNotEnoughMark = [this](int which, int gem, MasterSeam::Action) {
            shortfall = {which, gem};
        };
        area = engine::GameObject::Create("Area", &panelGo->transform());
        engine::GameObject::Create(TextTool::WARN_TIP, &area->transform());
        engine::GameObject::Create("ClanWindows", &panelGo->transform())->AddComponent<ClanWindowMag>();
        TextTool::legionMessageArea = [this] { return &area->transform(); };
        TextTool::warnTipShow = [this](engine::GameObject*, const std::string& key, const std::vector<std::string>&) {
            hints += key + "|";
        };
        ChatMsgData::DestroyInstance();
        ChatMsgData::Instance().player = me;
        N_ClanPanel::isGuideShow = false;
    }
    void TearDown() override {
        if (page) engine::DestroyImmediate(page.get());
        ChatMsgData::DestroyInstance();
        FlowSeam::checkInChallenge = nullptr;
        FlowSeam::leaveClan = nullptr;
        MasterSeam::showNotEnoughMark = nullptr;
        TextTool::legionMessageArea = nullptr;
        TextTool::warnTipShow = nullptr;
        lobby.Remove();
        PlayerSession::player = nullptr;
        ShellFixture::TearDown();
    }
    void Open(const std::string& clan) {
        me->clan = clan;
        auto t = engine::Resources::LoadTemplate("OutsiderPrefab/N_ContainerClan");
        ASSERT_NE(t, nullptr);
        page = t->Instantiate(&panelGo->transform());
        tab = page->GetComponent<N_ClanPanel>();
        ASSERT_NE(tab, nullptr);
        tab->rootCalls.gone = [this] { ++gone; };
        tab->rootCalls.showLockChallenge = [this](engine::Transform* parent) {
            ++locks;
            engine::GameObject::Create("Lock", parent);
        };
        tab->rootCalls.showChallenge = [this](engine::Transform* parent) {
            ++challenges;
            engine::GameObject::Create("Challenge", parent);
        };
        tab->Init(nullptr);
        ui.Seconds(0.5f);
        ASSERT_TRUE(tab->InitOver);
    }
    void Tap(const std::string& name) {
        engine::Transform* t = page->transform().FindDeep(name);
        ASSERT_NE(t, nullptr) << name;
        tab->procTouchUp(&t->gameObject());
    }
    bool Has(const char* child) const { return tab->rightPanel->transform().Find(child) != nullptr; }
    std::string hints;
    std::string Hint() const { return hints; }
    // The list requests that went out; the feed's loads, which would hold the
    // background queue, are refused first.
    int Searches() {
        for (int round = 0; round < 4; ++round) {
            lobby.Pump();
            for (auto& w : lobby.sent)
                if (w.done && w.path != "listClan" && w.path != "searchClan") {
                    auto done = std::move(w.done);
                    w.done = nullptr;
                    done(nlohmann::ordered_json{{"success", false}, {"ts", 1}});
                }
        }
        lobby.Pump();
        return lobby.Count("listClan") + lobby.Count("searchClan");
    }
    // Whether the search view's fixed step runs: a held stepper moves its value.
    bool HeldStepperSteps() {
        SearchPanelView* v = tab->searchPanelView.get();
        const int before = v->minMem;
        v->minMemRightArrow->isPressed = true;
        ui.Frames(4);
        v->minMemRightArrow->isPressed = false;
        ui.Frames(2);
        const bool moved = v->minMem != before;
        v->SetMinMem(1);
        return moved;
    }
    void FillForm(const std::string& name) {
        tab->createPanelView->nameInput->SetValue(name);
    }
};

TEST(ClanTabBackdrop, HeightByScreenRatio) {
    struct Case { float ratio; int height; };
    for (Case c : {Case{0.5625f, 900}, Case{0.5f, 900}, Case{0.75f, 1260}})
        EXPECT_EQ(N_ClanPanel::BackdropHeight(c.ratio, 0.5625f, 900, 1080), c.height) << c.ratio;
}

TEST_F(ClanTabTest, FirstViewAndRefusedSelectionsByLegionState) {
    Open("c1");
    EXPECT_EQ(tab->curPanel, ClanPanelType::Chat);
    EXPECT_TRUE(tab->clanBtns->gameObject().activeSelf());
    EXPECT_FALSE(tab->noClanBtns->gameObject().activeSelf());
    EXPECT_TRUE(tab->downPanel->activeSelf());
    EXPECT_EQ(Searches(), 0);  // a member's search view waits for a tap
    for (const char* refused : {"ClanBtn", "CreateBtn"}) {
        Tap(refused);
        EXPECT_EQ(tab->curPanel, ClanPanelType::Chat) << refused;
    }
    Tap("SearchBtn");
    EXPECT_EQ(tab->curPanel, ClanPanelType::Search);
    EXPECT_FALSE(tab->downPanel->activeSelf());
    EXPECT_EQ(Searches(), 1);
    lobby.Reply("listClan", {{"success", true}, {"clans", json::array()}});
    EXPECT_TRUE(HeldStepperSteps());  // refreshed while Search is shown

    engine::DestroyImmediate(page.get());
    EXPECT_EQ(gone, 1);
    inChallenge = true;
    Open("c1");
    EXPECT_EQ(tab->curPanel, ClanPanelType::Challenge);
    EXPECT_TRUE(Has(N_ClanPanel::CHALLENGE_MODULE));

    engine::DestroyImmediate(page.get());
    Open("");
    EXPECT_EQ(tab->curPanel, ClanPanelType::Clans);
    EXPECT_EQ(Searches(), 2);  // the recommended list at once
    Tap("ChatBtn");
    EXPECT_EQ(tab->curPanel, ClanPanelType::Clans);
    Tap("SearchBtn");
    EXPECT_EQ(tab->curPanel, ClanPanelType::Search);
    EXPECT_FALSE(HeldStepperSteps());  // no legion: Search is not refreshed
}

TEST_F(ClanTabTest, ChallengeModuleComesAndGoesAndBarredGetsTheLock) {
    Open("c1");
    Tap("ChallengeBtn");
    EXPECT_TRUE(Has(N_ClanPanel::CHALLENGE_MODULE));
    EXPECT_EQ(challenges, 1);
    Tap("ChatBtn");
    ui.Frames(1);
    EXPECT_FALSE(Has(N_ClanPanel::CHALLENGE_MODULE));
    Tap("ChallengeBtn");
    EXPECT_EQ(challenges, 2);
    Tap("ChatBtn");
    me->deniedChallenge = true;
    Tap("ChallengeBtn");
    EXPECT_EQ(locks, 1);
    EXPECT_TRUE(Has(N_ClanPanel::PANEL_LOCK));
    EXPECT_FALSE(Has(N_ClanPanel::CHALLENGE_MODULE));
    Tap("ChatBtn");
    ui.Frames(1);
    EXPECT_FALSE(Has(N_ClanPanel::PANEL_LOCK));
}

TEST_F(ClanTabTest, PartRequestWaitsOutItsCoolDown) {
    me->daily = ResultDaily{};
    me->daily->raw = {{"requestTs", GameTime::getTime()}};
    Open("c1");
    Tap("RequestBtn");
    EXPECT_EQ(page->transform().Find(N_ClanPanel::REQUEST_BOX), nullptr);
    EXPECT_NE(Hint(), "");
    me->daily->raw = {{"requestTs", GameTime::getTime() - GameConfig::RequestTime - 1}};
    Tap("RequestBtn");
    EXPECT_NE(page->transform().Find(N_ClanPanel::REQUEST_BOX), nullptr);
    // The pick: a refused reply leaves the cool-down as it was, a granted one restarts it.
    const auto old = me->daily->raw;
    tab->SendRequest(2, 1);
    lobby.Reply("request", {{"success", false}});
    EXPECT_EQ(me->daily->raw, old);
    tab->SendRequest(2, 1);
    lobby.Pump();
    EXPECT_EQ(lobby.sent.back().params.value("shipId", -1), 2);
    EXPECT_EQ(lobby.sent.back().params.value("moduleIdx", -1), 1);
    lobby.Reply("request", {{"success", true}, {"daily", {{"requestTs", 12345}}}});
    EXPECT_EQ(me->daily->raw.value("requestTs", 0), 12345);
    // A granted request whose reply brings no daily record changes nothing and
    // does not tell the player to try again: the request is made.
    hints.clear();
    tab->SendRequest(2, 0);
    lobby.Reply("request", {{"success", true}});
    EXPECT_EQ(me->daily->raw.value("requestTs", 0), 12345);
    EXPECT_EQ(hints, "");
}

TEST_F(ClanTabTest, CreationNeedsTwoHundredDiamondsAndTakesTheReply) {
    Open("");
    Tap("CreateBtn");
    ASSERT_EQ(tab->curPanel, ClanPanelType::Create);
    Tap("CreateClanBtn");  // no name
    EXPECT_EQ(lobby.Count("createClan"), 0);
    FillForm("Tide");
    me->gem = 199;
    Tap("CreateClanBtn");
    EXPECT_EQ(tab->createPanelView->createRef, 0) << hints;
    EXPECT_EQ(shortfall, (std::vector<int>{3, 1}));
    EXPECT_EQ(lobby.Count("createClan"), 0);
    me->gem = 200;
    Tap("CreateClanBtn");
    lobby.Pump();
    ASSERT_EQ(lobby.Count("createClan"), 1);
    lobby.Reply("createClan", {{"success", true}, {"job", 3}, {"clan", "c9"}, {"clanName", "Tide"}, {"gem", 0}});
    EXPECT_EQ(me->clan, "c9");
    EXPECT_EQ(me->clanName, "Tide");
    EXPECT_EQ(me->job, 3);
    EXPECT_EQ(me->gem, 0);
    EXPECT_EQ(tab->curPanel, ClanPanelType::Chat);
    EXPECT_EQ(std::count(TrellumSDK::events.begin(), TrellumSDK::events.end(), "LEGION_CREATE"), 1);
}

// A founding reply that says only "success": the profile's own record tells
// the new legion, so the page goes to it without a second founding.
TEST_F(ClanTabTest, AFoundingReplyWithoutItsLegionLoadsTheProfilesLegion) {
    for (bool pageStays : {true, false}) {
        SCOPED_TRACE(pageStays);
        if (page) engine::DestroyImmediate(page.get());
        lobby.sent.clear();
        Open("");
        Tap("CreateBtn");
        FillForm("Tide");
        me->gem = 300;
        Tap("CreateClanBtn");
        lobby.Pump();
        ASSERT_EQ(lobby.Count("createClan"), 1);
        if (!pageStays) {
            engine::Destroy(page.get());
            ui.Frames(1);
        }
        lobby.Reply("createClan", {{"success", true}});
        EXPECT_EQ(me->clan, "");
        lobby.Pump();
        ASSERT_EQ(lobby.Count("findPlayer"), 1);
        EXPECT_EQ(lobby.sent.back().params.value("id", ""), "p1");
        lobby.Reply("findPlayer", {{"success", true}, {"id", "p1"}, {"clan", "c9"}, {"clanName", "Tide"}, {"job", 3}});
        EXPECT_EQ(me->clan, "c9");
        EXPECT_EQ(me->clanName, "Tide");
        EXPECT_EQ(me->job, 3);
        if (pageStays) EXPECT_EQ(tab->curPanel, ClanPanelType::Chat);
        EXPECT_EQ(lobby.Count("createClan"), 1);
        me->clan.clear();
    }
}

// The page goes (the back key to the battle page) while the founding is out:
// the new legion and its price are the profile's all the same.
TEST_F(ClanTabTest, ALegionFoundedAfterThePageWentIsStillTheProfiles) {
    Open("");
    Tap("CreateBtn");
    FillForm("Reef");
    me->gem = 300;
    Tap("CreateClanBtn");
    lobby.Pump();
    ASSERT_EQ(lobby.Count("createClan"), 1);
    engine::Destroy(page.get());
    ui.Frames(1);
    ASSERT_FALSE(page);
    lobby.Reply("createClan", {{"success", true}, {"job", 3}, {"clan", "c7"}, {"clanName", "Reef"}, {"gem", 100}});
    EXPECT_EQ(me->clan, "c7");
    EXPECT_EQ(me->clanName, "Reef");
    EXPECT_EQ(me->gem, 100);
    EXPECT_EQ(std::count(TrellumSDK::events.begin(), TrellumSDK::events.end(), "LEGION_CREATE"), 1);
}

// What a player types is sent as others will see it: without control characters
// or direction marks, and no longer than the template's limit for its kind of text.
TEST_F(ClanTabTest, TypedNamesAndSearchesLoseControlsAndStopAtTheirLimits) {
    Open("");
    const std::string hostile = std::string("\x07Sea") + '\0' + "\x1bWolf\xe2\x80\xaePack\x7f\xe2\x81\xa6" +
                                std::string(10000, 'x');
    widgets::InputField* search = tab->searchPanelView->searchInput.get();
    EXPECT_EQ(search->characterLimit, 12);
    search->SetValue(hostile);
    EXPECT_EQ(search->value(), "SeaWolfPackx");
    tab->searchPanelView->Search();
    lobby.Pump();
    ASSERT_GE(lobby.Count("searchClan"), 1);
    for (const auto& w : lobby.sent)
        if (w.path == "searchClan") EXPECT_EQ(w.params["clanName"], "SeaWolfPackx");
    lobby.Reply("searchClan", {{"success", false}});  // the queue goes on

    Tap("CreateBtn");
    ASSERT_EQ(tab->curPanel, ClanPanelType::Create);
    FillForm(hostile);
    widgets::InputField* desc = tab->createPanelView->descInput.get();
    EXPECT_EQ(desc->characterLimit, 200);
    desc->SetValue("Calm\x1b seas" + std::string(300, 'y'));
    me->gem = 200;
    Tap("CreateClanBtn");
    lobby.Pump();
    ASSERT_EQ(lobby.Count("createClan"), 1) << hints;
    const auto& sent = lobby.sent.back().params;
    EXPECT_EQ(sent["name"], "SeaWolfPackx");
    EXPECT_EQ(sent["description"], "Calm seas" + std::string(191, 'y'));
}

TEST_F(ClanTabTest, KickClosesTheRequestPopAndRebuildsWithoutLegion) {
    Open("c1");
    Tap("RequestBtn");
    ASSERT_NE(page->transform().Find(N_ClanPanel::REQUEST_BOX), nullptr);
    ChatMsgData::Instance().needKick = true;
    ui.Frames(2);
    EXPECT_EQ(leaves, 1);
    ui.Frames(1);
    EXPECT_EQ(page->transform().Find(N_ClanPanel::REQUEST_BOX), nullptr);
    EXPECT_NE(Hint().find("kicked"), std::string::npos);
    EXPECT_EQ(tab->curPanel, ClanPanelType::Clans);
    EXPECT_TRUE(tab->noClanBtns->gameObject().activeSelf());
}

TEST_F(ClanTabTest, GuideVisitLeavesWithoutSlideOut) {
    auto saved = ShipOutsideDB::shipOutside.unlockMenu;
    ShipOutsideDB::shipOutside.unlockMenu = {0, 100, 0, 0, 0};
    me->SetGameGuide("enhance");
    Open("");
    EXPECT_TRUE(N_ClanPanel::isGuideShow);
    tab->HideSelf();
    ui.Frames(1);
    EXPECT_FALSE(page);
    EXPECT_EQ(gone, 1);
    ShipOutsideDB::shipOutside.unlockMenu = saved;
}

}  // namespace
