// The host's screen as --screen writes it: the phone shapes players hold, and
// the texts that must be refused before a layout divides by them.
#include <gtest/gtest.h>

#include <string>

#include "platform/host/HostDevice.h"

TEST(HostScreen, ShapesAndDensities) {
    struct Case {
        const char* text;
        int w, h;
        float dpi;
    };
    for (const Case& c : {Case{"2340x1080", 2340, 1080, 160}, Case{"2048x1536@264", 2048, 1536, 264},
                          Case{"720x1280@320", 720, 1280, 320}, Case{"1334x750@326", 1334, 750, 326}}) {
        HostDevice d;
        EXPECT_EQ(d.SetScreen(c.text), "") << c.text;
        EXPECT_EQ(d.screenWidth, c.w) << c.text;
        EXPECT_EQ(d.screenHeight, c.h) << c.text;
        EXPECT_EQ(d.screenDpi, c.dpi) << c.text;
    }
}

TEST(HostScreen, RefusedTextsLeaveTheScreenAsItWas) {
    for (const char* text : {"", "1920", "0x1080", "1920x0", "1920x1080@0", "-5x10", "1920x1080@", "x1080",
                             "1920.5x1080", "1920x1080@4k", "999999x1080", "1920X1080", "1920x1080x2"}) {
        HostDevice d;
        EXPECT_NE(d.SetScreen(text), "") << text;
        EXPECT_EQ(d.screenWidth, 1280) << text;
        EXPECT_EQ(d.screenHeight, 720) << text;
        EXPECT_EQ(d.screenDpi, 160) << text;
    }
}
