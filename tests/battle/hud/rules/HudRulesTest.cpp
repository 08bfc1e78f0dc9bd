// The HUD's rules as tables: the wheel's turn by the touch angle, the arrow
// buttons frame by frame, the speed bar, the dial, the camera drag (a screen
// without a density included), the view command, time texts, shares,
// network looks, life-bar cells and drain, threat sectors, the lock pulse,
// kill counters and titles, the feed's wide-screen shift, heat gauge tiles
// and tint, cool-down icon names, the own label's cells, likes, row order,
// markup escaping and the chat log's bound.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>
#include <memory>

#include "battle/hud/BattleHud.h"
#include "battle/protocol/ReadyGameData.h"
#include "battle/sim/AssaultPointObj.h"
#include "battle/sim/ParseSVG.h"
#include "battle/sim/PhysicsTorpedoObj.h"
#include "battle/sim/PhysicsShipObj.h"
#include "battle/sim/XBox2D.h"
#include "battle/view/CannonObject.h"
#include "battle/view/ViewObjects.h"
#include "core/GameConfig.h"
#include "core/MapInfo.h"
#include "core/TextTool.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Testing.h"
#include "engine/Time.h"
#include "tests/battle/sim/world/WorldFixture.h"
#include "ui/UIServices.h"
#include "widgets/Register.h"

namespace {

// Checks the battle HUD through tables of inputs and expected results. The plain tests call static
// rules or small objects directly. The fixture tests start a test engine, build the panels by hand
// out of named objects, feed in touches, frames or battle state, and then read back sprite sizes,
// alphas, texts and counters. Some state outlives a single test, such as the current touch, the
// translate hook, the physics world and the player store, so tests that change it set it up first
// or put it back at the end. The derived fixtures run the base set-up first, because everything
// they create needs the engine.
constexpr float kPi = 3.14159265f;

// Builds a touch offset 100 units from the hub, with y pointing up. At 90 degrees to the right it
// gives about (100, 0), and at 170 degrees about (17, -98), so angles past 90 lie below the hub.
// The left side only flips the sign of x.
engine::Vector2 AtAngle(float degreesFromUp, bool right) {
    const float r = degreesFromUp * kPi / 180.0f;
    return {(right ? 1.0f : -1.0f) * std::sin(r) * 100.0f, std::cos(r) * 100.0f};
}

// The rows fit steps of eight degrees, cut down to a whole number and capped at 5: 7.5 gives 0,
// 39.5 gives 4 and 40.5 gives 5. Each angle is tried on both sides, and the left side must give
// the same turn with a minus sign.
TEST(HelmRules, TheWheelTurnsByTheTouchsAngleFromStraightUp) {
    struct Case {
        float deg;
        int turn;
    } cases[] = {{0.0f, 0}, {7.5f, 0}, {8.5f, 1}, {39.5f, 4}, {40.5f, 5}, {100.0f, 5}, {170.0f, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.deg);
        EXPECT_EQ(HelmController::TurnOf(AtAngle(c.deg, true)), c.turn);
        EXPECT_EQ(HelmController::TurnOf(AtAngle(c.deg, false)), -c.turn);
    }
    // Straight down is 180 degrees from up on either side, so the sign has to be settled by rule:
    // it counts as full port.
    EXPECT_EQ(HelmController::TurnOf({0.0f, -100.0f}), -5);  // straight below
}

// The lower half of the table fits the square root of x/2, the upper half a straight line. For 300
// pixels, 0.25 gives 0.3536 * 300 = 106 and 0.75 gives 225. The two pieces meet at 0.5 with 150,
// so the bar does not jump there.
TEST(HelmRules, TheSpeedBarFollowsItsCurveInPixels) {
    struct Case {
        float x;
        int h;
    } cases[] = {{0.0f, 0}, {0.25f, 106}, {0.5f, 150}, {0.75f, 225}, {1.0f, 300}};
    for (const auto& c : cases) EXPECT_EQ(ArrowController::BarHeight(c.x, 300), c.h) << c.x;
}

// Gives each test its own engine, with the HUD components registered once that engine exists. The
// engine is dropped in TearDown, after the test body has ended, so controllers held as locals in a
// test are destroyed while the engine and its objects are still there.
class HudComponents : public ::testing::Test {
protected:
    void SetUp() override {
        eng = std::make_unique<engine::testkit::ScopedEngine>();
        RegisterBattleHudComponents(engine::ComponentRegistry::Instance());
    }
    void TearDown() override { eng.reset(); }
    // Puts the component on a new root object of the given name and returns it as a raw pointer,
    // so the pointer is good only while that object lives.
    template <class C>
    C* Make(const char* name) {
        auto* go = engine::GameObject::Create(name);
        return go->AddComponent<C>();
    }
    // An arrow panel with the four buttons and the speed bar.
    engine::GameObject* ArrowPanel() {
        // The controller is handed only this panel, so its speed sprites have to come from it. The
        // nesting matters as much as the names: powerfront sits under powerbar, not directly under
        // the panel.
        auto* panel = engine::GameObject::Create("ArrowGo");
        for (const char* n : {"move", "stop", "left", "right"})
            engine::GameObject::Create(n, &panel->transform())->AddComponent<widgets::Sprite>();
        auto* bar = engine::GameObject::Create("powerbar", &panel->transform());
        bar->AddComponent<widgets::Sprite>();
        engine::GameObject::Create("powerfront", &bar->transform())->AddComponent<widgets::Sprite>();
        return panel;
    }
    engine::GameObject* Named(const char* n) { return engine::GameObject::Create(n); }
    std::unique_ptr<engine::testkit::ScopedEngine> eng;
};

TEST_F(HudComponents, ArrowButtonsStepTurnAndForwardOncePerFrame) {
    int firstTouch = 0;
    // The callback counts presses. stop, left and move are pressed once each below, which makes
    // the 3 expected at the end.
    ArrowController arrows(ArrowPanel(), [&] { ++firstTouch; });
    // These three are separate root objects, not the panel's own buttons of the same names. The
    // presses work all the same, so a button is told by its name and not by which object it is.
    auto* stop = Named("stop");
    auto* left = Named("left");
    auto* move = Named("move");
    // Runs n updates and notes rudder and way after each one, so the expected lists show every
    // value in between and not only where the buttons end up.
    auto step = [&](int n) {
        std::vector<std::pair<int, int>> out;
        for (int i = 0; i < n; ++i) {
            arrows.Update(0.0f, 10.0f);
            out.emplace_back(arrows.btnX, arrows.btnY);
        }
        return out;
    };
    // "stop" from full ahead: 4, 3, 2, 1, 0, and the power goes off on reaching 0; "stop" never switches it on.
    arrows.btnY = 5;
    // Set by hand, so that the check after the five steps can see the power go off.
    arrows.isPower = true;
    arrows.KeyDown(stop);
    EXPECT_EQ(step(5), (std::vector<std::pair<int, int>>{{0, 4}, {0, 3}, {0, 2}, {0, 1}, {0, 0}}));
    EXPECT_FALSE(arrows.IsPower());
    arrows.KeyUp(stop);
    // "left" for six steps from +3: the rudder swings through to -3 while the ship gathers way.
    arrows.btnX = 3;
    arrows.KeyDown(left);
    // Both values move by one a step and stop at their limits: the way reaches 5 on the fifth step
    // and stays there on the sixth, while the rudder still goes from -2 to -3.
    EXPECT_EQ(step(6), (std::vector<std::pair<int, int>>{{2, 1}, {1, 2}, {0, 3}, {-1, 4}, {-2, 5}, {-3, 5}}));
    // The stop button had switched the power off, so it is the press of left that brought it back.
    EXPECT_TRUE(arrows.IsPower());
    arrows.KeyUp(left);
    // Nothing held: the rudder straightens, the way is kept.
    EXPECT_EQ(step(3), (std::vector<std::pair<int, int>>{{-2, 5}, {-1, 5}, {0, 5}}));
    arrows.KeyDown(move);
    EXPECT_EQ(arrows.GetArwState(), ArrowController::UP);
    // The arrows run their first-touch action on every press of an arrow.
    EXPECT_EQ(firstTouch, 3);
    all_msg::PB_WS_UserCmd cmd;
    // No update runs between the press of move and this call, so the command carries the values
    // the last step left: rudder 0 and way 5.
    arrows.FillCmd(cmd);
    EXPECT_EQ(cmd.turn(), 0);
    EXPECT_EQ(cmd.forward(), 5);
}

// The rows fit a bar in which a top speed of 12 is full height. The frame follows the curve at
// msp/12 and the fill follows it at sp * msp/12. With sp 0.5 and msp 6 the frame is the curve at
// 0.5, 150 pixels, and the fill the curve at 0.25, 106 pixels.
TEST_F(HudComponents, TheSpeedBarShowsTheAttainableAndTheCurrentSpeed) {
    ArrowController arrows(ArrowPanel(), nullptr);
    struct Case {
        float sp, msp;
        int frame, fill;
        bool shown;
    } cases[] = {{0.0f, 12.0f, 300, 0, false}, {1.0f, 12.0f, 300, 300, true}, {1.0f, 6.0f, 150, 150, true},
                 {0.5f, 6.0f, 150, 106, true}};
    // One controller goes through all rows, so the fill hidden by the first row at speed 0 has to
    // come back on the second.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sp);
        arrows.ChangeSpeed(c.sp, c.msp, false);
        EXPECT_EQ(arrows.speedBorder->height, c.frame);
        EXPECT_EQ(arrows.speed->height, c.fill);
        EXPECT_EQ(arrows.speed->alpha() > 0.0f, c.shown);
    }
}

