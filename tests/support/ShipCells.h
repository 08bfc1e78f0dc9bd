#pragma once
// The ship menu's list as a person finds a ship in it: the cell body of ship
// `s` in its category's row.
#include "core/ShipOutside.h"
#include "lobby/fleet/ShipModule.h"

namespace testing_support {

inline engine::Transform* ShipCell(ShipModule* menu, int s) {
    if (!menu) return nullptr;
    const ShipOutside& table = ShipOutsideDB::shipOutside;
    const int c = table.shipsBase[static_cast<size_t>(s)].category;
    for (size_t i = 0; i < table.viewShip.size(); ++i) {
        if (table.viewShip[i] != c) continue;
        engine::Transform* row = menu->gridQuality->transform().GetChild(static_cast<int>(i));
        for (int k = 0; k < 4; ++k)
            if (ShipModule::CellShip(c, k) == s) return row->Find("GridShip")->GetChild(k)->Find("SpriteBg");
    }
    return nullptr;
}

}  // namespace testing_support
