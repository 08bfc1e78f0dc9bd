/*
 * Turns the legion's stored messages into records for the feed view and keeps the open ones
 * current. A load runs through AskFullLoad, FullLoad and ParseBatch, where Decode applies each
 * message's effect to the tracked lists and Add queues it for GetWaitMsg. Update takes over once
 * the donation and team replies are in: it handles one push event a step, then lets Sweep close
 * what is finished. Closing mostly takes two steps: a message or reply sets a record's ts, ttl or
 * count to zero, and the next Sweep removes it. Replies carry the generation_ they were asked
 * under, so those that arrive after a Reset are ignored.
 */
#include "lobby/legion/feed/ChatMsgData.h"

#include <algorithm>

#include "core/GameConfig.h"
#include "core/GameCoreSeam.h"
#include "core/GameTime.h"
#include "core/Outlog.h"
#include "session/ChatSocket.h"
#include "session/HttpConnection.h"
#include "session/MasterSeam.h"
#include "session/OutsiderIO.h"
#include "session/Player.h"
#include "ui/ClanWindowMag.h"

namespace {
// With MAX_MSG_COUNT at 200, the 801st remembered index drops the oldest 400 and leaves 401.
// Trimming in blocks saves an erase at the front for each new message.
constexpr int RECEIVED_KEEP = 4 * ChatMsgData::MAX_MSG_COUNT;
constexpr int RECEIVED_DROP = 2 * ChatMsgData::MAX_MSG_COUNT;
constexpr const char* RECONNECT_LISTENER = "ChatMsgData.Reconnect";

// remove_if calls the predicate exactly once for each element, and Sweep relies on this because
// its predicates also close the record. A predicate may change other lists, but not the one being
// filtered.
template <class L, class P>
void EraseIf(L& list, P pred) {
    list.erase(std::remove_if(list.begin(), list.end(), pred), list.end());
}
}  // namespace

std::string ChatMsgData::PlayerId() const { return player ? player->id : std::string(); }
std::string ChatMsgData::ClanId() const { return player ? player->clan : std::string(); }

// The limit itself counts as expired. A ts set to 0 makes a record look as old as the clock
// allows, which is how the other methods mark one for removal by Sweep.
bool ChatMsgData::Expired(int64_t ts, int64_t limit) const { return GameTime::getTime() - ts >= limit; }

// The player is replaced on every call, but the load starts only once until Reset lowers isStart.
// Without a legion nothing is loaded here, and Active can still start it later.
void ChatMsgData::Init(std::shared_ptr<Player> p, bool hasClan) {
    waitMsg = false;
    player = std::move(p);
    if (hasClan && !isStart) {
        isStart = true;
        StartLoad();
    }
}

void ChatMsgData::Active(std::function<void(const ClanInfo&)> onClan) {
    updateClanInfo = std::move(onClan);
    waitMsg = false;
    if (!isStart) {
        isStart = true;
        StartLoad();  // asks the legion record too
        return;
    }
    // Shown messages go in front of the waiting ones, so the new view gets them in their old
    // order. Their effects on the tracked lists aren't repeated, because queued records don't pass
    // through Decode again.
    if (msgInit) {
        // A newly built view receives every message again.
        std::deque<MsgPtr> all = std::move(showMsgList);
        all.insert(all.end(), waitMsgList.begin(), waitMsgList.end());
        waitMsgList = std::move(all);
        showMsgList.clear();
    }
    // The push queue is bounded and fills while the tab is closed: a fetch
    // from the last index covers what it dropped, and a failed load is
    // asked again here. The load also covers what the queue still holds (new
    // lines, donations and teams are all asked again), so that backlog goes:
    // taken one a step, each "NEW_MSG" of it would ask once more for nothing
    // and hold the events behind it.
    if (!loading_) {
        ChatSocket::ClearAction();
        // Once loaded, the catch-up is asked for unfiltered: a filter would cut the feed just
        // re-queued down to its last 60 messages and the sticky ones before them.
        AskFullLoad(!Initialized());
    }
    AskClan();
}

