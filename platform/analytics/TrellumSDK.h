#pragma once
// Milestone names for the tracker: each builder fills its pattern, upper-cases
// it and hands it to the facade's tracker hook (NativeMgr::TrellumTrack).
#include <array>
#include <functional>
#include <string>
#include <vector>

class TrellumSDK {
public:
    TrellumSDK() = delete;
    static constexpr std::array<const char*, 9> CHEST_NAMES = {"FREE",  "NIEWBIE", "COMMON", "RARE",  "SUPER",
                                                              "ULTRA", "GIANT",   "2STARS", "3STARS"};
    // A quality with no chest word of its own still reports.
    static constexpr const char* CHEST_OTHER = "OTHER";
    static constexpr const char* PVP_BATTLE = "PVP_BATTLE";
    static constexpr const char* PVP_WON = "PVP_WON";
    static constexpr const char* PVP_LOST = "PVP_LOST";
    static constexpr const char* BATTLE_MVP = "BATTLE_MVP";
    static constexpr const char* SHIP_SINK_WON = "SHIP_SINK_WON";
    static constexpr const char* SHIP_SINK_LOST = "SHIP_SINK_LOST";
    static constexpr const char* TUTORIAL_COMPLETETE = "TUTORIAL_COMPLETETE";
    static constexpr const char* LEGION_CREATE = "LEGION_CREATE";
    static constexpr const char* LEGION_JOIN = "LEGION_JOIN";

    static void TrackEvent(const std::string& eventName);
    static void TrackDailyQuest(int points);
    static void TrackAchievement(const std::string& name);
    static void TrackLoginReward(long long day);
    static void TrackShipUpgrade(const std::string& type, const std::string& ship, const std::string& part);
    static void TrackShipBuild(const std::string& type, const std::string& ship);
    static void TrackDiamondSpent(int diamonds);
    static void TrackCheckOpen(int quality);
    static void TrackCharcterLevel(int level);

    // The chest word of a quality: by its absolute value, CHEST_OTHER past the table.
    static const char* ChestWord(int quality);
    // ASCII letters only: a name's other bytes (UTF-8 included) stay as they are.
    static std::string Upper(std::string s);

    // The names as reported, newest last (a long session keeps its newest 1000).
    static inline std::vector<std::string> events;
    // Told each name as it is reported (the executable's print); empty: nothing.
    static inline std::function<void(const std::string&)> trace;
};
