#pragma once
// The bridge on Android: calls the app's activity by name, logs in through
// the channel wrappers and takes every host answer as a named message to its
// object "QVProxy" (platform/host/HostActivity.h on the desktop host).
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "platform/bridge/ChannelSdk.h"
#include "platform/bridge/QVProxy.h"

// What the aggregator's role data reports of the logged-in player; the game
// fills the hook (the profile lives above this layer).
struct RoleFacts {
    std::string tag;  // the numeric player tag
    std::string name;
    int arena = 0;
    int gem = 0;
    bool isRookie = false;
    std::string clanName;
};

class AndroidProxy : public QVProxy {
public:
    struct GoogleOrders {
        std::string orderId, productId, purchaseToken;
        static std::optional<GoogleOrders> FromJson(const std::string& text);
    };

    // The player's shop price of a product key (the aggregator charges it), or
    // none when the table has no entry; and the lobby's signing of an overseas
    // store order (its order id and signature, or none when it refused or did
    // not answer). Both filled by the game.
    static inline std::function<std::optional<int>(const std::string& key)> shopPrice;
    struct SignedOrder {
        std::string orderId, sign;
    };
    static inline std::function<void(const std::string& orderText, std::function<void(std::optional<SignedOrder>)>)>
        signAbroadOrder;

    static inline std::string loginStr = "Login";
    static inline bool enable = true;
    static inline std::function<RoleFacts()> roleFacts;
    // The store build's login choice on the boot scene (QQ and WeChat buttons).
    static inline std::function<void()> showLoginChoice;
    // A failed channel login is offered again after this delay, doubled on
    // every failure in a row up to the cap.
    static constexpr float RETRY_FIRST_S = 1.0f;
    static constexpr float RETRY_MAX_S = 30.0f;

    std::string productId;
    bool isLogin = false;
    std::function<void(const IAPRes&)> refresh;
    std::function<void(const std::string&)> sdkLoginCallback;
    std::function<void(const std::string&)> inputRes;
    bool waitCheckLogin = false;
    std::string sdkId;
    std::string chanelid;
    std::shared_ptr<com::tarnwick::sdk::SFOnlineUser> user;
    std::shared_ptr<com::tarnwick::sdk::BaseSDK> bsdk;
    std::string waitTrans;
    std::optional<StoreOrder> waitProcOrder;
    bool buying = false;  // a purchase is under way, from BuyProduct to its end

    void Awake() override;
    void Update() override;
    void FixedUpdate() override;

    void SetDailogFont() override;
    void SetLogin(std::function<void()> init) override { Login = std::move(init); }
    void SetRelogin(std::function<void()> re) override { Relogin = std::move(re); }
    void Init() override;
    void HideInput() override {}
    std::string GetChanelId() override { return chanelid; }
    void ShowInput(const std::string& hint, int maxLenth, std::function<void(const std::string&)> ac) override;
    std::optional<std::string> GetCountry() override;
    std::optional<std::string> GetLanguage() override;
    std::optional<std::string> GetBundleId() override;
    std::string GetVersion() override;
    void SendNotify(const std::string& content, int time, const std::string& timeStr) override;
    void CheckToServer(const std::string&) override {}
    std::vector<std::string> GetUUID() override;
    float GetBatteryLevel() override;
    bool GetBatteryStatus() override;
    void TrellumCustomTrack(const std::string& s) override;
    void InitIap(std::function<void(const std::string&)> sdkLogin, std::function<void()> cb,
                 const std::string& iapName) override;
    void BuyProduct(const std::string& id, std::function<void(const IAPRes&)> refreshUI) override;
    std::optional<std::string> GetDeviceType() override;
    void DeliverHostMessages() override;

    static void ClearNotify();
    static void FinishTransaction(const std::string& token);
    void PayTrack(const std::string& productKey, const std::string& transId) override;
    // Store answers (orders of the dispatcher).
    void IAPSuccess(const std::vector<std::string>& parts);
    void PaySuccess(const std::vector<std::string>& parts);
    void PayFaild();
    void ReloadFaildReceipt(const std::string& list);
    // Aggregator and overseas store answers (host messages).
    void PayResultListener(const std::string& text);
    void InitHWProduct(const std::string& text);
    void HWPayOrder(const std::string& text);
    void HWPaySucess(const std::string& text);
    void YSDKLogin();
    void YSDKLogOut();

    // Host message handlers.
    void JAVACallback(const std::string& text);
    void LoginResult(const std::string& text);
    void HWLogin(const std::string& text);
    void ReStart();
    // One step of the login-check poll (each fixed step).
    void PollLoginCheck();
    // Runs the retry that is due; the delay counts down in Update.
    void StepRetry(float seconds);

    bool retryPending() const { return retryIn_ >= 0; }
    float retryDelay() const { return retryDelay_; }
    bool loginRunning() const { return loginRunning_; }

private:
    void LoginFailed();
    void ScheduleRetry();
    void SetRoleInfo();
    void StoreWaitOrder();
    void EndPurchase(bool failed);
    void PaySuccessPrepared();

    bool loginRunning_ = false;  // a channel login waits for its answer
    float retryIn_ = -1;         // seconds to the next login attempt; < 0: none
    float retryDelay_ = 0;
    float restartIn_ = -1;       // the host's "ReStart": a new login 2 s later
    // Tokens of the store purchases whose orders the lobby stored: the store
    // may deliver one again, late, and it is not the purchase under way.
    std::set<std::string> storedTokens_;
};
