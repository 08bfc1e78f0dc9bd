#pragma once
// The crew archive table, read from the configuration "crew" at each login:
// crew key to its record, in the order of the configuration's members.
#include <string>
#include <vector>

#include "core/TableJson.h"

struct ArchivesProp {
    int gun_reload = 0, subgun_reload = 0, torpedo_reload = 0, plane_reload = 0;
    int gun_defense = 0, subgun_defense = 0, torpedo_defense = 0, plane_defense = 0;
    int repair = 0, speed = 0;
    template <class V> void Visit(V& v) {
        v("gun_reload", gun_reload); v("subgun_reload", subgun_reload); v("torpedo_reload", torpedo_reload);
        v("plane_reload", plane_reload); v("gun_defense", gun_defense); v("subgun_defense", subgun_defense);
        v("torpedo_defense", torpedo_defense); v("plane_defense", plane_defense); v("repair", repair);
        v("speed", speed);
    }
    // Adds twice each positive property to the total of the same index (ten
    // totals in the order above); a property of 0 or less adds nothing, and
    // a list shorter than ten takes only the indices it has.
    void AddUpProp(std::vector<int>& propValues) const {
        const int v[10] = {gun_reload, subgun_reload, torpedo_reload, plane_reload, gun_defense,
                           subgun_defense, torpedo_defense, plane_defense, repair, speed};
        for (std::size_t i = 0; i < 10 && i < propValues.size(); ++i)
            if (v[i] >= 1) propValues[i] += 2 * v[i];
    }
};

struct CrewArchives {
    int use = 0;
    std::string name;
    int man_id = 0;
    int color = 0;
    int level = 0;
    std::string ship;
    ArchivesProp prop;
    template <class V> void Visit(V& v) {
        v("use", use); v("name", name); v("man_id", man_id); v("color", color); v("level", level);
        v("ship", ship); v("prop", prop);
    }
    // The level as shown (from 1) and the kind filter's index (gray 1, white 2, blue 3).
    int GetViewLevel() const { return level + 1; }
    int GetViewType() const { return color + 1; }
};

class CrewDB {
public:
    CrewDB() = delete;
    static constexpr const char* CONFIG = "crew";

    static inline tablejson::Map<CrewArchives> crewDic;
    // False until a "crew" text was read; the crew screens need it.
    static inline bool loaded = false;

    // Downloaded bundle first, else built in (also when the downloaded text
    // cannot be read). No readable table empties crewDic.
    static bool Init();
    static bool InitFromText(const std::string& text);
};
