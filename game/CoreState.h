#pragma once
// Where the client is: before the first version check, checking and logging
// in, in the lobby, in a battle or in a replay.
enum class CoreState : int { CLOSE = 0, INIT = 1, BATTLE = 2, REPLAY = 3, MAINUI = 4, CHECK_VERSION = 5 };

const char* CoreStateName(CoreState state);
