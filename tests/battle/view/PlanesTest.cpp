// Carrier planes in the view: the deck fighters' phases from take-off to
// landing, other planes spawned in the air and given back, the curves with
// their loop points and roll, lost and shot-down planes, the game over, and
// the plane components (arrow and circle, strike marker, chase camera).
#include <cmath>
#include <set>

#include "battle/sim/PhysicsPlaneObj.h"
#include "battle/view/PlaneViewComponents.h"
#include "battle/view/ViewPlaneObj.h"
#include "core/PrefabManager.h"
#include "engine/Pool.h"
#include "engine/Transform.h"
#include "tests/battle/view/ViewFixture.h"

namespace viewtest {
namespace {

using engine::Vector3;

// Length of one rendered frame in these tests, in seconds. A loop bound written as 30 * n
// therefore stands for n seconds of view time, and a sortie updated when i % 3 is 0 gets ten
// simulation updates in such a second.
constexpr float kDt = 1.0f / 30.0f;

// The clamp matters: rounding can make the dot product of two unit vectors slightly larger than 1,
// and acos would then give NaN. A comparison with NaN is false, so a perfect match of directions
// would fail a check such as "less than 1 degree".
float AngleDeg(Vector3 a, Vector3 b) {
    const float d = Vector3::Dot(a.normalized(), b.normalized());
    return std::acos(std::clamp(d, -1.0f, 1.0f)) * MathSP::RAD2DEG;
}

// The view world over a scene with the battle's object pool, so the plane
// templates of content/prefabs are what the views fly.
class PlaneViews : public ViewTest {
protected:
    // The pool is made after the base set-up and before a test calls Make or Sortie, so that the
    // views built there can already take their models from it.
    void SetUp() override {
        ViewTest::SetUp();
        auto* g = engine::GameObject::Create("Pool");
        pool = g->AddComponent<engine::SpawnPool>();
        g->AddComponent<PrefabManager>();
        engine::Engine::Get().Tick(kDt);  // Start: the manager becomes the battle's pool
    }
    // The instance pointer is static and outlives the fixture. Left set, it would carry this
    // test's manager into the next test.
    void TearDown() override {
        ViewTest::TearDown();
        PrefabManager::instance = nullptr;
    }

    // A sortie of `total` frames from `from` to `to` and back, already `cur` frames in.
    std::shared_ptr<PhysicsPlaneObj> Sortie(uint32_t id, uint32_t firer, Vec2f from, Vec2f to, int total = 200,
                                            int cur = 0) {
        // Make must have placed the firing ship first, because the sortie is built with it. The
        // returned pointer is the simulated side of the plane: tests move it with Update, report
        // events with ApplyState and end it with setIsOver, while the view added here flies by its
        // own clock.
        auto p = std::make_shared<PhysicsPlaneObj>(PlaneMsg(id, firer, from, to, total, cur), Ship(firer));
        view->AddPlaneObj(p);
        return p;
    }
    // The match is by the sortie object itself, not by its id. The result is null once the view
    // has dropped the plane, so tests assert on it before they use it.
    ViewPlanePtr ViewOf(const std::shared_ptr<PhysicsPlaneObj>& p) const {
        for (const auto& v : view->planeObjs)
            if (v->GetPhyPlane() == p) return v;
        return nullptr;
    }
    // A bare view over a sortie, without a carrier.
    std::unique_ptr<ViewPlaneObj> Bare() {
        all_msg::PB_WS_SC_Plane m;
        m.set_id(77);
        m.set_end_x(100.0f);
        m.set_total_fly_frames(200);
        // The fixture holds the sortie as well, so it is still alive when a test's local view is
        // destroyed. A second call replaces it. The view is not put into planeObjs, which means
        // Frame does not move it: a test has to step it by hand.
        bare = std::make_shared<PhysicsPlaneObj>(m, nullptr);
        return std::make_unique<ViewPlaneObj>(false, true, bare, nullptr, nullptr, nullptr);
    }
    // Counts the models of one name that lie returned in the pool. A name without a pool counts as
    // 0, so a test can read the number before any such model was spawned and later compare the
    // difference.
    int Despawned(const std::string& name) {
        auto* p = pool->GetPrefabPool(name);
        return p ? p->despawnedCount() : 0;
    }

