#pragma once
// Bridge to the operating system and its outside services (channel login,
// device information, store). On this platform the bridge object "QVProxy"
// answers from the host's device description (platform/host/HostDevice.h).
#include <functional>
#include <string>
#include <vector>

#include "core/Singleton.h"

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
