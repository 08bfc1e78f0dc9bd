#pragma once
// The lobby's reward screens as the battle's end uses them. The drawn pop-ups
// come later; these keep what they were asked to show and run their close
// action when closed.
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Transform;
}

class RewardPop {
public:
    struct Shown {
        int win = 0;
        bool hasNext = false;
        int score = 0;
        int crystal = 0;
        int gold = 0;
        bool slotsFull = false;
        int chestQuality = -1;
        int chestArena = -1;
        int playerArena = 0;
        bool mvp = false;
        std::string festival;
        bool showBg = false;
        std::string title;  // "VICTORY", "DRAW" or "DEFEAT"
    };

    void Show(int win, bool hasNext, int score, int crystal, int gold, bool slotsFull, int chestQuality,
              int chestArena, int playerArena, bool mvp, const std::string& festival, bool showBg,
              std::function<void()> close);
    // The player closes the pop-up: its close action runs once.
    void Close();

    static std::string Title(int win) { return win == 1 ? "VICTORY" : (win != 0 ? "DRAW" : "DEFEAT"); }

    Shown shown;
    engine::Transform* parent = nullptr;  // where it opens
    bool open = false;
    std::function<void()> closeAction;

    // The pop-up shown last (one at a time), null when none.
    static inline RewardPop* current = nullptr;
};
