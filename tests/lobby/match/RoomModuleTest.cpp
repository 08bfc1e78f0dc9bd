// The custom rooms: what a notice batch means, the count and the host menu
// rules, notice lines that keep other players' text out of the markup, and
// the screen through its template against a lobby the test answers: the
// list, a join, the room, the notice watch, the battle start and the way out.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/GameCoreSeam.h"
#include "core/GameTime.h"
#include "engine/Registry.h"
#include "lobby/match/MatchPop.h"
#include "lobby/match/MatchUi.h"
#include "lobby/match/RoomModule.h"
#include "session/LobbyMarks.h"
#include "session/MasterSeam.h"
#include "session/Player.h"
#include "session/PlayerSession.h"
#include "core/ResourceLoader.h"
#include "tests/lobby/legion/StubLobby.h"
#include "tests/ui/ShellFixture.h"
#include "ui/OutsiderValue.h"
#include "ui/ScreenCheck.h"
#include "ui/WrapList.h"
#include "tests/lobby/match/ListDrag.h"
#include "widgets/Driver.h"
#include "widgets/InputField.h"
#include "widgets/Panel.h"
#include "widgets/EventSystem.h"
#include "widgets/EventTrigger.h"
#include "widgets/Label.h"
#include "widgets/Sprite.h"

namespace {

using nlohmann::json;

RoomNotice N(int action, const std::string& id = "x", int idx = 0, const std::string& name = "", const std::string& msg = "") {
    RoomNotice n;
    n.action = action;
    n.id = id;
    n.memberIdx = idx;
    n.name = name;
    n.message = msg;
    return n;
}

// Slot statuses as a string: '0' open, '1' taken, '2' closed; slot 0 is the leader "h".
RoomInfo Room(const std::string& slots) {
    RoomInfo r;
    r.leader = "h";
    for (size_t i = 0; i < slots.size(); ++i) {
        RoomPlayer p;
        p.status = slots[i] - '0';
        if (p.status == 1) p.id = i == 0 ? "h" : "p" + std::to_string(i);
        r.players.push_back(p);
    }
    return r;
}

TEST(RoomRules, WhatANoticeBatchMeans) {
    using O = RoomModule::Outcome;
    struct Case {
        const char* what;
        std::vector<RoomNotice> batch;
        O outcome;
    };
    const std::vector<Case> cases = {
        {"chat only", {N(0), N(0)}, O::None},
        {"own kick then anyone's join", {N(3, "me"), N(1, "p2")}, O::Changed},
        {"join then own kick", {N(1, "p2"), N(3, "me")}, O::Leave},
        {"last own kick without a join after it", {N(3, "me"), N(1, "p2"), N(3, "me")}, O::Leave},
        {"another's kick", {N(3, "p2")}, O::Changed},
        {"battle and dissolution", {N(4), N(6)}, O::Battle},
        {"dissolution", {N(0), N(4)}, O::Leave},
        {"unknown action counts as a change", {N(9)}, O::Changed},
    };
    for (const Case& c : cases) EXPECT_EQ(RoomModule::NoticeOutcome(c.batch, "me"), c.outcome) << c.what;
    // Without an own id nobody is kicked.
    EXPECT_EQ(RoomModule::NoticeOutcome({N(3, "")}, ""), O::Changed);
}

TEST(RoomRules, CountAndHostMenu) {
    EXPECT_EQ(RoomModule::CountText(Room("1122100000")), "3/8");
    using V = std::vector<std::string>;
    struct Case {
        const char* slots;
        int slot;
        V buttons;
        int height;  // the menu's background
    };
    const std::vector<Case> cases = {
        {"1021011111", 1, V{"Close"}, 60},                // open slot
        {"1021011111", 2, V{"Open"}, 60},                 // closed slot
        {"1021012111", 3, V{"Kick", "Close"}, 220},       // the other side is full or closed: no change
        {"1001011110", 3, V{"Change", "Kick", "Close"}, 300},
        {"1000011111", 0, V{}, 140},                      // the host alone, the other side full: menu closes
        {"1000011110", 0, V{"Change"}, 140},
        {"10000111", 0, V{}, 0},                          // not a room of ten
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RoomModule::HostMenuButtons(Room(c.slots), c.slot), c.buttons) << c.slots;
        EXPECT_EQ(RoomModule::HostMenuHeight(Room(c.slots), c.slot), c.height) << c.slots << " " << c.slot;
    }
}

TEST(RoomRules, NoticeLinesKeepPlayersTextOutOfTheMarkup) {
    const std::string chat = RoomModule::NoticeLine(N(0, "p2", 7, "[00ff00]Bob", "hi [ff0000]all"), "me");
    EXPECT_EQ(chat.rfind("[C4C4C4FF][FF4F50FF]", 0), 0u);
    const auto runs = widgets::Label::StripMarkup(chat);
    EXPECT_EQ(runs, "[00ff00]Bob : hi [ff0000]all");
    EXPECT_EQ(RoomModule::NoticeLine(N(0, "me", 7, "Me", "x"), "me").substr(10, 10), "[FFEE84FF]");
    EXPECT_EQ(RoomModule::NoticeLine(N(0, "p2", 3, "A", "x"), "me").substr(10, 10), "[0EC0C8FF]");
    EXPECT_EQ(RoomModule::NoticeLine(N(4), "me"), "");
    EXPECT_EQ(RoomModule::NoticeLine(N(6), "me"), "");
}

