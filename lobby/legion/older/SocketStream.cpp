/*
 * Drains the chat socket's pending actions and sorts them by order name into bounded queues, one
 * per kind of reader. The getters run Sort first and then move the oldest entry out of their own
 * queue, so a call by one reader also fills the queues of the others. The clan confirmation is
 * held as a single value instead of a queue. Actions whose name matches no branch are taken off
 * the socket and dropped.
 */
#include "lobby/legion/older/SocketStream.h"

#include <string>

#include "core/Outlog.h"
#include "session/Player.h"
#include "session/PlayerSession.h"

namespace {

// Dereferences the queue without a test, so Sort must create all four first. At QUEUE_LIMIT the
// oldest entry is dropped to make room, which favours recent actions when nobody reads.
template <class T>
void Keep(std::unique_ptr<std::deque<T>>& q, T v) {
    if (q->size() >= SocketStream::QUEUE_LIMIT) q->pop_front();
    q->push_back(std::move(v));
}

template <class T>
std::optional<T> Take(std::unique_ptr<std::deque<T>>& q) {
    if (!q || q->empty()) return std::nullopt;
    T v = std::move(q->front());
    q->pop_front();
    return v;
}

bool Is(const std::string& name, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (name == n) return true;
    return false;
}

}  // namespace

void SocketStream::Sort() {
    if (!LegionAction) LegionAction = std::make_unique<std::deque<BatAction>>();
    if (!LeagueAction) LeagueAction = std::make_unique<std::deque<BatAction>>();
    if (!DonateRev) DonateRev = std::make_unique<std::deque<DonateRevOp>>();
    if (!NewTeamRev) NewTeamRev = std::make_unique<std::deque<DonateRevOp>>();
    while (auto a = ChatSocket::GetAction()) {
        const std::string& name = a->GetCurrentOrder();
        if (name == ChatSocket::CLAN_CONFIRM) {
            kh_record::ReadError err;
            std::shared_ptr<ClanConfirm> c;
            if (a->GetPackage().is_object()) c = kh_record::ParseRecord<ClanConfirm>(a->GetPackage(), &err);
            else err.what = "not an object";
            // A valid confirmation replaces an unread one, while a bad package is logged and
            // leaves the earlier value alone.
            if (c) clanConfirm = std::move(*c);
            else Outlog::Warn("older panel: CLAN_CONFIRM dropped: " + err.where + " " + err.what);
        } else if (Is(name, {ChatSocket::LEAGUE_CHECK_IN, ChatSocket::LEAGUE_NEW_MSG})) {
            Keep(LeagueAction, std::move(*a));
        } else if (Is(name, {ChatSocket::CHECK_IN, ChatSocket::NEW_DONATE, ChatSocket::NEW_MSG, ChatSocket::ONLINE,
                             ChatSocket::LEAGION_JOB, ChatSocket::REFRESH_TEAM})) {
            // A donation goes to two queues: parsed into DonateRev here and as the whole action
            // into LegionAction below. The package has to be read before that later move takes the
            // action away.
            if (name == ChatSocket::NEW_DONATE && a->GetPackage().is_object()) {
                if (auto op = ReadDonateRevOp(a->GetPackage())) Keep(DonateRev, std::move(*op));
            } else if (name == ChatSocket::LEAGION_JOB) {
                auto job = a->GetIndex();
                auto pd = PlayerSession::Profile();
                // Any negative index, -3 as well as -1, clears both clan strings and stores a job
                // of exactly -1. The action is still queued for the legion reader afterwards.
                if (job && *job < 0 && pd) {
                    pd->clan.clear();
                    pd->clanName.clear();
                    pd->job = -1;
                }
            }
            Keep(LegionAction, std::move(*a));
        } else if (name == ChatSocket::NEW_TEAM) {
            if (a->GetPackage().is_object())
                if (auto op = ReadDonateRevOp(a->GetPackage())) Keep(NewTeamRev, std::move(*op));
        }
    }
}

std::optional<BatAction> SocketStream::GetAction(SocketActionType type) {
    Sort();
    switch (type) {
        case SocketActionType::Legion: return Take(LegionAction);
        case SocketActionType::League: return Take(LeagueAction);
    }
    return std::nullopt;
}

std::optional<ClanConfirm> SocketStream::GetClanConfirm() {
    Sort();
    // Moving from an optional leaves it engaged, so without the reset the next call would return a
    // moved-from confirmation instead of nothing.
    auto c = std::move(clanConfirm);
    clanConfirm.reset();
    return c;
}

std::optional<DonateRevOp> SocketStream::GetDonateRev() {
    Sort();
    return Take(DonateRev);
}

std::optional<DonateRevOp> SocketStream::GetNewTeamRev() {
    Sort();
    return Take(NewTeamRev);
}

void SocketStream::ResetForTests() {
    LegionAction.reset();
    LeagueAction.reset();
    DonateRev.reset();
    NewTeamRev.reset();
    clanConfirm.reset();
}