// Empties the lists before asking, so that nothing is tracked or shown twice. msgIdx is left alone
// here; Reset is what sends the next fetch back to index 1.
void ChatMsgData::StartLoad() {
    ChatSocket::ClearAction();  // what came before is in the load
    waitMsgList.clear();
    showMsgList.clear();
    revAllMsgList.clear();
    requestBoxList.clear();
    teamBattleList.clear();
    askLegionList.clear();
    challengeList.clear();
    AskFullLoad();
    AskClan();
    // The listener holds no pointer to the data. It looks the instance up when the socket's state
    // changes, so it does nothing if there is none by then.
    ChatSocket::AddStateListenner(RECONNECT_LISTENER, [](bool connected) {
        if (ChatMsgData::HasInstance()) ChatMsgData::Instance().Reconnect(connected);
    });
}

void ChatMsgData::AskClan() {
    if (!player) return;
    uint64_t gen = generation_;
    OutsiderIO::FindClanMsg(
        [this, gen](std::shared_ptr<ClanInfo> c) {
            // A record that names no legion says nothing of this one: the header keeps what it shows.
            if (gen != generation_ || !c || c->id.empty()) return;
            if (updateClanInfo) updateClanInfo(*c);
        },
        PlayerId(), ClanId());
}

void ChatMsgData::AskFullLoad(bool filter) {
    if (!player || !player->HasLegion()) return;
    // Raised before the request goes out, so a callback that ran inside the call would still find
    // the flag up and lower it.
    loading_ = true;
    uint64_t gen = generation_;
    OutsiderIO::GetChatMsg(
        [this, gen, filter](std::optional<std::vector<std::string>> messages, int idx) {
            // A stale reply must leave loading_ alone: Reset has already lowered it, and a newer
            // load may have raised it again.
            if (gen != generation_) return;
            loading_ = false;
            FullLoad(std::move(messages), idx, filter);
        },
        ClanId(), getNextIdx(),
        [this, gen] {
            if (gen != generation_) return;
            loading_ = false;
            LoadFailed();
        });
}

void ChatMsgData::LoadFailed() {
    // Asked again after a while (and at reconnection) until it loads.
    uint64_t gen = generation_;
    FlowSeam::DelayInvoke(
        [gen] {
            if (!ChatMsgData::HasInstance()) return;
            ChatMsgData& d = ChatMsgData::Instance();
            // A load whose team and donation asks both fail schedules two retries. The first to
            // run raises loading_, and the second stops here while that load is in flight. A retry
            // starts after msgIdx, so messages already taken aren't fetched again, but the team
            // and donation asks are repeated for all records still tracked.
            if (gen != d.generation_ || !d.isStart || d.loading_ || d.Initialized()) return;
            d.AskFullLoad();
        },
        RELOAD_DELAY);
}

// The order matters: parsing fills the tracked lists, and Sweep then removes expired entries so
// the server isn't asked about them. The feed counts as initialized only when both follow-up asks
// have set their flags; an empty list sets its flag at once, since no reply would come to do it. A
// load without messages still runs both asks.
void ChatMsgData::FullLoad(std::optional<std::vector<std::string>> messages, int lastIdx, bool filter) {
    ParseBatch(messages, lastIdx);
    if (filter) FilterWaitList();
    Sweep();
    uint64_t gen = generation_;

    std::vector<std::string> teamIds;
    for (const auto& t : teamBattleList) teamIds.push_back(t->teamId);
    if (teamIds.empty()) {
        teamBattleInit = true;
    } else {
        OutsiderIO::N_GetTeamsMsg(
            [this, gen](std::shared_ptr<TeamBattleMsgList> list) {
                if (gen != generation_) return;
                if (!list) {
                    LoadFailed();
                    return;
                }
                // The team is looked up again because its card may have been closed while the
                // reply was under way; an unknown id is skipped.
                for (auto& team : list->teams) {
                    if (std::shared_ptr<TeamBattleMsg> tracked = FindTeam(team.teamId)) TakeMembers(*tracked, team);
                }
                teamBattleInit = true;
            },
            PlayerId(), teamIds,
            [this, gen] {
                if (gen == generation_) LoadFailed();
            });
    }

    if (requestBoxList.empty()) {
        donatInit = true;
    } else {
        std::vector<RequestMsg> parts;
        for (const auto& r : requestBoxList) parts.push_back(*r);
        OutsiderIO::N_ListDonateMsg(
            [this, gen](std::vector<DonateReceive> donates, int64_t) {
                if (gen != generation_) return;
                // The server's record replaces the provisional one made in Decode, where the count
                // starts at the full amount.
                for (const auto& d : donates)
                    if (std::shared_ptr<RequestMsg> r = FindRequest(d.id))
                        r->receive = std::make_shared<DonateReceive>(d);
                donatInit = true;
            },
            PlayerId(), parts,
            [this, gen] {
                if (gen == generation_) LoadFailed();
            });
    }
}

