#pragma once
// What every label text passes before a label keeps it: the game installs
// its cleaning and length cap (told whether the label reads colour codes);
// none installed: kept as given.
#include <functional>
#include <string>

namespace widgets {

using ShownTextFilter = std::function<std::string(const std::string& text, bool markup)>;
void SetShownTextFilter(ShownTextFilter filter);

}  // namespace widgets