    engine::SpawnPool* pool = nullptr;
    std::shared_ptr<PhysicsPlaneObj> bare;
};

// --- curves ---------------------------------------------------------------------------------------

Vector3 Casteljau(Vector3 a, Vector3 b, Vector3 c, Vector3 d, float t) {
    // The cubic point comes from three rounds of linear interpolation, which gives a reference
    // worked out apart from the view. In one dimension, with 0, 0, 1, 1 and t = 0.5, the rounds
    // give 0, 0.5, 1, then 0.25 and 0.75, then 0.5.
    auto L = [t](Vector3 x, Vector3 y) { return x + (y - x) * t; };
    const Vector3 ab = L(a, b), bc = L(b, c), cd = L(c, d);
    return L(L(ab, bc), L(bc, cd));
}

TEST_F(PlaneViews, BezierPointsMatchTheCubicOfEachSegment) {
    Make({{0, TEAM_1, 0, 0}});
    auto v = Bare();
    EXPECT_EQ(v->GetBezierPoint(0.5f), Vector3{});  // no points
    v->flyPoints = {{{1, 2, 3}, {4, 5, 6}}};
    // A single point is the whole curve, whatever the progress.
    EXPECT_EQ(v->GetBezierPoint(0.7f), (Vector3{1, 2, 3}));
    using FP = ViewPlaneObj::FlyPoint;
    // A point holds its place, tPoint, and the control with which the curve leaves it, cPoint. The
    // middle control (15, 25, 10) mirrored at (10, 25, 10) gives the arriving control (5, 25, 10),
    // so the curve passes the joint without a kink.
    const std::vector<FP> pts = {{{0, 20, 0}, {0, 20, 5}}, {{10, 25, 10}, {15, 25, 10}}, {{30, 20, 0}, {30, 20, -5}}};
    v->flyPoints = pts;
    // Segment i runs from point i to point i + 1 with the arriving control mirrored.
    auto closed = [&](float lerp) {
        // Two segments share the range 0 to 1, half each. A progress of 0.25 is segment 0 at t =
        // 0.5, which gives (3.125, 22.5, 6.875) for these points. A progress of 0.5 already
        // belongs to segment 1, at t = 0.
        const int i = lerp < 0.5f ? 0 : 1;
        const float t = (lerp - 0.5f * static_cast<float>(i)) / 0.5f;
        const FP &a = pts[static_cast<size_t>(i)], &b = pts[static_cast<size_t>(i) + 1];
        return Casteljau(a.tPoint, a.cPoint, b.tPoint * 2.0f - b.cPoint, b.tPoint, t);
    };
    // 0.4999 and 0.5 lie on the two sides of the joint, where a wrong choice of segment or a
    // progress not rescaled to the segment would show as a jump.
    for (float lerp : {0.1f, 0.25f, 0.4999f, 0.5f, 0.6f, 0.9f, 0.999f}) {
        const Vector3 got = v->GetBezierPoint(lerp), want = closed(lerp);
        EXPECT_NEAR((got - want).magnitude(), 0.0f, 1e-3f) << lerp;
    }
    EXPECT_EQ(v->GetBezierPoint(0.0f), pts[0].tPoint);
    // Progress outside 0 to 1 stays on the nearer end. NaN needs its own case: it fails both range
    // comparisons, and turned into a segment index it would have no defined value. It counts as
    // the start.
    EXPECT_EQ(v->GetBezierPoint(-3.0f), pts[0].tPoint);
    EXPECT_EQ(v->GetBezierPoint(1.0f), pts[2].tPoint);
    EXPECT_EQ(v->GetBezierPoint(7.0f), pts[2].tPoint);
    EXPECT_EQ(v->GetBezierPoint(std::nanf("")), pts[0].tPoint);
}

TEST_F(PlaneViews, CloseOrBackwardCurvesGetLoopPointsRaisedAboveTheChord) {
    Make({{0, TEAM_1, 0, 0}});
    auto v = Bare();
    const Vector3 X{1, 0, 0}, Z{0, 0, 1};
    struct Case {
        // The field points is the expected size of flyPoints: the two ends plus the inserted loop
        // points. Leaving backwards and arriving backwards add one each, so a curve that does both
        // has 4.
        const char* what;
        Vector3 from, fromdir, to, todir;
        size_t points;
    };
    // Distance alone does not add a loop point. Two rows are 3 apart: the one with a square turn
    // gets a point, the one without a start heading does not. With equal ends there is no chord to
    // compare with, so the two headings decide: equal ones give 2 points, opposite or square ones
    // 3.
    const Case cases[] = {
        {"far, both along the chord", {0, 20, 0}, X, {50, 20, 0}, X, 2},
        {"far, turning but not back", {0, 20, 0}, Z, {50, 20, 0}, X, 2},
        {"closer than 5", {0, 20, 0}, X, {3, 20, 0}, Z, 3},
        {"arriving backwards", {0, 20, 0}, X, {50, 20, 0}, -X, 3},
        {"leaving and arriving backwards", {0, 20, 0}, -X, {50, 20, 0}, -X, 4},
        {"same point, opposite headings", {0, 20, 0}, X, {0, 20, 0}, -X, 3},
        {"same point, square turn", {0, 20, 0}, X, {0, 20, 0}, Z, 3},
        {"same point, same heading", {0, 20, 0}, X, {0, 20, 0}, X, 2},
        {"no heading", {0, 20, 0}, Vector3{}, {3, 20, 0}, X, 2},
    };
    for (const auto& c : cases) {
        v->SetFlyPoint(0.0f, c.from, c.fromdir, c.to, c.todir, 2.0f, false, Vector3::up());
        // Fatal on purpose: front and back of an empty list are undefined, and the loop below
        // relies on the size as well.
        ASSERT_EQ(v->flyPoints.size(), c.points) << c.what;
        EXPECT_EQ(v->flyPoints.front().tPoint, c.from) << c.what;
        EXPECT_EQ(v->flyPoints.back().tPoint, c.to) << c.what;
        // Visits the inserted points and leaves out both ends. Writing i + 1 < size avoids size -
        // 1, which would wrap round to a huge number for an empty list. The ends all lie at height
        // 20, hence the 25.
        for (size_t i = 1; i + 1 < v->flyPoints.size(); ++i)
            EXPECT_NEAR(v->flyPoints[i].tPoint.y, 25.0f, 1e-4f) << c.what;  // 5 above the chord
        // The rows with a chord or heading of zero length are the reason for this walk.
        // Normalising such a vector by dividing by its length gives NaN, which would spread to
        // each point computed from it.
        for (float t = 0.0f; t <= 1.0f; t += 0.05f) {
            const Vector3 p = v->GetBezierPoint(t);
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << c.what;
        }
    }
    // Backward arrival: the loop point lies 5 beyond the end along the chord.
    v->SetFlyPoint(0.0f, {0, 20, 0}, X, {50, 20, 0}, -X, 2.0f, false, Vector3::up());
    EXPECT_NEAR((v->flyPoints[1].tPoint - Vector3{55, 25, 0}).magnitude(), 0.0f, 1e-4f);
    // A curve of no duration puts the plane on its end at once.
    v->SetFlyPoint(0.0f, {0, 20, 0}, X, {9, 21, 4}, Z, 0.0f, false, Vector3{});
    EXPECT_TRUE(v->isFlyOver);
    EXPECT_EQ(v->GetPos(), (Vector3{9, 21, 4}));
}

TEST_F(PlaneViews, TheRollOfTheLastSegmentArrivesAtTheTargetUp) {
    Make({{0, TEAM_1, 0, 0}});
    auto v = Bare();
    // This up vector leans 45 degrees but is still at a right angle to the arrival heading +z. Up
    // and heading can therefore both be met exactly at the end, as the last two checks demand.
    const Vector3 tilted = Vector3{1, 1, 0}.normalized();
    v->SetFlyPoint(0.0f, {0, 20, 0}, {1, 0, 0}, {40, 20, 40}, {0, 0, 1}, 3.0f, false, tilted);
    EXPECT_TRUE(v->isUpFollow);
    EXPECT_NEAR((v->targetUp - tilted).magnitude(), 0.0f, 1e-4f);
    // Both start values make the test fail if nothing gets measured: -1 is not above 20, and 180
    // is the largest angle AngleDeg can return.
    float lastSegmentStart = -1.0f, beforeEnd = 180.0f;
    // The curve lasts 3 seconds and 200 frames are about 6.7, so the bound merely stops a curve
    // that never ends. The view is a bare one, so UpdateFly is called here by hand after the clock
    // has moved.
    for (int i = 0; i < 200 && !v->isFlyOver; ++i) {
        engine::Engine::Get().Tick(kDt);
        v->UpdateFly(FighterState::ReadyBack);
        const float a = AngleDeg(v->planeTrans->transform().up(), v->targetUp);
        if (v->islastLerp() && lastSegmentStart < 0.0f) lastSegmentStart = a;
        // The frame that ends the curve is left out. It puts the plane into its final attitude,
        // and measuring it would hide a roll that only snaps into place there.
        if (!v->isFlyOver) beforeEnd = a;
    }
    ASSERT_TRUE(v->isFlyOver);
    EXPECT_GT(lastSegmentStart, 20.0f);
    EXPECT_LT(beforeEnd, lastSegmentStart * 0.25f) << "rolled in along the way, not snapped at the end";
    EXPECT_NEAR(AngleDeg(v->planeTrans->transform().up(), tilted), 0.0f, 0.5f);
    EXPECT_NEAR(AngleDeg(v->planeTrans->transform().forward(), {0, 0, 1}), 0.0f, 0.5f);
}

// --- phases -----------------------------------------------------------------------------------

TEST_F(PlaneViews, ADeckFighterMadeMidSortieStartsInTheSimulatedPhaseAtItsProgress) {
    // 200 frames: launch to 20, out to 90, turn to 110, back to 180, land to 200.
    struct Case {
        int frame;
        FighterState phase;
        // Tells which progress the view uses in that phase: curLerp on the curves (launch, turn,
        // landing), dirFlyLerp on the two straight legs.
        bool curve;
    };
    const Case cases[] = {{10, FighterState::Launch, true},     {55, FighterState::FlyForward, false},
                          {100, FighterState::ReadyBack, true}, {150, FighterState::FlyBack, false},
                          {190, FighterState::Land, true}};
    Make({{0, TEAM_1, 0, 0, -MathSP::PI / 2, 4}});
    uint32_t id = 400;
    for (const auto& c : cases) {
        // The carrier has two deck slots and the five cases need one each. Freeing the slots
        // before each sortie keeps the later cases from falling back to a pooled model, which
        // would leave v->fighter null.
        OwnView()->fighterControl->Reset();
        auto p = Sortie(id++, 0, {0, 0}, {150, 0}, 200, c.frame);
        ASSERT_EQ(p->GetFighterState(), c.phase);
        auto v = ViewOf(p);
        ASSERT_TRUE(v);
        ASSERT_TRUE(v->fighter) << c.frame;
        EXPECT_EQ(v->planeTrans.get(), v->fighter->fighterTrans.get()) << "the deck model flies";
        EXPECT_EQ(v->lastfState, c.phase) << c.frame;
        const float progress = c.curve ? v->curLerp : v->dirFlyLerp;
        // The view may be a little ahead of the simulation but not behind it. A start from 0 would
        // fail here, as the plane would then replay a part of the phase it has already flown.
        EXPECT_GE(progress, p->GetFlyLerp()) << c.frame;
        EXPECT_LE(progress, p->GetFlyLerp() + 0.1f) << c.frame;
        EXPECT_FALSE(v->isFlyOver) << c.frame;
        view->planeObjs.clear();
    }
}

TEST_F(PlaneViews, OtherPlanesNeverLaunchOrLandAndGoBackToThePoolAtTheEndOfTheirReturn) {
    Make({{0, TEAM_1, 0, 0, -MathSP::PI / 2, 4}, {2, TEAM_2, 300, 0, -MathSP::PI / 2, 4}});
    // The own carrier has two deck slots: its third sortie flies a pooled model.
    Sortie(500, 0, {0, 0}, {0, 150});
    Sortie(501, 0, {0, 0}, {0, -150});
    auto own = Sortie(502, 0, {0, 0}, {150, 0});
    auto enemy = Sortie(503, 2, {300, 0}, {150, 0});
    for (const auto& p : {own, enemy}) {
        auto v = ViewOf(p);
        ASSERT_TRUE(v && v->planeTrans);
        EXPECT_FALSE(v->fighter);
        EXPECT_GE(v->GetPos().y, 20.0f);
        EXPECT_LE(v->GetPos().y, 22.0f);
        EXPECT_EQ(v->planeTrans->name, "fighter_1");
    }
    // The phase step runs once a rendered frame, however often it is called.
    Frame(kDt);
    const float lerp = ViewOf(enemy)->dirFlyLerp;
    ViewOf(enemy)->FighterUpdate(false);
    EXPECT_EQ(ViewOf(enemy)->dirFlyLerp, lerp);
    const int pooledBefore = Despawned("fighter_1");
    // Both arrays follow the order of the loops over {own, enemy}: index 0 is the own carrier's
    // third sortie, index 1 the enemy's.
    std::set<FighterState> seen[2];
    bool released[2] = {false, false};
    // The views fly by their own clock; the sorties stay mid-way and are never over.
    for (int i = 0; i < 30 * 25; ++i) {
        Frame(kDt);
        int k = 0;
        for (const auto& p : {own, enemy}) {
            auto v = ViewOf(p);
            ASSERT_TRUE(v);
            seen[k].insert(v->lastfState);
            // Checked on the first frame after the release only. The view stays in the list with
            // no model, so later frames would just repeat the same findings.
            if (!released[k] && v->hasDispose) {
                released[k] = true;
                EXPECT_EQ(v->lastfState, FighterState::Land);
                EXPECT_FALSE(v->planeTrans);
                EXPECT_FALSE(v->isExist());
            }
            ++k;
        }
    }
    for (int k = 0; k < 2; ++k) {
        EXPECT_TRUE(released[k]) << k;
        EXPECT_FALSE(seen[k].count(FighterState::Launch)) << k;
        EXPECT_TRUE(seen[k].count(FighterState::FlyForward)) << k;
        EXPECT_TRUE(seen[k].count(FighterState::ReadyBack)) << k;
        EXPECT_TRUE(seen[k].count(FighterState::FlyBack)) << k;
    }
    // Two models come back, one for each watched sortie. The two deck fighters of the own carrier
    // flew meanwhile too, but their models belong to the deck and do not add to this count.
    EXPECT_EQ(Despawned("fighter_1"), pooledBefore + 2);
    EXPECT_EQ(view->planeObjs.size(), 4u) << "a view lives on until its sortie is over";
}

TEST_F(PlaneViews, ADeckFighterFliesItsPhasesAndLandsOnATurningCarrier) {
    Make({{0, TEAM_1, 0, 0, -MathSP::PI / 2, 4}});
    auto p = Sortie(600, 0, {0, 0}, {150, 0});
    auto v = ViewOf(p);
    ASSERT_TRUE(v && v->fighter);
    // The slot belongs to the carrier's deck, not to the view. The pointer is kept because the
    // slot is examined again after the view has left the list.
    FighterSlot* slot = v->fighter;
    EXPECT_EQ(v->lastfState, FighterState::Launch);
    EXPECT_EQ(ViewAudio::Count("fighterfly"), 1);
    std::vector<FighterState> order{v->lastfState};
    auto carrier = OwnView();
    engine::Transform& ct = carrier->GetShipTrans()->transform();
    bool turned = false;
    for (int i = 0; i < 30 * 24; ++i) {
        // The sortie has 200 frames and lands from 180 on. Stopping at 195 holds it in the landing
        // without ending it: 24 seconds allow 240 updates, and a finished sortie would take its
        // view out of the list before the landing could be checked.
        if ((i % 3) == 0 && p->GetCurFlyFrame() < 195) p->Update(false);
        Frame(kDt);
        if (order.back() != v->lastfState) order.push_back(v->lastfState);
        // Waits until the landing curve is past 0.3, so that the carrier turns with the plane well
        // on its way. A curve fixed in world space would then end beside the moved deck.
        if (!turned && v->lastfState == FighterState::Land && v->curLerp > 0.3f && !v->isFlyOver) {
            turned = true;
            ASSERT_EQ(v->planeTrans->transform().parent(), &ct);
            // The carrier turns and moves: the whole curve goes with it, to the deck.
            carrier->rotVector.y += 90.0f;
            carrier->posVector += Vector3{12, 0, -7};
        }
    }
    const std::vector<FighterState> want{FighterState::Launch, FighterState::FlyForward, FighterState::ReadyBack,
                                         FighterState::FlyBack, FighterState::Land};
    EXPECT_EQ(order, want);
    ASSERT_TRUE(turned);
    ASSERT_TRUE(v->isFlyOver);
    Vec3f land;
    ASSERT_TRUE(carrier->GetFighterLandPos(slot->fighterId, land));
    const Vector3 at = v->planeTrans->transform().position();
    // The landing place is given in the carrier's own space. Converting it with the carrier's
    // present transform, after the turn and the move, gives the point the plane must have reached.
    EXPECT_LT((at - ct.TransformPoint({land.x, land.y, land.z})).magnitude(), 1e-3f);
    EXPECT_LT(AngleDeg(v->planeTrans->transform().up(), ct.up()), 1.0f) << "rolled into the deck's attitude";
    EXPECT_LT(AngleDeg(v->planeTrans->transform().forward(), ct.forward()), 1.0f);
    // The forced curve, for a deck fighter only: two points, controls at half the distance.
    v->ForceSetFlyPoint(0.25f, {0, 20, 0}, {1, 0, 0}, {40, 20, 0}, {1, 0, 0}, 2.0f, false, Vector3{});
    ASSERT_EQ(v->flyPoints.size(), 2u);
    // The ends are 40 apart, so a control lies 20 along its heading: from (0, 20, 0) towards +x
    // that is (20, 20, 0).
    EXPECT_EQ(v->flyPoints[0].cPoint, (Vector3{20, 20, 0}));
    EXPECT_FLOAT_EQ(v->curLerp, 0.25f);
    auto other = Bare();
    other->ForceSetFlyPoint(0.25f, {0, 20, 0}, {1, 0, 0}, {40, 20, 0}, {1, 0, 0}, 2.0f, false, Vector3{});
    // A view without a deck fighter ignores the forced curve and keeps its empty list.
    EXPECT_TRUE(other->flyPoints.empty());
    // The sortie ends: the model is parked and free again.
    p->setIsOver(true);
    Frame(kDt);
    EXPECT_TRUE(slot->isWait);
    EXPECT_TRUE(view->planeObjs.empty());
    EXPECT_FLOAT_EQ(slot->fighterBody->transform().localScale().x, 1.0f);
}

TEST_F(PlaneViews, ALostPlaneParksItsDeckModelAtOnceAndItsCopyGoesWhenLandingBegins) {
    Make({{0, TEAM_1, 0, 0, -MathSP::PI / 2, 4}});
    // Frame 40 of 200 lies in the outward leg, which runs from 20 to 90, so the plane is well away
    // from the deck when it is lost.
    auto p = Sortie(700, 0, {0, 0}, {150, 0}, 200, 40);
    auto v = ViewOf(p);
    ASSERT_TRUE(v && v->fighter);
    FighterSlot* slot = v->fighter;
    // Kept as a pointer of its own, because after the loss the view flies a different object.
    // Comparing the two tells the parked model from the copy.
    engine::GameObject* deckModel = slot->fighterTrans.get();
    Frames(3);
    ASSERT_EQ(v->lastfState, FighterState::FlyForward);
    EXPECT_FALSE(slot->isWait);
    const Vector3 flying = v->GetPos();
    p->ApplyState(all_msg::PLANE_LOST);
    Frame(kDt);
    EXPECT_TRUE(slot->isWait) << "parked at once";
    EXPECT_FALSE(slot->arrow->activeSelf());
    Vec3f land;
    ASSERT_TRUE(OwnView()->GetFighterLandPos(slot->fighterId, land));
    EXPECT_LT((deckModel->transform().localPosition() - Vector3{land.x, land.y, land.z}).magnitude(), 0.5f);
    ASSERT_TRUE(v->planeTrans);
    EXPECT_NE(v->planeTrans.get(), deckModel) << "a copy flies on";
    EXPECT_LT((v->GetPos() - flying).magnitude(), 5.0f);
    EXPECT_TRUE(v->isExist());
    // The next launch may take the parked model while the copy is still out.
    const int pooledBefore = Despawned("fighter_1");
    // Ends at the landing phase or after 20 seconds. The assertion that follows tells which of the
    // two it was.
    for (int i = 0; i < 30 * 20 && v->lastfState != FighterState::Land; ++i) Frame(kDt);
    ASSERT_EQ(v->lastfState, FighterState::Land);
    EXPECT_TRUE(v->hasDispose);
    EXPECT_FALSE(v->planeTrans);
    // The slot was handed back at the loss, so there is no deck place for the copy to land on.
    // That is why it is given up as soon as the landing would begin.
    EXPECT_FALSE(v->fighter);
    EXPECT_EQ(Despawned("fighter_1"), pooledBefore + 1) << "the copy goes back to the pool";
    EXPECT_EQ(deckModel->transform().parent()->gameObject().name, "Fighters");
}

TEST_F(PlaneViews, ACarrierRebornWhileItsFightersAreOutGetsItsDeckBackAndTheSortiesFlyOn) {
    Make({{0, TEAM_1, 0, 0, -MathSP::PI / 2, 4}});
    auto out = Sortie(720, 0, {0, 0}, {150, 0});
    // Frame 185 is past 180, so this sortie starts in its landing. It gets no updates below and
    // therefore does not run out, while the other one is moved on with forty updates.
    auto landing = Sortie(721, 0, {0, 0}, {0, 150}, 200, 185);
    auto v1 = ViewOf(out), v2 = ViewOf(landing);
    ASSERT_TRUE(v1 && v1->fighter && v2 && v2->fighter);
    engine::GameObject* deck1 = v1->fighter->fighterTrans.get();
    engine::GameObject* deck2 = v2->fighter->fighterTrans.get();
    for (int i = 0; i < 30 * 4; ++i) {
        if ((i % 3) == 0) out->Update(false);
        Frame(kDt);
    }
    ASSERT_EQ(v1->lastfState, FighterState::FlyForward);
    ASSERT_EQ(v2->lastfState, FighterState::Land);
    const Vector3 flying = v1->GetPos();
    // The carrier sinks and is placed anew while its sorties are still out: its whole deck comes back.
    google::protobuf::RepeatedPtrField<all_msg::PB_WS_FireReload> none;
    view->ActivePlayer(Own(), 0.0f, none, 0);
    out->Update(false);
    Frames(2, kDt);
    auto& control = *OwnView()->fighterControl;
    // Walks by index because slotPos[i] is the rest position of fighterSlots[i]; the two lists
    // have to stay in the same order.
    for (size_t i = 0; i < control.fighterSlots.size(); ++i) {
        const auto& s = control.fighterSlots[i];
        EXPECT_TRUE(s->isWait) << s->fighterId;
        EXPECT_EQ(s->fighterTrans->transform().parent()->gameObject().name, "Fighters");
        EXPECT_LT((s->fighterTrans->transform().localPosition() - control.slotPos[i]).magnitude(), 1e-3f);
    }
    // The one out flies on where it was on a model of its own; the one landing ends on the deck.
    ASSERT_TRUE(v1->planeTrans);
    // The deck took its model back, so the view must have changed to another object. The distance
    // check after it makes sure the change does not move the plane noticeably.
    EXPECT_NE(v1->planeTrans.get(), deck1);
    EXPECT_LT((v1->GetPos() - flying).magnitude(), 5.0f);
    EXPECT_TRUE(v1->isExist());
    EXPECT_FALSE(v2->isExist());
    EXPECT_FALSE(v2->planeTrans);
    // Two launches take the parked deck models; none is shared with the sortie still out.
    auto n1 = ViewOf(Sortie(722, 0, {0, 0}, {0, 150}));
    auto n2 = ViewOf(Sortie(723, 0, {0, 0}, {0, -150}));
    ASSERT_TRUE(n1 && n1->fighter && n2 && n2->fighter);
    for (const auto& n : {n1, n2}) EXPECT_NE(n->planeTrans.get(), v1->planeTrans.get());
    // Which launch gets which slot is left open. What counts is that the two new sorties hold the
    // two deck models between them, without sharing one.
    EXPECT_TRUE((n1->planeTrans.get() == deck1 && n2->planeTrans.get() == deck2) ||
                (n1->planeTrans.get() == deck2 && n2->planeTrans.get() == deck1));
    const int pooledBefore = Despawned("fighter_1");
    out->setIsOver(true);
    landing->setIsOver(true);
    Frame(kDt);
    // One and not two: the sortie that was landing had already given its model up to the deck and
    // has nothing left to return.
    EXPECT_EQ(Despawned("fighter_1"), pooledBefore + 1) << "the copy goes back to the pool";
    // The two old sorties flew from these same slots. Ending them must not free slots that now
    // belong to the new launches, or a flying model would be parked.
    for (const auto& n : {n1, n2}) {
        ASSERT_TRUE(n->fighter);
        EXPECT_FALSE(n->fighter->isWait) << "the new sorties keep their deck models";
        EXPECT_EQ(n->planeTrans.get(), n->fighter->fighterTrans.get());
    }
}

TEST_F(PlaneViews, AtGameOverEveryPlaneEndsAtOnceAndAShotDownOneLeavesAWreck) {
    Make({{0, TEAM_1, 0, 0, -MathSP::PI / 2, 4}, {2, TEAM_2, 300, 0, -MathSP::PI / 2, 4}});
    auto deck = Sortie(800, 0, {0, 0}, {150, 0});
    auto enemy = Sortie(801, 2, {300, 0}, {150, 0});
    auto shot = Sortie(802, 2, {300, 0}, {150, 50});
    Frames(30);
    FighterSlot* slot = ViewOf(deck)->fighter;
    ASSERT_TRUE(slot);
    // Read before the game over, since the views are gone from the list after the next frame.
    const Vector3 wreckFrom = ViewOf(shot)->GetPos();
    const int pooledBefore = Despawned("fighter_1");
    shot->ApplyState(all_msg::PLANE_DEAD);
    view->SetGamelOver();
    Frame(kDt);
    EXPECT_TRUE(view->planeObjs.empty());
    EXPECT_TRUE(slot->isWait);
    // The two enemy planes return their pooled models. The own fighter goes back to its deck slot,
    // which is checked through isWait instead.
    EXPECT_EQ(Despawned("fighter_1"), pooledBefore + 2);
    EXPECT_EQ(ViewEffects::Count("fighter_fall_1"), 1);
    ASSERT_EQ(MoveDestroyer::destroyers().size(), 1u);
    const auto& wreck = MoveDestroyer::destroyers()[0];
    EXPECT_EQ(wreck.desFrom, wreckFrom);
    EXPECT_FLOAT_EQ(wreck.desTo.y, 0.0f);
    // The height of the end point is replaced by that of the start, so this measures the
    // horizontal way alone: the wreck comes down 10 units from where it was hit, however high it
    // flew.
    EXPECT_NEAR((Vector3{wreck.desTo.x, wreckFrom.y, wreck.desTo.z} - wreckFrom).magnitude(), 10.0f, 1e-3f);
    EXPECT_EQ(wreck.type, all_msg::GUN_PLANE);
}

TEST_F(PlaneViews, ABombFallsFromThePlaneOntoTheReportedPoint) {
    Make({{0, TEAM_1, 0, 0}, {2, TEAM_2, 300, 0, -MathSP::PI / 2, 4}});
    auto enemy = Sortie(900, 2, {300, 0}, {100, 0});
    Frames(6);
    const Vector3 from = ViewOf(enemy)->GetPos();
    enemy->ApplyState(all_msg::PLANE_BOMB);
    ASSERT_EQ(MoveDestroyer::destroyers().size(), 1u);
    const auto& b = MoveDestroyer::destroyers()[0];
    EXPECT_EQ(b.desFrom, from);
    // The bomb is aimed at where the sortie will be nine flight frames later, not at the point
    // below the plane. The simulation is flat, so its y becomes the scene's z, at water height 0.
    const Vec2f hit = enemy->GetFramePos(enemy->GetCurFlyFrame() + 9);
    EXPECT_EQ(b.desTo, (Vector3{hit.x, 0.0f, hit.y}));
    ASSERT_TRUE(b.desTrans);
    EXPECT_EQ(b.desTrans->name, "BomberBomb");
    // A second on it lands as a shell does: the splash and its sound where it fell,
    // and the bomb back in the pool.
    const Vector3 to = b.desTo;
    // Emptied so that the checks below see the landing and nothing from the flight. The end point
    // was copied beforehand because b refers to a list entry that is gone once the bomb has
    // landed.
    ViewEffects::Clear();
    ViewAudio::Clear();
    Frames(31);
    EXPECT_TRUE(MoveDestroyer::destroyers().empty());
    EXPECT_EQ(Despawned("BomberBomb"), 1);
    const ViewFx* splash = ViewEffects::Last("FX_Water inwater");
    ASSERT_TRUE(splash);
    EXPECT_EQ(splash->pos, (Vector3{to.x, 0.1f, to.z}));
    EXPECT_EQ(ViewAudio::Count("CannonHitWater"), 1);
}

TEST_F(PlaneViews, AWreckFallingNearTheOwnShipShakesTheCamera) {
    Make({{0, TEAM_1, 0, 0}, {2, TEAM_2, 300, 0, -MathSP::PI / 2, 4}});
    // The route starts 10 units from the own ship, which lies at the origin. A wreck falls 10
    // units from its plane, so it comes down close enough to be felt.
    auto shot = Sortie(960, 2, {10, 0}, {-10, 0});
    Frames(3);
    shot->ApplyState(all_msg::PLANE_DEAD);
    Frames(3);
    ASSERT_EQ(MoveDestroyer::destroyers().size(), 1u);
    ASSERT_TRUE(MoveDestroyer::destroyers()[0].desTrans);
    ViewAudio::Clear();
    Frames(31);
    EXPECT_TRUE(MoveDestroyer::destroyers().empty());
    EXPECT_EQ(ViewAudio::Count("CannonHitWater"), 1);
    EXPECT_GT(cam->shakePower, 0.0f);
}

TEST_F(PlaneViews, WithoutAPoolAPlaneFliesABareStandIn) {
    Make({{0, TEAM_1, 0, 0}, {2, TEAM_2, 300, 0, -MathSP::PI / 2, 4}});
    // Has to happen before the sortie is added, as the view gets its model when it is made.
    PrefabManager::instance = nullptr;
    auto enemy = Sortie(950, 2, {300, 0}, {100, 0});
    auto v = ViewOf(enemy);
    ASSERT_TRUE(v && v->planeTrans && v->planeBody && v->planeArrow);
    EXPECT_TRUE(v->standIn);
    for (int i = 0; i < 30; ++i) {
        if ((i % 3) == 0) enemy->Update(false);
        Frame(kDt);
    }
    EXPECT_LT(v->GetPos().x, 300.0f);
    // A Ref tests false once its object is destroyed, which a raw pointer could not show. The
    // extra engine tick below lets the destruction take effect before the test looks.
    engine::Ref<engine::GameObject> obj = v->planeTrans;
    enemy->setIsOver(true);
    Frame(kDt);
    engine::Engine::Get().Tick(kDt);
    EXPECT_FALSE(obj) << "the stand-in goes with its view";
}

TEST_F(PlaneViews, ASortieWithoutUsablePointsFliesNowhereButBreaksNothing) {
    Make({{0, TEAM_1, 0, 0, -MathSP::PI / 2, 4}, {2, TEAM_2, 300, 0, -MathSP::PI / 2, 4}});
    const float nan = std::nanf("");
    // Start equal to end (no headings at all), and points that are not numbers.
    auto still = Sortie(970, 2, {300, 0}, {300, 0});
    auto broken = Sortie(971, 2, {nan, 0}, {100, nan});
    // Start and end are the same here too, but on the own deck and with just 30 frames in total,
    // so the launch and landing curves also have to cope without a direction.
    auto deck = Sortie(972, 0, {0, 0}, {0, 0}, 30);
    for (int i = 0; i < 30 * 25; ++i) {
        // Held below 190 of 200 frames so that this sortie is not over after the loop: it still
        // has to report a bomb.
        if ((i % 3) == 0 && broken->GetCurFlyFrame() < 190) broken->Update(false);
        Frame(kDt);
        for (const auto& v : view->planeObjs) {
            const Vector3 p = v->GetPos();
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << v->GetId() << " at " << i;
        }
    }
    broken->ApplyState(all_msg::PLANE_BOMB);
    // The reported point is not a number, so no bomb is made. One with such a target would carry
    // NaN into the position of its model.
    EXPECT_TRUE(MoveDestroyer::destroyers().empty());
    (void)still;
    (void)deck;
}

// --- components -----------------------------------------------------------------------------------

TEST_F(PlaneViews, ThePlaneArrowTakesTheTeamColourAndItsCircleLiesOnTheWater) {
    Make({{0, TEAM_1, 0, 0}, {2, TEAM_2, 300, 0, -MathSP::PI / 2, 4}});
    auto* camObj = engine::GameObject::Create("Main");
    camObj->tag = "MainCamera";
    camObj->AddComponent<engine::Camera>();
    auto enemy = Sortie(960, 2, {300, 0}, {100, 0});
    auto v = ViewOf(enemy);
    ASSERT_TRUE(v && v->planeArrow);
    auto* line = v->planeArrow->GetComponent<FighterLine>();
    ASSERT_TRUE(line);
    EXPECT_EQ(line->color, ViewPlaneObj::otherTeamColor);
    EXPECT_EQ(line->arrow->material->color, ViewPlaneObj::otherTeamColor);
    EXPECT_EQ(line->circle->material->color, ViewPlaneObj::otherTeamColor);
    EXPECT_EQ(line->circle->sortingLayerName, "Particles");
    // Near the camera the circle is small; from 250 away on it is at its largest.
    for (float above : {50.0f, 600.0f}) {
        // The camera stands straight above the target, so its distance is simply the value of
        // above.
        camObj->transform().SetPosition(line->target->transform().position() + Vector3{0, above, 0});
        engine::Engine::Get().Tick(kDt);  // the arrow's own step, the plane standing still
        const Vector3 tp = line->target->transform().position();
        const Vector3 cp = line->circleTrans->transform().position();
        EXPECT_LT((cp - Vector3{tp.x, 0.5f, tp.z}).magnitude(), 1e-3f);
        // Both sizes fit a growth from 2 to 4 over the first 250 units: at 50 it is 2 + 2 * 50 /
        // 250 = 2.4, and at 600 it stays at the limit of 4.
        EXPECT_NEAR(line->circleTrans->transform().localScale().x, above < 250.0f ? 2.4f : 4.0f, 1e-3f) << above;
        EXPECT_LT(AngleDeg(line->circleTrans->transform().forward(), {0, -1, 0}), 0.1f) << "flat on the water";
        Frame(kDt);
    }
}

TEST_F(PlaneViews, ParkedDeckModelsShowNoArrowFromTheStartUntilTheirLaunch) {
    Make({{0, TEAM_1, 0, 0, -MathSP::PI / 2, 4}, {2, TEAM_2, 300, 0, -MathSP::PI / 2, 4}});
    Frames(2);
    for (const auto& ship : {OwnView(), view->GetShipById(2)}) {
        ASSERT_TRUE(ship && ship->GetShipTrans());
        auto* deck = view::FindChild(ship->GetShipTrans(), "Fighters");
        ASSERT_TRUE(deck && deck->transform().childCount() >= 2);
        // Looks at the deck models of both ships before a launch has touched them, so a template
        // whose arrow starts out visible would be caught here.
        for (int i = 0; i < deck->transform().childCount(); ++i) {
            auto* arrow = view::FindChild(&deck->transform().GetChild(i)->gameObject(), "Arrow");
            ASSERT_TRUE(arrow) << i;
            EXPECT_FALSE(arrow->activeSelf()) << "deck model " << i << " of ship " << ship->id;
        }
    }
    auto v = ViewOf(Sortie(990, 0, {0, 0}, {150, 0}));
    ASSERT_TRUE(v && v->fighter && v->planeArrow);
    EXPECT_TRUE(v->planeArrow->activeSelf()) << "shown at the launch";
    engine::Engine::Get().Tick(kDt);  // the arrow's own step
    auto* line = v->planeArrow->GetComponent<FighterLine>();
    ASSERT_TRUE(line && line->circle);
    EXPECT_EQ(line->circle->sortingLayerName, "Particles");
    const Vector3 tp = line->target->transform().position();
    // The circle lies below the plane at a fixed height of 0.5, whatever the plane's own height. A
    // circle that still stood at its place in the template would fail this.
    EXPECT_LT((line->circleTrans->transform().position() - Vector3{tp.x, 0.5f, tp.z}).magnitude(), 1e-3f);
}

TEST_F(PlaneViews, TheOwnCarriersDeckFightersTakeTheOwnTeamColour) {
    Make({{0, TEAM_1, 0, 0, -MathSP::PI / 2, 4}});
    // One sortie for each deck slot: each arrow drives its own model's parts.
    for (uint32_t id : {980u, 981u}) {
        // The first sortie is still flying when the second is added, so the second has to take the
        // other slot and both deck models get checked.
        auto v = ViewOf(Sortie(id, 0, {0, 0}, {150, 0}));
        ASSERT_TRUE(v && v->fighter && v->planeArrow) << id;
        auto* line = v->planeArrow->GetComponent<FighterLine>();
        ASSERT_TRUE(line) << id;
        // The models come from the same kind of template. If an arrow kept a reference to another
        // model's body, it would follow the wrong plane while its colours still looked right.
        EXPECT_EQ(line->target.get(), v->fighter->fighterBody.get()) << id;
        EXPECT_EQ(line->arrow.get(), v->planeArrow->GetComponent<engine::Renderer>()) << id;
        ASSERT_TRUE(line->circle && line->circleTrans) << id;
        EXPECT_EQ(line->circleTrans->transform().parent(), &v->planeArrow->transform()) << id;
        EXPECT_EQ(line->color, ViewPlaneObj::selfTeamColor) << id;
        EXPECT_EQ(line->arrow->material->color, ViewPlaneObj::selfTeamColor) << id;
        EXPECT_EQ(line->circle->material->color, ViewPlaneObj::selfTeamColor) << id;
    }
}

TEST(PlaneMarker, StrikeMarkerColoursFollowFireAndNear) {
    engine::Engine::Reset({});
    auto* g = engine::GameObject::Create("TorpedoCenter");
    auto* r = g->AddComponent<engine::Renderer>();
    auto* m = g->AddComponent<AircraftMatSet>();
    m->render = r;
    const engine::Color base = m->baseColor, aim = m->aimLight;
    struct Case {
        bool fire, near, targeted;
        engine::Color color, aimLight;
    };
    // With fire off, both colours stay at the base. With fire on, near decides which one lights
    // up: _AimLight when near, _Color when not. The highlight toggle follows targeted.
    const Case cases[] = {{false, false, true, base, base},
                          {false, true, false, base, base},
                          {true, true, false, base, aim},
                          {true, false, true, aim, base}};
    // One component goes through all rows, so the rows also test the way back: the last one has to
    // return _AimLight to the base colour that the row before it had changed.
    for (const auto& c : cases) {
        m->SetAimRender(c.fire, c.near);
        m->SetRender(c.targeted);
        EXPECT_EQ(r->material->floats["_HighLightToggle"], c.targeted ? 1.0f : 0.0f);
        EXPECT_EQ(r->material->GetColor("_Color"), c.color);
        EXPECT_EQ(r->material->GetColor("_AimLight"), c.aimLight);
    }
    EXPECT_FLOAT_EQ(aim.b, 85.0f / 255.0f);
    engine::Engine::Shutdown();
}

TEST(ChaseCamera, SettlesBehindItsTargetAndBacksOffWithTheSpeedItRides) {
    engine::EngineSettings es;
    engine::Engine::Reset(es);
    auto* target = engine::GameObject::Create("Target");
    target->transform().SetPosition({10, 2, 30});
    target->transform().SetEulerAngles({0, 90, 0});
    auto* ride = engine::GameObject::Create("Ride");
    auto* camObj = engine::GameObject::Create("Chase");
    // Switched off while the fields are filled in, so that the component starts with its target
    // and look-at height already set. The check of lookAtVector after the first tick depends on
    // this.
    camObj->SetActive(false);
    auto* c = camObj->AddComponent<SmoothFllow>();
    c->target = target;
    c->lookAtHeight = 1.0f;
    camObj->SetActive(true);
    engine::Engine::Get().Tick(kDt);
    EXPECT_EQ(c->lookAtVector, (Vector3{0, 1, 0}));
    // Five seconds for the smoothing to die down, after which the camera has to stand at its
    // resting place.
    for (int i = 0; i < 150; ++i) engine::Engine::Get().Tick(kDt);
    const Vector3 p = camObj->transform().position();
    // A yaw of 90 degrees turns the target towards +x. Twenty units behind it is x = 10 - 20 =
    // -10, and five above it is y = 2 + 5 = 7.
    EXPECT_NEAR(p.x, 10.0f - 20.0f, 0.05f);  // behind a target heading +x
    EXPECT_NEAR(p.y, 2.0f + 5.0f, 0.05f);
    EXPECT_NEAR(p.z, 30.0f, 0.05f);
    const Vector3 look = camObj->transform().forward();
    // The camera aims at the target's position plus lookAtVector, (10, 2, 30) + (0, 1, 0), and not
    // at the target's origin.
    EXPECT_LT(AngleDeg(look, Vector3{10, 3, 30} - p), 0.1f);
    // Riding at 6 units a second with a multiplier of 0.5 adds 3 to the distance.
    c->parentRigidbody = ride;
    c->distanceMultiplier = 0.5f;
    c->distanceSnapTime = 0.2f;
    for (int i = 0; i < 90; ++i) {
        // The ride is moved by hand, 0.2 units a tick, and is given no velocity. The speed of 6
        // can therefore only come from the change of its position over time.
        ride->transform().SetPosition(ride->transform().position() + Vector3{6.0f * kDt, 0, 0});
        engine::Engine::Get().Tick(kDt);
    }
    EXPECT_NEAR(c->ParentSpeed(), 6.0f, 0.05f);
    // The resting distance of 20 plus 6 * 0.5 = 3. Ninety ticks are 3 seconds, fifteen times the
    // snap time of 0.2, so the smoothed distance has had time to arrive.
    EXPECT_NEAR(c->usedDistance, 23.0f, 0.1f);
    engine::Engine::Shutdown();
}

}  // namespace
}  // namespace viewtest
