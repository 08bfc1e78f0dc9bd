#pragma once
// Page 3 of the lobby: the ship menu (0) and the crew menu (1) behind two
// title buttons on the left, the open menu's content on the right. The page
// slides its halves in and out, keeps a red mark on a title while something
// can be done there, points one guide arrow at a title while a ship or crew
// guide step is pending, and passes the root's one-second tick and the fleet
// and crew change flags on to the open menu.
#include <array>
#include <functional>
#include <string>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "session/LobbyMarks.h"
#include "ui/BasePanel.h"
#include "ui/XUIManage.h"

class ShipPanel : public BasePanel, public BackClickHandler {
public:
    static constexpr const char* MENU_NORMAL = "shop_menu_n";
    static constexpr const char* MENU_PRESS = "shop_menu_p";
    static constexpr engine::Color MENU_PRESS_COLOR = widgets::Rgba(255, 255, 255, 255);
    static constexpr engine::Color MENU_NORMAL_COLOR = widgets::Rgba(200, 200, 200, 255);
    static constexpr int MENU_SHIP_INDEX = 0, MENU_CREW_INDEX = 1;
    static constexpr int PROP_COUNT = 4, QUALITY_COUNT = 4;
    static constexpr int CREW_UNLOCK_SCORE = 4000;
    static inline const std::array<engine::Vector3, 2> V_BEGIN{engine::Vector3{-1200, 0, 0}, engine::Vector3{1800, 0, 0}};
    static inline const std::array<engine::Vector3, 2> V_END{engine::Vector3{-802, 0, 0}, engine::Vector3{0, 0, 0}};
    // The menu the next opening shows; -1 the ship menu. Outlives the page.
    static inline int& hasMenuOrder = ShipPanelMarks::hasMenuOrder;
    // Raised by every crew change (CrewModule's flag); consumed by the tick.
    static inline bool& needRefreshMark = CrewModuleMarks::needRefreshMark;

    // What the lobby root does for the page (it fills them when it makes the page).
    struct Root {
        std::function<void(bool animated)> switchAnimMode;  // the hangar camera
        std::function<void(int button)> refreshTip;         // the bottom menu's counter
        std::function<void(engine::Transform* parent)> showLockCrew;
        std::function<void()> gone;                         // the page's object went
        std::function<class CameraRotateAround*()> camera;  // the hangar camera, for the full view
        std::function<class GrayUnlock*()> grayUnlock;       // the stage camera's pulse after a build
        std::function<void(float alpha)> menusAlpha;        // the top bar's and bottom menu's panels
    };
    Root rootCalls;

    engine::Ref<engine::GameObject> itemLeft, itemRight, gridTitle, bg;
    int menuIndex = -1;
    bool isGuideShow = false;

    std::string GetChildPoolName() override { return "ShipPanel"; }
    void Deserialize(const engine::Fields& f) override;
    void Init(MasterControlBase* mc);
    void ForwardSelectMenu(int item);
    void RefreshMenuMark();
    void ShowCountDown() override;
    void RefreshGoldOrGemStatus() override;
    void HideSelf() override;
    void ShipPanelBackClick();
    void BackClick() override { ShipPanelBackClick(); }
    void OnDestroy() override;

    engine::Transform* Title(int i) const;

private:
    void BuildContent();
    bool MenuHasContent() const;
};
