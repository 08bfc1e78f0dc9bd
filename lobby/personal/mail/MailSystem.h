#pragma once
// The mailbox sync: fetches the player's waiting mails, files each by its
// category (donations into the profile, messages and purchase records into
// the save file, store orders back into the order service) and acknowledges
// what it has taken so that the server deletes it.
//
// A paid order is never lost: an "ORDER" mail is acknowledged only after its
// order was saved with the order service; one that is refused or ends
// without reply stays on the server for a later sync. The chain's own
// follow-up sync (after the pending-order check) leaves those alone, so a
// refusing server is not asked in a loop. One sync runs at a time: a request
// for another during a sync runs once after it, and never replaces the
// orders it is still re-submitting.
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/Singleton.h"
#include "session/records/SubRecords.h"

struct GetMailsRes;

class MailSystem : public Singleton<MailSystem> {
public:
    // Run after the re-submitted orders of a sync (the root's pending-order check).
    std::function<void()> checkOrder;
    // Orders found in the current sync, waiting to be re-submitted, with their mail ids.
    std::vector<OrderStruct> waitOrders;
    std::vector<std::string> waitMailIds;

    void GetMails();
    void SetAction(std::function<void()> action) { checkOrder = std::move(action); }
    bool Running() const { return running_; }

    // Saves one order with the order service and tells whether it was saved
    // (false: refused or ended without reply). Empty: the order service.
    static inline std::function<void(const OrderStruct&, std::function<void(bool saved)>)> saveOrder;
    // The app's bundle id for the orders it rebuilds (the platform bridge's by default).
    static std::string BundleId();

    // Forgets a sync in progress (each login: a restart of the transport
    // ends no waits, so a sync cut off by one must not hold the next).
    void Reset();
    // A sync older than this is taken as cut off.
    static constexpr int64_t kStaleMs = 120'000;

private:
    friend class Singleton<MailSystem>;
    MailSystem() = default;

    void Filing(const std::shared_ptr<GetMailsRes>& r);
    void SaveOrder();
    void Acknowledge(const std::vector<std::string>& ids);
    void FlushAcks();
    void End();

    bool running_ = false;
    bool again_ = false;
    bool submitted_ = false;  // this sync handed at least one order on
    // Transaction ids refused or unanswered in this chain: left on the
    // server until the chain has ended.
    std::set<std::string> heldBack_;
    uint64_t generation_ = 0;
    int64_t startedMs_ = 0;
    // Acknowledgements go one request at a time (the transport drops a
    // request whose path already waits), the ids gathered meanwhile together.
    std::vector<std::string> ackPending_;
    bool ackInFlight_ = false;
};
