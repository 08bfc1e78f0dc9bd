#pragma once
// The crew menu of the ship page: three tabs (allotment, archives, recruiting)
// over one content area, the mark of a free recruit on the recruit tab and the
// first arrows of the crew guide.
#include <array>
#include <string>

#include "engine/Routine.h"
#include "engine/GameObject.h"
#include "session/LobbyMarks.h"
#include "ui/BasePop.h"

class CrewModule : public BasePop {
public:
    static constexpr const char* TEMPLATE = "OutsiderPrefab/CrewModule";
    static constexpr const char* MENU_NORMAL = "crew_btn_n";
    static constexpr const char* MENU_PRESS = "crew_btn_p";
    static constexpr engine::Color CREW_MENU_PRESS_COLOR = widgets::Rgba(255, 255, 255, 255);
    static constexpr engine::Color CREW_MENU_NORMAL_COLOR = widgets::Rgba(255, 255, 255, 255);
    static constexpr int CREW_UNLOCK_SCORE = 4000;
    static constexpr int menuAllotIndex = 0, menuArchivesIndex = 1, menuGainIndex = 2;
    static constexpr const char* ALLOT_TEMPLATE = "OutsiderPrefab/ItemCrewAllot";
    static constexpr const char* ARCHIVES_TEMPLATE = "OutsiderPrefab/ItemCrewArchives";
    static constexpr const char* GAIN_TEMPLATE = "OutsiderPrefab/ItemCrewGain";
    // The tab the next opening shows (-1: the first); outlives the menu.
    static inline int& hasOrder = CrewModuleMarks::hasOrder;
    static inline bool& needRefreshMark = CrewModuleMarks::needRefreshMark;

    engine::Ref<engine::GameObject> itemContent, gridTitle;
    int index = -1;
    bool isGuideShow = false;

    std::string GetChildPoolName() override { return "CrewModule"; }
    void Deserialize(const engine::Fields& f) override;
    void Show(MasterControlBase* mc);
    void InitData();
    void InitUI();
    void BindMenuEvent();
    void ForwardItem();
    void ForwardSelectMenu(int item);
    void ShowSelectContent();
    void RefreshMenuMark();
    engine::Transform* Tab(int i) const;

private:
    engine::Routine ShowMenuGuide();
};
