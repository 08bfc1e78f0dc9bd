#include "platform/host/HostActivity.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include <nlohmann/json.hpp>

#include "core/FileSystem.h"
#include "core/Outlog.h"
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
        if (trace) trace("activity " + method);
        activityCalls.push_back({method, std::move(args)});
        if (onCall) {
            HostCall call = activityCalls.back();  // the hook may record more calls
            onCall(call, *this);
        } else if (method == "init" && !storeAccount.empty()) {
            SendOrder({"LoginSuccess", storeAccount});
        } else if (method == "pay" && activityCalls.back().args.size() == 6) {
            // The store's own purchase (the overseas store's "pay" has two arguments).
            Pay(activityCalls.back().args[1]);
        } else if (method == "signIn") {
            if (storeProducts) AnswerPrices();
            if (!storeSignIn.empty()) SendOrder({"SDK_Login_Success", storeSignIn});
        }
        if (method == "finishTransaction" && !activityCalls.back().args.empty()) {
            const std::string token = activityCalls.back().args[0];
            LoadUnfinished();
            const size_t before = unfinished.size();
            unfinished.erase(std::remove_if(unfinished.begin(), unfinished.end(),
                                            [&](const HostPurchase& p) { return p.token == token; }),
                             unfinished.end());
            if (unfinished.size() != before) SaveUnfinished();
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
    if (trace) trace("library " + entry);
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
        host.LoadUnfinished();
        host.unfinished.push_back(*paid);
        host.SaveUnfinished();
        host.SendOrder({"PaySuccess", paid->purchaseData, paid->token, paid->sign});
    });
}

HostActivity::StorePrice HostActivity::PriceOf(int tablePrice) {
    // The store's own price list is in US cents, one for each unit of the table's price.
    const long long cents = std::max(0, tablePrice);
    const std::string two = std::to_string(cents % 100);
    return {"US$" + std::to_string(cents / 100) + "." + (two.size() < 2 ? "0" + two : two), std::to_string(cents * 10000),
            "USD"};
}

void HostActivity::AnswerPrices() {
    std::vector<std::string> order{"IAPSuccess"};
    for (const Product& p : storeProducts()) {
        if (p.key.empty()) continue;
        const StorePrice price = PriceOf(p.tablePrice);
        order.push_back(p.key + "#" + price.shown + "#" + price.micros + "#" + price.currency);
    }
    SendOrder(order);
}

void HostActivity::LoadUnfinished() {
    if (unfinishedLoaded_) return;
    unfinishedLoaded_ = true;
    const std::string path = FileSystem::PathOf(UNFINISHED_FILE);
    std::error_code ec;
    if (path.empty() || !std::filesystem::exists(path, ec)) return;
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto list = nlohmann::json::parse(text, nullptr, false);
    if (!list.is_array()) {
        Outlog::Warn("store: the unfinished purchases could not be read");
        return;
    }
    std::vector<HostPurchase> kept;
    for (const auto& e : list) {
        if (!e.is_object()) continue;
        auto str = [&](const char* k) {
            auto it = e.find(k);
            return it != e.end() && it->is_string() ? it->get<std::string>() : std::string();
        };
        HostPurchase p{str("productKey"), str("purchaseData"), str("token"), str("sign")};
        if (p.productKey.empty() || p.token.empty()) continue;
        kept.push_back(std::move(p));
    }
    // Those of this process come after the ones kept from before.
    for (HostPurchase& p : unfinished)
        if (std::none_of(kept.begin(), kept.end(), [&](const HostPurchase& k) { return k.token == p.token; }))
            kept.push_back(std::move(p));
    unfinished = std::move(kept);
}

void HostActivity::SaveUnfinished() const {
    const std::string path = FileSystem::PathOf(UNFINISHED_FILE);
    if (path.empty()) return;
    nlohmann::json list = nlohmann::json::array();
    for (const HostPurchase& p : unfinished)
        list.push_back({{"productKey", p.productKey}, {"purchaseData", p.purchaseData}, {"token", p.token}, {"sign", p.sign}});
    std::string error;
    // What the store holds stays out of the log: only that it could not be kept.
    if (!FileSystem::WriteAtomically(path, list.dump() + "\n", &error)) Outlog::Error("store: unfinished purchases not kept: " + error);
}

void HostActivity::ReplayUnfinished() {
    LoadUnfinished();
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
