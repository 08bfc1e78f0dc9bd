#include "platform/AnalyticsReport.h"

#include "core/GameConfig.h"
#include "core/Outlog.h"
#include "core/StandInLog.h"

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

void AnalyticsReport::PlayerGuideRecord(const std::string& id, const std::string& name, const std::string& step) {
    StandInLog::Get().Add("AnalyticsReport::PlayerGuideRecord", id + " " + name + " " + step);
}

void AnalyticsReport::Purchase(const std::string& item, int count, int amount) {
    StandInLog::Get().Add("AnalyticsReport::Purchase", item + " " + std::to_string(count) + " " + std::to_string(amount));
}

void AnalyticsReport::ChargeBegin(const std::string& orderId, const std::string& iapId) {
    StandInLog::Get().Add("AnalyticsReport::ChargeBegin", orderId + " " + iapId);
}

void AnalyticsReport::ChargeSuccess(const std::string& orderId) {
    StandInLog::Get().Add("AnalyticsReport::ChargeSuccess", orderId);
}
