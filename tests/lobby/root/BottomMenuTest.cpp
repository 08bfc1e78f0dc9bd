// The bottom menu on the lobby scene, driven by taps: each button switches
// to its page and redraws the bar (the big button sits at one lowered place
// whatever the switches), the battle button on the battle page starts a match
// or refuses in a room, the red counters follow the profile, the legion feed
// raises its mark, and the guide arrow leads a new player.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "core/KeelhornFileMgr.h"
#include "core/ShipOutside.h"
#include "lobby/root/BattlePanel.h"
#include "lobby/root/BottomMenu.h"
#include "lobby/root/HallPanel.h"
#include "lobby/root/LockPanel.h"
#include "lobby/root/MasterControl.h"
#include "session/ChatSocket.h"
#include "session/LobbyMarks.h"
#include "session/Player.h"
#include "lobby/match/MatchPop.h"
#include "tests/lobby/root/LobbyFixture.h"
#include "ui/ScreenCheck.h"

namespace {

struct Bottom : LobbyFixture {
    BottomMenu* Bar() const { return Root()->bottomMenu.get(); }
    void TapPage(const char* button) {
        ASSERT_TRUE(ui.Tap(button)) << button;
        ui.Seconds(0.8);
    }
    std::string SpriteOf(const char* path) {
        auto* go = widgets::UIDriver::Find(path);
        auto* s = go ? go->GetComponent<widgets::Sprite>() : nullptr;
        return s ? s->spriteName : "<none>";
    }
    std::string Mark(int button) {
        engine::Transform* m = BottomMenu::menuList[static_cast<size_t>(button)]->transform().FindDeep("SpriteMark");
        if (!m->gameObject().activeSelf()) return "hidden";
        return m->FindDeep("LabelMark")->gameObject().GetComponent<widgets::Label>()->text();
    }
};

TEST_F(Bottom, EachButtonSwitchesToItsPageAndTheBigButtonSitsAtOnePlace) {
    OpenLobby();
    const engine::Vector3 home = Bar()->btnBattle->transform().localPosition();
    EXPECT_EQ(home.y, Bar()->battleHome.y);
    TapPage("BtnGlory");
    EXPECT_TRUE(dynamic_cast<HallPanel*>(Root()->activeMP.get()));
    EXPECT_EQ(SpriteOf("BtnGlory"), "bottom_btn_p");
    EXPECT_FALSE(Bar()->btnGlory->GetComponent<widgets::BoxCollider>()->enabled());
    EXPECT_EQ(LabelText("BtnBattle/LabelName"), "MAIN");
    EXPECT_EQ(SpriteOf("BtnBattle"), "bottom_main");
    const engine::Vector3 low = Bar()->btnBattle->transform().localPosition();
    EXPECT_FLOAT_EQ(low.y, home.y - 40);
    // Page after page the big button stays where it went first.
    for (const char* b : {"BtnShop", "BtnShip", "BtnGlory", "BtnShop"}) {
        TapPage(b);
        EXPECT_FLOAT_EQ(Bar()->btnBattle->transform().localPosition().y, low.y) << b;
        EXPECT_FLOAT_EQ(Bar()->btnBattle->transform().localPosition().x, low.x) << b;
        // The ship page opens on its ship menu.
        if (std::string(b) == "BtnShip") EXPECT_TRUE(widgets::UIDriver::Find("ShipModule"));
    }
    EXPECT_EQ(Count("ShopPanel::Init"), 2);
    EXPECT_EQ(SpriteOf("BtnGlory"), "bottom_btn_n");
    EXPECT_TRUE(Bar()->btnGlory->GetComponent<widgets::BoxCollider>()->enabled());
    TapPage("BtnBattle");
    EXPECT_TRUE(dynamic_cast<BattlePanel*>(Root()->activeMP.get()));
    EXPECT_EQ(LabelText("BtnBattle/LabelName"), "BATTLE");
    EXPECT_FLOAT_EQ(Bar()->btnBattle->transform().localPosition().y, low.y);  // not moved back
    // Lowered, half below the bottom edge, the button keeps its title on the screen.
    std::string cut;
    for (const auto& f : CheckGameScreen())
        if (f.path.find("BtnBattle") != std::string::npos) cut += f.Line() + "\n";
    EXPECT_EQ(cut, "");
    EXPECT_NE(sounds.find("SwitchPage"), std::string::npos);
}

TEST_F(Bottom, TheBattleButtonOnTheBattlePageMatchesOrRefusesInARoom) {
    json p = Profile();
    p["gameNewGuide"] = "999909999999999";  // "battle" not done
    OpenLobby(p);
    ASSERT_TRUE(ui.Tap("BtnBattle"));
    ui.Frames(3);
    EXPECT_TRUE(MatchPopUp());
    EXPECT_TRUE(player->CheckGuideFinish("battle"));
    EXPECT_EQ(Sent("changeGuide"), 1);
    EXPECT_EQ(Count("AnalyticsReport::PlayerGuideRecord"), 1);
    MatchPopUp()->DestroySelf();
    ui.Frames(1);
    player->roomId = "r-1";
    player->teamMode = 1;
    ASSERT_TRUE(ui.Tap("BtnBattle"));
    ui.Frames(3);
    EXPECT_FALSE(MatchPopUp());  // refused: none opened
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "ROOM_MATCH_ERROR");
    EXPECT_EQ(Sent("changeGuide"), 1);  // the step is done already
    // The line a player reads names the room as the reason, unlike a failed match.
    std::ifstream in(std::string(KH_CONTENT_DIR) + "/Language/en.json");
    nlohmann::json en = nlohmann::json::parse(in);
    if (en.is_array() && !en.empty()) en = en.front();  // the table's first sheet
    const std::string line = en.value("ROOM_MATCH_ERROR", "");
    EXPECT_NE(line.find("room"), std::string::npos) << line;
    EXPECT_NE(line, en.value("MATCH_FAILED", ""));
}

