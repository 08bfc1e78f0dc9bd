/*
 * Passes the game's requests to the bridge component and fills in defaults where the host gives no
 * usable answer. Nearly every call goes through Proxy(), which returns the kept bridge or lets
 * Init find or create one, so callers need no set-up order; the store price queries use Existing()
 * instead and create nothing. Permission, cancelling and the notification answers bypass the
 * bridge and work on the host objects directly.
 */
#include "platform/NativeMgr.h"

#include <algorithm>
#include <cmath>

#include "core/GameConfig.h"
#include "core/Outlog.h"
#include "core/ShipOutside.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "platform/PushSystem.h"
#include "platform/host/HostActivity.h"
#include "platform/host/HostDevice.h"
#include "platform/host/HostIos.h"
#include "platform/host/HostNotify.h"
#include "platform/bridge/IOSProxy.h"
#include "ui/TipTools.h"

// May run repeatedly: an object already in the scene is adopted and only a missing bridge is added
// to it. XNotification is attached only when the object is created here.
void NativeMgr::Init() {
    if (engine::GameObject* found = engine::GameObject::Find(PROXY_NAME)) {
        // The facade lives for the process; a facade made anew finds the bridge again.
        if (!proxy_) proxy_ = found->GetComponent<QVProxy>();
        if (!proxy_) {
            if (bridgeKind == "ios") proxy_ = found->AddComponent<IOSProxy>();
            else proxy_ = found->AddComponent<AndroidProxy>();
        }
        return;
    }
    engine::GameObject* go = engine::GameObject::Create(PROXY_NAME);
    engine::SceneManager::DontDestroyOnLoad(go);
    AndroidProxy::enable = true;  // decided again by SetDailogFont at this start
    if (bridgeKind == "ios") {
        proxy_ = go->AddComponent<IOSProxy>();
    } else {
        if (bridgeKind != "android") Outlog::Info("bridge kind " + bridgeKind + " unknown: the Android bridge");
        proxy_ = go->AddComponent<AndroidProxy>();
    }
    go->AddComponent<XNotification>();  // the start-up object that schedules the reminders
}

namespace {
// The kept bridge while its object is still the one a search by name would
// give: alive, not on its way out, active and still called so. Checked on the
// handle, without walking the scene (the battle HUD asks every few seconds).
QVProxy* StillCurrent(QVProxy* p) {
    if (!p) return nullptr;
    const engine::GameObject& g = p->gameObject();
    // Any of these sends Proxy() back to a search by name, so a bridge that is being destroyed or
    // whose object is switched off gets no more calls.
    if (!g.alive() || g.destroyPending() || p->destroyPending() || !g.activeInHierarchy()) return nullptr;
    return g.name == NativeMgr::PROXY_NAME ? p : nullptr;
}
}  // namespace

QVProxy* NativeMgr::Proxy() {
    if (QVProxy* p = StillCurrent(proxy_.get())) return p;
    // The old handle must go first: Init looks up the component on a found object only while
    // proxy_ is null, so a rejected bridge would otherwise be kept.
    proxy_ = nullptr;
    Init();
    return proxy_.get();
}

void NativeMgr::PumpHost() { Proxy()->DeliverHostMessages(); }

// Starts the bridge's login again without touching the callbacks; SetCallback is the way to
// replace them.
void NativeMgr::Reset() {
    ++initCount;
    Proxy()->Init();
}

void NativeMgr::SetDailogFont() { Proxy()->SetDailogFont(); }

// No id, an empty id and an exception from the bridge all end in the test bundle id, so the caller
// gets a string in each case.
std::string NativeMgr::GetBundleId() {
    try {
        auto id = Proxy()->GetBundleId();
        return id && !id->empty() ? *id : GameConfig::TEST_BUNDLE_ID;
    } catch (const std::exception&) {
        return GameConfig::TEST_BUNDLE_ID;
    }
}

std::string NativeMgr::GetChanelId() { return Proxy()->GetChanelId(); }

std::string NativeMgr::GetCountry() {
    try {
        std::string country = Proxy()->GetCountry().value_or("");
        // The fallback code goes through the region table like a real one, so an entry for "BC"
        // would still replace it. A code without an entry is returned unchanged.
        if (country.empty()) country = "BC";
        if (!ShipOutsideDB::loaded) return "BC";  // no region table yet to map the code
        if (const std::string* region = ShipOutsideDB::shipOutside.specialRegion.Get(country)) return *region;
        return country;
    } catch (const std::exception&) {
        return "BC";
    }
}

std::string NativeMgr::GetDeviceType() {
    auto t = Proxy()->GetDeviceType();
    return t ? *t : std::string();
}

// A missing or empty answer counts as Simplified Chinese.
std::string NativeMgr::GetLanguage() {
    auto lang = Proxy()->GetLanguage();
    return lang && !lang->empty() ? *lang : "zh-Hans";
}

std::string NativeMgr::GetVersion() { return Proxy()->GetVersion(); }

std::vector<std::string> NativeMgr::GetUUID() { return Proxy()->GetUUID(); }

void NativeMgr::HideInput() { Proxy()->HideInput(); }

// A failure is only logged, so a caller that schedules several reminders in a row, as PushSystem
// does, still gets to the rest.
void NativeMgr::SendNotify(const std::string& content, int time, const std::string& timeStr) {
    try {
        Proxy()->SendNotify(content, time, timeStr);
    } catch (const std::exception& e) {
        Outlog::Debug(std::string("send notify ") + e.what());
    }
}

