// The lobby root on the authored lobby scene: it builds the start page once
// the bottom menu has slid in, switches pages (the last request wins, a page
// below its threshold shows the lock), fills the features' seam, runs the
// match gate and the store order settling, and the back key closes the
// newest view and at the root asks to quit.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/GameConfig.h"
#include "core/GameCoreSeam.h"
#include "core/ShipOutside.h"
#include "core/TextTool.h"
#include "engine/Input.h"
#include "engine/Registry.h"
#include "engine/Scene.h"
#include "lobby/fleet/CameraRotateAround.h"
#include "lobby/legion/tab/N_ClanPanel.h"
#include "lobby/root/BattlePanel.h"
#include "lobby/root/BottomMenu.h"
#include "lobby/root/HallPanel.h"
#include "lobby/root/LobbyPage.h"
#include "lobby/root/LockPanel.h"
#include "lobby/fleet/ShipPanel.h"
#include "lobby/root/MasterControl.h"
#include "lobby/root/NoReplyRoad.h"
#include "lobby/root/TopInfo.h"
#include "session/LobbyMarks.h"
#include "session/MasterSeam.h"
#include "session/Player.h"
#include "session/PlayerSession.h"
#include "lobby/shop/ShopRecords.h"
#include "platform/host/HostDevice.h"
#include "lobby/match/MatchPop.h"
#include "tests/lobby/root/LobbyFixture.h"
#include "session/OutsiderIO.h"
#include "ui/Dialogs.h"
#include "ui/TipTools.h"
#include "ui/XUIManage.h"
#include "widgets/Snapshot.h"

