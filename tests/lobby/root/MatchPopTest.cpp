// The match pop-up as the lobby opens it: cancel only inside the first 3 s
// (the lobby hears nothing), then the join and its polls; "END", a refusal,
// a lost reply or a bad address end in a dialog whose button closes it.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/GameConfig.h"
#include "core/GameCoreSeam.h"
#include "lobby/match/MatchGame.h"
#include "lobby/match/MatchPop.h"
#include "lobby/root/MasterControl.h"
#include "tests/lobby/root/LobbyFixture.h"
#include "ui/Dialogs.h"
#include "ui/TipTools.h"

namespace {

// Holds back the calls the match code asks to have delayed, so a test decides when the next poll
// goes out.
struct MatchPopScreen : LobbyFixture {
    std::vector<std::function<void()>> delayed;

    void SetUp() override {
        LobbyFixture::SetUp();
        // The requested delay is ignored: simulated time never runs these, only a test calling the
        // stored function does.
        FlowSeam::delayInvoke = [this](std::function<void()> f, float) { delayed.push_back(std::move(f)); };
        GameConfig::ResetDefaults();
    }
    void TearDown() override {
        // The base TearDown does not clear this hook, and it captures the fixture, so it has to go
        // here.
        FlowSeam::delayInvoke = nullptr;
        TipTools::Reset();
        // A match that succeeds writes its address into GameConfig's statics, which would
        // otherwise reach the next test.
        GameConfig::ResetDefaults();
        LobbyFixture::TearDown();
    }
    MatchPop* Pop() const { return MatchPopUp(); }
    void Open() {
        OpenLobby();
        Root()->ShowMatchPop();
        ui.Frames(1);
        ASSERT_TRUE(Pop());
    }
    // Calls the dialog's touch handler directly instead of aiming a pointer at the button. It
    // needs exactly one dialog up, then allows half a second for the closing.
    void Confirm() {
        ASSERT_EQ(TipTools::dialogs.size(), 1u);
        BaseDailog* box = TipTools::dialogs[0].box.get();
        ASSERT_TRUE(box);
        box->procTouchUp(box->btnConfirm.get());
        ui.Seconds(0.5);
    }
    // Joins and polls share this shape. The url field carries either a host:port address or a
    // word, "WAIT" or "END".
    static json Reply(const char* url, int remain = 0) {
        return json{{"success", true}, {"serverUrl", url}, {"remain", remain}, {"current", 1}, {"count", 2}};
    }
};

TEST_F(MatchPopScreen, CancelInsideTheWindowClosesItAndTheLobbyNeverHearsOfTheMatch) {
    Open();
    EXPECT_TRUE(Pop()->m_cancelBtn->activeInHierarchy());
    ui.Seconds(2.0);
    ASSERT_TRUE(ui.Press("PopMatch/BtnCancel"));  // the press cancels, not the release
    ui.Frames(2);
    ui.Release();
    EXPECT_FALSE(Pop());
    // 2.0 s before the press and 2.0 s after make 4 s, beyond the 3 s at which the join would have
    // gone out, so a count of zero means it was really cancelled.
    ui.Seconds(2.0);
    EXPECT_EQ(Sent("joinMatch"), 0);
    EXPECT_NE(sounds.find("ClickBtn"), std::string::npos);
}

TEST_F(MatchPopScreen, AfterTheWindowItJoinsPollsAtOnceAndStartsTheBattleAtTheAddress) {
    Queue("joinMatch", Reply("WAIT"));
    // Replies for a path are used in queue order: the first poll is told to wait, the second gets
    // the address.
    Queue("pollingMatch", Reply("WAIT", 12));
    Queue("pollingMatch", Reply("127.0.0.1:8102"));
    Open();
    ui.Seconds(2.0);
    EXPECT_EQ(Sent("joinMatch"), 0);
    // 2.0 + 1.2 = 3.2 s, just past the window.
    ui.Seconds(1.2);
    EXPECT_EQ(Sent("joinMatch"), 1);
    EXPECT_FALSE(Pop()->m_cancelBtn->activeSelf());
    EXPECT_EQ(Sent("pollingMatch"), 1);  // the join's WAIT polls at once
    // The poll's "WAIT", unlike the join's, schedules the next poll through the delay hook, so one
    // call is parked and is run by hand.
    ASSERT_EQ(delayed.size(), 1u);
    delayed[0]();
    ui.Frames(2);
    EXPECT_EQ(Sent("pollingMatch"), 2);
    EXPECT_EQ(battles, 1);
    EXPECT_EQ(GameConfig::SERVER, "127.0.0.1");
    EXPECT_EQ(GameConfig::BAT_PORT, 8102);
    EXPECT_TRUE(TipTools::dialogs.empty());
    EXPECT_EQ(LabelText("PopMatch/TableName/LabelName"), "Searching for opponent");
}

TEST_F(MatchPopScreen, EveryEndWithoutABattleLeavesADialogWhoseButtonClosesThePopUp) {
    struct Case {
        const char* name;
        json join, poll;  // null: the default refusal
        const char* text;
    } cases[] = {
        {"join END", Reply("END"), nullptr, "battle is full. please try again later."},
        {"poll END", Reply("WAIT"), Reply("END", 3), "battle is full. please try again later."},
        {"join refused", json{{"success", false}}, nullptr, "MATCH_FAILED"},
        {"poll refused", Reply("WAIT"), json{{"success", false}}, "MATCH_FAILED"},
        {"bad address", Reply("WAIT"), Reply("[::1:8102"), "MATCH_FAILED"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One fixture serves all the cases, so what the last one left must go. `sent` and
        // `delayed` are not cleared, so request counts here would add up over the cases.
        replies.clear();
        TipTools::Reset();
        battles = 0;
        if (!c.join.is_null()) Queue("joinMatch", c.join);
        if (!c.poll.is_null()) Queue("pollingMatch", c.poll);
        Open();
        // Covers the 3 s window, the join and the immediate first poll, so the poll cases end
        // without running a delayed call.
        ui.Seconds(3.3);
        ASSERT_EQ(TipTools::dialogs.size(), 1u);
        EXPECT_EQ(TipTools::dialogs[0].title, "Warning");
        EXPECT_EQ(TipTools::dialogs[0].text, c.text);
        EXPECT_TRUE(Pop());
        Confirm();
        EXPECT_FALSE(Pop());
        // Checked after the button too, so neither the failure nor its confirmation may start a
        // battle.
        EXPECT_EQ(battles, 0);
    }
}

// NextDots works from the string passed in, so each result is fed back as the next input: empty
// gives ".", and "..." gives "." again.
TEST(SearchDots, RunFromOneToThreeAndRoundAgain) {
    std::string dots;
    std::vector<std::string> shown;
    for (int i = 0; i < 5; ++i) shown.push_back(dots = SearchOpponentPanel::NextDots(dots));
    EXPECT_EQ(shown, (std::vector<std::string>{".", "..", "...", ".", ".."}));
}

}  // namespace
