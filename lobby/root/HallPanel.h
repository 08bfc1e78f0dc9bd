#pragma once
// Page 2 of the lobby: five tabs on the left (my league, legion league, top
// players, top legions, custom rooms) and the selected tab's module on the
// right, or the locked placeholder when custom rooms are closed or not yet
// open to the player.
#include <array>
#include <string>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "lobby/root/LobbyPage.h"
#include "session/LobbyMarks.h"

class HallPanel : public LobbyPage, public BackClickHandler {
public:
    static constexpr const char* MENU_NORMAL = "shop_menu_n";
    static constexpr const char* MENU_PRESS = "shop_menu_p";
    static constexpr int MENU_MY_LEAGUE_INDEX = 0, MENU_LEGION_LEAGUE_INDEX = 1, MENU_MY_RANK_INDEX = 2,
                         MENU_LEGION_RANK_INDEX = 3, MENU_ROOM_INDEX = 4;
    static inline const std::array<engine::Vector3, 2> V_BEGIN{engine::Vector3{-1200, 0, 0}, engine::Vector3{1800, 0, 0}};
    static inline const std::array<engine::Vector3, 2> V_END{engine::Vector3{-802, 0, 0}, engine::Vector3{162, 25, 0}};
    static inline bool& hasJoinOrLeaveLegion = HallPanelMarks::hasJoinOrLeaveLegion;
    static inline bool& leagueMarkHasRefresh = HallPanelMarks::leagueMarkHasRefresh;

    engine::Ref<engine::GameObject> itemLeft, itemRight, gridTitle, bg;
    int menuIndex = -1;

    std::string GetChildPoolName() override { return "HallPanel"; }
    void Deserialize(const engine::Fields& f) override;
    void Init(MasterControl* mc) override;
    void HideSelf() override;
    void ShowCountDown() override;
    void RefreshGoldOrGemStatus() override {}
    void BackClick() override;
    void ForwardSelectMenu(int item);
    void RefreshMenuMark();
    void InitData() { menuIndex = -1; }

private:
    void BuildContent();
    engine::Transform* Tab(int i) const;
};
