/*
 * Makes server texts and counts fit to show by dropping control characters, cutting long texts at
 * a character boundary and clamping numbers. One byte test, ControlAt, decides what a control is,
 * so HasControls and StripControls agree. Shown builds on both and walks a text only when its byte
 * length passes the limit.
 */
#include "core/ServerText.h"

#include "core/Outlog.h"
#include "widgets/Label.h"

namespace server_text {

namespace {
// Bounds the work for each "[": at most 256 bytes are copied and handed to CodeLength.
constexpr std::size_t kMaxCode = 256;

// Bytes of the character at text[i] that StripControls removes, 0 when it stays.
std::size_t ControlAt(std::string_view t, std::size_t i) {
    const auto c = static_cast<unsigned char>(t[i]);
    if (c < 0x20) return c == '\n' ? 0 : 1;
    if (c == 0x7F) return 1;
    // In UTF-8, U+0080..U+009F are C2 80..C2 9F; C2 A0, the no-break space, stays. The size test
    // keeps a sequence cut off at the end from being read past.
    if (c == 0xC2 && i + 1 < t.size()) {
        const auto d = static_cast<unsigned char>(t[i + 1]);
        if (d >= 0x80 && d <= 0x9F) return 2;  // U+0080..U+009F
    }
    if (c == 0xE2 && i + 2 < t.size()) {
        const auto d = static_cast<unsigned char>(t[i + 1]), e = static_cast<unsigned char>(t[i + 2]);
        if (d == 0x80 && e >= 0xAA && e <= 0xAE) return 3;  // U+202A..U+202E
        if (d == 0x81 && e >= 0xA6 && e <= 0xA9) return 3;  // U+2066..U+2069
    }
    return 0;
}
}  // namespace

bool HasControls(std::string_view text) {
    // Single-byte steps are enough: C2 and E2 are never continuation bytes in UTF-8, so no match
    // starts inside another character.
    for (std::size_t i = 0; i < text.size(); ++i)
        if (ControlAt(text, i)) return true;
    return false;
}

std::string StripControls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (const std::size_t n = ControlAt(text, i)) {
            if (text[i] == '\t') out += ' ';
            i += n;
            continue;
        }
        out += text[i++];
    }
    return out;
}

std::string Shown(const std::string& in, bool markup, std::size_t maxChars) {
    // Most texts are short and clean: one pass over their bytes.
    if (in.size() <= maxChars && !HasControls(in)) return in;
    std::string text = HasControls(in) ? StripControls(in) : in;
    // A text never has more characters than bytes, so fitting in bytes proves that it fits.
    if (text.size() <= maxChars) return text;
    std::size_t shown = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (markup && text[i] == '[') {
            // Codes are short: a "[" without its "]" close by is no code (and
            // no search to the end of a long text).
            int kind = 0;
            const std::string near = text.substr(i, kMaxCode);
            if (const std::size_t code = widgets::Label::CodeLength(near, 0, nullptr, &kind)) {
                if (kind == 4) {  // "[[]" shows one "["
                    if (shown == maxChars) {
                        text.resize(i);
                        return text + kEllipsis;
                    }
                    ++shown;
                }
                // Jumping over the whole code means a cut never lands inside it.
                i += code;
                continue;
            }
        }
        // Bytes of the form 10xxxxxx continue a character, so only the others count. The limit is
        // tested before counting: with maxChars 2, "abc" is cut at i = 2, while "éé" (4 bytes, 2
        // characters) comes back whole.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (shown == maxChars) {
                text.resize(i);
                return text + kEllipsis;
            }
            ++shown;
        }
        ++i;
    }
    return text;
}

int64_t Count(int64_t value, const char* what, int64_t max) {
    int64_t shown = value < 0 ? 0 : value;
    // A negative max means no upper limit. With max 10, -5 is shown as 0 and 12 as 10, and both
    // are logged.
    if (max >= 0 && shown > max) shown = max;
    if (shown != value)
        Outlog::Warn(std::string("odd ") + what + " from the server: " + std::to_string(value) + ", shown as " +
                     std::to_string(shown));
    return shown;
}

}  // namespace server_text
