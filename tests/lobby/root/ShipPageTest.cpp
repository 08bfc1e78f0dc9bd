// The ship page: the menu it opens on, title presses, the crew lock, the
// title marks, the tick's fleet and crew flags, leaving and the back key.
#include <gtest/gtest.h>

#include "core/ShipOutside.h"
#include "engine/Input.h"
#include "lobby/fleet/CameraRotateAround.h"
#include "lobby/fleet/ShipPanel.h"
#include "lobby/root/BattlePanel.h"
#include "lobby/root/BottomMenu.h"
#include "lobby/root/MasterControl.h"
#include "session/LobbyMarks.h"
#include "session/Player.h"
#include "tests/lobby/root/LobbyFixture.h"
#include "ui/ScreenCheck.h"

namespace {

struct ShipPage : LobbyFixture {
    ShipPanel* Page() const { return Root() ? dynamic_cast<ShipPanel*>(Root()->activeMP.get()) : nullptr; }
    void OpenShips(const json& p = Profile()) {
        OpenLobby(p);
        Root()->bottomMenu->ForwardMenu(MasterControl::SHIP_PANEL);
        ui.Seconds(0.8);
        ASSERT_TRUE(Page());
    }
    std::string Menu() const {
        engine::Transform* right = &Page()->itemRight->transform();
        if (right->childCount() == 0) return "none";
        engine::GameObject& m = right->GetChild(right->childCount() - 1)->gameObject();
        return m.name;
    }
    static json WithCrewOpen(json p) {
        p["dust"] = 5;
        return p;
    }
};

TEST_F(ShipPage, ItOpensOnTheShipMenuAndTitlesSwitchMenusOnce) {
    OpenShips();
    EXPECT_EQ(Page()->menuIndex, ShipPanel::MENU_SHIP_INDEX);
    EXPECT_EQ(Menu(), "ShipModule");
    EXPECT_EQ(LabelText("GridTitle/0/LabelTitleName"), "SHIP");
    EXPECT_EQ(LabelText("GridTitle/1/LabelTitleName"), "CREW");
    EXPECT_FALSE(Root()->around->animMode);  // the hangar camera is interactive
    // The selected title's collider is off: pressing it again does nothing.
    ui.Tap("GridTitle/0");
    ui.Frames(1);
    EXPECT_EQ(Page()->itemRight->transform().childCount(), 1);
    ASSERT_TRUE(ui.Tap("GridTitle/1"));
    ui.Frames(1);
    EXPECT_EQ(Page()->menuIndex, ShipPanel::MENU_CREW_INDEX);
    EXPECT_EQ(Page()->itemRight->transform().childCount(), 1);  // the ship menu went
    EXPECT_NE(sounds.find("ClickBtn"), std::string::npos);
}

TEST_F(ShipPage, TheCrewMenuIsLockedWithoutTrophiesCrewOrDust) {
    struct Case {
        const char* what;
        json profile;
        std::string menu;
    } cases[] = {
        {"closed", Profile(), "PanelLock"},
        {"crew dust", WithCrewOpen(Profile()), "CrewModule"},
        {"4000 trophies", [] { json p = Profile(); p["statistic"]["score"] = 4000; return p; }(), "CrewModule"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenShips(c.profile);
        Page()->ForwardSelectMenu(ShipPanel::MENU_CREW_INDEX);
        ui.Frames(1);
        EXPECT_EQ(Menu(), c.menu);
        if (c.menu == "PanelLock") {
            EXPECT_EQ(LabelText("ItemRight/PanelLock/LabelDesc"), "Unlocks at");
            EXPECT_FALSE(Shown("GridTitle/1/SpriteMark"));
            // Drawn over the page, not under its background.
            std::string under;
            for (const auto& f : CheckGameScreen())
                if (f.path.find("PanelLock") != std::string::npos) under += f.Line() + "\n";
            EXPECT_EQ(under, "");
        }
    }
}

TEST_F(ShipPage, TitleMarksFollowTheFleetAndTheFreeRecruit) {
    json p = WithCrewOpen(Profile());
    const auto& steps = ShipOutsideDB::shipOutside.upgrade;
    ASSERT_FALSE(steps.empty());
    const int need = steps[static_cast<size_t>(ShipOutsideDB::shipOutside.shipsBase[2].quality)][0].count;
    p["dock"]["ships"][2]["modules"] = {need, need, need, need};  // a ship ready to build
    p["daily"]["crewTs"] = now - 1;                             // a free recruit is due
    OpenShips(p);
    EXPECT_TRUE(Shown("GridTitle/0/SpriteMark"));
    EXPECT_TRUE(Shown("GridTitle/1/SpriteMark"));
    p = Profile();
    p["daily"]["crewTs"] = now + 3600;
    OpenShips(p);
    EXPECT_FALSE(Shown("GridTitle/0/SpriteMark"));
    EXPECT_FALSE(Shown("GridTitle/1/SpriteMark"));
}

TEST_F(ShipPage, TheTickTakesTheFleetChangeOnceAndRefreshesTheShipMenu) {
    OpenShips();
    // The tick hands the change to the ship menu: a ship's new parts show in its cell.
    const auto& steps = ShipOutsideDB::shipOutside.upgrade;
    const int need = steps[static_cast<size_t>(ShipOutsideDB::shipOutside.shipsBase[2].quality)][0].count;
    player->dock.ships[2].modules = {need, need, need, need};
    Player::propHasChange = true;
    ui.Seconds(1.2);
    EXPECT_FALSE(Player::propHasChange);
    EXPECT_EQ(LabelText("Row2/GridShip/0/SpriteBg/SpriteBuild/LabelProp"), "4/4");
    CrewModuleMarks::needRefreshMark = true;
    ui.Seconds(1.2);
    EXPECT_FALSE(CrewModuleMarks::needRefreshMark);
}

TEST_F(ShipPage, TheBackKeyAndLeavingGoBackToTheBattlePage) {
    OpenShips();
    engine::Input::KeyDown(engine::KeyCode::Escape);
    ui.Frames(1);
    engine::Input::KeyUp(engine::KeyCode::Escape);
    ui.Seconds(1.0);
    EXPECT_TRUE(Root()->bottomMenu->CheckIsBattle());
    EXPECT_TRUE(Root()->around->animMode || Root()->around->switching);
    ui.Seconds(1.0);
    EXPECT_FALSE(widgets::UIDriver::Find("ContainerShip"));
    // With a ship shown (the left half hidden) the page goes without its slide.
    Root()->bottomMenu->ForwardMenu(MasterControl::SHIP_PANEL);
    ui.Seconds(0.8);
    ASSERT_TRUE(Page());
    Page()->itemLeft->SetActive(false);
    Page()->HideSelf();
    ui.Frames(1);
    EXPECT_FALSE(MasterControl::hasPanel);
}

}  // namespace
