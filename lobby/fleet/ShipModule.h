#pragma once
// Menu 0 of the ship page: the ship list (one row per category, one cell per
// ship), the detail of one built ship (header, four part slots, the upgrade
// block) and the full view of the hangar. It opens the build and upgrade
// pop-ups, the part packs and the sale of excess parts, and refreshes itself
// after fleet changes.
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "ui/BasePop.h"
#include "ui/XUIManage.h"
#include "widgets/All.h"

class GrayUnlock;
class ShipPanel;

// One stat bar's roll toward its new value.
struct ProgressObj {
    engine::Ref<widgets::ProgressBar> progress;
    engine::Ref<widgets::Label> label;
    int b_num = 0;  // shown now
    int l_num = 0;  // the base value
    int a_num = 0;  // the amount to add
    int max = 1;    // the bar scale
    std::string which;
};

class ShipModule : public BasePop, public BackClickHandler {
public:
    static constexpr const char* TEMPLATE = "OutsiderPrefab/ShipModule";
    static constexpr const char* ROW_TEMPLATE = "OutsiderPrefab/ItemShipQuality";
    static constexpr const char* COMING_TEMPLATE = "OutsiderPrefab/ItemComingShip";
    static constexpr float SLOT_OUT_X = 120, SLOT_IN_X = -40;
    static constexpr engine::Color READY_COLOR{1.0f, 0.933f, 0.518f, 1.0f};
    static constexpr engine::Color ENHANCE_COLOR{0.8196f, 1.0f, 0.1961f, 1.0f};
    static constexpr engine::Color UPGRADE_COLOR{1.0f, 0.851f, 0.0118f, 1.0f};
    static inline const std::array<engine::Color, 4> shipColor{
        widgets::Rgba(128, 140, 148), widgets::Rgba(24, 128, 209), widgets::Rgba(154, 25, 244), widgets::Rgba(228, 106, 32)};
    // List scroll positions by ship category for the build guide.
    static inline const std::array<float, 5> GUIDE_BUILD_VALUES{0.3f, 0.0f, 0.7f, 1.0f, 1.0f};
    static inline bool isGuideShow = false;

    engine::Ref<engine::GameObject> itemChoose, gridQuality, scrollQuality, itemInfo, itemShipInfo, itemShipUpgrade,
        itemView, widgetView, btnBackChoose, btnShipPack, btnShipSell, btnFull, btnBack;
    engine::Ref<engine::Transform> itemLeft, m_bg;
    engine::Ref<ShipPanel> page;  // the ship page: the root's calls, the parent of its pop-ups
    // The list's position (0 top, 1 end), kept with the list's scroll view.
    float scrollBarQuality = 0;
    void SetScrollBarQuality(float value);
    int nowIndex = 0;
    engine::Ref<engine::GameObject> nowSelect;
    // The detail's touch areas, off while the full view has faded it out.
    std::vector<engine::Ref<widgets::BoxCollider>> fullViewTouchOff_;
    bool m_isShowShip = false, canRetract = false, stopUpdate = true;
    int guideBuildIndex = -1;
    // The stage pulse this menu started for a ship just built; it ends with the menu.
    engine::Ref<GrayUnlock> pulse;

    std::string GetChildPoolName() override { return "ShipPanel"; }
    void Deserialize(const engine::Fields& f) override;
    void Update() override;
    void OnDestroy() override;
    // Leaving the page (its bottom menu) in the full view ends the full view: the bars come back.
    void OnDisable() override;

    void Show(MasterControlBase* mc, engine::Transform* p_itemLeft);
    void ShowBg(engine::Transform* bg) { m_bg = bg; }
    void RefreshByShipDataChange();
    void RefreshItemChoose(bool isInit);
    void ShowBuildGuide(int s_index, bool hasBuild);
    void BuildShipAnimation(int s_index);
    void BackClick() override;
    void AddComingShip();
    void CallbackSell();

