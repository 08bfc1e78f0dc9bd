/*
 * Runs the legion page: it builds the member's or the legionless player's form from the profile,
 * switches its views and carries out its buttons. Init leads to InitView, which selects a first
 * view and slides the halves in; only when that slide ends does InitOver let FixedUpdate work. A
 * kick, a founded legion or a window's request runs InitView again, so it must be able to start
 * over from any state. Callbacks that touch the page hold a Ref and test it, because replies and
 * tweens can finish after the page is gone. The founding and daily replies go into the profile
 * through static methods, so they count without the page.
 */
#include "lobby/legion/tab/N_ClanPanel.h"

#include "core/GameConfig.h"
#include "core/GameCoreSeam.h"
#include "core/Outlog.h"
#include "core/ResourceLoader.h"
#include "core/ShipOutside.h"
#include "engine/Engine.h"
#include "engine/Registry.h"
#include "lobby/legion/LegionState.h"
#include "lobby/legion/feed/ChatMsgData.h"
#include "lobby/legion/feed/N_ChatPanelView.h"
#include "lobby/legion/windows/CreatePanelView.h"
#include "lobby/legion/windows/SearchPanelView.h"
#include "lobby/legion/windows/SelectRequestPop.h"
#include "session/ChatSocket.h"
#include "session/LobbyMarks.h"
#include "session/MasterSeam.h"
#include "session/OutsiderIO.h"
#include "session/Player.h"
#include "session/PlayerSession.h"
#include "session/ResponsePackage.h"
#include "platform/AnalyticsReport.h"
#include "platform/analytics/TrellumSDK.h"
#include "ui/ClanWindowMag.h"
#include "ui/LocalizedLabel.h"
#include "ui/OutsiderValue.h"
#include "ui/UIServices.h"
#include "widgets/BoxCollider.h"
#include "widgets/Tween.h"

namespace {

constexpr float SLIDE = 0.3f;
constexpr const char* GUIDE = "OutsiderPrefab/PanelLG";
constexpr const char* REQUEST_POP = "OutsiderPrefab/PopSelectRequest";

// Takes null, so callers can switch a view without first testing that the page has it.
template <class T> void Active(T* c, bool on) {
    if (c) c->gameObject().SetActive(on);
}

}  // namespace

// Screens relatively wider than the base keep the base height; taller ones grow by the extra
// screen height. With the defaults, a ratio of 0.75 against 0.5625 gives 900 - 1080 + 1440 = 1260,
// and the base ratio itself gives 900.
int N_ClanPanel::BackdropHeight(float ratio, float asp, int height, int scrHeight) {
    if (ratio < asp) return height;
    return height - scrHeight + static_cast<int>(ratio / asp * static_cast<float>(scrHeight));
}

// Read afresh from the profile at every call, so the answer can differ from the form the page was
// built in; builtInLegion_ remembers that form. No profile counts as no legion.
bool N_ClanPanel::HasClan() {
    auto me = PlayerSession::Profile();
    return me && !me->clan.empty();
}

// A reference may stay empty: the code below tests each one before using it, and new uses must do
// the same.
void N_ClanPanel::Deserialize(const engine::Fields& f) {
    f.GetRef("leftPanel", leftPanel);
    f.GetRef("rightPanel", rightPanel);
    f.GetRef("downPanel", downPanel);
    f.GetRef("wifiIcon", wifiIcon);
    f.GetRef("TotalBackDrop", TotalBackDrop);
    f.GetRef("chatPanelView", chatPanelView);
    f.GetRef("searchPanelView", searchPanelView);
    f.GetRef("createPanelView", createPanelView);
    f.GetRef("clanBtns", clanBtns);
    f.GetRef("noClanBtns", noClanBtns);
}

void N_ClanPanel::Awake() {
    if (!TotalBackDrop) return;
    const int w = engine::Screen::width(), h = engine::Screen::height();
    // A screen width of zero falls back to the base ratio, which avoids the division and yields
    // the base height.
    const float ratio = w > 0 ? static_cast<float>(h) / static_cast<float>(w) : baseAsp;
    TotalBackDrop->SetDimensions(baseWidth, BackdropHeight(ratio, baseAsp, baseHeight, baseScrHeight));
}

