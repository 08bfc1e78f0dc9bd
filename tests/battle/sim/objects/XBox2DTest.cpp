/*
 * Checks the wrapper around Box2D bodies: how each kind is created and tagged, what touches what,
 * how motion is read and saved, and what remains of a body once its world is gone. The world is
 * static and shared, so bodies join it when made, leave it when their XBox2D is dropped, and go
 * inert when InitWorld replaces it. Contacts and their callbacks come from XBox2D::Step, so tests
 * first place bodies, then step, then look. Ray casts and the change count that guards cached hits
 * follow, and a Bezier sampler is checked at the end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "battle/sim/ParseSVG.h"
#include "battle/sim/XBox2D.h"
#include "SimFixtures.h"

namespace {
using simtest::World;

// Stands in as the owner a body points back to, where a test needs no real ship.
struct Dummy : BaseObject {};

// hw and hh are half sizes: Box(0, 10, 5, 1) covers x from -5 to 5 and y from 9 to 11. The corners
// run counterclockwise.
SVGObject Box(float cx, float cy, float hw, float hh, const char* tag) {
    std::vector<DB::QV::b2PolygonShape> s;
    s.emplace_back(std::vector<b2Vec2>{{cx - hw, cy - hh}, {cx + hw, cy - hh}, {cx + hw, cy + hh}, {cx - hw, cy + hh}});
    return SVGObject(std::move(s), tag);
}

using XBox2DTest = World;

TEST_F(XBox2DTest, BodyKindsAsCreated) {
    Dummy ship, torpedo, payload;
    XBox2D s(1.f, 1.f, 2.f, Vec2f(2.f, 10.f), &ship);
    // A ship's body starts disabled and takes no part in the simulation until it is activated,
    // unlike the torpedo below, which is live as soon as it is initialised.
    EXPECT_FALSE(s.IsActive());
    EXPECT_EQ(s.GetBody()->GetType(), b2_dynamicBody);
    EXPECT_FLOAT_EQ(s.GetMass(), 20.f);  // density 1: the box's area
    EXPECT_FLOAT_EQ(s.GetLinearDamping(), 1.f);
    EXPECT_FLOAT_EQ(s.GetAngularDamping(), 2.f);
    EXPECT_EQ(XBox2D::BodyOwner(s.GetBody()), &ship);
    EXPECT_EQ(XBox2D::FixtureTag(s.GetBody()->GetFixtureList()), "PLAYER");

    XBox2D t;
    t.InitTorpedo(Vec2f(0.5f, 2.f), b2Vec2(3.f, 4.f), b2Vec2(0.f, 5.f), 0.5f, &torpedo);
    EXPECT_TRUE(t.IsActive());
    // A sensor reports contacts but is never pushed and pushes nothing.
    EXPECT_TRUE(t.GetBody()->GetFixtureList()->IsSensor());
    EXPECT_EQ(XBox2D::FixtureTag(t.GetBody()->GetFixtureList()), "TORPEDO");
    EXPECT_FLOAT_EQ(t.GetPos_X(), 3.f);
    EXPECT_FLOAT_EQ(t.GetAngle(), 0.5f);
    EXPECT_FLOAT_EQ(t.GetLinearVelocityY(), 5.f);

    XBox2D p(Vec2f(5.f, 14.f), &payload);
    EXPECT_EQ(p.GetBody()->GetType(), b2_staticBody);
    EXPECT_EQ(XBox2D::FixtureTag(p.GetBody()->GetFixtureList()), "PAYLOAD");

    // A degenerate size still gives a body the engine accepts.
    XBox2D tiny(1.f, 1.f, 2.f, Vec2f(0.f, 0.f), &ship);
    EXPECT_GT(tiny.GetMass(), 0.f);
}

// The damping kept beside the body reads as the body's own: as made, and after a change.
TEST_F(XBox2DTest, LinearDampingReadsAsTheBodysOwn) {
    Dummy ship, torpedo;
    XBox2D s(1.f, 3.f, 2.f, Vec2f(2.f, 10.f), &ship);
    XBox2D t;
    t.InitTorpedo(Vec2f(0.5f, 2.f), b2Vec2(0.f, 0.f), b2Vec2(0.f, 1.f), 0.f, &torpedo);
    // Never given a body, so its damping must read 0 rather than reach through a null pointer.
    XBox2D none;
    EXPECT_FLOAT_EQ(s.GetLinearDamping(), 3.f);
    EXPECT_FLOAT_EQ(t.GetLinearDamping(), 1.f);
    EXPECT_EQ(none.GetLinearDamping(), 0.f);
    // Writing through bodyDef changes the live body, so the copy kept beside it must follow in the
    // same call.
    s.bodyDef.SetLinearDamping(0.25f);
    EXPECT_FLOAT_EQ(s.GetLinearDamping(), 0.25f);
    EXPECT_EQ(s.GetLinearDamping(), s.GetBody()->GetLinearDamping());
    EXPECT_EQ(s.bodyDef.GetLinearDamping(), s.GetBody()->GetLinearDamping());
}

TEST_F(XBox2DTest, DisabledShipAndSensorTorpedoPushNothing) {
    // All three bodies overlap at the origin. A solid pair there would be pushed apart, so the
    // exact zeros below show that neither the disabled ship nor the sensor acts on the active one.
    auto a = AliveShip(1, 0.f, 0.f);
    auto idle = Ship(2);  // never activated: disabled at the origin
    Dummy torpedo;
    XBox2D t;
    t.InitTorpedo(Vec2f(0.5f, 2.f), b2Vec2(0.f, 0.f), b2Vec2(0.f, 0.f), 0.f, &torpedo);
    for (int i = 0; i < 5; ++i) XBox2D::Step();
    EXPECT_EQ(a->GetPos().x, 0.f);
    EXPECT_EQ(a->GetPos().y, 0.f);
    EXPECT_EQ(a->GetLinearSpeed(), 0.f);
}

TEST_F(XBox2DTest, TorpedoesLaunchedTogetherMeetShipsAndWallsButNotEachOther) {
    auto ship = AliveShip(1, 0.f, 0.f);
    XBox2D wall(Box(0.f, 10.f, 5.f, 1.f, "NORMAL_WALL"));
    // A salvo of 400 at one spot, over the ship and the wall.
    std::vector<std::unique_ptr<Dummy>> owners;
    std::vector<std::unique_ptr<XBox2D>> torpedoes;
    for (int i = 0; i < 400; ++i) {
        owners.push_back(std::make_unique<Dummy>());
        torpedoes.push_back(std::make_unique<XBox2D>());
        // At length 3 and centred on y 9, each torpedo covers 7.5 to 10.5. That reaches both the
        // ship's bow at 9.5 and the wall, which begins at 9.
        torpedoes.back()->InitTorpedo(Vec2f(0.135f, 3.f), b2Vec2(0.f, 9.f), b2Vec2(0.f, 1.f), 0.f, owners.back().get());
    }
    XBox2D::Step();
    int torpedoPairs = 0, withShip = 0, withWall = 0;
    // Box2D lists a contact as soon as two bounding boxes overlap, which is why the ship and wall
    // counts also ask IsTouching.
    for (b2Contact* c = XBox2D::Getb2World()->GetContactList(); c; c = c->GetNext()) {
        const auto a = XBox2D::FixtureTag(c->GetFixtureA()), b = XBox2D::FixtureTag(c->GetFixtureB());
        const bool ta = a == XBox2D::TORPEDO_DEF, tb = b == XBox2D::TORPEDO_DEF;
        // Counted without IsTouching on purpose: torpedo pairs must be filtered out before a
        // contact exists at all. Unfiltered, 400 in one spot would make 400 * 399 / 2 = 79800
        // pairs.
        if (ta && tb) ++torpedoPairs;
        else if ((ta || tb) && c->IsTouching()) (a == XBox2D::PLAYER_DEF || b == XBox2D::PLAYER_DEF ? withShip : withWall) += 1;
    }
    EXPECT_EQ(torpedoPairs, 0);
    EXPECT_EQ(withShip, 400);
    EXPECT_EQ(withWall, 400);
    EXPECT_EQ(ship->GetLinearSpeed(), 0.f);  // sensors still push nothing
}

// Box2D's profile of its steps goes unread: its timer takes no clock reading,
// so the profile stays at zero however long the steps take.
TEST_F(XBox2DTest, TheWorldStepReadsNoClock) {
    std::vector<std::shared_ptr<PhysicsShipObj>> ships;
    for (int i = 0; i < 4; ++i) ships.push_back(AliveShip(static_cast<uint32_t>(i + 1), 20.f * static_cast<float>(i), 0.f));
    for (auto& s : ships) s->GetBox2d()->GetBody()->SetLinearVelocity({3.f, 1.f});
    float timed = 0.f;
    for (int i = 0; i < 200; ++i) {
        XBox2D::Step();
        const b2Profile& p = XBox2D::Getb2World()->GetProfile();
        // Summed over all steps, so a single reading above zero in one field is enough to fail the
        // test.
        timed += p.step + p.collide + p.solve + p.solveInit + p.solveVelocity + p.solvePosition + p.broadphase +
                 p.solveTOI;
    }
    EXPECT_EQ(timed, 0.f);
    EXPECT_GT(ships[0]->GetPos().x, 0.f);  // the steps did move the ships
}

TEST_F(XBox2DTest, TagRayCast) {
    // The 19 long hull centred on y 10 covers 0.5 to 19.5, and the wall covers 28 to 32. A ray to
    // y 20 therefore meets the ship alone, and one to y 50 meets both.
    auto ship = AliveShip(1, 0.f, 10.f);
    XBox2D wall(Box(0.f, 30.f, 5.f, 2.f, XBox2D::NORMAL_WALL_DEF));
    const std::vector<std::string> walls{XBox2D::LOW_WALL_DEF, XBox2D::NORMAL_WALL_DEF, XBox2D::AIR_WALL_DEF};
    // An empty tag list matches nothing, even with bodies in the ray's path.
    EXPECT_FALSE(XBox2D::RayCastByUserData({}, b2Vec2(0, 0), b2Vec2(0, 50)));
    // Through the ship, then the wall.
    EXPECT_TRUE(XBox2D::RayCastByUserData(walls, b2Vec2(0, 0), b2Vec2(0, 50)));
    EXPECT_FALSE(XBox2D::RayCastByUserData(walls, b2Vec2(0, 0), b2Vec2(0, 20)));
    EXPECT_TRUE(XBox2D::RayCastByUserData({"PLAYER"}, b2Vec2(0, 0), b2Vec2(0, 20)));
    // Box2D's own cast asserts that a ray has length, so equal end points have to come back as no
    // hit.
    EXPECT_FALSE(XBox2D::RayCastByUserData(walls, b2Vec2(1, 1), b2Vec2(1, 1)));  // no length
}

TEST_F(XBox2DTest, SleepSavesAndRestoresExactly) {
    auto s = AliveShip(1, 0.f, 0.f);
    XBox2D* b = s->GetBox2d();
    b->SetLinearVelocity(1.25f, -3.5f);
    b->SetAngularVelocity(0.75f);
    // Applied before the sleep so that a force is waiting for the next step.
    b->ApplyForce(b2Vec2(100.f, 0.f), b->GetPosition());
    // Sleeping moves the velocities into a saved copy and zeroes the live ones. Waking puts them
    // back, and the comparisons are exact because a rounding error would grow with repeated
    // sleeping.
    b->SetSleep(true);
    EXPECT_EQ(b->GetLinearSpeed(), 0.f);
    EXPECT_EQ(b->GetAngularVelocitys(), 0.f);
    XBox2D::Step();  // the pending force was dropped too
    EXPECT_EQ(b->GetPos_X(), 0.f);
    EXPECT_EQ(b->GetTempLinearVel().x, 1.25f);
    b->SetSleep(false);
    EXPECT_EQ(b->GetLinearVelocityX(), 1.25f);
    EXPECT_EQ(b->GetLinearVelocityY(), -3.5f);
    EXPECT_EQ(b->GetAngularVelocitys(), 0.75f);

    b->SetLinearVelocity(1.f, 0.f);
    // For speed 1 this is 19.44, ten times the 1.944 knots of 1 m/s.
    EXPECT_NEAR(b->GetNauticalMile(), 36000.f / 1852.f, 1e-4f);
    // Clears the saved copy as well as the live velocity, so a later wake-up cannot bring old
    // motion back.
    b->ResetVelocity();
    EXPECT_EQ(b->GetLinearSpeed(), 0.f);
    EXPECT_EQ(b->GetTempLinearVel().x, 0.f);
}

TEST_F(XBox2DTest, CollisionSoundByNormalSpeed) {
    // The bow (y 9.5) already overlaps the obstacle, so the contact begins in
    // the next step at exactly the speed set.
    struct Case {
        float speed;
        bool wallTarget;
        int expectCalls;
        bool expectShip;
    } cases[] = {{9.99f, true, 0, false}, {10.f, true, 1, false}, {10.f, false, 1, true}};
    for (const auto& c : cases) {
        // The sound belongs to the beginning of a contact, so each case needs its own world in
        // which nothing has touched yet.
        XBox2D::InitWorld();
        auto s = AliveShip(1, 0.f, 0.f);
        std::unique_ptr<XBox2D> wall;
        std::shared_ptr<PhysicsShipObj> other;
        // The wall's near edge is at 10.4 - 1 = 9.4 and the other ship's stern at 18.9 - 9.5 =
        // 9.4, so both targets overlap the bow by the same 0.1.
        if (c.wallTarget) wall = std::make_unique<XBox2D>(Box(0.f, 10.4f, 20.f, 1.f, XBox2D::NORMAL_WALL_DEF));
        else other = AliveShip(2, 0.f, 18.9f);
        int calls = 0;
        bool lastShip = false;
        s->AddAudioCallBack([&](bool ship) {
            ++calls;
            lastShip = ship;
        });
        // Straight along y, which is also the contact normal, so the whole speed counts towards
        // the threshold.
        s->GetBox2d()->SetLinearVelocity(0.f, c.speed);
        XBox2D::Step();
        EXPECT_EQ(calls, c.expectCalls) << c.speed;
        if (c.expectCalls) {
            EXPECT_EQ(lastShip, c.expectShip) << c.speed;
        }
    }
}

// The motion read in one go is what the three getters read one by one, and
// nothing once the body's world has been replaced.
TEST_F(XBox2DTest, MotionReadsAsItsThreeGetters) {
    auto s = AliveShip(1, 5.f, 5.f);
    XBox2D* b = s->GetBox2d();
    b->SetLinearVelocity(3.f, -4.f);
    b->SetAngularVelocity(0.75f);
    b->bodyDef.SetLinearDamping(0.5f);
    const XBox2D::Motion m = b->GetMotion();
    // Exact against the getter, since both must read the same state; the literal checks then pin
    // the value itself, here the length of (3, -4).
    EXPECT_EQ(m.linearSpeed, b->GetLinearSpeed());
    EXPECT_FLOAT_EQ(m.linearSpeed, 5.f);
    EXPECT_EQ(m.angularVelocity, b->GetAngularVelocitys());
    EXPECT_FLOAT_EQ(m.angularVelocity, 0.75f);
    EXPECT_EQ(m.linearDamping, b->GetLinearDamping());
    EXPECT_FLOAT_EQ(m.linearDamping, 0.5f);
    XBox2D none;
    const XBox2D::Motion n = none.GetMotion();
    EXPECT_EQ(n.linearSpeed, 0.f);
    EXPECT_EQ(n.angularVelocity, 0.f);
    EXPECT_EQ(n.linearDamping, 0.f);
    // The ship outlives its world here. Its motion must read as zeros, the same as for a wrapper
    // that never had a body.
    XBox2D::InitWorld();
    const XBox2D::Motion gone = b->GetMotion();
    EXPECT_EQ(gone.linearSpeed, 0.f);
    EXPECT_EQ(gone.angularVelocity, 0.f);
    EXPECT_EQ(gone.linearDamping, 0.f);
}

TEST_F(XBox2DTest, SpeedLimitOfTheStep) {
    // Box2D by default limits a body's travel to 2 units per step, which at 0.1 s is 20 units/s. A
    // ship at or above that would be held back by the engine rather than by its own damping, and a
    // longer step would lower the limit.
    EXPECT_FLOAT_EQ(XBox2D::MaxSpeed(), 20.f);
    // Every ship of the table stays below it.
    for (const auto& s : *ShipDB::pros) EXPECT_LT(s->speed, XBox2D::MaxSpeed()) << s->name;
}

TEST_F(XBox2DTest, ReplacedWorldLeavesOldBodiesInert) {
    auto s = AliveShip(1, 5.f, 5.f);
    XBox2D::InitWorld();
    // Replacing the world clears the body pointer held by the old wrapper. Getters then return
    // zeros and setters do nothing, and the ship can still be destroyed normally at the end of the
    // test.
    EXPECT_EQ(s->GetBox2d()->GetBody(), nullptr);
    EXPECT_EQ(s->GetPos().x, 0.f);
    EXPECT_EQ(s->GetBox2d()->GetLinearDamping(), 0.f);
    s->GetBox2d()->SetLinearVelocity(1.f, 1.f);  // nothing to act on
    s->GetBox2d()->SetSleep(true);
    XBox2D::Step();
}

TEST_F(XBox2DTest, DroppedBodyLeavesTheWorld) {
    const int before = XBox2D::Getb2World()->GetBodyCount();
    {
        Dummy torpedo;
        XBox2D t;
        t.InitTorpedo(Vec2f(0.5f, 2.f), b2Vec2(0.f, 0.f), b2Vec2(0.f, 1.f), 0.f, &torpedo);
        EXPECT_EQ(XBox2D::Getb2World()->GetBodyCount(), before + 1);
    }
    EXPECT_EQ(XBox2D::Getb2World()->GetBodyCount(), before);
}

// Every change that can alter what a ray cast meets moves the change count,
// so a view that keeps a cast's hits never hands out stale ones.
TEST_F(XBox2DTest, EveryChangeARayCouldMeetMovesTheChangeCount) {
    Dummy ship;
    auto s = std::make_unique<XBox2D>(1.f, 1.f, 2.f, Vec2f(2.f, 10.f), &ship);
    auto wall = std::make_unique<XBox2D>(Box(10.f, 0.f, 1.f, 5.f, XBox2D::NORMAL_WALL_DEF));
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // The entries run in the order listed and share s and wall by reference. The one that drops s
    // must follow those that use it, and the new world comes last because it leaves the remaining
    // bodies inert.
    const std::vector<Case> cases{
        {"step", [] { XBox2D::Step(); }},
        {"ship made", [&] { XBox2D other(1.f, 1.f, 2.f, Vec2f(2.f, 10.f), &ship); }},  // and dropped
        {"wall made", [&] { wall = std::make_unique<XBox2D>(Box(12.f, 0.f, 1.f, 5.f, XBox2D::NORMAL_WALL_DEF)); }},
        {"torpedo made", [&] {
             XBox2D t;
             t.InitTorpedo(Vec2f(0.5f, 2.f), b2Vec2(0.f, 0.f), b2Vec2(0.f, 1.f), 0.f, &ship);
         }},
        {"moved", [&] { s->SetTransform1(b2Vec2(3.f, 4.f), 0.5f); }},
        {"moved by its record", [&] { wall->bodyDef.SetTransform(b2Vec2(1.f, 0.f), 0.f); }},
        {"switched on", [&] { s->SetActive(true); }},
        {"switched off by its record", [&] { wall->bodyDef.active(false); }},
        {"retyped", [&] { s->bodyDef.type(b2_staticBody); }},
        {"fixture added", [&] {
             DB::QV::b2PolygonShape box;
             box.SetAsBox(1.f, 1.f);
             s->bodyDef.CreateFixture(box);
         }},
        {"dropped", [&] { s.reset(); }},
        {"new world", [] { XBox2D::InitWorld(); }},
    };
    for (const Case& c : cases) {
        // Taken anew for each case, so a change cannot pass on the strength of an earlier one. The
        // count may move by more than one, hence greater than rather than an exact step.
        const std::uint64_t before = XBox2D::ChangeCount();
        c.change();
        EXPECT_GT(XBox2D::ChangeCount(), before) << c.what;
    }
    // Reading moves nothing.
    const std::uint64_t before = XBox2D::ChangeCount();
    // Returning 1 tells Box2D to carry on with the ray at full length, so the cast is not cut
    // short at a hit.
    XBox2D::RayCast([](b2Fixture*, const b2Vec2&, const b2Vec2&, float) { return 1.f; }, {0.f, 0.f}, {20.f, 0.f});
    EXPECT_EQ(XBox2D::ChangeCount(), before);
}

TEST(BezierTest, SamplesAndEnd) {
    std::vector<b2Vec2> c{{0, 0}, {1, 3}, {4, 5}, {7, 1}};
    // The cubic Bernstein form with the control points of c written in as factors, so a change to
    // c has to be made here too.
    auto bez = [&](float t) {
        float u = 1 - t;
        return b2Vec2(u * u * u * 0 + 3 * u * u * t * 1 + 3 * u * t * t * 4 + t * t * t * 7,
                      u * u * u * 0 + 3 * u * u * t * 3 + 3 * u * t * t * 5 + t * t * t * 1);
    };
    // Four samples are t = 0, 0.25, 0.5 and then the end point itself, not t = 0.75. At t = 0.5
    // the curve is at (2.75, 3.125).
    auto r = DB::QV::b2Bezier::parseCurve(c, 4);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->size(), 4u);
    EXPECT_EQ((*r)[0], b2Vec2(0, 0));
    for (int i : {1, 2}) {
        EXPECT_NEAR((*r)[i].x, bez(0.25f * i).x, 1e-5f);
        EXPECT_NEAR((*r)[i].y, bez(0.25f * i).y, 1e-5f);
    }
    EXPECT_EQ((*r)[3], b2Vec2(7, 1));
    // With a single sample the end point wins over the start.
    auto one = DB::QV::b2Bezier::parseCurve(c, 1);
    ASSERT_EQ(one->size(), 1u);
    EXPECT_EQ((*one)[0], b2Vec2(7, 1));
    // No samples asked for, or fewer than the four control points a cubic needs, gives no result
    // rather than an empty curve.
    EXPECT_FALSE(DB::QV::b2Bezier::parseCurve(c, 0));
    EXPECT_FALSE(DB::QV::b2Bezier::parseCurve({{0, 0}, {1, 1}}, 4));
}

}  // namespace