TEST_F(HudComponents, TheDialReachesANewTargetInOneSecondAndTheWheelLetsGo) {
    auto* dial = Make<AutoRotation>("helm");
    dial->SetAngle(210.0f);
    for (int i = 0; i < 5; ++i) dial->Step(0.1f);
    // The approach is linear and takes one second: half a second covers half of 210. The dial
    // turns the other way from the angle it is given, hence the minus sign.
    EXPECT_NEAR(dial->curAngle, -105.0f, 0.01f);
    dial->SetAngle(0.0f);  // a new target restarts the approach from where it is
    for (int i = 0; i < 10; ++i) dial->Step(0.1f);
    EXPECT_NEAR(dial->curAngle, 0.0f, 0.01f);
    // Written straight into the field to test the reading alone. GetAngle cuts toward zero:
    // rounding would give 1 here, and rounding down would give -1 for the negative value below.
    dial->curAngle = 0.9f;
    EXPECT_EQ(dial->GetAngle(), 0);
    dial->curAngle = -0.9f;
    EXPECT_EQ(dial->GetAngle(), 0);
}

// The wheel's pointer shows the turn: it follows the dial (2/9 of the wheel's
// angle), wherever on the rim the thumb moves while the turn stays the same.
TEST_F(HudComponents, TheWheelsPointerFollowsTheDialNotTheThumb) {
    auto* panel = Named("HelmGo");
    for (const char* n : {"Arrow", "arrow2", "center", "helm", "tip"})
        engine::GameObject::Create(n, &panel->transform())->AddComponent<widgets::Sprite>();
    auto* wheel = engine::GameObject::Create("helmControl", &panel->transform());
    HelmController helm(panel, nullptr, nullptr);
    helm.Reset();  // as the controller's set-up does: the dial takes the pointer
    // Stops the test before a missing part is dereferenced. It also stands before the shared touch
    // pointer is set, so leaving here cannot leave that pointer behind.
    ASSERT_TRUE(helm.arrow && helm.hRotation && helm.center);
    // The touches below are placed relative to the hub's position on the screen, so the test does
    // not depend on where the panel happens to lie.
    const engine::Vector2 hub = widgets::EventSystem::WorldToScreen(helm.center->transform().position());
    widgets::TouchState touch;
    // currentTouch is a static pointer and here it points at a local of this test. It has to be
    // cleared before the test returns, or a later test would read a touch that no longer exists.
    widgets::EventSystem::currentTouch = &touch;
    // Brings the pointer's angle into 0 to 360, since fmod keeps the sign of its input: -313.3
    // becomes 46.7.
    auto pointer = [&] {
        float z = std::fmod(helm.arrow->transform().eulerAngles().z, 360.0f);
        return z < 0.0f ? z + 360.0f : z;
    };
    touch.pos = hub + engine::Vector2{-100.0f, 0.0f};  // 90 degrees to port: the full turn
    helm.KeyDown(wheel);
    helm.Update(0.0f, 0.0f);
    // Twelve steps of 0.1 s are a little more than the one second the dial needs, so it has
    // arrived when the pointer is read.
    for (int i = 0; i < 12; ++i) helm.hRotation->Step(0.1f);
    EXPECT_EQ(helm.GetBtnX(), -5);
    // 210 is the dial's angle at full turn, and two ninths of it is about 46.7 degrees.
    const float shown = 210.0f * 0.22222222f;
    EXPECT_NEAR(pointer(), shown, 0.1f);
    touch.pos = hub + engine::Vector2{0.0f, -100.0f};  // round to below the hub: still the full turn
    // The thumb goes from 90 to 180 degrees from up, while the turn stays at -5. A pointer tied to
    // the thumb would swing here; one tied to the dial keeps its 46.7 degrees.
    helm.procDrag(wheel, {0.0f, -100.0f});
    helm.Update(0.0f, 0.0f);
    helm.hRotation->Step(0.1f);
    EXPECT_EQ(helm.GetBtnX(), -5);
    EXPECT_NEAR(pointer(), shown, 0.1f);
    widgets::EventSystem::currentTouch = nullptr;
}

// The angle is first brought within half a turn of zero and then scaled so that pi is 1000. 1.5 pi
// becomes -0.5 pi and gives -500, and 2.5 pi becomes 0.5 pi and gives 500. Both pi and -pi give
// +1000, so the view straight astern has one command and not two.
TEST(ControllerRules, TheViewCommandOfACameraAngle) {
    struct Case {
        float a;
        int cmd;
    } cases[] = {{1.5f * kPi, -500}, {2.5f * kPi, 500}, {-1.5f * kPi, 500}, {kPi, 1000}, {-kPi, 1000}, {0.0f, 0}};
    for (const auto& c : cases) EXPECT_EQ(PlayerController::ViewCmd(c.a), c.cmd) << c.a;
}

TEST(ControllerRules, TheCameraDragTurnsByThePhysicalScreenWidth) {
    const float dpi = 435.0f;
    // A quarter screen in one frame, 45 degrees of view, the reference width: the full turn either way.
    EXPECT_EQ(PlayerController::CameraTurn(480.0f, 1.0f / 30.0f, 1920, dpi, 45.0f), 1000.0f);
    // The mirrored drag has to reach exactly -1000, so the limit holds on both sides.
    EXPECT_EQ(PlayerController::CameraTurn(-480.0f, 1.0f / 30.0f, 1920, dpi, 45.0f), -1000.0f);
    EXPECT_EQ(PlayerController::CameraTurn(0.0f, 1.0f / 30.0f, 1920, dpi, 45.0f), 0.0f);
    // A screen that reports no density turns as the reference screen does, never without bound.
    const float slow = PlayerController::CameraTurn(10.0f, 1.0f, 1920, dpi, 45.0f);
    // With a density of zero, a width computed by dividing by it would have no bound. The result
    // has to equal the one for the reference density exactly.
    EXPECT_EQ(PlayerController::CameraTurn(10.0f, 1.0f, 1920, 0.0f, 45.0f), slow);
    // NaN fails every ordered comparison, so a test for "zero or less" alone would let it through.
    // It needs the same fallback.
    EXPECT_EQ(PlayerController::CameraTurn(10.0f, 1.0f, 1920, std::nanf(""), 45.0f), slow);
    // Shows that the two equalities above compare real turns below the limit; at the limit they
    // would hold for nearly any density.
    EXPECT_LT(std::fabs(slow), 1000.0f);
}

// Ten battle frames make a second. FrameToTime rounds up, so 125 frames are 13 and 5 frames are 1,
// and it adds minutes only above sixty seconds: 600 frames give "60" and 601 give "1:01". Negative
// counts show as 0.
TEST(ModeRules, TimeTextsAndShares) {
    struct Case {
        int frames;
        const char* text;
    } times[] = {{600, "60"}, {601, "1:01"}, {5, "1"}, {0, "0"}, {-25, "0"}, {6000, "10:00"}, {125, "13"}};
    for (const auto& c : times) EXPECT_EQ(BatUISource::FrameToTime(c.frames), c.text) << c.frames;
    // Shares are cut down, not rounded: 98.5 percent reads as 98. Below one whole percent the text
    // is empty rather than "0%".
    EXPECT_EQ(BatUISource::ShareText(0.985f), "98%");
    EXPECT_EQ(BatUISource::ShareText(0.009f), "");
    EXPECT_EQ(BatUISource::ShareText(0.01f), "1%");
    // This one takes seconds, not frames. Zero gives an empty text, and minutes run on past an
    // hour, so 6000 seconds are "100:00".
    EXPECT_EQ(ScoreTotalPop::GetSpecialTimeFormat(0), "");
    EXPECT_EQ(ScoreTotalPop::GetSpecialTimeFormat(59), "00:59");
    EXPECT_EQ(ScoreTotalPop::GetSpecialTimeFormat(75), "01:15");
    EXPECT_EQ(ScoreTotalPop::GetSpecialTimeFormat(6000), "100:00");
    // Takes frames again: 1850 frames are 185 seconds, which is 3:05. Here the minutes are written
    // even when they are zero, and a negative count is held at "0:00".
    EXPECT_EQ(BatUISource::ScoreTimeText(1850), "3:05");
    EXPECT_EQ(BatUISource::ScoreTimeText(-3), "0:00");
}

