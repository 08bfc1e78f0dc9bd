/*
 * Runs the lobby scene: it switches between pages, shows the chosen ship on the stage, and links
 * pages, bars and pop-ups through static hooks filled in Awake. For a switch, HideNowPanel asks
 * the old page to go, its destruction clears hasPanel through PageGone, and CheckShowNow then
 * builds the next page or its lock. OpenChestPopMarks::isOpen marks an open chest view; the roads
 * to a match and to the purchase animations wait on it. Callbacks that act on the root hold it by
 * Ref and test it first, as they can run after the scene has gone.
 */
#include "lobby/root/MasterControl.h"

#include "lobby/personal/mail/MailSystem.h"
#include "lobby/root/LimitPop.h"

#include <sstream>

#include "battle/protocol/NetTest.h"
#include "core/AtlasResource.h"
#include "core/AudioTools.h"
#include "core/GameConfig.h"
#include "core/KeelhornFileMgr.h"
#include "core/GameCoreSeam.h"
#include "core/Outlog.h"
#include "core/ResourceLoader.h"
#include "core/ShipOutside.h"
#include "core/StandInLog.h"
#include "core/TextTool.h"
#include "engine/Registry.h"
#include "lobby/fleet/CameraRotateAround.h"
#include "lobby/fleet/GrayUnlock.h"
#include "lobby/fleet/CrewConfirmPop.h"
#include "lobby/match/ChallengeModule.h"
#include "lobby/match/MatchPop.h"
#include "lobby/personal/PushMsgData.h"
#include "lobby/personal/profile/SelectRegionPop.h"
#include "lobby/root/BattlePanel.h"
#include "lobby/root/BottomMenu.h"
#include "lobby/root/LobbyData.h"
#include "lobby/root/LobbyPage.h"
#include "lobby/shop/ShipPackPop.h"
#include "lobby/shop/ShopPanel.h"
#include "lobby/root/LobbyRootRegister.h"
#include "lobby/root/LockPanel.h"
#include "lobby/root/NoReplyRoad.h"
#include "lobby/root/TopInfo.h"
#include "lobby/shop/NotEnoughPop.h"
#include "lobby/shop/ChestReveal.h"
#include "lobby/shop/ShopWidgets.h"
#include "session/ChatSocket.h"
#include "session/LobbyMarks.h"
#include "session/MasterSeam.h"
#include "session/OutsiderIO.h"
#include "session/PayHelper.h"
#include "session/PlayerSession.h"
#include "platform/NativeMgr.h"
#include "ui/BasePop.h"
#include "ui/ClanWindowMag.h"
#include "lobby/fleet/ShipPanel.h"
#include "lobby/legion/tab/N_ClanPanel.h"
#include "ui/TipTools.h"
#include "ui/XUIManage.h"
#include "widgets/TouchOff.h"

void MasterControl::Deserialize(const engine::Fields& f) {
    f.GetRef("markCenter", markCenter);
    f.GetRef("modelShip", modelShip);
    f.GetRef("changeMask", changeMask);
    f.GetRef("bottomMenu", bottomMenu);
    f.GetRef("topInfo", topInfo);
    f.GetRef("masterCamera", masterCamera);
    // The next three can be absent from the scene data, so they are read only when present, and
    // the code that uses them must test them for null.
    if (f.Has("grayScale")) f.GetRef("grayScale", grayScale);
    if (f.Has("around")) f.GetRef("around", around);
    if (f.Has("grayUnlock")) f.GetRef("grayUnlock", grayUnlock);
    f.GetRef("spriteBg", spriteBg);
}

// --- creation ------------------------------------------------------------------------

void MasterControl::Awake() {
    // Set first, because static entries such as PageGone reach the root through current.
    current = this;
    InstallProfileView();
    // Taken before SetShowCurrentIndex below, which compares its argument with this player's
    // current ship.
    player = PlayerSession::player;
    roomPollingTime = 0;
    // The order is the page index. PageLocked looks up unlockMenu with the same index, and
    // SHOP_PANEL, SHIP_PANEL and BATTLE_PANEL point into this list, so an entry cannot be moved
    // alone.
    panelList = {"ContainerShop", "N_ContainerClan", "ContainerHall", "ContainerShip", "ContainerBattle"};
    // With -1 no ship counts as being on the stage, so the first ShowCurrentShip loads the
    // player's current one.
    SetShowCurrentIndex(-1);
    gemPos.clear();
    FillSeam();
    AudioTools::Instance().PlayBgm("HomeBg");
    TextTool::Instance().Refresh();
    NetTest::Instance().CheckStartTest();
    engine::Ref<MasterControl> self(this);
    FlowSeam::SetSwitchMenuUIListenner(
        [self](const std::string& id) {
            if (self) self->SwitchMenu(id);
        },
        [self](bool isInit) {
            if (self && self->topInfo) self->topInfo->RefreshClan(isInit);
        },
        [self] {
            if (self) self->ShowMatchPop();
        });
    PushMsgData::getMails = [self] {
        if (self) self->SyncMails();
    };
    // The push server does not keep what it emitted while the link was down:
    // a "NEW_MAIL" of that time is lost, so each reconnection looks in the
    // mailbox itself.
    ChatSocket::AddStateListenner("MasterControl.SyncMails", [self](bool connected) {
        if (connected && self) self->SyncMails();
    });
    CheckFailOrder();
    FlowSeam::HandLobbyRoot(this);
    if (player && player->arena > 0) {
        UpdateMyLeagueData();
        UpdateLegionLeagueData();
    }
    CheckChallengeListRefresh();
}

