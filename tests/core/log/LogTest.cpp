/*
 * Exercises the logging layer from a call on the Outlog facade down to the log file, the in-memory
 * window and the console echo. The facade first checks the mode and whether it was started. The
 * first call that passes builds PrologManager from a JSON template, whose components then receive
 * the events. Manager, switches and hooks are shared by the whole process, so the fixture shuts
 * the manager down and installs its own hooks for each test. A changed template counts at the next
 * build, so a test sets it before its first log call or calls Shutdown first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <locale>
#include <regex>
#include <mutex>
#include <sstream>
#include <thread>

#include "core/FileSystem.h"
#include "core/GameConfig.h"
#include "core/Outlog.h"
#include "core/Prolog.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Testing.h"

namespace fs = std::filesystem;

namespace {

// Two appenders are enabled, the file and the window, and the console one is disabled. The
// start-up banner checked further down counts on that number. The threshold is pasted into the
// JSON as it stands and has to be a level name.
nlohmann::json Template(int maxLogFiles = 5, int windowEvents = 1000, const char* threshold = "Debug") {
    return nlohmann::json::parse(R"({"name":"Prolog","components":[
        {"type":"PrologSettings","fields":{"Threshold":")" + std::string(threshold) + R"("}},
        {"type":"FileAppenderComponent","enabled":true,
         "fields":{"Threshold":"All","maxLogFiles":)" + std::to_string(maxLogFiles) + R"(}},
        {"type":"PrologAppenderComponent","enabled":true,
         "fields":{"Threshold":"All","maxWindowEvents":)" + std::to_string(windowEvents) + R"(}},
        {"type":"EngineConsoleAppender","enabled":false}]})");
}

// Each test gets its own temporary directory and a captured console. Logging is started in TEST
// mode, but the manager is not built until something is logged or the manager is asked for.
class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = engine::testkit::MakeTempDir("kh_log");
        FileSystem::dataPathOverride = dir.string();
        // A manager left from an earlier test would keep its old template and path, so it goes
        // before the new hooks are set.
        PrologManager::Shutdown();
        // The hook reads tmpl when the manager is built, not now, so a test can still replace the
        // template after SetUp.
        PrologManager::templateSource = [this] { return tmpl; };
        // A fixed game time makes the bracketed field of each line predictable, here "[12.5]".
        PrologUtil::gameTimeSource = [] { return 12.5f; };
        PrologUtil::isEditor = false;
        Outlog::consoleSink = [this](Outlog::ConsoleKind k, const std::string& t) { console.push_back({k, t}); };
        GameConfig::GAME_CONFIG_MODE = GameConfigMode::TEST;
        Outlog::StartOutLog();
    }
    void TearDown() override {
        Outlog::StopOutLog();
        GameConfig::GAME_CONFIG_MODE = GameConfigMode::RELEASE;
        // The manager is shut down while the hooks are still set and the directory still exists.
        // The hooks hold `this`, so they are cleared before the fixture object goes away, and the
        // directory is removed last.
        PrologManager::Shutdown();
        PrologManager::templateSource = nullptr;
        PrologUtil::gameTimeSource = nullptr;
        PrologUtil::isEditor = false;
        Outlog::consoleSink = nullptr;
        FileSystem::dataPathOverride.clear();
        fs::remove_all(dir);
    }
    // Gives null when the template has no window component or its window was not built. The
    // component owns the appender, so the pointer must not be used after Shutdown.
    PrologAppender* Window() {
        auto* c = PrologManager::Instance().FindComponent<PrologAppenderComponent>();
        return c ? c->appender.get() : nullptr;
    }
    // Window events after the start-up banner.
    std::vector<PrologEvent> Events() {
        std::vector<PrologEvent> out;
        // HasInstance is asked first because Window() goes through Instance(), which could build a
        // manager that the test expects to be absent.
        if (!PrologManager::HasInstance() || !Window()) return out;
        for (auto& e : Window()->GetEvents())
            if (e.message.find("Prolog Initialized") == std::string::npos) out.push_back(e);
        return out;
    }
    // A missing file simply gives an empty list, because the first getline fails.
    std::vector<std::string> FileLines(const std::string& name = "log.txt") {
        std::ifstream in(dir / "prolog" / name);
        std::vector<std::string> lines;
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return lines;
    }
    // This is the last physical line. For an event with an exception or a line break it holds just
    // the tail, so such tests look at the line before it as well.
    std::string LastFileLine() {
        auto l = FileLines();
        return l.empty() ? "" : l.back();
    }

    struct Line {
        Outlog::ConsoleKind kind;
        std::string text;
    };
    fs::path dir;
    // An empty optional plays the case in which the template cannot be found.
    std::optional<nlohmann::json> tmpl = Template();
    std::vector<Line> console;
};

}  // namespace

// Both conditions are needed: RELEASE silences a started facade, and an unstarted one is silent in
// TEST.
TEST_F(LogTest, SilentUnlessStartedAndOutsideRelease) {
    struct Case {
        GameConfigMode mode;
        bool started;
        bool logs;
    } cases[] = {
        {GameConfigMode::RELEASE, true, false},
        {GameConfigMode::TEST, false, false},
        {GameConfigMode::DEV, true, true},
    };
    for (const auto& c : cases) {
        PrologManager::Shutdown();
        // The log file of an earlier case would make the exists check below meaningless, so each
        // case starts without the directory.
        fs::remove_all(dir / "prolog");
        console.clear();
        GameConfig::GAME_CONFIG_MODE = c.mode;
        c.started ? Outlog::StartOutLog() : Outlog::StopOutLog();
        EXPECT_EQ(Outlog::IsEnableFor(Levels::Error), c.logs);
        Outlog::Debug("abc", false, nullptr);
        Outlog::Exception("boom", std::runtime_error("x"), nullptr);
        // A silent call does not even build the manager, so neither the instance nor the file
        // appears.
        EXPECT_EQ(PrologManager::HasInstance(), c.logs);
        EXPECT_EQ(fs::exists(dir / "prolog" / "log.txt"), c.logs);
        bool echoed = false;
        // The console also receives start-up lines, so the echo is searched by its exact text and
        // not by position.
        for (auto& l : console) echoed |= l.text == "abc";
        EXPECT_EQ(echoed, c.logs);
    }
}

TEST_F(LogTest, ConsoleEchoAndEvents) {
    Outlog::Warn("careful", nullptr);
    Outlog::Error("bad", nullptr);
    Outlog::Debug("abc", true, nullptr);
    // Building the manager writes this line to the console as well. It is removed so that the
    // three echoes can be checked by index.
    console.erase(std::remove_if(console.begin(), console.end(),
                                 [](const Line& l) { return l.text.rfind("Using file Logging: ", 0) == 0; }),
                  console.end());
    ASSERT_EQ(console.size(), 3u);
    EXPECT_EQ(console[0].kind, Outlog::ConsoleKind::Warning);
    EXPECT_EQ(console[1].kind, Outlog::ConsoleKind::Log);  // errors echo as plain lines
    // The second argument of Debug asks for the coloured form, which applies to the console alone.
    EXPECT_EQ(console[2].text, "<color=magenta>abc</color>");
    auto events = Events();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[2].message, "abc");  // the event keeps the bare text
    EXPECT_STREQ(events[1].level.name, "ERROR");
}

TEST_F(LogTest, SenderNamesTheLine) {
    engine::testkit::ScopedEngine eng;
    // Set again once the engine exists, so the log lands in this test's directory whatever
    // starting the engine did to the path.
    FileSystem::dataPathOverride = dir.string();
    auto* ship = engine::GameObject::Create("Destroyer_03");
    // The object's name takes the place of "Outlog", which stands in the brackets when the sender
    // is null.
    Outlog::Info("hello", ship);
    auto events = Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].gameObjectName, "Destroyer_03");
    EXPECT_NE(LastFileLine().find("[INFO] - [Destroyer_03] - hello"), std::string::npos);
}

TEST_F(LogTest, ExceptionWritesAnErrorEventWithoutEcho) {
    console.clear();
    // Builds the manager ahead of time so that its start-up lines can be cleared and an empty
    // console really means no echo.
    PrologManager::Instance();
    console.clear();
    Outlog::Exception("while loading", std::runtime_error("disk gone"), nullptr);
    EXPECT_TRUE(console.empty());
    auto events = Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_STREQ(events[0].level.name, "ERROR");
    EXPECT_EQ(events[0].exception, "disk gone");
    auto lines = FileLines();
    ASSERT_GE(lines.size(), 2u);
    // The exception text gets a line of its own after the message, so the formatted line is the
    // last but one.
    EXPECT_NE(lines[lines.size() - 2].find("[ERROR] - [Outlog] - while loading"), std::string::npos);
    EXPECT_EQ(lines.back(), "disk gone");
}

TEST_F(LogTest, LineFormat) {
    std::locale previous = std::locale::global(std::locale("C.utf8"));
    Outlog::Debug("abc", false, nullptr);
    std::locale::global(previous);
    const std::string line = LastFileLine();
    // The fields are date and time with milliseconds after a comma, game time, level, sender and
    // message. The same comma is expected from FormatDate.
    EXPECT_TRUE(std::regex_match(
        line, std::regex(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2},\d{3} \[12\.5\] \[DEBUG\] - \[Outlog\] - abc)")))
        << line;
    auto events = Events();
    ASSERT_EQ(events.size(), 1u);
    // The stamp is 23 characters long: 10 for the date, a space, 8 for the time, a comma and 3
    // digits. Comparing it with the event shows that file and window carry the same time.
    EXPECT_EQ(line.substr(0, 23), PrologUtil::FormatDate(events[0].timeStamp));

    std::tm tm{};
    tm.tm_year = 2024 - 1900;
    tm.tm_mon = 4;
    tm.tm_mday = 1;
    tm.tm_hour = 13;
    tm.tm_min = 45;
    tm.tm_sec = 12;
    // With -1, mktime works out daylight saving by itself, so the local time comes back as
    // 13:45:12 in whichever zone the test runs. Months count from 0, so 4 is May.
    tm.tm_isdst = -1;
    auto t = std::chrono::system_clock::from_time_t(std::mktime(&tm)) + std::chrono::milliseconds(345);
    EXPECT_EQ(PrologUtil::FormatDate(t), "2024-05-01 13:45:12,345");

    Outlog::Info("first\nsecond", nullptr);  // several lines are written unchanged
    auto lines = FileLines();
    EXPECT_EQ(lines.back(), "second");
    EXPECT_NE(lines[lines.size() - 2].find("[INFO] - [Outlog] - first"), std::string::npos);
}

namespace {
// Gives the global locale a decimal comma, so that a number formatted through it would read "0,1".
struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};
}  // namespace

TEST_F(LogTest, GameTimeUsesAPointWhateverTheLocale) {
    // The locale takes ownership of the facet, so the bare new needs no matching delete. The
    // former locale is restored before the checks.
    std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    // 0.1f is not exactly 0.1, so the test also demands the short form rather than a long run of
    // digits.
    PrologUtil::gameTimeSource = [] { return 0.1f; };
    Outlog::Debug("abc", false, nullptr);
    std::locale::global(previous);
    EXPECT_NE(LastFileLine().find(" [0.1] [DEBUG]"), std::string::npos) << LastFileLine();
}

TEST_F(LogTest, LoggerThresholdRanksLevels) {
    Outlog::Fine("fine", nullptr);
    Outlog::Finer("finer", nullptr);
    Outlog::Info("info", nullptr);
    auto events = Events();
    ASSERT_EQ(events.size(), 2u);
    // The threshold is Debug, yet "fine" passes and "finer" does not: FINE shares its rank with
    // DEBUG, and FINER ranks lower.
    EXPECT_EQ(events[0].message, "fine");
    EXPECT_EQ(events[1].message, "info");
    for (auto& l : FileLines()) EXPECT_EQ(l.find("finer"), std::string::npos);
    // Changing the settings works on the running manager, without a rebuild. The Info call that
    // follows is dropped and the event count stays at 2.
    PrologManager::Instance().Settings()->SetThreshold(Levels::Warn);
    // The settings move the layer's logger, the one named after the adapter class.
    EXPECT_EQ(PrologManager::Instance().Logger.Name(), "Prolog");
    EXPECT_STREQ(PrologManager::Instance().Logger.Level().name, "WARN");
    Outlog::Info("quiet", nullptr);
    EXPECT_EQ(Events().size(), 2u);
}

TEST_F(LogTest, StartUpKeepsOnlyTheNewestFiles) {
    fs::create_directories(dir / "prolog");
    auto now = fs::file_time_type::clock::now();
    for (int i = 0; i < 7; ++i) {
        auto p = dir / "prolog" / ("old" + std::to_string(i) + ".txt");
        std::ofstream(p) << i;
        // The files are between 10 and 4 hours old. Writing them takes no measurable time, so
        // explicit times are needed to give them a certain order.
        fs::last_write_time(p, now - std::chrono::hours(10 - i));  // old0 is the oldest
    }
    Outlog::Debug("abc", false, nullptr);
    // Seven files against a limit of 5 means the two oldest go. The new log.txt comes on top of
    // the five that remain.
    EXPECT_FALSE(fs::exists(dir / "prolog" / "old0.txt"));
    EXPECT_FALSE(fs::exists(dir / "prolog" / "old1.txt"));
    for (int i = 2; i < 7; ++i) EXPECT_TRUE(fs::exists(dir / "prolog" / ("old" + std::to_string(i) + ".txt")));

    PrologManager::Shutdown();
    // A limit of -1 turns pruning off. It is read at the next build, hence the Shutdown before it.
    tmpl = Template(-1);
    fs::remove(dir / "prolog" / "log.txt");
    for (int i = 0; i < 2; ++i) std::ofstream(dir / "prolog" / ("more" + std::to_string(i) + ".txt")) << i;
    Outlog::Debug("abc", false, nullptr);
    int files = 0;
    for (auto& e : fs::directory_iterator(dir / "prolog")) files += e.is_regular_file();
    // Five old files, two more and the new log.txt make 8.
    EXPECT_EQ(files, 8);  // nothing pruned
}

// A line is the 1000-byte payload plus a short prefix, under 1100 bytes in all, so about two
// thousand lines fill a file. The margins below rest on that size.
TEST_F(LogTest, RollsAtTwoMebibytesKeepingTenBackups) {
    const std::string payload(1000, 'x');
    auto sizeOf = [&](const std::string& n) { return fs::file_size(dir / "prolog" / n); };
    int i = 0;
    while (!fs::exists(dir / "prolog" / "log.1.txt")) {
        Outlog::Debug(payload, false, nullptr);
        // Ends the loop with a failure if no roll happens. It also leaves in i the number of lines
        // that led to the first roll.
        ASSERT_LT(++i, 5000);
    }
    // The roll comes before a line that would pass the limit. The closed file therefore stays
    // within the limit but less than one line short of it, and log.txt restarts with the line that
    // did not fit.
    EXPECT_LE(sizeOf("log.1.txt"), FileAppenderComponent::kMaxFileSize);
    EXPECT_GT(sizeOf("log.1.txt"), FileAppenderComponent::kMaxFileSize - 1100);
    EXPECT_LT(sizeOf("log.txt"), 1100u);

    while (!fs::exists(dir / "prolog" / "log.10.txt")) Outlog::Debug(payload, false, nullptr);
    // i + 10 lines are enough for another roll once log.10.txt exists. The oldest backup must then
    // give way, which leaves log.txt plus ten backups, 11 files.
    for (int k = 0; k < i + 10; ++k) Outlog::Debug(payload, false, nullptr);  // one more roll
    EXPECT_FALSE(fs::exists(dir / "prolog" / "log.11.txt"));
    int files = 0;
    for (auto& e : fs::directory_iterator(dir / "prolog")) files += e.is_regular_file();
    EXPECT_EQ(files, 11);
}

// With room for 3, the banner and "a" are pushed out by "b", "c" and "d". The counters describe
// the events still held, not the total logged, so the Info count is back to 0.
TEST_F(LogTest, WindowDropsTheOldestAndKeepsItsCounters) {
    tmpl = Template(5, 3);
    Outlog::Info("a", nullptr);   // the banner is in the window too
    Outlog::Warn("b", nullptr);
    Outlog::Error("c", nullptr);
    Outlog::Error("d", nullptr);
    auto* w = Window();
    ASSERT_TRUE(w);
    auto events = w->GetEvents();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events.front().message, "b");
    EXPECT_EQ(w->NumInfo(), 0);
    EXPECT_EQ(w->NumWarnings(), 1);
    EXPECT_EQ(w->NumErrors(), 2);
    int seen = 0;
    // The callback runs for each new event. "e" also pushes out "b", which is why the warning
    // count falls to 0 while the Info count rises to 1.
    w->SetNewEvent([&](const PrologEvent& e) { seen += e.message == "e"; });
    Outlog::Info("e", nullptr);
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(w->NumInfo(), 1);
    EXPECT_EQ(w->NumWarnings(), 0);
    w->Clear();
    EXPECT_TRUE(w->GetEvents().empty());
    EXPECT_EQ(w->NumErrors(), 0);
}

// The window's size and threshold: stored alone before the window is built,
// which then takes them; written on the running window, they reach it at once.
TEST_F(LogTest, WindowSizeAndThresholdWritesReachTheWindowWhenItExists) {
    for (const bool running : {false, true}) {
        SCOPED_TRACE(running ? "running window" : "before Init");
        PrologAppenderComponent own;
        // Both branches are lvalues of the same type, so c refers to the real component and
        // nothing is copied. Writes through it reach the running manager.
        PrologAppenderComponent& c = running ? *PrologManager::Instance().FindComponent<PrologAppenderComponent>() : own;
        if (running) {
            ASSERT_TRUE(c.appender);
            for (const char* m : {"w1", "w2", "w3"}) Outlog::Warn(m, nullptr);
        }
        c.MaxWindowEvents(2);
        c.SetThreshold(Levels::Error);
        EXPECT_EQ(c.MaxWindowEvents(), 2);
        EXPECT_EQ(c.GetThreshold(), Levels::Error);
        EXPECT_EQ(c.appender != nullptr, running);
        // Init creates the window from the stored values, so from here both passes can check the
        // same results.
        if (!running) c.Init();
        ASSERT_TRUE(c.appender);
        EXPECT_EQ(c.appender->maxEvents, 2);
        EXPECT_STREQ(c.appender->SinkLevel().name, "ERROR");
        if (!running) continue;
        // The smaller window dropped its oldest at once; a warning no longer passes it.
        auto events = c.appender->GetEvents();
        ASSERT_EQ(events.size(), 2u);
        EXPECT_EQ(events.front().message, "w2");
        // The counter followed the cut: three warnings were logged and two are still held.
        EXPECT_EQ(c.appender->NumWarnings(), 2);
        Outlog::Warn("quiet", nullptr);
        Outlog::Error("e", nullptr);
        events = c.appender->GetEvents();
        // "quiet" was stopped at the window's threshold and took no place, while "e" pushed out
        // "w2". That leaves "w3" and "e".
        EXPECT_EQ(events.front().message, "w3");
        EXPECT_EQ(events.back().message, "e");
    }
}

// Two kinds of broken setup are tried, no template at all and one without appenders. In both, the
// log call must return normally and the problem is reported on the console.
TEST_F(LogTest, BrokenTemplatesNeverStopTheCaller) {
    tmpl = std::nullopt;
    Outlog::Debug("abc", false, nullptr);
    bool reported = false;
    for (auto& l : console) reported |= l.text == "Prolog prefab not found in Resources.";
    EXPECT_TRUE(reported);
    // The instance exists but is not configured, and the second Debug call has to cope with that
    // state too.
    EXPECT_FALSE(PrologManager::Instance().configured());
    Outlog::Debug("again", false, nullptr);

    PrologManager::Shutdown();
    console.clear();
    tmpl = nlohmann::json::parse(R"({"components":[{"type":"PrologSettings"}]})");
    Outlog::Debug("abc", false, nullptr);
    reported = false;
    for (auto& l : console)
        reported |= l.kind == Outlog::ConsoleKind::Warning && l.text == "Prolog: No appenders found on prefab.";
    EXPECT_TRUE(reported);
    EXPECT_FALSE(fs::exists(dir / "prolog" / "log.txt"));
}

// The editor flag changes the file name, so it must be set before the first call builds the file
// appender.
TEST_F(LogTest, BannerAndEditorFileName) {
    PrologUtil::isEditor = true;
    Outlog::Debug("abc", false, nullptr);
    EXPECT_TRUE(fs::exists(dir / "prolog" / "log_editor.txt"));
    auto events = Window()->GetEvents();
    ASSERT_FALSE(events.empty());
    const std::string& banner = events.front().message;
    // Searching backwards from position 0 tests for a prefix. The data path after it differs from
    // run to run and is left out of the comparison.
    EXPECT_EQ(banner.rfind("\n" + std::string(47, '=') + "\nProlog Initialized with 2 appenders.\nDataPath: ", 0), 0u)
        << banner;
    EXPECT_STREQ(events.front().level.name, "INFO");
}

TEST_F(LogTest, EngineMessagesArriveThroughTheFacade) {
    Outlog::AttachEngineLog();
    engine::LogWarning("engine says hi");
    // The engine's sink is also shared by the process. Taking it out at once keeps later engine
    // messages from reaching the facade.
    engine::SetLogSink(nullptr);
    auto events = Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_STREQ(events[0].level.name, "WARN");
    EXPECT_EQ(events[0].message, "engine says hi");
}

// A file last written on another day is set aside under the date of that last write, and the new
// line goes into a fresh log.txt.
TEST_F(LogTest, ANewDayStartsANewFile) {
    fs::create_directories(dir / "prolog");
    {
        std::ofstream(dir / "prolog" / "log.txt") << "yesterday's line\n";
    }
    auto then = std::chrono::system_clock::now() - std::chrono::hours(48);
    // File times use their own clock, so the system time has to be converted before it is stored.
    fs::last_write_time(dir / "prolog" / "log.txt",
                        std::chrono::file_clock::from_sys(then));
    Outlog::Debug("today", false, nullptr);
    std::time_t tt = std::chrono::system_clock::to_time_t(then);
    std::tm tm{};
    // The expected suffix is the local calendar day, so the same instant is broken down in local
    // time.
    localtime_r(&tt, &tm);
    char day[16];
    std::strftime(day, sizeof day, "%Y%m%d", &tm);
    auto old = FileLines(std::string("log.") + day + ".txt");
    ASSERT_EQ(old.size(), 1u);
    EXPECT_EQ(old[0], "yesterday's line");
    auto now = FileLines();
    ASSERT_FALSE(now.empty());
    EXPECT_EQ(now.front().find("yesterday"), std::string::npos);
    EXPECT_NE(now.back().find(" - today"), std::string::npos);
}

TEST_F(LogTest, StackTracePatternAddsALocationLine) {
    Outlog::openStackTrace = true;
    Outlog::Debug("abc", false, nullptr);
    // A static switch, turned off straight after the call so that a failing check below cannot
    // leave it on for other tests.
    Outlog::openStackTrace = false;
    auto lines = FileLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_NE(lines[lines.size() - 2].find("[DEBUG] - [Outlog] - abc"), std::string::npos);
    EXPECT_EQ(lines.back(), " []");  // no location outside development builds
}

TEST_F(LogTest, BuiltInTemplateWritesTheLogFile) {
    // Without a source the manager falls back on its built-in template, whose file appender is
    // also expected to keep 5 files.
    PrologManager::templateSource = nullptr;
    Outlog::Debug("from the built-in template", false, nullptr);
    ASSERT_TRUE(PrologManager::Instance().configured());
    EXPECT_NE(LastFileLine().find("[DEBUG] - [Outlog] - from the built-in template"), std::string::npos);
    auto* file = PrologManager::Instance().FindComponent<FileAppenderComponent>();
    ASSERT_TRUE(file);
    EXPECT_EQ(file->maxLogFiles, 5);
}

// Four threads log at once while the first of their messages sets off the building of the manager.
// The build must neither lose echoes nor hang.
TEST_F(LogTest, EngineMessagesFromWorkerThreadsWhileTheLayerBuilds) {
    std::mutex m;
    int echoed = 0;
    // Replaces the fixture's sink, which appends to a vector without a lock. The workers can call
    // this one at the same time.
    Outlog::consoleSink = [&](Outlog::ConsoleKind, const std::string& t) {
        std::lock_guard<std::mutex> g(m);
        echoed += t == "worker";
    };
    Outlog::AttachEngineLog();
    std::vector<std::thread> workers;
    for (int i = 0; i < 4; ++i)
        workers.emplace_back([] {
            for (int k = 0; k < 200; ++k) engine::LogWarning("worker");
        });
    // After the joins no thread touches echoed any more, so it can be read without the lock.
    for (auto& w : workers) w.join();
    engine::SetLogSink(nullptr);
    // The echo does not depend on the manager, so all 4 * 200 messages must arrive.
    EXPECT_EQ(echoed, 800);
    int inWindow = 0;
    for (auto& e : Events()) inWindow += e.message == "worker";
    EXPECT_LE(inWindow, 800);  // those that raced the build are dropped
    EXPECT_GT(inWindow, 0);
}

// When the facade is silent, the attached sink passes an engine message on to stderr instead of
// swallowing it, and no manager is built for it.
TEST_F(LogTest, SilentFacadeLeavesEngineMessagesOnStderr) {
    Outlog::StopOutLog();
    Outlog::AttachEngineLog();
    ::testing::internal::CaptureStderr();
    engine::LogWarning("still visible");
    std::string err = ::testing::internal::GetCapturedStderr();
    engine::SetLogSink(nullptr);
    EXPECT_EQ(err, "[warning] still visible\n");
    EXPECT_FALSE(PrologManager::HasInstance());
}

// The level is Critical, so an ordinary Error is held back. The exception is also an ERROR event
// but goes past that check, and the window keeps just this one.
TEST_F(LogTest, ManagerExceptionPassesTheLoggerLevel) {
    PrologManager::Instance().Settings()->SetThreshold(Levels::Critical);
    Outlog::Error("held back", nullptr);
    PrologManager::Exception("while saving", std::runtime_error("disk full"));
    auto events = Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].message, "while saving");
    EXPECT_STREQ(events[0].level.name, "ERROR");
    EXPECT_EQ(events[0].exception, "disk full");
}

TEST_F(LogTest, LevelTableHoldsEveryLevelInDeclarationOrder) {
    const auto& t = PrologUtil::AllLevels();
    std::vector<std::string> names;
    for (const auto& l : t) names.push_back(l.name);
    EXPECT_EQ(names, (std::vector<std::string>{"OFF", "PROLOG:DEBUG", "EMERGENCY", "FATAL", "ALERT", "CRITICAL",
                                               "SEVERE", "ERROR", "WARN", "NOTICE", "INFO", "DEBUG", "FINE", "TRACE",
                                               "FINER", "VERBOSE", "FINEST", "ALL"}));
    // Ranks never rise down the table, and the named ones agree with the conversion.
    for (std::size_t i = 1; i < t.size(); ++i) EXPECT_GE(t[i - 1].rank, t[i].rank) << t[i].name;
    // The conversion from the enum is compared with the table by name, which catches a rank
    // changed in one place and not in the other.
    for (Levels l : {Levels::Finest, Levels::Debug, Levels::Warn, Levels::Emergency, Levels::Off, Levels::All}) {
        const PrologLevel p = PrologLevel::From(l);
        auto it = std::find_if(t.begin(), t.end(), [&](const PrologLevel& x) { return std::string(x.name) == p.name; });
        ASSERT_NE(it, t.end()) << p.name;
        EXPECT_EQ(it->rank, p.rank) << p.name;
    }
}

TEST_F(LogTest, EngineLoggerAdapterMapsKindsTagsFormatsAndExceptions) {
    // Kinds to levels and back.
    struct Kind { EngineLogKind kind; Levels level; };
    // The value 9 is outside the listed kinds and is treated as Info. The mapping is not a mirror
    // image: Severe and Emergency both turn into Exception on the way back, and Debug into Log.
    for (Kind k : {Kind{EngineLogKind::Error, Levels::Error}, Kind{EngineLogKind::Assert, Levels::Fine},
                   Kind{EngineLogKind::Warning, Levels::Warn}, Kind{EngineLogKind::Log, Levels::Info},
                   Kind{EngineLogKind::Exception, Levels::Critical}, Kind{static_cast<EngineLogKind>(9), Levels::Info}})
        EXPECT_EQ(Prolog::LevelOf(k.kind), k.level) << static_cast<int>(k.kind);
    struct Back { Levels level; EngineLogKind kind; };
    for (Back b : {Back{Levels::Warn, EngineLogKind::Warning}, Back{Levels::Error, EngineLogKind::Error},
                   Back{Levels::Severe, EngineLogKind::Exception}, Back{Levels::Emergency, EngineLogKind::Exception},
                   Back{Levels::Debug, EngineLogKind::Log}, Back{Levels::Off, EngineLogKind::Log}})
        EXPECT_EQ(Prolog::KindOf(b.level), b.kind) << static_cast<int>(b.level);

    engine::testkit::ScopedEngine eng;
    FileSystem::dataPathOverride = dir.string();
    Prolog& p = Prolog::AttachLogger();
    // p refers to the one shared adapter, so a copy is kept to undo the level changes made below.
    const Prolog saved = p;
    EXPECT_EQ(&Prolog::AttachLogger(), &p);
    p.SetFilterLogType(EngineLogKind::Warning);
    EXPECT_EQ(p.LogLevel, Levels::Warn);
    EXPECT_EQ(p.filterLogType(), EngineLogKind::Warning);
    EXPECT_FALSE(p.IsLogTypeAllowed(EngineLogKind::Log));
    EXPECT_TRUE(p.IsLogTypeAllowed(EngineLogKind::Error));

    auto* sender = engine::GameObject::Create("Turret");
    p.Log(EngineLogKind::Log, "gated away");
    // A tag is joined to the message as "net: slow link". Warning equals the gate and passes,
    // while the plain Log before it does not.
    p.Log(EngineLogKind::Warning, "net", "slow link", sender);
    p.LogError("save", "disk full");
    p.LogFormat(EngineLogKind::Error, "{0} of {1} {{done}}", {"3", "5"});
    // The form that takes a sender skips the gate, so an Info line gets through although the gate
    // stands at Warn.
    p.LogFormat(EngineLogKind::Log, sender, "ungated {0}", {"info"});
    p.LogException(std::runtime_error("boom"));
    // With a sender the exception is logged as CRITICAL, without one as ERROR.
    p.LogException(std::runtime_error("bang"), sender);
    p.Exception(std::runtime_error("gated out"));  // Error passes a Warn gate
    p.SetFilterLogType(EngineLogKind::Exception);
    p.Exception(std::runtime_error("held"));          // Critical gate holds Error back
    p.LogException(std::runtime_error("still out"));  // no gate
    p = saved;

    std::vector<std::string> got;
    // Level, sender and message are joined into one text, so a single comparison covers the
    // content, the order and the absence of the gated calls.
    for (const auto& e : Events()) got.push_back(std::string(e.level.name) + " " + e.gameObjectName + " " + e.message);
    EXPECT_EQ(got, (std::vector<std::string>{"WARN Turret net: slow link", "ERROR Outlog save: disk full",
                                             "ERROR Outlog 3 of 5 {done}", "INFO Turret ungated info",
                                             "ERROR Outlog boom", "CRITICAL Turret bang", "ERROR Outlog gated out",
                                             "ERROR Outlog still out"}));
    // A placeholder without an argument, here {2}, and one that is not a number stay in the text
    // unchanged. Doubled braces, as in the call above, come out single.
    EXPECT_EQ(Prolog::Format("{1}{0}{2}{x}", {"a", "b"}), "ba{2}{x}");
}
