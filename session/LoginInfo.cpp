/*
 * Turns a login identity into JSON and back, builds identities from the platform bridge's id list,
 * and loads and keeps the stored one through KeelhornFileMgr. The constructor sorts the ids by
 * prefix, and the two CreateAccount forms add the flags and, for a social login, its ids. Reading
 * is forgiving about single members but gives null when the text as a whole is not an identity.
 * Store failures end in a log line, so callers of Load have only null to check.
 */
#include "session/LoginInfo.h"

#include <exception>

#include "core/KeelhornFileMgr.h"
#include "core/Outlog.h"
#include "engine/Log.h"
#include "session/JsonRecord.h"
#include "platform/NativeMgr.h"

namespace {
template <class J>
J Text(const std::optional<std::string>& v) {
    // Both branches are built as J, since a string and a null share no type the conditional could
    // yield.
    return v ? J(*v) : J(nullptr);
}
}  // namespace

void to_json(nlohmann::ordered_json& j, const GameId& id) {
    using J = nlohmann::ordered_json;
    j = J::object();
    j["udId"] = Text<J>(id.udId);
    j["adId"] = Text<J>(id.adId);
    j["gcId"] = Text<J>(id.gcId);
    j["openId"] = Text<J>(id.openId);
    j["unionId"] = Text<J>(id.unionId);
}

void to_json(nlohmann::json& j, const GameId& id) {
    // The detour through the ordered form keeps one list of members for both. The plain json then
    // sorts its keys: adId, gcId, openId, udId, unionId.
    nlohmann::ordered_json o = id;
    j = nlohmann::json(o);
}

void from_json(const nlohmann::json& j, GameId& id) {
    // The error is one of nlohmann's own exceptions, so the catch in LoginInfo::FromJson covers
    // it.
    if (!j.is_object()) throw nlohmann::json::type_error::create(302, "gameId is not an object", &j);
    auto text = [&j](const char* name, std::optional<std::string>& into) {
        auto it = j.find(name);
        // The null written for an absent id, or a number, leaves the member as it was; reading
        // into a GameId already in use does not clear it.
        if (it != j.end() && it->is_string()) into = it->get<std::string>();
    };
    text("udId", id.udId);
    text("adId", id.adId);
    text("gcId", id.gcId);
    text("openId", id.openId);
    text("unionId", id.unionId);
}

void to_json(nlohmann::ordered_json& j, const LoginInfo& info) {
    nlohmann::ordered_json gameId = info.gameId;
    j = nlohmann::ordered_json{{"loginType", info.loginType},
                               {"gameId", gameId},
                               {"needCreate", info.needCreate},
                               {"logout", info.logout}};
}

void to_json(nlohmann::json& j, const LoginInfo& info) {
    j = nlohmann::json{{"loginType", info.loginType},
                       {"gameId", nlohmann::json(info.gameId)},
                       {"needCreate", info.needCreate},
                       {"logout", info.logout}};
}

void from_json(const nlohmann::json& j, LoginInfo& info) {
    if (!j.is_object()) throw nlohmann::json::type_error::create(302, "login info is not an object", &j);
    ReadMember(j, "loginType", info.loginType);
    auto it = j.find("gameId");
    // A missing or malformed gameId is passed over, and the type and flags beside it are still
    // read.
    if (it != j.end() && it->is_object()) info.gameId = it->get<GameId>();
    ReadMember(j, "needCreate", info.needCreate);
    ReadMember(j, "logout", info.logout);
}

std::string LoginInfo::ToJson() const {
    // The stored and sent text keeps the members in their declared order.
    nlohmann::ordered_json j = *this;
    return j.dump();
}

std::shared_ptr<LoginInfo> LoginInfo::FromJson(const std::string& text) {
    // With the last argument false, broken text gives a discarded value instead of an exception;
    // the try below is for valid JSON that fails to convert.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return nullptr;
    try {
        return std::make_shared<LoginInfo>(j.get<LoginInfo>());
    } catch (const nlohmann::json::exception&) {
        return nullptr;
    }
}

LoginInfo::LoginInfo(int type, bool create, bool out, const std::vector<std::string>& platformIds)
    : loginType(type), needCreate(create), logout(out) {
    // Only the text before the first "_" picks the field, but the whole entry is stored:
    // "ANDR_a_b" has the prefix "ANDR" and goes to udId unchanged. Entries with other prefixes are
    // skipped, and openId and unionId stay none.
    for (const std::string& entry : platformIds) {
        // No "_": the whole text is the prefix, so it counts only when it is one.
        const std::string prefix = entry.substr(0, entry.find('_'));
        if (prefix == IOS || prefix == ANDROID || prefix == "HOST")  // HOST: the desktop host's device id
            gameId.udId = entry;
        else if (prefix == IDFA)
            gameId.adId = entry;
        else if (prefix == YIJIE || prefix == HWOS)
            gameId.gcId = entry;
    }
}

std::shared_ptr<LoginInfo> LoginInfo::CreateAccount(int loginType) {
    auto info = std::make_shared<LoginInfo>(loginType, true, false, NativeMgr::Instance().GetDeviceIds());
    // Save logs a failed write instead of throwing, so the caller gets the identity even when it
    // was not stored.
    Save(*info);
    return info;
}

// The platform argument has no effect: both social platforms give an identity with loginType 0.
std::shared_ptr<LoginInfo> LoginInfo::CreateAccountByType(SocialPlatformType, const std::string& openId,
                                                          const std::string& unionId) {
    // The account stays a guest one: the server tells the social account by its ids.
    auto info = std::make_shared<LoginInfo>(GUSET, false, false, NativeMgr::Instance().GetDeviceIds());
    info->gameId.openId = openId;
    info->gameId.unionId = unionId;
    return info;
}

std::shared_ptr<LoginInfo> LoginInfo::Load() {
    try {
        auto stored = KeelhornFileMgr::Instance().LoadLoginInfo<LoginInfo>();
        if (!stored) {
            // Nothing stored is normal on a first start and stays quiet. The raw text is read only
            // to tell that case from stored text that gave no identity, which is logged; the
            // result is null for both.
            auto raw = KeelhornFileMgr::Instance().LoadByKey(KeelhornFileMgr::SAVE_NAME);
            if (raw && !raw->empty()) engine::LogError("read logininfo exception");
            return nullptr;
        }
        return std::make_shared<LoginInfo>(*stored);
    } catch (const std::exception& ex) {
        engine::LogError(std::string("read logininfo exception ") + ex.what());
        return nullptr;
    }
}

void LoginInfo::Save(const LoginInfo& info) {
    try {
        KeelhornFileMgr::Instance().SaveLoginInfo(info);
    } catch (const std::exception& ex) {
        Outlog::Error(std::string("save logininfo failed: ") + ex.what());
    }
}
