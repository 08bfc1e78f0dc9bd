#pragma once
// Server time and device time. The lobby's time rules follow the server's
// clock: one offset, set at login, between the device's UTC clock and the
// server's. Durations measured on this device (pauses, pings, minimum screen
// times) use the monotonic clock, so a change of the device clock cannot
// stretch or shorten them.
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

class GameTime {
public:
    GameTime() = delete;

    // Device Unix time minus server Unix time at the last login; 0 before it.
    static inline int64_t timeDif = 0;

    // Server time now, whole Unix seconds.
    static int64_t getTime();
    // Sets the offset from the server seconds of a login reply.
    static void SynTimes(int64_t serverSeconds);
    // Device Unix seconds, without the offset.
    static int64_t GetLocalTime();
    // Millisecond stamp for measuring delays on this device; only the
    // difference of two stamps means anything.
    static int64_t GetServerPingTime();
    // Monotonic clock in milliseconds and in whole seconds.
    static int64_t GetMonotonicMs();
    static int64_t GetMonotonicSeconds();

    // Unix seconds to the device's local calendar time.
    static std::tm GetTimeFromSec(int64_t unixSeconds);
    // Milliseconds from 1970-01-01 00:00 to the calendar time taken as UTC+8.
    static int64_t DateTimeToMilliseconds(const std::tm& utc8Time);
    // Local calendar time to UTC by the device's time-zone offset.
    static std::tm LocalTime2GreenwishTime(const std::tm& localTime);
    // Current UTC time as "h:mm:ss AM" (the long time form of "en-US").
    static std::string GetTimeToString();

    // Clocks, replaceable by tests: device UTC milliseconds since 1970 and
    // monotonic milliseconds. Empty: the system clocks.
    static inline std::function<int64_t()> utcMsClock;
    static inline std::function<int64_t()> monotonicMsClock;
    static int64_t DeviceUtcMs();
};
