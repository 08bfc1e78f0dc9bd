/*
 * Trims text and counts its characters rather than its bytes.
 */
#include "lobby/personal/PersonalText.h"

#include "core/TextTool.h"

namespace personal {

std::string Trim(const std::string& s) { return TextTool::TrimBlank(s); }

size_t CharCount(const std::string& s) {
    size_t n = 0;
    // Continuation bytes look like 10xxxxxx: the euro sign, E2 82 AC, counts as one.
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

}  // namespace personal
