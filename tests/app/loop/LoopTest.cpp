// The executable's frame clock and command-line checks.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "app/CliChecks.h"
#include "app/FramePace.h"

#include <sys/wait.h>
#include <unistd.h>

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

// An input path that cannot be examined is refused with a message and exit 2,
// as a missing one is (it used to end in an uncaught filesystem error).
TEST(CommandLine, ACaFileThatCannotBeExaminedIsRefusedWithExit2) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("kh-cli-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "closed");
    fs::create_symlink(dir / "loop-b", dir / "loop-a");
    fs::create_symlink(dir / "loop-a", dir / "loop-b");
    std::ofstream(dir / "ca.pem") << "not checked here\n";
    std::ofstream(dir / "closed" / "ca.pem") << "x\n";
    fs::permissions(dir / "closed", fs::perms::none);
    const bool root = ::geteuid() == 0;  // root enters any folder

    struct Case {
        fs::path path;
        const char* why;  // empty: usable
    };
    const std::vector<Case> cases{
        {dir / "loop-a", "cannot be examined"},
        {dir / "loop-a" / "ca.pem", "cannot be examined"},
        {dir / "missing.pem", "does not exist"},
        {dir / "closed", root ? "is not a file" : "cannot be examined"},
        {dir / "closed" / "ca.pem", root ? "" : "cannot be examined"},
        {dir / "ca.pem", ""},
    };
    for (const Case& c : cases) {
        const std::string why = app::UnreadableFile(c.path.string());
        if (*c.why == 0) EXPECT_EQ(why, "") << c.path;
        else EXPECT_EQ(why.rfind(c.why, 0), 0u) << c.path << ": " << why;
    }

    // The executable itself: a clear line and exit 2.
    const fs::path exe = fs::current_path() / "app" / "keelhorn";
    if (fs::exists(exe)) {
        const std::string cmd = "'" + exe.string() + "' --data '" + (dir / "data").string() + "' --frames 0 --ca-file '" +
                                (dir / "loop-a").string() + "' 2>&1";
        FILE* p = popen(cmd.c_str(), "r");
        ASSERT_NE(p, nullptr);
        std::string out;
        char buf[512];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        const int status = pclose(p);
        ASSERT_TRUE(WIFEXITED(status)) << out;
        EXPECT_EQ(WEXITSTATUS(status), 2) << out;
        EXPECT_NE(out.find("--ca-file " + (dir / "loop-a").string() + " cannot be examined"), std::string::npos) << out;
    }
    fs::permissions(dir / "closed", fs::perms::owner_all);
    fs::remove_all(dir);
}

}  // namespace
