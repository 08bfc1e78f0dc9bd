/*
 * Turns the login identity into JSON text and back, and creates, loads and saves it through
 * KeelhornFileMgr. Reading is lenient about single fields but rejects a value that is not an
 * object. Load and FromJson report failure as null, and Save logs it, so callers need not catch
 * standard exceptions from the store or the parser.
 */
#include "lobby/service/LoginInfo.h"

#include <exception>

#include "core/KeelhornFileMgr.h"
#include "core/Outlog.h"
#include "engine/Log.h"
#include "lobby/service/JsonRecord.h"
#include "platform/NativeMgr.h"

void to_json(nlohmann::ordered_json& j, const GameId& id) {
    j = nlohmann::ordered_json{{"udId", id.udId},
                               {"adId", id.adId},
                               {"gcId", id.gcId},
                               {"openId", id.openId},
                               {"unionId", id.unionId}};
}

// Plain json sorts its keys, so this form gives adId, gcId, openId, udId, unionId, unlike the
// ordered form.
void to_json(nlohmann::json& j, const GameId& id) {
    j = nlohmann::json{{"udId", id.udId},
                       {"adId", id.adId},
                       {"gcId", id.gcId},
                       {"openId", id.openId},
                       {"unionId", id.unionId}};
}

void from_json(const nlohmann::json& j, GameId& id) {
    if (!j.is_object()) throw nlohmann::json::type_error::create(302, "gameId is not an object", &j);
    ReadMember(j, "udId", id.udId);
    ReadMember(j, "adId", id.adId);
    ReadMember(j, "gcId", id.gcId);
    ReadMember(j, "openId", id.openId);
    ReadMember(j, "unionId", id.unionId);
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
    // A member of the wrong type leaves the default: "loginType": "1" is a string, so loginType
    // stays 0.
    ReadMember(j, "loginType", info.loginType);
    auto it = j.find("gameId");
    // The object test comes first because GameId's reader throws on anything else; a bad gameId
    // thus leaves the ids empty while the other fields are still read.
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
    // With exceptions turned off, malformed text gives a discarded value, which the next line
    // turns into null.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return nullptr;
    try {
        return std::make_shared<LoginInfo>(j.get<LoginInfo>());
    } catch (const nlohmann::json::exception&) {
        return nullptr;
    }
}

std::shared_ptr<LoginInfo> LoginInfo::CreateAccount(int loginType) {
    auto info = std::make_shared<LoginInfo>();
    info->loginType = loginType;
    info->needCreate = true;
    info->logout = false;
    for (const std::string& entry : NativeMgr::Instance().GetDeviceIds()) {
        // The part before the first underscore picks the field, but the whole entry is stored:
        // "idfa_12" puts "idfa_12" in adId. Without an underscore the whole entry is the prefix.
        // Unknown prefixes are skipped, and a later entry for the same field overwrites an earlier
        // one.
        std::string prefix = entry.substr(0, entry.find('_'));
        if (prefix == "uuid" || prefix == "ANDR" || prefix == "HOST")
            info->gameId.udId = entry;
        else if (prefix == "idfa")
            info->gameId.adId = entry;
        else if (prefix == "YJ" || prefix == "HWOS")
            info->gameId.gcId = entry;
    }
    // Save swallows standard exceptions, so the caller gets the new identity even when storing it
    // failed.
    Save(*info);
    return info;
}

std::shared_ptr<LoginInfo> LoginInfo::Load() {
    try {
        auto stored = KeelhornFileMgr::Instance().LoadLoginInfo<LoginInfo>();
        if (!stored) {
            // Having no identity is normal on a first login, so the raw text is looked up to tell
            // the cases apart: only text that is present but unreadable is logged.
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
