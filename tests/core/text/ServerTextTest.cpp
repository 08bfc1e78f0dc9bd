// Server text made fit to show: control characters out (line feeds kept),
// the cap with its ellipsis that keeps colour codes whole, and counts kept
// within their meaning.
#include <gtest/gtest.h>

#include <string>

#include "core/ServerText.h"

namespace {

using namespace server_text;

TEST(ServerText, ControlCharactersGoAndLineFeedsStay) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"Captain One", "Captain One"},
        {"\x1b[31mRed\x1b[0m", "[31mRed[0m"},             // a terminal escape loses its ESC
        {"a\rb\x07" "c\x7f" "d", "abcd"},                   // CR, BEL, DEL
        {"line one\nline two", "line one\nline two"},     // notices break lines
        {"tab\there", "tab here"},
        {"c1\xc2\x9b" "x\xc2\x85y", "c1xy"},                // U+009B (CSI), U+0085
        {"\xe2\x80\xae" "evil\xe2\x81\xa6" "x", "evilx"},      // bidirectional override and isolate
        {"caf\xc3\xa9 \xe2\x80\x94 \xe6\xb5\xb7", "caf\xc3\xa9 \xe2\x80\x94 \xe6\xb5\xb7"},  // other text untouched
        {std::string("nul\0in", 6), "nulin"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StripControls(c.in), c.out) << c.in;
        EXPECT_EQ(HasControls(c.in), c.in != c.out) << c.in;
        EXPECT_EQ(Shown(c.in, true), c.out) << c.in;
    }
}

TEST(ServerText, ALongTextIsCutWithAnEllipsisAndColourCodesStayWhole) {
    const std::string name(100 * 1024, 'x');
    const std::string shown = Shown(name, false);
    EXPECT_EQ(shown, std::string(kMaxShownChars, 'x') + kEllipsis);
    EXPECT_EQ(Shown(std::string(kMaxShownChars, 'x'), false), std::string(kMaxShownChars, 'x'));

    // Codes are not counted and are never cut; without markup they are text.
    EXPECT_EQ(Shown("[FDE383FF]abcdef[-]", true, 3), "[FDE383FF]abc" + std::string(kEllipsis));
    EXPECT_EQ(Shown("[FDE383FF]abc[-]", true, 3), "[FDE383FF]abc[-]");
    EXPECT_EQ(Shown("[FDE383FF]abc[-]", false, 3), "[FD" + std::string(kEllipsis));
    EXPECT_EQ(Shown("[[]ab", true, 2), "[[]a" + std::string(kEllipsis));  // "[[]" shows one "["
    // Characters, not bytes.
    EXPECT_EQ(Shown("\xe6\xb5\xb7\xe6\xb5\xb7\xe6\xb5\xb7", false, 2), "\xe6\xb5\xb7\xe6\xb5\xb7" + std::string(kEllipsis));
    // Many "[" without a "]": cut all the same, without a search to the end for each.
    EXPECT_EQ(Shown(std::string(200 * 1024, '['), true), std::string(kMaxShownChars, '[') + kEllipsis);
}

TEST(ServerText, CountsStayWithinTheirMeaning) {
    EXPECT_EQ(Count(-5, "gold"), 0);
    EXPECT_EQ(Count(1999, "gold"), 1999);
    EXPECT_EQ(Count(1000, "legion members", 100), 100);
    EXPECT_EQ(Count(-5, "legion members", 100), 0);
    EXPECT_EQ(Count(37, "legion members", 100), 37);
}

}  // namespace
