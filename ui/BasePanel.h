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
#include "widgets/Label.h"
#include "widgets/Sprite.h"
#include "widgets/EventTrigger.h"
#include "widgets/Widget.h"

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

    static std::string AutoAddComma(int num);
    static void DealNotEnough(LocalizedLabel* label, int num, int index);
    void ShowLabelWarn(const std::string& key, const std::vector<std::string>& args);
    static void DisableSprite(engine::Transform* t, bool closeGradient);
    static void RestoreSprite(engine::Transform* t, bool openGradient);
    // Fades the object in over 0.3 s (ease in) when its alpha is below 1, else
    // out (ease out); the fade's tween goes when it ends.
    static void ShowAndHideSelf(engine::GameObject* go);

    // --- ship and part display (the lobby table and the player's fleet; BasePanelShips.cpp) ---
    // ShipStatus: 0 to 4 parts slots ready on a ship not built; 5 built, none
    // ready; 6 built, one ready; 7 every slot enhanced; 8 at the last level.
    using ShipProgressState = int;
    static int ShipQuality(int s);
    static int ShipLv(int s);
    static std::string ShipName(int s);
    static std::string ShipImg(int s);
    static std::string ShipTypeName(int s);
    static std::string ShipTypeImg(int s);
    static std::string GetTypeName(const std::string& typeCode);
    static std::string ShipPropName(int s, int p);
    static std::string ShipPropImg(int s, int p);
    static std::string ShipLvImage(int s);
    static std::string ShipLvImage(int s, int level);
    static std::string ShipChooseBg(int s);
    static void SetShipStar(int s, widgets::Sprite* star, bool isOutside);
    static int ShipPropNum(int s, int p);
    static int ShipUpgrade(int s, int p);
    // Slot p of ship s is enhanced at the ship's level (false for a ship not held).
    static bool ShipPropEnhanced(int s, int p);
    static float ShipPropValue(int s, int p);
    static float ShipPropValue(int s, int p, int now);
    static std::string ShipPropInfo(int s, int p, bool isShop);
    static std::string ShipPropInfo(int s, int p, int now);
    static void ShowUpgradeStatus(engine::Transform* slotButton, int s, int p, bool isDynamic, int now);
    static ShipProgressState ShipStatus(int s);
    static bool ShipPropReachLimit(int s, int p, bool isOpen);
    static bool ShipPropOverLimit(int s, int p);
    static int ShipPropOverNum(int s);
    static bool ShipPropIsNew(int s, int p, int count);
    static std::string DonateShipPropInfoNew(int s, int p);
    // Parts held over parts needed at the ship's level, in the donation orange.
    static std::string DonateShipPropInfo(int s, int p);
    // No ship is unlocked by anything but its parts.
    static int ShipUnlock(int) { return -1; }
    // How many of the player's ship quests ask for ship s: a quest row with a
    // quality asks for that quality, one with quality -1 for its ship type.
    static int CheckIsQuest(int s);
    static int GetShipPropMax(int s, int property);
    static int ShipUpgradeGold(int s, const std::string& kind);
    static int PropPrice(int s, int p, int count);
    static int ShipPower(int s, int level);
    static int ShipPowerInstensify(int s, int level);
    static int GetCurrentShipPower(const std::vector<bool>& enhanced, int s, int level);

    // --- chests, shop offers, leagues, names, crew decks (BasePanelItems.cpp) ---
    static std::string ChestName(int index);
    static std::string ChestImg(int index);
    static void SetChestArenaImg(widgets::Sprite* badge, int arena, int index);
    static int ChestPrice(const std::string& shopKey);
    static std::string ChestProp(int index, int arena, bool isMvp, float plus);
    // The chest's gold from 0.9 x min (down) to 1.1 x max (up); with an MVP
    // or festival bonus the range carries it and shows in green.
    static std::string ChestGold(int index, int arena, bool isMvp, float plus);
    static std::string ChestLeastDesc(int index);
    static std::vector<int> ChestLeast(int index, int arena, bool isMvp, float plus);
    static std::vector<std::string> ChestProbability(int index, int arena, bool isMvp, float plus);
    // The holiday art of a chest; an empty holiday name changes nothing.
    static void ShowFestival(widgets::Sprite* chest, const std::string& festivalName, const std::string& chestArt,
                             int layout);
    static void ShowSpecialMVP(engine::Transform* t);
    static std::string GemOrGoldName(int index, int which, const std::string& key);
    static std::string GemOrGoldImg(int index, int which);
    static std::string GemOrGoldIcon(int which);
    static int GemOrGoldNum(int index, int which, const std::string& key);
    static int GemOrGoldOriginal(int index, int which, const std::string& key);
    static std::string GemOrGoldPrice(int index, int which, const std::string& key);
    static void SetArenaImage(widgets::Sprite* sprite, int arena);
    static std::string GetArenaName(int arena);
    static void ShowNC(widgets::Label* legionLabel, widgets::Label* nameLabel, const std::string& legionName,
                       bool isEmpty);
    static std::vector<int> GetCrewPropertyDefaultValues() { return std::vector<int>(10, 0); }
    static std::string GetViewDeckName(int deck, bool isChooseSence);
};
