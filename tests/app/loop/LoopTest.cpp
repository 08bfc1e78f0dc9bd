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
#include "engine/All.h"
#include "engine/Testing.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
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

// A clock of the test's for the pacer: each sleep wakes a few microseconds
// past its slot, by a varying amount, as a thread does; a frame's own work
// moves the clock on.
class TestWallClock {
public:
    using Clock = app::FramePacer::Clock;
    app::FramePacer::WallClock Wall() {
        return {[this] { return now; },
                [this](Clock::time_point slot) {
                    if (slot > now) now = slot;
                    now += std::chrono::microseconds(kWake[wakes++ % std::size(kWake)]);
                }};
    }
    void Work(std::chrono::microseconds d) { now += d; }
    Clock::time_point now{std::chrono::seconds(1000)};

private:
    static constexpr int kWake[] = {60, 20, 45, 10, 80, 15, 30, 5, 70};
    size_t wakes = 0;
};

class SecondsWait : public engine::Component {
public:
    bool done = false;
    engine::Routine Run(float s) {
        co_await engine::WaitForSeconds(s);
        done = true;
    }
};

// The game's waits are whole frames long on the paced loop: one of N frames'
// length ends on the Nth frame after it began, whichever frame it began on:
// one that woke later than the next, or one that came late from the work
// before it (a scene shown, say), used to cost a frame more.
TEST(FramePacer, AWaitOfNFramesLengthEndsOnTheNthPacedFrame) {
    struct Case {
        float seconds;
        int frames;
    } cases[] = {{0.1f, 3}, {0.2f, 6}, {0.5f, 15}, {1.0f, 30}, {1.5f, 45}};
    for (const Case& c : cases)
        for (int start = 0; start < 9; ++start) {
            SCOPED_TRACE(std::to_string(c.seconds) + " s begun on frame " + std::to_string(start));
            engine::testkit::ScopedEngine eng;
            TestWallClock clock;
            app::FramePacer pacer(false, [] { return 30; }, {}, clock.Wall());
            auto* wait = engine::GameObject::Create("waiter")->AddComponent<SecondsWait>();
            int frames = -1;
            for (int f = 0; f < start + 60 && !wait->done; ++f) {
                if (f == start) {
                    clock.Work(std::chrono::milliseconds(4));  // the frame before had much to do
                    eng.engine().Tick(pacer.Next());
                    wait->StartCoroutine(wait->Run(c.seconds));
                    frames = 0;
                    continue;
                }
                eng.engine().Tick(pacer.Next());
                if (frames >= 0) ++frames;
            }
            EXPECT_TRUE(wait->done);
            EXPECT_EQ(frames, c.frames);
        }
}

// Late frames are given the real time: a frame far behind its slot (a stall)
// the time that went by, with the schedule started again from it, and frames
// whose work takes longer than a period their real length, with no catch-up
// jump. The game's time stays the clock's.
TEST(FramePacer, LateFramesAreGivenTheRealTime) {
    using std::chrono::milliseconds;
    const double period = std::chrono::duration<double>(milliseconds(20)).count();
    TestWallClock clock;
    app::FramePacer pacer(false, [] { return 50; }, {}, clock.Wall());
    const auto begin = clock.now;
    double sum = 0;
    for (int i = 0; i < 10; ++i) sum += pacer.Next();
    clock.Work(milliseconds(500));  // 25 frames' time in one
    const double stalled = pacer.Next();
    EXPECT_GT(stalled, 0.5);
    sum += stalled;
    for (int i = 0; i < 10; ++i) {
        EXPECT_DOUBLE_EQ(pacer.Next(), period) << "back on the schedule";
        sum += period;
    }
    for (int i = 0; i < 20; ++i) {  // each frame's work takes a period and a half
        clock.Work(milliseconds(30));
        const double dt = pacer.Next();
        if (i > 0) EXPECT_NEAR(dt, 0.030, 2e-4) << "frame " << i;
        sum += dt;
    }
    const double clockSeconds = std::chrono::duration<double>(clock.now - begin).count();
    EXPECT_NEAR(sum, clockSeconds, 1e-3);  // only the last wake-up's few microseconds apart
}

