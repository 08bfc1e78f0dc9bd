#pragma once
#include <atomic>
#include <iosfwd>
#include <string>

class UIScript;

// Plays one battle headless, against a battle server or from replay content,
// and prints its course. Returns the process exit code.
struct BattleModeOptions {
    std::string server;      // "host:port"; empty when a replay is played
    std::string replayFile;  // file holding Base64 replay content
    float timeScale = 1.0f;
    std::string contentDir;
    std::string dataDir;
    // A replay may run on simulated time (--fast); a live battle always follows the wall clock.
    bool fast = false;
    int fps = 30;
    bool fpsGiven = false;
    // Touches run one step a rendered frame (--ui-script); null: none.
    UIScript* script = nullptr;
    // --seconds / --frames: the run stops after this much frame time or this many frames (negative: no bound).
    double seconds = -1;
    long long frames = -1;
    // The steering control to store first (--rudder: 0 arrows, 1 wheel); -1 keeps the stored one.
    int rudder = -1;
    // Set by SIGINT or SIGTERM: the run stops and reports as at its bound; null: none.
    const std::atomic<bool>* stop = nullptr;
};

int RunBattleMode(const BattleModeOptions& options);

// The exit status of a run with a UI script: the run's own code when every
// step was done, kScriptFailed when a step failed or the run ended first (said on out).
constexpr int kScriptFailed = 3;
int ScriptExit(UIScript& script, int code, std::ostream& out);
