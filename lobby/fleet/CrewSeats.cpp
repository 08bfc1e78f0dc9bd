#include "lobby/fleet/CrewSeats.h"

#include "core/ShipOutside.h"

namespace crewseats {

const CrewArchives* Archive(const std::string& key) {
    if (key.empty()) return nullptr;
    auto it = CrewDB::crewDic.find(key);
    return it == CrewDB::crewDic.end() ? nullptr : &it->second;
}

int SeatIndex(int color, int k) {
    const auto& order = ShipOutsideDB::shipOutside.crewColorOrder;
    int seen = 0;
    for (size_t i = 0; i < order.size(); ++i)
        if (order[i] == color && seen++ == k) return static_cast<int>(i);
    return -1;
}

std::vector<std::optional<std::string>> KeysByColor(const std::vector<std::string>& deck, int color) {
    const auto& order = ShipOutsideDB::shipOutside.crewColorOrder;
    std::vector<std::optional<std::string>> out;
    for (size_t i = 0; i < order.size(); ++i) {
        if (order[i] != color) continue;
        if (i >= deck.size()) out.emplace_back(std::nullopt);
        else out.emplace_back(deck[i]);
    }
    return out;
}

std::array<int, 10> Totals(const std::vector<std::string>& deck) {
    std::array<int, 10> t{};
    for (const std::string& key : deck) {
        const CrewArchives* c = Archive(key);
        if (!c) continue;
        const ArchivesProp& p = c->prop;
        const int v[10] = {p.gun_reload, p.subgun_reload, p.torpedo_reload, p.plane_reload, p.gun_defense,
                           p.subgun_defense, p.torpedo_defense, p.plane_defense, p.repair, p.speed};
        for (size_t i = 0; i < 10; ++i)
            if (v[i] > 0) t[i] += 2 * v[i];
    }
    return t;
}

}  // namespace crewseats
