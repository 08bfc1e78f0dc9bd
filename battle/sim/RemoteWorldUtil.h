#pragma once
// Small helpers shared by the lockstep world and its objects: integer steps
// that cannot overflow on server values, divisions that cannot produce NaN,
// and the diagnostic report for inconsistent battle data.
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace worldutil {

// Clamp in 64 bits; with lo > hi the lower bound wins rather than asserting.
inline int ClampI(int64_t v, int64_t lo, int64_t hi) {
    if (v > hi) v = hi;
    if (v < lo) v = lo;
    if (v > std::numeric_limits<int>::max()) v = std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) v = std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

inline int AddSat(int a, int b) {
    return ClampI(static_cast<int64_t>(a) + b, std::numeric_limits<int>::min(),
                  std::numeric_limits<int>::max());
}

// Count down without a floor (saturates at the smallest int).
inline void DecNoFloor(int& v) {
    if (v > std::numeric_limits<int>::min()) --v;
}

// Count down, not below 0.
inline void DecToZero(int& v) { v = v > 0 ? v - 1 : 0; }

// num / den as float; 0 when the denominator is 0 (a share of nothing).
inline float Share(int num, int den) {
    if (den == 0) return 0.0f;
    return static_cast<float>(num) / static_cast<float>(den);
}

// Unsigned wire value to int, saturating.
inline int ToInt(uint32_t v) {
    return v > static_cast<uint32_t>(std::numeric_limits<int>::max())
               ? std::numeric_limits<int>::max()
               : static_cast<int>(v);
}

}  // namespace worldutil

// Inconsistent battle data (an event naming a ship, torpedo, plane or point
// that is not there, a record without the part it needs): handed to the event
// reporter, logged at Debug level and counted; the caller skips the entry.
class WorldEventReport {
public:
    struct Event {
        std::string name;
        std::string text;
    };

    static void AddEvent(const std::string& name, const std::string& text);
    static int Count() { return count; }
    // The most recent events, oldest first (a short window for tests and tools).
    static const std::vector<Event>& Recent() { return recent; }
    static bool Has(const std::string& name);
    static void Clear();

    static constexpr size_t kWindow = 64;

private:
    static inline int count = 0;
    static inline std::vector<Event> recent;
};
