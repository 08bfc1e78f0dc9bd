// Downloaded configuration texts and word lists: arbitrary text as the lobby
// tables "shipOutsideConfig", "game" and "crew", completed into the lobby
// record, and as a word list with the same text filtered against it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/CrewDB.h"
#include "core/ShipOutside.h"
#include "core/TextTool.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    ShipOutsideDB::InitFromText(text);
    GameDB::InitFromText(text);
    CrewDB::InitFromText(text);
    ShipOutside& so = ShipOutsideDB::shipOutside;
    so.InitSpecialData(GameDB::gameBase);
    for (int level = -1; level < 4; ++level) (void)so.GetViewCrewExp(level);
    (void)so.GetCredits();
    for (const auto& key : so.GetPayKeys()) (void)so.GetShopPriceByKeys(key);

    // The same bytes as a word list and as a typed line: filtering ends.
    TextTool& t = TextTool::Instance();
    t.needFilter = true;
    t.checkText = TextTool::SplitWords(text.substr(0, 512));
    bool replaced = false;
    (void)t.Filter(text.substr(0, 1024), replaced);
    return 0;
}
