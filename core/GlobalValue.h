#pragma once
// Lobby constants and time formatters kept from an earlier lobby; nothing in
// the client reads them any more.
#include <array>
#include <cstdint>
#include <string>

#include "engine/Math.h"

class GlobalValue {
public:
    GlobalValue() = delete;

    static inline const std::array<std::string, 3> shopChestName = {"Silver Chest", "Golden Chest", "Magical Chest"};
    static inline const std::array<std::string, 6> shopGemsName = {"Fisful of Gems", "Pouch of Gems", "Bucket of Gems",
                                                                   "Barrel of Gems", "Wagon of Gems", "Mountain of Gems"};
    static inline const std::array<std::string, 3> shopGoldName = {"Pouch of Gold", "Bucket of Gold", "Wagon of Gold"};

    static constexpr engine::Color GoldColor{1.f, 1.f, 0.2f, 1.f};
    static constexpr engine::Color GemColor{0.2f, 1.f, 0.f, 1.f};
    static constexpr engine::Color BlueColor{0.f, 0.35f, 1.f, 1.f};

    static constexpr const char* goldSpriteName = "gold_small";
    static constexpr const char* gemSpriteName = "Diamond_small";
    static constexpr const char* cardSpriteName = "packs_dallow";

    static constexpr const char* Drag_Update = "dragUpdate";
    static constexpr const char* CR_ChatBtn = "crChat";
    static constexpr const char* WP_CloseWindowBtn = "closeWindow";
    static constexpr const char* CP_SwitchBattleArea = "switchBattleArea";
    static constexpr const char* MR_OpenSlot = "OpenSlot";
    static constexpr const char* Navi_Select = "naviSelect";
    static constexpr const char* msg_ScrollDown = "Scroll Down";
    static constexpr const char* msg_NewMessage = "New Message";
    static constexpr const char* locSearch_Type_Any = "Any";
    static constexpr const char* locSearch_Type_Int = "International";
    static constexpr const char* SwitchOn = "On";
    static constexpr const char* SwitchOff = "Off";
    static constexpr const char* ClanTypeOpen = "Open";
    static constexpr const char* ClanTypeInvite = "Invite Only";
    static constexpr const char* ClanTypeClose = "Closed";
    static constexpr int MinTrophiesReq = 0;
    static constexpr int MaxTrophiesReq = 5000;
    static constexpr int MinMemLimit = 1;
    static constexpr int MaxMemLimit = 100;
    static constexpr int MinPointsLimit = 0;
    static constexpr int MaxPointsLimit = 50000;
    static constexpr int CardRequestLimit = 2;

    // "1d 2h 3min " style parts of a duration in seconds; with seconds "... 5sec".
    static std::string TimeLeft(int64_t seconds, bool withSeconds);
    // The age of a Unix time against the server clock, "... ago"; empty under a minute.
    static std::string TimeFormat(int64_t unixSeconds);
    static std::string TimeFormatAt(int64_t unixSeconds, int64_t now);
    // Time left until the next midnight UTC of the server clock.
    static std::string NextDay();
    static std::string NextDayAt(int64_t now);
};