void N_ClanPanel::OnDestroy() {
    if (rootCalls.gone) rootCalls.gone();
}

void N_ClanPanel::Init(MasterControlBase* mc) {
    engine::Ref<N_ClanPanel> self(this);
    // OnDestroy does not take this listener back, so the Ref test is what keeps a later state
    // change from reaching a page that is gone.
    ChatSocket::AddStateListenner("N_ClanPanel.UpdateWifi", [self](bool open) {
        if (self) self->UpdateWifi(open);
    });
    // Sets the icon from the present state without waiting for the listener's first call.
    UpdateWifi(ChatSocket::IsOpen());
    masterControl = mc;
    ShowGuide();
    InitView();
}

void N_ClanPanel::InitView() {
    // Stops FixedUpdate's work until the new slide-in has finished, which matters on a rebuild,
    // when the flag is still true from the last one.
    InitOver = false;
    // Without this a rebuild that lands on the view already shown would be turned away by Select
    // as no change, and the view hidden below would stay hidden.
    curPanel = ClanPanelType::None;
    ResetUI();
    engine::Ref<N_ClanPanel> self(this);
    if (ClanWindowMag* w = ClanWindowMag::Get()) {
        w->ClearWindow();
        // The window manager gets the rebuild itself as its action, so a change of legion made in
        // a window ends in a fresh choice between the two forms.
        w->SetClanAction([self] {
            if (self) self->InitView();
        });
        w->SetEidtClanAction([self](const std::string& region) {
            if (self) self->UpdateClanBar(region);
        });
    }
    if (clanBtns) clanBtns->Init();
    if (noClanBtns) noClanBtns->Init();
    Active(chatPanelView.get(), false);
    Active(searchPanelView.get(), false);
    Active(createPanelView.get(), false);
    // Clears a module left by an earlier build; Select opens a new one if the first view is
    // Challenge.
    ShowChallengeModule(false);

    ClanPanelType first = ClanPanelType::Clans;
    // Asked once and kept, because the profile may lose its legion while the page still shows the
    // member's form; KickNotice depends on the difference.
    builtInLegion_ = HasClan();
    if (builtInLegion_) {
        ChatMsgData::Instance().Active([self](const ClanInfo& c) {
            if (self) self->UpdateClan(c);
        });
        FlowSeam::SocketConnected(true);
        Active(clanBtns.get(), true);
        Active(noClanBtns.get(), false);
        if (rootCalls.clearLegionNewMsg) rootCalls.clearLegionNewMsg();
        if (chatPanelView) chatPanelView->InitView(masterControl.get());
        if (searchPanelView) searchPanelView->InitView(true);
        first = FlowSeam::CheckInChallenge() ? ClanPanelType::Challenge : ClanPanelType::Chat;
    } else {
        if (searchPanelView) searchPanelView->InitView(false);
        if (createPanelView)
            createPanelView->InitView([self](std::shared_ptr<ResponsePackage> p) {
                if (self) {
                    self->CreateInitPlayer(std::move(p));
                    return;
                }
                // The page went while the legion was being founded: the legion and
                // its price are the profile's all the same.
                if (!p) return;
                const std::optional<Taken> t = TakeCreated(*p);
                if (!t) return;
                // With no page there are no rootCalls to use, so the top bar is refreshed through
                // MasterSeam.
                MasterSeam::RefreshTopClan();
                MasterSeam::RefreshTopCurrency();
                // A null page means the legion is still looked up and stored, but nothing is
                // rebuilt.
                if (!t->named) LoadFounded(nullptr);
            });
        Active(clanBtns.get(), false);
        Active(noClanBtns.get(), true);
    }
    Select(first);
    // Passed to the right half's slide; if the page has no right half, InitOver becomes true at
    // once.
    Show([self] {
        if (self) self->InitOver = true;
    });
}

