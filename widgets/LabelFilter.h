#pragma once
// What every label text passes before a label keeps it: the game installs
// its cleaning and length cap (told whether the label reads colour codes);
// none installed: kept as given.
#include <functional>
#include <string>

namespace widgets {

using ShownTextFilter = std::function<std::string(const std::string& text, bool markup)>;
void SetShownTextFilter(ShownTextFilter filter);

// What every text typed into an input passes before the input keeps it (so
// before anything reads it to send): the game installs its removal of control
// characters and direction overrides; none installed: kept as typed.
using TypedTextFilter = std::function<std::string(const std::string& text)>;
void SetTypedTextFilter(TypedTextFilter filter);
const TypedTextFilter& TypedFilter();

}  // namespace widgets
