#pragma once
#include <string>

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
};

int RunBattleMode(const BattleModeOptions& options);
