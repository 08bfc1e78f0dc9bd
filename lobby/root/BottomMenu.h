#pragma once
// The lobby's bottom bar: five page buttons with red counters, the guide
// arrow of a new player's first steps, and the big battle button, which
// starts a match when pressed again on the battle page. Built once by the
// root, it slides in and chooses the start page 0.7 s later.
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "ui/BasePanel.h"
#include "widgets/Atlas.h"
#include "widgets/Label.h"
#include "widgets/Panel.h"
#include "widgets/Root.h"
#include "widgets/Sprite.h"
#include "widgets/Texture.h"
#include "widgets/Widget.h"

class MasterControl;
struct BatAction;
struct JoinMatchRes;

class BottomMenu : public BasePanel {
public:
    static constexpr const char* BOTTOM_BATTLE = "bottom_battle";
    static constexpr const char* BOTTOM_MAIN = "bottom_main";
    static constexpr engine::Color MENU_SELECT_COLOR{1, 1, 1, 1};
    static constexpr engine::Color MENU_DEFAULT_COLOR{1, 1, 1, 1};
    static constexpr engine::Color LABEL_SELECT_COLOR{0, 0, 0, 1};
    static constexpr engine::Vector3 V_BEGIN{0, -170, 0};
    static constexpr engine::Vector3 V_END{0, 0, 0};
    // How far the big button sits lower while another page is shown.
    static constexpr float BATTLE_LOWERED = 40;
    // The lowered button's title rises inside it, so that it stays above the screen's bottom edge.
    static constexpr float BATTLE_TITLE_RAISED = 36;

    engine::Ref<engine::GameObject> itemTween;
    engine::Ref<engine::GameObject> btnShop, btnShip, btnLegion, btnGlory, btnBattle;
    static inline std::vector<engine::Ref<engine::GameObject>> menuList;
    int m_index = -1;
    bool isGuideShow = false;
    bool hasNewMsg = false;
    // Locked for a team wait: a page switch meanwhile keeps the lock.
    bool locked = false;

    std::string GetChildPoolName() override { return "BottomMenu"; }
    void Deserialize(const engine::Fields& f) override;

    void Init(MasterControl* mc);
    void ForwardMenu(int page);
    void RefreshTip(int button);
    void HideTip(int button);
    bool CheckIsShop() const { return m_index == 0; }
    bool CheckIsLegion() const { return m_index == 1; }
    bool CheckIsHall() const { return m_index == 2; }
    bool CheckIsShip() const { return m_index == 3; }
    bool CheckIsBattle() const { return m_index == 4; }
    void HideGuideOnMatch();
    void DisableBottomMenus();
    void EnableBottomMenus();
    void HasNewMsg(bool on) { hasNewMsg = on; }
    void HasLegionMsg(const BatAction& action);
    // The automatic test driver's match reply.
    static void IsChangeShipSuccess(const std::shared_ptr<JoinMatchRes>& r);

    // The big button's places: as authored, and lowered (computed once).
    engine::Vector3 battleHome, battleLow, battleTitleHome;

private:
    MasterControl* root() const;
    engine::Routine StartTween();
    void RedrawButtons();
    void FinishBattleGuide();
    void ShowGuideAt(engine::GameObject* button, engine::Vector3 offset);
    void HideGuide();
    void SendGuide();
    static engine::Transform* Child(engine::GameObject* button, const char* name);
};
