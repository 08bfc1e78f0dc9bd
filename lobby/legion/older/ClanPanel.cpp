/*
 * Drives the older legion screen and its chat feed. InitView lays the screen out for a player with
 * or without a legion and, for a member, starts a feed fetch. Replies wait as text in BaseMsgCache
 * until Update merges them into chatMsgList, then applies donation states, pushes and expiry to
 * the cards. chatMsgList and the chat view must hold the same cards at the same positions, because
 * both are updated by index. A rise of generation_ makes earlier feed, donation and team replies
 * stale, while teamId and TeamBattleLock are static and shared by callbacks that hold no panel.
 */
#include "lobby/legion/older/ClanPanel.h"

#include "engine/Registry.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "core/GameConfig.h"
#include "core/GameCoreSeam.h"
#include "core/GameTime.h"
#include "core/Outlog.h"
#include "core/ResourceLoader.h"
#include "core/ShipOutside.h"
#include "core/StandInLog.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "lobby/legion/older/ChatPanelView.h"
#include "lobby/legion/older/SocketStream.h"
#include "lobby/legion/older/msgbase.h"
#include "lobby/legion/LegionState.h"
#include "lobby/legion/tab/N_ClanPanel.h"
#include "lobby/legion/windows/SelectRequestPop.h"
#include "lobby/legion/windows/CreatePanelView.h"
#include "lobby/legion/windows/SearchPanelView.h"
#include "session/ChatSocket.h"
#include "session/JobAdapter.h"
#include "session/JsonRecord.h"
#include "session/MasterSeam.h"
#include "session/OutsiderIO.h"
#include "session/Player.h"
#include "session/PlayerSession.h"
#include "session/ResponsePackage.h"
#include "ui/ClanWindowMag.h"
#include "ui/Dialogs.h"
#include "ui/TipTools.h"
#include "ui/UIServices.h"
#include "widgets/Tween.h"

namespace {

constexpr float SLIDE = 0.3f;

// Can be null, so callers test the result before they read the profile.
std::shared_ptr<Player> Me() { return PlayerSession::Profile(); }
std::string MyId() {
    auto me = Me();
    return me ? me->id : std::string();
}
// Membership is read afresh from the profile on each call, so code that changes me->clan must do
// so before it calls InitView or Select.
bool InLegion() {
    auto me = Me();
    return me && !me->clan.empty();
}
// The limit itself still counts as fresh: with a limit of 60 and ts 100, a record is kept at time
// 160 and is old at 161.
bool Older(int64_t ts, int64_t limit) { return GameTime::getTime() - ts > limit; }

// Switches the whole object that carries the component, and does nothing for a null pointer, so
// unbound widgets can be passed.
template <class T> void Active(T* c, bool on) {
    if (c) c->gameObject().SetActive(on);
}

void SendSocket(const char* order, bool withId) {
    if (withId) ChatSocket::SendMsg(order, nlohmann::json{{"id", MyId()}});
    else ChatSocket::SendMsg(order, std::nullopt);
}

// Reads a number leniently: a float is cut toward zero, so 3.9 gives 3, while a string, a null or
// a missing key gives no value. Callers can thus tell "absent" from a real 0.
std::optional<int64_t> Int(const nlohmann::json& j, const char* key) {
    if (!j.is_object()) return std::nullopt;
    auto it = j.find(key);
    if (it == j.end()) return std::nullopt;
    if (it->is_number_integer()) return it->get<int64_t>();
    if (it->is_number_float()) return static_cast<int64_t>(it->get<double>());
    return std::nullopt;
}
// An integer is turned into decimal text, so an id sent as 42 or as "42" finds the same card.
std::optional<std::string> Text(const nlohmann::json& j, const char* key) {
    if (!j.is_object()) return std::nullopt;
    auto it = j.find(key);
    if (it == j.end()) return std::nullopt;
    if (it->is_string()) return it->get<std::string>();
    if (it->is_number_integer()) return std::to_string(it->get<int64_t>());
    return std::nullopt;
}

// A missing day's record or key reads as 0. For a time stamp such as donateTs this means that no
// wait is running.
int64_t DailyValue(const Player& p, const char* key) {
    if (!p.daily || !p.daily->raw.is_object()) return 0;
    return Int(p.daily->raw, key).value_or(0);
}

// A player belongs to the battle when listed among the players or present as a key of the leader
// map. The empty id is refused first, so a missing profile matches no team.
bool ListsPlayer(const TeamBattleMsg& t, const std::string& id) {
    if (id.empty()) return false;
    if (t.msg && std::find(t.msg->players.begin(), t.msg->players.end(), id) != t.msg->players.end()) return true;
    return t.leader.find(id) != t.leader.end();
}

}  // namespace

// Stretches the part of the backdrop that stands for the screen by ratio / asp and keeps the
// surplus height as it is. With height 1200, scrHeight 1000 and a ratio twice asp, the result is
// 1200 - 1000 + 2000 = 2200; with equal ratios it is the plain 1200.
int ClanPanel::BackdropHeight(float ratio, float asp, int height, int scrHeight) {
    return height - scrHeight + static_cast<int>(ratio / asp * static_cast<float>(scrHeight));
}

// Resets the static state, which would otherwise carry over from one panel instance to the next.
void ClanPanel::Clear() {
    inst = nullptr;
    teamId.clear();
    TeamBattleLock = false;
    isGuideShow = false;
}

void ClanPanel::Deserialize(const engine::Fields& f) { f.Read(*this); }

void ClanPanel::Awake() {
    if (!TotalBackDrop) return;
    const int w = engine::Screen::width(), h = engine::Screen::height();
    // A width of zero would divide by zero; taking baseAsp instead gives the unstretched
    // baseHeight.
    const float ratio = w > 0 ? static_cast<float>(h) / static_cast<float>(w) : baseAsp;
    TotalBackDrop->SetDimensions(baseWidth, BackdropHeight(ratio, baseAsp, baseHeight, baseScrHeight));
}

void ClanPanel::OnDestroy() {
    // A newer panel may already have taken inst, so it is cleared only when it still points at
    // this one.
    if (inst.get() == this) inst = nullptr;
}

bool ClanPanel::CheckShouldUpdate() const { return gameObject().activeInHierarchy(); }

void ClanPanel::UpdateWifi(bool open) {
    // The icon marks a lost connection, so it shows while the socket is closed.
    if (wifiIcon) wifiIcon->SetActive(!open);
}

// Puts both halves at their hidden offsets, x for the left and y for the right. InitView(true)
// later slides them from there to zero.
void ClanPanel::ResetUI() {
    if (leftPanel) leftPanel->transform().SetLocalPosition({showOffset.x, 0, 0});
    if (rightPanel) rightPanel->transform().SetLocalPosition({showOffset.y, 0, 0});
}

