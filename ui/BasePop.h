#pragma once
// Base of the lobby's pop-up windows: registration with the lobby root at a
// stacking level, the opening animation and the not-enough-currency shortcut.
#include <functional>
#include <string>

#include "ui/BasePanel.h"
#include "widgets/Grid.h"
#include "widgets/Label.h"
#include "widgets/Sprite.h"

class BasePop : public BasePanel {
public:
    const std::string ICON_BG_GRAY = "crew_icon_bg_gray";
    const std::string ICON_BG_BLUE = "crew_icon_bg_blue";
    const std::string ICON_BG_VIOLET = "crew_icon_bg_violet";
    const std::string item_bg_GRAY = "crew_bg_gray";
    const std::string item_bg_BLUE = "crew_bg_blue";
    const std::string item_bg_VIOLET = "crew_bg_violet";
    static constexpr const char* NOT_ENOUGH = "OutsiderPrefab/PopNotEnough";

    void SetMasterControl(MasterControlBase* root, int level);
    void PopAnimation();
    // A press on the area destroys the target (once; a target already gone is left alone).
    static void WidgetBindHideSelf(widgets::EventTrigger* area, engine::GameObject* target);
    // Opens the not-enough pop-up under the lobby root (which: 3 diamonds, 4 gold).
    void ShowNotEnough(int which, int amount, std::function<void()> onDone);
    // The not-enough pop-up's own Show (root, which, diamond price, action).
    static inline std::function<void(engine::GameObject*, MasterControlBase*, int, int, std::function<void()>)> notEnoughShow;

    // Crew archive helpers (the crew screens'). An unknown crew key changes nothing.
    void SetCrewIcon(widgets::Sprite* icon, const std::string& crewKey);
    void SetArchivesIcon(widgets::Sprite* icon, const std::string& crewKey);
    void SetCrewIconBg(widgets::Sprite* icon, const std::string& crewKey);
    void SetArchivesBg(widgets::Sprite* icon, int colour);
    static void SetArchivesObtained(widgets::Label* label, const std::string& crewKey, int count);
    static void SetArchivesName(widgets::Label* label, const std::string& crewKey);
    static void SetArchivesName_Wendrift(widgets::Label* label, const std::string& crewKey);
    static void SetArchivesLevel_Wendrift(widgets::Label* label, const std::string& crewKey);
    void SetArchivesGridValue(widgets::Grid* grid, const std::string& crewKey);
};
