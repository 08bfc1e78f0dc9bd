#pragma once
// One battle map of the map table.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

class MapInfo {
public:
    int id = 0;               // battle scene "battelSea_" + id
    std::string name;
    std::string svg;          // outline file under "mapSVG/"
    std::string minimap;
    std::optional<std::vector<bool>> minimaprot;    // per team: turn the minimap half a turn
    std::optional<std::vector<float>> minimapSize;  // widget w, h, then world w, h
    std::string minimapLine;
    int usable = 0;
    int level = 0;
    std::string mode;

    static MapInfo FromJson(const nlohmann::json& j, std::vector<std::string>* errors);
};
