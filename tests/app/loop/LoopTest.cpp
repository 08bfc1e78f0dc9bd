// The executable's frame clock and command-line checks.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "app/CliChecks.h"
#include "app/FramePace.h"

namespace {

TEST(FramePacer, SimulatedTimeTakesOneStepAFrameWithoutWaiting) {
    app::FramePacer pacer(true, [] { return 30; });
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 300; ++i) EXPECT_DOUBLE_EQ(pacer.Next(), 1.0 / 30);
    // Ten simulated seconds: nowhere near that much real time.
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 2.0);
}

// A live link puts the frames on the wall clock even in fast mode, and the
// frame time is the real time between frames.
TEST(FramePacer, ALiveLinkPacesFramesOnTheWallClock) {
    bool live = false;
    app::FramePacer pacer(true, [] { return 50; }, [&] { return live; });
    EXPECT_DOUBLE_EQ(pacer.Next(), 1.0 / 50);
    live = true;
    const auto start = std::chrono::steady_clock::now();
    double sum = 0;
    for (int i = 0; i < 10; ++i) sum += pacer.Next();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Ten frames at 50 a second: about 0.2 s of real time, and the frame times add up to it.
    EXPECT_GE(wall, 0.19);
    EXPECT_NEAR(sum, wall, 0.02);
    live = false;
    EXPECT_DOUBLE_EQ(pacer.Next(), 1.0 / 50);
}

TEST(CommandLine, NonFiniteNumbersAreRefused) {
    for (const char* text : {"nan", "NaN", "inf", "-inf", "infinity", "1e999"}) {
        SCOPED_TRACE(text);
        CLI::App cli;
        double seconds = -1;
        cli.add_option("--seconds", seconds)->check(app::FiniteNumber)->check(CLI::NonNegativeNumber);
        std::vector<std::string> args = {"--seconds", text};
        std::reverse(args.begin(), args.end());
        EXPECT_THROW(cli.parse(args), CLI::ValidationError);
    }
    CLI::App cli;
    double seconds = -1;
    cli.add_option("--seconds", seconds)->check(app::FiniteNumber)->check(CLI::NonNegativeNumber);
    std::vector<std::string> args = {"2.5", "--seconds"};
    cli.parse(args);
    EXPECT_DOUBLE_EQ(seconds, 2.5);
}

}  // namespace
