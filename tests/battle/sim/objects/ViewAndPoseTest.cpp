#include <gtest/gtest.h>

#include <limits>

#include "battle/sim/ParseSVG.h"
#include "battle/sim/PhysicsTorpedoObj.h"
#include "battle/sim/RayCastHandle.h"
#include "SimFixtures.h"

namespace {

using simtest::World;

TEST(PlayerViewObjectTest, CommandsAndWrapping) {
    struct Case {
        float angle;
        int cmd;
    } toCmd[] = {{MathSP::PI / 2.f, 500}, {-MathSP::PI, -1000}, {0.0031f, 0}, {-0.0031f, 0}, {NAN, 0}};
    for (const auto& c : toCmd) EXPECT_EQ(PlayerViewObject::viewAng2Cmd(c.angle), c.cmd) << c.angle;
    PlayerViewObject v;
    v.ApplyCmd(500);
    EXPECT_FLOAT_EQ(v.GetAngle(), -MathSP::PI / 2.f);
    struct Wrap {
        float in, out;
    } wraps[] = {{7.f, 0.7168145f}, {-3.1415927f, 3.1415927f}, {3.1415927f, 3.1415927f}, {INFINITY, 0.f}};
    for (const auto& w : wraps) {
        v.ResetView(w.in);
        EXPECT_FLOAT_EQ(v.GetAngle(), w.out) << w.in;
    }
}

TEST(PlayerViewObjectTest, MostNegativeCommandSaturates) {
    // A peer's INT_MIN view command turns like INT_MIN + 1 (its negation
    // saturates at INT_MAX) instead of overflowing.
    const int lowest = std::numeric_limits<int>::min();
    PlayerViewObject a, b;
    a.ApplyCmd(lowest);
    b.ApplyCmd(lowest + 1);
    EXPECT_EQ(a.GetAngle(), b.GetAngle());
    EXPECT_GT(a.GetAngle(), -MathSP::PI);
    EXPECT_LE(a.GetAngle(), MathSP::PI);
    EXPECT_EQ(a.GetNewAngleCmd(lowest), a.GetNewAngleCmd(lowest + 1));
}

using PoseQueueTest = World;

TEST_F(PoseQueueTest, SamplesOnlyWhenMoved) {
    auto s = Ship(1);
    s->CreatePosInQueue(0.1f, false);  // sampling not allowed yet
    EXPECT_TRUE(s->GetShipPosQueue()->empty());
    ASSERT_TRUE(s->Active(simtest::Alive(0.f, 0.f)));
    s->CreatePosInQueue(0.1f, false);  // at (0, 0) like the starting sample
    EXPECT_TRUE(s->GetShipPosQueue()->empty());
    s->GetBox2d()->SetTransform1(b2Vec2(1.f, 2.f), 0.5f);
    for (int i = 0; i < 3; ++i) s->CreatePosInQueue(0.1f, false);
    ASSERT_EQ(s->GetShipPosQueue()->size(), 1u);
    EXPECT_EQ(s->GetShipPosQueue()->front(), Vec4f(1.f, 2.f, -0.5f, 0.1f));
    s->GetBox2d()->SetTransform1(b2Vec2(1.f, 2.f), 1.5f);  // turning in place
    s->CreatePosInQueue(0.1f, false);
    EXPECT_EQ(s->GetShipPosQueue()->size(), 1u);
    s->GetBox2d()->SetTransform1(b2Vec2(1.f, 2.5f), 1.5f);
    s->CreatePosInQueue(0.05f, false);
    EXPECT_EQ(s->GetShipPosQueue()->back(), Vec4f(1.f, 2.5f, -1.5f, 0.05f));
    s->allowCreatePos = false;
    s->GetBox2d()->SetTransform1(b2Vec2(9.f, 9.f), 0.f);
    s->CreatePosInQueue(0.1f, false);
    EXPECT_EQ(s->GetShipPosQueue()->size(), 2u);
    // Activation starts a new queue.
    ASSERT_TRUE(s->Active(simtest::Alive(3.f, 3.f)));
    EXPECT_TRUE(s->GetShipPosQueue()->empty());
}

using SpottingTest = World;

TEST_F(SpottingTest, StaggeredPassAcrossOwnShips) {
    RayCastHandle::ShipList own{AliveShip(1, 0, 0), AliveShip(2, 400, 0), AliveShip(3, 0, -400)};
    auto nearFirst = AliveShip(10, 150, 0);   // seen on ship 1's turn
    auto behindWall = AliveShip(11, -150, 0);  // within range of ship 1, behind a wall
    auto atRange = AliveShip(12, 400, 200);     // exactly the sight distance from ship 2
    RayCastHandle::ShipList enemies{nearFirst, behindWall, atRange};
    std::vector<DB::QV::b2PolygonShape> w;
    w.emplace_back(std::vector<b2Vec2>{{-80, -10}, {-70, -10}, {-70, 10}, {-80, 10}});
    XBox2D wall(SVGObject(std::move(w), "AIR_WALL"));
    for (auto& e : enemies) e->needShowUI = false;
    GameConfig::LockDis = 200.f;

    RayCastHandle rc;
    auto frames = [&](int n) { for (int i = 0; i < n; ++i) rc.Update(own, enemies); };
    frames(9);
    EXPECT_FALSE(nearFirst->needShowUI);
    frames(1);  // frame 10: ship 1's turn
    EXPECT_TRUE(nearFirst->needShowUI);
    EXPECT_FALSE(behindWall->needShowUI);
    EXPECT_EQ(rc.shipIndex, 1);
    frames(20);  // frames 20 and 30: ships 2 and 3
    EXPECT_FALSE(atRange->needShowUI);
    EXPECT_EQ(rc.shipIndex, 3);
    behindWall->needShowUI = true;  // shown by someone else, not seen in this pass
    frames(10);  // frame 40: the clearing pass
    EXPECT_TRUE(nearFirst->needShowUI);
    EXPECT_FALSE(behindWall->needShowUI);
    EXPECT_EQ(rc.shipIndex, 0);
    EXPECT_TRUE(rc.rayShips.empty());
}

}  // namespace

namespace {

// Nothing drains the queue (a headless battle): it keeps only the newest
// samples, in order, however long the battle runs; the payload, which samples
// every step, is held to the same bound.
TEST_F(PoseQueueTest, AnUndrainedQueueKeepsOnlyTheNewestSamples) {
    auto s = Ship(1);
    ASSERT_TRUE(s->Active(simtest::Alive(0.f, 0.f)));
    const size_t cap = BaseObject::POSE_QUEUE_MAX;
    for (size_t i = 1; i <= 5 * cap; ++i) {
        s->GetBox2d()->SetTransform1(b2Vec2(static_cast<float>(i), 0.f), 0.f);
        s->CreatePosInQueue(0.1f, false);
    }
    const PoseQueue& q = *s->GetShipPosQueue();
    ASSERT_EQ(q.size(), cap);
    EXPECT_EQ(q.back().x, static_cast<float>(5 * cap));
    EXPECT_EQ(q.front().x, static_cast<float>(4 * cap + 1));

    PhysicsPayloadObj payload(all_msg::PB_WS_SC_Payload(), nullptr);
    for (size_t i = 0; i < 3 * cap; ++i) payload.CreatePosInQueue(0.1f);
    EXPECT_EQ(payload.GetShipPosQueue()->size(), cap);
}

}  // namespace
