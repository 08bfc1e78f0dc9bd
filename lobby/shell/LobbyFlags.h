#pragma once
#include "lobby/shell/Btn.h"  // Btn::globalSwitch

// Class-wide switches of the lobby screens that the application core sets.

class BattlePanel {
public:
    static inline bool isLogin = false;  // start the login pop-up queue on the next battle page
    static inline int GCAnimationIndex = -1;
    static inline bool continueShowRecord = false;
};

class TopInfo {
public:
    static inline int goldAddByTask = 0;
    static inline int goldAddByBattle = 0;
    static inline bool setMarkRefresh = false;
    static inline bool emailMarkRefresh = false;
};

// The room and challenge screens' refresh flags, raised by lobby pushes.
class RoomModule {
public:
    static inline bool hasNewNotice = false;
};

class ChallengeModule {
public:
    static inline bool hasNewNotice = false;
    static inline bool listRoomsRefresh = false;
};
