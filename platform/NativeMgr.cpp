#include "platform/NativeMgr.h"

#include "core/StandInLog.h"
#include "core/GameConfig.h"
#include "core/GameCoreSeam.h"
#include "core/Outlog.h"
#include "core/ShipOutside.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "platform/host/HostDevice.h"

void NativeMgr::Init() {
    // The host's bridge object only marks that the bridge exists; it answers
    // through this manager.
    if (engine::GameObject::Find(PROXY_NAME)) return;
    engine::GameObject* proxy = engine::GameObject::Create(PROXY_NAME);
    engine::SceneManager::DontDestroyOnLoad(proxy);
}

void NativeMgr::Reset() {
    StartBridgeLogin();
}

std::string NativeMgr::GetBundleId() const {
    const std::string& id = HostDevice::Current().bundleId;
    return id.empty() ? GameConfig::TEST_BUNDLE_ID : id;
}

void NativeMgr::PayTrack(const std::string& productKey, const std::string& transId) {
    (void)transId;
    StandInLog::Get().Add("NativeMgr::PayTrack", productKey);
}

std::string NativeMgr::GetChanelId() const { return HostDevice::Current().channelId; }

std::string NativeMgr::GetCountry() const {
    if (!ShipOutsideDB::loaded) return "BC";
    std::string country = HostDevice::Current().country;
    if (country.empty()) country = "BC";
    if (const std::string* region = ShipOutsideDB::shipOutside.specialRegion.Get(country)) return *region;
    return country;
}

std::string NativeMgr::GetDeviceType() const { return HostDevice::Current().deviceType; }

std::string NativeMgr::GetLanguage() const {
    const std::string& lang = HostDevice::Current().language;
    return lang.empty() ? "zh-Hans" : lang;
}

std::string NativeMgr::GetVersion() const { return HostDevice::Current().version; }

std::vector<std::string> NativeMgr::GetDeviceIds() const { return HostDevice::Current().deviceIds; }

void NativeMgr::SetCallback(std::function<void()> loginAction, std::function<void()> reLoginAction) {
    loginAction_ = std::move(loginAction);
    reLoginAction_ = std::move(reLoginAction);
    StartBridgeLogin();
}

void NativeMgr::StartBridgeLogin() {
    ++initCount;
    // The host's channel login always succeeds at once, in every channel.
    if (loginAction_) {
        auto action = loginAction_;
        action();
    }
}

void NativeMgr::InitIap(std::function<void(const std::string&)> signInCallback,
                        std::function<void()> readyCallback, const std::string& packageId) {
    (void)packageId;
    signInCallback_ = std::move(signInCallback);
    if (readyCallback) readyCallback();
}

void NativeMgr::YSDKLogin() {
    Outlog::Info("store login: " + AndroidProxy::loginStr);
    StartBridgeLogin();
}

void NativeMgr::LogOut() {}

void NativeMgr::OnPlatformMessage(const std::string& message) {
    if (message == "change") {
        if (reLoginAction_) {
            auto action = reLoginAction_;
            action();
        }
    } else if (message.rfind("signIn:", 0) == 0) {
        if (signInCallback_) signInCallback_(message.substr(7));
    }
}

void NativeMgr::ShowExitDialog() {
    Outlog::Info("ShowExitDialog");
    HostDevice::Current().ShowExitDialog();
}
