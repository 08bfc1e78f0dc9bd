/*
 * Turns loosely typed value lists into the positional text arguments the host expects: the
 * aggregator's calls go out through CallLibrary, the overseas store's through Call on the
 * activity. Most calls return nothing here, since the answer comes later as a message to the
 * listener object under the method name passed along. The login check is the exception: it runs
 * over HTTP and leaves its outcome in a field that the caller polls. The JSON helpers flatten
 * every scalar to text, because the aggregator's objects carry only quoted values.
 */
#include "platform/bridge/ChannelSdk.h"

#include <nlohmann/json.hpp>

#include "core/Outlog.h"
#include "platform/host/HostActivity.h"
#include "platform/host/HostOpener.h"

namespace com::tarnwick::sdk {

std::string SdkText(const SdkValue& v) {
    if (const auto* s = std::get_if<std::string>(&v)) return *s;
    return std::to_string(std::get<int64_t>(v));
}

namespace {
// A missing position reads as empty text, so a list shorter than the call needs still yields the
// full number of arguments and the later ones keep their places.
std::string At(const SdkValues& v, size_t i) { return i < v.size() ? SdkText(v[i]) : std::string(); }

// Recurses into nested objects and keeps any other non-string as its JSON text: 12 becomes "12",
// true becomes "true", [1,2] becomes "[1,2]". The ordered JSON type is what preserves the member
// order of the source.
std::shared_ptr<SFJSONObject> FromJson(const nlohmann::ordered_json& j) {
    auto obj = std::make_shared<SFJSONObject>();
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.value().is_object())
            obj->nameValuePairs.emplace_back(it.key(), FromJson(it.value()));
        else if (it.value().is_string())
            obj->nameValuePairs.emplace_back(it.key(), it.value().get<std::string>());
        else
            obj->nameValuePairs.emplace_back(it.key(), it.value().dump());
    }
    return obj;
}

// A text inside quotes: quotes, backslashes and control characters escaped,
// so a player name cannot end the member or break the object.
void AppendQuoted(std::string& out, const std::string& s) {
    out += '"';
    // dump returns the text with both quotes; substr(1) drops the opening one, already written
    // above, and keeps the closing one. The replace handler substitutes invalid UTF-8, where the
    // default handler would throw.
    out += nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).substr(1);
}
}  // namespace

ChannelSettings& ChannelSettings::Current() {
    static ChannelSettings settings;
    return settings;
}

SFJSONObject::SFJSONObject(const std::string& text) {
    // With exceptions turned off, malformed text comes back as a discarded value, which the next
    // line tests.
    auto j = nlohmann::ordered_json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return;
    nameValuePairs = std::move(FromJson(j)->nameValuePairs);
}

std::optional<std::string> SFJSONObject::get(const std::string& name) const {
    for (const auto& [key, value] : nameValuePairs) {
        if (key != name) continue;
        if (const auto* s = std::get_if<std::string>(&value)) return *s;
        return std::get<std::shared_ptr<SFJSONObject>>(value)->toString();
    }
    return std::nullopt;
}

// Null both for a missing name and for a member held as text, so callers must test the result.
std::shared_ptr<SFJSONObject> SFJSONObject::getObject(const std::string& name) const {
    for (const auto& [key, value] : nameValuePairs)
        if (key == name)
            if (const auto* o = std::get_if<std::shared_ptr<SFJSONObject>>(&value)) return *o;
    return nullptr;
}

// An existing name keeps its position and only its value changes, even when that value was a
// nested object; a new name goes to the end.
void SFJSONObject::put(const std::string& name, std::string value) {
    for (auto& [key, v] : nameValuePairs)
        if (key == name) {
            v = std::move(value);
            return;
        }
    nameValuePairs.emplace_back(name, std::move(value));
}

// A nested object is written as a quoted text too: {"a":{"b":1}} comes out as
// {"a":"{\"b\":\"1\"}"}. Parsing that again gives a text member, for which getObject returns null.
std::string SFJSONObject::toString() const {
    if (nameValuePairs.empty()) return "{}";
    std::string out = "{";
    for (const auto& [key, value] : nameValuePairs) {
        AppendQuoted(out, key);
        out += ':';
        if (const auto* s = std::get_if<std::string>(&value))
            AppendQuoted(out, *s);
        else
            AppendQuoted(out, std::get<std::shared_ptr<SFJSONObject>>(value)->toString());
        out += ',';
    }
    // Overwrites the last comma. The early return for an empty table matters here: without it this
    // would replace the opening brace.
    out.back() = '}';
    return out;
}

TempUserData TempUserData::FromJson(const std::string& text) {
    TempUserData d;
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return d;
    if (auto it = j.find("name"); it != j.end() && it->is_string()) d.name = *it;
    if (auto it = j.find("id"); it != j.end() && it->is_string()) d.id = *it;
    // Only a JSON integer counts: "isAuth":"1" is a text and leaves the value at 0.
    if (auto it = j.find("isAuth"); it != j.end() && it->is_number_integer()) d.isAuth = it->get<int>();
    if (auto it = j.find("level"); it != j.end() && it->is_number_integer()) d.level = it->get<int>();
    return d;
}

std::string ToUrlEncode(const std::string& value) { return PercentEncode(value, false, false); }

// --- the aggregator ---

