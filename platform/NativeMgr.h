#pragma once
// The one facade from the game to the host: channel login, device
// information, store. Behind it is the bridge component on the scene object
// "QVProxy" (platform/bridge/), which takes the host's answers.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Singleton.h"
#include "engine/Object.h"
#include "platform/bridge/AndroidProxy.h"

struct IAPRes;

class NativeMgr : public Singleton<NativeMgr> {
public:
    static constexpr const char* PROXY_NAME = "QVProxy";
    static constexpr const char* PROXY_TEMPLATE = "JD-Prefabs/AndroidProxy";
    // Which bridge Init creates: "android" (the default) or "ios".
    static inline std::string bridgeKind = "android";
    static inline bool isShowReqeustAppPush = false;

    void Init();
    void Reset();
    void SetDailogFont();
    void SetApplicationBade(int count) { (void)count; }

    std::string GetBundleId();
    std::string GetChanelId();
    std::string GetCountry();
    std::string GetDeviceType();
    std::string GetLanguage();
    std::string GetVersion();
    std::vector<std::string> GetUUID();
    std::vector<std::string> GetDeviceIds() { return GetUUID(); }
    // Battery level 0..1 and whether the device charges; whether it is on a local network (Wi-Fi).
    float GetBatteryLevel();
    bool GetBatteryStatus();
    bool IsLocalAreaNetwork() const;
    void HideInput();
    void SendNotify(const std::string& content, int time, const std::string& timeStr);

    // Login finished -> login; the host reports an account change
    // ("change") -> reLogin. Storing them starts the bridge's login.
    void SetCallback(std::function<void()> login, std::function<void()> reLogin);
    void InitIap(std::function<void(const std::string&)> signInCallback,
                 std::function<void()> readyCallback, const std::string& packageId);
    bool IapIsLoad();
    std::optional<std::string> GetLocationPrice(const std::string& key);
    // The test channel has no store: a dialog, and the bridge is not asked.
    void BuyProduct(const std::string& id, std::function<void(const IAPRes&)> refreshUI);
    // At start: the store hands over each purchase it still holds unfinished;
    // the bridge stores it with the order service and finishes it once stored.
    void ReportUnfinished();
    void YSDKLogin();
    void LogOut();
    void TrellumTrack(const std::string& s) { (void)s; }
    // A store order the server confirmed: its revenue is reported.
    void PayTrack(const std::string& productKey, const std::string& transId);

    // iOS notifications: permission asked once per process, every scheduled
    // reminder cancelled, the token and schedule answers each taken once.
    void RequestAppPush();
    void CancelNotify();
    void RegisterNotify();
    static void OnTokenReceived(const std::string& token);
    static void OnNotificationScheduleResult(bool ok, int allowedMask);

    // The activity's exit confirmation ("ShowExitDialog", no arguments).
    void ShowExitDialog();

    // The bridge, created by Init (or found again after the facade was made anew).
    QVProxy* Proxy();
    // Hands the host's waiting messages to the bridge now (tests without frames).
    void PumpHost();

    int initCount = 0;  // how often the bridge's login has started
    std::vector<std::string> payTracked;  // product keys of the paid orders tracked, newest 100

private:
    friend class Singleton<NativeMgr>;
    NativeMgr() = default;

    QVProxy* Existing();  // the bridge when there is one; never makes it
    engine::Ref<QVProxy> proxy_;  // null once its object is gone (a new scene or engine)
};
