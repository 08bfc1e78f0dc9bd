#pragma once
// Marks that the service layer, the flow and the battle raise for lobby
// screens that read them when they next show: the screens live above the
// services, so the marks live here and the screens take them from here.
#include <nlohmann/json.hpp>

// The battle page's entry state.
struct BattlePanelMarks {
    static inline bool isLogin = false;  // start the login pop-up queue on the next battle page
    static inline int GCAnimationIndex = -1;  // chest slot that the last battle filled, -1 none
    static inline bool continueShowRecord = false;
};

// The top bar's counters and marks.
struct TopInfoMarks {
    static inline int goldAddByTask = 0;
    static inline int goldAddByBattle = 0;
    static inline bool setMarkRefresh = false;
    static inline bool emailMarkRefresh = false;
};

// The room and challenge screens' refresh marks, raised by lobby pushes.
struct RoomModuleMarks {
    static inline bool hasNewNotice = false;
};

struct ChallengeModuleMarks {
    static inline bool hasNewNotice = false;
    static inline bool listRoomsRefresh = false;
};

// Quests the last battle finished (tid, count, arena), for the task pop-up.
struct TaskFinishMarks {
    static inline nlohmann::json finishedQuest = nlohmann::json::array();
};

// Arenas the last battle climbed, for the arena pop-up.
struct ArenaMarks {
    static inline int arenaUp = 0;
};