// The executable's exit status and everything it printed, for a shell command.
struct CommandRun {
    int status = -1;
    std::string out;
};
CommandRun RunCommand(const std::string& cmd) {
    CommandRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[512];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    const int status = pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Counts and times of the command line: refused in plain words, never with
// the range's largest double or "not in range" for a word.
TEST(CommandLine, CountsAndTimesAreRefusedInPlainWords) {
    struct Case {
        bool whole;
        const char* text;
        const char* why;  // empty: taken
    };
    const Case cases[] = {
        {false, "-1", "-1 is below 0"},          {false, "abc", "abc is not a number"},
        {false, "2.5x", "2.5x is not a number"}, {false, "nan", "nan is not a finite number"},
        {false, "inf", "inf is not a finite number"}, {false, "1e999", "1e999 is too large"},
        {false, "2.5", ""},                      {false, "0", ""},
        {true, "abc", "abc is not a whole number"}, {true, "1.5", "1.5 is not a whole number"},
        {true, "-3", "-3 is below 0"},            {true, "99999999999999999999", "99999999999999999999 is too large"},
        {true, "7", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CLI::App cli;
        double value = -1;
        cli.add_option("--n", value)->check(app::NotBelowZero(c.whole));
        std::vector<std::string> args = {c.text, "--n"};
        if (!*c.why) {
            cli.parse(args);
            EXPECT_DOUBLE_EQ(value, std::stod(c.text));
            continue;
        }
        try {
            cli.parse(args);
            ADD_FAILURE() << "taken";
        } catch (const CLI::ValidationError& e) {
            EXPECT_NE(std::string(e.what()).find(c.why), std::string::npos) << e.what();
        }
    }
}

// The executable's command-line errors: one plain line and exit 2.
TEST(CommandLine, TheExecutableRefusesABadCommandLineWithExit2) {
    namespace fs = std::filesystem;
    const fs::path exe = fs::current_path() / "app" / "keelhorn";
    if (!fs::exists(exe)) GTEST_SKIP() << "no executable at " << exe;
    const fs::path dir = fs::temp_directory_path() / ("kh-cli-args-" + std::to_string(::getpid()));
    struct Case {
        const char* args;
        const char* said;
    };
    for (const Case& c : {Case{"--seconds -1", "--seconds: -1 is below 0"}, Case{"--frames abc", "abc is not a whole number"},
                          Case{"--no-such-option", "--no-such-option"}}) {
        SCOPED_TRACE(c.args);
        const CommandRun r = RunCommand("'" + exe.string() + "' --data '" + dir.string() + "' " + c.args + " 2>&1");
        EXPECT_EQ(r.status, 2) << r.out;
        EXPECT_NE(r.out.find(c.said), std::string::npos) << r.out;
        EXPECT_LT(r.out.size(), 200u) << r.out;  // one line, no 309-digit bound
    }
    fs::remove_all(dir);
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
        const CommandRun r = RunCommand(cmd);
        EXPECT_EQ(r.status, 2) << r.out;
        EXPECT_NE(r.out.find("--ca-file " + (dir / "loop-a").string() + " cannot be examined"), std::string::npos) << r.out;
    }
    fs::permissions(dir / "closed", fs::perms::owner_all);
    fs::remove_all(dir);
}

// A battle played from the command line ends on the script's quit and on
// SIGTERM as the boot road does: the course is printed and the status is 0.
// The battle server is a local listener that takes the connection and never
// answers, so nothing else would end the run for a long while.
TEST(CommandLine, ABattleRunEndsOnTheScriptsQuitAndOnASignal) {
    namespace fs = std::filesystem;
    const fs::path exe = fs::current_path() / "app" / "keelhorn";
    if (!fs::exists(exe)) GTEST_SKIP() << "no executable at " << exe;
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    socklen_t len = sizeof addr;
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len), 0);
    const std::string server = "127.0.0.1:" + std::to_string(ntohs(addr.sin_port));
    const fs::path dir = fs::temp_directory_path() / ("kh-cli-stop-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "quit.ui") << "wait 1\nquit\n";
    const std::string base = "'" + exe.string() + "' --data '" + (dir / "data").string() + "' --battle " + server;

    struct Case {
        const char* how;
        std::string cmd;
    };
    for (const Case& c : {Case{"quit", base + " --ui-script '" + (dir / "quit.ui").string() + "' 2>&1"},
                          Case{"SIGTERM", "timeout --preserve-status -s TERM 2 " + base + " 2>&1"}}) {
        SCOPED_TRACE(c.how);
        const CommandRun r = RunCommand(c.cmd);
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_NE(r.out.find("stopped: the script's quit or a signal"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("final state"), std::string::npos) << r.out;
    }
    ::close(listener);
    fs::remove_all(dir);
}

}  // namespace