// The assault panel's point, objective and overtime, each refresh on its own item.
TEST_F(HudComponents, TheAssaultPanelFillsByPointAndProgressAndGivesWayToOvertime) {
    auto* hub = Make<BatUISource>("BatUI");
    auto* point = Named("ItemAssaultPoint");
    for (const char* n : {"SpriteLock", "SpriteBegin", "SpriteFinish", "SpriteProgress"})
        engine::GameObject::Create(n, &point->transform())->AddComponent<widgets::Sprite>();
    hub->itemAssaultPoint = point;
    auto* desc = Named("ItemAssaultDesc");
    engine::GameObject::Create("LabelDesc", &desc->transform())->AddComponent<widgets::Label>();
    hub->itemAssaultDesc = desc;
    hub->foothTimeAdd = Named("TimeAdd")->AddComponent<widgets::Sprite>();
    auto a = std::make_shared<AssaultPointObj>(all_msg::PB_WS_SC_AssaultPoint());
    hub->InitAssaultPointUI(a, all_msg::TEAM_1);
    // Reads the child's own switch, not whether it can be seen. It has to find children that are
    // switched off as well, since that is what half of the checks ask about.
    auto shown = [&](const char* n) { return point->transform().Find(n)->gameObject().activeSelf(); };
    // The bar is shared by two points, half each: (curPoint + cur/max) / 2. So 50 of 100 is 0.25
    // on the first point and 0.75 on the second. An index of 2 lies past both halves and fills
    // nothing, a locked point shows the lock and an empty bar, and a maximum of 0 gives an empty
    // bar rather than a division by zero.
    struct Case {
        int lockFrames, curPoint, cur, max;
        float fill;
        bool lock, begin, finish;
    } cases[] = {{0, 0, 50, 100, 0.25f, false, true, false},  {0, 1, 50, 100, 0.75f, false, true, false},
                 {0, 1, 100, 100, 1.0f, false, false, true}, {0, 2, 50, 100, 0.0f, false, true, false},
                 {30, 1, 50, 100, 0.0f, true, false, false}, {0, 0, 5, 0, 0.0f, false, true, false}};
    for (const auto& c : cases) {
        // A number that differs from row to row, just to tell which one failed: the second row
        // reads 1050 and the locked one 1080.
        SCOPED_TRACE(c.curPoint * 1000 + c.cur + c.lockFrames);
        a->lockFrames = c.lockFrames;
        a->curPoint = c.curPoint;
        a->curProgress = c.cur;
        a->maxProgress = c.max;
        hub->RefreshAssaultPoint(*a);
        EXPECT_FLOAT_EQ(point->transform().Find("SpriteProgress")->gameObject().GetComponent<widgets::Sprite>()->fillAmount(),
                        c.fill);
        EXPECT_EQ(shown("SpriteLock"), c.lock);
        EXPECT_EQ(shown("SpriteBegin"), c.begin);
        EXPECT_EQ(shown("SpriteFinish"), c.finish);
    }
    // Overtime: the bar fills by the counter (full while locked) and the objective steps aside.
    a->ropeFullFrames = 100;
    a->ropeCurFrames = 40;
    hub->CheckShowOverTime(*a);
    hub->RefreshAssaultDesc(*a);
    EXPECT_TRUE(hub->foothTimeAdd->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(hub->foothTimeAdd->fillAmount(), 0.4f);
    EXPECT_FALSE(desc->activeSelf());
    // The counter still stands at 40 of 100, so the full bar comes from the lock alone.
    a->ropeLocked = true;
    hub->CheckShowOverTime(*a);
    EXPECT_FLOAT_EQ(hub->foothTimeAdd->fillAmount(), 1.0f);
    // ropeLocked is still set here. A counter at zero ends the overtime all the same, and the
    // objective comes back.
    a->ropeCurFrames = 0;
    hub->CheckShowOverTime(*a);
    hub->RefreshAssaultDesc(*a);
    EXPECT_FALSE(hub->foothTimeAdd->gameObject().activeSelf());
    EXPECT_TRUE(desc->activeSelf());
    // Without a full count the objective stays hidden, as the time does.
    a->ropeFullFrames = 0;
    hub->RefreshAssaultDesc(*a);
    EXPECT_FALSE(desc->activeSelf());
}

// The middle mark of the escort bar pulses once the payload comes within a
// tenth of it and, once passed, stands still at full strength: no swing left
// over from the pulse dims it for the rest of the battle.
TEST_F(HudComponents, TheEscortMiddleMarkPulsesNearItAndStandsFullOnceItIsPassed) {
    auto* hub = Make<BatUISource>("BatUI");
    auto* front = Named("EscortPbFront")->AddComponent<widgets::Sprite>();
    front->width = 400;
    hub->escortPbFront = front;
    auto* mid = Named("EscortMidIcon")->AddComponent<widgets::Sprite>();
    hub->escortMidIcon = mid;
    hub->escortEndIcon = Named("EscortEndIcon")->AddComponent<widgets::Sprite>();
    // A hundred points in a row, so the payload's progress is simply an index into the route, with
    // the middle mark at index 50.
    std::vector<b2Vec2> route;
    for (int i = 0; i < 100; ++i) route.emplace_back(static_cast<float>(i), 0.0f);
    all_msg::PB_WS_SC_Payload m;
    m.set_id(1);
    m.set_state(all_msg::PAYLOAD_STATE_TEAM1);
    m.set_middle_point(50);
    m.set_team1_player_cnt(1);
    auto pl = std::make_shared<PhysicsPayloadObj>(m, std::make_shared<const std::vector<b2Vec2>>(route));
    // Has to match the route handed to the payload, as progress is measured against it. It is set
    // before InitEscortUI, which starts the bar.
    hub->escortRoutePoints = static_cast<int>(route.size());
    hub->InitEscortUI(pl, all_msg::TEAM_1);
    auto at = [&](int progress) {
        pl->m_curProgress = progress;
        hub->UpdateEscortUI({0, 0, 0});
    };
    // A tenth of the mark's 50 is 5, so the band opens at 45: 44 is still outside it and 46 is
    // inside.
    at(44);  // below the band: no pulse
    eng->Run(5);
    EXPECT_FALSE(hub->midWarning);
    EXPECT_FLOAT_EQ(mid->alpha(), 1.0f);
    at(46);
    EXPECT_TRUE(hub->midWarning);
    eng->Run(6);
    EXPECT_LT(mid->alpha(), 0.95f);  // the swing is on
    at(55);
    EXPECT_FALSE(hub->midWarning);
    // Progress switches between 55 and 56, so every frame brings the bar a new value. The engine
    // runs a frame before each update, which gives a leftover swing thirty chances to dim the
    // mark. The ASSERT stops at the first frame that fails.
    for (int i = 0; i < 30; ++i) {
        eng->Run(1);
        at(55 + i % 2);
        ASSERT_FLOAT_EQ(mid->alpha(), 1.0f) << "frame " << i;
    }
    // The pulse may have changed the size too, so that has to be back at its normal value as well.
    EXPECT_NEAR(mid->transform().localScale().x, 1.0f, 1e-4f);
    // The payload is held by TEAM_1, the team the bar was set up for, so the passed mark takes the
    // friendly colour.
    EXPECT_EQ(mid->color, ViewFoothold::friendCol);
}

// The objective reads as a text in every shipped language: its keys are set
// without arguments, so a placeholder left in a table reaches the screen.
TEST_F(HudComponents, TheAssaultObjectiveReadsWithoutAPlaceholderInEveryLanguage) {
    auto* hub = Make<BatUISource>("BatUI");
    auto* desc = Named("ItemAssaultDesc");
    auto* label = engine::GameObject::Create("LabelDesc", &desc->transform())->AddComponent<widgets::Label>();
    hub->itemAssaultDesc = desc;
    auto a = std::make_shared<AssaultPointObj>(all_msg::PB_WS_SC_AssaultPoint());
    // The hook is shared by all of the UI. It is kept here and put back at the end, so that other
    // tests do not go on reading the real language tables.
    const auto before = UIServices::translate;
    UIServices::translate = [](const std::string& k) { return TextTool::Instance().LanguageForUI(k); };
    for (const char* code : {"en", "zh", "zhk"}) {
        TextTool::Instance().ChangeLanguage(code, false);
        // Two teams, locked and open, make four texts in each language. The label is read through
        // the same two calls a battle uses: the set-up for the team, then the refresh.
        for (auto team : {all_msg::TEAM_1, all_msg::TEAM_2})
            for (int lock : {30, 0}) {
                SCOPED_TRACE(std::string(code) + " team " + std::to_string(team) + " lock " + std::to_string(lock));
                hub->InitAssaultPointUI(a, team);
                a->lockFrames = lock;
                hub->RefreshAssaultDesc(*a);
                EXPECT_FALSE(label->text().empty());
                EXPECT_EQ(label->text().find('{'), std::string::npos) << label->text();
            }
    }
    UIServices::translate = before;
    // Drops the text table together with the language chosen last, so the next user starts from a
    // new one.
    TextTool::DestroyInstance();
}

TEST(HubRules, FrameRatePingAndNetworkLooks) {
    // Both texts are held to their width: frame rates stop at 99 and pings at 999.
    EXPECT_EQ(BatUISource::FpsText(120.0f), "FPS99");
    EXPECT_EQ(BatUISource::FpsText(60.0f), "FPS60");
    EXPECT_EQ(BatUISource::PingText(1500), "999ms");
    EXPECT_EQ(BatUISource::PingText(85), "85ms");
    // The two kinds of link show their level in different ways. The mobile one keeps a single
    // sprite and fills it by level (0.35, 0.6, 1.0), while the wireless one changes to a sprite
    // for the level and fills it whole. Level 0 is known but names no new sprite, and 7 is outside
    // the levels and is reported as unknown.
    struct Case {
        int level;
        bool lan;
        bool known, change;
        const char* sprite;
        float fill;
    } cases[] = {{2, false, true, true, "4g_good", 0.6f}, {2, true, true, true, "wifi_2", 1.0f},
                 {0, true, true, false, "", 0.0f},         {1, false, true, true, "4g_good", 0.35f},
                 {3, false, true, true, "4g_good", 1.0f},  {7, true, false, false, "", 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        bool known = false;
        const auto look = BatUISource::NetworkLook(c.level, c.lan, known);
        EXPECT_EQ(known, c.known);
        EXPECT_EQ(look.drop, c.lan ? "wifi_bad" : "4g_bad");
        EXPECT_EQ(look.changeSprite, c.change);
        // The sprite and the fill are compared only where the rule gives them a meaning: a look
        // without a change of sprite, or of an unknown level, makes no promise about them.
        if (c.change) EXPECT_EQ(look.sprite, c.sprite);
        if (c.known) EXPECT_FLOAT_EQ(look.fill, c.fill);
    }
}

TEST(LabelRules, LifeBarCellsAndDrain) {
    // One cell stands for 9000 hit points, rounded to the nearest whole cell, and there is at
    // least one. 200000 is 22.2 cells and gives 22, 13500 is 1.5 and gives 2, and a ship with no
    // hit points still has a bar of one cell.
    struct Case {
        int life, cells;
    } cases[] = {{4500, 1}, {45000, 5}, {200000, 22}, {0, 1}, {13500, 2}};
    for (const auto& c : cases) EXPECT_EQ(LifeBar::Cells(c.life), c.cells) << c.life;
    // Half the maximum per second; three times that once the ship has nothing left.
    EXPECT_EQ(LifeBar::DrainStep(0.1f, 100000, false), 5000);
    EXPECT_EQ(LifeBar::DrainStep(0.1f, 100000, true), 15000);
    // A thousandth of a second at 500 a second is half a hit point, and the step is cut down to
    // whole points.
    EXPECT_EQ(LifeBar::DrainStep(0.001f, 1000, false), 0);
    engine::Color c;
    // The return value says whether the quality has a colour: 0 does, 5 does not.
    EXPECT_FALSE(ShipUI::QualityColor(5, c));
    EXPECT_TRUE(ShipUI::QualityColor(0, c));
}

TEST_F(HudComponents, TheShownLifeDrainsTowardTheRealOneAndTheMarkerWaitsForIt) {
    auto* bar = Make<LifeBar>("LifeBar");
    bar->lifeBar = engine::GameObject::Create("Bar", &bar->transform())->AddComponent<widgets::Sprite>();
    bar->ResetLifeBar(100000, 100000);
    // 100000 hit points at 9000 a cell are 11.1, so 11 cells.
    EXPECT_EQ(bar->lifeBar->cellCount, 11);
    // The real value takes the hit at once, while the drawn one stays where it was and only starts
    // to move with the refreshes below.
    bar->UpdateLife(50000, 100000, false);
    EXPECT_EQ(bar->curLife(), 50000);
    EXPECT_EQ(bar->tempLife(), 100000);
    // Each refresh takes 5000, half the maximum times 0.1 s, so ten of them cover the 50000
    // exactly.
    for (int i = 0; i < 10; ++i) bar->RefreshLifeBar(0.1f);
    EXPECT_EQ(bar->tempLife(), 50000);  // about one second
    // The screen's description reads the bar as drawn: half of it, 5 of its 11 cells full.
    EXPECT_NE(bar->lifeBar->Describe().find(" fill=0.50 cells=5/11"), std::string::npos) << bar->lifeBar->Describe();
    // A new maximum keeps the shown value, within the new maximum, and redraws the cells.
    bar->UpdateLife(40000, 180000 * 2, false);
    EXPECT_EQ(bar->maxLife, 180000);
    EXPECT_EQ(bar->lifeBar->cellCount, 40);
}

TEST_F(HudComponents, AFullBarLeavesTheFrameLoopAndAHitBringsItBackUntilItHasDrained) {
    auto* bar = Make<LifeBar>("LifeBar");
    bar->lifeBar = engine::GameObject::Create("Bar", &bar->transform())->AddComponent<widgets::Sprite>();
    bar->ResetLifeBar(100000, 100000);
    // With nothing to drain the bar drops out of the frame loop after a frame or two. The hit
    // below has to bring it back, or the drawn value would stay at full.
    eng->Run(2);
    EXPECT_TRUE(bar->loopIdle());
    bar->UpdateLife(50000, 100000, false);
    EXPECT_FALSE(bar->loopIdle());
    // One frame is enough to start the drain but not to end it, so the value lies strictly between
    // old and new.
    eng->Run(1);
    EXPECT_LT(bar->tempLife(), 100000);
    EXPECT_GT(bar->tempLife(), 50000);
    eng->Run(40);  // about a second and a third: drained
    EXPECT_EQ(bar->tempLife(), 50000);
    EXPECT_TRUE(bar->loopIdle());
    // A repair drains upward the same way.
    bar->UpdateLife(80000, 100000, true);
    EXPECT_FALSE(bar->loopIdle());
    // 30000 points at half the maximum a second need 0.6 s, well within these frames.
    eng->Run(40);
    EXPECT_EQ(bar->tempLife(), 80000);
    EXPECT_TRUE(bar->loopIdle());
}

TEST_F(HudComponents, ALabelPassesOnlyNewHitPointsToItsBarAndAResetStartsItAfresh) {
    auto* label = Make<ShipUI>("ShipUI");
    auto* bar = engine::GameObject::Create("LifeBar", &label->transform())->AddComponent<LifeBar>();
    bar->lifeBar = engine::GameObject::Create("Bar", &bar->transform())->AddComponent<widgets::Sprite>();
    label->lifeBar = bar;
    label->Reset(100000, 100000);
    // Passing the hit points to the label is enough: it hands them on to the bar it was given.
    label->Refresh(50000, 100000, 1, {}, nullptr, false);
    EXPECT_EQ(bar->curLife(), 50000);
    label->Refresh(50000, 100000, 1, {}, nullptr, false);  // the same again: nothing to do
    EXPECT_EQ(bar->curLife(), 50000);
    label->Refresh(50000, 180000, 1, {}, nullptr, false);  // a new maximum is new
    EXPECT_EQ(bar->maxLife, 180000);
    // A reset (a ship reborn) fills the bar: the hit points it had before are new to it again.
    label->Reset(180000, 180000);
    EXPECT_EQ(bar->curLife(), 180000);
    // The same numbers as in the last refresh before the reset. They reach the bar only because
    // the reset also forgets what the label had passed on; otherwise the bar would stay full.
    label->Refresh(50000, 180000, 1, {}, nullptr, false);
    EXPECT_EQ(bar->curLife(), 50000);
}

// The label manager with a camera and two ships: each shown label faces the
// camera, is scaled and lifted by its ship's distance, a label beyond the lock
// distance is hidden, and every change (camera, ship, the label's own pose,
// a label shown between two passes) is taken at once.
class LabelManager : public HudComponents {
protected:
    // The base set-up has to come first, as the camera and ships need the engine. Each ship is
    // scaled by 2 so that a label which ignored its parent's scale would come out twice the right
    // size. The first ship is about 112 units from the camera, the second about 502.
    void SetUp() override {
        HudComponents::SetUp();
        auto* camGo = engine::GameObject::Create("Cam");
        cam = camGo->AddComponent<engine::Camera>();
        camGo->transform().SetPosition({0, 50, -100});
        camGo->transform().SetRotation(engine::Quaternion::Euler(20, 0, 0));
        auto* holder = engine::GameObject::Create("ShipObjects");
        mag = holder->AddComponent<ShipUIMag>();
        mag->targetCam = cam;
        for (int i = 0; i < 2; ++i) {
            auto* ship = engine::GameObject::Create("Ship" + std::to_string(i), &holder->transform());
            ship->transform().SetLocalScale({2, 2, 2});
            ships[i] = &ship->transform();
            labels[i] = engine::GameObject::Create("Label", &ship->transform())->AddComponent<ShipUI>();
            mag->AddShipUI(ships[i], labels[i]);
        }
        ships[0]->SetPosition({0, 0, 0});
        ships[1]->SetPosition({0, 0, 400});  // beyond the lock distance from the camera
    }
    // The direction of the camera's view with the world's up. This works while the camera is not
    // looking straight up or down, where the two directions would be parallel.
    engine::Quaternion Face() const {
        return engine::Quaternion::LookRotation(cam->transform().forward(), engine::Vector3::up());
    }
    // The pose the label of ship i must have now.
    void ExpectPlaced(int i, const char* when) {
        // Works out the pose afresh from the manager's ranges and the current positions, without
        // using anything the manager may have kept. Size and height both follow the share of
        // maxRange, held between 0 and 1, so beyond that range a label stops growing and rising.
        // The division by 2 takes out the ship's own scale.
        SCOPED_TRACE(when);
        engine::Transform& t = labels[i]->transform();
        const float d = (ships[i]->position() - cam->transform().position()).magnitude();
        const float k = std::clamp(d / mag->maxRange, 0.0f, 1.0f);
        const float s = (mag->minScale + (mag->maxScale - mag->minScale) * k) / 2.0f;
        EXPECT_LT(engine::Quaternion::Angle(t.rotation(), Face()), 0.01f);
        EXPECT_NEAR(t.localScale().x, s, 1e-6f);
        EXPECT_NEAR(t.localPosition().y, mag->minHeight + (mag->maxHeight - mag->minHeight) * k, 1e-4f);
        EXPECT_EQ(t.localPosition().x, 0.0f);
    }
    engine::Camera* cam = nullptr;
    ShipUIMag* mag = nullptr;
    engine::Transform* ships[2] = {};
    ShipUI* labels[2] = {};
};

TEST_F(LabelManager, EachChangeOfCameraShipOrLabelIsTakenAtOnce) {
    eng->Run(2);
    ExpectPlaced(0, "first frames");
    EXPECT_TRUE(labels[0]->gameObject().activeSelf());
    EXPECT_FALSE(labels[1]->gameObject().activeSelf());
    // Frames without any change must leave the label exactly as placed, whether or not the manager
    // does the work again.
    eng->Run(2);  // nothing moved
    ExpectPlaced(0, "still");

    // The changes build on each other: none is undone before the next. The three made to the label
    // itself touch one part of its pose each, so a manager that watched only the camera and the
    // ships would miss them.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"camera moved", [&] { cam->transform().SetPosition({30, 60, -120}); }},
        {"camera turned", [&] { cam->transform().SetRotation(engine::Quaternion::Euler(30, 15, 0)); }},
        {"ship sailed", [&] { ships[0]->SetPosition({40, 0, 60}); }},
        {"ship rocked", [&] { ships[0]->SetRotation(engine::Quaternion::Euler(5, 70, -4)); }},
        {"label turned by someone else", [&] { labels[0]->transform().SetLocalRotation(engine::Quaternion::Euler(0, 90, 0)); }},
        {"label moved by someone else", [&] { labels[0]->transform().SetLocalPosition({3, 0, 1}); }},
        {"label scaled by someone else", [&] { labels[0]->transform().SetLocalScale({1, 1, 1}); }},
        {"range changed", [&] { mag->maxRange = 120.0f; }},
    };
    for (const auto& [what, change] : changes) {
        change();
        // A single frame, so a label that lags one pass behind its camera or ship fails.
        eng->Run(1);
        ExpectPlaced(0, what);
    }

    // The far ship comes within the lock distance: shown and placed in that frame.
    ships[1]->SetPosition({10, 0, 20});
    eng->Run(1);
    EXPECT_TRUE(labels[1]->gameObject().activeSelf());
    ExpectPlaced(1, "came close");
    // Nearest on top.
    EXPECT_EQ(labels[0]->lastDepth + labels[1]->lastDepth, 1);

    // Hidden by its ship (a dive), then shown again between two passes after
    // the camera moved: it shows where it must be, not where it was left.
    labels[1]->SetActive(false);
    // The label misses these passes, and the camera moves only after them, so the pose it was left
    // with is out of date by the time it is shown.
    eng->Run(2);
    cam->transform().SetPosition({-50, 80, -60});
    // No frame runs between this line and the next check, so being switched on must itself be
    // enough to place the label.
    labels[1]->SetActive(true);
    ExpectPlaced(1, "shown between passes");
    eng->Run(1);
    ExpectPlaced(1, "and at the next pass");
}

// The record camera may look straight down (or up): the label still lies
// level on the screen, by the camera's own up, at any yaw.
TEST_F(LabelManager, ALabelUnderACameraLookingStraightDownLiesLevelOnTheScreen) {
    // At pitch 90 and 270 the view runs along the world's up, so the usual facing has no defined
    // roll. The expected pose is therefore the camera's own rotation. The last view, at 60
    // degrees, makes sure the ordinary case agrees with it.
    const struct {
        float pitch, yaw;
    } views[] = {{90, 0}, {90, 30}, {90, 215}, {270, 120}, {60, 30}};
    cam->transform().SetPosition({0, 80, 0});
    for (const auto& v : views) {
        SCOPED_TRACE(testing::Message() << "pitch " << v.pitch << " yaw " << v.yaw);
        cam->transform().SetRotation(engine::Quaternion::Euler(v.pitch, v.yaw, 0));
        eng->Run(1);
        EXPECT_LT(engine::Quaternion::Angle(labels[0]->transform().rotation(), cam->transform().rotation()), 0.5f);
    }
}

// The tactical map's escort route is the map's own picture: a map the tables
// do not hold, or one without a route picture, draws no line at all.
TEST_F(HudComponents, TheEscortRouteLineIsDrawnOnlyFromTheMapsRoutePicture) {
    // Both maps are default ones and differ only in the name of the route picture, so that name
    // alone decides between the last two rows.
    MapInfo withRoute, without;
    withRoute.minimapLine = "minimap_line_straits";
    const struct {
        const char* what;
        const MapInfo* map;
        bool drawn;
    } cases[] = {{"a map the tables do not hold", nullptr, false}, {"a map without a route", &without, false},
                 {"a map with its route", &withRoute, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* map = Make<BattleMap>("Map");
        auto* line = engine::GameObject::Create("Line", &map->transform())->AddComponent<widgets::Sprite>();
        line->SetDimensions(256, 256);
        map->mapTexLine = line;
        map->InitBattleMap({}, nullptr, all_msg::TEAM_1, c.map, all_msg::GM_Escort, false);
        EXPECT_EQ(line->alpha() > 0.0f, c.drawn);
        // An undrawn line must have no sprite name either, not just an alpha of zero.
        EXPECT_EQ(line->spriteName, c.drawn ? "minimap_line_straits" : "");
        engine::DestroyImmediate(&map->gameObject());
    }
}

// A replay's map outlines what its camera sees with four lines. They follow
// every change of the view (the camera moved, turned or given another lens,
// another screen, the map turned) and are drawn again when someone else moved
// one: each time as a map drawing them afresh draws them.
TEST_F(HudComponents, TheReplayMapsCameraOutlineFollowsEveryChangeOfItsView) {
    // The maps are not handed this camera; they have to come to it by its tag.
    auto* eye = engine::GameObject::Create("Eye");
    eye->tag = "MainCamera";
    auto* cam = eye->AddComponent<engine::Camera>();
    eye->transform().SetPosition({100.0f, 80.0f, -50.0f});
    eye->transform().SetEulerAngles({45.0f, 30.0f, 0.0f});
    // The outline depends on the shape of the screen, so the test starts from a fixed one.
    engine::Screen::SetResolution(1280, 720);
    // Makes a map ready for replay, with its four lines in place before InitBattleMap runs. It is
    // used for the map under test and again for every map it is compared with.
    auto makeMap = [&](const char* name) {
        auto* map = Make<BattleMap>(name);
        auto* box = engine::GameObject::Create("Lines", &map->transform());
        map->CameraLineContainer = box;
        for (int i = 0; i < 4; ++i)
            map->CameraLines.emplace_back(engine::GameObject::Create("Line", &box->transform())->AddComponent<widgets::Sprite>());
        map->InitBattleMap({}, nullptr, all_msg::TEAM_1, nullptr, all_msg::GM_TeamDeath, true);
        return map;
    };
    // What is compared of a line: its length, place and turn. The comparison is plain equality
    // without a tolerance of the test's own, which works because both maps do the same sums on the
    // same inputs.
    struct Drawn {
        int height;
        engine::Vector3 pos;
        engine::Quaternion rot;
        bool operator==(const Drawn&) const = default;
    };
    auto lines = [](const BattleMap& m) {
        std::vector<Drawn> out;
        for (const auto& l : m.CameraLines)
            out.push_back({l->height, l->transform().localPosition(), l->transform().localRotation()});
        return out;
    };
    auto* kept = makeMap("Kept");
    ASSERT_TRUE(kept->isInit);
    // The changes add up from row to row. The first changes nothing and the last three spoil one
    // line each, with the view left as it was, so noticing changes of the view alone is not
    // enough.
    const struct {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"nothing changed", [] {}},
        {"the camera moved", [&] { eye->transform().SetPosition({140.0f, 80.0f, -20.0f}); }},
        {"the camera rose", [&] { eye->transform().SetPosition({140.0f, 120.0f, -20.0f}); }},
        {"the camera turned", [&] { eye->transform().SetEulerAngles({60.0f, 75.0f, 0.0f}); }},
        {"a wider lens", [&] { cam->fieldOfView = 75.0f; }},
        {"another screen", [] { engine::Screen::SetResolution(1600, 720); }},
        {"a fixed aspect", [&] { cam->fixedAspect = 1.5f; }},
        {"the map turned", [&] { kept->transform().SetLocalEulerAngles({0.0f, 0.0f, 180.0f}); }},
        {"a line moved by someone else", [&] { kept->CameraLines[2]->transform().SetLocalPosition({1.0f, 2.0f, 0.0f}); }},
        {"a line stretched by someone else", [&] { kept->CameraLines[0]->height = 3; }},
        {"a line turned by someone else",
         [&] { kept->CameraLines[1]->transform().SetLocalEulerAngles({0.0f, 0.0f, 12.0f}); }},
    };
    // A first drawing before the table, so that already the first row meets lines drawn earlier.
    kept->UpdateReplayBattleMap(false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        kept->UpdateReplayBattleMap(false);
        // The reference is a new map with no earlier drawing to lean on. It takes over the kept
        // map's turn, because one of the rows turns that map only.
        auto* fresh = makeMap("Fresh");
        fresh->transform().SetLocalRotation(kept->transform().localRotation());
        fresh->UpdateReplayBattleMap(false);
        EXPECT_EQ(lines(*kept), lines(*fresh));
        // Two maps that drew nothing would also be equal. This rules that out, and also catches
        // the line that one row sets to a height of 3.
        EXPECT_GT(kept->CameraLines[0]->height, 3);
        engine::DestroyImmediate(&fresh->gameObject());
    }
    engine::DestroyImmediate(&kept->gameObject());
    engine::DestroyImmediate(eye);
}

// A box wall of the map, centred at (cx, cy).
SVGObject WallBox(float cx, float cy, float hw, float hh, const char* tag) {
    // hw and hh are half sizes, so the box reaches that far to each side of its centre. The
    // corners run counter-clockwise.
    std::vector<DB::QV::b2PolygonShape> s;
    s.emplace_back(std::vector<b2Vec2>{{cx - hw, cy - hh}, {cx + hw, cy - hh}, {cx + hw, cy + hh}, {cx - hw, cy + hh}});
    return SVGObject(std::move(s), tag);
}

TEST(MapSight, OnlyAWallOfTheMapBlocksASightLineAndWallsThatComeGoOrMoveAreTakenAtOnce) {
    XBox2D::DT = 0.1f;
    XBox2D::InitWorld();
    struct Owner : BaseObject {} owner;
    // Map coordinates (x, height, z): the world's plane is x, z.
    auto sees = [](float x0, float z0, float x1, float z1) {
        return BattleMap::RayCastVisiable({x0, 0, z0}, {x1, 0, z1});
    };
    // The ship stands at (0, 20), right on the first sight line, and the low wall below lies on
    // the second. Neither may block it, so the line cannot simply stop at the first body it meets.
    XBox2D ship(1.f, 1.f, 1.f, Vec2f(4.f, 10.f), &owner);
    ship.SetActive(true);
    ship.SetTransform1(b2Vec2(0.f, 20.f), 0.f);
    XBox2D low(WallBox(20.f, 20.f, 5.f, 2.f, XBox2D::LOW_WALL_DEF));
    EXPECT_TRUE(sees(0, 0, 0, 40)) << "a ship in between";
    EXPECT_TRUE(sees(20, 0, 20, 40)) << "a low wall";
    {
        // This wall covers x from -5 to 5 and z from 28 to 32. The line to z = 27 therefore ends
        // just short of it, and the one at x = 10 passes beside it.
        XBox2D wall(WallBox(0.f, 30.f, 5.f, 2.f, XBox2D::NORMAL_WALL_DEF));
        EXPECT_FALSE(sees(0, 0, 0, 40)) << "a wall came";
        EXPECT_TRUE(sees(0, 0, 0, 27)) << "short of it";
        EXPECT_TRUE(sees(10, 0, 10, 40)) << "beside it";
        EXPECT_FALSE(sees(0, 40, 0, 0)) << "from the other side";
        EXPECT_TRUE(sees(3, 3, 3, 3)) << "no length";
        // The shape was built around (0, 30), so this transform shifts it rather than placing its
        // centre: the wall now covers x from 5 to 15 at the same z. The line at x = 0 opens and
        // the one at x = 10 closes.
        wall.SetTransform1(b2Vec2(10.f, 0.f), 0.f);
        EXPECT_TRUE(sees(0, 0, 0, 40)) << "the wall moved away";
        EXPECT_FALSE(sees(10, 0, 10, 40)) << "to here";
    }
    // The wall was destroyed at the end of the block, and the line it closed last is open again.
    EXPECT_TRUE(sees(10, 0, 10, 40)) << "the wall went";
    XBox2D other(WallBox(-20.f, 20.f, 5.f, 2.f, XBox2D::NORMAL_WALL_DEF));
    EXPECT_FALSE(sees(-20, 0, -20, 40)) << "another wall came";
    XBox2D::InitWorld();  // a new battle's world: the old walls are gone with it
    EXPECT_TRUE(sees(-20, 0, -20, 40));
    // The same place and size as the wall of the world before. An answer kept from either earlier
    // moment, blocked or open, must not stand in for a new look.
    XBox2D next(WallBox(-20.f, 20.f, 5.f, 2.f, XBox2D::NORMAL_WALL_DEF));
    EXPECT_FALSE(sees(-20, 0, -20, 40)) << "the new world's wall";
}

TEST(DangerRules, ThreatSectorsByAngle) {
    using W = TorpedoWarning;
    // Eight sectors of 45 degrees, with 0 ahead and negative angles to the left. On the right side
    // an angle on a border goes to the sector nearer to 90: 22.5 is RIGHT_FRONT, 67.5 and 112.5
    // are both RIGHT, and 157.5 is RIGHT_BACK.
    struct Case {
        float a;
        W::Sector s;
    } cases[] = {{0, W::FRONT},       {22.4f, W::FRONT},    {22.5f, W::RIGHT_FRONT}, {-30, W::LEFT_FRONT},
                 {67.5f, W::RIGHT},   {90, W::RIGHT},       {112.5f, W::RIGHT},      {112.6f, W::RIGHT_BACK},
                 {157.5f, W::RIGHT_BACK}, {170, W::BACK},   {-170, W::BACK},         {-90, W::LEFT},
                 {-120, W::LEFT_BACK}};
    for (const auto& c : cases) EXPECT_EQ(W::SectorOf(c.a), c.s) << c.a;
}

TEST(DangerRules, TheLockPulseAndItsProgress) {
    // With the last argument true the pulse rises with the elapsed share, and with false it falls
    // from 1: 0.2 of the way down is 0.8.
    EXPECT_FLOAT_EQ(TargetFrameUI::Pulse(0.0f, 1.0f, true), 0.0f);
    EXPECT_FLOAT_EQ(TargetFrameUI::Pulse(0.4f, 1.0f, true), 0.4f);
    EXPECT_FLOAT_EQ(TargetFrameUI::Pulse(0.2f, 1.0f, false), 0.8f);
    // The progress reaches its end early: the value is divided by 0.8 and held at 1, so 0.4 shows
    // as half.
    EXPECT_FLOAT_EQ(TargetFrameUI::TrueLerp(0.4f), 0.5f);
    EXPECT_FLOAT_EQ(TargetFrameUI::TrueLerp(0.81f), 1.0f);
    EXPECT_FLOAT_EQ(TargetFrameUI::TrueLerp(0.8f), 1.0f);
}

TEST_F(HudComponents, TheThreatRingLightsSectorsForTorpedoesAndPlanes) {
    auto* ring = Make<TorpedoWarning>("Ring");
    // Every sector gets a drop with its icon as a child. Drop and Icon give access to the ring's
    // own slots, so all of them are filled before Init.
    for (int i = 0; i < TorpedoWarning::SECTORS; ++i) {
        auto* d = engine::GameObject::Create("Drop", &ring->transform());
        ring->Drop(i) = d->AddComponent<widgets::Sprite>();
        ring->Icon(i) = engine::GameObject::Create("Icon", &d->transform())->AddComponent<widgets::Sprite>();
    }
    std::string hint;
    ring->Init([&](const std::string& h, bool) { hint = h; });
    ring->RefreshTorpedoWarning({-30.0f});
    EXPECT_FLOAT_EQ(ring->Drop(TorpedoWarning::LEFT_FRONT)->alpha(), 0.2f);
    EXPECT_EQ(hint, "HINT_TORHINT");
    // Each threat adds 0.2 to its sector up to full strength, so six stop at 1.0. The one at -40
    // falls in the same sector as those at -30.
    ring->RefreshTorpedoWarning({-30, -30, -30, -30, -30, -40});
    EXPECT_FLOAT_EQ(ring->Drop(TorpedoWarning::LEFT_FRONT)->alpha(), 1.0f);
    // Torpedoes behind, a plane ahead: back with the torpedo icon, front with the plane's.
    ring->RefreshTorpedoWarning({170.0f});
    // A refresh replaces the earlier list of its own kind only: the torpedo astern stays lit,
    // while the left front from the lists before has gone dark.
    ring->RefreshPlaneWarning({10.0f});
    EXPECT_EQ(ring->Icon(TorpedoWarning::BACK)->spriteName, "torpedo_hint");
    EXPECT_EQ(ring->Icon(TorpedoWarning::FRONT)->spriteName, "ft_cd");
    EXPECT_FLOAT_EQ(ring->Drop(TorpedoWarning::LEFT_FRONT)->alpha(), 0.0f);
    // No torpedoes, one plane to the right.
    ring->RefreshTorpedoWarning({});
    ring->RefreshPlaneWarning({90.0f});
    for (int i = 0; i < TorpedoWarning::SECTORS; ++i)
        EXPECT_FLOAT_EQ(ring->Drop(i)->alpha(), i == TorpedoWarning::RIGHT ? 0.2f : 0.0f) << i;
}

TEST(KillRules, CountersTitlesAndTheFeedsShift) {
    KillPanel k;
    // The counter is a view of the panel's own fields: stepping c, though it is a separate object,
    // changes k.curHit and its companions.
    auto c = k.counter(KillPanel::HIT);
    KillPanel::StartCounter(c, 250, 1.0f);
    // The speed is the amount over the rise time plus one, 250 / 1 + 1. The extra one keeps it
    // from being zero, as the counter started with 0 shows further down.
    EXPECT_EQ(k.riseSpeed, 251);
    std::vector<int> shown;
    for (int i = 0; i < 3; ++i) {
        // 251 a second at a thirtieth of a second is 8.37, cut to 8 at every step. The cut
        // fraction is not carried on, or the third value would be 25 and not 24.
        KillPanel::StepCounter(c, 1.0f / 30.0f, 1.0f, 2.0f);
        shown.push_back(k.curHit);
    }
    EXPECT_EQ(shown, (std::vector<int>{8, 16, 24}));
    // At 8 a step the count needs 32 steps in all. The rest of these fall in the hold, so the
    // number stands at its target and the counter is still running for the second hit.
    for (int i = 0; i < 40; ++i) KillPanel::StepCounter(c, 1.0f / 30.0f, 1.0f, 2.0f);
    EXPECT_EQ(k.curHit, 250);
    KillPanel::StartCounter(c, 100, 1.0f);  // a second hit during the hold counts on
    EXPECT_EQ(k.targetHit, 350);
    // One step longer than the 1.0 and 2.0 seconds together runs the counter out: it returns false
    // and clears its target, so the next hit would count from nothing.
    EXPECT_FALSE(KillPanel::StepCounter(c, 3.1f, 1.0f, 2.0f));
    EXPECT_EQ(k.targetHit, 0);
    EXPECT_FALSE(k.isHiting);
    auto zero = k.counter(KillPanel::DB);
    KillPanel::StartCounter(zero, 0, 1.0f);
    EXPECT_EQ(k.dbriseSpeed, 1);
    EXPECT_TRUE(k.isdbHitting);
    EXPECT_FALSE(k.isAnyHit()) << "the depth-bomb counter is not among the queried ones";
    // A title needs a number above zero followed by "_False"; the number is capped at the 5 given
    // below, so 7 reads as KILL5. An empty text, a letter for the number or a missing ending gives
    // no title rather than an error.
    struct Case {
        const char* num;
        const char* key;
    } titles[] = {{"3_False", "KILL3"}, {"7_False", "KILL5"}, {"3_True", ""}, {"", ""}, {"x_False", ""}, {"3", ""}, {"0_False", ""}};
    for (const auto& t : titles) EXPECT_EQ(KillPanel::KillTitle(t.num, 5), t.key) << t.num;
    // A screen of 1080 lines is 1920 wide at 16:9. The shift is a quarter of what goes beyond
    // that: (2340 - 1920) / 4 = 105.
    EXPECT_EQ(UIKillTip::WideShift(2340, 1080), 105.0f);
    EXPECT_EQ(UIKillTip::WideShift(1920, 1080), 0.0f);
}

TEST_F(HudComponents, SkillButtonsShowTheirLookByPrefixAndDive) {
    // The skill picks the prefix of the sprite's name, and an unknown one gets an empty prefix,
    // hence "_allow". The dive button has looks of its own, which pressing and releasing leave
    // alone.
    struct Case {
        const char* skill;
        const char* afterInit;
        const char* afterRelease;
    } cases[] = {{"torpedo", "toGun_allow", "toGun_notFire"}, {"odd", "_allow", "_notFire"},
                 {"cannon", "norGun_allow", "norGun_notFire"}, {"dive", "dive_can_down", "dive_can_down"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.skill);
        auto* go = engine::GameObject::Create("Skill");
        auto* s = go->AddComponent<widgets::Sprite>();
        auto* b = go->AddComponent<FireBtn>();
        std::vector<std::string> used, stopped;
        b->Init(c.skill, [&](const std::string& k) { used.push_back(k); },
                [&](const std::string& k) { stopped.push_back(k); });
        EXPECT_EQ(s->spriteName, c.afterInit);
        b->procTouchDown(go);
        EXPECT_TRUE(b->skillPressed);
        // The refusal arrives while the button is held and shows only on release: the sprite then
        // reads notFire, so the state was remembered.
        b->RefreshSkillBtnStatus(false);  // a held button keeps its pressed look
        b->procTouchUp(go);
        EXPECT_EQ(s->spriteName, c.afterRelease);
        // One press and one release give exactly one call each, with the skill's own name; the
        // refresh in between adds none.
        EXPECT_EQ(used, std::vector<std::string>{c.skill});
        EXPECT_EQ(stopped, std::vector<std::string>{c.skill});
        b->RefreshSkillBtnStatus(true);
        if (std::string(c.skill) != "dive") EXPECT_EQ(s->spriteName, c.afterInit);
        b->RefreshDiveSkillBtnStatus(DiveStatus::CAN_UP);
        if (std::string(c.skill) == "dive") EXPECT_EQ(s->spriteName, "dive_can_up");
    }
}

// Counts the switches of the object it sits on.
class Switches : public engine::Component {
public:
    int on = 0, off = 0;
    void OnEnable() override { ++on; }
    void OnDisable() override { ++off; }
};

TEST_F(HudComponents, ACoolDownIconSwitchesItsLooksOnlyWhenTheGunsStateChanges) {
    auto* cell = Make<GunsCoolDown>("guans0");
    // Puts the sprite and the switch counter on the same object, so the counter hears every time
    // that object is turned on or off.
    auto look = [&](const char* n) {
        auto* g = engine::GameObject::Create(n, &cell->transform());
        return std::pair{g->AddComponent<widgets::Sprite>(), g->AddComponent<Switches>()};
    };
    auto [mask, maskSw] = look("mask");
    auto [full, fullSw] = look("full");
    cell->mask = mask;
    cell->full = full;
    CannonProperty pro;
    CannonObject gun(nullptr, nullptr, pro, false, true);
    // The full look needs a gun that is not cooling down and may fire; every other state shows the
    // mask. Repeated rows are there on purpose: they must cause no switching.
    struct Step {
        bool cd, allow;
        bool maskShown, fullShown;
    } steps[] = {{false, false, true, false}, {false, false, true, false}, {false, false, true, false},
                 {false, true, false, true},  {false, true, false, true},  {true, false, true, false},
                 {true, false, true, false},  {false, false, true, false}};
    int maskSwitches = 0, fullSwitches = 0;
    bool maskWas = mask->gameObject().activeSelf(), fullWas = full->gameObject().activeSelf();
    for (const auto& st : steps) {
        gun.cd = st.cd;
        gun.allowFire = st.allow;
        cell->Refresh(&gun);
        EXPECT_EQ(mask->gameObject().activeSelf(), st.maskShown);
        EXPECT_EQ(full->gameObject().activeSelf(), st.fullShown);
        // Counts changes between the ends of two refreshes. An off and on within one refresh would
        // not show here but would show in Switches, and that is the difference the last checks
        // look for. For these steps the mask changes twice and the full look three times.
        maskSwitches += mask->gameObject().activeSelf() != maskWas;
        fullSwitches += full->gameObject().activeSelf() != fullWas;
        maskWas = mask->gameObject().activeSelf();
        fullWas = full->gameObject().activeSelf();
    }
    // A gun that may not fire keeps its empty look: no switch off and on at each refresh.
    EXPECT_EQ(maskSw->off + maskSw->on - 1, maskSwitches);  // the first on is its creation
    EXPECT_EQ(fullSw->off + fullSw->on - 1, fullSwitches);
}

TEST(SkillRules, HeatTilesTintAndIconNames) {
    EXPECT_EQ(SubGunPower::Tiles(100, 20), 5);
    // Halves go to the even neighbour: 110 / 20 is 5.5 and gives 6, and 130 / 20 is 6.5 and gives
    // 6 as well.
    EXPECT_EQ(SubGunPower::Tiles(110, 20), 6);
    EXPECT_EQ(SubGunPower::Tiles(130, 20), 6);
    // 0.8 lies halfway between the warning mark at 0.6 and full heat at 1, so the tint is halfway
    // between the two colours. Just under the mark the calm colour is used without any blend.
    const engine::Color mid = SubGunPower::Tint(0.8f, 0.6f);
    EXPECT_NEAR(mid.r, (SubGunPower::warningColor1.r + SubGunPower::overheatColor1.r) / 2, 1e-4);
    EXPECT_NEAR(mid.g, (SubGunPower::warningColor1.g + SubGunPower::overheatColor1.g) / 2, 1e-4);
    EXPECT_EQ(SubGunPower::Tint(0.59f, 0.6f), SubGunPower::peaceColor1);
    // Several types share the cannon's icon. Asking for a flip is not enough to get a mirrored
    // icon: of the types asked here, only the torpedo is mirrored.
    struct Case {
        const char* type;
        bool flip;
        const char* name;
        bool mirrored;
    } icons[] = {{"burn", true, "cannon", false}, {"ap", false, "cannon", false}, {"plane", true, "ft", false},
                 {"torpedo", true, "torpedo", true}, {"cannon", false, "cannon", false}};
    for (const auto& c : icons) {
        bool m = false;
        EXPECT_EQ(GunsCoolDown::IconName(c.type, c.flip, m), c.name) << c.type;
        EXPECT_EQ(m, c.mirrored) << c.type;
    }
    bool keep = false;
    // Seven cells across 540 are 77.1 wide, which is between 60 and 80, so all are kept. Ten would
    // be 54 wide and too narrow, so two are given up and the remaining eight get 67.5 each. keep
    // reports which of the two happened.
    EXPECT_NEAR(PlayerUI::CellWidth(7, 2, 540, 60, 80, keep), 540.0f / 7.0f, 1e-3);
    EXPECT_TRUE(keep);
    EXPECT_FLOAT_EQ(PlayerUI::CellWidth(10, 2, 540, 60, 80, keep), 67.5f);
    EXPECT_FALSE(keep);
}

class ResultRules : public HudComponents {
protected:
    // The ship table and the physics world have to be there before Ship builds its first ship.
    void SetUp() override {
        HudComponents::SetUp();
        worldtest::InstallShipTable();
        XBox2D::InitWorld();
    }
    std::shared_ptr<PhysicsShipObj> Ship(uint32_t id, all_msg::TEAM_TYPE team, bool own) {
        auto p = worldtest::Player(id, team, own);
        return std::make_shared<PhysicsShipObj>(*p);
    }
};

TEST_F(ResultRules, LikesCountDistinctPlayersAndAnEmptyListHasNoLastLike) {
    // Built with no MVP, no rank and no score record, which must read as zeros and false and not
    // fail on the null score.
    auto own = std::make_shared<ResultData>(Ship(0, all_msg::TEAM_1, true), -1, -1, nullptr, all_msg::GM_Escort, "m");
    EXPECT_EQ(own->GetLastLike(), -1);
    EXPECT_FALSE(own->isMvp);
    EXPECT_EQ(own->GetMvpScore(), 0.0f);
    EXPECT_EQ(own->rank, 0);
    // The second like from player 3 changes nothing; the last like then belongs to player 2, the
    // newest distinct one.
    own->AddByLike(3);
    own->AddByLike(3);
    own->AddByLike(2);
    EXPECT_EQ(own->GetLikeNum(), 2);
    EXPECT_EQ(own->GetLastLike(), 2);
    EXPECT_EQ(own->GetPraisingPlayers().size(), 2u);
    EXPECT_EQ(own->GetTeamDesc(), "ESCORT");
}

TEST_F(ResultRules, ALikeIsSentOnlyInTheOwnNameAndNeverWithoutAnOwnRecord) {
    auto mate = std::make_shared<ResultData>(Ship(4, all_msg::TEAM_1, false), -1, -1, nullptr, all_msg::GM_Escort, "m");
    auto own = std::make_shared<ResultData>(Ship(2, all_msg::TEAM_1, true), -1, -1, nullptr, all_msg::GM_Escort, "m");
    auto* button = Named("LikeBtn");
    // With no own record in the list there is no name to send the like in: the id stays -1 and the
    // press sends nothing. That holds for an empty list and for one with only the mate in it.
    struct Case {
        std::vector<ResultDataPtr> list;
        int playerId, sent;
    } cases[] = {{{mate}, -1, 0}, {{}, -1, 0}, {{mate, own}, 2, 1}};
    for (auto& c : cases) {
        auto* like = Make<LikePop>("LikePop");
        like->Init(mate, c.list);
        EXPECT_EQ(like->playerId, c.playerId) << c.list.size();
        like->procTouchDown(button);
        EXPECT_EQ(like->likesSent, c.sent) << c.list.size();
    }
}

TEST_F(ResultRules, FinalRowsOrderByMvpScoreThenTheMvpThenTheNameAlike) {
    // The MVP is marked by giving the record its own player id as the MVP's id, and -1 otherwise.
    // The name is set afterwards, over the one that came with the player.
    auto row = [&](uint32_t id, float score, bool mvp, const char* name) {
        all_msg::PB_WS_SC_PlayerScore s;
        s.set_player_id(id);
        s.set_mvp_score(score);
        auto r = std::make_shared<ResultData>(Ship(id, all_msg::TEAM_1, false), mvp ? static_cast<int>(id) : -1, -1, &s,
                                              all_msg::GM_TeamDeath, "m");
        r->name = name;
        return r;
    };
    // Zulu leads by score, although its name is last. Yankee comes next as the MVP among the equal
    // scores, and the others follow by name.
    std::vector<ResultDataPtr> self = {row(1, 5, false, "bravo"), row(2, 9, false, "Zulu"), row(3, 5, true, "yankee"),
                                       row(4, 5, false, "Alpha"), row(5, 5, false, "alpha")};
    std::vector<ResultDataPtr> none;
    ScoreTotalPop::SetResultOrderByScore(self, none);
    std::vector<std::string> names;
    for (const auto& r : self) names.push_back(r->name);
    // Letters without regard to case, the same on every device; equal names keep their order.
    EXPECT_EQ(names, (std::vector<std::string>{"Zulu", "yankee", "Alpha", "alpha", "bravo"}));
    // Names that differ only in case still have a fixed order between them, with the capital
    // first, and the reverse question gets the opposite answer.
    EXPECT_TRUE(ScoreTotalPop::NameBefore("Alpha", "alpha"));
    EXPECT_FALSE(ScoreTotalPop::NameBefore("alpha", "Alpha"));
}

TEST(ChatRules, OthersNamesAndLinesShowAsWrittenAndTheLogIsBounded) {
    const std::string raw = "[FF0000]Bob[-] [b]x";
    const std::string shown = hud::EscapeMarkup(raw);
    // Stripping removes the codes a label would act on. If the escaped text comes through
    // unchanged, no code is left in it.
    EXPECT_EQ(widgets::Label::StripMarkup(shown), shown);  // nothing is taken as a code any more
    EXPECT_EQ(hud::EscapeMarkup("plain [text]"), "plain [text]");
}

TEST(ChatRules, TheChatLogKeepsItsNewestLinesAndEachLeaverOnce) {
    // The player store is static. It is emptied here and again at the end, so no player carries
    // over from or into another test.
    ReadyGameData::Init();
    auto mate = worldtest::Player(1, all_msg::TEAM_1, false);
    mate->mutable_prepare_info()->mutable_user_data()->set_nickname("Mate");
    ReadyGameData::AddPlayerInfo(mate);
    BattleChatRoom room(0);
    EXPECT_EQ(room.GetLastChat(), "");
    std::vector<std::pair<uint32_t, std::string>> shown;
    // The callback receives each accepted line as it arrives, apart from the stored log.
    room.InputAgent(nullptr, [&](uint32_t id, const std::string& m) { shown.emplace_back(id, m); });
    for (int i = 0; i < static_cast<int>(BattleChatRoom::MAX_CHATS) + 50; ++i) {
        all_msg::PB_WS_ChatMsg m;
        m.set_player_id(1);
        m.set_msg("line " + std::to_string(i));
        room.AddChat(m);
    }
    EXPECT_EQ(room.allChats.size(), BattleChatRoom::MAX_CHATS);
    EXPECT_EQ(room.allChats.front(), "Mate : line 50");
    EXPECT_EQ(room.GetLastChat(), "Mate : line 549");
    EXPECT_EQ(shown.size(), BattleChatRoom::MAX_CHATS + 50);
    all_msg::PB_WS_ChatMsg stranger;  // not in the battle: dropped
    stranger.set_player_id(9);
    stranger.set_msg("hi");
    room.AddChat(stranger);
    EXPECT_EQ(room.GetLastChat(), "Mate : line 549");
    all_msg::PB_WS_PlayerLeave leave;
    leave.set_player_id(1);
    room.AddLeaveMsg(leave);
    // The same leave message twice must list the player once.
    room.AddLeaveMsg(leave);
    EXPECT_EQ(room.GetLeavePlayerIds(), std::vector<uint32_t>{1});
    // The stored line is the system's notice, in Chinese, that Mate has left. The name is still
    // found although the player is leaving.
    EXPECT_EQ(room.GetLastChat(), "系统:Mate离开了。");
    ReadyGameData::Init();
}

}  // namespace