// Refuses views the player's state does not have: Chat without a legion, Clans and Create with
// one. The legion state is read now, not taken from the build. Selecting the current view does
// nothing.
void N_ClanPanel::Select(ClanPanelType type) {
    if (type == curPanel) return;
    ClanSelector* strip = nullptr;
    if (!HasClan()) {
        if (type == ClanPanelType::Chat) return;
        strip = noClanBtns.get();
    } else {
        if (type == ClanPanelType::Clans || type == ClanPanelType::Create) return;
        strip = clanBtns.get();
    }
    if (strip) strip->Select(type, curPanel);
    // The old view must close before the new one opens: Search and Clans share searchPanelView, so
    // the other order would hide the view just shown.
    SwitchPanel(curPanel, false);
    SwitchPanel(type, true);
    curPanel = type;
    if (downPanel) downPanel->SetActive(type == ClanPanelType::Chat);
    if ((type == ClanPanelType::Search || type == ClanPanelType::Clans) && searchPanelView)
        searchPanelView->CloseAdSearch(true);
}

void N_ClanPanel::SwitchPanel(ClanPanelType type, bool open) {
    switch (type) {
    case ClanPanelType::Chat:
        if (chatPanelView) {
            Active(chatPanelView.get(), open);
            chatPanelView->ReposionScroll();
        }
        break;
    case ClanPanelType::Challenge: ShowChallengeModule(open); break;
    case ClanPanelType::Create: Active(createPanelView.get(), open); break;
    case ClanPanelType::Search:
    case ClanPanelType::Clans: Active(searchPanelView.get(), open); break;
    case ClanPanelType::None: break;
    }
}

// The module is made on show and destroyed on hide, and found again only by its name under the
// right half. A second show while it is there does nothing.
void N_ClanPanel::ShowChallengeModule(bool show) {
    if (!rightPanel) return;
    auto me = PlayerSession::Profile();
    // A missing profile counts as allowed; only a profile that denies challenges gets the lock
    // panel.
    const bool allowed = !me || !me->deniedChallenge;
    const char* name = allowed ? CHALLENGE_MODULE : PANEL_LOCK;
    engine::Transform* right = &rightPanel->transform();
    engine::Transform* old = right->Find(name);
    if (!show) {
        // Removed at once because InitView can hide and show the module within one call: an old
        // one still found by name would keep the new one from opening.
        if (old) engine::DestroyImmediate(&old->gameObject());
        return;
    }
    if (old) return;
    const auto& open = allowed ? rootCalls.showChallenge : rootCalls.showLockChallenge;
    if (!open) return;
    // The root's call returns nothing, so a grown child count is the only sign that it made a
    // view. The name given then is what the next hide looks for.
    const int before = right->childCount();
    open(right);
    // The root's view is the newest child.
    if (right->childCount() > before) {
        engine::Transform* view = right->GetChild(right->childCount() - 1);
        view->gameObject().name = name;
        view->SetLocalPosition(MODULE_AT);
    }
}

// Puts both halves at their outside places, ready for Show. Both values of showOffset are x
// positions: x for the left half (-330) and y for the right one (1580). A running slide is removed
// first, or it would go on moving the half.
void N_ClanPanel::ResetUI() {
    if (leftPanel) {
        if (auto* t = leftPanel->GetComponent<widgets::TweenPosition>()) engine::DestroyImmediate(t);
        leftPanel->transform().SetLocalPosition({showOffset.x, 0, 0});
    }
    if (rightPanel) {
        if (auto* t = rightPanel->GetComponent<widgets::TweenPosition>()) engine::DestroyImmediate(t);
        rightPanel->transform().SetLocalPosition({showOffset.y, 0, 0});
    }
}

// Only the right half carries the end callback; both slides last the same time, so one signal is
// enough.
void N_ClanPanel::Show(std::function<void()> end) {
    SlidePanel(leftPanel.get(), {0, 0, 0}, widgets::TweenMethod::EaseIn);
    SlidePanel(rightPanel.get(), {0, 0, 0}, widgets::TweenMethod::EaseIn, std::move(end));
}

void N_ClanPanel::SlidePanel(engine::GameObject* go, engine::Vector3 to, widgets::TweenMethod method,
                             std::function<void()> done) {
    if (!go) {
        if (done) done();
        return;
    }
    // A half has one slide at a time: the old tween goes before a new one starts from wherever the
    // half now stands.
    if (auto* old = go->GetComponent<widgets::TweenPosition>()) engine::DestroyImmediate(old);
    auto* t = widgets::TweenPosition::Begin(go, SLIDE, to);
    t->method = method;
    t->ignoreTimeScale = false;
    if (done) t->SetOnFinished(std::move(done));
}

