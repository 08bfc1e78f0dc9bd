/*
 * Builds a MapInfo from one JSON record by handing each key, its target field and the caller's
 * error list to shared read helpers.
 */
#include "core/MapInfo.h"

#include "core/ShipDBJson.h"

MapInfo MapInfo::FromJson(const nlohmann::json& j, std::vector<std::string>* errors) {
    using namespace shipdb_json;
    MapInfo m;
    // Anything but an object gives back the default MapInfo, with id 0 and empty strings. The
    // error list may be null.
    if (!j.is_object()) {
        if (errors) errors->push_back("map record is not an object");
        return m;
    }
    Read(j, "id", m.id, errors);
    Read(j, "name", m.name, errors);
    Read(j, "svg", m.svg, errors);
    Read(j, "minimap", m.minimap, errors);
    m.minimaprot = ReadList<bool>(j, "minimaprot", errors);
    m.minimapSize = ReadList<float>(j, "minimapSize", errors);
    Read(j, "minimapLine", m.minimapLine, errors);
    Read(j, "usable", m.usable, errors);
    Read(j, "level", m.level, errors);
    Read(j, "mode", m.mode, errors);
    return m;
}