// Shared by full loads and "NEW_MSG" fetches. Once needKick is set, batches are ignored and msgIdx
// stays where it is. waitMsg is lowered in either case, because Update does nothing while it is
// up.
void ChatMsgData::ParseBatch(const std::optional<std::vector<std::string>>& messages, int lastIdx) {
    if (messages && !needKick) {
        msgIdx = lastIdx;
        // Shared by the whole batch, so several kick lines about the player lead to one profile
        // request, not one each.
        bool kickCheck = true;
        for (const auto& text : *messages) Add(Decode(text, kickCheck));
    }
    waitMsg = false;
}

std::shared_ptr<TeamBattleMsg> ChatMsgData::FindTeam(const std::string& teamId) const {
    for (const auto& t : teamBattleList)
        if (t->teamId == teamId) return t;
    return nullptr;
}

// Moves the table out of `fresh`, so the caller must not read its members afterwards. needUpdate
// marks the tracked record as changed.
void ChatMsgData::TakeMembers(TeamBattleMsg& tracked, TeamBattleMsg& fresh) {
    fresh.Init();
    tracked.teamData = std::move(fresh.teamData);
    tracked.needUpdate = true;
    // A join or a team whose answer was lost on the way still counts on the server, and
    // the member table is its word: a player in no team who is listed is in this one,
    // so its start takes him into the battle with the others and its card lets him leave.
    const std::string me = PlayerId();
    const bool listed = !me.empty() && tracked.teamData.find(me) != tracked.teamData.end();
    if (listed && !tracked.isBattle && !FlowSeam::HasInTeam() && FlowSeam::joinTeam) FlowSeam::joinTeam(tracked.teamId);
}

std::shared_ptr<RequestMsg> ChatMsgData::FindRequest(const std::string& id) const {
    for (const auto& r : requestBoxList)
        if (r->id == id) return r;
    return nullptr;
}

