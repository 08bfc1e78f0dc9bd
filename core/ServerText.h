#pragma once
// Text and numbers that come from a server, made fit to show. A hostile or
// broken server may send control characters (terminal escapes, bidirectional
// overrides) and texts of any length; replies have their strings cleaned as
// they are read (lobby records, push payloads), and every label caps what it
// shows (installed with the shell's components).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace server_text {

// Characters a label shows at most, beyond its colour codes; longer texts end
// in an ellipsis.
constexpr std::size_t kMaxShownChars = 500;
constexpr const char* kEllipsis = "\u2026";

// True when the text holds a character StripControls removes.
bool HasControls(std::string_view text);
// The text without C0 controls (a line feed stays: notices break lines with
// it; a tab becomes a space), DEL, C1 controls and the bidirectional
// embedding, override and isolate marks.
std::string StripControls(std::string_view text);
// The text cleaned and cut to `maxChars` shown characters with an ellipsis.
// With `markup`, colour and style codes ("[RRGGBB]" ... "[-]") are kept
// whole and not counted.
std::string Shown(const std::string& text, bool markup, std::size_t maxChars = kMaxShownChars);

// A server's count as shown: never below 0, never above `max` (when given,
// 0 and above); an odd value is logged once per call with what it counts.
int64_t Count(int64_t value, const char* what, int64_t max = -1);

}  // namespace server_text
