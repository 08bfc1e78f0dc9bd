#include "session/PayHelper.h"

#include <exception>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/GameConfig.h"
#include "core/GameCoreSeam.h"
#include "core/GameTime.h"
#include "core/Outlog.h"
#include "core/ShipOutside.h"
#include "session/OutsiderIO.h"
#include "platform/AnalyticsReport.h"
#include "platform/BugReport.h"
#include "platform/NativeMgr.h"
#include "platform/bridge/QVProxy.h"
#include "platform/host/HostActivity.h"

namespace {

std::string Text(const std::optional<std::string>& s) { return s.value_or(std::string()); }

// What the sandbox store answers for a purchase.
struct StoreReceipt {
    bool success = false;
    std::string receipt;
    KH_RECORD(StoreReceipt, success, receipt)
};

uint64_t storeSeq = 0;

}  // namespace

std::vector<std::string> PayHelper::PollFields(const OrderStruct& order, int channel) {
    // The order service reads the fields shifted by channel: App Store and
    // Google Play send the bundle id as "transId", Google Play the
    // transaction id as "receipt" and the receipt as "sign".
    switch (static_cast<GameChannel>(channel)) {
    case GameChannel::APPSTORE: return {Text(order.iapType), Text(order.receipt), "", ""};
    case GameChannel::YJ:
    case GameChannel::HWOVERSEA: return {Text(order.transcationId), "", "", Text(order.times)};
    case GameChannel::GOOGLEPLAY: return {Text(order.iapType), Text(order.transcationId), Text(order.receipt), ""};
    default: return {};
    }
}

void PayHelper::StartOrder(Over over, Goods resh, bool lw) {
    // A run in progress is replaced; its caller still hears that it ended.
    Over previous = running_ ? std::move(checkOver) : Over();
    ++run_;
    running_ = true;
    checkOver = std::move(over);
    refresh = std::move(resh);
    longWait = lw;
    delayIndex = 0;
    if (previous) previous();
    Init();
}

void PayHelper::AddWaitOrder(const OrderStruct& order, std::function<void(std::shared_ptr<OrderRes>)> cb) {
    auto shared = std::make_shared<std::function<void(std::shared_ptr<OrderRes>)>>(std::move(cb));
    OutsiderIO::SaveOrder(
        [shared](std::shared_ptr<OrderRes> r) {
            if (*shared) (*shared)(std::move(r));
        },
        order,
        [shared] {
            if (*shared) (*shared)(nullptr);
        });
}

void PayHelper::Init() {
    const uint64_t run = run_;
    awaitingList_ = true;
    OutsiderIO::RequestOrder(
        [this](std::shared_ptr<OrderRes> r) {
            // Any run's list serves the run that waits for one: a newer run's
            // request may have been dropped behind an older one of the same path.
            if (!awaitingList_ || !running_) return;
            RequestOrdersCallback(r);
        },
        [this, run](const LobbyEnd& end) {
            if (!awaitingList_ || !running_) return;
            if (end.kind == LobbyEnd::Kind::Dropped && run == run_) return;  // an earlier request answers
            awaitingList_ = false;
            Finish();
        });
}

void PayHelper::RequestOrdersCallback(const std::shared_ptr<OrderRes>& res) {
    awaitingList_ = false;
    currentOrderList = res ? res->orders : std::vector<OrderStruct>();
    CheckOrder();
}

void PayHelper::CheckOrder() {
    if (!running_) return;
    if (GameConfig::GAME_CHANNEL == GameChannel::TEST && !currentOrderList.empty()) {
        // No store to ask on the test channel: its orders wait for a store channel.
        Outlog::Debug("test channel: " + std::to_string(currentOrderList.size()) + " pending orders skipped");
        currentOrderList.clear();
    }
    if (currentOrderList.empty()) {
        Finish();
        return;
    }
    waitProcOrder = currentOrderList.front();
    currentOrderList.erase(currentOrderList.begin());
    CheckToServer();
}

void PayHelper::CheckToServer() {
    Outlog::Debug("check to server===============");
    std::vector<std::string> f = PollFields(waitProcOrder, static_cast<int>(GameConfig::GAME_CHANNEL));
    if (f.empty()) {
        CheckOrder();
        return;
    }
    const uint64_t run = run_;
    OrderStruct order = waitProcOrder;
    Goods goods = refresh;
    OutsiderIO::PollingOrder(
        [this, run, order, goods](std::shared_ptr<IAPRes> r) {
            if (run == run_ && running_) {
                ProcOrder(r);
                return;
            }
            // A late reply of a replaced run: its paid goods are still
            // handed over and its order removed, but the run is not driven.
            if (!r) return;
            if (r->status == OrderStatus::PAID) {
                OrderStruct keep = waitProcOrder;
                waitProcOrder = order;
                RemoveWaitOrder();
                waitProcOrder = keep;
                NativeMgr::Instance().PayTrack(Text(order.productKey), Text(order.transcationId));
                AnalyticsReport::ChargeSuccess(Text(order.transcationId));
                if (goods) goods(*r);
            }
        },
        f[0], f[1], f[2], f[3],
        [this, run] {
            // Lost poll: the order stays with the order service for the next run.
            if (run == run_ && running_) {
                currentOrderList.clear();
                Finish();
            }
        });
}

