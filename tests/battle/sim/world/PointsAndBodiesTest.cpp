// Capture points, assault points, the escort payload and carrier planes:
// advanced one confirmed frame at a time between the server's updates.
#include "WorldFixture.h"

namespace worldtest {
namespace {

// The score needs 100 frames to be full and is capped at 5 in overtime, so a loop of ten steps
// runs past the cap but stays far from full.
PB_WS_SC_Foothold Foot(int current, int vel, FOOTHOLD_SCORE_STATE score, FOOTHOLD_STATE st = FOOTHOLD_STATE_NONE,
                       int full = 1000) {
    PB_WS_SC_Foothold f;
    f.set_id(1), f.set_full(full), f.set_current(current), f.set_vel(vel);
    f.set_score_state(score), f.set_state(st);
    f.set_score_full_frames(100), f.set_score_overtime_frames(5);
    return f;
}

TEST(FootholdObj, ProgressIsClampedByWhoHoldsThePoint) {
    struct Case {
        int current, vel;
        FOOTHOLD_SCORE_STATE score;
        int want;
    };
    // Each row is one step: current plus vel, then the clamp. With no score holder the range is
    // -full to full, so -995 - 20 gives -1000. Team 1 holds the negative side and can't rise above
    // 0 (0 + 20 stays 0). Team 2 holds the positive side and can't fall below 0 (5 - 20 gives 0).
    // Overtime keeps the same side.
    const std::vector<Case> cases{
        {990, 20, FOOTHOLD_SCORE_STATE_TEAM2, 1000},
        {0, 20, FOOTHOLD_SCORE_STATE_TEAM1, 0},
        {-10, -20, FOOTHOLD_SCORE_STATE_TEAM1_OVERTIME, -30},
        {-995, -20, FOOTHOLD_SCORE_STATE_NONE, -1000},
        {5, -20, FOOTHOLD_SCORE_STATE_TEAM2_OVERTIME, 0},
        {2000000000, 2000000000, FOOTHOLD_SCORE_STATE_NONE, 1000},  // no overflow
    };
    for (const auto& c : cases) {
        FootholdObj p(Foot(c.current, c.vel, c.score));
        p.Update(0);
        EXPECT_EQ(p.GetPercent(), c.want) << c.current << " " << c.vel;
    }
}

TEST(FootholdObj, ScoreStopsAtTheOvertimeCapWhileTheOtherTeamIsInside) {
    FootholdObj p(Foot(0, 0, FOOTHOLD_SCORE_STATE_TEAM1, FOOTHOLD_STATE_TEAM2));
    // Team 1 is scoring while the point's state names team 2, so ten steps add only the 5 frames
    // the overtime cap allows.
    for (int i = 0; i < 10; ++i) p.Update(i);
    EXPECT_EQ(p.team1Score, 5);
    p.SetFoothold(Foot(0, 0, FOOTHOLD_SCORE_STATE_TEAM1, FOOTHOLD_STATE_TEAM1));
    // Set by hand because the message carries no score. Starting at the cap shows that it no
    // longer binds once team 1 itself is inside: 5 + 10 = 15.
    p.team1Score = 5;
    for (int i = 0; i < 10; ++i) p.Update(i);
    EXPECT_EQ(p.team1Score, 15);
    // 15 frames out of the 100 that make a full score.
    EXPECT_FLOAT_EQ(p.GetTeam1ScorePer(), 0.15f);
}

TEST(FootholdObj, LocksRopesLimitsAndShares) {
    PB_WS_SC_Foothold f = Foot(0, 0, FOOTHOLD_SCORE_STATE_TEAM1_OVERTIME, FOOTHOLD_STATE_LOCK, 500);
    f.set_lock_frames(1), f.set_rope_full_frames(0), f.set_rope_curr_frames(1), f.set_pos_x(3);
    FootholdObj a(f);
    // Built after a, whose full value is 500, so the shared limit shows which of the two wrote it
    // last.
    FootholdObj b(Foot(0, 0, FOOTHOLD_SCORE_STATE_NONE, FOOTHOLD_STATE_NONE, 300));
    EXPECT_EQ(GameConfig::MAX_FOOTHOLD, 300);  // the newest point sets the shared limit
    for (int i = 0; i < 3; ++i) a.Update(i);
    EXPECT_EQ(a.lockFrame, 0);          // stops at 0
    // Starts at 1 and loses one in each of the three steps.
    EXPECT_EQ(a.ropeCurrentFrame, -2);  // no floor in overtime
    EXPECT_EQ(a.GetRopePercent(), 0.0f);  // a rope of no length reads empty, not NaN

    // An update to a point that already exists takes over the progress, but neither the position
    // nor the shared limit: x stays 3 and the limit stays 300 although the message says 99 and 50.
    PB_WS_SC_Foothold later = f;
    later.set_pos_x(99), later.set_full(50), later.set_current(7);
    a.SetFoothold(later);
    EXPECT_EQ(a.x, 3.0f);
    EXPECT_EQ(a.GetPercent(), 7);
    EXPECT_EQ(GameConfig::MAX_FOOTHOLD, 300);
}

// Progress runs from 0 to 1000, and phase is the length of one phase within it. A single frame is
// left, so the countdown reaches its floor after one step.
PB_WS_SC_AssaultPoint Assault(int cur, int vel, int phase, ASSAULT_STATE st = ASSAULT_STATE_TEAM1) {
    PB_WS_SC_AssaultPoint a;
    a.set_id(4), a.set_cur_progress(cur), a.set_assault_vel(vel), a.set_phase_frames(phase);
    a.set_min_progress(0), a.set_max_progress(1000), a.set_state(st), a.set_left_frames(1);
    return a;
}

TEST(AssaultPointObj, ProgressNeverFallsBelowTheLastWholePhase) {
    AssaultPointObj p(Assault(250, -10, 100));
    p.Update(0);
    // 250 - 10 = 240. With phases of 100 the last whole one ends at 200, which becomes the new
    // minimum.
    EXPECT_EQ(p.curProgress, 240);
    EXPECT_EQ(p.minProgress, 200);
    // Ten more steps of -10 would lead to 140, but the minimum holds the progress at 200.
    for (int i = 0; i < 10; ++i) p.Update(i);
    EXPECT_EQ(p.curProgress, 200);
    EXPECT_EQ(p.leftFrames, 0);

    // A phase length of 0 can't be divided by, so the minimum stays as the message gave it.
    AssaultPointObj noPhase(Assault(250, 10, 0));
    noPhase.Update(0);
    EXPECT_EQ(noPhase.minProgress, 0);
}

TEST(AssaultPointObj, LockCountsBelowZeroAndMovesAreFlagged) {
    PB_WS_SC_AssaultPoint a = Assault(0, 5, 10, ASSAULT_STATE_LOCK);
    a.set_lock_frames(1);
    AssaultPointObj p(a);
    EXPECT_FALSE(p.pointHasChange);
    p.Update(0), p.Update(1);
    // One lock frame less two steps. Unlike the lock of a capture point, this one has no floor at
    // 0, and progress stands still meanwhile despite a velocity of 5.
    EXPECT_EQ(p.lockFrames, -1);
    EXPECT_EQ(p.curProgress, 0);
    // The same data again is no move. Only a changed position sets the flag.
    p.SetAssaultPointData(a);
    EXPECT_FALSE(p.pointHasChange);
    a.set_pos_y(12.0f);
    p.SetAssaultPointData(a);
    EXPECT_TRUE(p.pointHasChange);
    a.set_cur_point(1), a.set_cur_progress(500);
    p.SetAssaultPointData(a);
    // Each of the two points fills half of the bar: point 1 starts at 0.5, and 500 of 1000 adds
    // half of the other half, 0.25.
    EXPECT_FLOAT_EQ(p.GetCurPointPercent(), 0.75f);
    a.set_max_progress(0);
    p.SetAssaultPointData(a);
    EXPECT_FLOAT_EQ(p.GetCurPointPercent(), 0.5f);  // no bounds: the half is empty
}

class PayloadTest : public WorldTest {
protected:
    // Point i lies at x = 10 * i, so a position can be read back as a route index. Route(0) is an
    // empty list, not a null pointer.
    PhysicsPayloadObj::Route Route(int n) {
        auto r = std::make_shared<std::vector<b2Vec2>>();
        for (int i = 0; i < n; ++i) r->push_back(b2Vec2(10.0f * i, 0.0f));
        return r;
    }
    PB_WS_SC_Payload Msg(int cur, int vel, PAYLOAD_STATE st = PAYLOAD_STATE_TEAM1) {
        PB_WS_SC_Payload m;
        m.set_id(1), m.set_cur_progress(cur), m.set_payload_vel(vel), m.set_state(st);
        m.set_left_frames(5), m.set_lock_frames(1);
        return m;
    }
};

TEST_F(PayloadTest, MovesAlongTheRouteAndRestsOnItsLastPoint) {
    PhysicsPayloadObj p(Msg(10, 5), Route(12));
    const float angle = p.GetAngle();
    EXPECT_NEAR(angle, -MathSP::PI / 2, 1e-6f);  // forward (+y) along +x
    p.Update(0);
    // 10 + 5 = 15 is cut to 12, the number of points. That is one past the last index, so the
    // position has to be taken from point 11, at x = 110.
    EXPECT_EQ(p.m_curProgress, 12);
    EXPECT_FLOAT_EQ(p.GetPosition().x, 110.0f);
    // There is no further point to head for at the end, so the payload keeps the heading it had.
    EXPECT_FLOAT_EQ(p.GetAngle(), angle);
    EXPECT_EQ(p.leftFrame, 4);

    // The same at the other end: 1 - 3 would be -2 and stops at 0.
    PhysicsPayloadObj back(Msg(1, -3), Route(12));
    back.Update(0);
    EXPECT_EQ(back.m_curProgress, 0);
    EXPECT_FLOAT_EQ(back.GetPosition().x, 0.0f);
}

TEST_F(PayloadTest, LockedPayloadCountsItsLockOnlyAndSamplesEveryFrame) {
    PhysicsPayloadObj p(Msg(3, 2, PAYLOAD_STATE_LOCK), Route(12));
    for (int i = 0; i < 3; ++i) {
        p.Update(i);
        p.CreatePosInQueue(0.1f);
    }
    EXPECT_EQ(p.m_curProgress, 3);
    EXPECT_EQ(p.leftFrame, 5);
    // One lock frame less three steps. The count goes on below zero, while progress and remaining
    // time wait for the server to end the lock.
    EXPECT_EQ(p.lockFrame, -2);
    // A sample is added for each frame even though the payload stands still, unlike a ship at
    // rest.
    EXPECT_EQ(p.GetShipPosQueue()->size(), 3u);
}

TEST_F(PayloadTest, RouteWithoutPointsIsReportedNotIndexed) {
    PhysicsPayloadObj p(Msg(3, 2), Route(0));
    p.Update(0);
    // With no points the upper limit is 0, so the progress of 3 is cut to 0 and the route is never
    // indexed.
    EXPECT_EQ(p.m_curProgress, 0);
    EXPECT_TRUE(WorldEventReport::Has("PhysicsPayloadObj"));
}

class PlaneTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        w = MakeWorld({Player(1, TEAM_1, true)});
        // The carrier's position is where a sortie ends, so (50, 50) fixes the landing point of
        // the planes below.
        ActivateNow(*w, 1, 50.0f, 50.0f);
    }
    // The back position in the message is (-5, -5), away from the carrier, so a plane that ends at
    // the carrier shows which of the two was used. The offset (1, 2) is added to each position on
    // the path.
    std::shared_ptr<PhysicsPlaneObj> Plane(int total, int cur = 0) {
        PB_WS_SC_Plane p;
        p.set_id(3), p.set_fire_player_id(1), p.set_start_x(0), p.set_start_y(0);
        p.set_end_x(100), p.set_end_y(0), p.set_back_x(-5), p.set_back_y(-5);
        p.set_offset_x(1), p.set_offset_y(2);
        p.set_total_fly_frames(static_cast<uint32_t>(total)), p.set_cur_fly_frames(static_cast<uint32_t>(cur));
        return std::make_shared<PhysicsPlaneObj>(p, w->GetPlayerShip());
    }
    std::unique_ptr<RemoteWorld> w;
};