// Runs after Awake, so the player and the hooks are in place before the ship is loaded and the
// bars are initialised.
void MasterControl::Start() {
    if (changeMask) changeMask->SetActive(false);
    if (spriteBg) spriteBg->SetAlpha(0);
    ShowCurrentShip();
    BattlePanel::isFirstLoad = true;
    StartCoroutine(CheckRoomSocketConnect());
    if (topInfo) topInfo->Init(this);
    if (bottomMenu) bottomMenu->Init(this);
    StartCoroutine(ShowPanelCountDown());
    if (ClanWindowMag* w = ClanWindowMag::Get()) w->SetMasterControl(this);
}

void MasterControl::OnDestroy() {
    // HasInstance is asked first, so that Instance is not called during shutdown when there is no
    // audio object.
    if (AudioTools::HasInstance() && AudioTools::Instance().audio) AudioTools::Instance().StopBGM();
    // A newer root may have taken over current before this one is destroyed; the hooks are then
    // the new root's and must stay. They are cleared only when current is still this root or
    // already reads as null.
    if (current.get() == this || !current) {
        current.reset();
        MasterSeam::Clear();
        BasePop::notEnoughShow = nullptr;
    }
}

void MasterControl::FillSeam() {
    engine::Ref<MasterControl> self(this);
    // Each hook asks the root on screen; a hook called after it went does nothing.
    auto with = [self](auto fn) {
        // fn gets the live root as its first argument and then the hook's own arguments:
        // showWhichPanel(3) becomes m.ShowWhichPanel(3). The wrapper returns nothing, so hooks
        // with a result, such as getTaskTotal and openChestEffect, test self on their own and give
        // 0 or null when the root is gone.
        return [self, fn](auto&&... a) {
            if (MasterControl* mc = self.get()) fn(*mc, std::forward<decltype(a)>(a)...);
        };
    };
    MasterSeam::showWhichPanel = with([](MasterControl& m, int page) { m.ShowWhichPanel(page); });
    MasterSeam::switchCamera = with([](MasterControl& m, bool on) { m.SwitchCamera(on); });
    MasterSeam::setShowCurrentIndex = with([](MasterControl& m, int ship) { m.SetShowCurrentIndex(ship); });
    MasterSeam::showCurrentShip = with([](MasterControl& m) { m.ShowCurrentShip(); });
    MasterSeam::refreshNowPanelGemOrGold = with([](MasterControl& m) { m.RefreshNowPanelGemOrGold(); });
    MasterSeam::refreshTopCurrency = with([](MasterControl& m) {
        if (!m.topInfo) return;
        m.topInfo->RefreshGoldNotPlay(-1);
        m.topInfo->RefreshGemNotPlay(-1);
    });
    MasterSeam::refreshTopGem = with([](MasterControl& m) {
        if (m.topInfo) m.topInfo->RefreshGemNotPlay(-1);
    });
    MasterSeam::refreshTopDust = with([](MasterControl& m) {
        if (m.topInfo) m.topInfo->RefreshDebirsNotPlay(-1);
    });
    MasterSeam::rollDust = with([](MasterControl& m, engine::Vector3 from, engine::Vector3 to) {
        if (m.topInfo) m.topInfo->RefreshDebirs(from, to);
    });
    MasterSeam::refreshCrewExp = with([](MasterControl& m, const std::vector<engine::Vector3>* from) {
        if (m.topInfo) m.topInfo->RefreshCrewExp(from);
    });
    MasterSeam::forwardShopItem = with([](MasterControl& m, int item) { m.ForwardShopItem(item); });
    MasterSeam::refreshTip = with([](MasterControl& m, int tab) {
        if (m.bottomMenu) m.bottomMenu->RefreshTip(tab);
    });
    MasterSeam::rollCurrencyFrom = with([](MasterControl& m, bool gold, engine::Vector3 from) {
        if (!m.topInfo) return;
        const TopInfo::Points at{from};
        if (gold) m.topInfo->RefreshGold(&at);
        else m.topInfo->RefreshGem(&at);
    });
    // Kept for CheckOpenFinish, which starts the gem roll from these points once the chest view
    // has closed.
    MasterSeam::setGemPos = with([](MasterControl& m, const std::vector<engine::Vector3>& at) { m.gemPos = at; });
    MasterSeam::forwardCrewItem = with([](MasterControl& m, int item) { m.ForwardCrewItem(item); });
    MasterSeam::showShipPack = with([](MasterControl& m, int ship, MasterSeam::Action done) {
        // When the pack cannot be opened, done runs here, so a caller that waits for it still goes
        // on. It is not moved into Open because it is needed again on that path.
        if (!ShipPackPop::Open(&m, ship, done) && done) done();
    });
    MasterSeam::forwardLegionChallenge = with([](MasterControl& m) { m.ForwardLegionChallenge(); });
    MasterSeam::backClick = with([](MasterControl& m) { m.BackClick(); });
    MasterSeam::disableMenus = with([](MasterControl& m) { m.DisableMenus(); });
    MasterSeam::enableMenus = with([](MasterControl& m) { m.EnableMenus(); });
    MasterSeam::showSelctShipPop = with([](MasterControl& m, MasterSeam::Action ac, bool isHost) {
        m.ShowSelctShipPop(std::move(ac), isHost);
    });
    MasterSeam::startMatch = with([](MasterControl& m, MasterSeam::Action ac) { m.StartMatch(std::move(ac)); });
    MasterSeam::showMatchPop = with([](MasterControl& m) { m.ShowMatchPop(); });
    MasterSeam::messageArea = [self]() -> engine::Transform* { return self ? &self->transform() : nullptr; };
    MasterSeam::takeOnlineCount = []() -> std::optional<std::string> {
        if (auto o = PushMsgData::GetOnLine()) return o->num;
        return std::nullopt;
    };
    MasterSeam::openChestEffect = [self](engine::GameObject* parent, int quality, int origin, int arena, int cost,
                                         bool isMvp, const std::string& holiday) -> engine::GameObject* {
        MasterControl* mc = self.get();
        return mc ? mc->OpenChestEffect(parent, quality, origin, arena, cost, isMvp, holiday) : nullptr;
    };
    MasterSeam::showNotEnoughMark = with([](MasterControl& m, int which, int gem, MasterSeam::Action ac) {
        m.ShowNotEnoughMark(which, gem, std::move(ac));
    });
    MasterSeam::getTaskTotal = [self](const std::string& type) {
        MasterControl* mc = self.get();
        return mc ? mc->GetTaskTotal(type) : 0;
    };
    MasterSeam::refresh = with([](MasterControl& m, const IAPRes& r) { m.Refresh(r); });
    MasterSeam::checkFailOrder = with([](MasterControl& m) { m.CheckFailOrder(); });
    MasterSeam::sendCheckOut = with([](MasterControl& m) { m.SendCheckOut(); });
    MasterSeam::sendRoomCheckIn = with([](MasterControl& m) { m.SendRoomCheckIn(); });
    MasterSeam::forwardRoomToBattle = with([](MasterControl& m) { m.ForwardRoomToBattle(); });
    MasterSeam::checkChallengeListRefresh = with([](MasterControl& m) { m.CheckChallengeListRefresh(); });
    MasterSeam::updateLegionLeagueData = with([](MasterControl& m) { m.UpdateLegionLeagueData(); });
    MasterSeam::showConfirm = with([](MasterControl& m, const std::string& title, const std::string& text,
                                      MasterSeam::Action ac) {
        engine::GameObject* go = ResourceLoader::CreateAndInitObject(CrewConfirmPop::TEMPLATE, &m.gameObject().transform());
        if (auto* pop = go ? go->GetComponent<CrewConfirmPop>() : nullptr) pop->Show(&m, title, text, std::move(ac));
    });
    MasterSeam::refreshArenaByLeague = with([](MasterControl& m, int score, int arena) {
        if (m.topInfo) m.topInfo->RefreshArenaByLeague(score, arena);
    });
    MasterSeam::forwardMenu = with([](MasterControl& m, int page) {
        if (m.bottomMenu) m.bottomMenu->ForwardMenu(page);
    });
    MasterSeam::refreshTopClan = [self] {
        if (self && self->topInfo) self->topInfo->RefreshClan(false);
    };
    MasterSeam::openRegionChoice = [](engine::GameObject* parent, MasterSeam::RegionAnswer answer,
                                      const std::string& type, const std::string& select) {
        SelectRegionPop::Open(parent, std::move(answer), type, select);
    };
    // The not-enough pop-up that BasePop::ShowNotEnough makes.
    BasePop::notEnoughShow = [](engine::GameObject* go, MasterControlBase* root, int which, int price,
                                std::function<void()> ac) {
        // An object without the NotEnoughPop component is destroyed at once, so that no dead
        // pop-up stays on screen; ac is then dropped without being run.
        auto* pop = go ? go->GetComponent<NotEnoughPop>() : nullptr;
        if (!pop) {
            if (go) engine::DestroyImmediate(go);
            return;
        }
        pop->Show(root, which, price, std::move(ac));
    };
    // The back key with no view to take it asks the app to close.
    XUIManage::exitDialog = [] { NativeMgr::Instance().ShowExitDialog(); };
    // The lobby ship camera's gestures (the ship page's gesture area).
    cameraAround = [self](engine::Vector2 d) {
        if (self && self->around) self->around->Around(d);
    };
    cameraZoom = [self](float d) {
        if (self && self->around) self->around->Zoom(d);
    };
}

