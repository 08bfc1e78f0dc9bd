// The challenge legion list through its template against a lobby the test
// answers: at most ten item objects, removal shrinking them below ten, the
// rank check on removal only, and a room creation that always closes.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/KeelhornFileMgr.h"
#include "core/TextTool.h"
#include "engine/Registry.h"
#include "lobby/match/MatchPop.h"
#include "lobby/match/SelectChallengePop.h"
#include "session/LobbyMarks.h"
#include "session/MasterSeam.h"
#include "session/Player.h"
#include "session/PlayerSession.h"
#include "tests/lobby/legion/StubLobby.h"
#include "tests/ui/ShellFixture.h"
#include "tests/lobby/match/ListDrag.h"
#include "widgets/Driver.h"
#include "widgets/Label.h"
#include "widgets/Panel.h"

namespace {

using nlohmann::json;

// Drives the challenge legion pop-up by tapping its buttons, with a stub lobby standing in for the
// server. SetUp registers the components, logs in a player and swaps the confirm and warning hooks
// for recorders; TearDown takes them out again because they are global and capture the fixture.
// Open shows the pop-up and answers its list request, and Remove walks one deletion from tap
// through confirm to reply. The tests then compare the pop-up's own list, the item objects under
// the grid, the saved file and the requests sent.
struct ChallengeList : ShellFixture {
    std::shared_ptr<Player> me = std::make_shared<Player>();
    StubLobby lobby;
    std::vector<std::string> tips;
    MasterSeam::Action confirm;
    std::string confirmText;
    int entered = 0;
    SelectChallengePop* pop = nullptr;

