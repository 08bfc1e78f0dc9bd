#include "platform/host/HostActivity.h"

#include <algorithm>
#include <memory>

#include "platform/host/HostDevice.h"

namespace {
std::unique_ptr<HostActivity>& Slot() {
    static std::unique_ptr<HostActivity> host = std::make_unique<HostActivity>();
    return host;
}
}  // namespace

HostActivity& HostActivity::Current() { return *Slot(); }
void HostActivity::Reset() { Slot() = std::make_unique<HostActivity>(); }

std::string HostActivity::Call(const std::string& method, std::vector<std::string> args) {
    if (!reachable) throw HostUnreachable("activity unreachable: " + method);
    if (std::find(failing.begin(), failing.end(), method) != failing.end())
        throw HostUnreachable("activity call failed: " + method);
    // Queries run every frame (the battery on the battle HUD): only actions are kept.
    const bool query = method.rfind("Get", 0) == 0 || method == "IsCharging";
    if (!query) {
        activityCalls.push_back({method, std::move(args)});
        if (onCall) {
            HostCall call = activityCalls.back();  // the hook may record more calls
            onCall(call, *this);
        } else if (method == "init" && !storeAccount.empty()) {
            SendOrder({"LoginSuccess", storeAccount});
        } else if (method == "pay" && activityCalls.back().args.size() == 6) {
            // The store's own purchase (the overseas store's "pay" has two arguments).
            Pay(activityCalls.back().args[1]);
        }
        if (method == "finishTransaction" && !activityCalls.back().args.empty()) {
            const std::string token = activityCalls.back().args[0];
            unfinished.erase(std::remove_if(unfinished.begin(), unfinished.end(),
                                            [&](const HostPurchase& p) { return p.token == token; }),
                             unfinished.end());
        }
    }
    if (auto it = answers.find(method); it != answers.end()) return it->second;
    const HostDevice& d = HostDevice::Current();
    if (method == "GetDeviceType") return d.deviceType;
    if (method == "GetVersion") return d.version;
    if (method == "GetPackageName") return d.bundleId;
    if (method == "GetCountry") return d.country;
    if (method == "GetLanguage") return d.language;
    if (method == "GetBatteryLevel") return std::to_string(d.batteryLevel);
    if (method == "IsCharging") return d.charging ? "true" : "false";
    return {};
}

void HostActivity::CallLibrary(const std::string& entry, std::vector<std::string> args) {
    if (!reachable) throw HostUnreachable("aggregator library unreachable: " + entry);
    libraryCalls.push_back({entry, std::move(args)});
    if (onCall) {
        HostCall call = libraryCalls.back();
        onCall(call, *this);
    }
}

void HostActivity::Pay(const std::string& key) {
    if (!storePay) return;  // no store of its own: whoever plays the store answers
    if (key.empty()) {
        SendOrder({"PayFaild"});
        return;
    }
    // Answered on the host there is when the store is done (a test may have made a new one).
    storePay(key, [](std::optional<HostPurchase> paid) {
        HostActivity& host = Current();
        if (!paid) {
            host.SendOrder({"PayFaild"});
            return;
        }
        host.unfinished.push_back(*paid);
        host.SendOrder({"PaySuccess", paid->purchaseData, paid->token, paid->sign});
    });
}

void HostActivity::ReplayUnfinished() {
    if (unfinished.empty()) return;
    std::string list;
    for (const HostPurchase& p : unfinished) {
        if (!list.empty()) list += "#";
        list += p.productKey + "*" + p.purchaseData + "*" + p.token + "*" + p.sign;
    }
    SendOrder({"ReloadFaildReceipt", list});
}

void HostActivity::SendOrder(const std::vector<std::string>& parts) {
    std::string text;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) text += "\u25CF";
        text += parts[i];
    }
    Send("JAVACallback", std::move(text));
}

int HostActivity::CountActivity(const std::string& method) const {
    return static_cast<int>(std::count_if(activityCalls.begin(), activityCalls.end(),
                                          [&](const HostCall& c) { return c.name == method; }));
}
int HostActivity::CountLibrary(const std::string& entry) const {
    return static_cast<int>(std::count_if(libraryCalls.begin(), libraryCalls.end(),
                                          [&](const HostCall& c) { return c.name == entry; }));
}
