#pragma once
// The phone's side of the bridge on the desktop host: the app's activity, the
// aggregator's native library and the messages both send back to the bridge
// object "QVProxy". Each records what was asked, in order, and answers as a
// test (or the host's settings) set it. Messages are queued and delivered by
// the bridge between frames, as the engine would.
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

struct HostCall {
    std::string name;
    std::vector<std::string> args;
};

struct HostMessage {
    std::string handler;  // "JAVACallback", "LoginResult", "HWLogin", "ReStart", ...
    std::string arg;
};

// Raised by an activity call the host cannot reach.
struct HostUnreachable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A store purchase as the host's store hands it to the bridge: its purchase
// data, the token that finishes it and the purchase's signature.
struct HostPurchase {
    std::string productKey, purchaseData, token, sign;
};

class HostActivity {
public:
    // The host's store: pays a product key (none: not paid). Filled above the
    // platform (the sandbox lobby's test receipts), kept across host resets.
    // Without a test's `onCall`, the activity's "pay" is answered through it.
    static inline std::function<void(const std::string& key, std::function<void(std::optional<HostPurchase>)>)>
        storePay;
    // The store channel's signed-in account on this host (the executable's
    // setting): when set, the channel's sign-in ("init") answers it as logged
    // in. Empty: whoever plays the channel answers.
    static inline std::string storeAccount;
    // The platform account the store channel's "signIn" reports as signed in
    // (the executable's setting): answered as "SDK_Login_Success" with it.
    // Empty: the sign-in reports no account.
    static inline std::string storeSignIn;
    // The products the store sells, with the shop table's price of each (the
    // store prices them in its own currency). Filled above the platform; the
    // store channel's "signIn" answers "IAPSuccess" with the store's prices.
    struct Product {
        std::string key;
        int tablePrice = 0;
    };
    static inline std::function<std::vector<Product>()> storeProducts;
    // The store's own price of a table price (US cents): display text, millionths, currency.
    struct StorePrice {
        std::string shown, micros, currency;
    };
    static StorePrice PriceOf(int tablePrice);

    // Purchases the store paid and that were not finished yet, oldest first.
    // As a phone's store does, it keeps them across restarts: in the file
    // UNFINISHED_FILE of the persistent data folder (receipts and tokens
    // included, as the store holds them), rewritten atomically on each change
    // and read by the first host of the process that uses them.
    static constexpr const char* UNFINISHED_FILE = "storeUnfinished.json";
    std::vector<HostPurchase> unfinished;
    // The store hands its unfinished purchases over again ("ReloadFaildReceipt").
    void ReplayUnfinished();
    void LoadUnfinished();

    static HostActivity& Current();
    static void Reset();  // a fresh host (tests)

    // The activity cannot be reached at all: every call raises.
    bool reachable = true;
    // Methods that raise even when the activity is reachable.
    std::vector<std::string> failing;
    // Answers of the query methods ("GetCountry" -> "DE"); a missing one
    // answers from HostDevice.
    std::map<std::string, std::string> answers;
    // Runs after a call was recorded, so a test (or the host's stand-in
    // channel) can answer it with messages: (call, host).
    std::function<void(const HostCall&, HostActivity&)> onCall;

    // Told the name of each action asked of the activity or the library (never
    // its arguments: account ids, receipts, tokens); the executable's print.
    static inline std::function<void(const std::string&)> trace;

    std::vector<HostCall> activityCalls;
    std::vector<HostCall> libraryCalls;  // the aggregator's native entry points

    // Activity method by name; the answer text (empty for none).
    std::string Call(const std::string& method, std::vector<std::string> args = {});
    // Aggregator library entry point (the activity's native handle is implied).
    void CallLibrary(const std::string& entry, std::vector<std::string> args);

    void Send(std::string handler, std::string arg = {}) { inbox.push_back({std::move(handler), std::move(arg)}); }
    // The "JAVACallback" order: its parts joined by U+25CF.
    void SendOrder(const std::vector<std::string>& parts);
    std::deque<HostMessage> inbox;

    int CountActivity(const std::string& method) const;
    int CountLibrary(const std::string& entry) const;

private:
    void Pay(const std::string& key);
    void SaveUnfinished() const;
    void AnswerPrices();
    bool unfinishedLoaded_ = false;
};