struct RoomScreen : ShellFixture {
    std::shared_ptr<Player> me = std::make_shared<Player>();
    StubLobby lobby;
    int checkIns = 0, checkOuts = 0, battles = 0, backs = 0;
    RoomModule* screen = nullptr;

    void SetUp() override {
        ShellFixture::SetUp();
        RegisterMatchComponents(engine::ComponentRegistry::Instance());
        me->id = "me";
        me->name = "Me";
        PlayerSession::player = me;
        lobby.Install();
        language["ROOM_ACTION_JOIN"] = "{0} joined";
        FlowSeam::checkInRoom = [this] { return me->teamMode == 1 && !me->roomId.empty(); };
        MasterSeam::sendRoomCheckIn = [this] { ++checkIns; };
        MasterSeam::sendCheckOut = [this] {
            ++checkOuts;
            me->roomId.clear();
            me->teamMode = 0;
            RoomModuleMarks::roomCountdownTime = 0;
        };
        MasterSeam::forwardRoomToBattle = [this] { ++battles; };
        MasterSeam::backClick = [this] { ++backs; };
        RoomModuleMarks::hasNewNotice = false;
        RoomModuleMarks::roomCountdownTime = 0;
    }
    void TearDown() override {
        FlowSeam::checkInRoom = nullptr;
        MasterSeam::Clear();
        lobby.Remove();
        PlayerSession::player.reset();
        RoomModuleMarks::hasNewNotice = false;
        RoomModuleMarks::roomCountdownTime = 0;
        ShellFixture::TearDown();
    }
    void Open() {
        engine::GameObject* go = ResourceLoader::CreateAndInitObject(RoomModule::TEMPLATE, &panelGo->transform());
        screen = go ? go->GetComponent<RoomModule>() : nullptr;
        ASSERT_TRUE(screen);
        screen->Show(nullptr);
        ui.Frames(2);
    }
    // Back in his own room "r9" as its host, ten minutes before it expires: the
    // room read answered, then the entry's notice read (first in the background queue).
    void EnterOwnRoom() {
        me->roomId = "r9";
        me->teamMode = 1;
        ASSERT_NO_FATAL_FAILURE(Open());
        ASSERT_TRUE(lobby.Reply("getRoom", {{"success", true}, {"room", RoomText("r9", "me", GameTime::getTime() + 600, false)}}));
        ui.Frames(1);
        ASSERT_TRUE(lobby.Reply("listRoomMsg", {{"success", true}, {"messages", json::array()}}));
    }
    static std::string RoomText(const std::string& id, const std::string& leader, int64_t ts, bool password,
                                int players = 10) {
        json r = {{"roomId", id}, {"leader", leader}, {"password", password ? "x" : ""}, {"ts", ts}};
        json slots = json::array();
        for (int i = 0; i < players; ++i) {
            json p = {{"status", i < 2 ? 1 : 0}};
            if (i == 0) p.update({{"id", leader}, {"name", "Host"}, {"region", "US"}});
            if (i == 1) p.update({{"id", leader == "me" ? "p2" : "me"}, {"name", "Two"}});
            slots.push_back(p);
        }
        r["players"] = slots;
        return r.dump();
    }
    static std::string Notice(int action, const std::string& id, const std::string& name, const std::string& msg = "") {
        return json{{"action", action}, {"id", id}, {"name", name}, {"message", msg}, {"memberIdx", 1}}.dump();
    }
    // Chat lines "line from" to "line to - 1" of player Two.
    static json ChatLines(int from, int to) {
        json lines = json::array();
        for (int i = from; i < to; ++i) lines.push_back(Notice(0, "p2", "Two", "line " + std::to_string(i)));
        return lines;
    }
    // The own player inside room r9 of host h1, its view drawn.
    void EnterRoomR9() {
        me->roomId = "r9";
        me->teamMode = 1;
        Open();
        ASSERT_TRUE(lobby.Reply("getRoom", {{"success", true}, {"room", RoomText("r9", "h1", GameTime::getTime() + 600, false)}}));
        ui.Frames(1);
    }
    static std::string TextOf(const std::string& path) {
        auto* go = widgets::UIDriver::Find(path);
        auto* l = go ? go->GetComponent<widgets::Label>() : nullptr;
        return l ? l->text() : "<none>";
    }
    static int Children(const std::string& path) {
        auto* go = widgets::UIDriver::Find(path);
        return go ? go->transform().childCount() : -1;
    }
};

