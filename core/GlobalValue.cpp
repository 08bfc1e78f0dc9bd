/*
 * Turns second counts into short texts, leaving out day, hour and minute parts that are zero.
 * TimeFormat and NextDay take the present from GameTime::getTime; their At forms are given it.
 */
#include "core/GlobalValue.h"

#include "core/GameTime.h"

namespace {
int64_t Abs(int64_t v) { return v < 0 ? -v : v; }

// Day, hour and minute parts; true when any was written.
bool DayHourMin(int64_t s, std::string& out, int64_t* rest) {
    // Division cuts toward zero, so a negative span keeps its sign on each part: -90000 gives "-1d
    // -1h ".
    bool any = false;
    if (s >= 86400 || s <= -86400) {
        out += std::to_string(s / 86400) + "d ";
        any = true;
    }
    s %= 86400;
    if (Abs(s) >= 3600) {
        out += std::to_string(s / 3600) + "h ";
        any = true;
    }
    const int64_t r = s % 3600;
    if (Abs(r) >= 60) {
        out += std::to_string(r / 60) + "min ";
        any = true;
    }
    if (rest) *rest = r;
    return any;
}
}  // namespace

std::string GlobalValue::TimeLeft(int64_t seconds, bool withSeconds) {
    std::string out;
    int64_t r = 0;
    DayHourMin(seconds, out, &r);
    if (withSeconds) out += std::to_string(r % 60) + "sec";
    return out;
}

std::string GlobalValue::TimeFormatAt(int64_t t, int64_t now) {
    std::string out;
    if (DayHourMin(now - t, out, nullptr)) out += "ago";
    return out;
}

std::string GlobalValue::TimeFormat(int64_t t) { return TimeFormatAt(t, GameTime::getTime()); }

std::string GlobalValue::NextDayAt(int64_t now) {
    // The double modulo keeps the second of the day in 0..86399 for negative times too. Exactly at
    // midnight left is 86400, shown as "24h "; in the last minute the text is empty.
    int64_t left = 86400 - ((now % 86400) + 86400) % 86400;
    std::string out;
    if (left >= 3600) out += std::to_string(left / 3600) + "h ";
    left %= 3600;
    if (left >= 60) out += std::to_string(left / 60) + "min ";
    return out;
}

std::string GlobalValue::NextDay() { return NextDayAt(GameTime::getTime()); }
