#include "platform/bridge/IOSProxy.h"

#include <cstdlib>

#include "core/Outlog.h"
#include "core/ShipOutside.h"
#include "core/TextTool.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "platform/AnalyticsReport.h"
#include "platform/BugReport.h"
#include "platform/host/HostIos.h"
#include "ui/TipTools.h"

namespace {
// The part after the last ".", and the text before it.
std::string LastPart(const std::string& id) {
    const size_t at = id.rfind('.');
    return at == std::string::npos ? id : id.substr(at + 1);
}
std::string WithoutLastPart(const std::string& id) {
    const size_t at = id.rfind('.');
    return at == std::string::npos ? std::string() : id.substr(0, at);
}
std::string Lang(const char* key) { return TextTool::Instance().LanguageForUI(key); }

// The service outlives any one bridge object: its answers go to the bridge
// that is there when they arrive.
IOSProxy* Current() {
    engine::GameObject* go = engine::GameObject::Find("QVProxy");
    return go ? go->GetComponent<IOSProxy>() : nullptr;
}
}  // namespace

void IOSProxy::Awake() { engine::SceneManager::DontDestroyOnLoad(&gameObject()); }

void IOSProxy::Init() {
    if (login) {
        auto run = login;
        run();
    }
}

void IOSProxy::InitIap(std::function<void(const std::string&)>, std::function<void()> cb, const std::string& iapName) {
    Reset(std::move(cb));
    iapType = iapName;
    buying = false;
    products = ShipOutsideDB::loaded ? ShipOutsideDB::shipOutside.GetPayKeys() : std::vector<std::string>{};
    if (isInit) return;
    isInit = true;
    HostIos& host = HostIos::Current();
    ++host.subscriptions;
    host.onStoreReady = [](bool ok, const std::vector<HostIosProduct>& items, int, const std::string&) {
        if (IOSProxy* p = Current()) p->OnStoreReady(ok, items);
    };
    host.onTransactionComplete = [](const HostIosTransaction& t) {
        if (IOSProxy* p = Current()) p->OnTransactionComplete(t);
    };
    host.onReceipt = [](const std::string* text) {
        if (IOSProxy* p = Current()) p->OnReceipt(text);
    };
    host.onRestoreComplete = [] {};
    host.onPurchaseConfirmed = [](const std::string& joined) {
        if (IOSProxy* p = Current()) p->OnPurchaseConfirmed(joined);
    };
    for (const std::string& id : products) host.registered.push_back(id);
    ++host.loads;
}

void IOSProxy::OnStoreReady(bool ok, const std::vector<HostIosProduct>& items) {
    if (!ok) return;
    for (const HostIosProduct& item : items) {
        currencyCode = item.currencyCode;
        const std::string key = LastPart(item.id);
        const std::string shown = (item.currencyCode == "CNY" ? item.currencySymbol : item.currencyCode) + " " + item.price;
        locationPrice.try_emplace(key, shown);
        locationTruePrice.try_emplace(key, item.price);
    }
    priceLoaded = true;
}

void IOSProxy::BuyProduct(const std::string& id, std::function<void(const IAPRes&)> refreshUI) {
    if (buying) {
        Outlog::Info("a purchase is under way");
        return;  // one at a time: the store's answers carry no purchase of ours
    }
    std::string storeId;
    for (const std::string& p : products)
        if (LastPart(p) == id) {
            storeId = p;
            break;
        }
    if (storeId.empty()) {
        Outlog::Debug("IAP key is null " + id);
        return;
    }
    productKey = id;
    refresh = std::move(refreshUI);
    buying = true;
    TipTools::ShowMaskLoading();
    HostIos::Current().bought.push_back(storeId);
}

void IOSProxy::OnPurchaseConfirmed(const std::string& joined) {
    std::vector<std::string> parts;
    size_t from = 0;
    for (;;) {
        const size_t at = joined.find(';', from);
        parts.push_back(joined.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) break;
        from = at + 1;
    }
    if (parts.size() < 3 || parts[0].empty()) return;
    productId = WithoutLastPart(parts[0]);
    productKey = LastPart(parts[0]);
    transcationId = parts[1];
    receipt = parts[2];
}

void IOSProxy::OnReceipt(const std::string* text) {
    receipt = text ? *text : std::string();
    if (!text) {
        Outlog::Debug("cancel send recito to server");
        return;
    }
    procPay = true;
    if (!saveOrder) {
        PaymentFailed();
        return;
    }
    const StoreOrder order{iapType, productKey, transcationId, receipt, "", ""};
    saveOrder(order, [order](bool stored) {
        IOSProxy* p = Current();
        if (!p) return;
        if (!stored) {
            // Left unfinished with the store, which hands it over again.
            p->procPay = false;
            p->PaymentFailed();
            return;
        }
        HostIos::Current().finished.push_back(order.transcationId);
        AnalyticsReport::ChargeBegin(order.transcationId, order.productKey);
        if (!p->buying) {
            TipTools::CloseMaskLoading();  // the store ended the purchase first: no mask is left up
            return;
        }
        if (startOrder) {
            startOrder([] { TipTools::CloseMaskLoading(); }, p->refresh);
        } else {
            TipTools::CloseMaskLoading();
        }
    });
}

void IOSProxy::PaymentFailed() {
    if (!buying) return;
    buying = false;
    TipTools::CloseMaskLoading();
    HostIos::Current().messages.push_back({Lang("Warning"), Lang("Payment failed.")});
}

void IOSProxy::OnTransactionComplete(const HostIosTransaction& t) {
    productId = WithoutLastPart(t.productId);
    productKey = LastPart(t.productId);
    transcationId = t.transactionId;
    receipt = t.receipt;
    if ((t.state == HostIosState::Failed || t.state == HostIosState::Deferred) && buying && !procPay) PaymentFailed();
    buying = false;
    procPay = false;
}

void IOSProxy::PayTrack(const std::string& key, const std::string& transId) {
    (void)transId;
    try {
        const std::string price = GetLocationTruePrice(key);
        char* end = nullptr;
        const double amount = std::strtod(price.c_str(), &end);
        if (end == price.c_str()) throw std::runtime_error("price unreadable");
        BugReport::PayTrack(amount, currencyCode);
        // The tracker hook has no effect on this host.
    } catch (const std::exception& e) {
        Outlog::Debug(std::string("adjust paytrack exception ") + e.what());
    }
}
