// The lobby's one-second tick: the room polling counter and its replies (a
// battle address starts the battle, anything unusable ends in a dialog), the
// room's expiry and dissolution, the re-check-in after the push socket
// reconnects, the daily shop refresh (a failed one leaves nothing loading),
// the league and challenge marks and the bottom counters.
#include <gtest/gtest.h>

#include "core/GameConfig.h"
#include "core/KeelhornFileMgr.h"
#include "lobby/legion/tab/N_ClanPanel.h"
#include "lobby/root/BottomMenu.h"
#include "lobby/root/HallPanel.h"
#include "lobby/root/MasterControl.h"
#include "session/LobbyMarks.h"
#include "session/MasterSeam.h"
#include "session/OutsiderIO.h"
#include "session/Player.h"
#include "tests/lobby/root/LobbyFixture.h"
#include "ui/TipTools.h"
#include "widgets/Driver.h"

namespace {

struct Tick : LobbyFixture {
    static json InRoom(int mode = 1) {
        json p = Profile();
        p.update({{"roomId", "r-7"}, {"teamMode", mode}});
        return p;
    }
    // Steps of the tick from now on (each one second of game time).
    void Steps(int n) { ui.Seconds(n * 1.0); }
    // One notice (action, whose id) for whichever reads the room's notices, raised by its flag, and a step.
    void NoticeStep(int action, const char* id, bool& hasNewNotice) {
        const json messages = json::array({json{{"action", action}, {"id", id}}.dump()});
        Queue("getRoomNotice", json{{"success", true}, {"messages", messages}});
        Queue("listRoomMsg", json{{"success", true}, {"messages", messages}});
        hasNewNotice = true;
        Steps(1);
    }
};

TEST_F(Tick, ARoomIsPolledInTheTwentyFirstStepAndThenEveryTwenty) {
    GameConfig::ResetDefaults();
    json p = InRoom();
    OpenLobby(p);  // the custom room's member starts on the hall: notices do not bring the poll forward there
    RoomModuleMarks::hasNewNotice = true;
    // Steps 1 and 2 ran in the 1.2 s of the opening.
    ui.Seconds(18.5);
    EXPECT_EQ(Sent("pollingMatch"), 0);
    ui.Seconds(1.0);
    EXPECT_EQ(Sent("pollingMatch"), 1);  // step 21
    ui.Seconds(19.0);
    EXPECT_EQ(Sent("pollingMatch"), 1);
    ui.Seconds(1.0);
    EXPECT_EQ(Sent("pollingMatch"), 2);  // step 41
    // Away from the hall a new notice brings it to the next step.
    Root()->bottomMenu->ForwardMenu(MasterControl::BATTLE_PANEL);
    RoomModuleMarks::hasNewNotice = true;
    ui.Seconds(1.0);
    EXPECT_EQ(Sent("pollingMatch"), 3);
    EXPECT_EQ(Sent("getRoomNotice") + Sent("listRoomMsg"), 1);  // and the notices are fetched
    EXPECT_FALSE(RoomModuleMarks::hasNewNotice);
}

TEST_F(Tick, PollingRepliesWaitEndABattleAddressOrAnUnusableOne) {
    struct Case {
        const char* url;
        bool battle;
        const char* host;
        int port;
    } cases[] = {
        {"WAIT", false, "", 0},
        {"END", false, "", 0},
        {"127.0.0.1:8102", true, "127.0.0.1", 8102},
        {"garbage", false, "", 0},
        {"host:notaport", false, "", 0},
        {"127.0.0.1:70000", false, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        GameConfig::SERVER = "";
        GameConfig::BAT_PORT = 0;
        battles = 0;
        TipTools::Reset();
        OpenLobby(InRoom());
        Root()->roomPollingTime = 5;
        MasterSeam::SendRoomCheckIn();
        Root()->OnPollingReply([&] {
            PollingMatchRes r;
            r.success = true;
            r.serverUrl = c.url;
            return r;
        }());
        const bool kept = std::string(c.url) == "WAIT" || std::string(c.url) == "END";
        EXPECT_EQ(Root()->roomPollingTime, 0);
        EXPECT_EQ(player->roomId.empty(), !kept);
        EXPECT_EQ(battles, c.battle ? 1 : 0);
        EXPECT_EQ(GameConfig::SERVER, c.host);
        if (c.battle) EXPECT_EQ(GameConfig::BAT_PORT, c.port);
        EXPECT_EQ(TipTools::dialogs.size(), !kept && !c.battle ? 1u : 0u);
    }
    GameConfig::ResetDefaults();
}

TEST_F(Tick, TheRoomsBattleStartMaskGoesWhenThePollEndsWithoutABattle) {
    for (const char* url : {"END", "host:notaport"}) {
        SCOPED_TRACE(url);
        TipTools::Reset();
        OpenLobby(InRoom());
        engine::GameObject::Create(MasterControl::ROOM_MASK, &Root()->transform());
        Queue("pollingMatch", json{{"success", true}, {"serverUrl", url}});
        const int polls = Sent("pollingMatch");
        MasterSeam::ForwardRoomToBattle();
        ui.Frames(2);
        EXPECT_EQ(Sent("pollingMatch"), polls + 1);
        EXPECT_EQ(Root()->transform().Find(MasterControl::ROOM_MASK), nullptr);
        EXPECT_EQ(battles, 0);
    }
}

// The room's battle start announced in its view, and the poll answering that no battle is made: the
// member was checked out for the battle, so his view goes back to the room list (not a room that is
// gone, its countdown stopped and its chat refused), and he is told, as a quick match tells him.
TEST_F(Tick, ARoomsBattleThatIsNotMadeLeavesItsViewOnTheListWithTheFullDialog) {
    // A refused poll says nothing more: the lobby client shows the server's hint.
    const struct {
        int mode;
        bool refused;
    } cases[] = {{1, false}, {2, false}, {1, true}};
    for (const auto& c : cases) {
        const int mode = c.mode;
        SCOPED_TRACE(mode + 10 * c.refused);
        TipTools::Reset();
        json p = InRoom(mode);
        p["statistic"]["score"] = 4000;  // the custom rooms are open
        if (mode == 2) p.update({{"clan", "c-1"}, {"clanName", "Tidewatch"}});
        json players = json::array();
        for (int i = 0; i < 10; ++i)
            players.push_back(i < 2 ? json{{"id", i == 0 ? "p-1" : "p-2"}, {"name", "n"}, {"status", 1}}
                                    : json{{"status", 0}});
        const std::string room =
            json{{"roomId", "r-7"}, {"leader", "p-1"}, {"players", players}, {"ts", now + 600},
                 {"challengeInfo", json{{"sourceId", "c-1"}, {"targetId", "c-2"}}}}.dump();
        // A member's lobby opens on his room's view: the hall's custom tab, the legion's challenges.
        Queue(mode == 1 ? "getRoom" : "getChallengeRoom", json{{"success", true}, {"room", room}});
        Queue("listRoomMsg",
              json{{"success", true}, {"total", 1}, {"messages", json::array({json{{"action", 6}}.dump()})}});
        Queue("pollingMatch", c.refused ? json{{"success", false}} : json{{"success", true}, {"serverUrl", "END"}});
        OpenLobby(p);
        ui.Seconds(3);
        const char* view = mode == 1 ? "RoomModule" : "ChallengeModule";
        auto shown = [&](const char* part) {
            auto* go = widgets::UIDriver::Find(std::string(view) + "/" + part);
            return go && go->activeInHierarchy();
        };
        ASSERT_GE(Sent("pollingMatch"), 1);
        EXPECT_TRUE(player->roomId.empty());
        EXPECT_EQ(Root()->transform().Find(MasterControl::ROOM_MASK), nullptr);
        EXPECT_TRUE(shown("ItemList"));
        EXPECT_FALSE(shown("ItemRoom"));
        ASSERT_EQ(TipTools::dialogs.size(), c.refused ? 0u : 1u);
        if (!c.refused) EXPECT_EQ(TipTools::dialogs[0].text, "battle is full. please try again later.");
    }
}

TEST_F(Tick, ARoomThatExpiredOrDissolvedIsLeftAwayFromItsView) {
    OpenLobby(InRoom());
    Root()->bottomMenu->ForwardMenu(MasterControl::BATTLE_PANEL);
    ui.Seconds(0.6);
    RoomModuleMarks::roomCountdownTime = now - 1;
    Steps(1);
    EXPECT_TRUE(player->roomId.empty());
    EXPECT_EQ(player->teamMode, 0);
    EXPECT_EQ(RoomModuleMarks::roomCountdownTime, 0);
    // A notice list with a dissolution anywhere: one check-out; without one, the membership stays.
    for (bool dissolved : {false, true}) {
        player->roomId = "r-8";
        player->teamMode = 1;
        json msgs = json::array({json{{"action", 1}}.dump(), json{{"action", dissolved ? 4 : 2}}.dump(), json{{"action", 3}}.dump()});
        Queue("getRoomNotice", json{{"success", true}, {"messages", msgs}});
        Queue("listRoomMsg", json{{"success", true}, {"messages", msgs}});
        RoomModuleMarks::hasNewNotice = true;
        Steps(1);
        EXPECT_EQ(player->roomId.empty(), dissolved) << dissolved;
    }
}

// A member kicked while on another page reads the room's whole log at the next tick: his kick
// without a later join takes him out, or the battle button would still say he sits in a room.
TEST_F(Tick, AKickOfTheOwnPlayerAwayFromTheRoomsViewLeavesACustomRoomOnly) {
    const auto notice = [](int action, const char* id) { return json{{"action", action}, {"id", id}}.dump(); };
    struct Case {
        const char* name;
        int teamMode;
        json messages;
        bool left;
    } cases[] = {
        {"own kick last", 1, json::array({notice(1, "p-1"), notice(3, "p-1")}), true},
        {"kicked, then back in", 1, json::array({notice(3, "p-1"), notice(1, "p-1"), notice(0, "p-2")}), false},
        {"back in, kicked again", 1, json::array({notice(3, "p-1"), notice(1, "p-1"), notice(3, "p-1")}), true},
        {"another player kicked", 1, json::array({notice(1, "p-1"), notice(3, "p-2")}), false},
        {"a challenge room keeps him", 2, json::array({notice(1, "p-1"), notice(3, "p-1")}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenLobby(InRoom(c.teamMode));
        Root()->bottomMenu->ForwardMenu(MasterControl::BATTLE_PANEL);
        ui.Seconds(0.6);
        Queue("getRoomNotice", json{{"success", true}, {"messages", c.messages}});
        Queue("listRoomMsg", json{{"success", true}, {"messages", c.messages}});
        (c.teamMode == 1 ? RoomModuleMarks::hasNewNotice : ChallengeModuleMarks::hasNewNotice) = true;
        Steps(1);
        EXPECT_EQ(player->roomId.empty(), c.left);
        EXPECT_EQ(player->teamMode, c.left ? 0 : c.teamMode);
    }
}

// Only the custom tab holds the room's view: on the hall's other tabs the root watches the room
// as on any other page, so the battle start is polled at once and a kick takes the member out.
TEST_F(Tick, TheHallsOtherTabsLeaveTheRoomToTheRootsWatch) {
    OpenLobby(InRoom());
    Root()->bottomMenu->ForwardMenu(MasterControl::HALL_PANEL);
    ui.Seconds(0.6);
    auto* hall = dynamic_cast<HallPanel*>(Root()->activeMP.get());
    ASSERT_NE(hall, nullptr);
    ASSERT_EQ(hall->menuIndex, HallPanel::MENU_ROOM_INDEX);  // a member's hall opens on his room
    const int polls = Sent("pollingMatch");
    RoomModuleMarks::hasNewNotice = true;
    Steps(1);
    EXPECT_EQ(Sent("pollingMatch"), polls);  // the room's view reads its notices itself
    hall->ForwardSelectMenu(HallPanel::MENU_MY_LEAGUE_INDEX);
    ui.Frames(2);
    NoticeStep(3, "p-1", RoomModuleMarks::hasNewNotice);  // kicked
    EXPECT_EQ(Sent("pollingMatch"), polls + 1);
    EXPECT_TRUE(player->roomId.empty());
}

// Likewise only the legion page's challenge view holds the challenge rooms' view: on its feed the
// root watches the challenge room, so the battle start is polled at once and its end is seen.
TEST_F(Tick, TheLegionFeedLeavesTheChallengeRoomToTheRootsWatch) {
    json p = InRoom(2);
    p.update({{"clan", "c-1"}, {"clanName", "Tidewatch"}});
    OpenLobby(p);
    ASSERT_TRUE(Root()->bottomMenu->CheckIsLegion());  // a challenge room's member starts on the legion page
    ui.Seconds(0.6);
    auto* legion = dynamic_cast<N_ClanPanel*>(Root()->activeMP.get());
    ASSERT_NE(legion, nullptr);
    legion->Select(ClanPanelType::Challenge);
    ui.Frames(2);
    const int polls = Sent("pollingMatch");
    ChallengeModuleMarks::hasNewNotice = true;
    Steps(1);
    EXPECT_EQ(Sent("pollingMatch"), polls);  // the challenge view reads its notices itself
    legion->Select(ClanPanelType::Chat);
    ui.Frames(2);
    ASSERT_EQ(legion->curPanel, ClanPanelType::Chat);
    NoticeStep(4, "p-2", ChallengeModuleMarks::hasNewNotice);  // dissolved
    EXPECT_EQ(Sent("pollingMatch"), polls + 1);
    EXPECT_TRUE(player->roomId.empty());
    EXPECT_EQ(player->teamMode, 0);
}

TEST_F(Tick, AReconnectedSocketChecksTheRoomInAgainUnlessNoRoomIsAllowed) {
    OpenLobby(InRoom(2));
    RoomModuleMarks::roomSocketConnect = true;
    ChallengeModuleMarks::roomSocketConnect = true;
    ui.Frames(2);
    EXPECT_FALSE(ChallengeModuleMarks::roomSocketConnect);
    EXPECT_TRUE(RoomModuleMarks::roomSocketConnect);  // not in a custom room
    EXPECT_TRUE(ChallengeModuleMarks::hasNewNotice || Sent("getRoomNotice") + Sent("listRoomMsg") > 0);
    player->deniedRoom = true;
    player->deniedChallenge = true;
    EXPECT_FALSE(Root()->RoomSocketStep());
}

// The daily reset's reply ends a holiday that is over by carrying no event ("festivalEvent"
// null): the shop then builds its plain diamond packs. A reply without the member keeps it.
TEST_F(Tick, ADailyResetThatCarriesNoHolidayEndsTheRunningOne) {
    const json holiday = {{"name", "Christmas"}, {"plus", 1.5}, {"start", "2027-01-03"}, {"end", "2027-01-04"}};
    for (const bool saysNone : {true, false}) {
        json p = Profile();
        p["daily"]["refreshTs"] = 1'800'000'000 - 1;
        p["festivalEvent"] = holiday;
        json daily = p["daily"];
        daily["refreshTs"] = 1'800'000'000 + 86400;
        json reply = {{"success", true}, {"daily", daily}};
        if (saysNone) reply["festivalEvent"] = nullptr;
        Queue("refreshShop", reply);
        const int sent = Sent("refreshShop");
        OpenLobby(p);
        Steps(1);
        ASSERT_EQ(Sent("refreshShop"), sent + 1);
        ASSERT_TRUE(ShopPanelMarks::isRefresh);
        EXPECT_EQ(player->festivalEvent.is_object(), !saysNone) << "says none: " << saysNone;
    }
}

TEST_F(Tick, TheDailyShopRefreshIsAskedAtMostEveryTenSecondsAndAFailureLeavesNothingLoading) {
    json p = Profile();
    p["daily"]["refreshTs"] = 1'800'000'000 - 1;
    OpenLobby(p);
    EXPECT_EQ(Sent("refreshShop"), 1);
    EXPECT_FALSE(ShopPanelMarks::isLoading);  // refused
    Steps(5);
    EXPECT_EQ(Sent("refreshShop"), 1);
    now += 10;
    json daily = p["daily"];
    daily["refreshTs"] = now + 86400;
    Queue("refreshShop", json{{"success", true}, {"daily", daily}});
    Steps(1);
    EXPECT_EQ(Sent("refreshShop"), 2);
    EXPECT_TRUE(ShopPanelMarks::isRefresh);
    EXPECT_TRUE(SignPopMarks::signRefresh);
    EXPECT_FALSE(ShopPanelMarks::isLoading);
    now += 30;
    Steps(2);
    EXPECT_EQ(Sent("refreshShop"), 2);  // not due until tomorrow
}

TEST_F(Tick, TheNextDaysFreeChestBringsBackTheShopCounter) {
    json p = Profile();  // today's free chest taken
    p["daily"]["refreshTs"] = now + 5;
    OpenLobby(p);
    engine::Transform* mark = Root()->bottomMenu->btnShop->transform().FindDeep("SpriteMark");
    ASSERT_TRUE(mark);
    EXPECT_FALSE(mark->gameObject().activeSelf());
    json daily = p["daily"];
    daily["pack"]["free"] = true;
    daily["refreshTs"] = now + 86400;
    Queue("refreshShop", json{{"success", true}, {"daily", daily}});
    now += 5;
    Steps(2);
    EXPECT_EQ(Sent("refreshShop"), 1);
    EXPECT_TRUE(mark->gameObject().activeSelf());
    EXPECT_EQ(LabelText("BtnShop/SpriteMark/LabelMark"), "1");
}

TEST_F(Tick, TheLeagueMarksAndTheNextRequestAfterTheSeasonsEnd) {
    KeelhornFileMgr::Instance().SetPlayerData(Player::FromJson(Profile()));
    KeelhornFileMgr::Instance().SaveLeagueLv(2);
    Queue("getLeagueData", json{{"success", true}, {"llvl", 2}, {"leagueChest", 0}, {"endTime", 1'800'000'100}});
    OpenLobby();
    EXPECT_EQ(Sent("getLeagueData"), 1);
    EXPECT_FALSE(KeelhornFileMgr::Instance().LoadMyLeagueRefresh());
    EXPECT_EQ(LeagueModuleMarks::my_end_time, 1'800'000'105);
    now = 1'800'000'105;
    Steps(1);
    EXPECT_EQ(Sent("getLeagueData"), 1);
    Queue("getLeagueData", json{{"success", true}, {"llvl", 3}, {"leagueChest", 0}, {"endTime", 1'800'999'000}});
    now += 1;
    Steps(1);
    EXPECT_EQ(Sent("getLeagueData"), 2);
    EXPECT_TRUE(KeelhornFileMgr::Instance().LoadMyLeagueRefresh());  // a new level not seen yet
    // A league chest: merged, marked, and the bar takes the reply's trophies.
    Queue("getLeagueData", json{{"success", true}, {"llvl", 3}, {"leagueChest", 1}, {"score", 640}, {"arena", 1}});
    Root()->UpdateMyLeagueData();
    ui.Frames(2);
    EXPECT_EQ(player->score, 640);
}

TEST_F(Tick, TheChallengeListMarkFollowsItsContentInAnyOrder) {
    json p = Profile();
    p["clan"] = "c-1";
    auto list = [](std::vector<std::string> ids) {
        json clans = json::array();
        for (auto& id : ids) clans.push_back({{"id", id}});
        return json{{"success", true}, {"clans", clans}};
    };
    Queue("listChallenges", list({"a", "b"}));
    OpenLobby(p);
    EXPECT_TRUE(SelectChallengePopMarks::challengeListRefresh);
    KeelhornFileMgr::Instance().SaveChallengListRefresh(false);
    Queue("listChallenges", list({"b", "a"}));
    Root()->CheckChallengeListRefresh();
    ui.Frames(2);
    EXPECT_FALSE(SelectChallengePopMarks::challengeListRefresh);
    Queue("listChallenges", list({"b", "c"}));
    Root()->CheckChallengeListRefresh();
    ui.Frames(2);
    EXPECT_TRUE(SelectChallengePopMarks::challengeListRefresh);
    EXPECT_EQ(KeelhornFileMgr::Instance().LoadChallengListInfo(), (std::vector<std::string>{"b", "c"}));
    player->clan.clear();
    Root()->CheckChallengeListRefresh();
    EXPECT_FALSE(SelectChallengePopMarks::challengeListRefresh);
    EXPECT_TRUE(KeelhornFileMgr::Instance().LoadChallengListInfo().empty());
}

TEST_F(Tick, TheShipCounterTakesTheFreeRecruitWhenItsTimerRunsOut) {
    json p = Profile();
    p["dust"] = 4;  // the crew is open
    p["daily"]["crewTs"] = now + 3;
    OpenLobby(p);
    engine::Transform* mark = Root()->bottomMenu->btnShip->transform().FindDeep("SpriteMark");
    ASSERT_TRUE(mark);
    EXPECT_FALSE(mark->gameObject().activeSelf());
    now += 3;
    Steps(1);
    EXPECT_TRUE(mark->gameObject().activeSelf());
    EXPECT_EQ(LabelText("BtnShip/SpriteMark/LabelMark"), "1");
    EXPECT_TRUE(CrewModuleMarks::needRefreshMark);  // the ship page's own marks follow
    // Taken: the next timer runs and the counter goes.
    player->daily->raw["crewTs"] = now + 86400;
    Steps(1);
    EXPECT_FALSE(mark->gameObject().activeSelf());
}

TEST_F(Tick, TheBottomCountersFollowTheFleetAndTheLegion) {
    OpenLobby();
    player->daily->raw["crewTs"] = 0;
    player->dust = 4;
    Player::propHasChange = true;
    Steps(1);
    EXPECT_FALSE(Player::propHasChange);
    EXPECT_TRUE(Root()->bottomMenu->btnShip->transform().FindDeep("SpriteMark")->gameObject().activeSelf());
}

}  // namespace
