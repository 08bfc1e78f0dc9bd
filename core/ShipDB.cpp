/*
 * Loads the ship and map tables into the static pros and maps and answers lookups by id with a
 * linear search. Each load clears its table first and installs the new list only when it is
 * complete, so a table is either null or fully built, and a failure in one leaves the other alone.
 * Lookups test for null and may run before Init. There is no locking, so callers must keep a load
 * from overlapping a lookup.
 */
#include "core/ShipDB.h"

#include <nlohmann/json.hpp>

#include "core/Outlog.h"
#include "core/ResourceLoader.h"

namespace {

// The row is the zero-based place in the JSON list, which can differ from the index in pros once a
// row has been skipped.
void ReportRow(const char* table, size_t row, const std::vector<std::string>& errors) {
    for (const auto& e : errors)
        Outlog::Warn(std::string(table) + " row " + std::to_string(row) + ": " + e);
}

}  // namespace

std::optional<std::string> ShipDB::BuiltInText(const std::string& name) {
    return ResourceLoader::loadText(name);
}

void ShipDB::Init() {
    // An unset std::function tests false, which is what makes BuiltInText the default.
    auto load = textLoader ? textLoader : BuiltInText;
    auto ships = load(SHIP_RESOURCE);
    if (!ships) {
        Outlog::Error(std::string("ship table missing: ") + SHIP_RESOURCE);
        pros.reset();
    } else {
        LoadShips(*ships);
    }
    auto mapText = load(MAP_RESOURCE);
    if (!mapText) {
        Outlog::Error(std::string("map table missing: ") + MAP_RESOURCE);
        maps.reset();
    } else {
        LoadMaps(*mapText);
    }
}

bool ShipDB::InitFromText(const std::string& shipText, const std::string& mapText) {
    // Both loads run before the results are joined; a direct && between the calls would skip the
    // maps after a bad ship table.
    bool a = LoadShips(shipText);
    bool b = LoadMaps(mapText);
    return a && b;
}

bool ShipDB::LoadShips(const std::string& shipText) {
    pros.reset();
    // With exceptions turned off, bad JSON gives a discarded value instead of throwing.
    auto j = nlohmann::json::parse(shipText, nullptr, false);
    if (j.is_discarded() || !j.is_array()) {
        Outlog::Error("ship table does not parse as a list of ships");
        return false;
    }
    auto list = std::make_shared<std::vector<std::shared_ptr<ShipBasePro>>>();
    list->reserve(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
        std::vector<std::string> errors;
        auto s = ShipBasePro::FromJson(j[i], &errors);
        ReportRow("ship table", i, errors);
        if (!s) {
            Outlog::Error("ship table row " + std::to_string(i) + " skipped");
            // Skipping closes the gap: if row 1 of three is bad, JSON row 2 lands at index 1, and
            // RowOf returns 1 for it.
            continue;
        }
        list->push_back(std::move(s));
    }
    // This runs before the table is published, so copies from GetBaseProById are made of guns
    // already initialised.
    for (auto& s : *list) {
        if (!s->guns) continue;
        for (auto& g : *s->guns) g.Init();
    }
    pros = std::move(list);
    return true;
}

bool ShipDB::LoadMaps(const std::string& mapText) {
    maps.reset();
    auto j = nlohmann::json::parse(mapText, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Outlog::Error("map table does not parse as an object");
        return false;
    }
    auto it = j.find("maps");
    if (it == j.end() || !it->is_array()) {
        Outlog::Error("map table has no list \"maps\"");
        return false;
    }
    auto list = std::make_shared<std::vector<std::shared_ptr<MapInfo>>>();
    for (size_t i = 0; i < it->size(); ++i) {
        const auto& row = (*it)[i];
        if (!row.is_object()) {
            Outlog::Error("map table row " + std::to_string(i) + " skipped");
            continue;
        }
        std::vector<std::string> errors;
        // A map with bad fields is kept and its problems are logged; only a row that is not an
        // object is dropped.
        auto m = std::make_shared<MapInfo>(MapInfo::FromJson(row, &errors));
        ReportRow("map table", i, errors);
        list->push_back(std::move(m));
    }
    maps = std::move(list);
    return true;
}

std::shared_ptr<ShipBasePro> ShipDB::GetBaseProById(int shipId) {
    if (!pros) return nullptr;
    for (const auto& s : *pros)
        if (s && s->ship_id == shipId) return std::make_shared<ShipBasePro>(*s);
    return nullptr;
}

int ShipDB::RowOf(int shipId) {
    if (!pros) return -1;
    for (size_t i = 0; i < pros->size(); ++i)
        if ((*pros)[i] && (*pros)[i]->ship_id == shipId) return static_cast<int>(i);
    return -1;
}

// The shared pointer keeps a record alive for its holder even after LoadMaps has replaced the
// table.
std::shared_ptr<const MapInfo> ShipDB::GetMapInfo(int mapId) {
    if (!maps) return nullptr;
    for (const auto& m : *maps)
        if (m->id == mapId) return m;
    return nullptr;
}
