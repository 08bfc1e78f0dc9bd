// The executable's frame rate: one rule for paced and fast runs.
#include <gtest/gtest.h>

#include "app/FramePace.h"
#include "engine/Testing.h"

namespace {

TEST(FramePaceTest, CommandLineRateWinsOtherwiseTheGamesTarget) {
    engine::testkit::ScopedEngine eng;
    engine::Application::SetTargetFrameRate(30);
    EXPECT_EQ(app::LoopFrameRate(60, true), 60) << "--fps given: it holds after the game sets its own";
    EXPECT_EQ(app::LoopFrameRate(60, false), 30);
    engine::Application::SetTargetFrameRate(45);
    // Without a command-line rate the first argument does not count while the game has a target of
    // its own: 45 wins over 30.
    EXPECT_EQ(app::LoopFrameRate(30, false), 45);
}

TEST(FramePaceTest, TargetFrameRateAtOrBelowZeroIsRefused) {
    {
        engine::testkit::ScopedEngine eng;
        engine::testkit::LogCapture log;
        engine::Application::SetTargetFrameRate(40);
        for (int bad : {0, -1, -60}) {
            engine::Application::SetTargetFrameRate(bad);
            // A refused rate leaves the 40 set earlier in place.
            EXPECT_EQ(engine::Application::targetFrameRate(), 40);
        }
        EXPECT_TRUE(log.Contains("the rate must be above 0", engine::LogLevel::Warning));
        EXPECT_EQ(app::LoopFrameRate(30, false), 40);
    }
    {
        // Settings made in code may still hold 0: the loop never steps by 1/0.
        engine::EngineSettings s;
        // This 0 comes in through the settings, not through the setter that refuses it, so
        // LoopFrameRate itself has to fall back on its first argument, 25.
        s.targetFrameRate = 0;
        engine::testkit::ScopedEngine eng(s);
        EXPECT_EQ(app::LoopFrameRate(25, false), 25);
    }
}

}  // namespace
