/*
 * Drives ships through activation, steering and world steps and compares the outcome with values
 * worked out by hand. Move turns a command into an angular velocity that can be read at once and a
 * thrust that shows as speed after XBox2D::Step, so the speed checks step the world first. The
 * physics world is global, and cases that need a clean start call XBox2D::InitWorld before making
 * their ship. The last part replays one scripted run of six ships twice and compares the recorded
 * poses bit for bit.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "SimFixtures.h"

namespace {

using simtest::HeadingCmd;
using simtest::TurnCmd;
using simtest::World;
using ShipMovementTest = World;
using PPO = PlayerPhysicalObject;

TEST_F(ShipMovementTest, CreatedDeadAndActivatedAtRest) {
    auto s = Ship(3);
    EXPECT_TRUE(s->IsDead());
    EXPECT_EQ(s->mapState, MapPointState::Dead);
    EXPECT_FALSE(s->needShowUI);
    EXPECT_FALSE(s->GetBox2d()->IsActive());
    EXPECT_EQ(s->GetId(), 3u);
    EXPECT_EQ(s->GetTeamId(), all_msg::TEAM_1);
    EXPECT_TRUE(s->GetHear());
    // The body has density 1, so its mass is the hull's area: 2.8 wide by 19 long gives 53.2.
    EXPECT_FLOAT_EQ(s->GetBox2d()->GetMass(), 2.8f * 19.f);

    auto d = simtest::Alive(10.f, -4.f, 0.5f);
    // Activation takes the pose from the message but not the motion: these velocities of 5 and 1
    // must read back as 0 below.
    d.mutable_ms()->set_line_vel_x(5.f);
    d.mutable_ms()->set_ang_vel(1.f);
    // The view angle is wrapped into one turn: 7 - 2 * pi = 0.7168.
    d.mutable_ms()->set_view_ang(7.f);
    ASSERT_TRUE(s->Active(d));
    EXPECT_EQ(s->GetState(), ObjectState::ALIVE);
    EXPECT_EQ(s->mapState, MapPointState::ReBorn);
    EXPECT_EQ(s->reBorn, -1);
    EXPECT_TRUE(s->allowCreatePos && s->needShowUI);
    EXPECT_TRUE(s->GetBox2d()->IsActive());
    EXPECT_EQ(s->GetPos(), b2Vec2(10.f, -4.f));
    EXPECT_EQ(s->GetLinearSpeed(), 0.f);
    EXPECT_EQ(s->GetBox2d()->GetAngularVelocitys(), 0.f);
    EXPECT_FLOAT_EQ(s->GetViewAngle(), 0.7168145f);

    // Fully damaged on activation: stays dead with the respawn countdown.
    auto dead = Ship(4);
    auto dd = simtest::Alive(0, 0);
    // The fixture's ship has 1000 hp, so a drop of 5000 is more than it can lose, and dropHp is
    // expected to stop at the maximum.
    dd.set_drop_hp(5000);
    // 57 frames of 0.1 s make 5.7 s, and the countdown holds 5: the fraction is cut off, not
    // rounded.
    dd.set_reborn_frames(57);
    EXPECT_FALSE(dead->Active(dd));
    EXPECT_TRUE(dead->IsDead());
    EXPECT_EQ(dead->reBorn, 5);
    EXPECT_EQ(dead->dropHp, dead->GetMaxHp());
}

// A move state is taken whole or not at all. One value that is not finite refuses the message, and
// the ship keeps the pose it had.
TEST_F(ShipMovementTest, MoveStateOutOfRangeIsRefused) {
    auto s = AliveShip(1, 1.f, 2.f);
    all_msg::PB_WS_MoveState ms;
    ms.set_x(std::nanf(""));
    ms.set_y(3.f);
    EXPECT_FALSE(s->SetMoveState(ms));
    EXPECT_EQ(s->GetPos(), b2Vec2(1.f, 2.f));
    ms.set_x(4.f);
    // Position is valid by now, so this refusal comes from the view angle alone.
    ms.set_view_ang(INFINITY);
    EXPECT_FALSE(s->SetMoveState(ms));
    ms.set_view_ang(1.f);
    ms.set_line_vel_y(2.f);
    EXPECT_TRUE(s->SetMoveState(ms));
    auto back = s->CreateMoveState();
    EXPECT_EQ(back.x(), 4.f);
    EXPECT_EQ(back.line_vel_y(), 2.f);
    EXPECT_FALSE(back.has_pid());
}

TEST_F(ShipMovementTest, CommandConversionsAndAngleDifference) {
    // Throttle commands run in steps of a fifth, so 5 is full throttle; theta commands are in
    // degrees.
    EXPECT_FLOAT_EQ(PPO::cmd2Rho(5), 1.f);
    EXPECT_FLOAT_EQ(PPO::cmd2Theta(90), MathSP::PI / 2.f);
    // The difference is first minus second, brought to the short way round: 3.1 + 3.1 = 6.2, less
    // 2 * pi, is -0.083. The line for 7 and 0.5 shows that an input beyond one turn works too: 6.5
    // - 2 * pi = 0.217.
    EXPECT_NEAR(PPO::radianSubtract(3.1f, -3.1f), -0.0831853f, 1e-5f);
    EXPECT_NEAR(PPO::radianSubtract(0.f, MathSP::PI / 2.f), -MathSP::PI / 2.f, 1e-6f);
    EXPECT_NEAR(PPO::radianSubtract(7.f, 0.5f), 0.2168147f, 1e-5f);
    // From rest with dt 0.1 toward a quarter turn.
    EXPECT_NEAR(PPO::getSmoothAngVel(0.f, MathSP::PI / 2.f, 0.f, 0.1f), 0.4f * 1.5707964f / 1.22108f, 1e-5f);
}

TEST_F(ShipMovementTest, HeadingModeWithoutThrottleTouchesNothing) {
    auto s = AliveShip(1, 0.f, 0.f);
    s->GetBox2d()->SetAngularVelocity(0.3f);
    auto c = HeadingCmd(0, 270, 500);
    // With rho 0 the heading is ignored: the 0.3 rad/s set above must survive exactly, neither
    // damped nor steered.
    s->Move(&c, XBox2D::DT, false);
    EXPECT_EQ(s->GetBox2d()->GetAngularVelocitys(), 0.3f);
    EXPECT_FLOAT_EQ(s->GetViewAngle(), -MathSP::PI / 2.f);  // the view still follows
    XBox2D::Step();
    EXPECT_EQ(s->GetLinearSpeed(), 0.f);
    // A missing command is accepted; the call just has to return.
    s->Move(nullptr, XBox2D::DT, false);
}

TEST_F(ShipMovementTest, TurnModeRates) {
    auto s = AliveShip(1, 0.f, 0.f);
    const float maxAng = s->GetMaxAngular();
    // The turn limit grows with the ship's speed: 10 * 0.05 = 0.5 rad/s.
    EXPECT_NEAR(maxAng, 10.f * 0.05f, 1e-6f);
    // Straight ahead: exactly zero turn, every frame.
    for (int i = 0; i < 5; ++i) {
        // Compared without tolerance, since even a tiny leftover rate would add up to a drifting
        // course over many frames.
        auto c = TurnCmd(5, 0);
        s->Move(&c, XBox2D::DT, false);
        EXPECT_EQ(s->GetAngularVel(), 0.f);
        XBox2D::Step();
    }
    EXPECT_NEAR(s->GetBox2d()->GetAngle(), 0.f, 1e-6f);
    EXPECT_GT(s->GetPos().y, 0.f);

    // Full left rudder from rest: 0.515 rad/s unclamped, so the limit applies.
    struct Case {
        int turn;
        float expect;
    } cases[] = {{-5, maxAng}, {5, -maxAng}, {-1, 0.2f * maxAng}};
    for (const auto& c : cases) {
        // A fresh world per case keeps the earlier ships, made at the same spot, from colliding
        // with this one.
        XBox2D::InitWorld();
        auto t = AliveShip(1, 0.f, 0.f);
        auto cmd = TurnCmd(5, c.turn);
        t->Move(&cmd, XBox2D::DT, false);
        EXPECT_NEAR(t->GetAngularVel(), c.expect, 1e-6f) << c.turn;
        EXPECT_LE(std::fabs(t->GetAngularVel()), std::fabs(c.turn) / 5.f * maxAng + 1e-7f);
    }
    // A fast ship is not clamped: the smoothed value shows.
    XBox2D::InitWorld();
    // Speed 19 raises the limit to 0.95 rad/s, above the smoothed 0.515, so clamping no longer
    // hides it.
    auto fast = AliveShip(1, 0.f, 0.f, 0.f, 1, 19.f);
    auto cmd = TurnCmd(5, -5);
    fast->Move(&cmd, XBox2D::DT, false);
    EXPECT_NEAR(fast->GetAngularVel(), 0.4f * 1.5707964f / 1.22108f, 1e-5f);
}

// Full rudder at the turn limit takes a fifth of the thrust. From rest, speed 10 gives 10 * 0.1 /
// 1.1 = 0.909 after one step going straight and 0.727 while turning.
TEST_F(ShipMovementTest, TurningCostsThrust) {
    // Speed after one step from rest = force / mass * dt / (1 + dt * damping).
    struct Case {
        int turn;
        float share;
    } cases[] = {{0, 1.f}, {-5, 0.8f}};
    for (const auto& c : cases) {
        XBox2D::InitWorld();
        auto s = AliveShip(1, 0.f, 0.f);
        auto cmd = TurnCmd(5, c.turn);
        s->Move(&cmd, XBox2D::DT, false);
        XBox2D::Step();
        const float expect = 10.f * c.share * 0.1f / 1.1f;
        EXPECT_NEAR(s->GetLinearSpeed(), expect, 1e-4f) << c.turn;
    }
    // A rate below the top costs in proportion: 1 - 0.2 * |w / top rate|.
    XBox2D::InitWorld();
    auto fast = AliveShip(1, 0.f, 0.f, 0.f, 1, 19.f);
    auto cmd = TurnCmd(5, -5);
    fast->Move(&cmd, XBox2D::DT, false);
    // Here the rate is 0.515 of a possible 0.95, so the share is 1 - 0.2 * 0.54 = 0.89, between
    // the bounds checked next. It has to be read before the step, while the rate is still the one
    // Move set.
    const float share = 1.f - 0.2f * std::fabs(fast->GetAngularVel() / fast->GetMaxAngular());
    EXPECT_GT(share, 0.8f);
    EXPECT_LT(share, 0.9f);
    XBox2D::Step();
    EXPECT_NEAR(fast->GetLinearSpeed(), 19.f * share * 0.1f / 1.1f, 1e-4f);
}

TEST_F(ShipMovementTest, DeadShipLosesOneThrottleStepPerFrame) {
    auto s = AliveShip(1, 0.f, 0.f);
    // Made once, outside the loop, because Move on a dead ship writes the lowered throttle back
    // into the command. A new command per frame would start from 3 each time.
    auto c = TurnCmd(3, 0);
    std::vector<int> seen;
    for (int i = 0; i < 5; ++i) {
        s->Move(&c, XBox2D::DT, true);
        seen.push_back(c.forward());
    }
    EXPECT_EQ(seen, (std::vector<int>{2, 1, 0, 0, 0}));
    auto h = HeadingCmd(1, 90);
    s->Move(&h, XBox2D::DT, true);
    EXPECT_EQ(h.rho(), 0);
    s->Move(&h, XBox2D::DT, true);
    EXPECT_EQ(h.rho(), 0);
}

TEST_F(ShipMovementTest, HeadingModeTurnsTowardTheViewAndReachesTopSpeed) {
    auto s = AliveShip(1, 0.f, 0.f);
    // theta 90 is straight along the view; a view of -pi/2 (command 500) points at +x.
    for (int i = 0; i < 400; ++i) {
        auto c = HeadingCmd(5, 90, 500);
        s->Move(&c, XBox2D::DT, false);
        XBox2D::Step();
    }
    b2Vec2 fwd = s->GetBox2d()->bodyForward();
    EXPECT_NEAR(fwd.x, 1.f, 0.02f);
    EXPECT_NEAR(fwd.y, 0.f, 0.02f);
    EXPECT_NEAR(s->GetLinearSpeed(), s->GetMaxSpeed(), 0.05f);
    EXPECT_NEAR(s->GetVelLerp(), 1.f, 0.01f);
    EXPECT_NEAR(s->GetMaxSpeed(), 10.f, 1e-5f);
}

TEST_F(ShipMovementTest, NoSpeedNoMovement) {
    // Speed 0 also makes the turn limit 0, so full rudder must not turn the ship on the spot.
    auto s = AliveShip(1, 0.f, 0.f, 0.f, 1, 0.f);
    auto c = TurnCmd(5, -5);
    s->Move(&c, XBox2D::DT, false);
    XBox2D::Step();
    EXPECT_EQ(s->GetLinearSpeed(), 0.f);
    EXPECT_EQ(s->GetBox2d()->GetAngularVelocitys(), 0.f);
    EXPECT_EQ(s->GetSpeedFillAmount(), 0.f);
    // A speed that is not a number is taken as none.
    auto nan = AliveShip(2, 50.f, 0.f, 0.f, 1, std::nanf(""));
    auto c2 = TurnCmd(5, 3);
    nan->Move(&c2, XBox2D::DT, false);
    XBox2D::Step();
    EXPECT_EQ(nan->GetPos(), b2Vec2(50.f, 0.f));
}

TEST_F(ShipMovementTest, RockingStaysBoundedAndResets) {
    auto s = AliveShip(1, 0.f, 0.f);
    for (int i = 0; i < 300; ++i) {
        Vec3f r = s->GetRockPos(false);
        EXPECT_TRUE(std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.z));
        EXPECT_LE(std::fabs(s->curPitchLerp), 1.f);
        EXPECT_LE(std::fabs(s->curRollLerp), 1.f);
    }
    // Passing true returns the neutral pose and clears the accumulated state, not just the
    // returned value.
    EXPECT_EQ(s->GetRockPos(true), Vec3f());
    EXPECT_EQ(s->curPitchLerp, 0.f);
}

// Two worlds fed the same commands give bit-identical poses.
std::vector<Vec4f> RunScenario() {
    XBox2D::InitWorld();
    std::vector<std::shared_ptr<PhysicsShipObj>> ships;
    for (uint32_t i = 0; i < 6; ++i) {
        // The six ships differ in type and speed, 8 to 13, and start on a grid of three columns
        // and two rows.
        auto s = std::make_shared<PhysicsShipObj>(simtest::Player(i, 1 + i % 5, 8.f + i));
        EXPECT_TRUE(s->Active(simtest::Alive(float(i % 3) * 12.f, float(i / 3) * 30.f, 0.3f * i)));
        ships.push_back(s);
    }
    std::vector<Vec4f> poses;
    for (int f = 0; f < 300; ++f) {
        for (size_t i = 0; i < ships.size(); ++i) {
            // Commands depend on nothing but frame and ship index, so both runs get the same
            // input. Odd ships use turn mode and hold each rudder value for 20 frames; even ones
            // steer by heading.
            auto c = (i % 2) ? TurnCmd(5, (f / 20 + int(i)) % 11 - 5, f * 7 % 2000 - 1000)
                             : HeadingCmd(4, (f * 13 + int(i) * 40) % 360, (f * 3) % 2000 - 1000);
            ships[i]->Move(&c, XBox2D::DT, false);
        }
        // Ship 0 sleeps across each step, which brings saving and restoring of motion into the
        // comparison.
        ships[0]->SetSleep(true);
        XBox2D::Step();
        ships[0]->SetSleep(false);
        for (auto& s : ships) {
            // A sample is added when the position changed. A ship that stood still therefore
            // contributes its previous sample again, or none while its queue is empty.
            s->CreatePosInQueue(0.1f, false);
            // The queue keeps only the newest samples: each step's is taken here.
            if (!s->GetShipPosQueue()->empty()) poses.push_back(s->GetShipPosQueue()->back());
        }
    }
    return poses;
}

TEST_F(ShipMovementTest, IdenticalWorldsGiveIdenticalPoses) {
    auto a = RunScenario();
    auto b = RunScenario();
    // The sizes must agree before memcmp, which would otherwise read past the shorter vector. Six
    // ships over 300 frames give at most 1800 poses, and the lower bound keeps two nearly empty
    // runs from passing as equal.
    ASSERT_EQ(a.size(), b.size());
    ASSERT_GT(a.size(), 1000u);
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(Vec4f)), 0);
}

}  // namespace
