#pragma once
// The iOS host's purchase and notification services on the desktop: what the
// bridge registered, loaded, bought and finished, in order, and the answers a
// test (or a stand-in store) sends to the subscribed handlers. Answers are
// delivered on the main thread, as the platform does.
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct HostIosProduct {
    std::string id, title, description, price, localizedPrice, currencySymbol, currencyCode;
};

enum class HostIosState { Purchased, Failed, Deferred, Restored };

struct HostIosTransaction {
    std::string productId;
    HostIosState state = HostIosState::Purchased;
    std::string receipt, transactionId;
    int errorCode = 0;
    std::string errorDescription;
};

class HostIos {
public:
    static HostIos& Current();
    static void Reset();  // a fresh host (tests)

    // Purchase service: what was asked.
    std::vector<std::string> registered;
    int loads = 0;
    std::vector<std::string> bought;
    std::vector<std::string> finished;  // transaction ids the game finished
    // Its answers, subscribed by the bridge (empty until then).
    std::function<void(bool ok, const std::vector<HostIosProduct>&, int code, const std::string& error)> onStoreReady;
    std::function<void(const std::string& joined)> onPurchaseConfirmed;
    std::function<void(const std::string* receipt)> onReceipt;  // null: not to be sent
    std::function<void(const HostIosTransaction&)> onTransactionComplete;
    std::function<void()> onRestoreComplete;
    int subscriptions = 0;

    // Notification service.
    int permissionRequests = 0;
    int cancels = 0;
    std::function<void(const std::string& token)> onDeviceToken;
    std::function<void(bool ok, int allowedMask)> onScheduleResult;

    // Answers as the service sends them: each handler is copied first, so a
    // handler may unsubscribe itself.
    void SendToken(const std::string& token) {
        if (auto h = onDeviceToken) h(token);
    }
    void SendScheduleResult(bool ok, int mask) {
        if (auto h = onScheduleResult) h(ok, mask);
    }

    // Native message boxes (title, text), as shown.
    struct Message {
        std::string title, text;
    };
    std::vector<Message> messages;
};