TEST_F(RoomScreen, ListJoinRoomNoticesAndTheBattleStart) {
    Open();
    const int64_t now = GameTime::getTime();
    ASSERT_TRUE(lobby.Reply("listRooms", {{"success", true},
                                           {"rooms", {RoomText("r1", "h1", now + 600, false),
                                                      RoomText("r2", "h2", now - 1, false),  // expired
                                                      RoomText("r3", "h3", now + 600, true)}}}));
    ui.Frames(1);
    ASSERT_EQ(Children("ScrollRooms/GridRooms"), 2);
    EXPECT_EQ(TextOf("GridRooms/0/ItemPlayer/LabelNum"), "2/10");
    EXPECT_FALSE(widgets::UIDriver::Find("GridRooms/0/SpriteLock"));
    EXPECT_TRUE(widgets::UIDriver::Find("GridRooms/1/SpriteLock"));

    // The back key on the list belongs to the lobby root: no leave with an empty room id.
    screen->BackClick();
    EXPECT_EQ(backs, 1);
    EXPECT_EQ(lobby.Count("leaveRoom"), 0);

    ASSERT_TRUE(ui.Tap("GridRooms/0/BtnJoin"));
    lobby.Pump();
    ASSERT_EQ(lobby.Count("joinRoom"), 1);
    EXPECT_EQ(lobby.sent.back().params.value("password", "?"), "");
    ASSERT_TRUE(lobby.Reply("joinRoom", {{"success", true}, {"roomId", "r1"}, {"teamMode", 1}}));
    ASSERT_TRUE(lobby.Reply("getRoom", {{"success", true}, {"room", RoomText("r1", "h1", now + 600, false)}}));
    ui.Frames(1);
    EXPECT_EQ(checkIns, 1);
    EXPECT_EQ(Children("ItemRoom/GridPlayers"), 10);
    EXPECT_FALSE(widgets::UIDriver::Find("ItemRoom/BtnBattle"));  // not the host
    EXPECT_FALSE(widgets::UIDriver::Find("GridPlayers/0/BtnOption"));
    EXPECT_EQ(TextOf("GridPlayers/0/ItemInfo/LabelName"), "Host");

    // Entering reads the notice log at once; a refused read does not stop the watch.
    ui.Frames(1);
    ASSERT_TRUE(lobby.Reply("listRoomMsg", {{"success", false}}));
    RoomModuleMarks::hasNewNotice = true;
    ui.Frames(1);
    lobby.Pump();
    ASSERT_EQ(lobby.Count("listRoomMsg"), 2);

    // Kicked, then someone joined: still in; the room is read again and the lines added.
    ASSERT_TRUE(lobby.Reply("listRoomMsg", {{"success", true}, {"total", 3},
                                             {"messages", {Notice(3, "me", "Me"), Notice(1, "p5", "[ff0000]Eve"),
                                                           Notice(0, "p5", "Eve", "hello [00ff00]x")}}}));
    ui.Frames(1);
    EXPECT_EQ(checkOuts, 0);
    EXPECT_EQ(screen->msgActionTotal, 3);
    ASSERT_TRUE(lobby.Reply("getRoom", {{"success", true}, {"room", RoomText("r1", "h1", now + 600, false)}}));
    ASSERT_EQ(screen->roomNoticeMsg.size(), 3u);
    EXPECT_EQ(widgets::Label::StripMarkup(screen->roomNoticeMsg[1]), "[ff0000]Eve joined");
    EXPECT_EQ(widgets::Label::StripMarkup(screen->roomNoticeMsg[2]), "Eve : hello [00ff00]x");

    // The battle notice: the loading mask and the road to the battle.
    RoomModuleMarks::hasNewNotice = true;
    ui.Frames(1);
    ASSERT_TRUE(lobby.Reply("listRoomMsg", {{"success", true}, {"total", 4}, {"messages", {Notice(6, "h1", "Host")}}}));
    ui.Frames(1);
    EXPECT_EQ(battles, 1);
}

// The battle notice's loading mask goes over the room screen that put it up: it is drawn over the
// room and takes the taps meant for its buttons while the battle is sought.
// Captains' and legions' names are their own text: the room list and the room's
// slots show them as written, their brackets not read as colours.
TEST_F(RoomScreen, NamesInTheListAndTheSlotsStandAsWritten) {
    Open();
    json room = json::parse(RoomText("r1", "h1", GameTime::getTime() + 600, false));
    room["players"][0].update({{"name", "[FF0000]Red[-]"}, {"clan", "c1"}, {"clanName", "[00FF00]Tide"}});
    room["players"][1]["name"] = "[b]Two";
    ASSERT_TRUE(lobby.Reply("listRooms", {{"success", true}, {"rooms", {room.dump()}}}));
    ui.Frames(1);
    const auto shown = [](const std::string& path) {
        auto* go = widgets::UIDriver::Find(path);
        auto* l = go ? go->GetComponent<widgets::Label>() : nullptr;
        return l ? l->processedText() : "<none>";
    };
    EXPECT_EQ(shown("GridRooms/0/ItemNC/LabelName"), "[FF0000]Red[-]");
    EXPECT_EQ(shown("GridRooms/0/ItemNC/LabelClan"), "[00FF00]Tide");
    ASSERT_TRUE(ui.Tap("GridRooms/0/BtnJoin"));
    lobby.Pump();
    ASSERT_TRUE(lobby.Reply("joinRoom", {{"success", true}, {"roomId", "r1"}, {"teamMode", 1}}));
    ASSERT_TRUE(lobby.Reply("getRoom", {{"success", true}, {"room", room.dump()}}));
    ui.Frames(1);
    EXPECT_EQ(shown("GridPlayers/0/ItemInfo/LabelName"), "[FF0000]Red[-]");
    EXPECT_EQ(shown("GridPlayers/0/ItemInfo/LabelClan"), "[00FF00]Tide");
    EXPECT_EQ(shown("GridPlayers/1/ItemInfo/LabelName"), "[b]Two");
}

TEST_F(RoomScreen, TheBattleStartMaskLiesOverTheRoom) {
    ASSERT_NO_FATAL_FAILURE(EnterOwnRoom());
    ui.Frames(1);
    ASSERT_FALSE(match_ui::Follow(match_ui::Outcome::Battle, panelGo, [] {}, [] {}));
    ui.Frames(1);
    EXPECT_EQ(battles, 1);
    ASSERT_TRUE(widgets::UIDriver::Find("ItemMaskLoading"));
    std::string found;
    for (const auto& f : CheckGameScreen()) found += f.Line() + "\n";
    EXPECT_EQ(found, "");
    ui.Tap("ItemRoom/BtnLeave");
    ui.Tap("ItemRoom/BtnBattle");
    lobby.Pump();
    EXPECT_EQ(lobby.Count("leaveRoom"), 0);
    EXPECT_EQ(lobby.Count("roomMatch"), 0);
}

