#pragma once
// The seat rules of the crew screens over the lobby's seat colour order:
// seat i has colour crewColorOrder[i]; within a colour seats are numbered by
// ascending seat index; a seat is open while the deck's list reaches it.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/CrewDB.h"

namespace crewseats {

// The crew's record; null for a key the crew table lacks.
const CrewArchives* Archive(const std::string& key);
// The seat index of order index k within colour c; -1 when the order has none.
int SeatIndex(int color, int k);
// For each seat of colour c in order: none when locked, "" when empty, else the key.
std::vector<std::optional<std::string>> KeysByColor(const std::vector<std::string>& deck, int color);
// The ten bonus totals of a line-up (each positive property counts twice);
// keys the crew table lacks add nothing.
std::array<int, 10> Totals(const std::vector<std::string>& deck);

}  // namespace crewseats