// First setup of a panel. canInitView must be set before InitView(true), which otherwise returns
// early, and inst before anything that calls SetTeamId, which leaves the menus alone while inst is
// null.
void ClanPanel::Init(MasterControlBase* root) {
    ResetUI();
    engine::Ref<ClanPanel> self(this);
    ChatSocket::AddStateListenner("ClanPanel.UpdateWifi", [self](bool open) {
        if (self) self->UpdateWifi(open);
    });
    // The listener reports changes, so the present state is read once by hand.
    UpdateWifi(ChatSocket::IsOpen());
    inst = this;
    masterControl = root;
    canInitView = true;
    ShowGuide();
    InitView(true);
    SendSocket("REGISTER", true);
}

// Swaps the loading bar for the feed and its buttons, or back. Each widget is tested on its own
// because a layout may lack some of them.
void ClanPanel::FeedShown(bool shown) {
    ChatPanelView* v = chatPanelView.get();
    if (!v) return;
    if (v->loadingbar) v->loadingbar->SetActive(!shown);
    if (downPanel) downPanel->SetActive(shown);
    if (v->infoBtn) v->infoBtn->SetActive(shown);
    if (v->teamMatchBtn) v->teamMatchBtn->SetActive(shown);
    if (engine::GameObject* list = v->ListObject()) list->SetActive(shown);
}

// Rebuilds the whole screen, but only if canInitView was set beforehand; the flag is used up here,
// so each rebuild has to be asked for. With readyShow the halves slide in and loading starts when
// the slide ends; without it a member's feed is fetched at once.
void ClanPanel::InitView(bool readyShow) {
    engine::Ref<ClanPanel> self(this);
    ChatSocket::AddStateListenner("ClanPanel.UpdateWifi", [self](bool open) {
        if (self) self->UpdateWifi(open);
    });
    const bool inLegion = InLegion();
    if (!canInitView) {
        if (inLegion && chatPanelView) chatPanelView->UpdateClanMsg();
        return;
    }
    if (ClanWindowMag* w = ClanWindowMag::Get()) w->ClearWindow();
    msgIdx = 0;
    isInited = true;
    canInitView = false;
    // Replies to requests sent before this point carry the older number and are dropped, so they
    // can't add records of an earlier layout or legion to the fresh list.
    ++generation_;
    if (clanBtns) clanBtns->Init();
    if (noClanBtns) noClanBtns->Init();
    Active(chatPanelView.get(), false);
    Active(searchPanelView.get(), false);
    Active(createPanelView.get(), false);
    // With None as the current tab, the Select below can't take its early return for an unchanged
    // tab, which would leave every panel hidden.
    curPanel = ClanPanelType::None;
    Active(clanBtns.get(), inLegion);
    Active(noClanBtns.get(), !inLegion);
    if (inLegion) {
        Select(ClanPanelType::Chat);
        MasterSeam::RefreshTip(1);
    } else {
        Select(ClanPanelType::Clans);
    }
    if (searchPanelView) searchPanelView->InitView(readyShow);

    if (inLegion) {
        // Holds back the creation of a team until the first feed reply, where InitNewMsg sets the
        // lock anew.
        TeamBattleLock = true;
        chatMsgList.clear();
        if (clearAction) clearAction();
        if (chatPanelView) chatPanelView->Clear();
        cacheMsg.clear();
        BaseMsgCache.clear();
        donateReceivies.clear();
        // Set before the slide begins, not when the fetch does, so that StartFeedFetch can't start
        // a second fetch while the panels are still moving.
        isReceivingMsg = true;
        FeedShown(false);
        if (readyShow) {
            N_ClanPanel::SlidePanel(leftPanel.get(), {0, 0, 0}, widgets::TweenMethod::EaseIn);
            // The fetch hangs on the right half's slide alone, so it runs once although two halves
            // move.
            N_ClanPanel::SlidePanel(rightPanel.get(), {0, 0, 0}, widgets::TweenMethod::EaseIn, [self] {
                if (self) self->FetchFeed(true);
            });
        } else {
            FetchFeed(true);
        }
        SendSocket("CHECK_IN", true);
    } else {
        if (createPanelView)
            createPanelView->InitView([self](std::shared_ptr<ResponsePackage> p) {
                if (self) self->CreateInitPlayer(std::move(p));
            });
        SendSocket("CHECK_OUT", false);
        if (readyShow) {
            N_ClanPanel::SlidePanel(leftPanel.get(), {0, 0, 0}, widgets::TweenMethod::EaseIn);
            N_ClanPanel::SlidePanel(rightPanel.get(), {0, 0, 0}, widgets::TweenMethod::EaseIn, [self] {
                if (self && self->searchPanelView) self->searchPanelView->Search();
            });
        }
    }
}

// Changes the tab after checking that it suits the player: Chat needs a legion, Clans and Create
// need none, and Challenge is refused. curPanel is updated after the strip and the panels have
// been switched, because they need the old tab.
void ClanPanel::Select(ClanPanelType type) {
    if (type == curPanel) return;
    const bool inLegion = InLegion();
    if (!inLegion && type == ClanPanelType::Chat) return;
    if (inLegion && (type == ClanPanelType::Clans || type == ClanPanelType::Create)) return;
    if (type == ClanPanelType::Challenge) return;
    if (ClanSelector* strip = inLegion ? clanBtns.get() : noClanBtns.get()) strip->Select(type, curPanel);
    // Close before open: Search and Clans share one panel, so going from one to the other in the
    // reverse order would leave that panel hidden.
    SwitchPanel(curPanel, false);
    SwitchPanel(type, true);
    curPanel = type;
    if (downPanel) downPanel->SetActive(type == ClanPanelType::Chat);
    // A list tab opens on the plain list, as the legion tab's does.
    if ((type == ClanPanelType::Search || type == ClanPanelType::Clans) && searchPanelView)
        searchPanelView->CloseAdSearch(true);
}

void ClanPanel::SwitchPanel(ClanPanelType type, bool open) {
    switch (type) {
    case ClanPanelType::Chat: Active(chatPanelView.get(), open); break;
    case ClanPanelType::Create: Active(createPanelView.get(), open); break;
    case ClanPanelType::Search:
    case ClanPanelType::Clans: Active(searchPanelView.get(), open); break;
    default: break;
    }
}

// ------------------------------------------------------------ frames