    void SetUp() override {
        ShellFixture::SetUp();
        RegisterMatchComponents(engine::ComponentRegistry::Instance());
        me->id = "me";
        me->job = 3;  // the commander
        PlayerSession::player = me;
        lobby.Install();
        // The action is kept and not run, so a test can look at the question first and decide
        // itself when the player agrees.
        MasterSeam::showConfirm = [this](const std::string&, const std::string& text, MasterSeam::Action ac) {
            confirmText = text;
            confirm = std::move(ac);
        };
        TextTool::warnTipShow = [this](engine::GameObject*, const std::string& key, const std::vector<std::string>&) {
            tips.push_back(key);
        };
        TextTool::legionMessageArea = [this] { return &panelGo->transform(); };
        // Raised before every test so that a test can see it lowered once the list has been
        // answered.
        SelectChallengePopMarks::challengeListRefresh = true;
    }
    void TearDown() override {
        MasterSeam::Clear();
        TextTool::warnTipShow = nullptr;
        TextTool::legionMessageArea = nullptr;
        lobby.Remove();
        PlayerSession::player.reset();
        SelectChallengePopMarks::challengeListRefresh = false;
        ShellFixture::TearDown();
    }
    // Legion i gets the id "ci" and the name "Li", so a row number can be checked against the id
    // that is later sent. A failed ASSERT leaves this helper only, not the calling test.
    void Open(int legions) {
        pop = SelectChallengePop::Open(panelGo);
        ASSERT_TRUE(pop);
        pop->Show(nullptr, [this] { ++entered; });
        ui.Frames(2);
        json clans = json::array();
        for (int i = 0; i < legions; ++i) clans.push_back({{"id", "c" + std::to_string(i)}, {"name", "L" + std::to_string(i)}});
        ASSERT_TRUE(lobby.Reply("listChallenges", {{"success", true}, {"clans", clans}}));
        ui.Frames(1);
    }
    // -1 stands for no pop-up or no grid, which keeps it apart from an empty list's 0.
    int Items() const { return pop && pop->grid ? pop->grid->transform().childCount() : -1; }
    void Remove(int item) {
        ASSERT_TRUE(ui.Tap("Grid/" + std::to_string(item) + "/BtnDelete"));
        ASSERT_TRUE(confirm);
        // The action is moved out and the field cleared before the call, so the next Remove cannot
        // pass its check on a leftover action, and a question asked from inside the action would
        // be kept.
        auto ac = std::move(confirm);
        confirm = nullptr;
        ac();
        ASSERT_TRUE(lobby.Reply("removeChallenge", {{"success", true}}));
        ui.Frames(1);
    }
};

TEST_F(ChallengeList, TenItemObjectsAtMostAndRemovalShrinksThemBelowTen) {
    Open(14);
    EXPECT_FALSE(SelectChallengePopMarks::challengeListRefresh);
    EXPECT_EQ(KeelhornFileMgr::Instance().LoadChallengListInfo().size(), 14u);
    EXPECT_EQ(Items(), 10);
    Remove(0);
    EXPECT_EQ(pop->challengeLegions.size(), 13u);
    EXPECT_EQ(Items(), 10);
    // 14 legions less the first removal leave 13; four more leave 9, the first count below ten,
    // and only then does an item object go.
    for (int i = 0; i < 4; ++i) Remove(0);
    EXPECT_EQ(pop->challengeLegions.size(), 9u);
    EXPECT_EQ(Items(), 9);
    EXPECT_EQ(KeelhornFileMgr::Instance().LoadChallengListInfo().size(), 9u);
}

TEST_F(ChallengeList, RemovingTheLastShowsTheEmptyPrompt) {
    language["CHALLENGE_LIST_EMPTY"] = "Nobody yet";
    Open(1);
    Remove(0);
    EXPECT_EQ(Items(), 0);
    EXPECT_TRUE(widgets::UIDriver::TextVisible("Nobody yet"));
}

TEST_F(ChallengeList, TheRemovalQuestionShowsALegionsNameAsWritten) {
    language["CHALLENGE_REMOVE_TIPS"] = "Remove {0} from the challenge list?";
    pop = SelectChallengePop::Open(panelGo);
    ASSERT_TRUE(pop);
    pop->Show(nullptr, [this] { ++entered; });
    ui.Frames(2);
    ASSERT_TRUE(lobby.Reply("listChallenges", {{"success", true}, {"clans", json::array({{{"id", "c0"}, {"name", "[FF0000]Red"}}})}}));
    ui.Frames(1);
    auto* row = widgets::UIDriver::Find("Grid/0/LabelClan");
    auto* rowLabel = row ? row->GetComponent<widgets::Label>() : nullptr;
    ASSERT_TRUE(rowLabel);
    EXPECT_EQ(rowLabel->processedText(), "[FF0000]Red");  // the row too
    ASSERT_TRUE(ui.Tap("Grid/0/BtnDelete"));
    ASSERT_TRUE(confirm);
    // The opening bracket of the name is escaped as "[[]", so "[FF0000]Red" becomes
    // "[[]FF0000]Red" and is not read as a colour tag. Stripping the markup gives the typed name
    // back.
    EXPECT_EQ(confirmText, "Remove [[]FF0000]Red from the challenge list?");
    EXPECT_EQ(widgets::Label::StripMarkup(confirmText), "Remove [FF0000]Red from the challenge list?");
}

TEST_F(ChallengeList, WithoutTheRankRemovalIsRefusedButTheChallengeIsSent) {
    // Set before Open so the pop-up never sees the commander's job from SetUp.
    me->job = 0;
    Open(2);
    ASSERT_TRUE(ui.Tap("Grid/1/BtnDelete"));
    EXPECT_EQ(tips, std::vector<std::string>{"No permission"});
    EXPECT_FALSE(confirm);
    ASSERT_TRUE(ui.Tap("Grid/1/BtnChallenge"));
    lobby.Pump();
    ASSERT_EQ(lobby.Count("createChallengeRoom"), 1);
    // The second row holds legion c1, so this also proves that the button sends its own row's
    // legion and not the first.
    EXPECT_EQ(lobby.sent.back().params.value("targetId", ""), "c1");
    // A refused creation closes and leaves the profile as it was.
    ASSERT_TRUE(lobby.Reply("createChallengeRoom", {{"success", false}}));
    ui.Frames(1);
    EXPECT_EQ(entered, 0);
    EXPECT_TRUE(me->roomId.empty());
    EXPECT_FALSE(widgets::UIDriver::Find("Scroll/Grid"));
}

TEST_F(ChallengeList, ACreatedRoomIsStoredAndEntered) {
    Open(1);
    ASSERT_TRUE(ui.Tap("Grid/0/BtnChallenge"));
    ASSERT_TRUE(lobby.Reply("createChallengeRoom", {{"success", true}, {"roomId", "cr1"}, {"teamMode", 2}}));
    ui.Frames(1);
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(me->roomId, "cr1");
    EXPECT_EQ(me->teamMode, 2);
}

// The item object that shows a legion now; -1 when none does.
int RowShowing(SelectChallengePop* pop, const std::string& name) {
    // Looks a legion up by its label text, because an item object's index says nothing lasting
    // about its legion once the objects are reused.
    if (!pop || !pop->grid) return -1;
    engine::Transform& t = pop->grid->transform();
    for (int i = 0; i < t.childCount(); ++i) {
        engine::GameObject& row = t.GetChild(i)->gameObject();
        engine::Transform* label = row.transform().Find("LabelClan");
        auto* l = label ? label->gameObject().GetComponent<widgets::Label>() : nullptr;
        // An inactive object may still carry an old name, so only rows active in the hierarchy
        // count.
        if (row.activeInHierarchy() && l && l->text() == name) return i;
    }
    return -1;
}

TEST_F(ChallengeList, TheItemObjectsAreRecycledSoTheLastOfManyLegionsCanBeChallengedAndRemoved) {
    Open(25);
    EXPECT_EQ(Items(), 10);
    EXPECT_EQ(RowShowing(pop, "L24"), -1);
    // Scrolled to the end, the last legion is on one of the ten objects, its button under the finger.
    auto reachable = [&] {
        const int r = RowShowing(pop, "L24");
        if (r < 0) return false;
        engine::GameObject* btn = widgets::UIDriver::Find("Grid/" + std::to_string(r) + "/BtnChallenge");
        const auto at = widgets::UIDriver::ScreenPointOf(btn);
        // Finding the row is not enough: the button must also be the topmost object at its own
        // screen point, or a tap there would hit something else.
        return at && ui.ObjectAt(*at) == btn;
    };
    // Fourteen drags bound the loop should the row never come within reach; the half second after
    // each lets the list move on before the next look.
    for (int i = 0; i < 14 && !reachable(); ++i) {
        DragUp(pop->grid.get(), ui);
        ui.Seconds(0.5);
    }
    const int row = RowShowing(pop, "L24");
    ASSERT_GE(row, 0);
    EXPECT_EQ(Items(), 10);
    ASSERT_TRUE(ui.Tap("Grid/" + std::to_string(row) + "/BtnChallenge"));
    lobby.Pump();
    ASSERT_EQ(lobby.Count("createChallengeRoom"), 1);
    EXPECT_EQ(lobby.sent.back().params.value("targetId", ""), "c24");
    ASSERT_TRUE(lobby.Reply("createChallengeRoom", {{"success", false}}));
    ui.Frames(1);

    // The refused creation closed the first pop-up, so removal needs a fresh one, scrolled down
    // again from the top.
    Open(25);
    for (int i = 0; i < 14 && !reachable(); ++i) {
        DragUp(pop->grid.get(), ui);
        ui.Seconds(0.5);
    }
    const int last = RowShowing(pop, "L24");
    ASSERT_GE(last, 0);
    Remove(last);
    ASSERT_EQ(pop->challengeLegions.size(), 24u);
    // The row showing L24 must delete c24 itself; had the index on the object been used as the
    // list index, another legion would be gone and c24 still last.
    EXPECT_EQ(pop->challengeLegions.back().id, "c23");
    EXPECT_EQ(Items(), 10);
}

}  // namespace