// Applies a message's effect and returns the record if it should get a card. Null doesn't mean
// nothing happened: a team's cancel or start changes the tracked card and shows no line of its
// own. The casts below rely on DecodeFeedMsg building the record type that belongs to each
// msgType.
ChatMsgData::MsgPtr ChatMsgData::Decode(const std::string& text, bool& kickCheck) {
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return nullptr;
    // A message seen before (an earlier batch, a reconnection fetch) has
    // already had its effect on the tracked lists.
    if (auto i = j.find("idx"); i != j.end() && i->is_number_integer()) {
        int idx = i->get<int>();
        if (std::find(revAllMsgList.begin(), revAllMsgList.end(), idx) != revAllMsgList.end()) return nullptr;
    }
    MsgPtr m = DecodeFeedMsg(j);
    if (!m) return nullptr;
    const uint64_t gen = generation_;
    switch (static_cast<BaseMsgType>(m->msgType)) {
        case BaseMsgType::Kick:
        case BaseMsgType::Clear: {
            auto sys = std::static_pointer_cast<SysMsg>(m);
            if (kickCheck && !sys->msg.id.empty() && sys->msg.id == PlayerId()) {
                kickCheck = false;
                // A kick line may be old, and the player may have joined a legion since. So the
                // line only prompts a look at the profile, and needKick is raised only if that
                // profile names no legion.
                OutsiderIO::GetPlayerInfo(
                    [this, gen](std::shared_ptr<Player> p) {
                        if (gen != generation_ || !p || !player) return;
                        // A refusal reads as a profile of no one: it confirms no kick.
                        if (p->id.empty()) return;
                        if (p->daily && p->daily->raw.is_object() && p->daily->raw.contains("clanTs")) {
                            if (!player->daily) player->daily = ResultDaily{};
                            if (!player->daily->raw.is_object()) player->daily->raw = nlohmann::json::object();
                            player->daily->raw["clanTs"] = p->daily->raw["clanTs"];
                        }
                        if (!p->HasLegion()) needKick = true;
                    },
                    PlayerId());
            }
            return m;
        }
        case BaseMsgType::Request: {
            auto r = std::static_pointer_cast<RequestMsg>(m);
            // Sweep closes a request whose count is 0, so the count starts at the full amount and
            // the card stays open until the server's figure arrives.
            r->receive->count = r->max;
            if (Expired(r->ts, GameConfig::RequestTime)) return nullptr;
            requestBoxList.push_back(r);
            return m;
        }
        case BaseMsgType::AskChallenge:
            if (std::static_pointer_cast<AskLegionMsg>(m)->status == static_cast<int>(AskChallengeStatus::accept)) {
                ClanWindowMag* mag = ClanWindowMag::Get();
                if (mag && mag->mastercontrol.get()) MasterSeam::CheckChallengeListRefresh();
            }
            [[fallthrough]];
        case BaseMsgType::AskClan: {
            auto a = std::static_pointer_cast<AskLegionMsg>(m);
            if (Expired(a->ts, GameConfig::AskTime)) return nullptr;
            // Status 0 opens an ask; any other status answers the one whose idx equals this
            // message's msgIdx. An answer with msgIdx 41 sets ts of ask 41 to 0, Sweep then
            // removes that card, and the answer is shown as its own line.
            if (a->status == 0) {
                askLegionList.push_back(a);
            } else {
                for (const auto& open : askLegionList)
                    if (open->idx == a->msgIdx) {
                        open->ts = 0;
                        break;
                    }
            }
            return m;
        }
        case BaseMsgType::TeamBattle: {
            auto t = std::static_pointer_cast<TeamBattleMsg>(m);
            if (Expired(t->ts, GameConfig::TeamBattleTime)) return nullptr;
            std::shared_ptr<TeamBattleMsg> tracked = FindTeam(t->teamId);
            switch (static_cast<TeamBattleStatus>(t->status)) {
                case TeamBattleStatus::CANCEL:
                    if (tracked) tracked->ts = 0;
                    if (FlowSeam::leaveTeam) FlowSeam::leaveTeam(t->teamId);
                    return nullptr;
                case TeamBattleStatus::START:
                    if (!tracked) return nullptr;
                    // A member's card is closed, the battle started and only then the team left,
                    // so the team is still held when the battle hook runs.
                    if (FlowSeam::hasInTeamId && FlowSeam::hasInTeamId(t->teamId)) {
                        tracked->ts = 0;
                        if (FlowSeam::startTeamBattle) FlowSeam::startTeamBattle(t->teamId);
                        if (FlowSeam::leaveTeam) FlowSeam::leaveTeam(t->teamId);
                    } else {
                        // Started without us: the card shows it running from now.
                        tracked->isBattle = true;
                        // The newer ts gives the running battle a fresh TeamBattleTime, counted
                        // from its start and not from the team's creation.
                        tracked->ts = t->ts;
                    }
                    return nullptr;
                case TeamBattleStatus::CREATE:
                    t->Init();
                    teamBattleList.push_back(t);
                    return m;
                default:
                    return m;
            }
        }
        case BaseMsgType::BattleResult: {
            auto b = std::static_pointer_cast<BattleResultMsg>(m);
            if (std::shared_ptr<TeamBattleMsg> tracked = FindTeam(b->teamId)) tracked->ts = 0;
            return m;
        }
        case BaseMsgType::Challenge: {
            auto c = std::static_pointer_cast<AskLegionMsg>(m);
            // A ttl of 0 meets Sweep's closing test for both a waiting room (status 0) and a
            // running one (status 1). The status is compared too, so the card of another stage of
            // the same room isn't touched.
            auto closeRoom = [this, &c](int status) {
                for (const auto& open : challengeList)
                    if (open->roomId == c->roomId && open->status == status) {
                        open->ttl = 0;
                        break;
                    }
            };
            switch (static_cast<ChallengeBoxStatus>(c->status)) {
                case ChallengeBoxStatus::create:
                    if (GameTime::getTime() >= c->ttl) return nullptr;
                    challengeList.push_back(c);
                    return m;
                case ChallengeBoxStatus::battle:
                    closeRoom(0);
                    challengeList.push_back(c);
                    return m;
                case ChallengeBoxStatus::cancel:
                    closeRoom(0);
                    return nullptr;
                case ChallengeBoxStatus::over:
                    // A room can end while its battle card is up or while it still waits, so both
                    // stages are closed before the result is added.
                    closeRoom(1);
                    closeRoom(0);
                    challengeList.push_back(c);
                    return m;
                default:
                    return m;
            }
        }
        default:
            return m;  // chat, membership lines, renames
    }
}