YJSDK::YJSDK(std::string listener) : listenerObjectName(std::move(listener)) {
    // Registers the listener at construction, so it is in place before any Login call can be
    // answered.
    HostActivity::Current().CallLibrary("setLoginListener", {listenerObjectName, "LoginResult"});
}

void YJSDK::Login(const SdkValues& v) {
    Outlog::Debug("Login");
    HostActivity::Current().CallLibrary("login", {At(v, 0)});
}

void YJSDK::Logout(const SdkValues& v) {
    Outlog::Debug("Logout");
    HostActivity::Current().CallLibrary("logout", {At(v, 0)});
}

void YJSDK::Exit(const SdkValues&) {
    Outlog::Debug("Exit");
    HostActivity::Current().CallLibrary("exit", {listenerObjectName, "ExitResultListener"});
}

void YJSDK::Pay(const SdkValues& v) {
    Outlog::Debug("Pay==");
    HostActivity::Current().CallLibrary(
        "pay", {listenerObjectName, At(v, 0), At(v, 1), At(v, 2), At(v, 3), At(v, 4), "PayResultListener"});
}

void YJSDK::Charge(const SdkValues& v) {
    Outlog::Debug("Charge");
    // The first two values change places: a list starting "a", "b" is sent as listener, "b", "a".
    // Pay keeps the order given.
    HostActivity::Current().CallLibrary(
        "charge", {listenerObjectName, At(v, 1), At(v, 0), At(v, 2), At(v, 3), At(v, 4), "PayResultListener"});
}

void YJSDK::SetRoleData(const SdkValues& v) {
    Outlog::Debug("SetRoleData");
    HostActivity::Current().CallLibrary("setRoleData", {At(v, 0), At(v, 1), At(v, 2), At(v, 3), At(v, 4)});
}

void YJSDK::SetData(const SdkValues& v) {
    Outlog::Debug("SetData");
    static const char* names[] = {"roleId",  "roleName", "roleLevel", "zoneId",    "zoneName",
                                  "balance", "vip",      "partyName", "roleCTime", "roleLevelMTime"};
    SFJSONObject data;
    // Value 0 is sent separately below, so the names start at value 1: roleId takes value 1 and
    // roleLevelMTime value 10.
    for (size_t i = 0; i < 10; ++i) data.put(names[i], At(v, i + 1));
    HostActivity::Current().CallLibrary("setData", {At(v, 0), data.toString()});
}

void YJSDK::LoginCheck(const std::shared_ptr<SFOnlineUser>& user) {
    // "0" means still pending, "1" accepted, "2" refused. Resetting first keeps a poll from taking
    // an earlier check's outcome for this one.
    loginCheckResult = "0";
    const ChannelSettings& settings = ChannelSettings::Current();
    if (!user || CP_LOGIN_CHECK_URL.empty() || !httpGet) {
        loginCheckResult = "2";
        return;
    }
    // The address carries the login token: it is never logged.
    const std::string url = CP_LOGIN_CHECK_URL + "?app=" + ToUrlEncode(user->getProductCode()) +
                            "&sdk=" + ToUrlEncode(user->getChannelId()) + "&uin=" +
                            ToUrlEncode(user->getChannelUserId()) + "&sess=" + ToUrlEncode(user->getToken());
    // A weak reference, because a strong copy held by the callback would keep the token alive and
    // the expiry test could never fire. That test must come before any use of the captured
    // wrapper.
    std::weak_ptr<int> alive = alive_;
    httpGet(url, settings.loginCheckTimeoutMs, [this, alive](bool responded, long status, std::string body) {
        if (alive.expired()) return;
        if (!responded || status < 200 || status >= 300) {
            Outlog::Debug("check login error http err");
            loginCheckResult = "2";
            return;
        }
        // The server's "0" means success and becomes "1" here, so the two codes must not be mixed
        // up. The match is exact: a body of "0" plus a line break is refused.
        loginCheckResult = body == "0" ? "1" : "2";
    });
}

// --- the overseas store ---

HWOverSeaSDK::HWOverSeaSDK(const std::string&) {
    // The ids are copied once, so the settings must be filled before this object is built; later
    // changes do not reach it.
    appId = ChannelSettings::Current().hwAppId;
    cpId = ChannelSettings::Current().hwCpId;
    // Obtaining the activity is the construction's test of it.
    HostActivity& host = HostActivity::Current();
    if (!host.reachable) throw HostUnreachable("no current activity");
}

void HWOverSeaSDK::Login(const SdkValues& v) {
    Outlog::Debug("call login....");
    HostActivity::Current().Call("login", {At(v, 0)});
}

void HWOverSeaSDK::GetProduct(const SdkValues& v) {
    // The stored ids go between the caller's two values: value 0, appId, cpId, value 1.
    HostActivity::Current().Call("requestProduct", {At(v, 0), appId, cpId, At(v, 1)});
}

void HWOverSeaSDK::CreateOrder(const SdkValues& v) {
    Outlog::Debug("buy product === " + At(v, 3));
    HostActivity::Current().Call("createProductPayReq", {At(v, 0), At(v, 1), At(v, 2), At(v, 3)});
}

void HWOverSeaSDK::Pay(const SdkValues& v) { HostActivity::Current().Call("pay", {At(v, 0), At(v, 1)}); }

}  // namespace com::tarnwick::sdk
