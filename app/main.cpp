// keelhorn: the headless client. Runs the engine's main loop from the boot
// scene, paced to the target frame rate or as fast as it can on simulated time.
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <map>
#include <string>
#include <thread>

#include <CLI/CLI.hpp>

#include "app/BattleMode.h"
#include "app/CliChecks.h"
#include "app/FramePace.h"
#include "app/GameHook.h"
#include "app/LobbyRoad.h"
#include "battle/protocol/NetMsgDispatcher.h"
#include "core/GameConfig.h"
#include "core/KeelhornFileMgr.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "game/FlowSeamFill.h"
#include "platform/host/HostDevice.h"
#include "ui/UIScript.h"

namespace {

constexpr const char* kBootScene = "NewLogin";

// The only thing the signal handler touches. The boot loop reads it before each frame, and a
// battle gets its address, so both end in their normal way and still print their report.
std::atomic<bool> g_stop{false};
void OnSignal(int) { g_stop = true; }

// A variable that is set but empty counts as unset. The temporary folder is the last resort when
// neither variable gives a place.
std::filesystem::path DefaultDataDir() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::filesystem::path(x) / "keelhorn";
    if (const char* h = std::getenv("HOME"); h && *h) return std::filesystem::path(h) / ".local/share/keelhorn";
    return std::filesystem::temp_directory_path() / "keelhorn";
}

}  // namespace

