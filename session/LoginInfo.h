#pragma once
// The login identity sent with the lobby "login" request and kept in the
// settings store under "loginInfo2" as compact JSON of its public fields.
#include <memory>
#include <optional>
#include <vector>
#include <string>

#include <nlohmann/json.hpp>

// Each id is the whole platform id text, prefix included; none is stored and
// sent as null.
struct GameId {
    std::optional<std::string> udId;     // device id ("uuid", "ANDR", "HOST")
    std::optional<std::string> adId;     // advertising id ("idfa")
    std::optional<std::string> gcId;     // platform or channel account id ("YJ", "HWOS")
    std::optional<std::string> openId;   // social login
    std::optional<std::string> unionId;  // social login
};

// The social platforms a social login may come from.
enum class SocialPlatformType : int { WECHAT = 0, FACEBOOK = 1 };

struct LoginInfo {
    static constexpr int GUSET = 0;
    static constexpr int GAME_CENTER = 1;
    static constexpr int WECHAT = 2;
    static constexpr int FACEBOOK = 3;
    static constexpr const char* IOS = "uuid";
    static constexpr const char* ANDROID = "ANDR";
    static constexpr const char* IDFA = "idfa";
    static constexpr const char* YIJIE = "YJ";
    static constexpr const char* HWOS = "HWOS";

    int loginType = 0;  // 0 guest, 1 channel or platform account
    GameId gameId;
    bool needCreate = false;
    bool logout = false;

    void SetGcId(const std::string& platformId) { gameId.gcId = platformId; }
    std::string ToJson() const;
    // Null when the text is not a readable identity.
    static std::shared_ptr<LoginInfo> FromJson(const std::string& text);

    LoginInfo() = default;
    // An identity of that type with the ids of the platform id list (each
    // "<prefix>_<value>", later entries of a kind replacing earlier ones).
    LoginInfo(int type, bool needCreate, bool logout, const std::vector<std::string>& platformIds);

    // A new identity with the device ids the platform bridge reports, saved at once.
    static std::shared_ptr<LoginInfo> CreateAccount(int loginType);
    // A guest identity carrying a social login's ids beside the device ids;
    // both flags off and not saved (the caller decides).
    static std::shared_ptr<LoginInfo> CreateAccountByType(SocialPlatformType type, const std::string& openId,
                                                          const std::string& unionId);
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
