#pragma once
// The bridge on iOS: the platform's purchase service buys, the game's order
// service stores and settles (platform/host/HostIos.h on the desktop host).
// Login completes at once; device queries are mostly empty.
#include <functional>
#include <string>

#include "platform/bridge/QVProxy.h"

struct HostIosProduct;
struct HostIosTransaction;

class IOSProxy : public QVProxy {
public:
    // The purchase service's answers are subscribed once per process.
    static inline bool isInit = false;

    std::string transcationId;
    std::string receipt;
    std::string productId;
    std::string productKey;
    std::string iapType;
    std::function<void(const IAPRes&)> refresh;
    bool buying = false;
    bool procPay = false;
    std::function<void()> login;

    void Awake() override;

    void SetDailogFont() override {}
    void SetLogin(std::function<void()> init) override { login = std::move(init); }
    void SetRelogin(std::function<void()>) override {}
    void Init() override;
    void HideInput() override {}
    std::string GetChanelId() override { return {}; }
    void ShowInput(const std::string&, int, std::function<void(const std::string&)>) override {}
    std::optional<std::string> GetCountry() override { return std::string(); }
    std::optional<std::string> GetLanguage() override { return std::nullopt; }
    std::optional<std::string> GetBundleId() override { return std::string(); }
    std::string GetVersion() override { return {}; }
    void SendNotify(const std::string&, int, const std::string&) override {}
    void CheckToServer(const std::string&) override {}
    std::vector<std::string> GetUUID() override { return {}; }
    float GetBatteryLevel() override { return 1; }
    bool GetBatteryStatus() override { return false; }
    void TrellumCustomTrack(const std::string&) override {}
    void InitIap(std::function<void(const std::string&)> sdkLogin, std::function<void()> cb,
                 const std::string& iapName) override;
    void BuyProduct(const std::string& id, std::function<void(const IAPRes&)> refreshUI) override;
    std::optional<std::string> GetDeviceType() override { return std::nullopt; }
    void PayTrack(const std::string& productKey, const std::string& transId) override;

    // The purchase service's answers.
    void OnStoreReady(bool ok, const std::vector<HostIosProduct>& items);
    void OnPurchaseConfirmed(const std::string& joined);
    void OnReceipt(const std::string* text);
    void OnTransactionComplete(const HostIosTransaction& t);

    void RequestAudioPermission() {}
    void InAppReview() {}
    bool AllowInAppReview() { return false; }
    bool CheckRecordOpen() { return true; }

private:
    void PaymentFailed();
};
