#pragma once
// The older legion panel's reader of the push socket: at every read it takes
// all waiting events from the socket's shared queue and sorts them into its
// own queues. Every read empties the shared queue, so the legion chat data
// does not see what this reader took; only the older panel uses it.
#include <cstddef>
#include <deque>
#include <memory>
#include <optional>

#include "session/ChatSocket.h"
#include "session/records/PushRecords.h"

enum class SocketActionType { Legion = 0, League = 1 };

class SocketStream {
public:
    SocketStream() = delete;

    static std::optional<BatAction> GetAction(SocketActionType type);
    // The last confirmation received, once.
    static std::optional<ClanConfirm> GetClanConfirm();
    static std::optional<DonateRevOp> GetDonateRev();
    static std::optional<DonateRevOp> GetNewTeamRev();

    // Each queue keeps the newest entries, as the socket's own queue does:
    // with no panel reading, the server's pushes must not grow it for ever.
    static constexpr std::size_t QUEUE_LIMIT = ChatSocket::MAX_QUEUE;

    static inline std::unique_ptr<std::deque<BatAction>> LegionAction;
    static inline std::unique_ptr<std::deque<BatAction>> LeagueAction;
    static inline std::unique_ptr<std::deque<DonateRevOp>> DonateRev;
    static inline std::unique_ptr<std::deque<DonateRevOp>> NewTeamRev;
    static inline std::optional<ClanConfirm> clanConfirm;

    // Drops every queue and the confirmation (tests).
    static void ResetForTests();

private:
    static void Sort();
};