    // The detail.
    void RefreshItemProp();
    void RefreshItemUpgrade(bool isInit);
    void RefreshCanUpdate();
    void RefreshUB();
    void ShowBtnEnhanceGuide(const std::string& which, bool hasUpgrade);

    // The shown ship's stat p (0 armour, 1 main guns, 2 secondary guns, 3 air
    // defence): at its level, at the next level (the level's own at the top),
    // the enhancement bonus and the bar scale (never below 1).
    int StatNow(int p) const;
    int StatUp(int p) const;
    int StatEnhance(int p) const { return Bonus(p); }
    int StatMax(int p) const;
    int ShipArmor() const { return StatNow(0); }
    int ShipMDPS() const { return StatNow(1); }
    int ShipSDPS() const { return StatNow(2); }
    int ShipDF() const { return StatNow(3); }
    int ShipArmorUp() const { return StatUp(0); }
    int ShipMDPSUp() const { return StatUp(1); }
    int ShipSDPSUp() const { return StatUp(2); }
    int ShipDFUp() const { return StatUp(3); }
    int ShipArmorEnhance() const { return StatEnhance(0); }
    int ShipMDPSEnhance() const { return StatEnhance(1); }
    int ShipSDPSEnhance() const { return StatEnhance(2); }
    int ShipDFEnhance() const { return StatEnhance(3); }
    int ShipArmorMax() const { return StatMax(0); }
    int ShipMDPSMax() const { return StatMax(1); }
    int ShipSDPSMax() const { return StatMax(2); }
    int ShipDFMax() const { return StatMax(3); }

    // The timed routines, started and stopped by name.
    void StartNamed(const std::string& name, engine::Routine r);
    void StopNamed(const std::string& name);
    bool Running(const std::string& name) const;
    void UpgradeEvent(const std::string& which);
    // The top bar's captain exp roll, flying from `at` (none: the origin).
    void RollCrewExpFrom(engine::Transform* at);
    void ProgressAnimation(widgets::ProgressBar* bar, widgets::Label* label, int base, const std::string& which, int max,
                           const std::string& routine, int amount);
    // One step of a roll; true when it reached its target.
    static bool AddProgress(ProgressObj& o);
    // The step of a roll of `amount` over twenty frames.
    static int RollStep(int amount) { return static_cast<int>(std::ceil(static_cast<float>(amount) / 20.0f)); }
    void PlayLevelUp();

    // The ship index of cell k in the row of category c; -1 for a hidden cell.
    static int CellShip(int c, int k);
    bool ListShown() const { return itemChoose && itemChoose->activeSelf(); }
    bool DetailShown() const { return itemInfo && itemInfo->activeSelf(); }
    engine::Transform* Slot(int p) const;

    void FullViewOn();
    void FullViewOff();
    void BackToList();
    void TapCell(int s);
    void TapSlot(engine::GameObject* slot);
    // The enhance guide's arrows are placed while "open" is done and "enhance" is not.
    static bool EnhanceGuideDue();

private:
    engine::Routine Opening();
    engine::Routine PlayPower();
    engine::Routine Roll(ProgressObj o, bool tween);
    engine::Routine PlayPropEnhance(engine::Ref<engine::GameObject> slot);
    engine::Routine PlayPropUpdate();
    std::map<std::string, engine::RoutineHandle> routines_;
    void RefreshGridShip(engine::Transform* gridShip, int c);
    void ShowDetail(int s);
    void OpenSell();
    void OpenUpgrade(const std::string& which, std::vector<int> modules);
    void FillStatBar(int p);
    void Preview(int p, bool yellow);
    void SlideSlot(engine::GameObject* slot, float x, float seconds, widgets::TweenMethod method);
    void SetPanelsAlpha(float a);
    engine::Transform* Info(const std::string& path) const;
    int StatAt(int p, int level) const;
    int Bonus(int p) const;
    MasterControlBase* Root() const { return masterControl.get(); }
};
