#pragma once
// The one bridge to the host: an abstract component on the scene object
// "QVProxy", which is also the address the host and the channel libraries
// send their answers to. One implementation per host (AndroidProxy, the
// default; the iOS one is chosen by a host setting).
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"

struct IAPRes;

// A store order as the bridge prepares it; the order service above keeps it
// as its own record.
struct StoreOrder {
    std::string iapType, productKey, transcationId, receipt, times, transKey;
};

class QVProxy : public engine::Component {
public:
    static constexpr const char* HW = "C826E32D4F9C1C68";
    static constexpr const char* MI = "DD72FEA8BCEE13F4";
    static constexpr const char* YYB = "D74620B09C2CD765";
    static inline std::string payCallback;   // the aggregator purchase's notify address
    static inline std::string payCallback2;  // the overseas store order's notify address
    static constexpr const char* proxySplit = "\u25CF";

    // The order service (above this layer), filled by the game: saves one
    // order with the lobby ("saveOrder"; `done` true only for a stored one,
    // false for a refusal or no reply), and starts a settlement run whose
    // `over` closes the purchase.
    static inline std::function<void(const StoreOrder&, std::function<void(bool stored)>)> saveOrder;
    static inline std::function<void(std::function<void()> over, std::function<void(const IAPRes&)> refresh)> startOrder;
    static inline std::function<std::string()> playerId;

    bool priceLoaded = false;
    std::map<std::string, std::string> locationPrice;
    std::map<std::string, std::string> locationTruePrice;
    std::string currencyCode;
    std::vector<std::string> products;
    std::function<void()> Login;
    std::function<void()> Relogin;

    virtual void SetDailogFont() = 0;
    virtual void SetLogin(std::function<void()> init) = 0;
    virtual void SetRelogin(std::function<void()> re) = 0;
    virtual void Init() = 0;
    virtual void HideInput() = 0;
    virtual std::string GetChanelId() = 0;
    virtual void ShowInput(const std::string& hint, int maxLenth, std::function<void(const std::string&)> ac) = 0;
    // Null (none) when the host reports nothing; the facade stands in.
    virtual std::optional<std::string> GetCountry() = 0;
    virtual std::optional<std::string> GetLanguage() = 0;
    virtual std::optional<std::string> GetBundleId() = 0;
    virtual std::string GetVersion() = 0;
    virtual void SendNotify(const std::string& content, int time, const std::string& timeStr) = 0;
    virtual void CheckToServer(const std::string& saveData) = 0;
    virtual std::vector<std::string> GetUUID() = 0;
    virtual float GetBatteryLevel() = 0;
    virtual bool GetBatteryStatus() = 0;
    virtual void TrellumCustomTrack(const std::string& s) = 0;
    virtual void InitIap(std::function<void(const std::string&)> sdkLogin, std::function<void()> cb,
                         const std::string& iapName) = 0;
    virtual void BuyProduct(const std::string& id, std::function<void(const IAPRes&)> refreshUI) = 0;
    virtual std::optional<std::string> GetDeviceType() = 0;
    // Revenue of an order the server confirmed (its product key and transaction field).
    virtual void PayTrack(const std::string& productKey, const std::string& transId) = 0;

    // Hands the host's waiting messages to their handlers (between frames).
    virtual void DeliverHostMessages() {}

    bool GetPriceLoaded() const { return priceLoaded; }
    // Keeps the callback and runs it at once.
    void Reset(std::function<void()> cb);
    // The display price, or none for an unknown key.
    std::optional<std::string> GetLocationPrice(const std::string& key) const;
    // The numeric price; "0.001" when unknown or empty.
    std::string GetLocationTruePrice(const std::string& key) const;

protected:
    std::function<void()> resetCallback_;
};