TEST_F(PlaneTest, HundredFrameSortieFliesOutAndBackToTheCarrier) {
    auto p = Plane(100);
    EXPECT_EQ(p->GetFighterState(), FighterState::Launch);
    EXPECT_EQ(p->GetFlyLerp(), 0.0f);
    EXPECT_EQ(p->flyForwardFrame, 20);
    EXPECT_EQ(p->backFrame, 40);
    EXPECT_EQ(p->flyBackFrame, 60);
    EXPECT_EQ(p->landFrame, 80);
    // Half of the 100 frames take the plane to the end point: (100, 0) plus the offset gives (101,
    // 2).
    for (int i = 0; i < 50; ++i) p->Update(false);
    EXPECT_FLOAT_EQ(p->curPos.x, 101.0f);
    EXPECT_FLOAT_EQ(p->curPos.y, 2.0f);
    for (int i = 0; i < 50; ++i) p->Update(false);
    EXPECT_FLOAT_EQ(p->curPos.x, 51.0f);  // the carrier's position plus the offset
    EXPECT_FLOAT_EQ(p->curPos.y, 52.0f);
    EXPECT_EQ(p->GetFighterState(), FighterState::Land);
    // After exactly 100 updates the plane is still landing. The sortie is over only with the one
    // that goes past its total.
    p->Update(false);
    EXPECT_TRUE(p->IsOver());
}

