#pragma once
// Bridge to the operating system and its outside services (channel login,
// device information, store). On this platform the bridge object "QVProxy"
// answers from the host's device description (platform/host/HostDevice.h).
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/Singleton.h"

struct IAPRes;

// A store purchase paid and not yet finished in the store.
struct StorePurchase {
    std::string productKey;
    std::string transcationId;
    std::string receipt;
    std::string transKey;  // the token that finishes it (Google Play)
};

class NativeMgr : public Singleton<NativeMgr> {
public:
    static constexpr const char* PROXY_NAME = "QVProxy";
    static constexpr const char* PROXY_TEMPLATE = "JD-Prefabs/AndroidProxy";

    void Init();
    void Reset();
    void SetDailogFont() {}
    void SetApplicationBade(int count) { (void)count; }

    std::string GetBundleId() const;
    // A paid store order, for the platform's purchase tracking.
    void PayTrack(const std::string& productKey, const std::string& transId);
    std::string GetChanelId() const;
    std::string GetCountry() const;
    std::string GetDeviceType() const;
    std::string GetLanguage() const;
    std::string GetVersion() const;
    std::vector<std::string> GetDeviceIds() const;
    // Battery level 0..1 and whether the device charges; whether it is on a local network (Wi-Fi).
    float GetBatteryLevel() const;
    bool GetBatteryStatus() const;
    bool IsLocalAreaNetwork() const;

    // Login finished -> loginAction; the platform reports an account change
    // ("change") -> reLoginAction. Storing them starts the bridge's login.
    void SetCallback(std::function<void()> loginAction, std::function<void()> reLoginAction);
    void InitIap(std::function<void(const std::string&)> signInCallback,
                 std::function<void()> readyCallback, const std::string& packageId);
    void YSDKLogin();
    void LogOut();

    // The activity's exit confirmation ("ShowExitDialog", no arguments).
    void ShowExitDialog();

    // Messages the host delivers as the phone would.
    void OnPlatformMessage(const std::string& message);

    int initCount = 0;  // how often the bridge's login has started

    // The store stand-in. On the test channel a dialog says payment is not
    // supported; on a store channel the store pays (storePay), the purchase is
    // saved with the order service and, once saved, finished in the store and
    // settled by an order run whose goods go to refreshUI.
    void BuyProduct(const std::string& key, std::function<void(const IAPRes&)> refreshUI);
    // At start: each purchase the store still holds unfinished is saved with
    // the order service (and finished once saved); the next run settles it.
    void ReportUnfinished();
    void FinishTransaction(const std::string& transcationId);
    std::vector<StorePurchase> unfinished;  // the store's own, kept for the process

    // The order road, filled above the platform. storePay: the store's payment
    // of a product (none: not paid); saveOrder: saves a purchase, true once
    // saved; startOrder: a settlement run (long wait) with its goods and end.
    static inline std::function<void(const std::string& key, std::function<void(std::optional<StorePurchase>)>)>
        storePay;
    static inline std::function<void(const StorePurchase&, std::function<void(bool saved)>)> saveOrder;
    static inline std::function<void(std::function<void(const IAPRes&)> goods, std::function<void()> over)> startOrder;

private:
    friend class Singleton<NativeMgr>;
    NativeMgr() = default;
    void StartBridgeLogin();

    std::function<void()> loginAction_;
    std::function<void()> reLoginAction_;
    std::function<void(const std::string&)> signInCallback_;
};

// The store-channel login kind ("Login" or "Loginwx") used by the next
// store-channel login.
struct AndroidProxy {
    static inline std::string loginStr = "Login";
};
