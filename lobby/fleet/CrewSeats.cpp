/*
 * Reads a deck, a list of crew keys by seat, against the lobby's seat colour order and the crew
 * table, to find seats and add up bonuses. No state is kept between calls.
 */
#include "lobby/fleet/CrewSeats.h"

#include <algorithm>

#include "core/ShipOutside.h"
#include "ui/BasePanel.h"

namespace crewseats {

const CrewArchives* Archive(const std::string& key) {
    if (key.empty()) return nullptr;
    auto it = CrewDB::crewDic.find(key);
    return it == CrewDB::crewDic.end() ? nullptr : &it->second;
}

int SeatIndex(int color, int k) {
    const auto& order = ShipOutsideDB::shipOutside.crewColorOrder;
    int seen = 0;
    // With the order {1, 2, 1}, colour 1 and k = 1, the first match raises seen to 1 and the
    // second returns index 2.
    for (size_t i = 0; i < order.size(); ++i)
        if (order[i] == color && seen++ == k) return static_cast<int>(i);
    return -1;
}

std::vector<std::optional<std::string>> KeysByColor(const std::vector<std::string>& deck, int color) {
    const auto& order = ShipOutsideDB::shipOutside.crewColorOrder;
    std::vector<std::optional<std::string>> out;
    for (size_t i = 0; i < order.size(); ++i) {
        if (order[i] != color) continue;
        // The deck's length marks how many seats are open, so a seat past its end is locked, not
        // empty.
        if (i >= deck.size()) out.emplace_back(std::nullopt);
        else out.emplace_back(deck[i]);
    }
    return out;
}

std::array<int, 10> Totals(const std::vector<std::string>& deck) {
    std::vector<int> totals = BasePanel::GetCrewPropertyDefaultValues();
    for (const std::string& key : deck)
        if (const CrewArchives* c = Archive(key)) c->prop.AddUpProp(totals);
    std::array<int, 10> t{};
    std::copy(totals.begin(), totals.end(), t.begin());
    return t;
}

}  // namespace crewseats