TEST_F(PlaneTest, ShortSortieHasOnlyTheTwoFlyingPhases) {
    auto p = Plane(40);
    // With 40 frames launching and turning shrink to nothing: flying out starts at 0, the turn
    // begins and ends at 20, and landing would start only at 40, the end of the sortie.
    EXPECT_EQ(p->flyForwardFrame, 0);
    EXPECT_EQ(p->backFrame, 20);
    EXPECT_EQ(p->flyBackFrame, 20);
    EXPECT_EQ(p->landFrame, 40);
    std::vector<FighterState> seen;
    // Entry i is the state after update i + 1, so the twentieth update still flies out and the
    // twenty-first is the first to fly back.
    for (int i = 0; i < 40; ++i) {
        p->Update(false);
        seen.push_back(p->GetFighterState());
    }
    EXPECT_EQ(seen[0], FighterState::FlyForward);
    EXPECT_EQ(seen[19], FighterState::FlyForward);
    EXPECT_EQ(seen[20], FighterState::FlyBack);
    EXPECT_EQ(seen[39], FighterState::FlyBack);
}

TEST_F(PlaneTest, StatesBombsAndTicks) {
    auto p = Plane(100, 30);
    Vec3f bombAt;
    p->SetBombAction([&](Vec3f v) { bombAt = v; });
    p->ApplyState(PLANE_BOMB);
    // The sortie stands at frame 30, so the bomb falls where the plane will be nine frames later.
    // The plane's y becomes z in the 3D view, with a height of 0.
    const Vec2f aim = p->GetFramePos(39);
    EXPECT_EQ(bombAt, Vec3f(aim.x, 0.0f, aim.y));
    // A bomb drop is an event and not a lasting state.
    EXPECT_EQ(p->GetPlaneState(), PLANE_NORMAL);

    p->ApplyState(PLANE_LOST);
    const Vec2f backBefore = p->back;
    // The carrier is moved far away, so a sortie that still followed it would change its back
    // position in the next update.
    w->GetPlayerShip()->SetMoveState([] {
        PB_WS_MoveState m;
        m.set_x(-300.0f);
        return m;
    }());
    p->Update(false);
    EXPECT_EQ(p->back, backBefore);  // a lost sortie no longer follows the carrier

    // A frame has 100 ticks: tick 4550 is frame 45.5, halfway between the two positions.
    const Vec2f a = p->GetFramePos(45), b = p->GetFramePos(46), t = p->GetTickPos(4550);
    EXPECT_FLOAT_EQ(t.x, (a.x + b.x) / 2);
    // A sortie of no frames has no share of the path to compute, so it rests at the start plus the
    // offset and is over after one update.
    auto none = Plane(0);
    none->Update(false);
    EXPECT_TRUE(none->IsOver());
    EXPECT_EQ(none->GetFramePos(5), Vec2f(1.0f, 2.0f));
}