TEST_F(Bottom, TheRedCountersFollowTheProfileAndTheThresholds) {
    ShipOutsideDB::shipOutside.arenaRequest = {{0, 0}, {0, 1}, {0, 1}};
    json p = Profile();
    p["daily"]["pack"]["free"] = true;
    p["daily"]["requestTs"] = 0;  // the part request wait is long over
    p["clan"] = "c-1";
    OpenLobby(p);
    EXPECT_EQ(Mark(0), "1");
    KeelhornFileMgr::Instance().SaveMyLeagueRefresh(true);
    KeelhornFileMgr::Instance().SaveLegionLeagueRefresh(true);
    Bar()->RefreshTip(2);
    EXPECT_EQ(Mark(2), "2");
    KeelhornFileMgr::Instance().SaveMyLeagueRefresh(false);
    Bar()->RefreshTip(2);
    EXPECT_EQ(Mark(2), "1");
    // The legion counter: the part request ready, then a feed message, then the challenge list.
    Bar()->RefreshTip(1);
    EXPECT_EQ(Mark(1), "1");
    ChatSocket::Receive(ChatSocket::NEW_MSG, json{{"id", "someone"}});
    SelectChallengePopMarks::challengeListRefresh = true;
    Bar()->RefreshTip(1);
    EXPECT_EQ(Mark(1), "3");
    // A page below its threshold shows no counter, whatever the counts.
    ShipOutsideDB::shipOutside.unlockMenu = {1000, 1000, 1000, 1000, 0};
    for (int b : {0, 1, 2}) {
        Bar()->RefreshTip(b);
        EXPECT_EQ(Mark(b), "hidden") << b;
    }
}

TEST_F(Bottom, TheShipCounterCountsWhatTheFleetCanDo) {
    json p = Profile();
    p["dust"] = 0;
    OpenLobby(p);
    EXPECT_EQ(Mark(3), "hidden");
    player->dust = 5;  // the crew is open, and its free draw is due
    player->daily->raw["crewTs"] = 0;
    Bar()->RefreshTip(3);
    EXPECT_EQ(Mark(3), player->GetNewShipNum() + player->GetShipEnhanceNum() + player->GetShipUpdateNum() > 0 ? "2" : "1");
}

TEST_F(Bottom, TheLegionFeedRaisesTheMarkOnlyAwayFromTheLegionPage) {
    OpenLobby();
    ChatSocket::Receive(ChatSocket::ONLINE, json("3"));
    EXPECT_FALSE(Bar()->hasNewMsg);
    ChatSocket::Receive(ChatSocket::NEW_MSG, json{{"id", "x"}});
    EXPECT_TRUE(Bar()->hasNewMsg);
    Bar()->HasNewMsg(false);
    TapPage("BtnLegion");
    ChatSocket::Receive(ChatSocket::NEW_MSG, json{{"id", "x"}});
    EXPECT_FALSE(Bar()->hasNewMsg);
}

TEST_F(Bottom, TheGuideArrowLeadsToTheBattleButtonUntilTheFirstChestIsOpened) {
    json p = Profile();
    p["gameNewGuide"] = "910000000000000";  // "open" not done
    OpenLobby(p);
    EXPECT_FALSE(Bar()->isGuideShow);  // on the battle page
    TapPage("BtnGlory");
    ui.Frames(2);
    ASSERT_EQ(Bar()->m_index, 2);
    EXPECT_FALSE(player->CheckGuideFinish("open"));
    EXPECT_TRUE(Bar()->isGuideShow);
    ASSERT_TRUE(Bar()->itemGuide);
    EXPECT_EQ(Bar()->itemGuide->parent(), &Bar()->btnBattle->transform());
    EXPECT_FLOAT_EQ(Bar()->itemGuide->localPosition().y, 30);
    player->SetGameGuide("open");
    ui.Frames(2);
    // Stage 2 while no ship can be enhanced: no arrow.
    EXPECT_FALSE(Bar()->isGuideShow);
    EXPECT_FALSE(Bar()->itemGuide);
    player->SetGameGuide("enhance");
    ui.Frames(2);
    // Stage 3: the battle button, higher up.
    EXPECT_TRUE(Bar()->isGuideShow);
    ASSERT_TRUE(Bar()->itemGuide);
    EXPECT_FLOAT_EQ(Bar()->itemGuide->localPosition().y, 60);
}

}  // namespace
