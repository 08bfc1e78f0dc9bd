#pragma once
// The lobby's constants and its time and price texts: countdowns and elapsed
// times from server timestamps (whole seconds of GameTime::getTime, "now"),
// and the diamond price of finishing a chest timer. Unit texts are the
// translations of "d", "h", "m", "s" and "ago"; numbers are red, black or
// grey-blue through the widget toolkit's inline colour codes.
#include <cstdint>
#include <ctime>
#include <string>

class OutsiderValue {
public:
    OutsiderValue() = delete;

    static constexpr int createClanGemReq = 200;
    static constexpr int MinMemLimit = 1, MaxMemLimit = 100;
    static constexpr int MinPointsLimit = 0, MaxPointsLimit = 50000;
    static constexpr int maxClanMember = 100;
    static constexpr int FREE_CHEST = 0, CROWN_CHEST = 1;
    static constexpr const char* ClanTypeOpen = "Open";
    static constexpr const char* ClanTypeInvite = "Invite Only";
    static constexpr const char* ClanTypeClose = "Closed";
    static constexpr const char* SwitchOn = "ON";
    static constexpr const char* SwitchOff = "OFF";
    static constexpr const char* JobT3 = "Commander";
    static constexpr const char* JobT2 = "Vice Commander";
    static constexpr const char* JobT1 = "Chief of Staff";
    static constexpr const char* JobT0 = "Member";
    static constexpr const char* msg_ScrollDown = "Scroll Down";
    static constexpr const char* msg_NewMessage = "New Message";
    static constexpr const char* defaultlegion = "NO LEGION";
    static constexpr const char* globalLoc = "Global";
    // The guide chest's unlock time and the price per diamond without one of the day.
    static constexpr int64_t GUIDE_CHEST_SECONDS = 5;
    static constexpr int64_t DEFAULT_SECONDS_PER_GEM = 600;

    // The device's local calendar time of the timestamp (its zone's offset at
    // that moment, daylight saving included).
    static std::tm GetDateTime(int64_t timestamp);
    // Fewer than testTime seconds have passed since the timestamp.
    static bool TimePastTest(int64_t timestamp, int64_t testTime);
    static std::string TimeFormat(int64_t timestamp);
    static std::string TimeNextFormat(int64_t timestamp);
    static std::string TimeFormatNext(int64_t timestamp, int64_t nextTime, int value);
    static std::string TimeLeft(int64_t timestamp, int quality, bool isGuide, bool isCrew);
    static std::string GetGoldChestTime(int quality, bool isGuide);
    static int GetGoldenChestCost(int64_t timestamp, int quality, int price, bool isGuide);

    // A chest's full unlock time: 5 s for the guide chest (quality 0 with
    // isGuide), else the lobby table's entry of the quality (0 when none).
    static int64_t ChestDuration(int quality, bool isGuide);
    // The seconds left of a timer as TimeLeft reads it; 0 or less: none.
    static int64_t SecondsLeft(int64_t timestamp, int quality, bool isGuide);
};
