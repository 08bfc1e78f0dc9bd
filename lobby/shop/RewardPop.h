#pragma once
// The reward pop-up after a matchmade battle: the outcome, then the trophies,
// the chest won and the gold revealed one after the other, then a tap that
// runs the caller's continuation (the score board) and closes it.
#include <functional>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Registry.h"
#include "engine/Routine.h"
#include "session/ServiceUi.h"
#include "ui/BasePop.h"
#include "ui/XUIManage.h"
#include "widgets/Label.h"
#include "widgets/Sprite.h"
#include "widgets/Widget.h"

class RewardPop : public BasePop, public BackClickHandler {
public:
    static constexpr const char* TEMPLATE = "OutsiderPrefab/PopReward";
    static constexpr const char* VICTORY_LOGO = "victory_logo";
    static constexpr const char* DEFEAT_LOGO = "defeat_logo";
    static constexpr engine::Color VICTORY_FONT_TOP_COLOR = widgets::Rgba(253, 209, 126, 255);
    static constexpr engine::Color VICTORY_FONT_BOTTOM_COLOR = widgets::Rgba(255, 177, 71, 255);
    static constexpr engine::Color DEFEAT_FONT_TOP_COLOR = widgets::Rgba(218, 53, 53, 255);
    static constexpr engine::Color DEFEAT_FONT_BOTTOM_COLOR = widgets::Rgba(112, 36, 36, 255);
    static constexpr engine::Color LIMIT_FONT_TOP_COLOR = widgets::Rgba(166, 93, 93, 255);
    static constexpr engine::Color LIMIT_FONT_BOTTOM_COLOR = widgets::Rgba(159, 67, 67, 255);
    // The named colours ("Red", "Yellow", "Gray", "White", "VICTORY", "DRAW",
    // "DEFEAT"); an unknown name is white.
    static engine::Color d_color(const std::string& name);

    // What it shows, with the title its result gives.
    struct Shown : BattleRewardShow {
        std::string title;  // "VICTORY", "DRAW" or "DEFEAT"
    };
    static std::string Title(int win) { return win == 1 ? "VICTORY" : (win != 0 ? "DRAW" : "DEFEAT"); }

    engine::Ref<engine::GameObject> btnClose, spriteTemp, itemGold, itemChest, itemCup;
    engine::Ref<widgets::Sprite> spriteRC0, spriteRC1, spriteRB;
    engine::Ref<widgets::Label> labelResult, labelResultCopy, labelContinue;
    // One object per result value, shown at the index equal to the result.
    std::vector<engine::Ref<engine::GameObject>> EndShowType;

    template <class V> void Visit(V& v) {
        v("btnClose", btnClose); v("spriteTemp", spriteTemp); v("itemGold", itemGold); v("itemChest", itemChest);
        v("itemCup", itemCup); v("spriteRC0", spriteRC0); v("spriteRC1", spriteRC1); v("spriteRB", spriteRB);
        v("labelResult", labelResult); v("labelResultCopy", labelResultCopy); v("labelContinue", labelContinue);
    }
    void Deserialize(const engine::Fields& f) override;
    std::string GetChildPoolName() override { return "RewardPop"; }

    // Made from the template under what.parent (the scene's root when none);
    // null when the template cannot be made.
    static RewardPop* Open(const BattleRewardShow& what, std::function<void()> close);
    void Show(const BattleRewardShow& what, std::function<void()> close);
    // Runs the close action once and destroys the pop-up.
    void Close();
    // The back key answers as the tap on the screen: only once the reveal has ended.
    void BackClick() override {
        if (revealed) Close();
    }

    Shown shown;
    engine::Transform* parent = nullptr;  // where it opened
    bool open = false;
    bool revealed = false;  // the reveal has ended: a tap closes
    std::function<void()> closeAction;

    // The pop-up shown last, null once it has gone; what it was asked to show
    // stays in lastShown.
    static inline engine::Ref<RewardPop> current;
    static inline Shown lastShown;

private:
    engine::Routine Reveal();
    engine::Routine RevealItem(engine::GameObject* item, float fade);
    void SetCloseTouch(bool on);
    void ShowGold(int gold);
    void ShowChest(const Shown& s);
    void ShowCup(int score, bool victory, bool mvp);
};

void RegisterRewardPop(engine::ComponentRegistry& r);