void ClanPanel::Update() {
    if (!isInited) return;
    ++frames_;
    // PollMatch only raises this flag, and the scene change happens here in the frame loop. The
    // test stands before the visibility check, so a found match is entered even while the panel is
    // hidden.
    if (shouldJoinMatch) {
        TipTools::Reset();
        shouldJoinMatch = false;
        TeamBattleLock = false;
        EnterMatch();
        return;
    }
    // A confirmed change of legion is copied into the profile first, since InitView reads
    // membership from there. The frame then ends, and feed work begins with the next one against
    // the rebuilt lists.
    if (auto confirm = SocketStream::GetClanConfirm()) {
        if (auto me = Me()) {
            me->job = confirm->job;
            me->clan = confirm->clan;
            me->clanName = confirm->clanName;
            // The day's record and the statistic may be missing or not be objects, and writing a
            // key into such a value would throw, so both are made objects first.
            if (!me->daily) me->daily = ResultDaily{};
            if (!me->daily->raw.is_object()) me->daily->raw = nlohmann::json::object();
            me->daily->raw["donateTs"] = confirm->donateTs;
            if (!me->statistic.is_object()) me->statistic = nlohmann::ordered_json::object();
            me->statistic["clan"] = confirm->statisticClan;
        }
        if (confirm->clan.empty()) {
            SendSocket("CHECK_OUT", false);
        } else {
            canInitView = true;
            InitView(false);
        }
        return;
    }
    if (!CheckShouldUpdate()) return;
    const bool inLegion = InLegion();
    std::optional<int> newJob;
    TakeEvents(inLegion, newJob);
    // A negative job means that the player is out of the legion. For other values the ranks are
    // compared through GetRealJobIndex, not by the raw numbers, and a lower index is announced as
    // a demotion.
    if (newJob) {
        if (*newJob < 0) {
            KickMySelf();
            return;
        }
        auto me = Me();
        if (me && *newJob != me->job) {
            const JobAdapter& j = JobAdapter::Instance();
            ClanWindowMag::ShowHint(j.GetRealJobIndex(*newJob) < j.GetRealJobIndex(me->job) ? "You have been demoted"
                                                                                               : "You have been promoted");
            if (ClanWindowMag* w = ClanWindowMag::Get()) w->ClearWindow();
            me->job = *newJob;
        }
    }
    // The order matters. Merging comes first so that states and pushes find their cards;
    // ApplyDonateStates clears lockDonate and so must precede FetchDonateStates, which sets it.
    // Membership is read again here, after the events have been handled.
    if (InLegion()) {
        MergeCached();
        ApplyDonateStates();
        FetchDonateStates();
        FetchTeamStates();
        ApplyDonatePushes();
        ApplyTeamPushes();
        DropExpired();
        StartFeedFetch();
    } else {
        // Outside a legion, leftover announcements are thrown away so that they don't start work
        // after a later join.
        isAnyNewMsg = false;
        isAnyNewCheckIn = false;
        ChatSocket::ClearAction();
        donateList.clear();
    }
}

// Empties the queue of legion events without acting on them. Several NEW_MSG events collapse into
// one flag and so one fetch, pushes are parked until their cards exist, and of several CLAN_JOB
// events the last readable one counts.
void ClanPanel::TakeEvents(bool inLegion, std::optional<int>& newJob) {
    while (auto a = SocketStream::GetAction(SocketActionType::Legion)) {
        const std::string& n = a->GetCurrentOrder();
        // Assigning inLegion rather than true discards the announcement for a player without a
        // legion.
        if (n == "NEW_MSG") isAnyNewMsg = inLegion;
        else if (n == "CHECK_IN") isAnyNewCheckIn = inLegion;
        else if (n == "NEW_DONATE") donateRevMsg.push_back(a->GetPackage());
        else if (n == "REFRESH_TEAM") teamRevMsg.push_back(a->GetPackage());
        else if (n == "ONLINE") {
            if (auto t = a->GetId(); t && chatPanelView) chatPanelView->SetOnlineMemNum(*t);
        } else if (n == "CLAN_JOB") {
            // A payload that does not read as a number changes nothing.
            if (auto j = a->GetIndex()) newJob = static_cast<int>(*j);
        }
    }
}

// Refreshes just the panel of the open tab and, while the player waits in a team, asks for a match
// at intervals.
void ClanPanel::FixedUpdate() {
    if (!isInited || !CheckShouldUpdate()) return;
    if (!InLegion()) {
        if (curPanel == ClanPanelType::Clans && searchPanelView) searchPanelView->RefreshView();
        if (curPanel == ClanPanelType::Create && createPanelView) createPanelView->RefreshView();
        return;
    }
    if (curPanel == ClanPanelType::Search && searchPanelView) searchPanelView->RefreshView();
    if (curPanel == ClanPanelType::Chat && chatPanelView) chatPanelView->RefreshView();
    // The interval is counted in Update frames, not in fixed steps. If matchPollingTime were 100
    // and the last poll came at frame 500, the next would come at frame 601, as the comparison is
    // strict.
    if (!teamId.empty() && frames_ - static_cast<uint64_t>(matchPollingFrame) > static_cast<uint64_t>(matchPollingTime)) {
        matchPollingFrame = static_cast<int>(frames_);
        PollMatch(false);
    }
}

// Asks whether a match is ready. With lockRule the caller has set TeamBattleLock, and it is
// released here if no match is found or the request fails. After a find it stays set until Update
// enters the match, so no new team can be started in between.
void ClanPanel::PollMatch(bool lockRule) {
    engine::Ref<ClanPanel> self(this);
    OutsiderIO::PollingMatchMsg(
        [self, lockRule](std::shared_ptr<PollingMatchRes> r) {
            if (!self) return;
            // A reply with the address "END" is treated as no match, even when it is marked as a
            // success.
            const bool found = r && r->success && r->serverUrl != "END";
            if (found) self->shouldJoinMatch = true;
            else if (lockRule) TeamBattleLock = false;
        },
        MyId(), [lockRule] {
            if (lockRule) TeamBattleLock = false;
        });
}

void ClanPanel::EnterMatch() {
    // The loading values are set before LoadScene so that they are in place when the loading scene
    // starts.
    FlowSeam::loadingCanForward = false;
    FlowSeam::loadingBgIndex = 1;
    FlowSeam::loadingId = MyId();
    engine::Resources::UnloadUnusedAssets();
    engine::SceneManager::LoadScene(FlowSeam::SCENE_LOADING);
}

// ------------------------------------------------------------ the feed

std::string ClanPanel::CardKey(const BaseMsg& m) {
    // Team cards are looked up by team, because updates name the team; other cards go by the id of
    // the record.
    if (auto* t = dynamic_cast<const TeamBattleMsg*>(&m)) return t->teamId;
    return m.id;
}

// Searches from the end, so the newest card wins when several share a key. The type has to match
// as well, since cards of different kinds can carry the same id. Returns -1 when there is none.
int ClanPanel::LastCardOf(BaseMsgType type, const std::string& key) const {
    for (int i = static_cast<int>(chatMsgList.size()) - 1; i >= 0; --i) {
        const BaseMsg& m = *chatMsgList[static_cast<std::size_t>(i)];
        if (m.msgType == static_cast<int>(type) && CardKey(m) == key) return i;
    }
    return -1;
}

// Takes one card out of the list, the listeners and the view together, so that positions stay in
// step. The cards behind it move up by one; a loop that calls this must look at the same index
// again.
void ClanPanel::RemoveCard(std::size_t pos) {
    if (pos >= chatMsgList.size()) return;
    // This copy keeps the record alive after the erase, as it is still marked and examined below.
    auto m = chatMsgList[pos];
    chatMsgList.erase(chatMsgList.begin() + static_cast<std::ptrdiff_t>(pos));
    m->destory = true;
    if (removeAction) removeAction(static_cast<int>(pos), 1);
    if (chatPanelView) chatPanelView->Remove(static_cast<int>(pos), 1);
    // Losing the card of the player's own team also ends the waiting state.
    if (auto* t = dynamic_cast<TeamBattleMsg*>(m.get()); t && !teamId.empty() && t->teamId == teamId) SetTeamId("");
}