// --- pages ---------------------------------------------------------------------------

int MasterControl::Trophies() const { return player ? lobbydata::Trophies(*player) : 0; }

// A page without an entry in unlockMenu counts as open. Reaching the threshold is enough: with an
// entry of 400, a player with 399 trophies is locked out and one with 400 is not. With no player
// the trophies are 0, so an entry above 0 locks the page.
bool MasterControl::PageLocked(int page) const {
    const auto& unlock = ShipOutsideDB::shipOutside.unlockMenu;
    if (page < 0 || static_cast<size_t>(page) >= unlock.size()) return false;
    return Trophies() < unlock[static_cast<size_t>(page)];
}

// Only the shown page may clear the flag. A lock placeholder inside a page is a LobbyPage too and
// also reports here when it goes, but its pointer is not activeMP, so hasPanel stays set for the
// page around it. With no root left the flag is cleared in any case, since it is static and the
// next root would otherwise wait for a page that no longer exists.
void MasterControl::PageGone(const BasePanel* page) {
    MasterControl* mc = current.get();
    if (!mc || mc->activeMP.get() == page) hasPanel = false;
}

// A switch still waiting is stopped first. With two quick calls, both routines would otherwise see
// hasPanel fall and each would build its page; now only the last one asked for appears.
void MasterControl::ShowWhichPanel(int page) {
    if (pageRoutine_) StopCoroutine(pageRoutine_);
    pageRoutine_ = StartCoroutine(CheckShowNow(page));
}