TEST_F(RoomScreen, TheHostStartsAndTheExpiryLeavesWithoutANotice) {
    me->roomId = "r9";
    me->teamMode = 1;
    Open();
    const int64_t now = GameTime::getTime();
    ASSERT_TRUE(lobby.Reply("getRoom", {{"success", true}, {"room", RoomText("r9", "me", now + 600, false)}}));
    ui.Frames(1);
    EXPECT_EQ(checkIns, 0);  // re-opened, not entered
    // The countdown shows the ten minutes left, not the expiry's own time.
    const std::string left = screen->labelCountdown->GetComponent<widgets::Label>()->text();
    EXPECT_TRUE(left == OutsiderValue::TimeLeft(600, -1, false, false) || left == OutsiderValue::TimeLeft(599, -1, false, false))
        << left;
    ASSERT_TRUE(widgets::UIDriver::Find("ItemRoom/BtnBattle"));
    ASSERT_TRUE(widgets::UIDriver::Find("GridPlayers/1/BtnOption"));
    ASSERT_TRUE(ui.Tap("ItemRoom/BtnBattle"));
    lobby.Pump();
    EXPECT_EQ(lobby.Count("roomMatch"), 1);
    ASSERT_TRUE(lobby.Reply("roomMatch", {{"success", true}}));
    ASSERT_TRUE(lobby.Reply("listRoomMsg", {{"success", true}, {"messages", json::array()}}));

    // The host menu on a taken slot, and its operation.
    ui.Frames(1);
    ASSERT_TRUE(ui.Tap("GridPlayers/1/BtnOption"));
    ui.Frames(1);
    EXPECT_EQ(screen->showOptionIndex, 1);
    ASSERT_TRUE(ui.Tap("GridChoose/BtnKick"));
    lobby.Pump();
    ASSERT_EQ(lobby.Count("changeRoomMember"), 1);
    EXPECT_EQ(lobby.sent.back().params.value("operate", -1), 1);
    EXPECT_EQ(lobby.sent.back().params.value("memberIdx", -1), 1);
    EXPECT_EQ(screen->showOptionIndex, -1);

    RoomModuleMarks::roomCountdownTime = now - 1;
    ui.Frames(1);
    EXPECT_EQ(checkOuts, 1);
    EXPECT_TRUE(widgets::UIDriver::Find("ItemList/BtnCreate"));
}