void N_ClanPanel::SlideAway(engine::GameObject& panel, engine::GameObject* left, engine::GameObject* right,
                            engine::Vector2 offset, bool guideShown) {
    if (guideShown) {
        engine::Destroy(&panel);
        return;
    }
    engine::Ref<engine::GameObject> self(&panel);
    SlidePanel(left, {offset.x, 0, 0}, widgets::TweenMethod::EaseOut);
    // The panel is destroyed when the right half's slide ends. Without a right half that happens
    // at once, and the left slide is not waited for.
    SlidePanel(right, {offset.y, 0, 0}, widgets::TweenMethod::EaseOut, [self] {
        if (self) engine::Destroy(self.get());
    });
}

void N_ClanPanel::HideSelf() { SlideAway(gameObject(), leftPanel.get(), rightPanel.get(), showOffset, isGuideShow); }

void N_ClanPanel::UpdateWifi(bool open) {
    // The icon marks a lost connection, so it is shown while the socket is closed.
    if (wifiIcon) wifiIcon->SetActive(!open);
}

void N_ClanPanel::FixedUpdate() {
    if (!InitOver) return;
    if (HasClan()) {
        if (chatPanelView) chatPanelView->Refresh();
        ChatMsgData::Instance().Update();
        if (curPanel == ClanPanelType::Search && searchPanelView) searchPanelView->RefreshView();
        // Tested after Update, so a kick noticed in this step is acted on in the same step, and
        // last, because KickMySelf rebuilds the whole page.
        if (ChatMsgData::Instance().NeedKick()) KickMySelf();
    } else if (curPanel == ClanPanelType::Clans) {
        if (searchPanelView) searchPanelView->RefreshView();
    } else if (curPanel == ClanPanelType::Create) {
        if (createPanelView) createPanelView->RefreshView();
    }
}

// The order matters: windows and the request pop-up of the lost legion close first, then the
// profile's legion is cleared, and only then InitView runs, since it asks the profile which form
// to build.
void N_ClanPanel::KickMySelf() {
    if (ClanWindowMag* w = ClanWindowMag::Get()) w->ClearWindow();
    CloseRequestPanel();
    FlowSeam::LeaveClan();
    // Without a flow the local legion state is dropped here, so the tab
    // never rebuilds itself on a legion the player is out of.
    if (auto me = PlayerSession::Profile(); me && !me->clan.empty()) {
        me->clan.clear();
        me->clanName.clear();
        me->job = -1;
        ChatMsgData::Instance().Reset();
    }
    ClanWindowMag::ShowHint("You have been kicked");
    InitView();
}

void N_ClanPanel::KickNotice() {
    // Tests the built form rather than HasClan, as the profile may already be cleared when the
    // notice comes. The rebuild sets the flag to false, so a repeated notice does nothing.
    if (builtInLegion_) KickMySelf();
}

void N_ClanPanel::UpdateClan(const ClanInfo& clan) {
    if (chatPanelView) chatPanelView->UpdateClan(clan);
    RefreshTopInfoClan();
}

void N_ClanPanel::UpdateClanBar(const std::string& region) {
    if (chatPanelView) chatPanelView->UpdateClanNameAndRegion(region);
    if (rootCalls.refreshGem) rootCalls.refreshGem();
}

void N_ClanPanel::RefreshTopInfoClan() {
    if (rootCalls.refreshTopClan) rootCalls.refreshTopClan();
}

bool N_ClanPanel::CreateGemAva() const {
    auto me = PlayerSession::Profile();
    return me && me->gem >= CREATE_GEM;
}

std::string N_ClanPanel::GetRequestWaitTime(int style) const {
    auto me = PlayerSession::Profile();
    // Stays 0 when there is no profile, no daily record or no integer requestTs, so malformed data
    // is treated as no request made.
    int64_t requestTs = 0;
    if (me && me->daily && me->daily->raw.is_object()) {
        auto it = me->daily->raw.find("requestTs");
        if (it != me->daily->raw.end() && it->is_number_integer()) requestTs = it->get<int64_t>();
    }
    return OutsiderValue::TimeFormatNext(requestTs, GameConfig::RequestTime, style);
}