// Turns feed texts into records. Text that can't be decoded and types outside 0 to 9 are skipped,
// so one bad record doesn't stop the rest of the batch.
void ClanPanel::MergeTexts(const std::vector<std::string>& texts) {
    MsgList batch;
    for (const std::string& t : texts) {
        auto m = DecodeFeedMsg(t);
        if (!m || m->msgType < 0 || m->msgType > 9) continue;
        if (auto* team = dynamic_cast<TeamBattleMsg*>(m.get())) team->Init();
        batch.push_back(std::move(m));
    }
    MergeMsgs(std::move(batch));
}

// Brings a batch into the list in two passes. The first sorts out expired records and collects
// starts, endings and removals; the second applies these to the new cards and then to those
// already shown. One pass wouldn't do, because a record may be cancelled by a later one in the
// same batch.
void ClanPanel::MergeMsgs(MsgList batch) {
    if (batch.empty()) return;
    // A position of zero means that the feed begins again, so cards of the earlier run are cleared
    // rather than mixed with the new ones.
    if (msgIdx <= 0 && !chatMsgList.empty()) {
        chatMsgList.clear();
        if (clearAction) clearAction();
        if (chatPanelView) chatPanelView->Clear();
    }
    // Records up to msgIdx have been handled. With msgIdx 40 and a batch of 42, 40, 41, the
    // records 41 and 42 remain in that order and msgIdx becomes 42.
    std::erase_if(batch, [this](const auto& m) { return !m || m->idx <= msgIdx; });
    std::stable_sort(batch.begin(), batch.end(), [](const auto& a, const auto& b) { return a->idx < b->idx; });
    cacheMsg = std::move(batch);
    if (cacheMsg.empty()) return;
    // Taken before expired and event records are dropped, so these too count as handled and are
    // filtered out if they come again.
    msgIdx = cacheMsg.back()->idx;
    const int lastIdx = chatMsgList.empty() ? -1 : chatMsgList.back()->idx;

    const std::string me = MyId();
    std::map<std::string, std::shared_ptr<TeamBattleMsg>> started;
    std::set<std::string> ended;
    std::set<int> removeIdx;
    MsgList kept;
    int prev = lastIdx;
    for (auto& m : cacheMsg) {
        bool drop = false;
        switch (static_cast<BaseMsgType>(m->msgType)) {
        case BaseMsgType::Request: drop = Older(m->ts, GameConfig::RequestTime); break;
        case BaseMsgType::TeamBattle: {
            auto t = std::dynamic_pointer_cast<TeamBattleMsg>(m);
            if (!t) {
                drop = true;
                break;
            }
            // Status 1 reports that a battle has begun. It gives no card of its own but updates
            // the team's open card, and if it lists the player it locks team creation and asks for
            // the match at once.
            if (t->status == 1) {
                started[t->teamId] = t;
                if (ListsPlayer(*t, me)) {
                    TeamBattleLock = true;
                    PollMatch(true);
                }
                drop = true;
            } else if (t->status != 0) {
                // Any other non-zero status withdraws the card whose feed index is msgIdx.
                removeIdx.insert(t->msgIdx);
                drop = true;
            } else if (Older(t->ts, GameConfig::TeamBattleDestroyTime)) {
                Outlog::Debug("TeamBattle Destroy -> " + t->teamId);
                drop = true;
            }
            break;
        }
        case BaseMsgType::AskClan: {
            auto a = std::dynamic_pointer_cast<AskLegionMsg>(m);
            if (!a) {
                drop = true;
            } else if (a->status != 0) {
                // An answer replaces the request it points to. With status 1 or 2 the answer stays
                // as a card, above 2 both go: an answer at 23 with status 1 and msgIdx 20 removes
                // card 20 and leaves 23.
                removeIdx.insert(a->msgIdx);
                drop = a->status > 2;
            } else {
                drop = Older(a->ts, GameConfig::AskTime);
            }
            break;
        }
        case BaseMsgType::BattleResult:
            // The result card stays and takes the place of the battle card with the same teamId.
            if (auto r = std::dynamic_pointer_cast<BattleResultMsg>(m)) ended.insert(r->teamId);
            break;
        default: break;
        }
        if (drop) continue;
        if (m->idx == prev) continue;  // a repeat, or the last card already shown
        prev = m->idx;
        kept.push_back(m);
    }
    cacheMsg.clear();
    for (auto& m : kept) {
        // An index found here is used up, since its card was in this batch and will not be shown.
        // What remains in removeIdx refers to cards already in the list.
        if (removeIdx.erase(m->idx)) continue;
        if (auto t = std::dynamic_pointer_cast<TeamBattleMsg>(m)) {
            if (ended.count(t->teamId)) continue;
            if (auto s = started.find(t->teamId); s != started.end()) {
                // If the batch holds an open team at 10 and its start at 12, record 12 was dropped
                // above and card 10 enters the list as already begun, with the leader map from 12.
                t->isBattle = true;
                t->leader = kh_record::OrderedMap<std::string>(s->second->leader);
            }
        }
        cacheMsg.push_back(m);
    }

    MsgList changed;
    // The index moves on only when the card stays, because RemoveCard shifts the next card into
    // this place.
    for (std::size_t i = 0; i < chatMsgList.size();) {
        auto& c = chatMsgList[i];
        auto t = std::dynamic_pointer_cast<TeamBattleMsg>(c);
        if (removeIdx.count(c->idx) || (t && ended.count(t->teamId))) {
            RemoveCard(i);
            continue;
        }
        if (t) {
            if (auto s = started.find(t->teamId); s != started.end()) {
                t->isBattle = true;
                t->leader = kh_record::OrderedMap<std::string>(s->second->leader);
                changed.push_back(t);
                // The player's own team has started, so the waiting state ends and the menus come
                // back.
                if (!teamId.empty() && t->teamId == teamId) SetTeamId("");
            }
        }
        ++i;
    }
    // New cards are appended after the removals, so the view, which is told of the changes in the
    // same order, ends with equal positions.
    MsgList added = cacheMsg;
    chatMsgList.insert(chatMsgList.end(), cacheMsg.begin(), cacheMsg.end());
    if (addAction) addAction(added);
    if (chatPanelView) chatPanelView->Add(added);
    if (!changed.empty()) {
        if (updateAction) updateAction(changed);
        if (chatPanelView) {
            // This overload of Refresh empties the list it is given, so the view gets a copy.
            MsgList copy = changed;
            chatPanelView->Refresh(copy);
        }
    }
    cacheMsg.clear();
    // A position of 1 or less is treated as not yet begun: the next batch that arrives replaces
    // the cards instead of adding to them.
    if (msgIdx <= 1) msgIdx = 0;
    // The oldest cards stand in front and are cut off in one step. If the limit were 50 and the
    // list held 53 cards, the first 3 would go.
    if (chatMsgList.size() > static_cast<std::size_t>(MAX_CARDS)) {
        const int over = static_cast<int>(chatMsgList.size()) - MAX_CARDS;
        for (int i = 0; i < over; ++i) chatMsgList[static_cast<std::size_t>(i)]->destory = true;
        chatMsgList.erase(chatMsgList.begin(), chatMsgList.begin() + over);
        if (removeAction) removeAction(0, over);
        if (chatPanelView) chatPanelView->Remove(0, over);
    }
}

