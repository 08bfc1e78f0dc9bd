#pragma once
// The reveal list of an opened chest: one card per part kind, then gold, then
// diamonds, each with what the player held before. Rebuilt by every reply
// that opens or sells a chest while it is merged into the profile, before the
// balances change; the chest opening plays it from the lowest rank up.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "lobby/service/records/SubRecords.h"

struct OpenInfo {
    std::string index;  // "4" gold, "3" diamonds, else "<ship>|<part>"
    int begin = 0;      // held before the chest
    int count = 0;      // received
    int rank = 0;       // sort key: gold, diamonds, then parts by count times rarity weight
    int gold = 0;       // the part entry's gold

    OpenInfo(std::string index, int begin, int count, int gold, int shipQuality = 0);
    static constexpr int WEIGHTS[4] = {1, 8, 90, 2100};
};

class OpenChestPop {
public:
    static inline std::vector<OpenInfo> openInfos;
    static inline int count = 0;  // cards of the last build; counted down while revealing
    // The total part gold of the last build is OpenChestPopMarks::outGold.

    // Rebuilds the list from the chest and the balances and fleet before the reply.
    // A part whose ship or slot is not in the ship table or the fleet is skipped.
    static void SetOpenInfo(const SpecialChest& chest, int gold, int gem, const nlohmann::ordered_json& dock);
    // The cards in reveal order, lowest rank first.
    static std::vector<OpenInfo> RevealOrder();
};

// Seconds until a slot's chest is ready, as the notification planner reads it:
// -1 empty or ready, the start time itself when unlocking has not started.
int64_t ChestCountDownTime(const Chest& chest, int64_t now);
// Seconds left of an unlocking chest (guide chest: 5 s), at most its duration.
int64_t ChestRemaining(const Chest& chest, int64_t now);
int ChestDuration(const Chest& chest);