void N_ClanPanel::RequestPart() {
    // An empty text means the cool-down is over. Style 0 is used for this test, style 1 for the
    // text shown to the player.
    if (GetRequestWaitTime(0).empty()) OpenRequestPanel();
    else ClanWindowMag::ShowHint("Next request need wait {0}", {GetRequestWaitTime(1)});
}

void N_ClanPanel::OpenRequestPanel() {
    if (chatPanelView) chatPanelView->ReposionScroll();
    // The pop-up's name is its only record: it keeps a second one from opening and lets
    // CloseRequestPanel find it.
    if (transform().Find(REQUEST_BOX)) return;
    engine::GameObject* go = ResourceLoader::CreateAndInitObject(SelectRequestPop::TEMPLATE, &transform());
    auto* pop = go ? go->GetComponent<SelectRequestPop>() : nullptr;
    if (!pop) return;
    go->name = REQUEST_BOX;
    engine::Ref<N_ClanPanel> self(this);
    // The pop-up reports the pick here; if the page has gone by then, no request is sent.
    pop->Show([self](int ship, int part) {
        if (self) self->SendRequest(ship, part);
    }, masterControl.get());
}

void N_ClanPanel::CloseRequestPanel() {
    if (engine::Transform* box = transform().Find(REQUEST_BOX)) {
        engine::DestroyImmediate(&box->gameObject());
    }
}

void N_ClanPanel::SendRequest(int shipId, int part) {
    auto me = PlayerSession::Profile();
    if (!me) return;
    // The cool-down is the player's, whether the page is still there or not.
    OutsiderIO::ReqeustStuffMsg(
        [](std::shared_ptr<Daily> d) {
            if (d) UpdateDaily(*d);
        },
        me->id, shipId, part);
}

// Replaces the whole raw record, including the requestTs that GetRequestWaitTime reads, and
// creates the daily record if the profile has none.
void N_ClanPanel::UpdateDaily(const Daily& daily) {
    auto me = PlayerSession::Profile();
    if (!me) return;
    if (!me->daily) me->daily = ResultDaily{};
    // The record converts to ordered JSON while the profile keeps the plain kind, so it passes
    // through text to change type.
    nlohmann::ordered_json j = daily;
    me->daily->raw = nlohmann::json::parse(j.dump());
}

void N_ClanPanel::CreateClan() { CreateClanFrom(createPanelView); }

void N_ClanPanel::CreateClanFrom(const engine::Ref<CreatePanelView>& form) {
    if (!form) return;
    // Brings createRef up to date with the text now in the fields before it is used to choose the
    // outcome.
    form->RefreshView();
    switch (form->createRef) {
    case 0: {
        auto me = PlayerSession::Profile();
        const int gem = me ? me->gem : 0;
        if (gem >= CREATE_GEM) {
            form->Create();
        } else {
            // The mark is given the shortfall: with 150 held and a price of 200 it is 50, and
            // without a profile the full 200. Creation then waits for the callback, which tests
            // the form because it may be gone by that time.
            MasterSeam::ShowNotEnoughMark(3, CREATE_GEM - gem, [form] {
                if (form) form->Create();
            });
        }
        break;
    }
    case 1: ClanWindowMag::ShowHint("You need input your legion name"); break;
    case 2: ClanWindowMag::ShowHint("Description contains illegal characters."); break;
    case 3: ClanWindowMag::ShowHint("Name contains illegal characters."); break;
    default: break;
    }
}

