/*
 * Turns an opened chest into cards and puts them in the order they are revealed. SetOpenInfo
 * rebuilds the shared static list, its count and the gold mark from the chest and the earlier
 * holdings; the OpenInfo constructor gives each card its rank, and RevealOrder sorts a copy by it.
 */
#include "lobby/shop/ChestReveal.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

#include "core/Outlog.h"
#include "core/ShipOutside.h"
#include "session/LobbyMarks.h"

OpenInfo::OpenInfo(std::string idx, int b, int c, int g, int shipQuality)
    : index(std::move(idx)), begin(b), count(c), gold(g) {
    // Negative ranks keep gold and then diamonds ahead of parts, whose ranks start at 0 for counts
    // that are not negative.
    if (index == "4") rank = -3;
    else if (index == "3") rank = -2;
    else {
        const int q = std::clamp(shipQuality, 0, 3);
        // Worked out in 64 bits because 2,000,000 parts at weight 2100 exceed an int; the result
        // is then clamped.
        const int64_t r = static_cast<int64_t>(count) * WEIGHTS[q];
        rank = static_cast<int>(std::clamp<int64_t>(r, INT32_MIN, INT32_MAX));
    }
}

namespace {

// The count of one part the fleet holds; none when the fleet has no such slot.
std::optional<int> HeldParts(const nlohmann::ordered_json& dock, int ship, int slot) {
    if (!dock.is_object() || ship < 0 || slot < 0) return std::nullopt;
    auto ships = dock.find("ships");
    if (ships == dock.end() || !ships->is_array() || static_cast<size_t>(ship) >= ships->size()) return std::nullopt;
    const auto& s = (*ships)[static_cast<size_t>(ship)];
    if (!s.is_object()) return std::nullopt;
    auto modules = s.find("modules");
    if (modules == s.end() || !modules->is_array() || static_cast<size_t>(slot) >= modules->size())
        return std::nullopt;
    const auto& m = (*modules)[static_cast<size_t>(slot)];
    // An existing slot without an integer counts as 0 held, so its reward still gets a card.
    return m.is_number_integer() ? std::optional<int>(m.get<int>()) : std::optional<int>(0);
}

}  // namespace

void OpenChestPop::SetOpenInfo(const SpecialChest& chest, int gold, int gem, const nlohmann::ordered_json& dock) {
    openInfos.clear();
    count = 0;
    OpenChestPopMarks::outGold = 0;
    const auto& table = ShipOutsideDB::shipOutside.shipsBase;
    for (const Reward& r : chest.rewards) {
        std::optional<int> held = HeldParts(dock, r.shipId, r.moduleIdx);
        // HeldParts has already refused negative ships, so only the upper bound is tested here.
        if (!held || r.shipId >= static_cast<int>(table.size())) {
            Outlog::Warn("chest reward skipped: no ship " + std::to_string(r.shipId) + " part " +
                         std::to_string(r.moduleIdx));
            continue;
        }
        OpenChestPopMarks::outGold += r.gold;
        openInfos.emplace_back(std::to_string(r.shipId) + "|" + std::to_string(r.moduleIdx), *held, r.count, r.gold,
                               table[static_cast<size_t>(r.shipId)].quality);
        ++count;
    }
    if (chest.gold > 0) {
        openInfos.emplace_back("4", gold, chest.gold, 0);
        ++count;
    }
    if (chest.gem > 0) {
        openInfos.emplace_back("3", gem, chest.gem, 0);
        ++count;
    }
}

std::vector<OpenInfo> OpenChestPop::RevealOrder() {
    std::vector<OpenInfo> v = openInfos;
    // Stable, so cards of equal rank keep the chest's order.
    std::stable_sort(v.begin(), v.end(), [](const OpenInfo& a, const OpenInfo& b) { return a.rank < b.rank; });
    return v;
}