void MasterControl::HideNowPanel() {
    BasePanel* p = activeMP.get();
    if (!p) return;
    // The mask covers the gap between two pages: it goes on here and CheckShowNow takes it off
    // once the old page is gone. With no page shown, the return above leaves it alone.
    if (changeMask) changeMask->SetActive(true);
    p->HideSelf();
}

engine::GameObject* MasterControl::MakePage(const std::string& path) {
    return ResourceLoader::CreateAndInitObject(path, &transform());
}

engine::Routine MasterControl::CheckShowNow(int page) {
    // Set before the wait, so during a switch m_index already names the page asked for while
    // activeMP still refers to the old one.
    m_index = page;
    // The new page is not built before the old one is gone.
    while (hasPanel) co_await engine::WaitForEndOfFrame{};
    // Done between the pages, when the old one no longer holds its resources and the new one has
    // not loaded its own.
    AtlasResource::UnloadUnusedResource();
    if (changeMask) changeMask->SetActive(false);
    // Off for each switch; in this routine only an unlocked battle page turns the stage camera on
    // again.
    SwitchCamera(false);
    // Emptied before the build, so after a failed one HideNowPanel finds no page and does nothing.
    activeMP.reset();
    if (PageLocked(page)) {
        if (spriteBg) spriteBg->SetAlpha(0);
        engine::GameObject* go = MakePage(PANEL_LOCK);
        auto* lock = go ? go->GetComponent<LockPanel>() : nullptr;
        if (!lock) {
            // No page would go to clear the wait: the next switch must not wait on it.
            Outlog::Error("lobby page " + std::to_string(page) + ": the lock template makes no lock page");
            if (go) engine::DestroyImmediate(go);
            co_return;
        }
        lock->Init(this);
        lock->Show(page);
        activeMP = lock;
    } else if (page >= 0 && static_cast<size_t>(page) < panelList.size()) {
        if (page == BATTLE_PANEL) SwitchCamera(true);
        engine::GameObject* go = MakePage(PREFAB + panelList[static_cast<size_t>(page)]);
        // The background is transparent on the ship and battle pages and opaque on the others;
        // over the battle page it would otherwise lie in the way of the stage that was just
        // switched on.
        if (spriteBg) spriteBg->SetAlpha(page == SHIP_PANEL || page == BATTLE_PANEL ? 0.0f : 1.0f);
        // The ship, shop and clan pages are not LobbyPages, so each is looked for in turn. They do
        // not reach the root through LobbyPage::OnDestroy either; their Init helpers give them a
        // gone call that leads to PageGone instead.
        if (auto* p = go ? go->GetComponent<LobbyPage>() : nullptr) {
            p->Init(this);
            activeMP = p;
        } else if (auto* ship = go ? go->GetComponent<ShipPanel>() : nullptr) {
            InitShipPanel(*ship);
            activeMP = ship;
        } else if (auto* shop = go ? go->GetComponent<ShopPanel>() : nullptr) {
            InitShopPanel(*shop);
            activeMP = shop;
        } else if (auto* clan = go ? go->GetComponent<N_ClanPanel>() : nullptr) {
            InitClanPanel(*clan);
            activeMP = clan;
        } else {
            Outlog::Error("lobby page " + std::to_string(page) + ": its template makes no page");
            if (go) engine::DestroyImmediate(go);
            co_return;
        }
    } else {
        co_return;
    }
    // Reached only when a page was built. From here on the next switch waits until PageGone clears
    // the flag, so a failing path must return before this line.
    hasPanel = true;
}

