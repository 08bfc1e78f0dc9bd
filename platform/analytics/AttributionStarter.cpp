#include "platform/analytics/AttributionStarter.h"

#include "core/Outlog.h"
#include "platform/AnalyticsReport.h"
#include "platform/host/HostServices.h"

void AttributionStarter::Awake() {
    if (awoken) return;
    awoken = true;
    AppEventReport::AwakeInit();
}

void AttributionStarter::Start() {
    if (started) return;
    started = true;
    const AnalyticsSettings& s = AnalyticsSettings::Current();
    if (s.attributionDevKey.empty()) return;  // no key: the service stays off
    // The starter is the receiver of the service's callbacks; none is handled.
    HostServices::Current().Record({"attribution", "start", {s.attributionDevKey, s.storeId, "AttributionStarter"}, {}});
    HostServices::Current().Record({"attribution", "startTracking", {}, {}});
    Outlog::Debug("attribution started");
}
