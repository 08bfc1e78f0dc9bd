// The own ship's lock, lead and aim point, and the fire requests built on them.
#include <cmath>

#include "battle/sim/ShipProperty.h"
#include "tests/battle/view/ViewFixture.h"
#include "widgets/Sprite.h"

namespace viewtest {
namespace {

class Aim : public ViewTest {};

TEST_F(Aim, TheEnemyAheadIsLockedAndATeamMateNeverIs) {
    // A team mate sits nearer the screen centre than the enemy.
    Make({{0, TEAM_1, -20, 0}, {1, TEAM_1, 0, 1}, {2, TEAM_2, 20, -3}});
    Frames(3);
    ASSERT_TRUE(view->target);
    EXPECT_EQ(view->target->GetId(), 2u);
    EXPECT_TRUE(view->anyEnemyLock());
    EXPECT_FALSE(view->isFriendlyFire());
    EXPECT_TRUE(view->AllowFire());
    // Only the team mate in view: no lock at all.
    Ship(2)->SetDead();
    Frames(2);
    EXPECT_FALSE(view->target);
}

TEST_F(Aim, AWallOrTheLockDistanceKeepsAnEnemyFromBeingLocked) {
    GameConfig::LockDis = 60.0f;
    Make({{0, TEAM_1, -20, 0}, {2, TEAM_2, 50, 0}});
    Frames(3);
    EXPECT_FALSE(view->target);  // 70 away
    // Closer, behind a normal wall: neither the aim ray nor the screen search takes it.
    Ship(2)->GetBox2d()->SetTransform1(b2Vec2(10.0f, 0.0f), MathSP::PI / 2);
    XBox2D wall(Box(-4.5f, 0.0f, 0.5f, 10.0f, XBox2D::NORMAL_WALL_DEF));
    Frames(3);
    EXPECT_FALSE(view->target);
}

TEST_F(Aim, ALostTargetsPlaceIsAimedAtForAFewTenthsOfASecond) {
    GameConfig::LockDis = 60.0f;
    Make({{0, TEAM_1, -20, 0}, {2, TEAM_2, 20, 0}});
    Frames(3);
    ASSERT_TRUE(view->target);
    Ship(2)->GetBox2d()->SetTransform1(b2Vec2(60.0f, 0.0f), MathSP::PI / 2);
    Frames(1);
    EXPECT_FALSE(view->target);
    EXPECT_TRUE(view->lastTargetRemain);
    EXPECT_NEAR(view->GetFireDistance(Own().get()), 80.0f, 0.01f);
    Frames(12);  // 0.4 s
    EXPECT_FALSE(view->lastTargetRemain);
}

TEST_F(Aim, OfTwoEnemiesEquallyFarFromTheCentreTheEarlierOneIsTaken) {
    Make({{0, TEAM_1, -20, 0}, {2, TEAM_2, 20, 4}, {3, TEAM_2, 20, -4}});
    // The camera exactly on the own ship's line, looking along it.
    cam->transform().SetPosition({-40.0f, 0.0f, 0.0f});
    cam->transform().SetEulerAngles({0.0f, 90.0f, 0.0f});
    float d2 = 0.0f, d3 = 0.0f;
    view->ScreenScanBoundTest({20, 0, 4}, view->screenScanHalfSize, d2);
    view->ScreenScanBoundTest({20, 0, -4}, view->screenScanHalfSize, d3);
    ASSERT_EQ(d2, d3);
    engine::Engine::Get().Tick(1.0f / 30.0f);
    view->Update(Own().get(), nullptr);
    ASSERT_TRUE(view->target);
    EXPECT_EQ(view->target->GetId(), 2u);
}

// The aim's reach to the wall ahead and the lock follow every change of the
// physics between two frames, also without a step between them: a wall made,
// moved, switched off and on, dropped, and a locked enemy put behind a wall.
// Frames with nothing changed ask the physics for nothing new.
TEST_F(Aim, TheAimsReachAndTheLockFollowThePhysicsBetweenStepsAndKeepTheirCastsOtherwise) {
    GameConfig::LockDis = 200.0f;
    Make({{0, TEAM_1, 0, 0}, {2, TEAM_2, 60, 0}});
    Frames(3);
    ASSERT_TRUE(view->target);
    // The camera stands: each lock below asks the same segments as the one before.
    auto lock = [&] { view->LockShip(Own().get()); };
    lock();
    const std::size_t casts = view->keptCasts.Casts();
    lock();
    lock();
    EXPECT_EQ(view->keptCasts.Casts(), casts);
    ASSERT_TRUE(view->target);
    // A locked enemy that a wall made between frames hides is lost.
    auto between = std::make_unique<XBox2D>(Box(30.0f, 0.0f, 1.0f, 30.0f, XBox2D::NORMAL_WALL_DEF));
    lock();
    EXPECT_FALSE(view->target);
    between.reset();
    view.reset();
    world.reset();
    // Without a target, the reach is the nearest wall ahead along the camera's look.
    XBox2D::InitWorld();
    Make({{0, TEAM_1, 0, 0}});
    Frames(3);
    lock();
    const float open = view->toTargetDis;
    ASSERT_GT(open, 30.0f);
    auto wall = std::make_unique<XBox2D>(Box(20.0f, 0.0f, 1.0f, 30.0f, XBox2D::NORMAL_WALL_DEF));
    lock();
    const float near = view->toTargetDis;
    EXPECT_LT(near, 22.0f);
    wall->bodyDef.SetTransform(b2Vec2(8.0f, 0.0f), 0.0f);  // the wall now at 28
    lock();
    EXPECT_GT(view->toTargetDis, near + 5.0f);
    EXPECT_LT(view->toTargetDis, open);
    wall->SetActive(false);
    lock();
    EXPECT_EQ(view->toTargetDis, open);
    wall->SetActive(true);
    lock();
    EXPECT_LT(view->toTargetDis, open);
    wall.reset();
    lock();
    EXPECT_EQ(view->toTargetDis, open);
}

TEST_F(Aim, LeadFollowsTheTargetsSpeedAndTheAimPulse) {
    Make({{0, TEAM_1, 0, 0}, {2, TEAM_2, 0, 100}});
    auto* tf = Frame_();
    tf->tween = 1.0f;  // top of the pulse
    // At rest: no lead.
    Vec2f d = view->GetForecastTargetDelta(Ship(2).get(), Own().get());
    EXPECT_FLOAT_EQ(d.x, 0.0f);
    EXPECT_FLOAT_EQ(d.y, 0.0f);
    // Crossing at 10 with shells at s: t solves |D + v t| = s t.
    Ship(2)->GetBox2d()->SetLinearVelocity(10.0f, 0.0f);
    Ship(2)->SetSleep(true);  // the world keeps a body's velocity of the last step this way
    const float s = Own()->GetProperty()->GetBulletSpeedX();
    const b2Vec2 vel = Ship(2)->GetTempLinearVel();
    d = view->GetForecastTargetDelta(Ship(2).get(), Own().get());
    const b2Vec2 D = Ship(2)->GetPos() - Own()->GetPos();
    const float t = d.x / vel.x;
    EXPECT_GT(t, 0.0f);
    EXPECT_NEAR(std::hypot(D.x + vel.x * t, D.y + vel.y * t), s * t, 0.05f * s * t);
    // At the bottom of the pulse the lead is gone.
    tf->tween = 0.0f;
    d = view->GetForecastTargetDelta(Ship(2).get(), Own().get());
    EXPECT_FLOAT_EQ(d.x, 0.0f);
}

TEST_F(Aim, TheDefaultAimPointStaysFiniteWhenTheCameraStandsBesideTheShip) {
    Make({{0, TEAM_1, 0, 0}});
    Frames(2);
    // The camera far off the ship's side, the aim distance shorter than that offset.
    cam->transform().SetPosition({50.0f, 10.0f, 0.0f});
    cam->transform().SetEulerAngles({15.0f, 0.0f, 0.0f});
    const engine::Vector3 p = view->GetCurHitPos(5.0f, cam->cam);
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.z));
    view->toTargetDis = 5.0f;
    FireRef r;
    bool oor;
    OwnView()->SkillEvent("sub_gun", nullptr);
    for (auto& c : OwnView()->cannon) c->allowFire = true;
    const auto cmds = view->GetSubFireCmd(Own().get(), r, oor);
    for (const auto& c : cmds)
        for (const auto& b : c.bullets()) EXPECT_TRUE(std::isfinite(b.ang()) && std::isfinite(b.distance()));
    EXPECT_TRUE(std::isfinite(view->GetFireAng(Own().get())));
}