namespace {

struct LobbyRoot : LobbyFixture {
    template <class T>
    T* Page() const {
        return Root() ? dynamic_cast<T*>(Root()->activeMP.get()) : nullptr;
    }
    void Escape() {
        engine::Input::KeyDown(engine::KeyCode::Escape);
        ui.Frames(1);
        engine::Input::KeyUp(engine::KeyCode::Escape);
        ui.Frames(2);
    }
    void Switch(int page) {
        Root()->bottomMenu->ForwardMenu(page);
        ui.Seconds(0.6);
    }
};

TEST_F(LobbyRoot, TheLobbyOpensOnTheBattlePageOnceTheBarHasSlidIn) {
    player = Player::FromJson(Profile());
    PlayerSession::SetProfile(player);
    ASSERT_TRUE(engine::SceneManager::LoadScene("NewOutside"));
    ui.Frames(2);
    ASSERT_TRUE(Root());
    EXPECT_FALSE(Root()->activeMP);  // no page before the slide-in
    EXPECT_EQ(Root()->bottomMenu->m_index, -1);
    ui.Seconds(1.0);
    ASSERT_TRUE(Page<BattlePanel>());
    EXPECT_TRUE(Root()->bottomMenu->CheckIsBattle());
    EXPECT_TRUE(MasterControl::hasPanel);
    EXPECT_TRUE(Root()->around->targetCam->enabled());  // the 3D stage behind the battle page
    EXPECT_EQ(LabelText("BtnBattle/LabelName"), "BATTLE");
    // The current ship's model is on the stage, drawn grey while that ship is not built.
    EXPECT_EQ(Root()->showCurrentIndex, 1);
    EXPECT_EQ(Root()->around->shipId, 1);
    EXPECT_TRUE(Root()->grayScale->activeSelf());
}

// The lobby's road to its first page holds no wait but the bar's: the root
// starts on the frame after the scene is shown, and the start page is built
// on the frame its 0.2 s pause and 0.5 s slide end, 21 frames at 30 a second.
TEST_F(LobbyRoot, TheStartPageIsBuiltOnTheFrameTheBarsWaitsEnd) {
    player = Player::FromJson(Profile());
    PlayerSession::SetProfile(player);
    ASSERT_TRUE(engine::SceneManager::LoadScene("NewOutside"));
    ui.Frames(1);  // the root's start
    ASSERT_TRUE(Root());
    ui.Frames(20);
    EXPECT_FALSE(Root()->activeMP) << "a page before the bar's 0.7 s";
    EXPECT_FALSE(widgets::UIDriver::Find("ContainerBattle"));
    ui.Frames(1);
    EXPECT_TRUE(Page<BattlePanel>()) << "no page on the frame the bar's waits end";
    EXPECT_TRUE(widgets::UIDriver::Find("ContainerBattle"));
}

TEST_F(LobbyRoot, TheStartPageFollowsTheTeamAndRoomMembership) {
    struct Case {
        const char* what;
        json change;
        int page;
        bool locked;
    } cases[] = {
        {"in a team", {{"teamId", "t-1"}}, MasterControl::LEGION_PANEL, true},
        {"in a challenge room", {{"roomId", "r-1"}, {"teamMode", 2}}, MasterControl::LEGION_PANEL, false},
        {"in a custom room", {{"roomId", "r-1"}, {"teamMode", 1}}, MasterControl::HALL_PANEL, false},
        {"in none", json::object(), MasterControl::BATTLE_PANEL, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        json p = Profile();
        p.update(c.change);
        OpenLobby(p);
        EXPECT_EQ(Root()->bottomMenu->m_index, c.page);
        EXPECT_EQ(XUIManage::m_Instance()->IsCanBackMainPannel, !c.locked);
        // Locked bars: the buttons of the other pages take no touch.
        auto* shop = Root()->bottomMenu->btnShop->GetComponent<widgets::BoxCollider>();
        EXPECT_EQ(shop->enabled(), !c.locked);
        engine::SceneManager::LoadScene("NewOutside");  // a fresh lobby for the next case
        ui.Frames(1);
        TearDown();
        SetUp();
    }
}

// The lobby switches the page of a player waiting in a team (its way to the
// shop): the bars stay locked on the new page, so no button leaves the wait
// and the battle button starts no match of its own.
TEST_F(LobbyRoot, ASwitchDuringATeamWaitKeepsTheBarsLocked) {
    json p = Profile();
    p["teamId"] = "t-1";
    OpenLobby(p);
    ASSERT_EQ(Root()->bottomMenu->m_index, MasterControl::LEGION_PANEL);
    Root()->ForwardShopItem(1);
    ui.Seconds(0.8);
    ASSERT_TRUE(Root()->bottomMenu->CheckIsShop());
    BottomMenu* bar = Root()->bottomMenu.get();
    for (auto* b : {&bar->btnLegion, &bar->btnGlory, &bar->btnShip, &bar->btnBattle})
        EXPECT_FALSE((*b)->GetComponent<widgets::BoxCollider>()->enabled()) << (*b)->name;
    for (const char* b : {"BtnBattle", "BtnBattle", "BtnGlory"}) {
        ui.Tap(b);
        ui.Seconds(0.8);
    }
    EXPECT_TRUE(Root()->bottomMenu->CheckIsShop());
    EXPECT_FALSE(MatchPopUp());
    EXPECT_FALSE(XUIManage::m_Instance()->IsCanBackMainPannel);
    // The wait over, every other page's button answers again.
    Root()->EnableMenus();
    EXPECT_TRUE(bar->btnGlory->GetComponent<widgets::BoxCollider>()->enabled());
    EXPECT_FALSE(bar->btnShop->GetComponent<widgets::BoxCollider>()->enabled());
}

TEST_F(LobbyRoot, APageBelowItsThresholdShowsTheLockAlsoForTheBattlePage) {
    ShipOutsideDB::shipOutside.unlockMenu = {0, 400, 0, 0, 1000};
    OpenLobby();
    auto* lock = Page<LockPanel>();
    ASSERT_TRUE(lock);
    EXPECT_EQ(LabelText("PanelLock/LabelName"), "BATTLE");
    EXPECT_EQ(LabelText("PanelLock/LabelDesc"), "Unlocks at");
    EXPECT_EQ(LabelText("PanelLock/Number/LabelNum"), "1000");
    EXPECT_FALSE(Root()->around->targetCam->enabled());
    EXPECT_EQ(Root()->spriteBg->alpha(), 0.0f);
    Switch(MasterControl::LEGION_PANEL);  // 500 trophies reach 400
    EXPECT_TRUE(Page<N_ClanPanel>());
    EXPECT_EQ(Root()->spriteBg->alpha(), 1.0f);
}

// A lock template that makes no lock page: the switch after it is not held.
TEST_F(LobbyRoot, ALockTemplateThatMakesNoLockPageHoldsNoLaterSwitch) {
    struct NotALock : engine::Component {};
    struct Restore {
        ~Restore() { engine::ComponentRegistry::Instance().Add<LockPanel>("LockPanel"); }
    } restore;
    engine::ComponentRegistry::Instance().Add<NotALock>("LockPanel");
    ShipOutsideDB::shipOutside.unlockMenu = {0, 400, 0, 0, 1000};
    OpenLobby();  // the battle page is locked
    EXPECT_FALSE(Page<LockPanel>());
    Switch(MasterControl::LEGION_PANEL);
    EXPECT_TRUE(Page<N_ClanPanel>());
}

TEST_F(LobbyRoot, OnlyThePageOfTheLastRequestIsBuiltOnceTheOldOneIsGone) {
    OpenLobby();
    Root()->HideNowPanel();
    Root()->ShowWhichPanel(MasterControl::SHOP_PANEL);
    Root()->ShowWhichPanel(MasterControl::HALL_PANEL);
    EXPECT_TRUE(Page<BattlePanel>());  // still sliding out
    ui.Seconds(0.6);
    EXPECT_TRUE(Page<HallPanel>());
    EXPECT_EQ(Count("ShopPanel::Init"), 0);
}

TEST_F(LobbyRoot, ALockInsideAPageDoesNotLetTheNextPageInBeforeTheOldOneHasGone) {
    // Hall, its locked custom rooms, another tab (the lock goes), the battle
    // page, the shop: at no frame are two pages under the root.
    json p = Profile();
    p["score"] = 100;
    p["statistic"]["score"] = 100;
    OpenLobby(p);
    auto pages = [this] {
        std::vector<std::string> out;
        engine::Transform& root = Root()->transform();
        for (int i = 0; i < root.childCount(); ++i) {
            engine::GameObject& go = root.GetChild(i)->gameObject();
            if (!go.destroyPending() && go.GetComponent<BasePanel>() && &go != &Root()->topInfo->gameObject() &&
                &go != &Root()->bottomMenu->gameObject())
                out.push_back(go.name);
        }
        return out;
    };
    size_t most = 0;
    auto frames = [&](double seconds) {
        for (int f = 0; f < static_cast<int>(seconds * 30); ++f) {
            ui.Frames(1);
            most = std::max(most, pages().size());
        }
    };
    ASSERT_TRUE(ui.Tap("BtnGlory"));
    frames(0.8);
    ASSERT_TRUE(Page<HallPanel>());
    ASSERT_TRUE(ui.Tap("GridTitle/4"));
    ui.Frames(1);
    ASSERT_TRUE(widgets::UIDriver::Find("ItemRight/PanelLock"));
    ASSERT_TRUE(ui.Tap("GridTitle/2"));  // the lock goes with the tab; the hall stays
    ui.Frames(1);
    EXPECT_FALSE(widgets::UIDriver::Find("ItemRight/PanelLock"));
    EXPECT_TRUE(MasterControl::hasPanel);
    for (const char* tab : {"BtnBattle", "BtnShop"}) {
        SCOPED_TRACE(tab);
        ASSERT_TRUE(ui.Tap(tab));
        frames(0.8);
        EXPECT_EQ(pages().size(), 1u);
    }
    EXPECT_EQ(most, 1u);
    EXPECT_TRUE(Root()->bottomMenu->CheckIsShop());
    EXPECT_EQ(pages(), std::vector<std::string>{Root()->activeMP->gameObject().name});
}

TEST_F(LobbyRoot, TheTaskCountersOfTheDay) {
    json p = Profile();
    p["daily"]["statistic"].update({{"battle", 3}, {"win", 2}, {"teamWin", 1}, {"festival", 4}});
    OpenLobby(p);
    struct Case { const char* type; int n; } cases[] = {
        {"login", 1}, {"battle", 3}, {"win", 2}, {"teamWin", 1}, {"festival", 4}, {"mvp", 0}, {"total", 0}, {"other", 0}};
    for (const Case& c : cases) EXPECT_EQ(MasterSeam::GetTaskTotal(c.type), c.n) << c.type;
}

// The shipped tables speak the client's names: each quest's column is a
// counter the day's record holds, each shop chest key names its quality.
TEST_F(LobbyRoot, TheShippedQuestColumnsAreCountedAndTheChestKeysNameAQuality) {
    const ShipOutside& so = ShipOutsideDB::shipOutside;
    ASSERT_FALSE(so.dailyTask.empty());
    json p = Profile();
    int n = 0;
    for (const DailyTask& t : so.dailyTask)
        if (t.data.column != "login") p["daily"]["statistic"][t.data.column] = 10 + n++;
    OpenLobby(p);
    n = 0;
    for (const DailyTask& t : so.dailyTask)
        EXPECT_EQ(MasterSeam::GetTaskTotal(t.data.column), t.data.column == "login" ? 1 : 10 + n++) << t.data.column;
    int sectionChests = 0;
    for (const auto& [key, prices] : so.shop.buyChest) {
        auto k = ShopChestKey::Parse(key);
        ASSERT_TRUE(k) << key;
        EXPECT_LT(static_cast<size_t>(k->quality), so.chestNames.size()) << key;
        EXPECT_FALSE(prices.empty()) << key;
        sectionChests += k->section;
    }
    EXPECT_GT(sectionChests, 0);
}

TEST_F(LobbyRoot, GoingToTheShopOrTheCrewRecordsTheSectionOnlyAboveTheThreshold) {
    ShipOutsideDB::shipOutside.unlockMenu = {600, 0, 400, 0, 0};
    OpenLobby();
    Root()->ForwardShopItem(4);
    ui.Seconds(0.6);
    EXPECT_EQ(ShopPanelMarks::hasOrder, -1);  // below the shop's 600
    EXPECT_TRUE(Page<LockPanel>());
    Root()->ForwardCrewItem(1);
    ui.Seconds(0.6);
    EXPECT_EQ(CrewModuleMarks::hasOrder, 1);  // the hall's 400 is reached
    ASSERT_TRUE(Page<ShipPanel>());
    EXPECT_EQ(Page<ShipPanel>()->menuIndex, ShipPanel::MENU_CREW_INDEX);  // the order, taken once
    EXPECT_EQ(ShipPanelMarks::hasMenuOrder, -1);
    Page<ShipPanel>()->ForwardSelectMenu(ShipPanel::MENU_SHIP_INDEX);
    Root()->ForwardCrewItem(2);  // already on the ship page: its crew menu
    EXPECT_EQ(Page<ShipPanel>()->menuIndex, ShipPanel::MENU_CREW_INDEX);
}

TEST_F(LobbyRoot, TheMatchGateWaitsForAChestOpeningAndOpensTheLimitWhenTheSlotsAreFull) {
    json p = Profile();
    for (auto& c : p["bonus"]["chests"]) c["empty"] = false;
    p["daily"]["battleReward"] = 2;
    OpenLobby(p);
    Root()->ShowSelctShipPop(nullptr, false);
    ui.Frames(2);
    EXPECT_EQ(LabelText("PopLimit/SpriteBg/LabelTitle"), "Chest slots full");
    EXPECT_FALSE(MatchPopUp());

    player->bonus->chests[2].empty = true;
    OpenChestPopMarks::isOpen = true;
    Root()->ShowSelctShipPop(nullptr, false);
    ui.Seconds(0.5);
    EXPECT_FALSE(MatchPopUp());
    OpenChestPopMarks::isOpen = false;
    ui.Frames(2);
    EXPECT_TRUE(MatchPopUp());
    // A caller's own road runs instead of the match pop-up.
    int ran = 0;
    MasterSeam::ShowSelctShipPop([&] { ++ran; }, true);
    ui.Frames(2);
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(MatchPopUp());
}

TEST_F(LobbyRoot, AStorePurchaseWithAChestPlaysTheOpeningFirstAndRollsTheGainsAfter) {
    OpenLobby();
    TopInfo* top = Root()->topInfo.get();
    IAPRes r;
    r.success = true;
    r.gold = 1300;
    r.gem = 600;
    r.packContent = std::make_shared<PackContent>();
    r.packContent->gold = 300;
    r.packContent->gem = 100;
    r.packContent->chest = std::make_shared<SpecialChest>();
    r.packContent->chest->quality = 7;
    r.packContent->chest->arena = 3;
    MasterSeam::Refresh(r);
    ui.Frames(1);
    EXPECT_EQ(Last("OpenChestPop::Show"), "quality 7 origin 3 cost 0 arena -1 mvp false holiday ");
    EXPECT_EQ(top->goldRecord, 1000);
    EXPECT_EQ(top->gemRecord, 500);
    ui.Seconds(3);
    EXPECT_EQ(top->goldRecord, 1000);  // waits for the opening to close
    ASSERT_TRUE(TapThroughOpening());
    ui.Seconds(2.5);
    EXPECT_FALSE(OpenChestPopMarks::isOpen);
    EXPECT_EQ(top->goldRecord, 1300);
    EXPECT_EQ(top->gemRecord, 600);
    EXPECT_EQ(LabelText("MenuGold/LabelNum"), "1.3K");
}

TEST_F(LobbyRoot, TheOrderMaskGoesOnARefusalAndOnTheRoadWithoutReply) {
    holdPaths = {"requestOrder"};
    OpenLobby();
    EXPECT_EQ(Sent("requestOrder"), 1);
    EXPECT_TRUE(TipTools::maskShown || TipTools::tempLoading);
    Release("requestOrder");  // answered with a refusal
    ui.Frames(2);
    EXPECT_FALSE(TipTools::tempLoading);
    EXPECT_EQ(Sent("listMails"), 1);
    if (!TakesNoReply<decltype(KH_LOBBY_OP(RequestOrder)), std::function<void(std::shared_ptr<OrderRes>)>>)
        GTEST_SKIP() << "RequestOrder has no road without reply yet";
    Queue("requestOrder", json{{"nothing", 1}});  // no "success": ends without a usable reply
    Root()->CheckFailOrder();
    ui.Frames(3);
    EXPECT_FALSE(TipTools::tempLoading);
    EXPECT_EQ(Sent("listMails"), 2);
}

TEST_F(LobbyRoot, EveryHookOfTheSeamIsFilledWhileTheRootLivesAndEmptyAfter) {
    OpenLobby();
    EXPECT_TRUE(MasterSeam::showWhichPanel && MasterSeam::switchCamera && MasterSeam::setShowCurrentIndex &&
                MasterSeam::showCurrentShip && MasterSeam::refreshNowPanelGemOrGold && MasterSeam::forwardShopItem &&
                MasterSeam::forwardCrewItem && MasterSeam::forwardLegionChallenge && MasterSeam::backClick &&
                MasterSeam::disableMenus && MasterSeam::enableMenus && MasterSeam::showSelctShipPop &&
                MasterSeam::startMatch && MasterSeam::showMatchPop && MasterSeam::openChestEffect &&
                MasterSeam::showNotEnoughMark && MasterSeam::getTaskTotal && MasterSeam::refresh &&
                MasterSeam::checkFailOrder && MasterSeam::sendCheckOut && MasterSeam::sendRoomCheckIn &&
                MasterSeam::forwardRoomToBattle && MasterSeam::checkChallengeListRefresh &&
                MasterSeam::updateLegionLeagueData);
    MasterSeam::ShowNotEnoughMark(3, 1500, nullptr);
    EXPECT_EQ(Last("NotEnoughPop::Show"), "which 3 gem " + std::to_string(GameConfig::GetGoldToGem(1500)));
    EXPECT_TRUE(Root()->ActiveTP());
    engine::SceneManager::RegisterScene("Elsewhere", json{{"objects", json::array()}});
    engine::SceneManager::LoadScene("Elsewhere");
    ui.Frames(1);
    EXPECT_FALSE(MasterSeam::showWhichPanel);
    EXPECT_FALSE(MasterControl::hasPanel);  // the page went with the scene
    MasterSeam::ShowMatchPop();             // nothing to do it: nothing happens
}

TEST_F(LobbyRoot, TheTeamListenerLocksAndUnlocksBothBars) {
    std::function<void(const std::string&)> menu;
    FlowSeam::setSwitchMenuUIListenner = [&](auto m, auto, auto) { menu = std::move(m); };
    OpenLobby();
    ASSERT_TRUE(menu);
    menu("team-1");
    auto enabled = [](engine::GameObject* go) { return go->GetComponent<widgets::BoxCollider>()->enabled(); };
    EXPECT_FALSE(enabled(Root()->bottomMenu->btnShop.get()));
    EXPECT_FALSE(enabled(Root()->topInfo->menuGold.get()));
    EXPECT_TRUE(Root()->topInfo->menuGold->GetComponent<widgets::Sprite>()->isGrey);
    EXPECT_FALSE(XUIManage::m_Instance()->IsCanBackMainPannel);
    menu("");
    EXPECT_TRUE(enabled(Root()->bottomMenu->btnShop.get()));
    EXPECT_TRUE(enabled(Root()->topInfo->menuGold.get()));
    EXPECT_FALSE(Root()->topInfo->menuGold->GetComponent<widgets::Sprite>()->isGrey);
    EXPECT_TRUE(XUIManage::m_Instance()->IsCanBackMainPannel);
    engine::SceneManager::RegisterScene("Elsewhere", json{{"objects", json::array()}});
    engine::SceneManager::LoadScene("Elsewhere");
    ui.Frames(1);
    menu("team-2");  // the root is gone: nothing
    FlowSeam::setSwitchMenuUIListenner = nullptr;
}

TEST_F(LobbyRoot, TheBackKeyClosesTheNewestViewAndAtTheRootAsksToQuit) {
    OpenLobby();
    Escape();
    EXPECT_EQ(HostDevice::Current().exitDialogs, 1);  // the battle page takes no back key
    ASSERT_TRUE(ui.Tap("BtnGlory"));
    ui.Seconds(0.8);
    ASSERT_TRUE(Page<HallPanel>());
    ASSERT_TRUE(ui.Tap("MenuSet"));
    ui.Frames(2);
    ASSERT_TRUE(widgets::UIDriver::Find("PopSet"));
    MasterSeam::ShowNotEnoughMark(3, 0, nullptr);
    ui.Frames(2);
    Escape();  // the newest: the not-enough pop-up
    EXPECT_FALSE(Root()->ActiveTP());  // the not-enough pop-up went
    EXPECT_TRUE(widgets::UIDriver::Find("PopSet"));
    Escape();
    EXPECT_FALSE(widgets::UIDriver::Find("PopSet"));
    Escape();  // the hall goes back to the battle page
    ui.Seconds(0.8);
    EXPECT_TRUE(Page<BattlePanel>());
    EXPECT_EQ(HostDevice::Current().exitDialogs, 1);
    Escape();
    EXPECT_EQ(HostDevice::Current().exitDialogs, 2);
}

TEST_F(LobbyRoot, AfterTheMatchPopUpViewsOpenedBeforeNoLongerTakeTheKey) {
    OpenLobby();
    ASSERT_TRUE(ui.Tap("MenuSet"));
    ui.Frames(2);
    Root()->ShowMatchPop();
    ui.Frames(1);
    Escape();
    EXPECT_TRUE(widgets::UIDriver::Find("PopSet"));
    EXPECT_EQ(HostDevice::Current().exitDialogs, 1);
}

}  // namespace

namespace {

// A lobby reply's error hint goes to the legion windows' message area, under
// the root's own panel; whatever page is up, the player reads it over the page.
TEST_F(LobbyRoot, AServerHintIsReadOverEveryPage) {
    json p = Profile();
    p["score"] = 4000;
    p["statistic"]["score"] = 4000;
    OpenLobby(p);
    const auto shown = TextTool::warnTipShow;
    TextTool::warnTipShow = [](engine::GameObject* module, const std::string& key, const std::vector<std::string>& args) {
        if (auto* w = module ? module->GetComponent<WarnTipModule>() : nullptr) w->Show(key, args);
    };
    for (int page : {MasterControl::SHOP_PANEL, MasterControl::LEGION_PANEL, MasterControl::HALL_PANEL,
                     MasterControl::SHIP_PANEL, MasterControl::BATTLE_PANEL}) {
        SCOPED_TRACE(page);
        Switch(page);
        ui.Seconds(0.5);
        OutsiderIO::HandleErrorCode(12);  // a wrong room password
        ui.Frames(2);
        const auto items = widgets::VisibleWidgets();
        const auto hint = std::find_if(items.begin(), items.end(), [](const widgets::SnapshotItem& i) {
            return i.path.find("WarnTipModule/SpriteBg/LabelWarn") != std::string::npos;
        });
        ASSERT_NE(hint, items.end()) << widgets::FormatSnapshot(items);
        EXPECT_NE(hint->what, "\"\"");
        // Nothing of the page is drawn over the hint's text.
        for (auto it = std::next(hint); it != items.end(); ++it) {
            if (it->path.find("WarnTipModule") != std::string::npos || it->sceneSpace) continue;
            const bool overlaps = it->x < hint->x + hint->w && hint->x < it->x + it->w && it->y < hint->y + hint->h &&
                                  hint->y < it->y + it->h;
            EXPECT_FALSE(overlaps) << it->path << " is drawn over the hint";
        }
        ui.Seconds(3.5);  // the hint fades
    }
    TextTool::warnTipShow = shown;
}

}  // namespace