// The host's menus as they are drawn: the own slot's and an open slot's, their buttons from the top
// of the menu, the top one's title lowered into its picture, the background as tall as the menu.
TEST_F(RoomScreen, TheHostMenusAreDrawnToTheirButtons) {
    ASSERT_NO_FATAL_FAILURE(EnterOwnRoom());
    ui.Frames(1);
    auto bgHeight = [] {
        auto* bg = widgets::UIDriver::Find("ItemRoomPlayerOption/SpriteBg");
        auto* s = bg ? bg->GetComponent<widgets::Sprite>() : nullptr;
        return s ? s->height.get() : -1;
    };
    auto labelY = [](const char* button) {
        auto* l = widgets::UIDriver::Find(std::string("GridChoose/") + button + "/LabelBN");
        return l ? l->transform().localPosition().y : 999.f;
    };
    struct Case { const char* slot; int height; const char* top; } cases[] = {{"0", 140, "BtnChange"}, {"2", 60, "BtnClose"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        ASSERT_TRUE(ui.Tap(std::string("GridPlayers/") + c.slot + "/BtnOption"));
        ui.Frames(2);
        EXPECT_EQ(bgHeight(), c.height);
        EXPECT_FLOAT_EQ(labelY(c.top), -10.f);
        // The one button shown stands at the menu's top, where the grid starts.
        auto* top = widgets::UIDriver::Find(std::string("GridChoose/") + c.top);
        ASSERT_TRUE(top);
        EXPECT_FLOAT_EQ(top->transform().localPosition().y, 0.f);
        std::string found;
        for (const auto& f : CheckGameScreen()) found += f.Line() + "\n";
        EXPECT_EQ(found, "");
        ASSERT_TRUE(ui.Tap(std::string("GridPlayers/") + c.slot + "/BtnOption"));
        ui.Frames(1);
        EXPECT_EQ(screen->showOptionIndex, -1);
    }
}

// The menu of a lower slot drops over the notice list: it is drawn over the list's lines.
TEST_F(RoomScreen, TheHostMenuOfALowSlotLiesOverTheNoticeLines) {
    ASSERT_NO_FATAL_FAILURE(EnterOwnRoom());
    RoomModuleMarks::hasNewNotice = true;
    ui.Frames(1);
    json lines = json::array();
    for (int i = 0; i < 3; ++i) lines.push_back(Notice(1, "p" + std::to_string(i), "Captain " + std::to_string(i)));
    ASSERT_TRUE(lobby.Reply("listRoomMsg", {{"success", true}, {"total", 3}, {"messages", lines}}));
    ASSERT_TRUE(lobby.Reply("getRoom", {{"success", true}, {"room", RoomText("r9", "me", GameTime::getTime() + 600, false)}}));
    ui.Seconds(1.0);
    for (const char* slot : {"3", "4"}) {
        SCOPED_TRACE(slot);
        ASSERT_TRUE(ui.Tap(std::string("GridPlayers/") + slot + "/BtnOption"));
        ui.Frames(2);
        std::string found;
        for (const auto& f : CheckGameScreen()) found += f.Line() + "\n";
        EXPECT_EQ(found, "");
        // Its lowest button, over the notice lines, takes the tap.
        ASSERT_TRUE(ui.Tap("GridChoose/BtnClose"));
        lobby.Pump();
        EXPECT_EQ(lobby.sent.back().path, "changeRoomMember");
        EXPECT_EQ(lobby.sent.back().params.value("memberIdx", -1), std::stoi(slot));
        EXPECT_EQ(screen->showOptionIndex, -1);
        ASSERT_TRUE(lobby.Reply("changeRoomMember", {{"success", true}}));
    }
}

// Two member changes tapped while the lobby still holds the notice read: the
// second is not lost as a change already waiting; each goes out in its turn.
TEST_F(RoomScreen, MemberChangesTappedUnderASlowLobbyAllGoOut) {
    ASSERT_NO_FATAL_FAILURE(EnterOwnRoom());
    ui.Seconds(1.0);
    RoomModuleMarks::hasNewNotice = true;
    ui.Frames(1);
    lobby.Pump();
    ASSERT_EQ(lobby.Count("listRoomMsg"), 2);  // on its way, unanswered
    for (const char* slot : {"3", "4"}) {
        ASSERT_TRUE(ui.Tap(std::string("GridPlayers/") + slot + "/BtnOption"));
        ui.Frames(2);
        ASSERT_TRUE(ui.Tap("GridChoose/BtnClose"));
        ui.Frames(1);
    }
    lobby.Pump();
    ASSERT_TRUE(lobby.Reply("listRoomMsg", {{"success", true}, {"messages", json::array()}}));
    ui.Frames(2);
    ASSERT_TRUE(lobby.Reply("changeRoomMember", {{"success", true}}));
    ui.Frames(2);
    lobby.Pump();
    std::vector<int> changed;
    for (const auto& s : lobby.sent)
        if (s.path == "changeRoomMember") changed.push_back(s.params.value("memberIdx", -1));
    EXPECT_EQ(changed, (std::vector<int>{3, 4}));
}

// A change that the transport's restart left unanswered holds no later change back.
TEST_F(RoomScreen, AMemberChangeLostToATransportRestartHoldsNoLaterOne) {
    ASSERT_NO_FATAL_FAILURE(EnterOwnRoom());
    ui.Seconds(1.0);
    for (const char* slot : {"3", "4"}) {
        ASSERT_TRUE(ui.Tap(std::string("GridPlayers/") + slot + "/BtnOption"));
        ui.Frames(2);
        ASSERT_TRUE(ui.Tap("GridChoose/BtnClose"));
        ui.Frames(1);
        lobby.Pump();
        if (std::string(slot) == "3") HttpConnection::Instance().Init();
    }
    EXPECT_EQ(lobby.Count("changeRoomMember"), 2);
}

TEST_F(RoomScreen, AChatLineIsSentOnceWhenItsInputIsLeft) {
    ASSERT_NO_FATAL_FAILURE(EnterOwnRoom());
    auto* input = widgets::UIDriver::Find("ItemRoom/BtnChat/Input");
    ASSERT_TRUE(input);
    auto* field = input->GetComponent<widgets::InputField>();
    // The keyboard's return key leaves the input: the line is sent filtered and trimmed, the input emptied.
    ASSERT_TRUE(ui.Tap("ItemRoom/BtnChat/Input"));
    ASSERT_TRUE(field->isSelected());
    field->Insert("  hi [ff0000]all ");
    ui.Key(engine::KeyCode::Return);
    EXPECT_FALSE(field->isSelected());
    lobby.Pump();
    ASSERT_EQ(lobby.Count("newRoomMsg"), 1);
    EXPECT_EQ(lobby.sent.back().params.value("chatMsg", ""), "hi all");
    EXPECT_EQ(lobby.sent.back().params.value("roomId", ""), "r9");
    EXPECT_EQ(lobby.sent.back().params.value("teamMode", 0), 1);
    EXPECT_EQ(field->value(), "");
    ASSERT_TRUE(lobby.Reply("newRoomMsg", {{"success", true}}));
    // A press elsewhere leaves it too; blanks send nothing; a second leave sends nothing more.
    ASSERT_TRUE(ui.Tap("ItemRoom/BtnChat/Input"));
    field->Insert("ahoy");
    ASSERT_TRUE(ui.Tap(engine::Vector2{5, 5}));
    ASSERT_TRUE(ui.Tap(engine::Vector2{5, 5}));
    ASSERT_TRUE(ui.Tap("ItemRoom/BtnChat/Input"));
    field->Insert("   ");
    ui.Key(engine::KeyCode::Return);
    lobby.Pump();
    ASSERT_EQ(lobby.Count("newRoomMsg"), 2);
    EXPECT_EQ(lobby.sent.back().params.value("chatMsg", ""), "ahoy");
    EXPECT_EQ(field->value(), "");
}

TEST_F(RoomScreen, ARoomThatIsGoneOnEntryChecksOut) {
    me->roomId = "r9";
    me->teamMode = 1;
    Open();
    ASSERT_TRUE(lobby.Reply("getRoom", {{"success", true}}));
    ui.Frames(1);
    EXPECT_EQ(checkOuts, 1);
    EXPECT_EQ(lobby.Count("listRooms"), 1);
}

// A kick comes once, as a push; when the read it raised gets no answer, only the log
// still holds it: the room is read again a moment later, so the kicked member is not
// left on a room he is no longer in. A refused read is the server's word and stays.
TEST_F(RoomScreen, ANoticeReadThatGotNoAnswerIsAskedAgain) {
    EnterOwnRoom();
    ui.Frames(1);
    int reads = lobby.Count("listRoomMsg");

    // A refused read is not asked again.
    RoomModuleMarks::hasNewNotice = true;
    ui.Frames(1);
    ASSERT_TRUE(lobby.Reply("listRoomMsg", {{"success", false}, {"errorCode", 22}}));
    ui.Seconds(match_ui::kNoticeReadAgainSeconds * 2);
    lobby.Pump();
    EXPECT_EQ(lobby.Count("listRoomMsg"), reads + 1);
    reads = lobby.Count("listRoomMsg");

    RoomModuleMarks::hasNewNotice = true;  // the kick's push
    ui.Frames(1);
    ASSERT_TRUE(lobby.Reply("listRoomMsg", {{"ts", nullptr}}));  // unreadable: no answer
    ui.Seconds(match_ui::kNoticeReadAgainSeconds + 0.5);
    lobby.Pump();
    ASSERT_EQ(lobby.Count("listRoomMsg"), reads + 2);
    ASSERT_TRUE(lobby.Reply("listRoomMsg", {{"success", true}, {"total", 1}, {"messages", {Notice(3, "me", "Me")}}}));
    ui.Frames(1);
    EXPECT_EQ(checkOuts, 1);
    EXPECT_TRUE(widgets::UIDriver::Find("ItemList/BtnCreate"));
}

TEST_F(RoomScreen, TheRoomListIsRecycledSoTheLastOfManyRoomsCanBeJoined) {
    Open();
    const int64_t now = GameTime::getTime();
    json rooms = json::array();
    for (int i = 0; i < 25; ++i) rooms.push_back(RoomText("r" + std::to_string(i), "h" + std::to_string(i), now + 600, false));
    ASSERT_TRUE(lobby.Reply("listRooms", {{"success", true}, {"rooms", rooms}}));
    ui.Frames(1);
    EXPECT_EQ(Children("ScrollRooms/GridRooms"), RoomModule::WRAP_ROOM_LIMIT);
    ASSERT_EQ(screen->roomInfos.size(), 25u);
    // Every host is called "Host": the rows are told apart by the room each shows.
    auto* wrap = widgets::UIDriver::Find("ScrollRooms/GridRooms")->GetComponent<WrapList>();
    ASSERT_TRUE(wrap);
    auto rowOf = [&](int entry) {
        for (int r = 0; r < RoomModule::WRAP_ROOM_LIMIT; ++r)
            if (wrap->ShownAt(r) == entry) return r;
        return -1;
    };
    EXPECT_EQ(rowOf(24), -1);
    // Dragged up to the list's end: the last room's row comes into view whole.
    for (int i = 0; i < 15; ++i) {
        DragUp(screen->gridRooms.get(), ui);
        ui.Seconds(0.5);
    }
    const int row = rowOf(24);
    ASSERT_GE(row, 0);
    EXPECT_EQ(Children("ScrollRooms/GridRooms"), RoomModule::WRAP_ROOM_LIMIT);
    ui.Seconds(2);  // the list comes to rest: a tap on a moving list is a drag
    // A tap on the row's join button acts on the room it shows now.
    ASSERT_TRUE(ui.Tap("GridRooms/" + std::to_string(row) + "/BtnJoin"));
    lobby.Pump();
    ASSERT_EQ(lobby.Count("joinRoom"), 1);
    EXPECT_EQ(lobby.sent.back().params.value("roomId", ""), "r24");
}

// Left from a room joined far down the list: the list is shown again from its first room.
TEST_F(RoomScreen, TheListShownAgainAfterARoomStartsFromItsFirstRoom) {
    Open();
    const int64_t now = GameTime::getTime();
    json rooms = json::array();
    for (int i = 0; i < 25; ++i) rooms.push_back(RoomText("r" + std::to_string(i), "h" + std::to_string(i), now + 600, false));
    ASSERT_TRUE(lobby.Reply("listRooms", {{"success", true}, {"rooms", rooms}}));
    ui.Frames(1);
    auto* wrap = widgets::UIDriver::Find("ScrollRooms/GridRooms")->GetComponent<WrapList>();
    ASSERT_TRUE(wrap);
    auto rowOf = [&](int entry) {
        for (int r = 0; r < RoomModule::WRAP_ROOM_LIMIT; ++r)
            if (wrap->ShownAt(r) == entry) return r;
        return -1;
    };
    for (int i = 0; i < 15; ++i) {
        DragUp(screen->gridRooms.get(), ui);
        ui.Seconds(0.5);
    }
    ui.Seconds(2);
    const int row = rowOf(24);
    ASSERT_GE(row, 0);
    ASSERT_EQ(rowOf(0), -1);
    ASSERT_TRUE(ui.Tap("GridRooms/" + std::to_string(row) + "/BtnJoin"));
    ASSERT_TRUE(lobby.Reply("joinRoom", {{"success", true}, {"roomId", "r24"}, {"teamMode", 1}}));
    ui.Frames(1);
    ASSERT_TRUE(lobby.Reply("getRoom", {{"success", true}, {"room", RoomText("r24", "h24", now + 600, false)}}));
    ui.Frames(1);
    ASSERT_TRUE(lobby.Reply("listRoomMsg", {{"success", true}, {"messages", json::array()}}));
    ASSERT_TRUE(screen->itemRoom->activeSelf());
    ASSERT_TRUE(ui.Tap("RoomModule/ItemRoom/BtnLeave"));
    ASSERT_TRUE(lobby.Reply("leaveRoom", {{"success", true}, {"roomId", ""}, {"teamMode", 0}}));
    ui.Frames(1);
    ASSERT_TRUE(screen->itemList->activeSelf());
    ASSERT_TRUE(lobby.Reply("listRooms", {{"success", true}, {"rooms", rooms}}));
    ui.Frames(2);
    EXPECT_GE(rowOf(0), 0);
    EXPECT_EQ(TextOf("GridRooms/" + std::to_string(std::max(rowOf(0), 0)) + "/ItemNC/LabelName"), "Host");
    // A timed refresh keeps the place the player dragged the list to.
    for (int i = 0; i < 15; ++i) {
        DragUp(screen->gridRooms.get(), ui);
        ui.Seconds(0.5);
    }
    ui.Seconds(2);
    ASSERT_GE(rowOf(24), 0);
    ui.Seconds(RoomModule::ROOMS_REFRESH_TIME);
    ASSERT_TRUE(lobby.Reply("listRooms", {{"success", true}, {"rooms", rooms}}));
    ui.Frames(2);
    EXPECT_GE(rowOf(24), 0);
    EXPECT_EQ(rowOf(0), -1);
}

TEST_F(RoomScreen, TheHostSeesHisKickAndTheSlotsStandSideBySide) {
    me->roomId = "r9";
    me->teamMode = 1;
    language["ROOM_ACTION_KICK"] = "{0} was kicked";
    Open();
    const int64_t now = GameTime::getTime();
    ASSERT_TRUE(lobby.Reply("getRoom", {{"success", true}, {"room", RoomText("r9", "me", now + 600, false)}}));
    ui.Frames(1);
    ASSERT_TRUE(lobby.Reply("listRoomMsg", {{"success", true}, {"total", 0}, {"messages", json::array()}}));
    ui.Frames(1);
    // Slot i and slot i + 5 at one height, the right column where the room view puts it.
    for (int i = 0; i < 5; ++i) {
        auto* left = widgets::UIDriver::Find("GridPlayers/" + std::to_string(i));
        auto* right = widgets::UIDriver::Find("GridPlayers/" + std::to_string(i + 5));
        ASSERT_TRUE(left && right) << i;
        EXPECT_FLOAT_EQ(left->transform().localPosition().y, right->transform().localPosition().y) << i;
        EXPECT_FLOAT_EQ(right->transform().localPosition().x, 612.0f);
        EXPECT_FLOAT_EQ(right->transform().localPosition().y, 163.0f - 83.0f * static_cast<float>(i));
    }
    EXPECT_EQ(TextOf("GridPlayers/1/ItemInfo/LabelName"), "Two");
    // The host's own kick comes back as a refresh: the room is read again and the line shows.
    RoomModuleMarks::hasNewNotice = true;
    ui.Frames(1);
    ASSERT_TRUE(lobby.Reply("listRoomMsg", {{"success", true}, {"total", 1}, {"messages", {Notice(3, "p2", "Two")}}}));
    json after = json::parse(RoomText("r9", "me", now + 600, false));
    after["players"][1] = {{"status", 0}};
    ASSERT_TRUE(lobby.Reply("getRoom", {{"success", true}, {"room", after.dump()}}));
    ui.Frames(1);
    EXPECT_EQ(checkOuts, 0);
    EXPECT_FALSE(widgets::UIDriver::Find("GridPlayers/1/ItemInfo"));
    // A status the room does not know leaves each slot as it was drawn.
    for (int slot : {0, 1}) {
        SCOPED_TRACE(slot);
        auto* item = widgets::UIDriver::Find("GridPlayers/" + std::to_string(slot));
        ASSERT_TRUE(item);
        auto* bg = item->GetComponent<widgets::Sprite>();
        ASSERT_TRUE(bg);
        const std::string drawn = bg->spriteName;
        const bool info = widgets::UIDriver::Find("GridPlayers/" + std::to_string(slot) + "/ItemInfo") != nullptr;
        RoomPlayer odd;
        odd.status = 7;
        match_ui::DrawMember(item, odd, "me", "item_bg_blue");
        EXPECT_EQ(bg->spriteName, drawn);
        EXPECT_EQ(widgets::UIDriver::Find("GridPlayers/" + std::to_string(slot) + "/ItemInfo") != nullptr, info);
    }
    ASSERT_EQ(screen->roomNoticeMsg.size(), 1u);
    EXPECT_EQ(widgets::Label::StripMarkup(screen->roomNoticeMsg[0]), "Two was kicked");
    auto* grid = widgets::UIDriver::Find("ScrollNotice/GridNotice");
    ASSERT_TRUE(grid);
    ASSERT_EQ(grid->transform().childCount(), 1);
    auto* line = grid->transform().GetChild(0)->gameObject().GetComponent<widgets::Label>();
    ASSERT_TRUE(line);
    EXPECT_EQ(widgets::Label::StripMarkup(line->text()), "Two was kicked");
    EXPECT_EQ(line->width, 580);
    EXPECT_EQ(line->height, 40);
    EXPECT_EQ(line->fontSize, 35);
    EXPECT_EQ(line->overflow, widgets::Overflow::ClampContent);
    EXPECT_EQ(line->pivot, widgets::Pivot::Left);
    EXPECT_FALSE(line->applyGradient);
    EXPECT_EQ(line->printedText(), (std::vector<std::string>{"Two was kicked"}));
    // A line longer than the label shows on one line that ends in an ellipsis.
    line->SetTextRaw("Captain Longname of the Northern Fleet was kicked out of the room");
    const std::vector<std::string> shown = line->printedText();
    ASSERT_EQ(shown.size(), 1u);
    ASSERT_GE(shown[0].size(), 3u);
    EXPECT_EQ(shown[0].substr(shown[0].size() - 3), "\u2026");
    EXPECT_NE(line->Describe().find("\u2026"), std::string::npos);
}

TEST_F(RoomScreen, TheNoticeListShowsItsNewestLines) {
    me->roomId = "r9";
    me->teamMode = 1;
    Open();
    const int64_t now = GameTime::getTime();
    ASSERT_TRUE(lobby.Reply("getRoom", {{"success", true}, {"room", RoomText("r9", "h1", now + 600, false)}}));
    ui.Frames(1);
    json lines = json::array();
    for (int i = 0; i < 5; ++i) lines.push_back(Notice(0, "p2", "Two", "line " + std::to_string(i)));
    ASSERT_TRUE(lobby.Reply("listRoomMsg", {{"success", true}, {"total", 5}, {"messages", lines}}));
    ui.Frames(1);
    const auto seen = [](int line) {
        auto* go = widgets::UIDriver::Find("ScrollNotice/GridNotice/Line" + std::to_string(line));
        return go ? widgets::UIDriver::SeenOf(go->GetComponent<widgets::Label>()) : widgets::UIDriver::Seen::None;
    };
    // Two lines fit the notice area; half a second after the batch it shows the newest.
    ui.Seconds(0.8);
    EXPECT_EQ(seen(4), widgets::UIDriver::Seen::Whole);
    EXPECT_EQ(seen(3), widgets::UIDriver::Seen::Whole);
    EXPECT_EQ(seen(0), widgets::UIDriver::Seen::None);
    EXPECT_TRUE(widgets::UIDriver::TextVisible("Two : line 4"));
    EXPECT_FALSE(widgets::UIDriver::TextVisible("Two : line 1"));
}

// The line a finger holds stays under it, with its own text, as lines come.
TEST_F(RoomScreen, ALineHeldOnTheNoticeListStaysAsNewLinesCome) {
    EnterRoomR9();
    const auto batch = ChatLines;
    ASSERT_TRUE(lobby.Reply("listRoomMsg", {{"success", true}, {"total", 12}, {"messages", batch(0, 12)}}));
    ui.Seconds(0.8);
    const auto at = [](int line) { return widgets::UIDriver::ScreenPointOf("ScrollNotice/GridNotice/Line" + std::to_string(line)); };
    const auto start = at(10);
    ASSERT_TRUE(start);
    // Held after a short pull toward the older lines.
    ui.Press(*start);
    ui.MoveTo(*start + engine::Vector2{0, -10});
    ui.MoveTo(*start + engine::Vector2{0, -20});
    ui.Frames(2);
    const auto held = at(10);
    ASSERT_TRUE(held);
    for (int from : {12, 13, 16}) {
        SCOPED_TRACE(from);
        const int to = from == 13 ? 16 : from + 1;
        RoomModuleMarks::hasNewNotice = true;
        ui.Frames(1);
        ASSERT_TRUE(lobby.Reply("listRoomMsg", {{"success", true}, {"total", to}, {"messages", batch(from, to)}}));
        ui.Seconds(0.8);
        const auto now = at(10);
        ASSERT_TRUE(now);
        EXPECT_NEAR(now->y, held->y, 0.5f);
        EXPECT_EQ(widgets::Label::StripMarkup(TextOf("ScrollNotice/GridNotice/Line10")), "Two : line 10");
    }
    ui.Release();
    // Let go, the list shows the newest lines again.
    RoomModuleMarks::hasNewNotice = true;
    ui.Frames(1);
    ASSERT_TRUE(lobby.Reply("listRoomMsg", {{"success", true}, {"total", 18}, {"messages", batch(17, 18)}}));
    ui.Seconds(1.5);
    EXPECT_TRUE(widgets::UIDriver::TextVisible("Two : line 17"));
}

// A long stay's log: the list shows its newest line, and a player scrolls it back
// to the first line of the log on the same dozen labels.
TEST_F(RoomScreen, TheNoticeListScrollsBackOverTheWholeLog) {
    EnterRoomR9();
    for (int from = 0; from < 40; from += 10) {
        const json lines = ChatLines(from, from + 10);
        if (from > 0) {
            RoomModuleMarks::hasNewNotice = true;
            ui.Frames(1);
        }
        ASSERT_TRUE(lobby.Reply("listRoomMsg", {{"success", true}, {"total", from + 10}, {"messages", lines}}));
        ui.Seconds(0.8);
    }
    EXPECT_EQ(Children("ScrollNotice/GridNotice"), RoomModule::WRAP_NOTICE_LIMIT);
    EXPECT_TRUE(widgets::UIDriver::TextVisible("Two : line 39"));
    EXPECT_FALSE(widgets::UIDriver::TextVisible("Two : line 0"));
    for (int i = 0; i < 20 && !widgets::UIDriver::TextVisible("Two : line 0"); ++i) {
        DragDown(screen->gridNotice.get(), ui);
        ui.Seconds(0.5);
    }
    ui.Seconds(2);
    EXPECT_TRUE(widgets::UIDriver::TextVisible("Two : line 0"));
    EXPECT_EQ(widgets::Label::StripMarkup(TextOf("ScrollNotice/GridNotice/Line0")), "Two : line 0");
    EXPECT_EQ(Children("ScrollNotice/GridNotice"), RoomModule::WRAP_NOTICE_LIMIT);
}

}  // namespace
