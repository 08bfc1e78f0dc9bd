#pragma once
// States of one battle on the client; the numbers are fixed.
enum class BattleState : int {
    FREE = 0,                    // stopped after a connection error; only the link is polled
    WAIT_FIRST_DYNGAMEINFO = 1,  // the battle scene is up, the start request sent
    RUN_GAME = 2,
    GAME_OVER = 3,               // the board has closed; the game-over stage starts next frame
    END = 4,                     // the game-over stage is shown; nothing more is stepped
    INIT = 5,                    // created; the link connects and logs in
    LOAD = 6,                    // matched; the world exists and the battle scene loads
    READY_OVER = 7,              // the victory or defeat board is shown
    TO_OVER = 8,                 // both frame counters reached the last frame
};

const char* BattleStateName(BattleState s);
