// The lobby stage's ship model by table row. Apart from MasterControl.cpp:
// the ship table's header and the orbit camera's each name a camera pose type.
#include "core/ResourceLoader.h"
#include "core/ShipDB.h"
#include "lobby/root/MasterControl.h"

std::string MasterControl::ShipModelPath(int ship) {
    // The stage addresses ships by their row in the ship table; the models are
    // named by ship id, as the battle loads them.
    const auto& rows = ShipDB::pros;
    int id = ship;
    if (rows && ship >= 0 && static_cast<size_t>(ship) < rows->size() && (*rows)[static_cast<size_t>(ship)])
        id = (*rows)[static_cast<size_t>(ship)]->ship_id;
    return ResourceLoader::SHIP_PATH + std::to_string(id);
}