TEST_F(Aim, SpreadFollowsTheShipTypeAndTheAimPulse) {
    struct Case {
        int shipId;
        float bottom, top;
    } cases[] = {{1, 8.8f, 7.2f}, {2, 11.0f, 9.0f}, {3, 6.6f, 5.4f}, {4, 6.6f, 5.4f}, {5, 6.6f, 5.4f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shipId);
        XBox2D::InitWorld();
        Make({{0, TEAM_1, 0, 0, -MathSP::PI / 2, c.shipId}});
        FireRef r;
        Frame_()->tween = 0.0f;
        view->GetFireCmdDelay(Own().get(), r);
        EXPECT_FLOAT_EQ(view->fireTime, c.bottom);
        Frame_()->tween = 1.0f;
        view->GetFireCmdDelay(Own().get(), r);
        EXPECT_FLOAT_EQ(view->fireTime, c.top);
    }
}

TEST_F(Aim, WithoutATargetShotsGoAlongTheCameraAtTheAimDistance) {
    Make({{0, TEAM_1, 0, 0}});
    Frames(3);
    // The camera looks along +x, behind the ship.
    const float a = view->GetFireAng(Own().get());
    EXPECT_NEAR(-std::sin(a), 1.0f, 1e-3f);
    EXPECT_NEAR(std::cos(a), 0.0f, 1e-3f);
    EXPECT_FLOAT_EQ(view->GetFireDistance(Own().get()), view->toTargetDis);
    EXPECT_GT(view->toTargetDis, 0.0f);
}