void ChatMsgData::Add(const MsgPtr& m) {
    if (!m) return;
    // Decode has made this check on the raw "idx" already; here it covers the idx the record ended
    // up with.
    if (std::find(revAllMsgList.begin(), revAllMsgList.end(), m->idx) != revAllMsgList.end()) return;
    revAllMsgList.push_back(m->idx);
    if (static_cast<int>(revAllMsgList.size()) > RECEIVED_KEEP)
        revAllMsgList.erase(revAllMsgList.begin(), revAllMsgList.begin() + RECEIVED_DROP);
    waitMsgList.push_back(m);
}

// Thins out only the older part of the queue. With 100 waiting, the first 40 keep just their
// sticky messages and the last 60 stay whole, in order.
void ChatMsgData::FilterWaitList() {
    const int n = static_cast<int>(waitMsgList.size());
    if (n <= NOT_FILTER_COUNT) return;
    std::deque<MsgPtr> kept;
    for (int i = 0; i < n - NOT_FILTER_COUNT; ++i)
        if (IsStickyMsgType(waitMsgList[i]->msgType)) kept.push_back(waitMsgList[i]);
    kept.insert(kept.end(), waitMsgList.end() - NOT_FILTER_COUNT, waitMsgList.end());
    waitMsgList = std::move(kept);
}

// Hands out the next message and caps the shown list. At 201 shown, i runs from 0 to 140, so the
// oldest message that isn't sticky goes and the newest 60 are left alone. If those 141 are all
// sticky, nothing is removed and the list grows past the cap.
ChatMsgData::MsgPtr ChatMsgData::GetWaitMsg() {
    if (waitMsgList.empty()) return nullptr;
    MsgPtr m = waitMsgList.front();
    waitMsgList.pop_front();
    showMsgList.push_back(m);
    const int count = static_cast<int>(showMsgList.size());
    if (count > MAX_MSG_COUNT) {
        for (int i = 0; i <= count - NOT_FILTER_COUNT - 1; ++i)
            if (NeedFilterType(showMsgList[i]->msgType)) {
                // The card holds the same record and learns from this flag that it has left the
                // list.
                showMsgList[i]->destory = true;
                showMsgList.erase(showMsgList.begin() + i);
                break;
            }
    }
    return m;
}

// Events stay in the socket's queue until the first load is complete, and again while a "NEW_MSG"
// fetch is out. This way a donation or team event is handled after the messages that came before
// it.
void ChatMsgData::Update() {
    if (!Initialized() || waitMsg) return;
    msgInit = true;
    if (std::optional<BatAction> e = ChatSocket::GetAction()) OnEvent(*e);
    Sweep();
}

void ChatMsgData::OnEvent(const BatAction& e) {
    const std::string& name = e.GetCurrentOrder();
    const uint64_t gen = generation_;
    if (name == "NEW_MSG") {
        // Holds Update back until ParseBatch or the failure callback lowers it.
        waitMsg = true;
        OutsiderIO::GetChatMsg(
            [this, gen](std::optional<std::vector<std::string>> messages, int idx) {
                if (gen == generation_) ParseBatch(messages, idx);
            },
            ClanId(), getNextIdx(),
            // A fetch that ends without a reply must not stop the feed.
            [this, gen] {
                if (gen == generation_) waitMsg = false;
            });
    } else if (name == "NEW_DONATE") {
        std::optional<std::string> id = e.TextMember("id");
        std::optional<int64_t> count = e.IntMember("count");
        if (!id || !count) return;
        // Clamped before the cast so that the value fits an int. A count of -5 becomes 0, which
        // makes the next Sweep close the request.
        if (std::shared_ptr<RequestMsg> r = FindRequest(*id))
            r->receive->count = static_cast<int>(std::clamp<int64_t>(*count, 0, 1 << 30));
    } else if (name == "REFRESH_TEAM") {
        std::optional<std::string> teamId = e.GetId();
        if (!teamId) return;
        if (!teamAsk_.Busy()) return AskTeam(*teamId);
        // A waiting team is queued once. The team being asked for right now isn't in the queue, so
        // a refresh for it is added and its newer state gets fetched.
        if (std::find(teamsToAsk_.begin(), teamsToAsk_.end(), *teamId) == teamsToAsk_.end())
            teamsToAsk_.push_back(*teamId);
    }
}

