#pragma once
// The login identity sent with the lobby "login" request and kept in the
// settings store under "loginInfo2" as compact JSON of its public fields.
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

struct GameId {
    std::string udId;     // device id
    std::string adId;     // advertising id
    std::string gcId;     // platform account id
    std::string openId;
    std::string unionId;
};

struct LoginInfo {
    int loginType = 0;  // 0 guest, 1 channel or platform account
    GameId gameId;
    bool needCreate = false;
    bool logout = false;

    void SetGcId(const std::string& platformId) { gameId.gcId = platformId; }
    std::string ToJson() const;
    // Null when the text is not a readable identity.
    static std::shared_ptr<LoginInfo> FromJson(const std::string& text);

    // A new identity with the device ids the platform bridge reports, saved at once.
    static std::shared_ptr<LoginInfo> CreateAccount(int loginType);
    // The stored identity, or null when none is stored or it cannot be read.
    static std::shared_ptr<LoginInfo> Load();
    static void Save(const LoginInfo& info);
};

// The ordered forms keep the declared member order (the stored text); the
// plain forms are for callers that build a json value.
void to_json(nlohmann::ordered_json& j, const GameId& id);
void to_json(nlohmann::json& j, const GameId& id);
void from_json(const nlohmann::json& j, GameId& id);
void to_json(nlohmann::ordered_json& j, const LoginInfo& info);
void to_json(nlohmann::json& j, const LoginInfo& info);
void from_json(const nlohmann::json& j, LoginInfo& info);