void NativeMgr::SetCallback(std::function<void()> login, std::function<void()> reLogin) {
    // Fetched once so that both callbacks and the login start land on the same bridge. The
    // callbacks are set before Init, because the login it starts reports through them.
    QVProxy* p = Proxy();
    p->SetLogin(std::move(login));
    p->SetRelogin(std::move(reLogin));
    ++initCount;
    p->Init();
}

void NativeMgr::InitIap(std::function<void(const std::string&)> signInCallback,
                        std::function<void()> readyCallback, const std::string& packageId) {
    Proxy()->InitIap(std::move(signInCallback), std::move(readyCallback), packageId);
}

// Looks the bridge up without storing it in proxy_, so a query leaves the facade as it was. The
// result is null when there is no such object or it carries no bridge.
QVProxy* NativeMgr::Existing() {
    if (QVProxy* p = StillCurrent(proxy_.get())) return p;
    engine::GameObject* found = engine::GameObject::Find(PROXY_NAME);
    return found ? found->GetComponent<QVProxy>() : nullptr;
}

// Queries of the store's prices make no bridge: without one the store has reported nothing.
bool NativeMgr::IapIsLoad() {
    QVProxy* p = Existing();
    return p && p->GetPriceLoaded();
}

std::optional<std::string> NativeMgr::GetLocationPrice(const std::string& key) {
    QVProxy* p = Existing();
    return p ? p->GetLocationPrice(key) : std::nullopt;
}

void NativeMgr::PayTrack(const std::string& productKey, const std::string& transId) {
    // Trimmed before the append, so the list holds at most 100 keys and the newest is last.
    if (payTracked.size() >= 100) payTracked.erase(payTracked.begin());
    payTracked.push_back(productKey);
    Proxy()->PayTrack(productKey, transId);
}

void NativeMgr::BuyProduct(const std::string& id, std::function<void(const IAPRes&)> refreshUI) {
    if (GameConfig::GAME_CHANNEL == GameChannel::TEST) {
        // refreshUI is not called on this path, so a caller must not wait for it on the test
        // channel.
        TipTools::ShowDailog("提示", "该版本不支持支付", true, nullptr, nullptr, [] {}, true, true);
        return;
    }
    Proxy()->BuyProduct(id, std::move(refreshUI));
}

void NativeMgr::ReportUnfinished() {
    // Only the store channel's store keeps purchases unfinished on this host.
    if (GameConfig::GAME_CHANNEL != GameChannel::GOOGLEPLAY || !dynamic_cast<AndroidProxy*>(Proxy())) return;
    HostActivity::Current().ReplayUnfinished();
}

void NativeMgr::YSDKLogin() {
    // With a bridge of another type the cast gives null and the call does nothing; LogOut works
    // the same way.
    if (auto* android = dynamic_cast<AndroidProxy*>(Proxy())) android->YSDKLogin();
}

void NativeMgr::LogOut() {
    if (auto* android = dynamic_cast<AndroidProxy*>(Proxy())) android->YSDKLogOut();
}

void NativeMgr::ShowExitDialog() {
    Outlog::Info("ShowExitDialog");
    HostDevice::Current().ShowExitDialog();
}

float NativeMgr::GetBatteryLevel() {
    const float v = Proxy()->GetBatteryLevel();
    // NaN would pass through clamp unchanged, so values that are not finite are caught first and
    // become 0. Of the others, 1.2 becomes 1 and -1 becomes 0.
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}
bool NativeMgr::GetBatteryStatus() { return Proxy()->GetBatteryStatus(); }
bool NativeMgr::IsLocalAreaNetwork() const { return HostDevice::Current().onLocalNetwork; }

void NativeMgr::RequestAppPush() {
    // The flag is static, so a facade made anew does not ask a second time.
    if (isShowReqeustAppPush) return;
    isShowReqeustAppPush = true;
    ++HostIos::Current().permissionRequests;
}

void NativeMgr::CancelNotify() {
    ++HostIos::Current().cancels;
    HostNotify::Current().CancelAll();
}

void NativeMgr::RegisterNotify() {
    HostIos& host = HostIos::Current();
    // Both handlers call static methods and capture nothing, so they do not depend on this facade
    // staying alive.
    host.onDeviceToken = [](const std::string& token) { NativeMgr::OnTokenReceived(token); };
    host.onScheduleResult = [](bool ok, int mask) { NativeMgr::OnNotificationScheduleResult(ok, mask); };
}

void NativeMgr::OnTokenReceived(const std::string& token) {
    (void)token;  // the push token is neither logged nor shown
    HostIos::Current().onDeviceToken = nullptr;
}

void NativeMgr::OnNotificationScheduleResult(bool ok, int allowedMask) {
    HostIos& host = HostIos::Current();
    host.onScheduleResult = nullptr;
    std::string text;
    if (ok) {
        text = "Notification was successfully scheduled\n allowed notifications types: \n";
        // The mask is read bit by bit: 5 is 4 + 1 and gives "Alert Badge ", and 0 leaves only the
        // heading.
        if (allowedMask & 4) text += "Alert ";
        if (allowedMask & 2) text += "Sound ";
        if (allowedMask & 1) text += "Badge ";
    } else {
        text = "Notification scheduling failed";
    }
    host.messages.push_back({"On Notification Schedule Result", text});
}
