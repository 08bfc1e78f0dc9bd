#pragma once
// The lobby's ship table: per-ship summaries, the ship type tabs and the part
// upgrade steps by quality. Only the fields the core's profile queries read
// are kept; the table is empty until the lobby loads it.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

struct ShipCategory {
    std::string name;
    std::string img;
};

struct ShipBase {
    std::string name;
    int quality = 0;
    int category = 0;
};

struct UpgradeInfo {
    int count = 0;
    int gold = 0;
};

class ShipOutside {
public:
    static inline std::vector<ShipCategory> shipsCategory;
    static inline std::vector<ShipBase> shipsBase;
    static inline std::vector<std::vector<UpgradeInfo>> upgrade;

    // Replaces the lists present in the data; entries of the wrong shape are
    // read as defaults so indexes keep lining up.
    static void Load(const nlohmann::json& data);
    static void Clear();
};
