// The legion challenge rooms: the result each legion reads, what a notice
// batch means without kicks, and the view through its template against a
// lobby the test answers: finished rooms kept past their expiry, waiting ones
// dropped at it, the push refresh held while a list read is out, the join
// and the battle start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/GameCoreSeam.h"
#include "core/GameTime.h"
#include "core/ResourceLoader.h"
#include "engine/Registry.h"
#include "lobby/match/ChallengeModule.h"
#include "lobby/match/MatchPop.h"
#include "session/LobbyMarks.h"
#include "session/MasterSeam.h"
#include "session/Player.h"
#include "session/PlayerSession.h"
#include "tests/lobby/legion/StubLobby.h"
#include "tests/lobby/match/ListDrag.h"
#include "tests/ui/ShellFixture.h"
#include "ui/ScreenCheck.h"
#include "widgets/Driver.h"
#include "widgets/InputField.h"
#include "widgets/Label.h"
#include "widgets/ScrollView.h"

namespace {

using nlohmann::json;

// The name is the same for each notice, so the cases differ only in the action and in whose id it
// carries. The default id "x" matches no player or legion id used in these tests.
RoomNotice N(int action, const std::string& id = "x") {
    RoomNotice n;
    n.action = action;
    n.id = id;
    n.name = "Someone";
    return n;
}

// Winner 1 is the source legion and 2 the target, so the same room reads as VICTORY for one legion
// and DEFEAT for the other. A draw (0) has no child of its own: both legions get the LabelDefeat
// child with the text key DRAW.
TEST(ChallengeRules, ResultSeenFromEachLegionAndNoticesWithoutKicks) {
    struct Case {
        int winner;
        const char* own;
        const char* child;
        const char* key;
    };
    const std::vector<Case> cases = {
        {1, "src", "LabelWin", "VICTORY"},  {1, "tgt", "LabelDefeat", "DEFEAT"},
        {2, "src", "LabelDefeat", "DEFEAT"}, {2, "tgt", "LabelWin", "VICTORY"},
        {0, "src", "LabelDefeat", "DRAW"},   {0, "tgt", "LabelDefeat", "DRAW"},
    };
    RoomInfo room;
    // The ids are written through this pointer, so it needs its object first.
    room.challengeInfo = std::make_shared<ChallengeInfo>();
    room.challengeInfo->sourceId = "src";
    room.challengeInfo->targetId = "tgt";
    for (const Case& c : cases) {
        room.winner = c.winner;
        const auto [child, key] = ChallengeModule::ResultOf(room, c.own);
        EXPECT_EQ(child, c.child) << c.winner << c.own;
        EXPECT_EQ(key, c.key) << c.winner << c.own;
    }
    using O = RoomModule::Outcome;
    EXPECT_EQ(ChallengeModule::NoticeOutcome({N(3, "me")}), O::Changed);  // an own kick does not remove
    // A battle outranks a dissolution in the same batch: actions 4 and 6 together give Battle,
    // while 4 with a chat line gives Leave.
    EXPECT_EQ(ChallengeModule::NoticeOutcome({N(4), N(6)}), O::Battle);
    EXPECT_EQ(ChallengeModule::NoticeOutcome({N(0), N(4)}), O::Leave);
    EXPECT_EQ(ChallengeModule::NoticeOutcome({N(0)}), O::None);
    // An own kick yields no line at all, in step with NoticeOutcome not treating it as a removal.
    // For another player's join only the presence of a line is checked, not its wording.
    EXPECT_EQ(ChallengeModule::NoticeLine(N(3, "me"), "me"), "");
    EXPECT_NE(ChallengeModule::NoticeLine(N(1, "p2"), "me"), "");
}

// Holds the one player whose room id, mode and clan steer the module. The seams only count
// check-ins, check-outs and battle starts, so a test can tell that a step was taken without the
// step running.
struct ChallengeScreen : ShellFixture {
    std::shared_ptr<Player> me = std::make_shared<Player>();
    StubLobby lobby;
    int checkIns = 0, checkOuts = 0, battles = 0;
    ChallengeModule* screen = nullptr;

