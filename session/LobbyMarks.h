#pragma once
// Marks that the service layer, the flow, the battle and the lobby's
// features raise for lobby screens that read them when they next show: the
// screens live above the services and the features, so the marks live here
// and the screens take them from here. The screen classes name them as their
// own (static references to these).
#include <cstdint>

#include <nlohmann/json.hpp>

// The battle page's entry state, its badges and the busy flags of the entry
// pop-up queue (each pop-up of the queue clears its flag when it goes).
struct BattlePanelMarks {
    static inline bool isLogin = false;  // start the login pop-up queue on the next battle page
    static inline int GCAnimationIndex = -1;  // chest slot that the last battle filled, -1 none
    static inline bool continueShowRecord = false;
    // The replay just left could not be played (no battle in its recording): the reopened list says so.
    static inline bool replayUnplayable = false;
    // The battle id the last replay start added to the watched list: one it could not play is taken off again.
    static inline std::string replayNewlyWatched;
    static inline bool nameGuide = false, loginTP = false, warnBinding = false, hasFestival = false,
                       hasLevelTips = false, recieveOrReview = false, showSign = false;
    static inline bool achMarkRefresh = false, signMarkRefresh = false, taskMarkRefresh = false;
    static inline int costGem = 0;  // diamonds paid for the chest opening in progress
};

// The top bar's counters and marks.
struct TopInfoMarks {
    static inline int goldAddByTask = 0;
    static inline int goldAddByBattle = 0;
    static inline int scoreChangeByBattle = 0;
    static inline bool setMarkRefresh = false;
    static inline bool emailMarkRefresh = false;
    static inline bool arenaMarkRefresh = false;
    static inline bool gemSpecialRefresh = false;
    static inline bool nameRefresh = false;  // a rename: redraw the name and flag
};

// The hall page's changes made while it is not looked at.
struct HallPanelMarks {
    static inline bool hasJoinOrLeaveLegion = false;
    static inline bool leagueMarkHasRefresh = false;
};

// The room and challenge screens' marks, raised by lobby pushes and the push
// socket's (re)connection.
struct RoomModuleMarks {
    static inline bool hasNewNotice = false;
    static inline int64_t roomCountdownTime = 0;  // server seconds the room expires; 0 or less: none
    static inline bool roomSocketConnect = false;
};

struct ChallengeModuleMarks {
    static inline bool hasNewNotice = false;
    static inline bool listRoomsRefresh = false;
    static inline int64_t roomCountdownTime = 0;
    static inline bool roomSocketConnect = false;
};

// Quests the last battle finished (tid, count, arena), for the task pop-up.
struct TaskFinishPop {
    static inline nlohmann::json finishedQuest = nlohmann::json::array();
};

// Arenas the last battle climbed, for the arena pop-up.
struct ArenaPop {
    static inline int arenaUp = 0;
};

// A chest opening is on screen (the battle button waits for it), and the
// gold it brought that the top bar has not shown yet.
struct OpenChestPopMarks {
    static inline bool isOpen = false;
    static inline int outGold = 0;
};

// The shop page's refresh state and the section it scrolls to when it opens.
struct ShopPanelMarks {
    // A daily reset not answered yet is asked for again this many seconds later.
    static constexpr int64_t RESET_RETRY_SECONDS = 10;
    static inline bool isLoading = false;
    static inline bool isRefresh = false;
    static inline int hasOrder = -1;
};

// The ship page's menu and the crew tab to open with it.
struct ShipPanelMarks {
    static inline int hasMenuOrder = -1;
};

struct CrewModuleMarks {
    static inline int hasOrder = -1;
    static inline bool needRefreshMark = false;  // a crew change the ship page's tick has not seen
};

// The league seasons' ends (server seconds, 0 none): the lobby asks again after them.
struct LeagueModuleMarks {
    static inline int64_t my_end_time = 0;
    static inline int64_t legion_end_time = 0;
};

struct SelectChallengePopMarks {
    static inline bool challengeListRefresh = false;
};

struct SignPopMarks {
    static inline bool signRefresh = false;
};

struct EmailPopMarks {
    static inline bool hasGiftMail = false;
    // Counts of syncs that stored new inbox or purchase mails: an open mail
    // window shows them when they move on.
    static inline uint64_t inboxFiled = 0;
    static inline uint64_t paymentFiled = 0;
};

struct ShopPurchasePopMarks {
    static inline bool toRefresh = false;
};
