#pragma once
// The channel wrappers: one shape for the login and payment services of the
// aggregator channel (YJSDK, a native library) and of the overseas store
// (HWOverSeaSDK, methods of the activity). Both answer with named messages to
// the bridge object "QVProxy".
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace com::tarnwick::sdk {

// One loosely typed value handed to a wrapper: a text or a whole number.
using SdkValue = std::variant<std::string, int64_t>;
using SdkValues = std::vector<SdkValue>;
std::string SdkText(const SdkValue& v);

// The wrappers' own settings; all empty by default, and an empty one leaves
// its service off. None is compiled in.
struct ChannelSettings {
    long loginCheckTimeoutMs = 10000;  // the aggregator's login check
    std::string hwAppId;
    std::string hwCpId;
    static ChannelSettings& Current();
};

class SFOnlineUser {
public:
    SFOnlineUser(int64_t id, std::string channelId, std::string channelUserId, std::string userName,
                 std::string token, std::string productCode)
        : id_(id), channelId_(std::move(channelId)), channelUserId_(std::move(channelUserId)),
          userName_(std::move(userName)), token_(std::move(token)), productCode_(std::move(productCode)) {}
    explicit SFOnlineUser(std::string hwOverSeaId) : hwOverSeaId_(std::move(hwOverSeaId)) {}

    const std::string& GetHwId() const { return hwOverSeaId_; }
    const std::string& getChannelId() const { return channelId_; }
    const std::string& getChannelUserId() const { return channelUserId_; }
    int64_t getId() const { return id_; }
    void setId(int64_t v) { id_ = v; }
    const std::string& getUserName() const { return userName_; }
    void setUserName(std::string v) { userName_ = std::move(v); }
    const std::string& getToken() const { return token_; }
    void setToken(std::string v) { token_ = std::move(v); }
    const std::string& getProductCode() const { return productCode_; }
    void setProductCode(std::string v) { productCode_ = std::move(v); }

private:
    int64_t id_ = 0;
    std::string channelId_;
    std::string channelUserId_;
    std::string userName_;
    std::string token_;
    std::string productCode_;
    std::string hwOverSeaId_;
};

// A JSON object as the aggregator writes and reads it. Members keep their
// order; toString writes every value as a quoted text.
class SFJSONObject {
public:
    using Value = std::variant<std::string, std::shared_ptr<SFJSONObject>>;
    SFJSONObject() = default;
    // A text that holds no JSON object leaves the table empty.
    explicit SFJSONObject(const std::string& text);

    // The member as text: a string as it is, a number or literal in its JSON
    // form, an object as toString; none when missing.
    std::optional<std::string> get(const std::string& name) const;
    std::shared_ptr<SFJSONObject> getObject(const std::string& name) const;
    void put(const std::string& name, std::string value);
    std::string toString() const;
    bool empty() const { return nameValuePairs.empty(); }

    std::vector<std::pair<std::string, Value>> nameValuePairs;
};

struct TempUserData {
    std::string name;
    std::string id;
    int isAuth = 0;
    int level = 0;
    // Missing or mistyped members keep their defaults (an unauthorised login).
    static TempUserData FromJson(const std::string& text);
};

struct TempProductDetail {
    std::string productNo;
    int64_t microsPrice = 0;
    std::string price;
    std::string currency;
    std::string country;
    std::string productName;
    std::string productDesc;
};

struct Ext {
    Ext(std::string p, std::string pl, std::string b, std::string v)
        : productId(std::move(p)), playerId(std::move(pl)), bundleId(std::move(b)), version(std::move(v)) {}
    std::string productId, playerId, bundleId, version;
};

struct LoginResult {
    static constexpr const char* LOGOUT = "0";
    static constexpr const char* LOGIN_SUCCESS = "1";
    static constexpr const char* LOGIN_FAILED = "2";
};
struct PayResult {
    static constexpr const char* PAY_SUCCESS = "0";
    static constexpr const char* PAY_FAILURE = "1";
    static constexpr const char* PAY_ORDER_NO = "2";
};
struct ExitResult {
    static constexpr const char* SDKEXIT = "0";
    static constexpr const char* SDKEXIT_NO_PROVIDE = "1";
};

// Every byte but an ASCII letter or digit as "%" and two lowercase hex digits.
std::string ToUrlEncode(const std::string& value);

class BaseSDK {
public:
    virtual ~BaseSDK() = default;
    virtual void Login(const SdkValues& v) = 0;
    virtual void Logout(const SdkValues& v) = 0;
    virtual void Exit(const SdkValues& v) = 0;
    virtual void Pay(const SdkValues& v) = 0;
    virtual void Charge(const SdkValues& v) = 0;
    virtual void SetRoleData(const SdkValues& v) = 0;
    virtual void SetData(const SdkValues& v) = 0;
    virtual std::string GetCheckLoginResult() = 0;
    virtual void LoginCheck(const std::shared_ptr<SFOnlineUser>& user) = 0;
    virtual void GetProduct(const SdkValues& v) = 0;
    virtual void CreateOrder(const SdkValues& v) = 0;
};

// Raised by an operation a wrapper does not offer.
struct NotImplemented : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class YJSDK : public BaseSDK {
public:
    // The login check's GET. The lobby transport sits above this layer, so the
    // game fills this with its HTTP client (TLS verified); `done` runs once,
    // on the main thread, with whether a reply came, its status and body.
    using HttpGet = std::function<void(const std::string& url, long timeoutMs,
                                       std::function<void(bool responded, long status, std::string body)> done)>;
    static inline HttpGet httpGet;
    // The login check on the game's web server (".../login1sdk"); a setting,
    // empty by default: without it every check is refused.
    static inline std::string CP_LOGIN_CHECK_URL;

    explicit YJSDK(std::string listener);
    void Login(const SdkValues& v) override;
    void Logout(const SdkValues& v) override;
    void Exit(const SdkValues& v) override;
    void Pay(const SdkValues& v) override;
    void Charge(const SdkValues& v) override;
    void SetRoleData(const SdkValues& v) override;
    void SetData(const SdkValues& v) override;
    std::string GetCheckLoginResult() override { return loginCheckResult; }
    void LoginCheck(const std::shared_ptr<SFOnlineUser>& user) override;
    void GetProduct(const SdkValues&) override {}
    void CreateOrder(const SdkValues&) override { throw NotImplemented("CreateOrder"); }

    std::string listenerObjectName;
    std::string loginCheckResult = "0";

private:
    // Outlives the wrapper's own calls: a check that ends after the wrapper
    // went away writes nowhere.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

class HWOverSeaSDK : public BaseSDK {
public:
    explicit HWOverSeaSDK(const std::string& listener);
    void Login(const SdkValues& v) override;
    void GetProduct(const SdkValues& v) override;
    void CreateOrder(const SdkValues& v) override;
    void Pay(const SdkValues& v) override;
    void Logout(const SdkValues&) override { throw NotImplemented("Logout"); }
    void Exit(const SdkValues&) override { throw NotImplemented("Exit"); }
    void Charge(const SdkValues&) override { throw NotImplemented("Charge"); }
    void SetRoleData(const SdkValues&) override { throw NotImplemented("SetRoleData"); }
    void SetData(const SdkValues&) override { throw NotImplemented("SetData"); }
    std::string GetCheckLoginResult() override { throw NotImplemented("GetCheckLoginResult"); }
    void LoginCheck(const std::shared_ptr<SFOnlineUser>&) override { throw NotImplemented("LoginCheck"); }

    std::string appId;
    std::string cpId;
};

}  // namespace com::tarnwick::sdk
