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

    static inline bool started = false;
    static inline int initCalls = 0;
    static inline int offlineRecords = 0;
};