// Gives the ship page its links to the root as function objects. Each one tests self, since the
// page can call it while the scene is being taken down.
void MasterControl::InitShipPanel(ShipPanel& page) {
    engine::Ref<MasterControl> self(this);
    page.rootCalls.switchAnimMode = [self](bool animated) {
        if (self && self->around) self->around->SwitchAnimMode(animated);
    };
    page.rootCalls.refreshTip = [self](int button) {
        if (self && self->bottomMenu) self->bottomMenu->RefreshTip(button);
    };
    page.rootCalls.showLockCrew = [self](engine::Transform* parent) {
        if (!self) return;
        if (auto* go = ResourceLoader::CreateAndInitObject(PANEL_LOCK, parent))
            if (auto* lock = go->GetComponent<LockPanel>()) {
                lock->Init(self.get());
                lock->ShowLockCrew(true);
            }
    };
    // PageGone compares this with activeMP. Both are Refs to the same page, so they agree even if
    // a Ref already reads as null while the page is being destroyed.
    page.rootCalls.gone = [shown = engine::Ref<BasePanel>(&page)] { PageGone(shown.get()); };
    page.rootCalls.camera = [self]() -> CameraRotateAround* { return self ? self->around.get() : nullptr; };
    page.rootCalls.grayUnlock = [self]() -> GrayUnlock* {
        if (!self) return nullptr;
        // Not authored: the pulse on the stage camera.
        if (!self->grayUnlock && self->around) self->grayUnlock = self->around->GetComponent<GrayUnlock>();
        return self->grayUnlock.get();
    };
    // Faded out, the bars take no taps; back, the same buttons answer again.
    auto barsOff = std::make_shared<std::vector<engine::Ref<widgets::BoxCollider>>>();
    // barsOff is held through a shared pointer because copying a std::function copies its
    // captures: with a plain vector, one copy could switch colliders off and another would not
    // know which to switch on again.
    page.rootCalls.menusAlpha = [self, barsOff](float a) {
        // Comes before the test of self, so the colliders recorded earlier are handed back even
        // when the root has gone. At an alpha of 0 or less the loop below then turns them off and
        // records them anew.
        widgets::TouchOn(*barsOff);
        if (!self) return;
        for (engine::Component* c : {static_cast<engine::Component*>(self->topInfo.get()),
                                     static_cast<engine::Component*>(self->bottomMenu.get())})
            if (c) {
                if (auto* panel = c->GetComponent<widgets::Panel>()) panel->SetAlpha(a);
                if (a <= 0)
                    for (auto& off : widgets::TouchOff(&c->gameObject())) barsOff->push_back(off);
            }
    };
    // Last, so that the calls above are in place for whatever Init does.
    page.Init(this);
}

// Same pattern as the ship page: the links are filled first and Init runs last. The challenge area
// gets either the lock placeholder or the live module, and the page decides which of the two calls
// to make.
void MasterControl::InitClanPanel(N_ClanPanel& page) {
    engine::Ref<MasterControl> self(this);
    page.rootCalls.gone = [shown = engine::Ref<BasePanel>(&page)] { PageGone(shown.get()); };
    page.rootCalls.showLockChallenge = [self](engine::Transform* parent) {
        if (!self) return;
        if (auto* go = ResourceLoader::CreateAndInitObject(PANEL_LOCK, parent))
            if (auto* lock = go->GetComponent<LockPanel>()) {
                lock->Init(self.get());
                lock->ShowCloseChallenge();
            }
    };
    page.rootCalls.showChallenge = [self](engine::Transform* parent) {
        if (!self) return;
        if (auto* go = ResourceLoader::CreateAndInitObject(ChallengeModule::TEMPLATE, parent))
            if (auto* view = go->GetComponent<ChallengeModule>()) view->Show(self.get());
    };
    page.rootCalls.refreshTopClan = [self] {
        if (self && self->topInfo) self->topInfo->RefreshClan(false);
    };
    page.rootCalls.refreshGem = [self] {
        if (self && self->topInfo) self->topInfo->RefreshGemNotPlay(-1);
    };
    page.rootCalls.refreshGold = [self] {
        if (self && self->topInfo) self->topInfo->RefreshGoldNotPlay(-1);
    };
    page.rootCalls.clearLegionNewMsg = [self] {
        if (self && self->bottomMenu) self->bottomMenu->HasNewMsg(false);
    };
    page.rootCalls.backClick = [self] {
        if (self) self->BackClick();
    };
    page.Init(this);
}

