#include "platform/NativeMgr.h"

#include <algorithm>
#include <cmath>

#include "core/StandInLog.h"
#include "core/GameConfig.h"
#include "core/GameCoreSeam.h"
#include "core/Outlog.h"
#include "core/ShipOutside.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "platform/AnalyticsReport.h"
#include "platform/host/HostDevice.h"
#include "ui/TipTools.h"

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
float NativeMgr::GetBatteryLevel() const {
    const float v = HostDevice::Current().batteryLevel;
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}
bool NativeMgr::GetBatteryStatus() const { return HostDevice::Current().charging; }
bool NativeMgr::IsLocalAreaNetwork() const { return HostDevice::Current().onLocalNetwork; }

void NativeMgr::BuyProduct(const std::string& key, std::function<void(const IAPRes&)> refreshUI) {
    if (GameConfig::GAME_CHANNEL == GameChannel::TEST) {
        TipTools::ShowDailog("提示", "该版本不支持支付", true, nullptr, nullptr, [] {}, true, false);
        return;
    }
    if (!storePay || !saveOrder || !startOrder) {
        Outlog::Warn("store: no order road to settle a purchase");
        return;
    }
    StandInLog::Get().Add("NativeMgr::BuyProduct", key);
    TipTools::ShowMaskLoading();
    storePay(key, [key, refreshUI = std::move(refreshUI)](std::optional<StorePurchase> paid) mutable {
        if (!paid) {
            TipTools::CloseMaskLoading();
            return;
        }
        NativeMgr::Instance().unfinished.push_back(*paid);
        StorePurchase p = *paid;
        saveOrder(p, [p, key, refreshUI = std::move(refreshUI)](bool saved) mutable {
            // A purchase the order service did not take stays unfinished in the store for the next start.
            if (!saved) {
                TipTools::CloseMaskLoading();
                return;
            }
            NativeMgr::Instance().FinishTransaction(p.transcationId);
            AnalyticsReport::ChargeBegin(p.transcationId, key);
            startOrder(std::move(refreshUI), [] { TipTools::CloseMaskLoading(); });
        });
    });
}

void NativeMgr::ReportUnfinished() {
    if (!saveOrder) return;
    for (const StorePurchase& p : std::vector<StorePurchase>(unfinished)) {
        StandInLog::Get().Add("NativeMgr::ReportUnfinished", p.productKey);
        saveOrder(p, [tid = p.transcationId](bool saved) {
            if (saved) NativeMgr::Instance().FinishTransaction(tid);
        });
    }
}

void NativeMgr::FinishTransaction(const std::string& transcationId) {
    for (auto it = unfinished.begin(); it != unfinished.end(); ++it)
        if (it->transcationId == transcationId) {
            StandInLog::Get().Add("NativeMgr::FinishTransaction", it->productKey);
            unfinished.erase(it);
            return;
        }
}
