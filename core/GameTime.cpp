/*
 * Derives server time from the device clock by subtracting one shared offset, timeDif, which
 * SynTimes sets; until then getTime equals device time. Both clocks can be replaced by functions,
 * so what is built on them can run on fixed values.
 */
#include "core/GameTime.h"

#include <chrono>
#include <cstdio>

int64_t GameTime::DeviceUtcMs() {
    if (utcMsClock) return utcMsClock();
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int64_t GameTime::GetMonotonicMs() {
    if (monotonicMsClock) return monotonicMsClock();
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Whole seconds are cut toward zero, never raised.
int64_t GameTime::GetLocalTime() { return DeviceUtcMs() / 1000; }

int64_t GameTime::getTime() { return GetLocalTime() - timeDif; }

void GameTime::SynTimes(int64_t serverSeconds) {
    // Zeroed first because getTime subtracts timeDif: with device 1000 and server 940 the offset
    // becomes 60, and a second sync does not build on the first.
    timeDif = 0;
    timeDif = getTime() - serverSeconds;
}

int64_t GameTime::GetServerPingTime() { return GetMonotonicMs(); }

int64_t GameTime::GetMonotonicSeconds() { return GetMonotonicMs() / 1000; }

std::tm GameTime::GetTimeFromSec(int64_t unixSeconds) {
    std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm out{};
    localtime_r(&t, &out);
    return out;
}

int64_t GameTime::DateTimeToMilliseconds(const std::tm& utc8Time) {
    std::tm copy = utc8Time;
    int64_t asUtc = static_cast<int64_t>(timegm(&copy));
    // timegm read the fields as UTC, so eight hours come off: 1970-01-01 08:00 gives 28800 - 28800
    // = 0.
    return (asUtc - 8 * 3600) * 1000;
}

std::tm GameTime::LocalTime2GreenwishTime(const std::tm& localTime) {
    std::tm copy = localTime;
    // With -1, mktime itself works out whether daylight saving applies on that date.
    copy.tm_isdst = -1;
    std::time_t t = mktime(&copy);
    std::tm out{};
    gmtime_r(&t, &out);
    return out;
}

std::string GameTime::GetTimeToString() {
    std::time_t t = static_cast<std::time_t>(GetLocalTime());
    std::tm utc{};
    gmtime_r(&t, &utc);
    int hour12 = utc.tm_hour % 12 == 0 ? 12 : utc.tm_hour % 12;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d:%02d:%02d %s", hour12, utc.tm_min, utc.tm_sec,
                  utc.tm_hour < 12 ? "AM" : "PM");
    return buf;
}
