// The battle record list on the lobby's battle page, through taps: pages of
// the replay list as the rows come into view, a reload when the server's list
// changed, watched marks, and a watch tap that hands the recording to the
// replay and keeps the id among the watched.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <set>

#include "core/GameCoreSeam.h"
#include "core/KeelhornFileMgr.h"
#include "core/ShipDB.h"
#include "lobby/root/BattlePanel.h"
#include "lobby/root/BattleRecordPop.h"
#include "session/LobbyMarks.h"
#include "session/OutsiderIO.h"
#include "session/OutsiderIOReplies.h"
#include "session/Player.h"
#include "ui/ScreenCheck.h"
#include "engine/Input.h"
#include "platform/host/HostDevice.h"
#include "tests/lobby/root/LobbyFixture.h"
#include "engine/Testing.h"
#include "ui/UIServices.h"
#include "widgets/EventSystem.h"

namespace {

using json = nlohmann::json;

json Entry(const std::string& id, int winner) {
    auto team = [](int n) {
        return json{{"name", "Legion " + std::to_string(n)}, {"region", n == 1 ? "BC" : ""},
                    {"players", json::array({json{{"name", "Captain " + std::to_string(n)}, {"region", ""}, {"shipId", 1},
                                                  {"shipLevel", 1}, {"partsLvl", {1, 0, 0, 0}}}})}};
    };
    return json{{"battleId", id}, {"team1", team(1)}, {"team2", team(2)}, {"winner", winner},
                {"timestamp", 1'800'000'000 - 120}, {"map", 1}, {"gameMode", 1}};
}

json Page(int page, int count, int size, const std::string& version, const std::string& prefix = "b") {
    json list = json::array();
    for (int i = 0; i < count; ++i) list.push_back(Entry(prefix + std::to_string(page * size + i), i % 3));
    return json{{"success", true}, {"replays", list}, {"pageIdx", page}, {"pageSize", size}, {"listVersion", version}};
}

class RecordList : public LobbyFixture {
protected:
    void SetUp() override {
        LobbyFixture::SetUp();
        BattlePanel::continueShowRecord = false;
        FlowSeam::toReplay = [this](std::string c) { content = std::move(c); };
    }
    void TearDown() override {
        FlowSeam::toReplay = nullptr;
        BattlePanel::continueShowRecord = false;
        LobbyFixture::TearDown();
    }
    // A point of the list's own area, beside the rows, to drag it by.
    static std::optional<engine::Vector2> Grip() {
        const std::string area = "PopBattleRecord/SpriteBg/ScrollItemRecord";
        const auto centre = widgets::UIDriver::ScreenPointOf(area);
        if (!centre) return std::nullopt;
        for (float dx = 0.0f; dx < 2000.0f; dx += 4.0f) {
            const engine::Vector2 p{centre->x - dx, centre->y};
            if (widgets::UIDriver::ObjectAt(p) == widgets::UIDriver::Find(area)) return p;
        }
        return std::nullopt;
    }
    BattleRecordPop* Open() {
        OpenLobby();
        ui.Seconds(1);
        if (!ui.Tap("BtnRecord")) return nullptr;
        ui.Frames(3);
        return Pop();
    }
    static BattleRecordPop* Pop() {
        engine::GameObject* go = widgets::UIDriver::Find("PopBattleRecord");
        return go ? go->GetComponent<BattleRecordPop>() : nullptr;
    }
    static std::string Row(int i, const std::string& path) {
        return "PopBattleRecord/SpriteBg/ScrollItemRecord/WrapRecord/ItemRecord" + std::to_string(i) + "/" + path;
    }
    std::string content;
};

TEST_F(RecordList, PagesLoadAsTheLastRowComesIntoViewAndAShortPageEndsPaging) {
    Queue("listReplays", Page(0, 20, 20, "v1"));
    BattleRecordPop* pop = Open();
    ASSERT_TRUE(pop);
    EXPECT_EQ(LastBody("listReplays")["pageIdx"], 0);
    EXPECT_EQ(pop->replays.size(), 20u);
    EXPECT_EQ(pop->pageIndex, 1);
    EXPECT_TRUE(pop->canLoadNextPage);
    EXPECT_EQ(Sent("listReplays"), 1);
    EXPECT_FALSE(widgets::UIDriver::Find(Row(5, "")));  // five row objects at most
    EXPECT_EQ(LabelText(Row(0, "ItemTop/TableRegionA/LabelLegion")), "Legion 1");
    EXPECT_EQ(LabelText(Row(0, "ItemTeamB/Slot0/ItemName/LabelName")), "Captain 2");
    EXPECT_FALSE(Shown(Row(0, "ItemTeamA/Slot1")));
    // Rows 15..19 come into view: the last loaded one asks for page 1.
    Queue("listReplays", Page(1, 7, 20, "v1"));
    pop->ScrollTo(15);
    ui.Frames(3);
    EXPECT_EQ(Sent("listReplays"), 2);
    EXPECT_EQ(LastBody("listReplays")["pageIdx"], 1);
    EXPECT_EQ(pop->replays.size(), 27u);
    EXPECT_FALSE(pop->canLoadNextPage);
    EXPECT_FALSE(pop->isNextPageLoading);
    pop->ScrollTo(40);  // clamped to the end; nothing more to ask
    ui.Frames(3);
    EXPECT_EQ(pop->FirstShown(), 27 - pop->VisibleRows());
    EXPECT_EQ(Sent("listReplays"), 2);
}

// While the first page loads, its loading row is seen over the list's background.
TEST_F(RecordList, TheFirstPagesLoadingRowIsDrawnOverTheList) {
    holdPaths = {"listReplays"};
    ASSERT_TRUE(Open());
    ASSERT_EQ(Sent("listReplays"), 1);
    ASSERT_TRUE(Shown("PopBattleRecord/SpriteBg/ItemLoading"));
    const auto* bg = widgets::UIDriver::Find("PopBattleRecord/SpriteBg")->GetComponent<widgets::Widget>();
    ASSERT_TRUE(bg);
    auto row = widgets::UIDriver::Find("PopBattleRecord/SpriteBg/ItemLoading")->GetComponentsInChildren<widgets::Widget>();
    ASSERT_FALSE(row.empty());
    for (const auto* w : row) EXPECT_GT(w->depth, bg->depth) << w->gameObject().name;
    Release("listReplays");
    ui.Frames(2);
}

// The list closed and opened again while its first ask still waits behind another background
// request: the second ask is dropped as the same one, and the first one's answer goes to the
// closed list. The open list keeps its loading row and asks again once the first has gone out.
TEST_F(RecordList, AFirstPageDroppedAsADuplicateIsAskedAgainOnceTheWaitingOneIsOut) {
    holdPaths = {"listTopPlayer"};
    OpenLobby();
    ui.Seconds(1);
    OutsiderIO::ListTopPlayerMsg(nullptr, "p-1", "LOCAL", 0);  // on its way, unanswered
    ui.Frames(2);
    ASSERT_TRUE(ui.Tap("BtnRecord"));
    ui.Frames(3);
    ASSERT_TRUE(ui.Tap("PopBattleRecord/SpriteBg/BtnClose"));
    ui.Frames(2);
    ASSERT_FALSE(Pop());
    ASSERT_TRUE(ui.Tap("BtnRecord"));
    ui.Seconds(1.5);
    BattleRecordPop* pop = Pop();
    ASSERT_TRUE(pop);
    EXPECT_EQ(Sent("listReplays"), 0);
    EXPECT_TRUE(Shown("PopBattleRecord/SpriteBg/ItemLoading"));
    holdPaths.clear();
    Queue("listReplays", Page(0, 5, 5, "v1", "old"));
    Queue("listReplays", Page(0, 3, 5, "v1"));
    Release("listTopPlayer");
    ui.Seconds(2);
    EXPECT_EQ(Sent("listReplays"), 2);
    EXPECT_FALSE(pop->isInitLoading);
    EXPECT_FALSE(Shown("PopBattleRecord/SpriteBg/ItemLoading"));
    ASSERT_EQ(pop->replays.size(), 3u);
    EXPECT_EQ(pop->replays[0].battleId, "b0");
    ui.Seconds(2);
    EXPECT_EQ(Sent("listReplays"), 2);
}

TEST_F(RecordList, AChangedListReloadsFromTheFirstPageAndAFailedPageCanBeAskedAgain) {
    Queue("listReplays", Page(0, 5, 5, "v1"));
    BattleRecordPop* pop = Open();
    ASSERT_TRUE(pop);
    // All five rows are in view: the last one asked for page 1 at once. The
    // refusal ends that load, so the same row can ask again.
    EXPECT_EQ(Sent("listReplays"), 2);
    EXPECT_EQ(LastBody("listReplays")["pageIdx"], 1);
    EXPECT_FALSE(pop->isNextPageLoading);
    EXPECT_FALSE(Shown("PopBattleRecord/SpriteBg/ItemLoadingFooter"));
    // The list changed on the server meanwhile: the page comes with a new version.
    Queue("listReplays", Page(1, 5, 5, "v2", "n"));
    Queue("listReplays", Page(0, 3, 5, "v2", "n"));
    pop->ScrollTo(0);
    ui.Frames(6);
    EXPECT_EQ(Sent("listReplays"), 4);
    EXPECT_EQ(LastBody("listReplays")["pageIdx"], 0);
    ASSERT_EQ(pop->replays.size(), 3u);
    EXPECT_EQ(pop->replays[0].battleId, "n0");
    EXPECT_EQ(pop->listVersion, "v2");
    EXPECT_FALSE(pop->canLoadNextPage);
    EXPECT_FALSE(widgets::UIDriver::Find(Row(3, "")));
}

// A first page answered for another page is asked again once; a server that keeps
// answering the wrong page is not asked on and on: the list says its answer could not
// be read, and opening it again asks afresh.
TEST_F(RecordList, AFirstPageAnsweredForAnotherPageIsAskedAgainOnlyOnce) {
    for (int i = 0; i < 8; ++i) Queue("listReplays", Page(5, 2, 10, "v1"));
    BattleRecordPop* pop = Open();
    ASSERT_TRUE(pop);
    ui.Frames(20);
    EXPECT_EQ(Sent("listReplays"), 2);
    EXPECT_FALSE(pop->isInitLoading);
    EXPECT_TRUE(pop->replays.empty());
    EXPECT_EQ(warnings, (std::vector<std::string>{outsider_replies::kUnreadableText}));
    ASSERT_TRUE(ui.Tap("PopBattleRecord/SpriteBg/BtnClose"));
    ui.Frames(3);
    replies["listReplays"].clear();
    Queue("listReplays", Page(5, 2, 10, "v1"));
    Queue("listReplays", Page(0, 2, 10, "v1"));
    ASSERT_TRUE(ui.Tap("BtnRecord"));
    ui.Frames(6);
    ASSERT_TRUE(Pop());
    EXPECT_EQ(Sent("listReplays"), 4);
    EXPECT_EQ(Pop()->replays.size(), 2u);
}

TEST_F(RecordList, WatchingMarksTheRowAndHandsTheRecordingToTheReplay) {
    // b1 has been watched: its result shows; b0 and b2 have not.
    KeelhornFileMgr::Instance().SaveViewRecord({"b1"});
    Queue("listReplays", Page(0, 3, 20, "v1"));
    BattleRecordPop* pop = Open();
    ASSERT_TRUE(pop);
    EXPECT_EQ(LabelText(Row(0, "ItemTop/TableRegionA/LabelResult")), "");  // unwatched draw
    EXPECT_EQ(LabelText(Row(0, "ItemTop/TableRegionB/LabelResult")), "");
    EXPECT_EQ(LabelText(Row(1, "ItemTop/TableRegionA/LabelResult")), "VICTORY");
    EXPECT_EQ(LabelText(Row(1, "ItemTop/TableRegionB/LabelResult")), "");
    EXPECT_EQ(LabelText(Row(1, "LabelView")), "REPLAY_WATCHED");
    EXPECT_EQ(LabelText(Row(0, "LabelView")), "");

    // A failed download leaves everything as it was and lifts the mask.
    Queue("getReplayContent", json{{"success", false}, {"errorCode", 13}});
    ASSERT_TRUE(ui.Tap(Row(0, "ItemBottom/BtnGet")));
    ui.Frames(3);
    EXPECT_EQ(LastBody("getReplayContent")["battleId"], "b0");
    EXPECT_TRUE(content.empty());
    EXPECT_EQ(KeelhornFileMgr::Instance().LoadViewRecord(), (std::vector<std::string>{"b1"}));

    Queue("getReplayContent", json{{"success", true}, {"replayContent", "QUJD"}});
    ASSERT_TRUE(ui.Tap(Row(0, "ItemBottom/BtnGet")));
    ui.Frames(3);
    EXPECT_EQ(content, "QUJD");
    EXPECT_TRUE(BattlePanel::continueShowRecord);
    EXPECT_EQ(KeelhornFileMgr::Instance().LoadViewRecord(), (std::vector<std::string>{"b1", "b0"}));
    // Watching b1 again neither moves it nor adds it twice.
    Queue("getReplayContent", json{{"success", true}, {"replayContent", "QUJD"}});
    ASSERT_TRUE(ui.Tap(Row(1, "ItemBottom/BtnGet")));
    ui.Frames(3);
    EXPECT_EQ(KeelhornFileMgr::Instance().LoadViewRecord(), (std::vector<std::string>{"b1", "b0"}));
}

// Back from a replay whose recording held no battle (it left on its own):
// the reopened list says the answer could not be read, once.
TEST_F(RecordList, BackFromAnUnplayableRecordingTheListSaysSoOnce) {
    BattlePanelMarks::replayUnplayable = true;
    Queue("listReplays", Page(0, 3, 20, "v1"));
    BattleRecordPop* pop = Open();
    ASSERT_TRUE(pop);
    EXPECT_EQ(warnings, (std::vector<std::string>{outsider_replies::kUnreadableText}));
    EXPECT_FALSE(BattlePanelMarks::replayUnplayable);
    ASSERT_TRUE(ui.Tap("PopBattleRecord/SpriteBg/BtnClose"));
    ui.Frames(3);
    Queue("listReplays", Page(0, 3, 20, "v1"));
    ASSERT_TRUE(ui.Tap("BtnRecord"));
    ui.Frames(3);
    EXPECT_EQ(warnings.size(), 1u);
}

// A replay that left unplayed takes its row off the watched list again, so
// the row keeps the battle's result hidden; one watched before keeps its mark.
TEST_F(RecordList, ARecordingThatCouldNotBePlayedIsNotMarkedWatched) {
    KeelhornFileMgr::Instance().SaveViewRecord({"b1"});
    Queue("listReplays", Page(0, 3, 20, "v1"));
    ASSERT_TRUE(Open());
    for (int row : {0, 1}) {
        SCOPED_TRACE(row);
        Queue("getReplayContent", json{{"success", true}, {"replayContent", ""}});
        ASSERT_TRUE(ui.Tap(Row(row, "ItemBottom/BtnGet")));
        ui.Frames(3);
        // The replay left for the lobby: its list opens again.
        BattlePanelMarks::replayUnplayable = true;
        ASSERT_TRUE(ui.Tap("PopBattleRecord/SpriteBg/BtnClose"));
        ui.Frames(3);
        Queue("listReplays", Page(0, 3, 20, "v1"));
        ASSERT_TRUE(ui.Tap("BtnRecord"));
        ui.Frames(3);
        EXPECT_EQ(KeelhornFileMgr::Instance().LoadViewRecord(), (std::vector<std::string>{"b1"}));
        EXPECT_EQ(LabelText(Row(0, "ItemTop/TableRegionA/LabelResult")), "");
        EXPECT_EQ(LabelText(Row(0, "LabelView")), "");
        EXPECT_EQ(LabelText(Row(1, "LabelView")), "REPLAY_WATCHED");
    }
}

// Each row in its own place, and a tap on a row's button watches that row's
// replay, for a list shorter than the rows and for one the list is dragged
// through to its end.
TEST_F(RecordList, EveryRowsWatchButtonPlaysItsOwnRecording) {
    for (int count : {3, 8}) {
        SCOPED_TRACE(count);
        TearDown();
        SetUp();
        Queue("listReplays", Page(0, count, 20, "v1"));
        BattleRecordPop* pop = Open();
        ASSERT_TRUE(pop);
        ASSERT_EQ(pop->replays.size(), static_cast<size_t>(count));
        const std::optional<engine::Vector2> grip = Grip();
        ASSERT_TRUE(grip);
        std::set<std::string> watched;
        for (int drag = 0; drag < 10; ++drag) {
            const int first = pop->FirstShown();
            std::vector<float> ys;
            for (int i = 0; i < pop->VisibleRows() && first + i < count; ++i) {
                SCOPED_TRACE(testing::Message() << "row " << i << " from " << first);
                const std::string btn = Row(i, "ItemBottom/BtnGet");
                const auto at = widgets::UIDriver::ScreenPointOf(btn);
                ASSERT_TRUE(at);
                for (float y : ys) EXPECT_GT(std::fabs(at->y - y), 100.0f);  // rows apart, one above the other
                ys.push_back(at->y);
                EXPECT_EQ(LabelText(Row(i, "ItemBottom/LabelTime")) != "", true);
                const std::string id = "b" + std::to_string(first + i);
                Queue("getReplayContent", json{{"success", true}, {"replayContent", "QUJD" + id}});
                content.clear();
                ASSERT_TRUE(ui.Tap(*at));
                ui.Frames(3);
                EXPECT_EQ(LastBody("getReplayContent")["battleId"], id);
                EXPECT_EQ(content, "QUJD" + id);
                watched.insert(id);
            }
            // Rows past the list's area are out of sight.
            EXPECT_FALSE(widgets::UIDriver::Find(Row(pop->VisibleRows(), "")));
            if (first + pop->VisibleRows() >= count) break;
            ui.Drag(*grip, {grip->x, grip->y + 400.0f}, 8);
            ui.Frames(2);
            EXPECT_GT(pop->FirstShown(), first);
        }
        EXPECT_EQ(watched.size(), static_cast<size_t>(count));
        const auto kept = KeelhornFileMgr::Instance().LoadViewRecord();
        EXPECT_EQ(kept.size(), static_cast<size_t>(count));
    }
}

// A drag as long as the rows lie apart on the screen moves the list by one row.
TEST_F(RecordList, ADragOfOneRowsSpacingMovesTheListByOneRow) {
    Queue("listReplays", Page(0, 8, 20, "v1"));
    BattleRecordPop* pop = Open();
    ASSERT_TRUE(pop);
    ui.Seconds(1);  // the pop-up's opening scale has run
    const auto r0 = widgets::UIDriver::ScreenPointOf(Row(0, "ItemBottom/BtnGet"));
    const auto r1 = widgets::UIDriver::ScreenPointOf(Row(1, "ItemBottom/BtnGet"));
    ASSERT_TRUE(r0 && r1);
    const float spacing = r0->y - r1->y;
    ASSERT_GT(spacing, 100.0f);
    const std::optional<engine::Vector2> grip = Grip();
    ASSERT_TRUE(grip);
    // A little over the spacing: the drag's start threshold is not carried.
    ui.Drag(*grip, {grip->x, grip->y + spacing + 1.0f + widgets::EventSystem::dragThreshold}, 8);
    ui.Frames(2);
    EXPECT_EQ(pop->FirstShown(), 1) << "rows " << spacing << " px apart";
}

// A drag that starts on a row's watch button moves the list as one on the
// list's area does, and starts no replay.
TEST_F(RecordList, ADragThatStartsOnARowsButtonMovesTheListAndWatchesNothing) {
    Queue("listReplays", Page(0, 8, 20, "v1"));
    BattleRecordPop* pop = Open();
    ASSERT_TRUE(pop);
    ui.Seconds(1);
    const auto r0 = widgets::UIDriver::ScreenPointOf(Row(0, "ItemBottom/BtnGet"));
    const auto r1 = widgets::UIDriver::ScreenPointOf(Row(1, "ItemBottom/BtnGet"));
    ASSERT_TRUE(r0 && r1);
    const float spacing = r0->y - r1->y;
    ui.Drag(*r1, {r1->x, r1->y + spacing + 1.0f + widgets::EventSystem::dragThreshold}, 8);
    ui.Frames(2);
    EXPECT_EQ(pop->FirstShown(), 1);
    EXPECT_TRUE(content.empty());
}

// A row's watch button clicks once: one click sound, and nothing logged about
// a button without a receiver.
TEST_F(RecordList, TheWatchButtonClicksOnceWithOneSound) {
    Queue("listReplays", Page(0, 8, 20, "v1"));
    engine::testkit::LogCapture log;
    BattleRecordPop* pop = Open();
    ASSERT_TRUE(pop);
    ui.Seconds(1);
    std::string effects;
    UIServices::playSE = [&](const std::string& s) { effects += s + " "; };
    sounds.clear();
    Queue("getReplayContent", json{{"success", true}, {"replayContent", "QUJD"}});
    ASSERT_TRUE(ui.Tap(Row(0, "ItemBottom/BtnGet")));
    ui.Frames(3);
    UIServices::playSE = nullptr;
    EXPECT_EQ(content, "QUJD");
    EXPECT_EQ(sounds + effects, "ClickBtn ");
    EXPECT_FALSE(log.Contains("receiver"));
    EXPECT_FALSE(log.Contains("btn source"));
}

TEST_F(RecordList, TheHundredAndFirstWatchedIdPushesOutTheOldestAndAWatchedDrawShowsOnBothSides) {
    std::vector<std::string> many;
    for (int i = 0; i < BattleRecordPop::SHOW_ITEM_LIMIT; ++i) many.push_back("old" + std::to_string(i));
    many.push_back("b0");  // watched draw (winner 0)
    many.erase(many.begin());
    KeelhornFileMgr::Instance().SaveViewRecord(many);
    Queue("listReplays", Page(0, 2, 20, "v1"));
    BattleRecordPop* pop = Open();
    ASSERT_TRUE(pop);
    EXPECT_EQ(LabelText(Row(0, "ItemTop/TableRegionA/LabelResult")), "DRAW");
    EXPECT_EQ(LabelText(Row(0, "ItemTop/TableRegionB/LabelResult")), "DRAW");
    Queue("getReplayContent", json{{"success", true}, {"replayContent", "QUJD"}});
    ASSERT_TRUE(ui.Tap(Row(1, "ItemBottom/BtnGet")));
    ui.Frames(3);
    const auto kept = KeelhornFileMgr::Instance().LoadViewRecord();
    ASSERT_EQ(kept.size(), 100u);
    EXPECT_EQ(kept.front(), "old2");
    EXPECT_EQ(kept.back(), "b1");
}

// The note is seen over the dialog's background, in the player's language.
TEST_F(RecordList, ClosedForThePlayerAsksNothingAndTheCloseButtonDestroysTheList) {
    language["This function is closed!"] = "该功能已关闭！";
    json p = Profile();
    p["deniedReplay"] = true;
    OpenLobby(p);
    ui.Seconds(1);
    ASSERT_TRUE(ui.Tap("BtnRecord"));
    ui.Frames(3);
    ASSERT_TRUE(Pop());
    EXPECT_EQ(Sent("listReplays"), 0);
    EXPECT_TRUE(widgets::UIDriver::TextVisible("该功能已关闭！"));
    std::string found;
    for (const auto& f : CheckGameScreen())
        if (f.path.find("PopBattleRecord") != std::string::npos) found += f.Line() + "\n";
    EXPECT_EQ(found, "");
    ASSERT_TRUE(ui.Tap("PopBattleRecord/SpriteBg/BtnClose"));
    ui.Frames(2);
    EXPECT_FALSE(Pop());
}

}  // namespace

namespace {

// A Chinese player's list: the game mode and a watched result are the table's
// texts, not the English keys ("Capture Point Mode", "VICTORY", "DRAW"); the
// map's and the sides' names stay as they are.
TEST_F(RecordList, TheModeAndTheResultReadInThePlayersLanguage) {
    language["Capture Point Mode"] = "据点模式";
    language["VICTORY"] = "胜利";
    language["DRAW"] = "平局";
    const auto map = ShipDB::GetMapInfo(1);
    ASSERT_TRUE(map && map->mode == "Capture Point");
    KeelhornFileMgr::Instance().SaveViewRecord({"b0", "b1"});
    Queue("listReplays", Page(0, 2, 20, "v1"));
    ASSERT_TRUE(Open());
    EXPECT_EQ(LabelText(Row(0, "ItemTop/LabelMode")), "据点模式");
    EXPECT_EQ(LabelText(Row(0, "ItemTop/LabelMap")), map->name);
    EXPECT_EQ(LabelText(Row(0, "ItemTop/TableRegionA/LabelResult")), "平局");
    EXPECT_EQ(LabelText(Row(0, "ItemTop/TableRegionB/LabelResult")), "平局");
    EXPECT_EQ(LabelText(Row(1, "ItemTop/TableRegionA/LabelResult")), "胜利");
    EXPECT_EQ(LabelText(Row(1, "ItemTop/TableRegionB/LabelResult")), "");
    EXPECT_EQ(LabelText(Row(0, "ItemTop/TableRegionA/LabelLegion")), "Legion 1");
}

// The sides' roles of an escort and an assault battle read in the player's
// language too, as they do on the battle's own start banner.
TEST_F(RecordList, TheSidesRolesReadInThePlayersLanguage) {
    language["ESCORT THE PAYLOAD"] = "护送运输船";
    language["STOP THE PAYLOAD"] = "阻止运输船";
    language["ATTACK"] = "进攻";
    language["DEFEND"] = "防守";
    json page = Page(0, 3, 20, "v1");
    page["replays"][0]["gameMode"] = 3;
    page["replays"][1]["gameMode"] = 4;
    Queue("listReplays", page);
    ASSERT_TRUE(Open());
    const struct {
        int row;
        const char* a;
        const char* b;
    } cases[] = {{0, "护送运输船", "阻止运输船"}, {1, "进攻", "防守"}, {2, "", ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(LabelText(Row(c.row, "ItemTop/LabelTeamA")), c.a) << "row " << c.row;
        EXPECT_EQ(LabelText(Row(c.row, "ItemTop/LabelTeamB")), c.b) << "row " << c.row;
    }
}

}  // namespace

namespace {

// The back key closes the list as its close button does, and the next one
// reaches the battle page below (which asks for the exit dialog).
TEST_F(RecordList, TheBackKeyClosesTheListAsItsCloseButtonDoes) {
    ASSERT_TRUE(Open());
    auto escape = [this] {
        engine::Input::KeyDown(engine::KeyCode::Escape);
        ui.Frames(1);
        engine::Input::KeyUp(engine::KeyCode::Escape);
        ui.Frames(2);
    };
    const int exits = HostDevice::Current().exitDialogs;
    escape();
    EXPECT_FALSE(Pop());
    EXPECT_EQ(HostDevice::Current().exitDialogs, exits);
    escape();
    EXPECT_EQ(HostDevice::Current().exitDialogs, exits + 1);
}

}  // namespace
