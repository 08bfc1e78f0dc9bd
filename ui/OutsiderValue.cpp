/*
 * Turns server timestamps and chest timers into short texts, and the time left on a chest into a
 * diamond price. The countdown and elapsed texts subtract whole seconds from GameTime::getTime,
 * cut the result into units through Units or Split, and join numbers to translated unit names.
 * Chest calls all start from ChestDuration, which SecondsLeft, the gold chest text and the price
 * build on. An empty string tells the caller that a countdown has nothing left to show.
 */
#include "ui/OutsiderValue.h"

#include <algorithm>
#include <cmath>

#include "core/GameTime.h"
#include "core/ShipOutside.h"
#include "ui/UIServices.h"

namespace {

constexpr const char* RED = "[FF0000FF]";
constexpr const char* BLACK = "[000000FF]";
constexpr const char* GREY = "[333366]";
// Closes a colour opened by one of the codes above; each coloured piece ends with it, so the text
// after it isn't tinted too.
constexpr const char* END = "[-]";

std::string U(const char* unit) { return UIServices::Translate(unit); }
std::string N(int64_t n) { return std::to_string(n); }

// Expects zero or more seconds, which the callers ensure first. 93784 gives d 1 and r 7384, hence
// h 2, m 3, s 4.
struct Units {
    int64_t d, h, m, s, r;
    explicit Units(int64_t t) : d(t / 86400), h(0), m(0), s(0), r(t % 86400) {
        h = r / 3600;
        m = (r % 3600) / 60;
        s = (r % 3600) % 60;
    }
};

// The two largest units of t (days and hours, hours and minutes, minutes and
// seconds); below a minute only the seconds (n2 then unused, oneUnit set).
struct TwoUnits {
    int64_t n1 = 0, n2 = 0;
    const char* u1 = "s";
    const char* u2 = "s";
    bool oneUnit = false;
};
// Smaller units are dropped, not rounded: 3725 becomes 1 h 2 m and loses its 5 s.
TwoUnits Split(int64_t t) {
    const Units u(t);
    TwoUnits out;
    if (t >= 86400) out = {u.d, u.h, "d", "h", false};
    else if (u.r >= 3600) out = {u.h, u.m, "h", "m", false};
    else if (u.r % 3600 >= 60) out = {u.m, u.s, "m", "s", false};
    else out = {u.s, 0, "s", "s", true};
    return out;
}

}  // namespace

std::tm OutsiderValue::GetDateTime(int64_t timestamp) { return GameTime::GetTimeFromSec(timestamp); }

// A timestamp still ahead of now gives a negative age, so it passes for any positive testTime.
bool OutsiderValue::TimePastTest(int64_t timestamp, int64_t testTime) {
    return GameTime::getTime() - timestamp < testTime;
}

std::string OutsiderValue::TimeFormat(int64_t timestamp) {
    const int64_t e = GameTime::getTime() - timestamp;
    std::string out;
    if (e >= 86400) {
        const Units u(e);
        out = N(u.d) + U("d") + " " + N(u.h) + U("h");
    } else {
        // A timestamp ahead of now counts as age zero, and any age below a minute reads as 1
        // minute.
        const Units u(std::max<int64_t>(e, 0));
        if (u.r >= 3600) out = N(u.h) + U("h") + " " + N(u.m) + U("m");
        else out = (u.m >= 1 ? N(u.m) : std::string("1")) + U("m");
    }
    return out + U("ago");
}

std::string OutsiderValue::TimeNextFormat(int64_t timestamp) {
    const int64_t t = timestamp - GameTime::getTime();
    if (t <= 0) return "";
    const TwoUnits p = Split(t);
    if (p.oneUnit) return p.n1 >= 1 ? RED + N(p.n1) + END + U("s") : "";
    return RED + N(p.n1) + END + U(p.u1) + RED + N(p.n2) + END + U(p.u2);
}

// Counts down to timestamp + nextTime. Below an hour it shows minutes even when they are zero, so
// 45 seconds left reads 0 m 45 s.
std::string OutsiderValue::TimeFormatNext(int64_t timestamp, int64_t nextTime, int value) {
    const int64_t t = timestamp + nextTime - GameTime::getTime();
    if (t < 0) return "";
    const std::string c = value == 1 ? BLACK : RED;
    const Units u(t);
    if (t >= 86400) return c + N(u.d) + END + U("d") + c + N(u.h) + END + U("h");
    if (u.r >= 3600) return c + N(u.h) + END + U("h") + c + N(u.m) + END + U("m");
    if (t == 0) return "";
    return c + N(u.m) + END + U("m") + c + N(u.s) + END + U("s");
}

int64_t OutsiderValue::ChestDuration(int quality, bool isGuide) {
    if (quality == 0 && isGuide) return GUIDE_CHEST_SECONDS;
    const auto& times = ShipOutsideDB::shipOutside.chestTime;
    if (quality < 0 || static_cast<size_t>(quality) >= times.size()) return 0;
    return times[static_cast<size_t>(quality)];
}

int64_t OutsiderValue::SecondsLeft(int64_t timestamp, int quality, bool isGuide) {
    if (quality == -2) return 5;
    // For this quality the timestamp argument already holds the seconds left, not a start time.
    if (quality == -1) return timestamp;
    const int64_t d = ChestDuration(quality, isGuide);
    // The cap keeps a start time ahead of now from showing more than the full duration: with d
    // 3600, a start 100 s ahead gives 3600, not 3700.
    return std::min(d, timestamp + d - GameTime::getTime());
}

std::string OutsiderValue::TimeLeft(int64_t timestamp, int quality, bool isGuide, bool isCrew) {
    const int64_t t = SecondsLeft(timestamp, quality, isGuide);
    if (t <= 0) return "";
    const TwoUnits p = Split(t);
    if (!isCrew) {
        if (p.oneUnit) return RED + N(p.n1) + END + " " + U("s");
        return RED + N(p.n1) + END + " " + U(p.u1) + " " + RED + N(p.n2) + END + " " + U(p.u2);
    }
    if (p.oneUnit) return RED + N(p.n1) + END + " " + GREY + U("s") + END;
    return RED + N(p.n1) + END + " " + GREY + U(p.u1) + END + "  " + RED + N(p.n2) + END + " " + GREY + U(p.u2) + END;
}

// Only the largest whole unit is shown, so 5400 s reads as 1 h.
std::string OutsiderValue::GetGoldChestTime(int quality, bool isGuide) {
    const int64_t d = ChestDuration(quality, isGuide);
    int64_t n = d;
    const char* unit = "s";
    if (d >= 86400) n = d / 86400, unit = "d";
    else if (d >= 3600) n = d / 3600, unit = "h";
    else if (d >= 60) n = d / 60, unit = "m";
    return RED + N(n) + END + " " + U(unit);
}

int OutsiderValue::GetGoldenChestCost(int64_t timestamp, int quality, int price, bool isGuide) {
    const int64_t d = ChestDuration(quality, isGuide);
    const int64_t remaining = std::min(d, timestamp + d - GameTime::getTime());
    const int64_t p = price > 0 ? price : DEFAULT_SECONDS_PER_GEM;
    // Dividing as doubles keeps the fraction for ceil, so a started block costs a whole diamond:
    // at 600 s each, 601 s cost 2.
    return static_cast<int>(std::ceil(static_cast<double>(remaining) / static_cast<double>(p)));
}