std::optional<N_ClanPanel::Taken> N_ClanPanel::TakeCreated(const ResponsePackage& reply) {
    Taken t;
    auto me = PlayerSession::Profile();
    if (!me) return std::nullopt;
    const auto& d = reply.data;
    // Yields nothing for an absent or non-integer field, so a reply without a balance leaves the
    // profile's value alone instead of setting it to zero.
    auto num = [&](const char* k) -> std::optional<int> {
        auto it = d.find(k);
        return it != d.end() && it->is_number_integer() ? std::optional<int>(it->get<int>()) : std::nullopt;
    };
    t.named = LegionState::ApplyClanReply(*me, d);
    t.noClan = t.named && me->clan.empty();
    if (auto v = num("gold")) {
        me->SetGold(*v);
        t.gold = true;
    }
    if (auto v = num("gem")) {
        // Must come before SetGem, since the price is the old balance minus the new one: 500 held
        // and 300 in the reply record 200. A balance that did not fall records no purchase.
        if (*v < me->gem) AnalyticsReport::Purchase("create_legion", 1, me->gem - *v);
        me->SetGem(*v);
        t.gem = true;
    }
    TrellumSDK::TrackEvent(TrellumSDK::LEGION_CREATE);
    HallPanelMarks::hasJoinOrLeaveLegion = true;
    MasterSeam::CheckChallengeListRefresh();
    Outlog::Debug("id: " + me->id);
    return t;
}

void N_ClanPanel::CreateInitPlayer(std::shared_ptr<ResponsePackage> reply) {
    if (!reply) return;
    // The profile takes the reply before InitView runs, because InitView reads it to choose the
    // member's form.
    const std::optional<Taken> t = TakeCreated(*reply);
    if (!t) return;
    if (t->noClan) RefreshTopInfoClan();
    if (t->gold && rootCalls.refreshGold) rootCalls.refreshGold();
    if (t->gem && rootCalls.refreshGem) rootCalls.refreshGem();
    InitView();
    ClanWindowMag::ShowHint("You created a new legion");
    // If the reply named no legion, the page has just been rebuilt from the profile as it stands;
    // this lookup rebuilds it again once the legion is known.
    if (!t->named) LoadFounded(engine::Ref<N_ClanPanel>(this));
}

void N_ClanPanel::LoadFounded(engine::Ref<N_ClanPanel> page) {
    auto me = PlayerSession::Profile();
    // Asks only while the profile has no legion, so one that is already known is not looked up
    // again.
    if (!me || !me->clan.empty()) return;
    OutsiderIO::GetUserInfo(
        [page](std::shared_ptr<Player> p) {
            auto me = PlayerSession::Profile();
            // A legion taken meanwhile (a push, another reply) stays.
            if (!p || !me || p->id != me->id || p->clan.empty() || !me->clan.empty()) return;
            // Only the three legion fields are copied; the rest of the profile is not overwritten
            // by this record.
            me->clan = p->clan;
            me->clanName = p->clanName;
            me->job = p->job;
            MasterSeam::RefreshTopClan();
            if (page) page->InitView();
        },
        me->id);
}

// Buttons are told apart by their object names, so these strings must match the prefab's. An
// unknown name plays the click sound and does nothing more.
void N_ClanPanel::procTouchUp(engine::GameObject* button) {
    if (!button) return;
    UIServices::PlayOE("ClickBtn");
    const std::string& n = button->name;
    auto search = [this] {
        if (searchPanelView) searchPanelView->Search();
    };
    // Runs one of the form's methods, or nothing when the page has no creation form.
    auto form = [this](void (CreatePanelView::*op)()) {
        if (createPanelView) (createPanelView.get()->*op)();
    };
    if (n == "ChatBtn") Select(ClanPanelType::Chat);
    else if (n == "SearchBtn") {
        Select(ClanPanelType::Search);
        // Runs even when Search is already the current view and Select has returned early, so a
        // second press searches again.
        search();
    } else if (n == "ChallengeBtn") Select(ClanPanelType::Challenge);
    else if (n == "ClanBtn") Select(ClanPanelType::Clans);
    else if (n == "CreateBtn") Select(ClanPanelType::Create);
    else if (n == "SearchClanBtn") search();
    else if (n == "AdSearchBtn") { if (searchPanelView) searchPanelView->OpenAdSearch(); }
    else if (n == "AdSearchCloseBtn") { if (searchPanelView) searchPanelView->CloseAdSearch(false); }
    else if (n == "SelectLocBtn") { if (searchPanelView) searchPanelView->OpenLocationSelect(); }
    else if (n == "PubOpenBtn") { if (searchPanelView) searchPanelView->SwitchPubOpen(); }
    else if (n == "SelectBadgeBtn") { if (!GameConfig::FLAG_FILTER) form(&CreatePanelView::OpenLocationSelect); }
    else if (n == "TypeRedBtn") form(&CreatePanelView::clanPubRed);
    else if (n == "TypePlusBtn") form(&CreatePanelView::clanPubPlus);
    else if (n == "RequiredRedBtn") form(&CreatePanelView::trophiesReqRed);
    else if (n == "RequiredPlusBtn") form(&CreatePanelView::trophiesReqPlus);
    else if (n == "AfkRedBtn") form(&CreatePanelView::afkRed);
    else if (n == "AfkPlusBtn") form(&CreatePanelView::afkPlus);
    else if (n == "RequestBtn") RequestPart();
    else if (n == "CreateClanBtn") CreateClan();
    else if (n == "ClanInfoBtn") {
        auto me = PlayerSession::Profile();
        if (me && !me->clan.empty())
            if (ClanWindowMag* w = ClanWindowMag::Get()) w->OpenWindow(ClanWindowType::Clan, me->clan);
    }
}