void MasterControl::InitShopPanel(ShopPanel& page) {
    engine::Ref<MasterControl> self(this);
    // ShopPanel::calls is static, so a new shop page overwrites the links of the one before; they
    // have to be set ahead of Init.
    ShopPanel::calls.back = [self] {
        if (self) self->BackClick();
    };
    ShopPanel::calls.gone = [shown = engine::Ref<BasePanel>(&page)] { PageGone(shown.get()); };
    ShopPanel::calls.closePops = [self] {
        if (!self) return;
        for (engine::Ref<engine::GameObject>* level : {&self->activeOP, &self->activeTP})
            if (engine::GameObject* go = level->get()) engine::Destroy(go);
    };
    page.Init(this);
}

// With the stage camera on, the master camera clears only depth and so keeps the picture drawn
// beneath it. With it off nothing fills the screen first, so the master camera has to clear to a
// colour, or old frames would show through.
void MasterControl::SwitchCamera(bool showScene) {
    // The two cameras change together or not at all; with one of them missing, the clear flags
    // stay as they are.
    if (!masterCamera || !around || !around->targetCam) return;
    around->targetCam->SetEnabled(showScene);
    if (showScene) {
        masterCamera->clearFlags = engine::CameraClearFlags::Depth;
    } else {
        masterCamera->clearFlags = engine::CameraClearFlags::SolidColor;
        masterCamera->backgroundColor = STAGE_OFF_COLOR;
    }
}

// Chooses the ship for the next ShowCurrentShip, which takes an index equal to the current ship as
// already on the stage. The current ship is therefore stored as -1, to force a load. With current
// ship 4 and ship 7 on the stage, a call with 4 stores -1; ShowCurrentShip then sees that -1 is
// not 4, removes ship 7, loads ship 4 and stores 4, and a further call returns early.
void MasterControl::SetShowCurrentIndex(int ship) {
    const int cur = player ? lobbydata::DockOf(*player).GetLocalCurrent() : -1;
    showCurrentIndex = ship == cur ? -1 : ship;
}

// A ship other than the current one never meets the early return, so its model is removed and
// loaded again on each call.
void MasterControl::ShowCurrentShip() {
    const Dock dock = player ? lobbydata::DockOf(*player) : Dock{};
    const int cur = dock.GetLocalCurrent();
    if (showCurrentIndex == cur) return;  // that model is on the stage already
    // The loop needs DestroyImmediate: a deferred destroy would leave childCount unchanged and the
    // loop would not end.
    if (modelShip)
        while (modelShip->transform().childCount() > 0)
            engine::DestroyImmediate(&modelShip->transform().GetChild(0)->gameObject());
    showCurrentIndex = showCurrentIndex == -1 ? cur : showCurrentIndex;
    if (modelShip) {
        if (auto* ship = ResourceLoader::CreateAndInitObject(ShipModelPath(showCurrentIndex), &modelShip->transform())) {
            ship->transform().SetLocalRotation(engine::Quaternion::identity());
            ship->transform().SetLocalScale({1, 1, 1});
        }
    }
    if (around) {
        around->Size({25, 4});
        around->ShipId(showCurrentIndex);
    }
    if (grayScale) {
        // Level 0 means not built, and so does an index outside the dock; in both cases grayScale
        // is switched on.
        const bool built = showCurrentIndex >= 0 && static_cast<size_t>(showCurrentIndex) < dock.ships.size() &&
                           dock.ships[static_cast<size_t>(showCurrentIndex)].level > 0;
        grayScale->SetActive(!built);
    }
}

void MasterControl::RefreshNowPanelGemOrGold() {
    if (BasePanel* p = activeMP.get()) p->RefreshGoldOrGemStatus();
}

// Leaves the item as an order in ShopPanelMarks and then opens the shop, or tells the shop page
// directly when its tab is already up. Below the shop's threshold no order is stored: only the
// lock page would come up, and the order would stay behind for some later visit.
void MasterControl::ForwardShopItem(int item) {
    const auto& unlock = ShipOutsideDB::shipOutside.unlockMenu;
    if (!unlock.empty() && Trophies() >= unlock[0]) ShopPanelMarks::hasOrder = item;
    if (!bottomMenu) return;
    // The shop tab can be showing the lock placeholder; the cast below then gives null and nothing
    // is forwarded.
    if (!bottomMenu->CheckIsShop()) bottomMenu->ForwardMenu(SHOP_PANEL);
    else if (auto* shop = dynamic_cast<ShopPanel*>(activeMP.get()))
        shop->ForwardItem();
}

// Works like ForwardShopItem but with two marks: one holds the item for the crew module, the other
// tells a ship page still to be built which menu to open.
void MasterControl::ForwardCrewItem(int item) {
    const auto& unlock = ShipOutsideDB::shipOutside.unlockMenu;
    // The hall page's threshold, as the crew menu opens with it.
    if (unlock.size() > 2 && Trophies() >= unlock[2]) CrewModuleMarks::hasOrder = item;
    if (!bottomMenu) return;
    if (!bottomMenu->CheckIsShip()) {
        // Set before ForwardMenu, so the mark is there when the switch builds the ship page.
        ShipPanelMarks::hasMenuOrder = 1;
        bottomMenu->ForwardMenu(SHIP_PANEL);
    } else if (auto* ship = dynamic_cast<ShipPanel*>(activeMP.get())) {
        // The page exists already, so its menu is selected directly and no menu order is left.
        ship->ForwardSelectMenu(ShipPanel::MENU_CREW_INDEX);
    }
}

