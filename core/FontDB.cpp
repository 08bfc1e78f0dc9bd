/*
 * Picks the hint text for a game mode: modes 3 and 4 depend on whether team is 1, and the team
 * variant returns an empty string for the rest.
 */
#include "core/FontDB.h"

std::string FontDB::GetGameModeHint(int gameMode, int team) {
    switch (gameMode) {
    case 0: return TeamDeathMode;
    case 1: return CapturePointMode;
    case 3: return team == 1 ? EscortProtect : EscortStop;
    case 4: return team == 1 ? AttackMsg : DefenceMsg;
    default: return {};
    }
}

std::string FontDB::GetGameModeTeamHint(int gameMode, int team) {
    switch (gameMode) {
    case 3: return team == 1 ? EscortProtect : EscortStop;
    case 4: return team == 1 ? AttackMsg : DefenceMsg;
    default: return {};
    }
}
