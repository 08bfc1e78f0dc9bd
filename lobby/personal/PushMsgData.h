#pragma once
// The lobby-wide handler of push events: applies what they announce to the
// profile and to the room and challenge screens' flags, starts the mailbox
// sync, and fills the notice queues the top bar and the legion feed take
// from. Registered as the push socket's message listener at every login.
//
// Payloads come from outside: each is read with the lobby's type-checked
// readers (JsonRecord, BatAction) before anything changes. A payload of the
// wrong shape or type is dropped with a warning line; it never changes a
// field, and a number it lacks is never taken as 0.
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "session/ChatSocket.h"
#include "session/JsonRecord.h"
#include "session/records/PushRecords.h"

class Player;

// The number of legion members online, as the feed shows it.
struct OnlineMsg {
    static constexpr int Online = 13;
    int msgType = Online;
    std::string num;
};

class PushMsgData {
public:
    PushMsgData() = delete;

    // New empty queues (each login).
    static void Init();
    static void AddNewMsg(const BatAction& action);
    // Each connection of the push link (its state listener). Events emitted
    // while it was down are lost: at a reconnection a player without a
    // legion asks the lobby whether one took him in meanwhile.
    static void Connected(bool connected);

    static std::optional<std::string> GetJoinRev();
    static std::optional<std::string> GetKickRev();
    static std::optional<DonateRevOp> GetDonateRev();
    static std::optional<DonateRevOp> GetNewTeamRev();
    static std::optional<OnlineMsg> GetOnLine();

    // The payload read as a DonateRevOp; none (and why) when a key holds a
    // value of the wrong type or the payload is not an object.
    static std::optional<DonateRevOp> ReadDonateRev(const nlohmann::json& payload, std::string* why = nullptr);

    // The mailbox sync ("NEW_MAIL"); empty: the event is only logged.
    static inline std::function<void()> getMails;

    // Each queue keeps the newest QUEUE_LIMIT entries: the server may push
    // faster than any screen takes them, or with no screen to take them.
    static constexpr size_t QUEUE_LIMIT = 256;
    static inline std::deque<std::string> joinRev;
    static inline std::deque<std::string> kickRev;
    static inline std::deque<DonateRevOp> donateRev;
    static inline std::deque<DonateRevOp> newTeamRev;
    static inline std::deque<OnlineMsg> onlineRev;
    static inline int initCalls = 0;
    // The link has connected since the last login.
    static inline bool linkSeen = false;
    // Payloads dropped for their shape since the start (tests, the road print).
    static inline int dropped = 0;

private:
    static void ClanConfirmed(const BatAction& a);
    static void JoinLegion(Player& pd, const ClanConfirm& c, std::optional<int64_t> donateTs,
                           std::optional<int> statisticClan);
    static void NewDonate(const BatAction& a);
    static void RoomRefresh();
    static void Online(const BatAction& a);
    static void ClanJob(const BatAction& a);
    static void NewTeam(const BatAction& a);
    static void Drop(const BatAction& a, const std::string& why);
};