void ChatMsgData::AskTeam(const std::string& teamId) {
    const uint64_t gen = generation_;
    teamAsk_.Begin();
    OutsiderIO::N_GetTeamMsg(
        [this, gen](std::shared_ptr<TeamBattleMsg> t) {
            if (gen != generation_) return;
            if (t && t->success)
                if (std::shared_ptr<TeamBattleMsg> tracked = FindTeam(t->teamId)) TakeMembers(*tracked, *t);
            // Runs for a refused reply as well, or the teams behind it would wait for good.
            TeamAnswered();
        },
        teamId,
        [this, gen] {
            if (gen == generation_) TeamAnswered();
        });
}

// Whichever way the last ask ended, the next team waiting is asked for.
void ChatMsgData::TeamAnswered() {
    teamAsk_.End();
    if (teamsToAsk_.empty()) return;
    // Copied, since pop_front destroys the string a reference would point to.
    const std::string next = teamsToAsk_.front();
    teamsToAsk_.pop_front();
    AskTeam(next);
}

void ChatMsgData::RemoveShown(int type, int idx) {
    EraseIf(showMsgList, [&](const MsgPtr& s) { return s->msgType == type && s->idx == idx; });
}

// Reaches the card through the shared record and takes the message off the shown list. One that
// still waits stays queued, with destory already set.
void ChatMsgData::Close(const MsgPtr& m) {
    m->destory = true;
    RemoveShown(m->msgType, m->idx);
}

void ChatMsgData::Sweep() {
    EraseIf(requestBoxList, [this](const std::shared_ptr<RequestMsg>& r) {
        if (r->receive->count != 0 && !Expired(r->ts, GameConfig::RequestTime)) return false;
        Close(r);
        return true;
    });
    const std::string me = PlayerId();
    EraseIf(teamBattleList, [this, &me](const std::shared_ptr<TeamBattleMsg>& t) {
        if (!Expired(t->ts, GameConfig::TeamBattleTime)) return false;
        // An expired team that still lists the player is left locally too, so he isn't held in a
        // team whose card is gone.
        if (!me.empty() && t->teamData.find(me) != t->teamData.end() && FlowSeam::leaveTeam)
            FlowSeam::leaveTeam(t->teamId);
        Close(t);
        return true;
    });
    EraseIf(askLegionList, [this](const std::shared_ptr<AskLegionMsg>& a) {
        if (!Expired(a->ts, GameConfig::AskTime)) return false;
        Close(a);
        return true;
    });
    const int64_t now = GameTime::getTime();
    EraseIf(challengeList, [this, now](const std::shared_ptr<AskLegionMsg>& c) {
        // A waiting challenge ends when its ttl passes. A running battle ignores the clock and
        // ends only once closeRoom has set its ttl to 0.
        bool closed = (c->status == 0 && now >= c->ttl) || (c->status == 1 && c->ttl == 0);
        if (!closed) return false;
        Close(c);
        return true;
    });
}

// Only marks the team. The card goes at the next Sweep, which Update skips while a fetch is out.
void ChatMsgData::CloseTeamBattleBox(const std::string& teamId) {
    if (std::shared_ptr<TeamBattleMsg> t = FindTeam(teamId)) t->ts = 0;
}

void ChatMsgData::Reconnect(bool connected) {
    if (!connected || !player || !player->HasLegion() || !isStart || loading_) return;
    // Loaded: fetch what came while the socket was down. Not loaded: the
    // failed load is asked again.
    AskFullLoad();
}

// Raising generation_ makes replies under way return early, so the flags they would have lowered,
// such as loading_ and the team ask, are lowered here by hand. player and updateClanInfo are kept.
// With msgIdx back at 0 the next load asks from index 1.
void ChatMsgData::Reset() {
    isStart = needKick = waitMsg = donatInit = teamBattleInit = msgInit = false;
    msgIdx = 0;
    // Cards keep their records; the data lets go of them.
    waitMsgList = {};
    showMsgList = {};
    revAllMsgList = {};
    requestBoxList = {};
    teamBattleList = {};
    askLegionList = {};
    challengeList = {};
    ++generation_;
    loading_ = false;
    teamAsk_.End();
    teamsToAsk_.clear();
}

// Init may create the instance, while Reset checks for one first so that leaving doesn't build the
// data just to empty it.
void InstallChatMsgDataHooks() {
    CoreSeam::chatMsgDataInit = [](const std::shared_ptr<Player>& p, bool hasClan) {
        ChatMsgData::Instance().Init(p, hasClan);
    };
    CoreSeam::chatMsgDataReset = [] {
        if (ChatMsgData::HasInstance()) ChatMsgData::Instance().Reset();
    };
}
