/*
 * Replaces the static crew table whole from configuration text.
 */
#include "core/CrewDB.h"

#include "core/Outlog.h"
#include "core/ShipOutside.h"

bool CrewDB::Init() { return LoadConfigText(CONFIG, [](const std::string& t) { return InitFromText(t); }); }

bool CrewDB::InitFromText(const std::string& text) {
    tablejson::Json j = tablejson::Json::parse(text, nullptr, false);
    // Emptied before the check: broken text parses to a non-object without throwing and leaves no
    // earlier crew behind.
    crewDic.clear();
    loaded = false;
    if (!j.is_object()) {
        Outlog::Error("configuration crew is not a JSON object");
        return false;
    }
    tablejson::Errors e;
    tablejson::ReadValue(j, crewDic, "crew", e);
    // Bad members only warn; the table still counts as loaded.
    for (const auto& line : e.lines) Outlog::Warn("configuration crew: " + line + "; read as zero");
    loaded = true;
    return true;
}
