#pragma once
// Base of the lobby's pages, bars and (through BasePop) pop-ups: the lobby
// root that owns them, the hooks the root drives, the first-time guide arrow,
// the button binders (press sound and look, fire once on release while the
// touch is still over the button), the ship camera gesture area, amounts with
// thousands separators, the warning line and greyed controls.
#include <functional>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "ui/ButtonInterface.h"
#include "ui/MasterControlBase.h"
#include "widgets/Events.h"
#include "widgets/Widgets.h"

class LocalizedLabel;

class BasePanel : public ButtonInterface {
public:
    static constexpr engine::Color WARN_COLOR = widgets::Rgba(255, 0, 80, 255);
    static constexpr engine::Color DISABLE_GRAY_COLOR = widgets::Rgba(152, 152, 152, 255);
    static constexpr engine::Color ENABLED_COLOR = widgets::Rgba(255, 255, 255, 255);
    static inline const std::vector<std::string> ARENA_LEVELS = {" I", " II", " III"};
    static constexpr const char* ITEM_GUIDE = "OutsiderPrefab/ItemGuide";

    float touchDistance = 0;
    bool multiTouch = false;
    engine::Ref<engine::Transform> itemGuide;
    engine::Ref<MasterControlBase> masterControl;

    std::string GetChildPoolName() override { return "BasePanel"; }
    virtual void HideSelf() {}
    virtual void ShowCountDown() {}
    virtual void RefreshGoldOrGemStatus() {}

    void ShowItemGuide(engine::Transform* button, engine::Vector3 offset, bool isReset);
    void DisableItemGuide();
    void HideItemGuide();

    using Action = std::function<void()>;
    static void BtnBindEvent(widgets::EventTrigger* btn, Action action, const std::string& effectName);
    static void BtnBindChangeEvent(widgets::EventTrigger* btn, Action action, const std::string& effectName,
                                   bool isOutside, const std::string& change);
    static void BtnBindChangeEvent(widgets::EventTrigger* btn, engine::Color pressColour, Action action,
                                   const std::string& effectName);
    static void BtnBindScrollItemEvent(widgets::EventTrigger* btn, engine::Color pressColour, Action action,
                                       const std::string& effectName);
    static void BtnBindScrollItemEvent(widgets::EventTrigger* btn, Action action, const std::string& effectName,
                                       const std::string& change);
    static void BtnBindScrollItemEvent(widgets::EventTrigger* btn, engine::GameObject* spriteSelect, Action action,
                                       const std::string& effectName);
    void WidgetBindAroundView(widgets::EventTrigger* area, MasterControlBase* root);

    // Ship table looks: quality 0..3, the quality stars (hidden for 0) and the ship-level badge.
    static int ShipQuality(int index);
    static void SetShipStar(int s_index, widgets::Sprite* star, bool isOutside);
    static std::string ShipLvImage(int index, int currentLevel);
    static std::string AutoAddComma(int num);
    static void DealNotEnough(LocalizedLabel* label, int num, int index);
    void ShowLabelWarn(const std::string& key, const std::vector<std::string>& args);
    static void DisableSprite(engine::Transform* t, bool closeGradient);
    static void RestoreSprite(engine::Transform* t, bool openGradient);
};