    void SetUp() override {
        ShellFixture::SetUp();
        // Done before a test calls Open, which looks for the ChallengeModule component on the
        // object built from the template.
        RegisterMatchComponents(engine::ComponentRegistry::Instance());
        me->id = "me";
        // The same id as the targetId in RoomText: the own legion is the challenged one, so it is
        // drawn on the ally side and a room won by the source is its defeat.
        me->clan = "tgt";
        PlayerSession::player = me;
        lobby.Install();
        // Reads the player at each call, so the answer turns true once he has a room id with mode
        // 2 and false again as soon as the check-out below clears them.
        FlowSeam::checkInChallenge = [this] { return me->teamMode == 2 && !me->roomId.empty(); };
        MasterSeam::sendRoomCheckIn = [this] { ++checkIns; };
        MasterSeam::sendCheckOut = [this] {
            ++checkOuts;
            me->roomId.clear();
            me->teamMode = 0;
            ChallengeModuleMarks::roomCountdownTime = 0;
        };
        MasterSeam::forwardRoomToBattle = [this] { ++battles; };
        // The marks are static and outlive a test. They are reset here and again in TearDown, so a
        // refresh left raised by one test cannot trigger a read in the next.
        ChallengeModuleMarks::hasNewNotice = ChallengeModuleMarks::listRoomsRefresh = false;
        ChallengeModuleMarks::roomCountdownTime = 0;
    }
    void TearDown() override {
        // The lambdas in the seams capture this fixture, so they are taken out before it is
        // destroyed; a later call would otherwise reach a dead object.
        FlowSeam::checkInChallenge = nullptr;
        MasterSeam::Clear();
        lobby.Remove();
        PlayerSession::player.reset();
        ChallengeModuleMarks::hasNewNotice = ChallengeModuleMarks::listRoomsRefresh = false;
        ChallengeModuleMarks::roomCountdownTime = 0;
        ShellFixture::TearDown();
    }
    void Open() {
        engine::GameObject* go = ResourceLoader::CreateAndInitObject(ChallengeModule::TEMPLATE, &panelGo->transform());
        screen = go ? go->GetComponent<ChallengeModule>() : nullptr;
        ASSERT_TRUE(screen);
        screen->Show(nullptr);
        ui.Frames(2);
        // Sends what Show queued, so after Open the first listChallengeRooms is out and waits for
        // the test's Reply.
        lobby.Pump();
    }
    // Builds a room as the lobby carries it: JSON text inside the reply, not a nested object. Here
    // ts is the expiry in the clock of GameTime::getTime, and status is 0 for waiting, 1 for in
    // battle and 2 for finished. Of the ten slots only 0 (the source's captain) and 5 (the
    // target's) are taken.
    static std::string RoomText(const std::string& id, int64_t ts, int status, int winner = 0) {
        json slots = json::array();
        for (int i = 0; i < 10; ++i) {
            json p = {{"status", i == 0 || i == 5 ? 1 : 0}};
            if (i == 0) p.update({{"id", "h"}, {"name", "[ff0000]Src"}});
            if (i == 5) p.update({{"id", "t1"}, {"name", "Tgt"}});
            slots.push_back(p);
        }
        return json{{"roomId", id}, {"leader", "h"}, {"ts", ts}, {"players", slots},
                    {"challengeStatus", status}, {"winner", winner},
                    {"challengeInfo", {{"sourceId", "src"}, {"sourceName", "Source"}, {"targetId", "tgt"},
                                       {"targetName", "Target"}}}}
            .dump();
    }
    static std::string TextOf(const std::string& path) {
        auto* go = widgets::UIDriver::Find(path);
        auto* l = go ? go->GetComponent<widgets::Label>() : nullptr;
        return l ? l->text() : "<none>";
    }
    // Gives -1 for a missing grid, so that it differs from a grid with no rows.
    static int Children(const std::string& path) {
        auto* go = widgets::UIDriver::Find(path);
        return go ? go->transform().childCount() : -1;
    }
};

// A captain's and a legion's names in a challenge room's card are their own
// text: shown as written.
TEST_F(ChallengeScreen, APlayersNameInASlotStandsAsWritten) {
    Open();
    // RoomText returns text, so it is parsed, changed and dumped again to give the room a name
    // with a colour tag.
    json room = json::parse(RoomText("w1", GameTime::getTime() + 60, 0));
    room["challengeInfo"]["sourceName"] = "[00ff00]Source";
    ASSERT_TRUE(lobby.Reply("listChallengeRooms", {{"success", true}, {"rooms", {room.dump()}}}));
    ui.Frames(1);
    // Unlike TextOf this reads processedText: the test is about what the label makes of the
    // brackets, not which string it was handed.
    const auto shown = [](const std::string& path) {
        auto* go = widgets::UIDriver::Find(path);
        auto* l = go ? go->GetComponent<widgets::Label>() : nullptr;
        return l ? l->processedText() : "<none>";
    };
    EXPECT_EQ(shown("GridRooms/0/SpriteBg/GridEnemy/0/ItemHasPlayer/LabelPlayerName"), "[ff0000]Src");
    EXPECT_EQ(shown("GridRooms/0/SpriteBg/TeamEnemy/LabelTeamName"), "[00ff00]Source");
}

TEST_F(ChallengeScreen, ListKeepsResultsDropsExpiredWaitingRoomsAndHoldsThePushRefresh) {
    Open();
    ASSERT_EQ(lobby.Count("listChallengeRooms"), 1);
    EXPECT_EQ(lobby.sent.back().params.value("clanId", "?"), "tgt");
    const int64_t now = GameTime::getTime();
    // With now = 1000, w1 expires at 1002 and stays, while w2 expired at 999 and is dropped. f1
    // and b1 expired at 900 but are kept, because the expiry counts for waiting rooms only. That
    // leaves rows 0 to 2 as w1, f1 and b1.
    ASSERT_TRUE(lobby.Reply("listChallengeRooms",
                            {{"success", true},
                             {"rooms", {RoomText("w1", now + 2, 0), RoomText("w2", now - 1, 0),
                                        RoomText("f1", now - 100, 2, 1), RoomText("b1", now - 100, 1)}}}));
    ui.Frames(1);
    ASSERT_EQ(Children("ScrollRooms/GridRooms"), 3);
    // The own legion is the target: its side is the ally's, slots 5 to 9.
    EXPECT_EQ(TextOf("GridRooms/0/SpriteBg/TeamAlly/LabelTeamName"), "Target");
    EXPECT_EQ(TextOf("GridRooms/0/SpriteBg/GridAlly/0/ItemHasPlayer/LabelPlayerName"), "Tgt");
    EXPECT_EQ(TextOf("GridRooms/0/SpriteBg/GridEnemy/0/ItemHasPlayer/LabelPlayerName"), "[ff0000]Src");
    // f1 was won by legion 1, the source, so the target's player reads DEFEAT.
    EXPECT_TRUE(widgets::UIDriver::Find("GridRooms/1/SpriteBg/ItemResult/LabelDefeat"));
    EXPECT_EQ(TextOf("GridRooms/1/SpriteBg/ItemResult/LabelDefeat"), "DEFEAT");
    EXPECT_FALSE(widgets::UIDriver::Find("GridRooms/1/SpriteBg/ItemBattle"));
    EXPECT_FALSE(widgets::UIDriver::Find("GridRooms/2/SpriteBg/ItemResult"));
    // Three cards are drawn but one entry is held: only the waiting w1, which is the one that can
    // still expire.
    EXPECT_EQ(screen->roomInfoDic.size(), 1u);

    // A push while a read is out stays raised and is served after that read.
    ChallengeModuleMarks::listRoomsRefresh = true;
    ui.Frames(1);
    lobby.Pump();
    ASSERT_EQ(lobby.Count("listChallengeRooms"), 2);
    // Raised a second time while read number two is unanswered. The count must stay at 2 and the
    // mark must stay up, or the push would be lost.
    ChallengeModuleMarks::listRoomsRefresh = true;
    ui.Frames(2);
    lobby.Pump();
    EXPECT_EQ(lobby.Count("listChallengeRooms"), 2);
    EXPECT_TRUE(ChallengeModuleMarks::listRoomsRefresh);
    // A refused read does not leave the view waiting for ever.
    ASSERT_TRUE(lobby.Reply("listChallengeRooms", {{"success", false}}));
    EXPECT_FALSE(screen->isLoadingRooms);

    // The waiting room goes at its expiry.
    ASSERT_EQ(Children("ScrollRooms/GridRooms"), 3);
    // Lowered so that the next frame starts no push refresh and the lost row can come from the
    // expiry alone.
    ChallengeModuleMarks::listRoomsRefresh = false;
    // Lowering timeDif moves getTime forward: now + 3 is past w1's now + 2. It is put back right
    // after the frame because the clock is shared with other tests.
    GameTime::timeDif -= 3;  // the server clock three seconds on
    ui.Frames(1);
    GameTime::timeDif += 3;
    EXPECT_EQ(screen->roomInfoDic.size(), 0u);
    // The cards of f1 and b1 remain; the refused read had not cleared them either.
    EXPECT_EQ(Children("ScrollRooms/GridRooms"), 2);
}

TEST_F(ChallengeScreen, JoinRoomWithoutHostMenuAndTheBattleStart) {
    FlowSeam::checkInRoom = [] { return true; };
    Open();
    const int64_t now = GameTime::getTime();
    ASSERT_TRUE(lobby.Reply("listChallengeRooms", {{"success", true}, {"rooms", {RoomText("w1", now + 600, 0)}}}));
    ui.Frames(1);
    // In a custom room: refused here.
    ASSERT_TRUE(ui.Tap("GridRooms/0/SpriteBg/BtnJoin"));
    lobby.Pump();
    EXPECT_EQ(lobby.Count("joinChallengeRoom"), 0);
    FlowSeam::checkInRoom = nullptr;
    ASSERT_TRUE(ui.Tap("GridRooms/0/SpriteBg/BtnJoin"));
    lobby.Pump();
    ASSERT_EQ(lobby.Count("joinChallengeRoom"), 1);
    // Joining takes two answers: this one gives the room id and mode 2, and the room read that
    // follows brings the slots.
    ASSERT_TRUE(lobby.Reply("joinChallengeRoom", {{"success", true}, {"roomId", "w1"}, {"teamMode", 2}}));
    ASSERT_TRUE(lobby.Reply("getChallengeRoom", {{"success", true}, {"room", RoomText("w1", now + 600, 0)}}));
    ui.Frames(1);
    EXPECT_EQ(checkIns, 1);
    // Open slots are drawn too, so all ten are there with only two players in the room.
    EXPECT_EQ(Children("ItemRoom/GridPlayers"), 10);
    EXPECT_FALSE(widgets::UIDriver::Find("GridPlayers/0/BtnOption"));
    EXPECT_FALSE(widgets::UIDriver::Find("ItemRoom/BtnBattle"));

    // An own kick keeps the player in; the battle notice starts the road.
    ui.Frames(1);
    // This read went out on entry, without hasNewNotice being raised. The own kick counts as
    // Changed, so the room is read once more, and that is the getChallengeRoom answered below.
    ASSERT_TRUE(lobby.Reply("listRoomMsg", {{"success", true}, {"total", 1},
                                             {"messages", {json{{"action", 3}, {"id", "me"}}.dump()}}}));
    EXPECT_EQ(checkOuts, 0);
    EXPECT_TRUE(screen->roomNoticeMsg.empty());
    ASSERT_TRUE(lobby.Reply("getChallengeRoom", {{"success", true}, {"room", RoomText("w1", now + 600, 0)}}));
    // A chat line goes once its input is left (here by the keyboard's return key), with the room's mode.
    ASSERT_TRUE(ui.Tap("ItemRoom/BtnChat/Input"));
    auto* field = widgets::UIDriver::Find("ItemRoom/BtnChat/Input")->GetComponent<widgets::InputField>();
    field->Insert("for the legion");
    ui.Key(engine::KeyCode::Return);
    lobby.Pump();
    ASSERT_EQ(lobby.Count("newRoomMsg"), 1);
    EXPECT_EQ(lobby.sent.back().params.value("chatMsg", ""), "for the legion");
    EXPECT_EQ(lobby.sent.back().params.value("teamMode", 0), 2);
    EXPECT_FALSE(field->isSelected());
    ASSERT_TRUE(lobby.Reply("newRoomMsg", {{"success", true}}));
    // After the read on entry, a further one is started by raising this mark, as a push would.
    ChallengeModuleMarks::hasNewNotice = true;
    ui.Frames(1);
    ASSERT_TRUE(lobby.Reply("listRoomMsg", {{"success", true}, {"total", 2},
                                             {"messages", {json{{"action", 6}, {"id", "h"}}.dump()}}}));
    EXPECT_EQ(battles, 1);
}

// Four waiting rooms: the list scrolls in its own clipped area between the tips and the
// "CHALLENGE_LIST" button, clear of both, and a new read starts it from its top again.
TEST_F(ChallengeScreen, RoomsScrollInTheirAreaAndANewReadStartsAtTheTop) {
    Open();
    // Ten minutes to expiry keeps all four waiting rooms in the list for the whole test.
    const int64_t now = GameTime::getTime();
    const json rooms = {RoomText("w1", now + 600, 0), RoomText("w2", now + 600, 0), RoomText("w3", now + 600, 0),
                        RoomText("w4", now + 600, 0)};
    ASSERT_TRUE(lobby.Reply("listChallengeRooms", {{"success", true}, {"rooms", rooms}}));
    ui.Frames(2);
    ASSERT_EQ(Children("ScrollRooms/GridRooms"), 4);
    std::string found;
    // The findings are joined into one string, so a failure prints each of them.
    for (const auto& f : CheckGameScreen()) found += f.Line() + "\n";
    EXPECT_EQ(found, "");
    engine::GameObject* grid = widgets::UIDriver::Find("ScrollRooms/GridRooms");
    auto* view = grid ? grid->GetComponentInParent<widgets::ScrollView>() : nullptr;
    ASSERT_TRUE(view);
    // Measured in world space, so the movement shows whether the grid itself or a parent of it is
    // shifted.
    auto y = [grid] { return grid->transform().TransformPoint({0, 0, 0}).y; };
    const float top = y();
    DragUp(grid, ui);
    ui.Frames(30);
    // Proves that the drag moved the list; without it the last check would also pass on a list
    // that never scrolled.
    ASSERT_GT(y(), top + 0.1f);
    ChallengeModuleMarks::listRoomsRefresh = true;
    ui.Frames(1);
    // The same four rooms come back, so the return to the top is due to the new read and not to
    // changed content.
    ASSERT_TRUE(lobby.Reply("listChallengeRooms", {{"success", true}, {"rooms", rooms}}));
    ui.Frames(2);
    EXPECT_NEAR(y(), top, 0.01f);
}

}  // namespace