void PayHelper::ProcOrder(const std::shared_ptr<IAPRes>& br) {
    const uint64_t run = run_;
    bool scheduled = false;
    try {
        const int status = br ? br->status : OrderStatus::PENDING;
        if (status == OrderStatus::PAID) {
            delayIndex = 99;
            RemoveWaitOrder();
            NativeMgr::Instance().PayTrack(Text(waitProcOrder.productKey), Text(waitProcOrder.transcationId));
            AnalyticsReport::ChargeSuccess(Text(waitProcOrder.transcationId));
            if (refresh) {
                Goods goods = refresh;  // the callback may start another run
                goods(*br);
            }
        } else if (status == OrderStatus::PENDING) {
            if (longWait) {
                ++delayIndex;
                if (delayIndex < static_cast<int>(delayTimes.size())) {
                    scheduled = true;
                    FlowSeam::DelayInvoke(
                        [this, run] {
                            // A re-poll of a replaced run is dropped: the new run polls afresh.
                            if (run == run_ && running_) CheckToServer();
                        },
                        static_cast<float>(delayTimes[delayIndex]));
                    return;
                }
            }
        } else {
            Failed(waitProcOrder, br->error);
        }
    } catch (const std::exception& e) {
        Outlog::Debug(std::string("create rec exception = ") + e.what());
        if (scheduled) return;
    }
    if (run == run_) CheckOrder();  // the goods callback may have started a newer run
}

void PayHelper::Failed(const OrderStruct& order, const std::string& error) {
    (void)order;
    RemoveWaitOrder();
    const std::string event = "IAP Error Server send Error : " + error + " : gamechanel " + GameConfig::GetChannelName();
    BugReport::AddEvent(event, "");
}

void PayHelper::RemoveWaitOrder() {
    // Not awaited: the order service pays an order once, so a removal that is
    // lost only leaves the order to be found (and dropped) by the next run.
    OutsiderIO::RemoveOrder([this](std::shared_ptr<BaseRes> r) { RemoveOrderCallback(r); }, waitProcOrder);
}

void PayHelper::RemoveOrderCallback(const std::shared_ptr<BaseRes>& res) {
    Outlog::Debug(std::string("remove callback res is ") + (res && res->success ? "True" : "False"));
}

void PayHelper::Finish() {
    if (!running_) return;
    running_ = false;
    Over over = std::move(checkOver);
    checkOver = nullptr;
    if (over) over();
}

void PayHelper::InstallStore() {
    // The host's store sells the configuration's pay keys and prices them its own way.
    HostActivity::storeProducts = [] {
        std::vector<HostActivity::Product> list;
        if (!ShipOutsideDB::loaded) return list;
        const ShipOutside& t = ShipOutsideDB::shipOutside;
        for (const std::string& key : t.GetPayKeys()) {
            int price = 0;
            if (auto it = t.shop.buyGem.find(key); it != t.shop.buyGem.end()) price = it->second.price;
            else if (auto o = t.shop.buyOffer.collectOffer.find(key); o != t.shop.buyOffer.collectOffer.end())
                price = o->second.price;
            list.push_back({key, price});
        }
        return list;
    };
    HostActivity::storePay = [](const std::string& key, std::function<void(std::optional<HostPurchase>)> cb) {
        auto shared = std::make_shared<std::function<void(std::optional<HostPurchase>)>>(std::move(cb));
        OutsiderIO::SendMsg(
            "sandbox/receipt",
            [shared, key](std::shared_ptr<ResponsePackage> pkg) {
                std::shared_ptr<StoreReceipt> r;
                if (!pkg || !pkg->ParseData(r) || !r || !r->success || r->receipt.empty()) {
                    (*shared)(std::nullopt);
                    return;
                }
                // As the store hands it over: its purchase data names the order, the
                // receipt rides in the signature's place, where the order service reads it.
                const std::string tid = "sbx-" + std::to_string(GameTime::getTime()) + "-" + std::to_string(++storeSeq);
                const std::string token = "tok-" + tid;
                const nlohmann::json data = {{"orderId", tid}, {"productId", key}, {"purchaseToken", token}};
                (*shared)(HostPurchase{key, data.dump(), token, r->receipt});
            },
            true, {OutsiderIO::Pack("id", OutsiderIO::PlayerId()), OutsiderIO::Pack("productId", key)},
            [shared] { (*shared)(std::nullopt); });
    };
    QVProxy::saveOrder = [](const StoreOrder& o, std::function<void(bool)> done) {
        OrderStruct order(o.iapType, o.productKey, o.transcationId, o.receipt);
        if (!o.times.empty()) order.times = o.times;
        if (!o.transKey.empty()) order.transKey = o.transKey;
        PayHelper::Instance().AddWaitOrder(order, [done = std::move(done)](std::shared_ptr<OrderRes> res) {
            if (done) done(res && res->success);
        });
    };
    QVProxy::startOrder = [](std::function<void()> over, std::function<void(const IAPRes&)> refresh) {
        PayHelper::Instance().StartOrder(std::move(over), std::move(refresh), true);
    };
}