void N_ClanPanel::BackClick() {
    XUIManage* ui = XUIManage::m_Instance();
    // Without a UI manager going back is allowed. The root's own back call is preferred, with
    // MasterSeam as the fallback; when going back is barred, the exit dialog is shown instead.
    if (!ui || ui->IsCanBackMainPannel) {
        if (rootCalls.backClick) rootCalls.backClick();
        else MasterSeam::BackClick();
    } else {
        ui->ShowExitDialog();
    }
}

// The result is kept because HideSelf reads it: with the guide up, the page is destroyed without
// sliding out.
void N_ClanPanel::ShowGuide() { isGuideShow = PutUpGuide(transform()); }

bool N_ClanPanel::PutUpGuide(engine::Transform& page) {
    auto me = PlayerSession::Profile();
    // The guide is due only when the legion feature is open to the player, the "enhance" guide is
    // finished and the "legion" one is not.
    if (!me || !LegionState::ClanIsOpen(*me) || !me->CheckGuideFinish("enhance") || me->CheckGuideFinish("legion")) return false;
    engine::GameObject* guide = ResourceLoader::CreateAndInitObject(GUIDE, &page);
    if (!guide) return true;
    guide->transform().SetLocalPosition({0, 0, 0});
    engine::Transform* lock = guide->transform().Find("SpriteLock");
    // From here on a template lacking a part still counts as put up; only the steps that need that
    // part are skipped.
    if (!lock) return true;
    if (engine::Transform* d = lock->Find("LabelDesc"))
        if (auto* l = d->gameObject().GetComponent<LocalizedLabel>()) l->SetText("LEGION_GUIDE_INFO");
    engine::Transform* btn = lock->Find("BtnContinue");
    if (!btn) return true;
    if (engine::Transform* b = btn->Find("LabelBN"))
        if (auto* l = b->gameObject().GetComponent<LocalizedLabel>()) l->SetText("Continue");
    if (auto* arrow = ResourceLoader::CreateAndInitObject(ITEM_GUIDE, btn)) arrow->transform().SetLocalPosition({0, 35, 0});
    engine::Ref<engine::GameObject> g(guide);
    engine::Ref<engine::Transform> l(lock), b(btn);
    BtnBindChangeEvent(widgets::EventTrigger::Get(&btn->gameObject()), [g, l, b] {
        if (!g) return;
        if (b)
            if (auto* c = b->gameObject().GetComponent<widgets::BoxCollider>()) c->SetEnabled(false);
        if (l) widgets::TweenAlpha::Begin(&l->gameObject(), SLIDE, 0);
        // The delay equals the fade's length, so the guide is removed once it has faded out.
        engine::Destroy(g.get(), SLIDE);
        auto me = PlayerSession::Profile();
        if (!me) return;
        // Marked before the message is sent, because the message carries gameNewGuide from the
        // profile and has to include this step.
        me->SetGameGuide("legion");
        OutsiderIO::ChangeGuideMsg(nullptr, me->id, me->gameNewGuide);
        AnalyticsReport::PlayerGuideRecord(me->id, me->name, "unlock_legion");
    }, "ClickBtn", true, "_p");
    return true;
}
