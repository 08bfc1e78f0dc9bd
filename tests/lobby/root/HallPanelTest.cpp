// The hall page and the lock placeholder: the tab the hall opens on, the
// custom room tab's locks, tab presses, the tick's rebuild after a legion
// change and its badges; the lock's variants and its back key.
#include <gtest/gtest.h>

#include "core/KeelhornFileMgr.h"
#include "core/ShipOutside.h"
#include "engine/Input.h"
#include "lobby/fleet/CameraRotateAround.h"
#include "lobby/legion/league/LeagueModule.h"
#include "lobby/root/BottomMenu.h"
#include "lobby/root/HallPanel.h"
#include "lobby/root/LockPanel.h"
#include "lobby/root/MasterControl.h"
#include "session/LobbyMarks.h"
#include "session/Player.h"
#include "lobby/shop/RankModule.h"
#include "tests/lobby/root/LobbyFixture.h"

namespace {

// Drives the hall page through a simulated lobby and checks what a player would see and what the
// client would send. A test shapes a JSON profile, opens the lobby from it, moves to the page,
// then taps tabs or raises flags in HallPanelMarks. Results are read back as the module built
// under itemRight, as labels and visibility found by path, and as counts of requests or calls.
// Simulated time passes only through the ui calls, so a change the page picks up on its tick needs
// them before the check. The page must be open before Module is used, because it dereferences
// Page() unchecked.
struct Hall : LobbyFixture {
    HallPanel* Page() const { return Root() ? dynamic_cast<HallPanel*>(Root()->activeMP.get()) : nullptr; }
    void OpenHall(const json& p = Profile()) {
        OpenLobby(p);
        Root()->bottomMenu->ForwardMenu(MasterControl::HALL_PANEL);
        ui.Seconds(0.8);
        ASSERT_TRUE(Page());
    }
    std::string Module() const {
        engine::Transform* right = &Page()->itemRight->transform();
        if (right->childCount() == 0) return "none";
        // The last child is the newest one, so the answer names the current module even while a
        // replaced one still hangs under the same parent.
        engine::GameObject& m = right->GetChild(right->childCount() - 1)->gameObject();
        // Rank and league modules serve several tabs, so the selected index joins the name: tab 2
        // reads "RankModule menu 2" and tab 3 "RankModule menu 3". Other modules answer with their
        // object's name.
        if (auto* ranks = m.GetComponent<RankModule>()) return "RankModule menu " + std::to_string(ranks->selectIndex);
        if (auto* league = m.GetComponent<LeagueModule>()) return "LeagueModule menu " + std::to_string(league->selectIndex);
        return m.name;
    }
    // The count is written to both places the profile holds it, so the two can't disagree about a
    // threshold.
    static json WithTrophies(int score) {
        json p = Profile();
        p["score"] = score;
        p["statistic"]["score"] = score;
        return p;
    }
};

TEST_F(Hall, ItOpensOnMyLeagueOrOnTheRoomsOfAPlayerInARoom) {
    OpenHall();
    EXPECT_EQ(Page()->menuIndex, HallPanel::MENU_MY_LEAGUE_INDEX);
    EXPECT_EQ(Module(), "LeagueModule menu 0");
    EXPECT_EQ(LabelText("GridTitle/4/LabelTitleName"), "CUSTOM");
    EXPECT_FALSE(Root()->around->animMode);
    json p = WithTrophies(4000);
    p.update({{"roomId", "r-1"}, {"teamMode", 1}});
    OpenLobby(p);  // a player in a room starts on the hall
    ASSERT_TRUE(Page());
    EXPECT_EQ(Page()->menuIndex, HallPanel::MENU_ROOM_INDEX);
    EXPECT_EQ(Module(), "RoomModule");
}

TEST_F(Hall, TheCustomRoomTabIsLockedBelow4000AndClosedForADeniedPlayer) {
    // The first two rows sit on either side of the 4000 limit. The third has trophies to spare, so
    // its lock can come only from the denial, and it shows no number because no trophy count would
    // lift it.
    struct Case {
        int trophies;
        bool denied;
        std::string module;
        std::string desc;
        bool number, bg;
    } cases[] = {
        {3999, false, "PanelLock", "Unlocks at", true, false},
        {4000, false, "RoomModule", "", false, true},
        {9000, true, "PanelLock", "This function is closed!", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trophies);
        json p = WithTrophies(c.trophies);
        p["deniedRoom"] = c.denied;
        OpenHall(p);
        ASSERT_TRUE(ui.Tap("GridTitle/4"));
        ui.Frames(1);
        EXPECT_EQ(Module(), c.module);
        EXPECT_EQ(Page()->bg->activeSelf(), c.bg);
        if (c.module == "PanelLock") {
            EXPECT_EQ(LabelText("ItemRight/PanelLock/LabelDesc"), c.desc);
            EXPECT_EQ(LabelText("ItemRight/PanelLock/LabelName"), "CUSTOM");
            EXPECT_EQ(Shown("ItemRight/PanelLock/Number"), c.number);
            if (c.number) EXPECT_EQ(LabelText("ItemRight/PanelLock/Number/LabelNum"), "4000");
        }
    }
}

TEST_F(Hall, ATabPressBuildsItsModuleAfreshAndTheSelectedTabTakesNone) {
    OpenHall();
    ASSERT_TRUE(ui.Tap("GridTitle/2"));
    EXPECT_EQ(Module(), "RankModule menu 2");
    EXPECT_EQ(widgets::UIDriver::Find("GridTitle/2")->GetComponent<widgets::Sprite>()->spriteName, HallPanel::MENU_PRESS);
    EXPECT_FLOAT_EQ(widgets::UIDriver::Find("GridTitle/2")->transform().localPosition().x, 18);
    EXPECT_FALSE(widgets::UIDriver::Find("GridTitle/2")->GetComponent<widgets::BoxCollider>()->enabled());
    // Taken after the tab's first press, so the requests of that press are in the baseline and the
    // second press must add none.
    const int shown = Sent("listTopPlayer");
    // The result is left unasserted, as the selected tab's collider is off and the press should do
    // nothing.
    ui.Tap("GridTitle/2");
    EXPECT_EQ(Sent("listTopPlayer"), shown);
    ASSERT_TRUE(ui.Tap("GridTitle/3"));
    ui.Frames(1);
    EXPECT_EQ(Module(), "RankModule menu 3");
    EXPECT_EQ(Page()->itemRight->transform().childCount(), 1);  // the players' list went
    EXPECT_NE(sounds.find("ClickBtn"), std::string::npos);
}

TEST_F(Hall, ALegionChangeRebuildsTheLeagueTabButNotTheRoomsAndReloadsTheLegionLeague) {
    json p = WithTrophies(4000);
    p["clan"] = "c-1";
    OpenHall(p);
    // Both baselines follow the opening, which may send the same requests itself.
    const int built = Sent("getLeagueData");
    const int asked = Sent("getClanLeagueData");
    HallPanelMarks::hasJoinOrLeaveLegion = true;
    ui.Seconds(1.1);
    EXPECT_EQ(Sent("getLeagueData"), built + 1);  // the league tab built again
    EXPECT_EQ(Sent("getClanLeagueData"), asked + 1);
    ui.Tap("GridTitle/4");
    // Counted after the tap, so the Show that the tap causes isn't mistaken for a rebuild.
    const int rooms = Count("RoomModule::Show");
    HallPanelMarks::hasJoinOrLeaveLegion = true;
    ui.Seconds(1.1);
    EXPECT_EQ(Count("RoomModule::Show"), rooms);
    // One reload for each time the flag was raised: the first on the league tab, the second with
    // the rooms showing.
    EXPECT_EQ(Sent("getClanLeagueData"), asked + 2);
    EXPECT_FALSE(HallPanelMarks::hasJoinOrLeaveLegion);
}

TEST_F(Hall, TheLeagueBadgesAndTheLegionOneOnlyWithALegion) {
    OpenHall();
    auto badge = [](int tab) { return Shown("GridTitle/" + std::to_string(tab) + "/SpriteMark"); };
    // All three marks are raised together, so a badge that stays dark is held back by something
    // other than its mark.
    KeelhornFileMgr::Instance().SaveMyLeagueRefresh(true);
    KeelhornFileMgr::Instance().SaveLegionLeagueRefresh(true);
    HallPanelMarks::leagueMarkHasRefresh = true;
    ui.Seconds(1.1);
    EXPECT_TRUE(badge(0));
    EXPECT_FALSE(badge(1));  // no legion
    player->clan = "c-1";
    // Called directly, so the new legion shows without waiting for a tick.
    Page()->RefreshMenuMark();
    EXPECT_TRUE(badge(1));
    for (int t : {2, 3, 4}) EXPECT_FALSE(badge(t));
}

TEST_F(Hall, TheLockVariantsAndALockInsideAPageLeavingThePageFlag) {
    OpenHall(WithTrophies(100));
    ui.Tap("GridTitle/4");
    ASSERT_EQ(Module(), "PanelLock");
    EXPECT_TRUE(MasterControl::hasPanel);
    auto* lock = Page()->itemRight->transform().Find("PanelLock")->gameObject().GetComponent<LockPanel>();
    // The variants are applied in turn to the same lock object, so each must also undo what the
    // one before it left showing.
    lock->ShowLockCrew(true);
    EXPECT_EQ(LabelText("ItemRight/PanelLock/LabelName"), "CREW");
    EXPECT_EQ(LabelText("ItemRight/PanelLock/Number/LabelNum"), "4000");
    EXPECT_FLOAT_EQ(lock->spriteLock->transform().localPosition().x, 180);
    EXPECT_FALSE(lock->transform().Find("bg")->gameObject().activeSelf());
    // Depth 2, or over the page's panel when that lies higher.
    const widgets::Panel* page = lock->transform().parent()->gameObject().GetComponentInParent<widgets::Panel>();
    ASSERT_TRUE(page);
    // For example, a page at depth 0 gives max(2, 1) = 2, while one at depth 5 gives max(2, 6) =
    // 6, which keeps the lock above it.
    EXPECT_EQ(widgets::Panel::On(&lock->gameObject())->depth, std::max(2, page->depth + 1));
    lock->ShowCloseChallenge();
    EXPECT_EQ(LabelText("ItemRight/PanelLock/LabelName"), "CHALLENGE");
    EXPECT_FALSE(Shown("ItemRight/PanelLock/Number"));
    ui.Tap("GridTitle/0");  // the lock goes; the hall, still shown, keeps the page flag
    ui.Frames(1);
    EXPECT_FALSE(widgets::UIDriver::Find("ItemRight/PanelLock"));
    EXPECT_TRUE(MasterControl::hasPanel);
}

TEST_F(Hall, TheBackKeyOnALockedPageGoesBackToTheBattlePage) {
    // The 4000 puts the lock on the page opened below; the other entries ask for no trophies.
    ShipOutsideDB::shipOutside.unlockMenu = {0, 4000, 0, 0, 0};
    OpenLobby();
    Root()->bottomMenu->ForwardMenu(MasterControl::LEGION_PANEL);
    ui.Seconds(0.6);
    ASSERT_TRUE(dynamic_cast<LockPanel*>(Root()->activeMP.get()));
    engine::Input::KeyDown(engine::KeyCode::Escape);
    // A frame runs between press and release so that the lobby's update can see the key go down.
    ui.Frames(1);
    engine::Input::KeyUp(engine::KeyCode::Escape);
    ui.Seconds(0.6);
    EXPECT_TRUE(Root()->bottomMenu->CheckIsBattle());
    EXPECT_FALSE(widgets::UIDriver::Find("PanelLock"));
}

}  // namespace
