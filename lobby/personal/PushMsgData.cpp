/*
 * Turns push events into changes of the player's profile, flags for the room and challenge
 * screens, and entries in bounded notice queues. AddNewMsg picks a handler by the event's order,
 * and the getters hand the queued notices out one at a time, oldest first. News of joining a
 * legion has two roads, the pushed confirmation and the profile asked for at a reconnection; both
 * end in JoinLegion. Init has to run at login before Connected is reported, because linkSeen
 * decides whether a connection counts as a reconnection.
 */
#include "lobby/personal/PushMsgData.h"

#include "lobby/personal/mail/MailSystem.h"

#include <limits>

#include "core/GameConfig.h"
#include "core/GameCoreSeam.h"
#include "core/GameTime.h"
#include "core/Outlog.h"
#include "session/OutsiderIO.h"
#include "session/Player.h"
#include "session/LobbyMarks.h"
#include "ui/UIServices.h"
#include "session/PlayerSession.h"

namespace {

// The profile's daily record as an object, made when it has none.
nlohmann::json& DailyRaw(Player& pd) {
    if (!pd.daily) pd.daily = ResultDaily{};
    // Indexing by key throws on a json value that is an array, a text or a number, so anything but
    // an object is replaced before the callers write into it.
    if (!pd.daily->raw.is_object()) pd.daily->raw = nlohmann::json::object();
    return pd.daily->raw;
}

// An integer member of a profile's object, when it has one.
template <class Json>
std::optional<int64_t> IntMember(const Json& o, const char* key) {
    if (!o.is_object()) return std::nullopt;
    auto it = o.find(key);
    // Only a whole number counts: 12 gives 12, while 12.0, "12" and null give none.
    if (it == o.end() || !it->is_number_integer()) return std::nullopt;
    return it->template get<int64_t>();
}

// Appends, first giving up the oldest entry at the limit: with 256 waiting, the next one pushes
// out the first and the size stays 256.
template <class T>
void Keep(std::deque<T>& q, T v) {
    if (q.size() >= PushMsgData::QUEUE_LIMIT) q.pop_front();
    q.push_back(std::move(v));
}

// Moves the oldest entry out of the queue; an empty queue gives none, so a caller can go on taking
// until it gets none.
template <class T>
std::optional<T> Take(std::deque<T>& q) {
    if (q.empty()) return std::nullopt;
    T v = std::move(q.front());
    q.pop_front();
    return v;
}

}  // namespace

// Notices of the login before must not reach this one, so the queues are emptied here. The
// getMails callback and the dropped count are left as they are.
void PushMsgData::Init() {
    MailSystem::Instance().Reset();
    joinRev.clear();
    kickRev.clear();
    donateRev.clear();
    newTeamRev.clear();
    onlineRev.clear();
    // A login onto a link that is already up: its next connection is a reconnection.
    linkSeen = ChatSocket::IsOpen();
    ++initCalls;
}

// Each getter removes what it returns, so a notice reaches only the first caller that asks for it.
std::optional<std::string> PushMsgData::GetJoinRev() { return Take(joinRev); }
std::optional<std::string> PushMsgData::GetKickRev() { return Take(kickRev); }
std::optional<DonateRevOp> PushMsgData::GetDonateRev() { return Take(donateRev); }
std::optional<DonateRevOp> PushMsgData::GetNewTeamRev() { return Take(newTeamRev); }
std::optional<OnlineMsg> PushMsgData::GetOnLine() { return Take(onlineRev); }

// Returns nothing, which lets a handler log and leave in one statement: return Drop(a, why).
void PushMsgData::Drop(const BatAction& a, const std::string& why) {
    ++dropped;
    Outlog::Warn("push " + a.GetCurrentOrder() + " dropped: " + why);
}

void PushMsgData::AddNewMsg(const BatAction& a) {
    const std::string& order = a.GetCurrentOrder();
    if (order == ChatSocket::CLAN_CONFIRM) {
        ClanConfirmed(a);
    } else if (order == ChatSocket::CHALLENGE_REFRESH) {
        // Only a flag is raised and no payload is read, so this event is never dropped for its
        // shape.
        ChallengeModuleMarks::listRoomsRefresh = true;
    } else if (order == ChatSocket::NEW_MAIL) {
        if (getMails) getMails();
        else Outlog::Debug("push NEW_MAIL: no mailbox sync");
    } else if (order == ChatSocket::NEW_DONATE) {
        NewDonate(a);
    } else if (order == ChatSocket::ROOM_REFRESH) {
        RoomRefresh();
    } else if (order == ChatSocket::ONLINE) {
        Online(a);
    } else if (order == ChatSocket::LEAGION_JOB) {
        ClanJob(a);
    } else if (order == ChatSocket::NEW_TEAM) {
        NewTeam(a);
    }
    // Other events are for the legion screens, which take them from the socket's queue.
}

std::optional<DonateRevOp> PushMsgData::ReadDonateRev(const nlohmann::json& payload, std::string* why) {
    return ReadDonateRevOp(payload, why);
}

// The profile is checked before the payload, so a confirmation for a player already in a legion is
// ignored without a warning and without counting as dropped.
void PushMsgData::ClanConfirmed(const BatAction& a) {
    auto pd = PlayerSession::Profile();
    if (!pd || pd->HasLegion()) return;  // already in a legion: nothing
    if (!a.GetPackage().is_object()) return Drop(a, "not an object");
    kh_record::ReadError err;
    auto c = kh_record::ParseRecord<ClanConfirm>(a.GetPackage(), &err);
    if (!c) return Drop(a, err.where + ": " + err.what);
    // A confirmation that names no legion would leave the player in none.
    if (c->clan.empty()) return Drop(a, "no legion id");
    // Keys the payload lacks go on as none, so JoinLegion leaves the profile's own values alone
    // instead of writing a default over them.
    JoinLegion(*pd, *c, kh_record::Has(*c, "donateTs") ? std::optional<int64_t>(c->donateTs) : std::nullopt,
               kh_record::Has(*c, "statisticClan") ? std::optional<int>(c->statisticClan) : std::nullopt);
}

