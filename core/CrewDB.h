#pragma once
// The crew archive table, read from the configuration "crew" at each login:
// crew key to its record, in the order of the configuration's members.
#include <string>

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