void ClanPanel::MergeCached() {
    if (BaseMsgCache.empty()) return;
    std::vector<std::string> texts;
    // Swapping empties the cache before the merge, so each text is handled once.
    texts.swap(BaseMsgCache);
    MergeTexts(texts);
    // After the first merge that follows an initial fetch, the list is scrolled down and each
    // request and team on show is queued for a state query, without repeats. This has to wait for
    // the merge, because the cards don't exist earlier.
    if (InitChatMsg) {
        InitChatMsg = false;
        if (chatPanelView) chatPanelView->ScrollDwon(true);
        for (const auto& m : chatMsgList) {
            if (m->msgType == static_cast<int>(BaseMsgType::Request)) {
                if (std::find(donateList.begin(), donateList.end(), m->id) == donateList.end())
                    donateList.push_back(m->id);
            } else if (auto t = std::dynamic_pointer_cast<TeamBattleMsg>(m)) {
                if (std::find(teamList.begin(), teamList.end(), t->teamId) == teamList.end())
                    teamList.push_back(t->teamId);
            }
        }
    }
}

// Applies the donation states parked by the reply callback. A state whose card has gone in the
// meantime is skipped. The view is updated before a finished request is removed, because the
// position is no longer right afterwards.
void ClanPanel::ApplyDonateStates() {
    for (const DonateReceive& r : donateReceivies) {
        const int pos = LastCardOf(BaseMsgType::Request, r.id);
        if (pos < 0) continue;
        if (chatPanelView) chatPanelView->UpdateRequestBox(pos, r);
        if (r.count <= 0) RemoveCard(static_cast<std::size_t>(pos));
    }
    donateReceivies.clear();
    lockDonate = false;
}

// Asks for the state of the queued requests in one call. Ids without a card are left out, and the
// queue is emptied even if nothing remains to be asked.
void ClanPanel::FetchDonateStates() {
    if (donateList.empty()) return;
    std::vector<DonateOption> ids;
    for (const std::string& id : donateList) {
        const int pos = LastCardOf(BaseMsgType::Request, id);
        if (pos < 0) continue;
        auto r = std::dynamic_pointer_cast<RequestMsg>(chatMsgList[static_cast<std::size_t>(pos)]);
        if (r) ids.push_back({r->id, r->shipId, r->index});
    }
    donateList.clear();
    if (ids.empty()) return;
    lockDonate = true;
    engine::Ref<ClanPanel> self(this);
    const uint64_t gen = generation_;
    OutsiderIO::ListDonateMsg(
        [self, gen](std::vector<DonateReceive> list, int64_t ts) {
            // A reply for an earlier layout is dropped; otherwise the states, stamped with the
            // reply's time, wait for ApplyDonateStates.
            if (!self || self->generation_ != gen) return;
            for (auto& d : list) {
                d.ts = ts;
                self->donateReceivies.push_back(std::move(d));
            }
        },
        MyId(), ids);
}

// Asks for the members of the queued teams. Unlike donation states, the answers go straight to the
// view.
void ClanPanel::FetchTeamStates() {
    if (teamList.empty()) return;
    std::vector<std::string> ids;
    ids.swap(teamList);
    engine::Ref<ClanPanel> self(this);
    const uint64_t gen = generation_;
    auto unlock = [] { TeamBattleLock = false; };
    OutsiderIO::GetTeamsMsg(
        [self, gen](std::optional<std::vector<kh_record::OrderedMap<std::string>>> teams, int64_t ts) {
            // Released before the checks below, so a stale or empty reply doesn't leave team
            // creation locked.
            TeamBattleLock = false;
            if (!self || self->generation_ != gen || !teams) return;
            for (auto& team : *teams) {
                auto it = team.find("teamId");
                if (it == team.end()) continue;
                const std::string id = it->second;
                // The members stay keyed by player id; the leader's id may be the team id itself.
                team.erase("teamId");
                const int pos = self->LastCardOf(BaseMsgType::TeamBattle, id);
                if (pos >= 0 && self->chatPanelView) self->chatPanelView->UpdateTeamBattleBox(pos, id, team, ts);
            }
        },
        MyId(), ids, unlock);
}

// Applies pushed donation counts. A push can arrive before its request card has been fetched, so
// it is kept for a later frame until the card appears or the push grows older than RequestTime.
void ClanPanel::ApplyDonatePushes() {
    std::vector<nlohmann::json> waiting;
    for (auto& p : donateRevMsg) {
        auto id = Text(p, "id");
        const int64_t ts = Int(p, "ts").value_or(GameTime::getTime());
        if (!id || Older(ts, GameConfig::RequestTime)) continue;
        const int pos = LastCardOf(BaseMsgType::Request, *id);
        if (pos < 0) {
            waiting.push_back(std::move(p));
            continue;
        }
        // A missing count is passed on as -1 and leaves the card in place; only a count that was
        // sent and equals 0 removes it. A push with "donateCount": 3 alone thus gives -1 and 3,
        // and the card stays.
        const auto count = Int(p, "count");
        const auto donated = Int(p, "donateCount");
        if (chatPanelView)
            chatPanelView->UpdateRequestBox(pos, *id, static_cast<int>(count.value_or(-1)),
                                            static_cast<int>(donated.value_or(-1)), ts);
        if (count && *count == 0) RemoveCard(static_cast<std::size_t>(pos));
    }
    donateRevMsg = std::move(waiting);
}

// Applies pushed changes of team members to the newest card of that team that has not yet begun. A
// push without a matching card is kept for a later frame.
void ClanPanel::ApplyTeamPushes() {
    std::vector<nlohmann::json> waiting;
    for (auto& p : teamRevMsg) {
        auto id = Text(p, "teamId");
        if (!id) continue;  // names no team: nothing will ever take it
        int pos = -1;
        for (int i = static_cast<int>(chatMsgList.size()) - 1; i >= 0 && pos < 0; --i) {
            auto t = std::dynamic_pointer_cast<TeamBattleMsg>(chatMsgList[static_cast<std::size_t>(i)]);
            // LastCardOf can't be used here, because it would also return a card whose battle has
            // started.
            if (t && t->teamId == *id && !t->isBattle) pos = i;
        }
        if (pos < 0) {
            waiting.push_back(std::move(p));
            continue;
        }
        kh_record::OrderedMap<std::string> data;
        // Members whose value isn't text are left out, since the map holds strings.
        if (auto it = p.find("teamData"); it != p.end() && it->is_object())
            for (auto& [k, v] : it->items())
                if (v.is_string()) data.emplace(k, v.get<std::string>());
        if (chatPanelView)
            chatPanelView->UpdateTeamBattleBox(pos, *id, data, Int(p, "ts").value_or(GameTime::getTime()));
    }
    teamRevMsg = std::move(waiting);
}

