// The packed 32-bit move word: the layouts of both steering modes.
#include <gtest/gtest.h>

#include <cstdint>

#include "battle/protocol/PackedMoveCmd.h"

namespace {

using PackedMoveCmd::Fields;

// Packs field sets into a 32-bit word and unpacks them again, for the turn and the heading mode.
// Two small builders fill the fields of one mode each, and the tests compare whole field sets.
// Besides the plain round trip they cover unused bits, a set top bit and values too large for
// their place.
Fields Turn(uint32_t pid, uint32_t section, int32_t forward, int32_t turn, int32_t view) {
    Fields f;
    f.pid = pid;
    f.section = section;
    f.mode = PackedMoveCmd::USERCMD_MODE_1;
    f.forward = forward;
    f.turn = turn;
    f.view_cmd = view;
    return f;
}

Fields Heading(uint32_t pid, uint32_t section, int32_t rho, int32_t theta, int32_t view) {
    Fields f;
    f.pid = pid;
    f.section = section;
    f.mode = PackedMoveCmd::USERCMD_MODE_0;
    f.rho = rho;
    f.theta = theta;
    f.view_cmd = view;
    return f;
}

TEST(PackedMoveCmd, WordsOfBothModesRoundTrip) {
    struct Case {
        const char* name;
        Fields fields;
        uint32_t word;
    };
    // View is stored plus 1000 and turn plus 5, so view 1000 appears as 2000u, turn 5 as 10u, and
    // even the all-zero heading has a word other than 0.
    const Case cases[] = {
        {"turn, full astern rudder", Turn(3, 2, 5, -5, 0), 0x03E80B23u},
        {"heading, view -1000", Heading(15, 0, 2, 359, -1000), 0x0016740Fu},
        {"heading, view 1000", Heading(1, 3, 5, 0, 1000), 1u | 3u << 4 | 5u << 9 | 2000u << 21},
        {"turn, all at the top", Turn(15, 15, 5, 5, 1000), 15u | 15u << 4 | 1u << 8 | 5u << 9 | 10u << 12 | 2000u << 16},
        {"heading, zero", Heading(0, 0, 0, 0, 0), 1000u << 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PackedMoveCmd::Pack(c.fields), c.word);
        EXPECT_EQ(PackedMoveCmd::Unpack(c.word), c.fields);
    }
}

TEST(PackedMoveCmd, TurnModeIgnoresTheTopFiveBits) {
    const uint32_t w = PackedMoveCmd::Pack(Turn(7, 1, 3, 2, -250));
    // Turn mode ends with view in bits 16 to 26; the mask sets bits 27 to 31.
    EXPECT_EQ(PackedMoveCmd::Unpack(w | 0xF8000000u), Turn(7, 1, 3, 2, -250));
}

TEST(PackedMoveCmd, HeadingViewUsesALogicalShift) {
    // The top bit set must not turn into a negative view.
    const Fields f = PackedMoveCmd::Unpack(0xFFE00000u);
    EXPECT_EQ(f.view_cmd, 2047 - 1000);
    EXPECT_EQ(f.mode, 0);
}

TEST(PackedMoveCmd, ValueTooWideForItsBitsDoesNotSpill) {
    // A rudder of -7 would otherwise borrow from the view bits.
    const Fields f = PackedMoveCmd::Unpack(PackedMoveCmd::Pack(Turn(2, 1, 9, -7, 0)));
    EXPECT_EQ(f.pid, 2u);
    EXPECT_EQ(f.section, 1u);
    // Values are clamped, not masked: forward 9 stops at 7, where masking to three bits would give
    // 1. Turn -7 plus 5 is -2, which stops at 0 and reads back as -5.
    EXPECT_EQ(f.forward, 7);
    EXPECT_EQ(f.turn, -5);
    EXPECT_EQ(f.view_cmd, 0);
}

}  // namespace
