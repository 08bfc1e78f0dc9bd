#pragma once
// The two built-in tables the battle and the lobby share: ships and maps.
// Read once per login from the built-in text resources "shipConfig/newShip"
// and "shipConfig/mapConfig" (never from downloads).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/MapInfo.h"
#include "core/ShipBasePro.h"

class ShipDB {
public:
    ShipDB() = delete;

    static constexpr const char* BATTLESHIP = "BB";
    static constexpr const char* CRUISER = "CA";
    static constexpr const char* DESTROYER = "DD";
    static constexpr const char* AIRCRAFT = "CV";
    static constexpr const char* SUBMARINE = "SS";
    static constexpr const char* SKILL_CANNON = "cannon";
    static constexpr const char* SKILL_SUB = "sub_gun";
    static constexpr const char* SKILL_TORPEDO = "torpedo";
    static constexpr const char* SKILL_PLANE_NEAR = "plane_near";
    static constexpr const char* SKILL_PLANE_FAR = "plane_far";
    static constexpr const char* SKILL_DIVE = "dive";
    static constexpr const char* GUN_CANNON = "cannon";
    static constexpr const char* GUN_TORPEDO = "torpedo";
    static constexpr const char* GUN_FIGHTER = "ft";
    static constexpr const char* GUN_AP = "ap";
    static constexpr const char* GUN_SUB = "sub_gun";
    static constexpr const char* GUN_BURN = "burn";
    static constexpr const char* GUN_PLANE = "plane";
    static constexpr const char* GUN_ANTIAIR = "air_gun";
    static constexpr const char* GUN_ANTISUBMARINE = "depth_bomb";
    static constexpr const char* PASSIVE_AIR_GUN = "air_gun";
    static constexpr const char* PASSIVE_DEPTH_BOMB = "depth_bomb";

    static constexpr const char* SHIP_RESOURCE = "shipConfig/newShip";
    static constexpr const char* MAP_RESOURCE = "shipConfig/mapConfig";

    // In file order; null before Init (and after a table that failed to load).
    static inline std::shared_ptr<std::vector<std::shared_ptr<ShipBasePro>>> pros;
    static inline std::shared_ptr<std::vector<std::shared_ptr<MapInfo>>> maps;

    // Reads a built-in text resource by name; empty when it is missing.
    // Defaults to BuiltInText; the resource layer may replace it.
    static inline std::function<std::optional<std::string>(const std::string&)> textLoader;

    static void Init();
    // Parses both tables from their texts. False when either failed; the
    // failed table is left null (lookups then find nothing).
    static bool InitFromText(const std::string& shipText, const std::string& mapText);
    static bool LoadShips(const std::string& shipText);
    static bool LoadMaps(const std::string& mapText);

    // A private copy of the first record with that ship id, or null.
    static std::shared_ptr<ShipBasePro> GetBaseProById(int shipId);
    // The row of the first record with that ship id: the lobby's ship index
    // (its tables and the fleet follow the ship table's rows), or -1.
    static int RowOf(int shipId);
    // The table's own record (read-only), or null.
    static std::shared_ptr<const MapInfo> GetMapInfo(int mapId);

    // A built-in text resource (ResourceLoader::loadText): "shipConfig/newShip" is
    // content/tables/newShip.json, "shipConfig/mapConfig" content/tables/mapConfig.json,
    // "mapSVG/<name>" content/maps/<name>.svg.
    static std::optional<std::string> BuiltInText(const std::string& name);
};
