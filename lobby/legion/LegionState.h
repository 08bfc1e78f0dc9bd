#pragma once
// The player's legion state as the legion screens read and change it.
#include <nlohmann/json.hpp>

struct Player;

namespace LegionState {
// The legion menu is open to the player: trophies at the legion page's unlock value.
bool ClanIsOpen(const Player& p);
// The legion keys of a creation, join or leave reply that are present
// ("job", "clan" with "clanName", "statistic", "daily") into the profile;
// true when the reply named the legion.
bool ApplyClanReply(Player& p, const nlohmann::ordered_json& reply);
}  // namespace LegionState
