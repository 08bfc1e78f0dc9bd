// The bar over a replay, driven by taps: it starts at the speed the replay was
// started at (1x from the lobby), its up button switches the replay to 2x (and
// can go no further), the clock and progress
// follow the world's frames, the drag area moves the camera, and the close
// button leaves for the lobby with the time scale back at 1.
#include <cmath>

#include "battle/protocol/PackedMoveCmd.h"
#include "battle/controller/GameReplay.h"
#include "battle/controller/ReplayToolbarModules.h"
#include "battle/hud/ScoreTotalPop.h"
#include "core/ServerText.h"
#include "engine/Time.h"
#include "ui/Btn.h"
#include "tests/battle/sim/battle/BattleFixture.h"
#include "tests/support/FrameBuilder.h"
#include "widgets/Driver.h"
#include "widgets/LabelFilter.h"

namespace battletest {
namespace {

constexpr int kFrames = 150;

std::string Content(bool withGameOver = true) {
    std::vector<uint8_t> b;
    auto add = [&b](MsgType id, auto msg) { testing_support::AppendFrame(b, id, std::move(msg)); };
    add(MT_PB_WS_SC_LoginSucceed, PB_WS_SC_LoginSucceed());
    add(MT_PB_WS_SC_PrepareGameInfo, *Prepare(GM_TeamDeath, kFrames + 5, 100));
    for (uint32_t id = 0; id < 4; ++id) {
        auto p = worldtest::Player(id, id < 2 ? TEAM_1 : TEAM_2, id == 1);
        p->mutable_static_info()->set_is_first_time(true);
        add(MT_PB_WS_SC_PlayerInfo, *p);
    }
    add(MT_PB_WS_SC_StaticGameInfo, *Static());
    for (uint32_t id = 0; id < 4; ++id) add(MT_PB_WS_SC_PlayerInfo, *ActiveStatus(id, 0, 40.0f * id, 0.0f));
    PB_WS_SC_DynamicGameInfo dyn;
    dyn.set_local_frame(0);
    dyn.set_remote_frame(0);
    add(MT_PB_WS_SC_DynamicGameInfo, dyn);
    for (int f = 0; f < kFrames; ++f) {
        PB_WS_MoveCmdExs batch;
        for (uint32_t id = 0; id < 4; ++id) {
            PackedMoveCmd::Fields c;
            c.pid = id;
            c.mode = PackedMoveCmd::USERCMD_MODE_1;
            c.forward = 5;
            batch.add_movecmds(PackedMoveCmd::Pack(c));
        }
        add(MT_PB_WS_MoveCmdExs, batch);
    }
    if (withGameOver) {
        PB_WS_SC_GameOver over;
        over.set_frame(kFrames);
        add(MT_PB_WS_SC_GameOver, over);
    }
    return ReplayData::EncodeBase64(b.data(), b.size());
}

class ReplayToolbar : public BattleTest {
protected:
    void TearDown() override {
        engine::Time::SetTimeScale(1.0f);
        BattleTest::TearDown();
    }
    std::shared_ptr<GameReplay> Start(bool withGameOver = true) {
        SyncManager::DestroyInstance();
        auto replay = std::make_shared<GameReplay>(Content(withGameOver));
        battle = replay;
        Bind();
        // The world steps on the scaled frame time, as in the app.
        battle->frameClock = [this] { return dt * engine::Time::timeScale(); };
        dt = 1.0f / 30.0f;
        for (int i = 0; i < 200 && !Bar(); ++i) Tick(1);
        return replay;
    }
    static ReplayToolbarModules* Bar() {
        engine::GameObject* go = widgets::UIDriver::Find("ItemReplayToolbar");
        return go ? go->GetComponent<ReplayToolbarModules>() : nullptr;
    }
    static bool Enabled(const char* button) {
        engine::GameObject* go = widgets::UIDriver::Find(std::string("ItemReplayToolbar/") + button);
        auto* b = go ? go->GetComponent<Btn>() : nullptr;
        auto* w = go ? go->GetComponent<widgets::Widget>() : nullptr;
        return b && b->isEnable && w && w->alpha() == 1.0f;
    }
    // Rendered frames until the replay has ended and its score board is up.
    int PlayToEnd(GameReplay& replay) {
        int frames = 0;
        for (; frames < 3000 && replay.GetState() != BattleState::END; ++frames) Tick(1);
        return frames;
    }
    widgets::UIDriver ui;
};

TEST_F(ReplayToolbar, PlayedAtOneAndTwiceTheSpeedToTheSameEnd) {
    // 1x; 2x by the bar's up button; 2x given before the start (--time-scale 2),
    // which the bar keeps until the player changes it.
    enum Road { kOnce, kTapped, kGiven };
    int framesAt[3] = {0, 0, 0};
    int endFrame[3] = {0, 0, 0};
    for (Road road : {kOnce, kTapped, kGiven}) {
        SCOPED_TRACE(road);
        if (road == kGiven) engine::Time::SetTimeScale(2.0f);
        auto replay = Start();
        ReplayToolbarModules* bar = Bar();
        ASSERT_TRUE(bar) << "no replay toolbar under the HUD";
        if (road == kGiven) {
            EXPECT_EQ(bar->speed, 2);
            EXPECT_EQ(bar->labelSpeed->text(), "2x");
            EXPECT_FALSE(Enabled("BtnUp"));
            EXPECT_TRUE(Enabled("BtnDown"));
            EXPECT_EQ(engine::Time::timeScale(), 2.0f);
        } else {
            EXPECT_EQ(bar->labelSpeed->text(), "1x");
            EXPECT_FALSE(Enabled("BtnDown"));
            EXPECT_TRUE(Enabled("BtnUp"));
            EXPECT_EQ(engine::Time::timeScale(), 1.0f);
        }
        if (road == kTapped) {
            ASSERT_TRUE(ui.Tap("ItemReplayToolbar/BtnUp"));
            EXPECT_EQ(bar->labelSpeed->text(), "2x");
            EXPECT_EQ(engine::Time::timeScale(), 2.0f);
            EXPECT_FALSE(Enabled("BtnUp"));
            EXPECT_TRUE(Enabled("BtnDown"));
            // 2x is the top: a tap on the disabled button changes nothing.
            ui.Tap("ItemReplayToolbar/BtnUp");
            EXPECT_EQ(bar->speed, 2);
            EXPECT_EQ(bar->labelSpeed->text(), "2x");
            EXPECT_EQ(engine::Time::timeScale(), 2.0f);
        }
        Tick(30);
        RemoteWorld* w = replay->GetRemoteWorld();
        ASSERT_TRUE(w);
        const std::string total = ScoreTotalPop::GetSpecialTimeFormat(kFrames / 10);
        EXPECT_EQ(bar->labelTime->text(), ScoreTotalPop::GetSpecialTimeFormat(w->GetFrame() / 10) + "/" + total);
        EXPECT_GT(bar->progressTime->value(), 0.0f);
        EXPECT_LT(bar->progressTime->value(), 1.0f);
        framesAt[road] = PlayToEnd(*replay) + 30;
        endFrame[road] = replay->GetRemoteWorld()->GetFrame();
        // At the score board the bar is gone and the game runs at its own pace again.
        Tick(3);
        EXPECT_FALSE(Bar());
        EXPECT_EQ(engine::Time::timeScale(), 1.0f);
        BatNet::Instance().Unbind(replay.get());
        GameCore::Instance().battle.reset();
        battle.reset();
    }
    for (Road road : {kOnce, kTapped, kGiven}) EXPECT_EQ(endFrame[road], kFrames) << road;
    // Twice the speed took about half the rendered frames, however it was asked for.
    EXPECT_LT(framesAt[kTapped], framesAt[kOnce] * 3 / 4);
    EXPECT_LT(framesAt[kGiven], framesAt[kOnce] * 3 / 4);
}

TEST_F(ReplayToolbar, TheDragMovesTheCameraAndTheCloseButtonLeavesAtNormalSpeed) {
    auto replay = Start();
    ASSERT_TRUE(Bar());
    ASSERT_TRUE(ui.Tap("ItemReplayToolbar/BtnUp"));
    ASSERT_TRUE(ui.Drag("ItemReplayToolbar/WidgetDrag", {120.0f, 0.0f}, 4, false));
    EXPECT_NE(replay->dragDelta.x, 0.0f);
    ui.Release();
    ui.Frames(1);
    EXPECT_EQ(replay->dragDelta.x, 0.0f);
    EXPECT_EQ(replay->dragDelta.y, 0.0f);
    ASSERT_TRUE(ui.Tap("ItemReplayToolbar/BtnClose"));
    EXPECT_EQ(outSiders, 1);
    // Leaving drops the HUD and its bar with it: 2x does not follow into the lobby.
    engine::DestroyImmediate(&Bar()->gameObject());
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    BatNet::Instance().Unbind(replay.get());
}

TEST_F(ReplayToolbar, TheClockTextIsMadeAgainOnlyWhenItsSecondChanges) {
    auto replay = Start();
    ReplayToolbarModules* bar = Bar();
    ASSERT_TRUE(bar);
    Tick(15);
    // Every text a label is given passes the shown-text filter (the shell's):
    // count the clock's, then put the shell's back.
    int made = 0;
    widgets::SetShownTextFilter([&made](const std::string& t, bool markup) {
        if (t.find('/') != std::string::npos) ++made;
        return server_text::Shown(t, markup);
    });
    struct Restore {
        ~Restore() {
            widgets::SetShownTextFilter([](const std::string& t, bool markup) { return server_text::Shown(t, markup); });
        }
    } restore;
    RemoteWorld* w = replay->GetRemoteWorld();
    ASSERT_TRUE(w);
    const int from = w->GetFrame() / 10;
    Tick(60);  // two seconds of replay at 30 frames a second
    const int seconds = w->GetFrame() / 10 - from;
    EXPECT_GE(seconds, 1);
    EXPECT_LE(made, seconds + 1);
    const std::string total = ScoreTotalPop::GetSpecialTimeFormat(kFrames / 10);
    EXPECT_EQ(bar->labelTime->text(), ScoreTotalPop::GetSpecialTimeFormat(w->GetFrame() / 10) + "/" + total);
    // A text written over the clock by something else is put right on the next frame.
    bar->labelTime->SetTextRaw("x");
    Tick(1);
    EXPECT_EQ(bar->labelTime->text(), ScoreTotalPop::GetSpecialTimeFormat(w->GetFrame() / 10) + "/" + total);
    BatNet::Instance().Unbind(replay.get());
}

// In the replay's first second the clock reads no time played yet, not a
// bare slash before the total.
TEST_F(ReplayToolbar, TheFirstSecondReadsNoTimeBeforeTheTotal) {
    auto replay = Start();
    ReplayToolbarModules* bar = Bar();
    ASSERT_TRUE(bar);
    RemoteWorld* w = replay->GetRemoteWorld();
    ASSERT_TRUE(w);
    Tick(1);
    ASSERT_LT(w->GetFrame(), 10);
    EXPECT_EQ(bar->labelTime->text(), "00:00/" + ScoreTotalPop::GetSpecialTimeFormat(kFrames / 10));
    BatNet::Instance().Unbind(replay.get());
}

// A recording cut before its game over has no total: the clock shows the
// time played alone, not that time and a bare slash.
TEST_F(ReplayToolbar, ARecordingWithoutItsGameOverShowsItsTimeAlone) {
    auto replay = Start(false);
    ReplayToolbarModules* bar = Bar();
    ASSERT_TRUE(bar);
    RemoteWorld* w = replay->GetRemoteWorld();
    ASSERT_TRUE(w);
    for (int i = 0; i < 300 && w->GetFrame() < 25; ++i) Tick(1);
    ASSERT_GE(w->GetFrame(), 25);
    EXPECT_EQ(bar->labelTime->text(), ScoreTotalPop::GetSpecialTimeFormat(w->GetFrame() / 10));
    EXPECT_FLOAT_EQ(bar->progressTime->value(), 0.0f);
    BatNet::Instance().Unbind(replay.get());
}

TEST(ReplayToolbarClock, TimeTexts) {
    // 12 345 frames are 1234 s; frame 75 is 7 s in.
    EXPECT_EQ(ScoreTotalPop::GetSpecialTimeFormat(12345 / 10), "20:34");
    EXPECT_EQ(ScoreTotalPop::GetSpecialTimeFormat(75 / 10), "00:07");
    EXPECT_EQ(ScoreTotalPop::GetSpecialTimeFormat(0), "");
}

}  // namespace
}  // namespace battletest