TEST_F(Aim, ASalvoOrderedOnTheTopOfThePulseIsHighlightedOnceTorpedoesNever) {
    Make({{0, TEAM_1, -20, 0}, {2, TEAM_2, 20, 0}});
    Frames(3);
    ASSERT_TRUE(view->AllowFire());
    Frame_()->tween = 1.0f;
    view->DealSkillEvent("cannon");
    FireRef r;
    auto salvos = view->GetFireCmdDelay(Own().get(), r);
    ASSERT_EQ(salvos.size(), 1u);  // the front turret; the rear one cannot bear
    // The highlight: a ring in the frame's colour under the frame, growing and fading.
    engine::Transform* ring = view->targetFrame->transform().Find("AimHighLight");
    ASSERT_TRUE(ring);
    EXPECT_EQ(view->targetFrame->transform().childCount(), 1);
    auto* sprite = ring->gameObject().GetComponent<widgets::Sprite>();
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->color.r, view->targetFrame->FrameColor().r);
    EXPECT_EQ(ring->localPosition(), engine::Vector3{});
    engine::Ref<engine::GameObject> ringObj(&ring->gameObject());
    // The salvo's two barrels aim around the lead point within the spread.
    ASSERT_EQ(salvos[0].hitPos.size(), 2u);
    for (const auto& p : salvos[0].hitPos) EXPECT_NEAR(view::Len(p - Vec2f{20, 0}), 0.0f, 4.0f * view->fireTime);
    auto cmd = view->GetFireCmd(salvos[0], Own().get());
    ASSERT_TRUE(cmd);
    EXPECT_EQ(cmd->gun_id(), 1u);
    EXPECT_EQ(cmd->bullets_size(), 2);
    EXPECT_FALSE(cmd->has_pid());
    // A torpedo salvo on the top of the pulse shows none.
    for (auto& c : OwnView()->cannon)
        if (c->GetGunType() == "torpedo") c->allowFire = true;
    OwnView()->SkillEvent("torpedo", nullptr);
    salvos = view->GetFireCmdDelay(Own().get(), r);
    ASSERT_EQ(salvos.size(), 1u);
    EXPECT_EQ(view->targetFrame->transform().childCount(), 1);
    // Half a second on it is larger and fainter; after a second it is gone.
    for (int i = 0; i < 5; ++i) engine::Engine::Get().Tick(0.1f);
    ASSERT_TRUE(ringObj);
    EXPECT_GT(ringObj->transform().localScale().x, 1.0f);
    EXPECT_LT(ringObj->transform().localScale().x, 1.5f);
    EXPECT_LT(sprite->color.a, 1.0f);
    EXPECT_GT(sprite->color.a, 0.0f);
    for (int i = 0; i < 7; ++i) engine::Engine::Get().Tick(0.1f);
    EXPECT_FALSE(ringObj);
}

TEST_F(Aim, TheSecondaryGunsReportOutOfRangeOnlyWhileAnEnemyIsLocked) {
    Make({{0, TEAM_1, 0, 0}});
    Frames(2);
    view->toTargetDis = 250.0f;
    OwnView()->SkillEvent("sub_gun", nullptr);
    FireRef r;
    bool oor = true;
    auto cmds = view->GetSubFireCmd(Own().get(), r, oor);
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_FLOAT_EQ(cmds[0].bullets(0).distance(), 200.0f);
    EXPECT_FALSE(oor);  // capped, but nothing is locked
}

}  // namespace
}  // namespace viewtest
