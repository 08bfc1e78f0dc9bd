/*
 * Fills the static configuration tables and empties them again, loaded flags included.
 */
#include "tests/support/LobbyTables.h"

#include "core/CrewDB.h"
#include "core/ShipDB.h"
#include "core/ShipOutside.h"

namespace testing_support {

bool LoadLobbyTables() {
    // Stops at the first failure, leaving the later tables unloaded.
    if (!ShipOutsideDB::Init() || !GameDB::Init() || !CrewDB::Init()) return false;
    ShipDB::Init();
    // Whether pros is set tells if the ship table loaded.
    if (!ShipDB::pros) return false;
    ShipOutsideDB::shipOutside.InitSpecialData();
    return true;
}

void ResetLobbyTables() {
    ShipOutsideDB::shipOutside = ShipOutside{};
    ShipOutsideDB::loaded = false;
    GameDB::gameBase = GameBase{};
    GameDB::loaded = false;
    CrewDB::crewDic.clear();
    CrewDB::loaded = false;
    ShipDB::pros.reset();
    ShipDB::maps.reset();
}

}  // namespace testing_support
