#pragma once
// Store order settlement: the store takes the money, the lobby's order
// service delivers the goods. A store purchase becomes a pending order saved
// with the lobby (AddWaitOrder); a run (StartOrder) fetches the player's
// pending orders and polls them one by one, handing the goods of each paid
// order to the run's goods callback, and calls the run's completion once the
// list is empty.
//
// Every run ends in its completion: an empty list, a request that ends
// without reply, the test channel (which has no store to ask: its pending
// orders are skipped), and a run replaced by a newer one (the older
// completion is called at the replacement). Runs are numbered, so a reply
// or a scheduled re-poll of an older run never drives a newer one; a paid
// reply that arrives late still has its order removed and its goods handed
// to the callback of the run that polled it.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/Singleton.h"
#include "platform/NativeMgr.h"
#include "session/records/ReplyRecords.h"

class PayHelper : public Singleton<PayHelper> {
public:
    using Over = std::function<void()>;
    using Goods = std::function<void(const IAPRes&)>;

    std::vector<OrderStruct> currentOrderList;
    OrderStruct waitProcOrder;
    Over checkOver;
    Goods refresh;
    static constexpr std::array<int, 10> delayTimes = {1, 1, 1, 5, 5, 10, 20, 20, 30, 30};
    int delayIndex = 0;
    bool longWait = false;

    // Starts a run; one in progress is replaced and its completion called.
    void StartOrder(Over over, Goods resh, bool lw);
    // Saves one order with the lobby; `cb` gets the reply, or null when the
    // request ended without one (a save that did not happen). Leaves the run alone.
    void AddWaitOrder(const OrderStruct& order, std::function<void(std::shared_ptr<OrderRes>)> cb);

    void Init();
    void RequestOrdersCallback(const std::shared_ptr<OrderRes>& res);
    void CheckOrder();
    void CheckToServer();
    void ProcOrder(const std::shared_ptr<IAPRes>& br);
    void RemoveWaitOrder();
    void RemoveOrderCallback(const std::shared_ptr<BaseRes>& res);

    bool Running() const { return running_; }
    // Gives the bridge its order road: the host store's purchases are paid
    // with the sandbox lobby's test receipts, AddWaitOrder stores an order,
    // StartOrder (long wait) settles it.
    static void InstallStore();
    // The "pollingOrder" fields of an order on a channel: transId, receipt, sign, ts.
    // Empty on the test channel, which sends no poll.
    static std::vector<std::string> PollFields(const OrderStruct& order, int channel);

private:
    friend class Singleton<PayHelper>;
    PayHelper() = default;

    void Finish();  // the run's end: its completion, once
    void Failed(const OrderStruct& order, const std::string& error);

    uint64_t run_ = 0;          // number of the current run
    bool running_ = false;      // a run waits for a reply or a re-poll
    bool awaitingList_ = false; // the run waits for its "requestOrder" reply
};
