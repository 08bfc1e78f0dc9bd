#pragma once
// The lobby's reward screens as the battle's end uses them. The drawn pop-ups
// come later; these keep what they were asked to show and run their close
// action when closed. Opened under a parent, it shows its least form (the
// title and an OK button, "OutsiderPrefab/PopReward") so a player can close it.
#include <functional>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "lobby/service/ServiceUi.h"
#include "ui/ButtonInterface.h"
namespace engine {
class ComponentRegistry;
class Transform;
}

class RewardPop {
public:
    static constexpr const char* TEMPLATE = "OutsiderPrefab/PopReward";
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
    engine::Ref<engine::GameObject> view;  // the drawn form, when opened under a parent

    // The pop-up shown last (one at a time), null when none.
    static inline RewardPop* current = nullptr;
};

// The drawn form's receiver: "BtnOK" closes the reward pop-up shown.
class RewardPopView : public ButtonInterface {
public:
    static constexpr const char* OK = "BtnOK";
    void procTouchUp(engine::GameObject* button) override;
};

void RegisterRewardPopView(engine::ComponentRegistry& r);