// Removes cards that have outlived the time limit of their kind, or whose index was put into
// teamRemoveIdx. Chat lines and other kinds have no limit here.
void ClanPanel::DropExpired() {
    for (std::size_t i = 0; i < chatMsgList.size();) {
        const BaseMsg& m = *chatMsgList[i];
        bool expired = false;
        switch (static_cast<BaseMsgType>(m.msgType)) {
        case BaseMsgType::TeamBattle: {
            // The cast relies on msgType matching the class; MergeMsgs drops records marked
            // TeamBattle that are not a TeamBattleMsg.
            auto& t = static_cast<const TeamBattleMsg&>(m);
            // A battle that has begun is held to a different limit from a team still waiting for
            // players.
            expired = Older(m.ts, t.isBattle ? GameConfig::TeamBattleDestroyTime : GameConfig::TeamBattleTime);
            break;
        }
        case BaseMsgType::AskClan: expired = Older(m.ts, GameConfig::AskTime); break;
        case BaseMsgType::Request: expired = Older(m.ts, GameConfig::RequestTime); break;
        default: break;
        }
        const bool marked = std::find(teamRemoveIdx.begin(), teamRemoveIdx.end(), m.idx) != teamRemoveIdx.end();
        if (expired || marked) RemoveCard(i);
        else ++i;
    }
    // The marks hold for one pass, whether or not a card was found for them.
    teamRemoveIdx.clear();
}

// Allows one feed request at a time. Flags raised meanwhile stay set, so the news is fetched once
// the running request is done. A check-in goes before plain news, whose flag also stays for a
// later frame.
void ClanPanel::StartFeedFetch() {
    if (isReceivingMsg) return;
    if (isAnyNewCheckIn) {
        isAnyNewCheckIn = false;
        SendSocket("REGISTER", true);
        SendSocket("CHECK_IN", true);
        FetchFeed(true);
    } else if (isAnyNewMsg) {
        isAnyNewMsg = false;
        FetchFeed(false);
    }
}

// Requests records for the player's legion from getNextIdx() on. The reply is bound to the present
// generation_, and a failed request releases isReceivingMsg under the same condition, so a late
// failure can't unblock a newer fetch.
void ClanPanel::FetchFeed(bool init) {
    auto me = Me();
    if (!me || me->clan.empty()) return;
    isReceivingMsg = true;
    engine::Ref<ClanPanel> self(this);
    const uint64_t gen = generation_;
    OutsiderIO::GetChatMsg(
        [self, gen, init](std::optional<std::vector<std::string>> texts, int lastIdx) {
            if (!self || self->generation_ != gen) return;
            if (init) self->InitNewMsg(std::move(texts), lastIdx);
            else self->HandleNewMsg(std::move(texts), lastIdx);
        },
        me->clan, getNextIdx(),
        // Without an answer the next announcement may fetch again.
        [self, gen] {
            if (self && self->generation_ == gen) self->isReceivingMsg = false;
        });
}

void ClanPanel::HandleNewMsg(std::optional<std::vector<std::string>> texts, int lastIdx) {
    // An empty reply whose lastIdx lies behind ours means that the feed has started over. With
    // msgIdx 40, a lastIdx of 3 causes a rebuild, while 40 just means there is nothing new. msgIdx
    // is set to 0 first, so the fetch that follows doesn't fall into the same case.
    if ((!texts || texts->empty()) && lastIdx < msgIdx) {
        msgIdx = 0;
        SetTeamId("");
        canInitView = true;
        InitView(false);
        return;
    }
    // The texts are merely stored here; Update turns them into cards in its next working frame.
    if (texts) BaseMsgCache.insert(BaseMsgCache.end(), texts->begin(), texts->end());
    isReceivingMsg = false;
    FeedShown(true);
}

void ClanPanel::InitNewMsg(std::optional<std::vector<std::string>> texts, int lastIdx) {
    HandleNewMsg(std::move(texts), lastIdx);
    // After a normal reply the flag is off. If it is still on, HandleNewMsg has called InitView,
    // and the reply to the new fetch will do the rest of this work.
    if (isReceivingMsg) return;  // rebuilt
    if (chatPanelView) chatPanelView->ScrollDwon(true);
    isAnyNewCheckIn = false;
    bool anyRequest = false, anyTeam = false;
    // The records of this reply are still text in BaseMsgCache, so this scan covers the cards that
    // were in the list before. InitChatMsg, set below, makes MergeCached repeat it for the new
    // ones.
    for (const auto& m : chatMsgList) {
        if (m->msgType == static_cast<int>(BaseMsgType::Request)) {
            anyRequest = true;
            if (std::find(donateList.begin(), donateList.end(), m->id) == donateList.end()) donateList.push_back(m->id);
        } else if (auto t = std::dynamic_pointer_cast<TeamBattleMsg>(m)) {
            anyTeam = true;
            if (std::find(teamList.begin(), teamList.end(), t->teamId) == teamList.end()) teamList.push_back(t->teamId);
        }
    }
    if (!anyRequest) lockDonate = false;
    // With teams on show, the lock holds until FetchTeamStates has its answer or fails.
    TeamBattleLock = anyTeam;
    InitChatMsg = true;
}

// ------------------------------------------------------------ team battles

void ClanPanel::SetTeamId(const std::string& id) {
    Outlog::Debug("SetTeamId........... " + id);
    teamId = id;
    // Without a live panel the id is stored but the menus are left as they are. Otherwise a team
    // holds the player on this panel with the menus off, and the empty id turns them on again.
    if (!inst) return;
    if (id.empty()) {
        MasterSeam::EnableMenus();
    } else {
        MasterSeam::ShowWhichPanel(1);
        MasterSeam::DisableMenus();
    }
}

// Without a team this opens the ship choice that leads to a new one, unless the lock is set. With
// a team, the same button scrolls to its card.
void ClanPanel::ShowSelectShip() {
    if (teamId.empty()) {
        if (TeamBattleLock) return;
        engine::Ref<ClanPanel> self(this);
        MasterSeam::ShowSelctShipPop([self] {
            if (self) self->ConfirmCreateTeam();
        }, true);
        return;
    }
    const int pos = LastCardOf(BaseMsgType::TeamBattle, teamId);
    if (pos >= 0 && chatPanelView) chatPanelView->ScrollToIndex(pos);
}

void ClanPanel::ConfirmCreateTeam() {
    TeamBattleLock = false;
    const std::string me = MyId();
    // The player's own id serves as the team id until the reply comes. It is assigned directly, so
    // the menus aren't touched yet, but ShowSelectShip already sees a team and can't offer a
    // second one. A failure or a reply without an id clears it.
    teamId = me;
    OutsiderIO::CreateTeamMsg(
        [](std::optional<std::string> id) {
            if (id) SetTeamId(*id);
            else SetTeamId("");
        },
        me, GetShipNowIndex(), [] { SetTeamId(""); });
}

// Runs the action only after the server's data lists the player as a member. A missing entry, a
// reply of another type or a failed request clears teamId, so a stale team doesn't keep the menus
// disabled.
void ClanPanel::TeamMatchTest(std::function<void()> action) {
    if (teamId.empty()) return;
    if (!InLegion()) {
        SetTeamId("");
        return;
    }
    const std::string me = MyId();
    OutsiderIO::GetTeamMsg(
        [action, me](std::shared_ptr<updateMsg> u) {
            auto t = std::dynamic_pointer_cast<TeamBattleUpdateMsg>(u);
            if (t && t->msgDic.find(me) != t->msgDic.end()) {
                if (action) action();
            } else {
                SetTeamId("");
            }
        },
        teamId, [] { SetTeamId(""); });
}

