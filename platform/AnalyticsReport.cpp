#include "platform/AnalyticsReport.h"

#include "core/GameConfig.h"
#include "core/Outlog.h"

void AnalyticsReport::Init(const std::shared_ptr<Player>& profile) {
    ++initCalls;
    if (!profile || GameConfig::GetChannelName() == "YYB") return;
    if (GameConfig::REPORT_ID.empty()) {
        started = false;  // no application id configured: analytics stay off
        return;
    }
    started = true;
    PlayerLoginRecord(profile);
}

void AnalyticsReport::PlayerLoginRecord(const std::shared_ptr<Player>& profile) { (void)profile; }

void AnalyticsReport::PlayerOfflineRecord(const std::shared_ptr<Player>& profile) {
    if (profile) ++offlineRecords;
}