// Shared by the push and the reconnection. FlowSeam::JoinClan comes last so that it runs with the
// legion fields already set.
void PushMsgData::JoinLegion(Player& pd, const ClanConfirm& c, std::optional<int64_t> donateTs,
                             std::optional<int> statisticClan) {
    Keep(joinRev, UIServices::Format(UIServices::Translate("{0} joined the legion"), {UIServices::Translate("You")}));
    pd.job = c.job;  // -1 when the payload has none
    pd.clan = c.clan;
    pd.clanName = c.clanName;
    if (donateTs) DailyRaw(pd)["donateTs"] = *donateTs;
    if (statisticClan) {
        if (!pd.statistic.is_object()) pd.statistic = nlohmann::ordered_json::object();
        pd.statistic["clan"] = *statisticClan;
    }
    FlowSeam::JoinClan();
}

// After an Init with the socket closed, the first connection only sets linkSeen and the second
// asks the lobby. After an Init with the socket open, the first one already asks.
void PushMsgData::Connected(bool connected) {
    if (!connected) return;
    if (!linkSeen) {  // the login's own connection: its profile is fresh
        linkSeen = true;
        return;
    }
    auto pd = PlayerSession::Profile();
    if (!pd || pd->id.empty() || pd->HasLegion()) return;
    // An acceptance into a legion while the link was down came with no
    // "CLAN_CONFIRM": the lobby's profile tells it.
    const std::string id = pd->id;
    OutsiderIO::GetPlayerInfo(
        [id](std::shared_ptr<Player> p) {
            // The reply comes later: by then another account may be logged in, or a pushed
            // confirmation may have set the legion. The profile is therefore fetched and checked
            // again.
            auto pd = PlayerSession::Profile();
            if (!p || !pd || pd->id != id || p->id != id || pd->HasLegion() || !p->HasLegion()) return;
            ClanConfirm c;
            c.job = p->job;
            c.clan = p->clan;
            c.clanName = p->clanName;
            std::optional<int> statisticClan;
            if (auto v = IntMember(p->statistic, "clan")) statisticClan = static_cast<int>(*v);
            JoinLegion(*pd, c, p->daily ? IntMember(p->daily->raw, "donateTs") : std::nullopt, statisticClan);
        },
        id);
}

void PushMsgData::NewDonate(const BatAction& a) {
    std::string why;
    auto op = ReadDonateRev(a.GetPackage(), &why);
    if (!op) return Drop(a, why);
    auto pd = PlayerSession::Profile();
    if (!pd || op->id != pd->id) return;  // another player's request
    // These keys choose the ship, the slot and the parts, so each must be present and not null
    // before the fleet is touched. A missing donateCount is no reason to drop.
    for (const char* key : {"shipId", "moduleIdx", "parts"})
        if (!a.GetPackage().contains(key) || a.GetPackage()[key].is_null()) return Drop(a, std::string("no ") + key);
    Ship* ship = pd->dock.ShipAt(op->shipId);
    if (!ship) return Drop(a, "ship " + std::to_string(op->shipId) + " is not in the fleet");
    if (!ship->AddModule(op->moduleIdx, op->parts, op->donateCount))
        return Drop(a, "part slot " + std::to_string(op->moduleIdx) + " is not on the ship");
    // Queued only after the ship took the parts, so no notice announces a donation that was
    // refused.
    Keep(donateRev, *op);
}

// A player in neither a room nor a challenge gets no flag; the event then does nothing.
void PushMsgData::RoomRefresh() {
    if (FlowSeam::CheckInRoom()) RoomModuleMarks::hasNewNotice = true;
    else if (FlowSeam::CheckInChallenge()) ChallengeModuleMarks::hasNewNotice = true;
}

void PushMsgData::Online(const BatAction& a) {
    auto num = a.GetId();  // a text, or a whole number's digits
    if (!num) return Drop(a, "not a count");
    OnlineMsg m;
    m.num = *num;
    Keep(onlineRev, std::move(m));
}

// The range is checked before the cast to int: 3000000000 would not fit a 32-bit int and is
// dropped, not turned into another number.
void PushMsgData::ClanJob(const BatAction& a) {
    auto job = a.GetIndex();  // a whole number or its decimal text
    if (!job || *job < std::numeric_limits<int>::min() || *job > std::numeric_limits<int>::max())
        return Drop(a, "not a job number");
    auto pd = PlayerSession::Profile();
    if (!pd) return;
    // A negative job means removal from the legion; zero and above is the new job and goes
    // straight into the profile.
    if (*job < 0) {
        // Removed: the legion fields stay until the top bar takes the notice.
        DailyRaw(*pd)["clanTs"] = GameTime::getTime() + GameConfig::CLAN_TS;
        Keep(kickRev, UIServices::Translate("You've been kicked out from the legion"));
        return;
    }
    pd->job = static_cast<int>(*job);
}

// Unlike NewDonate, this takes requests of any player and leaves the profile alone: it only queues
// them.
void PushMsgData::NewTeam(const BatAction& a) {
    std::string why;
    auto op = ReadDonateRev(a.GetPackage(), &why);
    if (!op) return Drop(a, why);
    Keep(newTeamRev, *op);
}
