#pragma once
// The lobby's reward screens as the battle's end uses them. The drawn pop-ups
// come later; these keep what they were asked to show and run their close
// action when closed.
#include <functional>
#include <string>
#include <vector>

#include "lobby/service/ServiceUi.h"
namespace engine {
class Transform;
}

class RewardPop {
public:
    // What it shows, with the title its result gives.
    struct Shown : BattleRewardShow {
        std::string title;  // "VICTORY", "DRAW" or "DEFEAT"
    };

    void Show(const BattleRewardShow& what, std::function<void()> close);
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