void MasterControl::ForwardLegionChallenge() {
    // Does not change tabs: the call has an effect only while the legion tab is up and its real
    // page, not the lock, is shown.
    if (!bottomMenu || !bottomMenu->CheckIsLegion()) return;
    if (auto* clan = dynamic_cast<N_ClanPanel*>(activeMP.get())) clan->Select(ClanPanelType::Challenge);
}

// Back from another tab leads to the battle page; on the battle page itself nothing happens here.
void MasterControl::BackClick() {
    if (bottomMenu && !bottomMenu->CheckIsBattle()) bottomMenu->ForwardMenu(BATTLE_PANEL);
}

// --- the road into a battle ----------------------------------------------------------

void MasterControl::ShowSelctShipPop(std::function<void()> ac, bool) {
    // One empty slot is enough to go on without the gate. Without a player or chest records the
    // flag stays false, which leads to the gate just as full slots do.
    bool anyEmpty = false;
    if (player)
        for (const ResultChest& c : lobbydata::ChestsOf(*player)) anyEmpty = anyEmpty || c.empty;
    if (anyEmpty) {
        StartCoroutine(CheckFrontEventFinish(std::move(ac)));
        return;
    }
    // onlyChest is true while battleReward is above 0; a missing player or daily record makes it
    // false.
    ShowLimit(player && player->daily && player->daily->battleReward > 0, std::move(ac));
}

// The pop-up takes over ac. If the template has no LimitPop, the object is removed and ac is not
// run.
void MasterControl::ShowLimit(bool onlyChest, std::function<void()> ac) {
    engine::GameObject* go = ResourceLoader::CreateAndInitObject(LimitPop::TEMPLATE, &transform());
    if (LimitPop* pop = go ? go->GetComponent<LimitPop>() : nullptr) pop->Show(this, onlyChest, std::move(ac));
    else if (go) engine::DestroyImmediate(go);
}

// Leaves out the slot test of ShowSelctShipPop, but still waits for an open chest view to close.
void MasterControl::StartMatch(std::function<void()> ac) { StartCoroutine(CheckFrontEventFinish(std::move(ac))); }

// ac is taken by value because the routine can outlast its caller by many frames. When given, it
// replaces the match pop-up: the routine runs it and ends.
engine::Routine MasterControl::CheckFrontEventFinish(std::function<void()> ac) {
    while (OpenChestPopMarks::isOpen) co_await engine::NextFrame{};
    if (ac) {
        ac();
        co_return;
    }
    if (bottomMenu) bottomMenu->HideGuideOnMatch();
    ShowMatchPop();
}

void MasterControl::ShowMatchPop() {
    engine::GameObject* go = ResourceLoader::CreateAndInitObject(MatchPop::TEMPLATE, &transform());
    if (MatchPop* pop = go ? go->GetComponent<MatchPop>() : nullptr) pop->Show(this);
    else if (go) engine::DestroyImmediate(go);
    if (XUIManage* m = XUIManage::m_Instance()) m->RemoveAll();
}

// --- shared pop-ups and bars ---------------------------------------------------------

engine::GameObject* MasterControl::OpenChestEffect(engine::GameObject* parent, int quality, int origin, int arena,
                                                   int cost, bool isMvp, const std::string& holiday) {
    OpenChestPop* pop = shopui::MakePop<OpenChestPop>(OpenChestPop::TEMPLATE, parent ? &parent->transform() : &transform());
    // Refresh sets isOpen before it calls this method, and both waiting routines poll the flag
    // each frame. Left true without a pop-up to close, it would hold up the next match and the
    // currency animation for good.
    if (!pop) {
        // Nothing to wait on.
        OpenChestPopMarks::isOpen = false;
        return nullptr;
    }
    engine::Ref<MasterControl> self(this);
    // The player's gold already includes the chest's, so the bar is first set back by the part and
    // then animated. With 1000 gold and a part of 150 it is put at 850 before RefreshGold plays.
    pop->rollGold = [self](int partGold) {
        if (!self || !self->topInfo || !self->player) return;
        self->topInfo->RefreshGoldNotPlay(self->player->gold - partGold);
        self->topInfo->RefreshGold(nullptr);
    };
    // For qualities 7 and 8 the arena is passed on as -1, whatever the caller gave.
    pop->Show(this, quality, origin, cost, quality == 7 || quality == 8 ? -1 : arena, isMvp, holiday);
    return &pop->gameObject();
}

void MasterControl::ShowNotEnoughMark(int which, int gem, std::function<void()> ac) {
    // The amount goes through GetGoldToGem first, so the pop-up receives the converted price and
    // not the caller's number.
    NotEnoughPop::Open(this, which, GameConfig::GetGoldToGem(gem), std::move(ac));
}

