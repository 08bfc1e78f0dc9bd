#pragma once
// A whole battle, headless: the client connects to a battle server (the
// sandbox's, for the demo and the integration tests), plays it through the
// battle scene and its HUD to its end, and reports its course. A replay content can
// be played back the same way without a server.
#include <cstdint>
#include <iosfwd>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

struct BattleDemoOptions {
    std::string host = "127.0.0.1";
    int port = 0;
    // Base64 replay content; when set, it is played instead of a live battle.
    // The run moves it into the replay (pass the options in by move).
    std::string replayContent;
    float timeScale = 1.0f;
    // Frame time of each rendered frame, and the wall time the loop sleeps
    // between frames (0: as fast as it goes).
    float frameSeconds = 1.0f / 30.0f;
    int sleepMs = 2;
    // When set, gives each rendered frame's time and does the waiting in its
    // place (the executable's paced clock); frameSeconds and sleepMs are unused.
    std::function<double()> frameTime;
    // Runs before each rendered frame with that frame's time (the touches of a UI script).
    std::function<void(double)> beforeFrame;
    // While this holds the run goes on past the battle's end (a UI script still
    // reading the board), within the wall limit.
    std::function<bool()> holdOpen;
    // When this says so the run stops at once (a UI script's quit, a signal).
    std::function<bool()> stopAsked;
    // The loop gives up after this much wall time (a server that stops talking).
    int wallLimitSeconds = 60;
    // The run stops after this much frame time or this many frames (--seconds,
    // --frames); negative: no bound.
    double stopAfterSeconds = -1;
    long long stopAfterFrames = -1;
    // A lobby is there to ask for the battle's result (the tests' stand-in);
    // without one the board shows the game-over frame's result.
    bool lobby = true;
    // Close the reward pop-up when it shows, as a player would.
    bool closeRewardPop = true;
    // Set up a fresh engine (the app's own loop is replaced for the run).
    bool resetEngine = true;
    std::string contentDir;  // empty: the built-in content
};

struct BattleDemoReport {
    std::vector<std::pair<std::string, int>> states;  // state name, remote frame on entry
    std::string finalState;
    int framesRendered = 0;
    int remoteFrames = 0;
    int localFrames = 0;
    std::map<std::string, int> received;   // messages by entry point
    std::map<std::string, int> applied;    // world callbacks by kind
    std::vector<std::pair<std::string, int>> appliedAt;  // in order, with their remote frame
    int kills = 0;
    int ownScore = 0, enemyScore = 0;  // as the final board shows them
    bool finalBoard = false;  // kept when the board's button has closed it since
    bool gameOverStage = false;
    std::string rewardTitle;
    std::vector<std::string> dialogs;  // "title / text"
    int skippedRemoteSteps = 0;
    std::vector<std::pair<int, int>> shipPoses;  // rounded x, y of every ship at the end, in id order
    bool timedOut = false;
    // The player left the battle (quit, or the board closed) for a lobby there is none of.
    bool left = false;
    // A dialog's button that would start the login road over ended the run instead.
    bool restarted = false;
    // The run's bound (stopAfterSeconds, stopAfterFrames) ended it.
    bool stopped = false;
    // stopAsked ended it.
    bool stopAsked = false;
    // A replay whose frames ended before its battle started, so it left at once.
    bool replayNotStarted = false;
    // Why it could not start, in the replay's words.
    std::string replayNotStartedWhy;
    bool lobbyResult = true;
    // Largest lead of the own ship's local frame over the relayed remote frame.
    int maxOwnLead = 0;
    double wallSeconds = 0;
    // Rendered frames of the running battle at each time scale (a replay's speed).
    std::map<float, int> framesAtScale;
    // Inconsistent server data reported and skipped.
    int diagnostics = 0;
    std::vector<std::string> recentDiagnostics;
};

// Runs one battle (or replay) to its end; the battle's own objects stay
// referenced by the core until the next battle.
BattleDemoReport RunHeadlessBattle(BattleDemoOptions options);

// The demo hook: runs the battle and prints its course. Returns 0 when the
// battle reached its end stage, the player left it, or the run's bound ended it.
int RunBattleDemo(BattleDemoOptions options, std::ostream& out);