// ------------------------------------------------------------ members and parts

void ClanPanel::KickMySelf() {
    if (ClanWindowMag* w = ClanWindowMag::Get()) w->ClearWindow();
    canInitView = true;
    if (auto me = Me()) {
        // The legion is cleared before InitView, which then builds the layout for a player without
        // one.
        me->clan.clear();
        me->clanName.clear();
        me->job = -1;
        OutsiderIO::GetPlayerInfo([](std::shared_ptr<Player>) {}, me->id);
    }
    InitView(false);
    MasterSeam::RefreshTopClan();
    ClanWindowMag::ShowHint("You have been kicked");
}

// Answers a request to join. On success the card isn't touched here; an answer record in the feed
// replaces it through MergeMsgs. An error code other than 0 removes the card at once.
void ClanPanel::AskRequestJoin(const std::string& target, int index, bool confirm) {
    auto me = Me();
    if (!me) return;
    engine::Ref<ClanPanel> self(this);
    OutsiderIO::ConfirmClanMsg(
        [self, index](std::shared_ptr<ResponsePackage> p) {
            if (!self || !p) return;
            const auto* code = (*p)["errorCode"];
            if (!code || !code->is_number_integer() || code->get<int>() == 0) return;
            // The card is looked up by its feed index, because its position may have changed while
            // the request was running.
            for (std::size_t i = 0; i < self->chatMsgList.size(); ++i)
                if (self->chatMsgList[i]->idx == index) {
                    self->RemoveCard(i);
                    break;
                }
        },
        me->id, target, me->clan, index, confirm);
}

// Sends a donation and takes the reply into the profile. This part works without the panel; self
// is needed just to remove the card. The caller's callback gets the new counts while that card is
// still in the list.
void ClanPanel::DonateRequest(const std::string& target, int ship, int part, int count,
                              std::function<void(std::shared_ptr<RequestUpdateMsg>)> callback) {
    auto me = Me();
    if (!me) return;
    engine::Ref<ClanPanel> self(this);
    OutsiderIO::DonateStuffMsg(
        [self, target, callback](std::shared_ptr<ResponsePackage> p) {
            auto me = Me();
            if (!p || !me) return;
            const auto& d = p->data;
            // The round trip through text converts the reply's value to the JSON type that
            // UpdateDaily takes.
            if (auto it = d.find("daily"); it != d.end() && it->is_object()) UpdateDaily(nlohmann::json::parse(it->dump()));
            if (auto it = d.find("dock"); it != d.end())
                if (auto dock = kh_record::ParseRecord<Dock>(*it)) me->ModuleChanged(dock);
            if (auto g = Int(d, "gold")) {
                me->SetGold(static_cast<int>(*g));
                MasterSeam::RefreshTopCurrency();
            }
            if (auto it = d.find("statistic"); it != d.end() && it->is_object()) me->statistic = *it;
            // The profile has been updated by now, so data sent along with a failed donation is
            // taken too. A reply without a "success" flag counts as a success.
            bool ok = true;
            if (auto it = d.find("result"); it != d.end() && it->is_object())
                if (auto s = it->find("success"); s != it->end() && s->is_boolean()) ok = s->get<bool>();
            if (!ok) {
                ClanWindowMag::ShowHint("Donation failed");
                return;
            }
            auto u = std::make_shared<RequestUpdateMsg>();
            const auto requestCount = Int(d, "requestCount");
            u->count = static_cast<int>(requestCount.value_or(-1));
            u->donate = static_cast<int>(Int(d, "donateCount").value_or(-1));
            u->ts = Int(d, "ts").value_or(GameTime::getTime());
            if (callback) callback(u);
            if (requestCount && *requestCount == 0 && self) {
                const int pos = self->LastCardOf(BaseMsgType::Request, target);
                if (pos >= 0) self->RemoveCard(static_cast<std::size_t>(pos));
            }
        },
        me->id, target, ship, part, count, [] { ClanWindowMag::ShowHint("Donation failed"); });
}

// Returns 0 if the amount can be donated, or the first reason against it: 1 no profile, no quota
// or the quota used up, 2 still waiting for donateTs, 3 states being fetched, 4 more than is left.
// A unit of 10 gives a limit of 300; after 290 donated, 20 returns 4 and 10 returns 0.
int ClanPanel::GetDonateAva(int amount) const {
    auto me = Me();
    if (!me) return 1;
    const auto& rows = ShipOutsideDB::shipOutside.arenaDonate;
    // An arena without a row, or with an empty one, gives a unit of 0 and thereby result 1.
    const int unit = me->arena >= 0 && me->arena < static_cast<int>(rows.size()) && !rows[me->arena].empty()
                         ? rows[me->arena][0]
                         : 0;
    const int limit = unit * 30;
    const int donates = static_cast<int>(DailyValue(*me, "donates"));
    if (unit <= 0 || donates >= limit) return 1;
    if (GameTime::getTime() < DailyValue(*me, "donateTs")) return 2;
    if (lockDonate) return 3;
    if (limit - donates < amount) return 4;
    return 0;
}

// Removes the requests of this id that come after the given feed index, not the one at it. With
// index 50 and requests at 48, 50 and 53, just 53 goes.
void ClanPanel::AutoRemoveClosedRequest(const std::string& id, int index) {
    for (std::size_t i = 0; i < chatMsgList.size();) {
        const BaseMsg& m = *chatMsgList[i];
        if (m.msgType == static_cast<int>(BaseMsgType::Request) && m.id == id && m.idx > index) RemoveCard(i);
        else ++i;
    }
}

// Empty input is ignored. The text is copied out before the field is reset, and no card is added
// here.
void ClanPanel::SendChatMsg() {
    if (!chatPanelView) return;
    const std::string text = chatPanelView->GetChatValue();
    if (text.empty()) return;
    chatPanelView->ScrollDwon(false);
    OutsiderIO::SendChatMsg(MyId(), text);
    chatPanelView->ResetChatValue();
}

// Replaces the day's record as a whole, so keys missing from the new one are lost.
void ClanPanel::UpdateDaily(const nlohmann::json& daily) {
    auto me = Me();
    if (!me) return;
    if (!me->daily) me->daily = ResultDaily{};
    me->daily->raw = daily;
    Outlog::Debug("Daily Refresh");
}

void ClanPanel::CreateInitPlayer(std::shared_ptr<ResponsePackage> reply) {
    auto me = Me();
    if (!reply || !me) return;
    const auto& d = reply->data;
    // The job, the legion, its statistic and the day's record as the legion tab takes them.
    LegionState::ApplyClanReply(*me, d);
    if (auto g = Int(d, "gold")) me->SetGold(static_cast<int>(*g));
    if (auto g = Int(d, "gem")) me->gem = static_cast<int>(*g);
    // The profile must already carry the new legion at this point, since InitView chooses the
    // layout by it.
    canInitView = true;
    InitView(false);
    ClanWindowMag::ShowHint("You created a new legion");
    Outlog::Debug("id: " + me->id);
}