// Parses and checks the whole command line first, then takes one of two roads: a battle or replay,
// handed to RunBattleMode, or the boot scene, looped here. The status is 2 for a refused command
// line, 1 when the data folder or the boot scene fails, and otherwise 0 or what ScriptExit makes
// of the script.
int main(int argc, char** argv) {
    // A file that meets the size limit is a write that fails (a full disk), not the end of the
    // process: the save file and the downloads take their failure roads.
    std::signal(SIGXFSZ, SIG_IGN);
    CLI::App app{"keelhorn - headless client"};
    std::string dataDir;
    long long frames = -1;
    double seconds = -1;
    bool fast = false;
    int fps = GameConfig::REAL_FRAME;
    std::string logLevel = "warning";
    std::string contentDir = KH_CONTENT_DIR;
    app.add_option("--data", dataDir, "persistent data folder (default $XDG_DATA_HOME/keelhorn or ~/.local/share/keelhorn)");
    app.add_option("--frames", frames, "stop after this many frames")->check(app::NotBelowZero(true));
    app.add_option("--seconds", seconds, "stop after this many seconds of game time")->check(app::NotBelowZero(false));
    app.add_flag("--fast", fast,
                 "simulated time as fast as possible, for runs with no live peer (a replay, a boot check); "
                 "while a link is open frames follow the wall clock all the same");
    // The option is kept because its count tells a given rate from the default. Even --fps with
    // the default's own value holds for the whole run, while without the option the game may
    // change the rate.
    auto* fpsOpt = app.add_option("--fps", fps, "frame rate (default: the game's target frame rate, " +
                                                    std::to_string(GameConfig::REAL_FRAME) + ")")
                       ->check(CLI::Range(1, 1000));
    app.add_option("--log-level", logLevel, "debug, info, warning, error or off");
    app.add_option("--content", contentDir, "content folder")->check(CLI::ExistingDirectory);
    BattleModeOptions battle;
    app.add_option("--battle", battle.server, "play one battle headless against this battle server (host:port)");
    app.add_option("--replay", battle.replayFile, "play back the replay content in this file")
        ->check(CLI::ExistingFile);
    app.add_option("--time-scale", battle.timeScale, "time scale of a battle or replay (1 or 2)")
        ->check(app::FiniteNumber)
        ->check(CLI::IsMember({1.0f, 2.0f}));
    LobbyOptions lobby;
    app.add_option("--version-server", lobby.versionServer,
                   "base address of the version document (its \"version.json\"), e.g. the sandbox lobby");
    app.add_option("--ca-file", lobby.caFile, "PEM file of the certificate authorities TLS connections trust");
    app.add_option("--push-eio", lobby.pushEio, "Engine.IO revision of the push socket (4 or 3)")
        ->check(CLI::IsMember({3, 4}));
    app.add_option("--store-account", lobby.storeAccount,
                   "play the store channel signed in as this account; the store pays with the sandbox lobby's "
                   "test receipts (default: the test channel, which has no store)");
    app.add_option("--store-signin", lobby.storeSignIn,
                   "with --store-account: the store's platform sign-in reports this platform account id");
    app.add_flag("--print-road", lobby.printRoad, "print the lobby road: version check, requests, push events, what the host is handed");
    std::string rudder;
    app.add_option("--rudder", rudder, "store the steering control first, as the settings do: arrows or wheel")
        ->check(CLI::IsMember({"arrows", "wheel"}));
    std::string screen;
    app.add_option("--screen", screen,
                   "the phone's screen: WxH pixels as held in battle, and its density, WxH@dpi "
                   "(default 1280x720@160; e.g. 2340x1080@400, 2048x1536@264)")
        ->check(CLI::Validator(
            [](std::string& text) {
                // Tried on a throwaway device, so a bad value is refused during parsing and the
                // current device is left alone. The returned text is the error; an empty one
                // accepts the value.
                HostDevice probe;
                return probe.SetScreen(text);
            },
            "WxH[@DPI]", "SCREEN"));
    std::string scriptFile;
    app.add_option("--ui-script", scriptFile,
                   "run the touches of this file, one action a line, one step a frame (tap, press, move, release, "
                   "hold, drag, finger, wait, wait-for, wait-text, type, back, snapshot, quit; see README)")
        ->check(CLI::ExistingFile);
    // A command line that does not parse: one plain line and the usage status
    // (CLI11's own statuses, 100 and up, would mean nothing to a caller).
    try {
        // CLI11 reports a request for help as an exception derived from ParseError, so the two
        // help handlers must stand before the general one, or --help would end with status 2.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        return 0;
    } catch (const CLI::CallForAllHelp&) {
        std::cout << app.help("", CLI::AppFormatMode::All);
        return 0;
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "keelhorn: %s (see --help)\n", e.what());
        return 2;
    }
    // A script is read whole before anything starts: one that does not parse is refused.
    std::optional<UIScript> script;
    if (!scriptFile.empty()) {
        std::string why;
        script = UIScript::Load(scriptFile, why);
        if (!script) {
            std::fprintf(stderr, "keelhorn: --ui-script %s: %s\n", scriptFile.c_str(), why.c_str());
            return 2;
        }
    }
    if (!ApplyLobbyOptions(lobby)) return 2;
    // Has to come before either road starts, since both copy the screen size and density from the
    // current device into the engine settings. The text has already passed the option's check.
    if (!screen.empty()) HostDevice::Current().SetScreen(screen);

    engine::LogLevel level;
    if (!engine::ParseLogLevel(logLevel, level)) {
        std::fprintf(stderr, "keelhorn: unknown log level '%s' (debug, info, warning, error, off)\n", logLevel.c_str());
        return 2;
    }
    engine::SetLogLevel(level);

    // Installed only now, so an interrupt during the parsing above still ends the process at once.
    // From here on it only raises the flag.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    // With both options given, RunBattleMode plays the replay and does not use the server;
    // together with --fast that pair is refused here, because a server was named.
    if (!battle.server.empty() || !battle.replayFile.empty()) {
        if (fast && !battle.server.empty()) {
            std::fprintf(stderr,
                         "keelhorn: --fast cannot play a live battle: the battle server keeps the wall clock\n");
            return 2;
        }
        battle.contentDir = contentDir;
        // Passed on even when empty: RunBattleMode then leaves the engine's own data folder
        // setting, and DefaultDataDir serves the boot road only.
        battle.dataDir = dataDir;
        battle.fast = fast;
        battle.fps = fps;
        battle.fpsGiven = fpsOpt->count() > 0;
        // Points into the optional above, which outlives the call; the same holds for g_stop.
        battle.script = script ? &*script : nullptr;
        battle.rudder = rudder.empty() ? -1 : (rudder == "wheel" ? 1 : 0);
        battle.seconds = seconds;
        battle.frames = frames;
        battle.stop = &g_stop;
        return RunBattleMode(battle);
    }

    engine::EngineSettings settings;
    settings.contentDir = contentDir;
    settings.dataDir = dataDir.empty() ? DefaultDataDir() : std::filesystem::path(dataDir);
    settings.targetFrameRate = fps;
    settings.screenWidth = HostDevice::Current().screenWidth;
    settings.screenHeight = HostDevice::Current().screenHeight;
    settings.dpi = HostDevice::Current().screenDpi;
    std::error_code ec;
    // A folder that is already there is no error. The form with an error code is used so that a
    // failure becomes a plain message and status 1 instead of an exception.
    std::filesystem::create_directories(settings.dataDir, ec);
    if (ec) {
        std::fprintf(stderr, "keelhorn: cannot create the data folder %s: %s\n", settings.dataDir.c_str(),
                     ec.message().c_str());
        return 1;
    }
    // The order matters: the engine is reset first, the component types are registered next, and
    // the scene that names them is loaded last. The rudder choice is stored in between, so the
    // boot scene already finds it.
    engine::Engine::Reset(settings);
    RegisterGameComponents(engine::ComponentRegistry::Instance());
    if (!rudder.empty())
        StoreBeforeTheScenes([&] { KeelhornFileMgr::Instance().SaveRudder(rudder == "wheel" ? 1 : 0); });

    std::map<std::string, int> scenesLoaded;
    // Added before the boot scene is loaded so that this scene is counted too. The listener writes
    // to a local map, which stays alive until the engine has been shut down.
    engine::SceneManager::AddSceneLoadedListener(
        [&](engine::Scene& s, engine::LoadSceneMode) { ++scenesLoaded[s.name()]; });

    if (!engine::SceneManager::LoadScene(kBootScene)) {
        std::fprintf(stderr, "keelhorn: boot scene %s could not be loaded\n", kBootScene);
        engine::Engine::Shutdown();
        return 1;
    }

    engine::Engine& eng = engine::Engine::Get();
    const bool fpsGiven = fpsOpt->count() > 0;
    // A battle started from the boot has a live peer: its frames follow the wall clock even under --fast.
    app::FramePacer pacer(
        fast, [&] { return app::LoopFrameRate(fps, fpsGiven); },
        [] { return NetMsgDispatcher::GetInstance() != nullptr || LobbyLinkLive(); });
    long long ticks = 0;
    while (!g_stop && !eng.quitRequested()) {
        // Both bounds are tested before a frame is run, so --frames 0 or --seconds 0 runs none.
        if (frames >= 0 && ticks >= frames) break;
        // The allowance covers rounding: thirty frames of 1/30 s may add up to slightly less than
        // 1 s, and --seconds 1 should still stop there and not after a thirty-first.
        if (seconds >= 0 && engine::Time::unscaledTime() + 1e-6 >= seconds) break;
        const double dt = pacer.Next();
        if (script) {
            // The script acts before the tick, so a touch it makes is there for the same frame.
            // When it asks to quit, the loop ends without that tick, and the frame is not counted.
            script->Step(dt, std::cout);
            if (script->QuitAsked()) break;
        }
        eng.Tick(dt);
        ++ticks;
    }

    // Time and counters are copied before Quit, so the report describes the run itself. The second
    // copy is taken after it for the destroyed objects alone, so that those removed by the
    // teardown are included.
    const double simulated = engine::Time::unscaledTime();
    const engine::EngineStats stats = eng.stats();
    eng.Quit();
    const engine::EngineStats after = eng.stats();

    std::printf("keelhorn: %lld frames, %.2f s simulated%s\n", ticks, simulated, fast ? " (fast)" : "");
    std::printf("scenes loaded: %lld", static_cast<long long>(stats.scenesLoaded));
    // The map lists the scenes by name, not in the order they were loaded. A scene loaded once
    // shows its bare name; one loaded twice gets "x2" attached to it.
    for (auto& [name, n] : scenesLoaded) std::printf(" %s%s", name.c_str(), n > 1 ? ("x" + std::to_string(n)).c_str() : "");
    std::printf("\n");
    std::printf("objects created: %lld, components: %lld, templates instantiated: %lld, objects destroyed: %lld\n",
                static_cast<long long>(stats.objectsCreated), static_cast<long long>(stats.componentsCreated),
                static_cast<long long>(stats.templatesInstantiated), static_cast<long long>(after.objectsDestroyed));
    // Taken from the copy made before Quit, so errors during the teardown are not in these
    // numbers. The line is left out when both are zero, and errors alone do not change the exit
    // status.
    if (stats.callErrors || stats.routineErrors)
        std::printf("errors caught: %lld in calls, %lld in routines\n", static_cast<long long>(stats.callErrors),
                    static_cast<long long>(stats.routineErrors));
    // The run itself counts as 0 here, so only a script that failed or was cut short by a bound, a
    // signal or the game's own quit turns the status into kScriptFailed.
    const int code = script ? ScriptExit(*script, 0, std::cout) : 0;
    std::cout.flush();
    std::fflush(stdout);
    engine::Engine::Shutdown();
    return code;
}
