#pragma once
// Analytics records. The service starts only with an application id from the
// build settings (GameConfig REPORT_ID); without one nothing leaves the device.
#include <memory>
#include <string>

class Player;

class AnalyticsReport {
public:
    AnalyticsReport() = delete;
    static void Init(const std::shared_ptr<Player>& profile);
    static void PlayerLoginRecord(const std::shared_ptr<Player>& profile);
    static void PlayerOfflineRecord(const std::shared_ptr<Player>& profile);
    // A finished guide step and a purchase made with diamonds; kept in the
    // stand-ins' record ("AnalyticsReport::PlayerGuideRecord", "...::Purchase").
    static void PlayerGuideRecord(const std::string& id, const std::string& name, const std::string& step);
    static void Purchase(const std::string& item, int count, int amount);
    // A store charge begun (order id, product key) and settled (order id).
    static void ChargeBegin(const std::string& orderId, const std::string& iapId);
    static void ChargeSuccess(const std::string& orderId);

    static inline bool started = false;
    static inline int initCalls = 0;
    static inline int offlineRecords = 0;
};