TEST_F(PlaneTest, WorldDismissRemovesThePlaneWithoutTellingTheView) {
    w->Init(0, 0);
    int changes = 0, added = 0;
    w->SetAddPlane([&](const PlanePtr&) { ++added; });
    w->SetChangePlaneState([&](const auto&, const PlanePtr&) { ++changes; });
    auto launch = std::make_shared<PB_WS_SC_Planes>();
    launch->set_frame(0);
    auto* rec = launch->add_planes();
    rec->set_id(8), rec->set_fire_player_id(1), rec->set_total_fly_frames(100);
    w->AddPlane(launch);
    // Launch, loss and dismissal are stamped 0, 1 and 2, so each is applied by its own batch in
    // the loop below. The loss tells the view once, and the dismissal then takes the plane away
    // without a second call.
    for (auto [f, st] : {std::pair{1, PLANE_DEAD}, std::pair{2, PLANE_DISMISS}}) {
        auto m = std::make_shared<PB_WS_SC_PlaneState>();
        m->set_frame(f), m->set_id(8), m->set_state(st);
        w->AddPlaneState(m);
    }
    for (int f = 0; f < 3; ++f) {
        w->AddPlayerAction(Batch(f, {}));
        w->Update(0.1f);
    }
    EXPECT_EQ(added, 1);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(w->GetAllPlanes().empty());
}

}  // namespace
}  // namespace worldtest