// The top bar, the bottom bar and the back flag are switched as one. No count of nested calls is
// kept here, so a single EnableMenus undoes several calls of this method.
void MasterControl::DisableMenus() {
    if (topInfo) topInfo->DisableTopMenus();
    if (bottomMenu) bottomMenu->DisableBottomMenus();
    if (XUIManage* m = XUIManage::m_Instance()) m->IsCanBackMainPannel = false;
}

void MasterControl::EnableMenus() {
    if (topInfo) topInfo->EnableTopMenus();
    if (bottomMenu) bottomMenu->EnableBottomMenus();
    if (XUIManage* m = XUIManage::m_Instance()) m->IsCanBackMainPannel = true;
}

// Only whether id is empty matters: a non-empty id turns the menus off and an empty one turns them
// on again.
void MasterControl::SwitchMenu(const std::string& id) {
    if (!id.empty()) DisableMenus();
    else EnableMenus();
}

int MasterControl::GetTaskTotal(const std::string& type) const {
    // Being in the lobby already fulfils the login task, so it counts 1 without a look at the
    // profile.
    if (type == LOGIN) return 1;
    // These names are also the keys of the daily statistic, so type is passed straight on to
    // DailyCounter. A type that is not in the list gives 0 and the profile is not read.
    static const char* const kCounters[] = {BATTLE, WIN, MVP, KILL, ASSIST, TEAMBAT, TEAMWIN, MODULE, CREW, CHEST, FESTIVAL};
    for (const char* c : kCounters)
        if (type == c) return player ? lobbydata::DailyCounter(*player, type) : 0;
    return 0;
}

// --- store orders --------------------------------------------------------------------

void MasterControl::CheckFailOrder() {
    // The mask goes up before the run, and CheckOver takes it down at the end. If the root has
    // gone by then, the callback closes it itself, because the mask is not tied to the root and
    // would stay over the next scene.
    TipTools::ShowMaskLoading();
    engine::Ref<MasterControl> self(this);
    // The run always ends (a refusal and a request without reply too), and the mask with it.
    PayHelper::Instance().StartOrder(
        [self] {
            if (self) self->CheckOver();
            else TipTools::CloseMaskLoading();
        },
        [self](const IAPRes& r) {
            if (self) self->Refresh(r);
        },
        false);
}

void MasterControl::CheckOver() {
    TipTools::CloseMaskLoading();
    // Orders the sync hands back to the order service are settled by the
    // same pending-order check, which ends in another sync.
    engine::Ref<MasterControl> self(this);
    // Set before SyncMails, so the action is in place when the sync hands an order back.
    MailSystem::Instance().SetAction([self] {
        if (self) self->CheckFailOrder();
    });
    SyncMails();
}

void MasterControl::SyncMails() {
    // Without a player there is no mailbox to ask for; reconnections and push messages can lead
    // here too.
    if (!player) return;
    MailSystem::Instance().GetMails();
}

// Books a delivered pack in the profile at once, while the bar is set back to the balance without
// it and raised only after the chest view has closed. r.gem is the balance with the pack included:
// at 500 gems and a pack of 80 the bar shows 420 until CheckOpenFinish plays the gain. A reply
// without pack content changes nothing.
void MasterControl::Refresh(const IAPRes& r) {
    if (!r.packContent || !player) return;
    player->UpdateIpaInfo(r);
    const PackContent& content = *r.packContent;
    if (content.chest) {
        // Set before the view is made, so that CheckOpenFinish, started below, finds the flag up
        // and waits. OpenChestEffect lowers it again if it cannot make the pop-up.
        OpenChestPopMarks::isOpen = true;
        OpenChestEffect(&gameObject(), content.chest->quality, ChestOrigin::PACK_CHEST, content.chest->arena, 0, false, "");
        // outGold is taken off on top of the pack's own gold: at 1000 in total, with 200 from the
        // pack and 50 in outGold, the bar shows 750. It is then set to 0 so that the next pack
        // does not subtract it again.
        if (topInfo) topInfo->RefreshGoldNotPlay(r.gold - content.gold - OpenChestPopMarks::outGold);
        OpenChestPopMarks::outGold = 0;
    }
    if (topInfo) topInfo->RefreshGemNotPlay(r.gem - content.gem);
    StartCoroutine(CheckOpenFinish(content.gold, content.gem));
}

// The amounts are passed by value, since the reply they come from may be gone when the wait ends.
// They only decide which counters are animated; the bar is not given the sums.
engine::Routine MasterControl::CheckOpenFinish(int gold, int gem) {
    while (OpenChestPopMarks::isOpen) co_await engine::NextFrame{};
    // Tested after the wait, during which the bar can have been destroyed.
    if (!topInfo) co_return;
    if (gold > 0) topInfo->RefreshGold(nullptr);
    if (gem > 0) {
        const std::vector<engine::Vector3> centre{engine::Vector3{0, 0, 0}};
        // The gems start from the points left through setGemPos, or from the centre when there are
        // none.
        topInfo->RefreshGem(gemPos.empty() ? &centre : &gemPos);
    }
}
