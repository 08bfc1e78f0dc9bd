/*
 * Reads the legion unlock from the player's score and merges legion replies into the profile,
 * skipping keys that are absent or of the wrong type.
 */
#include "lobby/legion/LegionState.h"

#include "core/ShipOutside.h"
#include "session/Player.h"

namespace LegionState {

bool ClanIsOpen(const Player& p) {
    const auto& unlock = ShipOutsideDB::shipOutside.unlockMenu;
    if (unlock.size() <= 1 || !p.statistic.is_object()) return false;
    auto it = p.statistic.find("score");
    // A missing or non-integer score counts as 0.
    const int trophies = it != p.statistic.end() && it->is_number_integer() ? it->get<int>() : 0;
    return trophies >= unlock[1];
}

bool ApplyClanReply(Player& p, const nlohmann::ordered_json& d) {
    if (!d.is_object()) return false;
    if (auto it = d.find("job"); it != d.end() && it->is_number_integer()) p.job = it->get<int>();
    bool named = false;
    if (auto it = d.find("clan"); it != d.end() && it->is_string()) {
        named = true;
        p.clan = it->get<std::string>();
        // Taken only along with a valid "clan", so a name alone changes nothing.
        if (auto n = d.find("clanName"); n != d.end() && n->is_string()) p.clanName = n->get<std::string>();
    }
    if (auto it = d.find("statistic"); it != d.end() && it->is_object()) p.statistic = *it;
    if (auto it = d.find("daily"); it != d.end() && it->is_object()) {
        if (!p.daily) p.daily = ResultDaily{};
        // The dump and parse turn ordered_json into the plain json type.
        p.daily->raw = nlohmann::json::parse(it->dump());
    }
    return named;
}

}  // namespace LegionState