void ClanPanel::OpenRequestPanel() {
    engine::GameObject* go = ResourceLoader::CreateAndInitObject(SelectRequestPop::TEMPLATE, &transform());
    auto* pop = go ? go->GetComponent<SelectRequestPop>() : nullptr;
    if (!pop) return;
    // The callbacks capture nothing from this panel and read the profile when they run, so they
    // don't depend on its lifetime.
    pop->Show([](int ship, int part) {
        auto me = Me();
        if (!me) return;
        OutsiderIO::ReqeustStuffMsg(
            [](std::shared_ptr<Daily> d) {
                if (d) N_ClanPanel::UpdateDaily(*d);
            },
            me->id, ship, part);
    }, masterControl.get());
}

void ClanPanel::CreateClan() { N_ClanPanel::CreateClanFrom(createPanelView); }

void ClanPanel::HideSelf() {
    N_ClanPanel::SlideAway(gameObject(), leftPanel.get(), rightPanel.get(), showOffset, isGuideShow);
}

void ClanPanel::ShowGuide() { isGuideShow = N_ClanPanel::PutUpGuide(transform()); }

// ------------------------------------------------------------ reads

namespace {
// Returns a pointer into the shared ship table, or null for an index outside it; the readers below
// rest on this check.
const ShipBase* ShipRow(int ship) {
    const auto& b = ShipOutsideDB::shipOutside.shipsBase;
    return ship >= 0 && ship < static_cast<int>(b.size()) ? &b[static_cast<std::size_t>(ship)] : nullptr;
}
}  // namespace

// Checks both the ship and the category it names, and gives null if either lies outside its table.
const ShipCategory* ClanPanel::GetSHipCatgory(int ship) {
    const ShipBase* b = ShipRow(ship);
    const auto& cats = ShipOutsideDB::shipOutside.shipsCategory;
    if (!b || b->category < 0 || b->category >= static_cast<int>(cats.size())) return nullptr;
    return &cats[static_cast<std::size_t>(b->category)];
}

// Builds the image name from the upper-case ship name: a ship called "Alpha" with part 2 gives
// "ship_ALPHA_2". An unknown ship gives an empty name; the part number isn't checked.
std::string ClanPanel::GetShipPartImg(int ship, int part) {
    const ShipBase* b = ShipRow(ship);
    if (!b) return {};
    std::string upper = b->name;
    // std::toupper is undefined for negative values, which a plain char can hold, hence the step
    // through unsigned char.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return "ship_" + upper + "_" + std::to_string(part);
}

int ClanPanel::GetShipPartQuality(int ship) {
    const ShipBase* b = ShipRow(ship);
    return b ? b->quality : 0;
}

std::string ClanPanel::GetShipPartInfo(int ship, int part) {
    const ShipBase* b = ShipRow(ship);
    if (!b || part < 0 || part >= static_cast<int>(b->part.size())) return {};
    return b->part[static_cast<std::size_t>(part)];
}

// Reads the player's own stock from the dock, not the ship table. A missing profile, ship or part
// counts as 0.
int ClanPanel::GetRestPart(int ship, int part) {
    auto me = Me();
    if (!me || ship < 0 || ship >= static_cast<int>(me->dock.ships.size())) return 0;
    const auto& mods = me->dock.ships[static_cast<std::size_t>(ship)].modules;
    return part >= 0 && part < static_cast<int>(mods.size()) ? mods[static_cast<std::size_t>(part)] : 0;
}

int64_t ClanPanel::GetRequestTs() {
    auto me = Me();
    return me ? DailyValue(*me, "requestTs") : 0;
}

int ClanPanel::GetShipNowIndex() {
    auto me = Me();
    return me ? me->dock.GetLocalCurrent() : 0;
}

PopConfirmWindow* ClanPanel::ShowPopConfirmWindow(engine::Transform* parent) {
    engine::GameObject* go = ResourceLoader::CreateAndInitObject(ResourceLoader::UI_PATH + "PopConfirmWindow", parent);
    if (!go) return nullptr;
    auto* w = go->GetComponent<PopConfirmWindow>();
    // An object without the expected component would stay in the scene with nobody holding it, so
    // it is destroyed and the caller gets null.
    if (!w) engine::Destroy(go);
    return w;
}

// ------------------------------------------------------------ controls

void ClanPanel::procTouchUp(engine::GameObject* button) {
    if (!button) return;
    UIServices::PlayOE("ClickBtn");
    const std::string& n = button->name;
    auto me = Me();
    if (n == "ChatBtn") Select(ClanPanelType::Chat);
    else if (n == "SearchBtn") Select(ClanPanelType::Search);
    else if (n == "ClanBtn") Select(ClanPanelType::Clans);
    else if (n == "CreateBtn") Select(ClanPanelType::Create);
    else if (n == "SearchClanBtn") { if (searchPanelView) searchPanelView->Search(); }
    else if (n == "SelectBadgeBtn") { if (createPanelView) createPanelView->OpenLocationSelect(); }
    else if (n == "CreateClanBtn") CreateClan();
    else if (n == "AdSearchBtn") { if (searchPanelView) searchPanelView->OpenAdSearch(); }
    else if (n == "AdSearchCloseBtn") { if (searchPanelView) searchPanelView->CloseAdSearch(false); }
    else if (n == "SelectLocBtn") { if (searchPanelView) searchPanelView->OpenLocationSelect(); }
    else if (n == "PubOpenBtn") { if (searchPanelView) searchPanelView->SwitchPubOpen(); }
    else if (n == "TypeRedBtn") { if (createPanelView) createPanelView->clanPubRed(); }
    else if (n == "TypePlusBtn") { if (createPanelView) createPanelView->clanPubPlus(); }
    else if (n == "RequiredRedBtn") { if (createPanelView) createPanelView->trophiesReqRed(); }
    else if (n == "RequiredPlusBtn") { if (createPanelView) createPanelView->trophiesReqPlus(); }
    else if (n == "SendBtn") SendChatMsg();
    else if (n == "TeamBattleBtn") ShowSelectShip();
    else if (n == "ScrollDown") { if (chatPanelView) chatPanelView->ScrollDwon(false); }
    else if (n == "ClanInfoBtn") {
        if (me && !me->clan.empty())
            if (ClanWindowMag* w = ClanWindowMag::Get()) w->OpenWindow(ClanWindowType::Clan, me->clan);
    } else if (n == "RequestBtn") {
        // Without a chat view the state reads as 0 and the request panel opens. In state 2 the
        // hint repeats the waiting time from the label, so both show the same text.
        switch (chatPanelView ? chatPanelView->requestRef : 0) {
        case 0: OpenRequestPanel(); break;
        case 1: ClanWindowMag::ShowHint("Max request number is zero"); break;
        case 2: {
            std::string wait;
            if (chatPanelView && chatPanelView->requestTsLabel) wait = chatPanelView->requestTsLabel->text();
            ClanWindowMag::ShowHint("Next request need wait {0}", {wait});
            break;
        }
        default: break;
        }
    }
}
