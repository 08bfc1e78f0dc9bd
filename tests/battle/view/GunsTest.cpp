// Gun groups: reloads, refusals, salvo spread, the secondary guns' heat and
// the secondary-gun commands.
#include <cmath>

#include "core/PrefabManager.h"
#include "engine/Effects.h"
#include "engine/Pool.h"
#include "session/Player.h"
#include "session/PlayerSession.h"
#include "tests/battle/view/ViewFixture.h"

namespace viewtest {
namespace {

class Guns : public ViewTest {
protected:
    CannonObject* Gun(const std::string& type, int nth = 0) {
        for (auto& c : OwnView()->cannon)
            if (c->GetGunType() == type && nth-- == 0) return c.get();
        return nullptr;
    }
    // Frames of the secondary guns' shots while the button is held for n frames.
    std::vector<int> HeldSubGun(SubGunObject& h, int frames) {
        std::vector<int> shots;
        h.SetFire(true);
        for (int f = 0; f < frames; ++f) {
            h.Update();
            h.Fire();
            if (h.IsFire()) shots.push_back(f);
        }
        return shots;
    }
};

TEST_F(Guns, HeldSecondaryGunsFireEveryHalfSecondOverheatAtTheTwentiethShotAndFireAgainAfterTheDrain) {
    SubGunObject heat(nullptr);
    const auto shots = HeldSubGun(heat, 400);
    ASSERT_GE(shots.size(), 21u);
    for (size_t i = 1; i < 20; ++i) EXPECT_EQ(shots[i] - shots[i - 1], 5) << i;
    EXPECT_EQ(shots[20] - shots[19], 210);
    // Released after a shot: the drain starts 11 frames later, 5 per 10 frames.
    SubGunObject h2(nullptr);
    HeldSubGun(h2, 1);
    h2.SetFire(false);
    EXPECT_EQ(h2.usePower, 5);
    for (int f = 0; f < 10; ++f) h2.Update();
    EXPECT_EQ(h2.usePower, 5);
    h2.Update();
    EXPECT_EQ(h2.usePower, 0);
    EXPECT_EQ(h2.state, SubGunObject::MAXPOWER);
}

TEST_F(Guns, AfterAResetNothingDrainsAndOverheatedGunsWaitForZeroHeat) {
    SubGunObject h(nullptr);
    h.usePower = 40;
    h.ResetSubGun();
    for (int f = 0; f < 50; ++f) h.Update();
    EXPECT_EQ(h.state, SubGunObject::READY);
    EXPECT_EQ(h.usePower, 0);
    // Overheated and draining: attempts do nothing, IsCoolDown holds throughout.
    h.stopFire = true;
    h.state = SubGunObject::REPOWER;
    h.usePower = 10;
    h.tempFrame = 10;
    h.SetFire(true);
    h.Fire();
    EXPECT_FALSE(h.IsFire());
    EXPECT_TRUE(h.IsCoolDown());
    for (int f = 0; f < 20; ++f) h.Update();
    EXPECT_EQ(h.state, SubGunObject::MAXPOWER);
    EXPECT_FALSE(h.IsCoolDown());
    h.Fire();
    EXPECT_TRUE(h.IsFire());
}

TEST_F(Guns, ReloadCountsFramesAndAFarPlaneSortieTakesTwiceAsLong) {
    Make({{0, TEAM_1, 0, 0, -MathSP::PI / 2, 4}});
    CannonObject* deck = Gun("plane");
    ASSERT_TRUE(deck);
    deck->Fire("plane_near");
    const int near = (deck->CreateCmd(), deck->maxFrame);
    deck->ResetCd();
    deck->Fire("plane_far");
    deck->CreateCmd();
    EXPECT_EQ(deck->maxFrame, 2 * near);
    EXPECT_EQ(deck->GetRemaingTime(), (deck->cdFrame + 9) / 10);
    deck->cdFrame = 10;
    EXPECT_EQ(deck->GetRemaingTime(), 1);
    deck->cdFrame = 1;
    EXPECT_EQ(deck->GetRemaingTime(), 1);
    deck->UpdateCdFrame(0);
    EXPECT_FALSE(deck->CD());
    EXPECT_EQ(deck->GetRemaingTime(), near > 0 ? (deck->cdFrame + 9) / 10 : 0);
}

// A command's angle is the turret's yaw counted the wire's way round, as the shells' are.
TEST_F(Guns, AFireCommandCarriesItsTurretsBearing) {
    Make({{0, TEAM_1, 0, 0}});
    CannonObject* gun = Gun("cannon", 0);
    ASSERT_TRUE(gun);
    struct Case {
        float yawDeg, ang;
    };
    for (const Case& c : std::vector<Case>{{90.0f, 1.5f * MathSP::PI}, {-90.0f, 0.5f * MathSP::PI},
                                           {180.0f, MathSP::PI}, {30.0f, 2.0f * MathSP::PI - MathSP::PI / 6.0f}}) {
        gun->turretYaw = c.yawDeg;
        gun->ResetCd();
        const auto cmd = gun->CreateCmd();
        ASSERT_TRUE(cmd.has_ang()) << c.yawDeg;
        EXPECT_NEAR(cmd.ang(), c.ang, 1e-4f) << c.yawDeg;
    }
}

// A turret comes to rest on an aim inside its arc (no velocity left creeping
// below the placement step), stays there while the hull turns inside the arc,
// and turns again when the aim moves or the hull turns it out of its arc.
TEST_F(Guns, ATurretRestsOnItsAimAndTurnsAgainWhenTheAimOrItsArcAsks) {
    Make({{0, TEAM_1, 0, 0}});
    CannonObject* gun = Gun("cannon", 0);
    ASSERT_TRUE(gun);
    const float def = gun->GetDefAng(), limit = gun->GetLimitRot();
    ASSERT_GT(limit, 20.0f);
    ASSERT_LT(limit, 180.0f);
    float vel = 0.0f;
    bool out = false;
    auto step = [&](float shipRot, float aim) {
        const float res = gun->GetTargetRotation(shipRot, aim, vel, out, 1.0f / 30.0f);
        gun->UpdateCannonTrans(shipRot, aim, res, vel, out, false);
        return res;
    };
    float shipRot = 40.0f;
    const float aim = MathSP::ClampDegree(shipRot - def + limit * 0.5f);
    for (int f = 0; f < 300; ++f) step(shipRot, aim);
    EXPECT_FALSE(out);
    EXPECT_EQ(gun->rotVel, 0.0f);
    EXPECT_LT(MathSP::DegreeDistance(gun->turretYaw, aim), 0.01f);
    // The hull turns away from the aim a degree a frame: the turret holds until the
    // aim leaves its arc, on the frame the arc's own distance says so.
    const float rested = gun->turretYaw;
    bool left = false;
    for (int f = 0; f < 90 && !left; ++f) {
        shipRot -= 1.0f;
        const bool want = MathSP::DegreeDistance(MathSP::ClampDegree(shipRot - def), aim) > limit;
        step(shipRot, aim);
        ASSERT_EQ(out, want) << f;
        left = out;
        if (!left) EXPECT_EQ(gun->turretYaw, rested) << f;
    }
    EXPECT_TRUE(left);
    // Back inside, a new aim: the turret turns toward it.
    shipRot = 40.0f;
    for (int f = 0; f < 300; ++f) step(shipRot, aim);
    step(shipRot, MathSP::ClampDegree(aim - 10.0f));
    EXPECT_NE(gun->rotVel, 0.0f);
    EXPECT_NE(gun->turretYaw, rested);
}

// A turret turns on the view's angle smoothing with its smooth time of 0.2 s,
// bit for bit, whatever frame time each frame brings (a slow frame between
// quick ones, a frame time taken again after another).
TEST_F(Guns, ATurretTurnsOnTheViewsAngleSmoothingWhateverEachFramesTime) {
    Make({{0, TEAM_1, 0, 0}});
    CannonObject* gun = Gun("cannon", 0);
    ASSERT_TRUE(gun);
    const float def = gun->GetDefAng(), limit = gun->GetLimitRot();
    ASSERT_GT(limit, 20.0f);
    const float shipRot = 40.0f;
    const float dts[] = {1.0f / 30.0f, 1.0f / 30.0f, 0.05f, 1.0f / 60.0f, 1.0f / 30.0f, 0.1f, 1.0f / 60.0f};
    // Aims inside the arc, so the smoothing's target is the aim itself.
    for (const float off : {0.6f, -0.8f, 0.1f}) {
        SCOPED_TRACE(off);
        const float aim = MathSP::ClampDegree(shipRot - def + limit * off);
        float wantVel = gun->rotVel;
        for (const float dt : dts) {
            const float cur = gun->GetShipRot() * MathSP::RAD2DEG;
            const float want = view::SmoothDampAngle(cur, aim, wantVel, 0.2f, dt);
            if (std::fabs(want - cur) <= 1e-4f) break;  // at rest from here
            float vel = 0.0f;
            bool out = true;
            const float res = gun->GetTargetRotation(shipRot, aim, vel, out, dt);
            EXPECT_FALSE(out);
            EXPECT_EQ(res, want) << dt;
            EXPECT_EQ(vel, wantVel) << dt;
            gun->UpdateCannonTrans(shipRot, aim, res, vel, out, false);
        }
    }
}

// The hull's heading comes from the pose smoothing in two forms: the queued
// pose's own angle on the frames that take one, the reduced angle between
// them, a turn apart. A resting turret holds through either form and leaves
// its rest on the frame the hull's true turn takes the aim out of its arc.
TEST_F(Guns, ARestingTurretMeasuresTheHullsTurnWhicheverTurnItsHeadingIsWrittenIn) {
    Make({{0, TEAM_1, 0, 0}});
    CannonObject* gun = Gun("cannon", 0);
    ASSERT_TRUE(gun);
    const float def = gun->GetDefAng(), limit = gun->GetLimitRot();
    ASSERT_GT(limit, 20.0f);
    ASSERT_LT(limit, 180.0f);
    struct Case {
        const char* name;
        float start, turn;  // heading (degrees) and its turn a frame
        float odd;          // added to the heading on every other frame
    };
    const Case cases[] = {
        {"one form", 40.0f, -1.0f, 0.0f},
        {"a turn above on odd frames", 40.0f, -1.0f, 360.0f},
        {"a turn below on odd frames", 40.0f, 1.0f, -360.0f},
        {"across zero, a turn above", 3.0f, -1.0f, 360.0f},
        {"near a whole turn, a turn below", 355.0f, 1.0f, -360.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        float vel = 0.0f;
        bool out = false;
        auto step = [&](float shipRot, float aim) {
            const float res = gun->GetTargetRotation(shipRot, aim, vel, out, 1.0f / 30.0f);
            gun->UpdateCannonTrans(shipRot, aim, res, vel, out, false);
        };
        const float aim = MathSP::ClampDegree(c.start - def - c.turn * limit * 0.5f);
        for (int f = 0; f < 300; ++f) step(c.start, aim);
        ASSERT_FALSE(out);
        ASSERT_EQ(gun->rotVel, 0.0f);
        const float rested = gun->turretYaw;
        float heading = c.start;
        bool left = false;
        for (int f = 0; f < 120 && !left; ++f) {
            heading += c.turn;
            const float written = heading + (f % 2 ? c.odd : 0.0f);
            const bool want = MathSP::DegreeDistance(MathSP::ClampDegree(heading - def), aim) > limit;
            step(written, aim);
            ASSERT_EQ(out, want) << f;
            left = out;
            if (!left) {
                EXPECT_EQ(gun->turretYaw, rested) << f;
            }
        }
        EXPECT_TRUE(left);
    }
}

// What the camera sees: a ball is out only when wholly outside a side of the
// view; a ball that shows, or a camera that cannot be read, is seen.
TEST(Sight, ABallIsOutOnlyWhenWhollyOutsideASideOfTheView) {
    engine::EngineSettings es;
    engine::Engine::Reset(es);
    auto* o = engine::GameObject::Create("Eye");
    auto* cam = o->AddComponent<engine::Camera>();
    cam->fixedAspect = 2.0f;
    cam->fieldOfView = 90.0f;  // a unit ahead: half height 1, half width 2
    o->transform().SetPosition({0, 0, 0});
    o->transform().SetRotation(engine::Quaternion::Euler(0, 90, 0));  // looking along +x
    struct Case {
        engine::Vector3 p;
        float r;
        bool seen;
    };
    const std::vector<Case> lens{
        {{10, 0, 0}, 1, true},        // dead ahead
        {{10, 0, 19.9f}, 0.1f, true},  // inside the right side (+z is the camera's right here)
        {{10, 0, 25}, 1, false},       // beyond it
        {{10, 0, 25}, 3, true},        // beyond it, but the ball reaches in
        {{10, 12, 0}, 1, false},       // above the top side
        {{-10, 0, 0}, 1, false},       // behind the camera
        {{-1, 0, 0}, 2, true},         // behind, the ball round the camera itself
        {{std::nanf(""), 0, 0}, 1, true},
    };
    const view::SightTest sight(cam);
    for (const Case& c : lens) EXPECT_EQ(sight.Sees(c.p, c.r), c.seen) << c.p.x << " " << c.p.y << " " << c.p.z;
    // An orthographic view: a box of half height 5 and half width 10, both ways along its axis.
    cam->orthographic = true;
    cam->orthographicSize = 5.0f;
    const view::SightTest box(cam);
    for (const Case& c : std::vector<Case>{{{30, 0, 9}, 0.5f, true}, {{30, 0, 11}, 0.5f, false},
                                           {{30, 6, 0}, 0.5f, false}, {{30, 6, 0}, 2, true}})
        EXPECT_EQ(box.Sees(c.p, c.r), c.seen) << c.p.y << " " << c.p.z;
    // No camera, or one whose lens cannot be read, sees everything.
    EXPECT_TRUE(view::SightTest(nullptr).Sees({-1000, 0, 0}, 1));
    cam->orthographic = false;
    cam->fieldOfView = std::nanf("");
    EXPECT_TRUE(view::SightTest(cam).Sees({-1000, 0, 0}, 1));
    engine::Engine::Shutdown();
}

// A turret whose ship is out of sight takes its yaw at once; its object stands
// as it would have been written on the frame it turned, for whoever reads it
// (the object itself, the salvo's muzzles) and once the ship comes into sight,
// even after the hull has moved on.
TEST_F(Guns, ATurretOutOfSightIsPlacedAsOfItsTurnForEveryReaderAndOnComingIntoSight) {
    enum class Reader { Object, Salvo, Sight };
    for (Reader reader : {Reader::Object, Reader::Salvo, Reader::Sight}) {
        SCOPED_TRACE(static_cast<int>(reader));
        Make({{0, TEAM_1, 0, 0}, {2, TEAM_2, 200, 0}});
        Frames(2);
        auto enemy = view->GetShipById(2);
        ASSERT_TRUE(enemy);
        CannonObject* gun = enemy->GetCannonById(1);
        ASSERT_TRUE(gun && gun->GetTrans());
        engine::Transform& t = gun->GetTrans()->transform();  // read before the turn, as nothing is kept
        engine::Transform* parent = t.parent();
        ASSERT_TRUE(parent);
        const engine::Quaternion before = t.localRotation();
        const float yaw = MathSP::ClampDegree(gun->turretYaw + 60.0f);
        const engine::Quaternion parentAtTurn = parent->rotation();
        gun->UpdateCannonTrans(0.0f, yaw, yaw, 0.0f, false, false, false);
        EXPECT_EQ(gun->turretYaw, yaw);  // the yaw at once
        EXPECT_EQ(t.localRotation(), before);  // the object not yet
        const engine::Quaternion want = engine::Quaternion::Inverse(parentAtTurn) * engine::Quaternion::Euler(0, yaw, 0);
        if (reader == Reader::Salvo) {
            // Salvos read the turret's axes where the hull stands: the muzzles sit on its yaw.
            all_msg::PB_WS_FireCmd cmd;
            cmd.set_gun_id(1);
            cmd.set_type(all_msg::GUN_HE_CANNON);
            for (int i = 0; i < 2; ++i) cmd.add_bullets()->set_distance(50.0f);
            view->AddBullet(cmd, Ship(2), 0.0f);
            ASSERT_EQ(view->bullet.size(), 2u);
            const engine::Vector3 across = view->bullet[0]->sourcePos - view->bullet[1]->sourcePos;
            const float r = yaw * MathSP::DEG2RAD;
            // The barrels stand side by side across the turret's own forward.
            EXPECT_NEAR(across.x * std::sin(r) + across.z * std::cos(r), 0.0f, 1e-3f);
            EXPECT_GT(across.magnitude(), 0.1f);
        } else {
            // The hull moves on before anything reads the turret.
            parent->SetRotation(engine::Quaternion::Euler(3, 40, -2) * parent->rotation());
            if (reader == Reader::Object) ASSERT_TRUE(gun->GetTrans());
            else gun->UpdateCannonTrans(0.0f, yaw, yaw, 0.0f, false, false, true);  // no turn, now in sight
        }
        const engine::Quaternion got = t.localRotation();
        EXPECT_EQ(got.x, want.x);
        EXPECT_EQ(got.y, want.y);
        EXPECT_EQ(got.z, want.z);
        EXPECT_EQ(got.w, want.w);
        view.reset();
        world.reset();
    }
}

// A turret turned under a hull whose rotation is left to its readers (its
// angles pending), or already worked out, is placed as of the hull of its
// turn when the hull moves on before anything reads the turret: out of sight
// (read by its object or by coming into sight) as in sight.
TEST_F(Guns, ATurretTurnedUnderAHullThatMovesOnIsPlacedAsOfTheHullOfItsTurn) {
    struct Case {
        const char* name;
        bool seen, hullPending, readByObject;
        engine::Vector3 deg, next;
        float turn;
    };
    const Case cases[] = {
        {"out of sight, read by its object", false, true, true, {2.0f, 33.0f, -1.0f}, {-1.0f, 80.0f, 3.0f}, 60.0f},
        {"out of sight, then in sight", false, true, false, {2.0f, 33.0f, -1.0f}, {-1.0f, 80.0f, 3.0f}, 60.0f},
        {"in sight, hull pending", true, true, true, {-2.0f, 141.0f, 1.5f}, {1.0f, 20.0f, -3.0f}, 75.0f},
        {"in sight, hull worked out", true, false, true, {-2.0f, 141.0f, 1.5f}, {1.0f, 20.0f, -3.0f}, 75.0f},
    };
    auto sameBits = [](engine::Quaternion got, engine::Quaternion want) {
        EXPECT_EQ(got.x, want.x);
        EXPECT_EQ(got.y, want.y);
        EXPECT_EQ(got.z, want.z);
        EXPECT_EQ(got.w, want.w);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make({{0, TEAM_1, 0, 0}, {2, TEAM_2, 200, 0}});
        Frames(2);
        auto enemy = view->GetShipById(2);
        ASSERT_TRUE(enemy);
        CannonObject* gun = enemy->GetCannonById(1);
        ASSERT_TRUE(gun && gun->GetTrans());
        engine::Transform& t = gun->GetTrans()->transform();
        engine::Transform* hull = t.parent();
        ASSERT_TRUE(hull);
        hull->SetPositionAndEulerAngles(hull->position(), c.deg);
        if (!c.hullPending) (void)hull->rotation();
        engine::Vector3 pending;
        ASSERT_EQ(hull->PendingWorldEuler(pending), c.hullPending);
        const float yaw = MathSP::ClampDegree(gun->turretYaw + c.turn);
        gun->UpdateCannonTrans(0.0f, yaw, yaw, 0.0f, false, false, c.seen);
        const engine::Quaternion want =
            engine::Quaternion::Inverse(engine::Quaternion::Euler(c.deg)) * engine::Quaternion::Euler(0, yaw, 0);
        // The hull moves on before anything reads the turret.
        hull->SetPositionAndEulerAngles(hull->position(), c.next);
        if (c.readByObject) ASSERT_TRUE(gun->GetTrans());
        else gun->UpdateCannonTrans(0.0f, yaw, yaw, 0.0f, false, false, true);  // no turn, now in sight
        sameBits(t.localRotation(), want);
        if (c.seen) {
            // Under the hull as it stands now, its world yaw is the hull's turn on from the kept one.
            const engine::Quaternion turned = t.rotation();
            const engine::Quaternion wantWorld = engine::Quaternion::Euler(c.next) * want;
            EXPECT_EQ(turned.y, wantWorld.y);
            EXPECT_EQ(turned.w, wantWorld.w);
        }
        view.reset();
        world.reset();
    }
}

// In a battle, a ship behind the camera has its turrets turned on every frame
// all the same: read, each stands on its yaw as a turret in sight does.
TEST_F(Guns, TurretsOfAShipBehindTheCameraFollowTheirYawForTheirReaders) {
    Make({{0, TEAM_1, 0, 0}, {2, TEAM_2, -150, 0}, {3, TEAM_2, 150, 0}});
    Frames(3);
    const view::SightTest sight(cam->cam);
    auto behind = view->GetShipById(2), ahead = view->GetShipById(3);
    ASSERT_TRUE(behind && ahead);
    ASSERT_FALSE(sight.Sees(behind->posVector, behind->SightRadius()));
    ASSERT_TRUE(sight.Sees(ahead->posVector, ahead->SightRadius()));
    for (int f = 0; f < 20; ++f) {
        Frame();
        for (const auto& v : {behind, ahead})
            for (const auto& c : v->cannon) {
                engine::GameObject* o = c->GetTrans();
                if (!o) continue;
                const engine::Vector3 fw = o->transform().forward();
                const float r = c->turretYaw * MathSP::DEG2RAD;
                // Level with the hull's rocking left aside.
                EXPECT_NEAR(fw.x * std::sin(r) + fw.z * std::cos(r), 1.0f, 2e-3f) << v->GetId() << " " << f;
            }
    }
}

TEST_F(Guns, ATorpedoOutOfItsArcRefusesWithAngleWhichWinsOverALaterReload) {
    Make({{0, TEAM_1, 0, 0}});
    Frames(2);  // the camera looks ahead: the side launchers cannot bear
    CannonObject* t = Gun("torpedo");
    CannonObject* front = Gun("cannon", 0);
    ASSERT_TRUE(t && front);
    EXPECT_FALSE(t->IsAllowFire());
    EXPECT_EQ(t->GetfireRefuse(), FireRef::ANGLE);
    front->cd = true;
    front->cdFrame = 30;
    Frames(1);
    EXPECT_EQ(front->GetfireRefuse(), FireRef::CD);
    OwnView()->SkillEvent("torpedo", nullptr);
    OwnView()->SkillEvent("cannon", nullptr);
    FireRef r = FireRef::NONE;
    const auto salvos = OwnView()->GetFireCmd({10, 0}, {0, 0}, r, 8.0f, 1000.0f);
    EXPECT_TRUE(salvos.empty());
    EXPECT_EQ(r, FireRef::ANGLE);
}

TEST_F(Guns, TwoMainSalvosShareTheSideBandInListOrder) {
    Make({{0, TEAM_1, 0, 0, -MathSP::PI / 2, 2}});  // BB: two front turrets
    Frames(2);
    OwnView()->SkillEvent("cannon", nullptr);
    FireRef r;
    // S0 = 8 at the full attack range.
    const Vec2f hit{1000, 0};
    const auto salvos = OwnView()->GetFireCmd(hit, {0, 0}, r, 8.0f, 1000.0f);
    ASSERT_EQ(salvos.size(), 2u);
    // Side axis toward the bow side (the ship heads +x, aim +x: w is (0, -1) or (0, 1)).
    Vec2f w{0.0f, -1.0f};
    const Vec2f f = OwnView()->Forward2();
    if (w.x * f.x + w.y * f.y < 0.0f) w = w * -1.0f;
    for (size_t s = 0; s < 2; ++s)
        for (const auto& p : salvos[s].hitPos) {
            const float side = view::Dot(p - hit, w);
            if (s == 0) {
                EXPECT_GE(side, -1e-3f);
                EXPECT_LE(side, 8.0f + 1e-3f);
            } else {
                EXPECT_GE(side, -8.0f - 1e-3f);
                EXPECT_LE(side, 1e-3f);
            }
            EXPECT_LE(std::fabs(view::Dot(p - hit, {1, 0})), 16.0f + 1e-3f);
        }
}

TEST_F(Guns, SecondaryGunCommandsAreTheCallersOwnAndCappedAtTheirRange) {
    Make({{0, TEAM_1, 0, 0}});
    Frames(2);
    OwnView()->SkillEvent("sub_gun", nullptr);
    FireRef r;
    bool oor = false;
    auto first = OwnView()->GetSubFireCmd({250, 0}, r, oor);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_TRUE(oor);
    EXPECT_FLOAT_EQ(first[0].bullets(0).distance(), 200.0f);
    const auto copy = first[0].SerializeAsString();
    // The heat model holds the next shot; a later call does not touch the list handed out.
    auto second = OwnView()->GetSubFireCmd({50, 0}, r, oor);
    EXPECT_TRUE(second.empty());
    EXPECT_EQ(first[0].SerializeAsString(), copy);
}

TEST_F(Guns, ServerReloadsAreRestoredOnActivationAndEndedOnHiding) {
    Make({{0, TEAM_1, 0, 0}});
    google::protobuf::RepeatedPtrField<PB_WS_FireReload> reloads;
    auto* a = reloads.Add();
    a->set_gun_id(1);
    a->set_reload(25);
    auto* b = reloads.Add();
    b->set_gun_id(99);  // no such gun
    b->set_reload(5);
    OwnView()->SetActive(true, &reloads, 0);
    EXPECT_TRUE(Gun("cannon")->CD());
    EXPECT_EQ(Gun("cannon")->cdFrame, 25);
    OwnView()->SetActive(false, nullptr, 0);
    EXPECT_FALSE(Gun("cannon")->CD());
    EXPECT_EQ(OwnView()->GetPos().x, 0.0f);
}

TEST_F(Guns, TheFirstShotLessonsArePerBattle) {
    Make({{0, TEAM_1, 0, 0}});
    Frames(2);
    OwnView()->SkillEvent("cannon", nullptr);
    FireRef r;
    auto salvos = view->GetFireCmdDelay(Own().get(), r);
    ASSERT_FALSE(salvos.empty());
    ASSERT_TRUE(view->GetFireCmd(salvos[0], Own().get()));
    EXPECT_TRUE(CannonObject::tempFirstFire);
    // A new battle teaches it again.
    view = std::make_unique<ViewWorld>(std::vector<std::shared_ptr<PhysicsShipObj>>{Own()}, TEAM_1);
    EXPECT_FALSE(CannonObject::tempFirstFire);
    EXPECT_FALSE(CannonObject::tempFirstTorpedo);
}

TEST_F(Guns, SkillEventsDiveAndTorpedoes) {
    Make({{0, TEAM_1, 0, 0, -MathSP::PI / 2, 5}});  // SS
    auto v = OwnView();
    std::string warned;
    auto warn = [&](const std::string& t) { warned = t; };
    v->currentDiveStatus = DiveStatus::CAN_DOWN;
    Own()->oxygenFrames = 30;
    v->SkillEvent("dive", warn);
    EXPECT_EQ(warned, "Not enough oxygen to dive");
    EXPECT_EQ(v->currentDiveAction, DiveAction::NONE);
    Own()->oxygenFrames = 31;
    v->SkillEvent("dive", warn);
    EXPECT_EQ(v->currentDiveAction, DiveAction::DOWN);
    v->currentDiveStatus = DiveStatus::CAN_UP;
    warned.clear();
    v->SkillEvent("sub_gun", warn);
    EXPECT_EQ(warned, "Diving cannot use turrets");
    // One torpedo group per press.
    for (auto& c : v->cannon) c->allowFire = true;
    v->SkillEvent("torpedo", warn);
    int accepted = 0;
    for (auto& c : v->cannon) accepted += c->GetGunType() == "torpedo" && c->isFire ? 1 : 0;
    EXPECT_EQ(accepted, 1);
    EXPECT_EQ(v->GetTorpedoFarwardWarnTip(), "Torpedo has to be launched from the front or behind");
}

}  // namespace
}  // namespace viewtest

namespace viewtest {
namespace {

class Death : public ViewTest {};

TEST_F(Death, ASunkShipStopsSmokingAndLeavesTheWorldsCollisionsUntilItRespawns) {
    auto* pool = engine::GameObject::Create("Pool");  // the battle's effect pool
    pool->AddComponent<engine::SpawnPool>();
    pool->AddComponent<PrefabManager>();
    Make({{0, TEAM_1, 0, 0}, {2, TEAM_2, 50, 0}});
    Frame();  // Start: the manager becomes the battle's pool
    Frames(2);
    auto enemy = view->GetShipById(2);
    Ship(2)->SetDead();
    Frames(1);
    EXPECT_EQ(enemy->GetState(), ObjectState::APPEAR);
    EXPECT_TRUE(enemy->IsUIDead());
    EXPECT_FALSE(enemy->IsDead());
    Frames(1);
    // The death smoke is taken once and kept emitting while the ship waits to sink.
    ParticlesController* smoke = enemy->tempDeathShip.get();
    ASSERT_TRUE(smoke);
    EXPECT_TRUE(smoke->isEmit);
    ASSERT_FALSE(smoke->psList.empty());
    EXPECT_TRUE(smoke->psList[0]->ps->isPlaying());
    engine::Ref<engine::GameObject> smokeObj(&smoke->gameObject());
    Frames(94);  // past the 3 s death delay
    EXPECT_EQ(enemy->tempDeathShip.get(), smoke);
    EXPECT_EQ(enemy->GetState(), ObjectState::SHIPDOWN);
    EXPECT_GE(enemy->downVecSpeed, 5.0f);
    EXPECT_LE(enemy->downVecSpeed, 10.0f);
    EXPECT_GE(enemy->offsetVel, 0.5f);
    EXPECT_LE(enemy->offsetVel, 1.0f);
    // Going under: the smoke winds down, the hull queues no poses and is no collider any more.
    EXPECT_FALSE(smoke->isEmit);
    EXPECT_FALSE(smoke->psList[0]->ps->loop());
    EXPECT_FALSE(Ship(2)->GetBox2d()->IsActive());
    EXPECT_FALSE(Ship(2)->allowCreatePos);
    // The water closing over it is as wide and long as the hull.
    engine::Transform* waterT = pool->transform().Find("FX_Wate ship down");
    ASSERT_TRUE(waterT);
    engine::GameObject* water = &waterT->gameObject();
    EXPECT_TRUE(pool->GetComponent<engine::SpawnPool>()->IsSpawned(water));
    EXPECT_NEAR(water->transform().localScale().x, enemy->GetWidth() / 10.0f, 1e-4f);
    EXPECT_NEAR(water->transform().localScale().z, enemy->GetLength() / 10.0f, 1e-4f);
    Frames(220);  // 7 s of sinking
    EXPECT_EQ(enemy->GetState(), ObjectState::DEAD);
    EXPECT_FALSE(enemy->tempDeathShip);  // back to the pool
    EXPECT_FALSE(smokeObj && smokeObj->activeInHierarchy());
    EXPECT_EQ(enemy->GetPos().x, 0.0f);  // hidden at the origin
    // A respawn places it again, with the spawn effect of a level above 0, and the
    // world's ship is a body again.
    PB_WS_SC_DynamicPlayerInfo reborn;
    reborn.mutable_ms()->set_x(50);
    reborn.mutable_ms()->set_ang(-MathSP::PI / 2);
    ASSERT_TRUE(Ship(2)->Active(reborn));
    EXPECT_TRUE(Ship(2)->GetBox2d()->IsActive());
    EXPECT_TRUE(Ship(2)->allowCreatePos);
    google::protobuf::RepeatedPtrField<PB_WS_FireReload> none;
    view->ActivePlayer(Ship(2), 0.0f, none, 0);
    EXPECT_EQ(enemy->GetState(), ObjectState::ALIVE);
    EXPECT_EQ(enemy->GetRebornTime(), 2);
}

// A player who leaves the battle takes the whole of its ship with it: the
// effects of its death, wherever they play, go back to the pool, whether it
// leaves while its hull smokes or while it goes under.
TEST_F(Death, AShipThatLeavesWhileSinkingGivesBackItsSmokeAndItsWater) {
    auto* pool = engine::GameObject::Create("Pool");
    auto* sp = pool->AddComponent<engine::SpawnPool>();
    pool->AddComponent<PrefabManager>();
    Make({{0, TEAM_1, 0, 0}, {2, TEAM_2, 50, 0}, {3, TEAM_2, -50, 0}});
    Frames(3);
    auto spawned = [&](const char* name) {
        auto* p = sp->GetPrefabPool(name);
        return p ? p->spawnedCount() : 0;
    };
    Ship(2)->SetDead();
    Ship(3)->SetDead();
    Frames(2);  // both smoke
    ASSERT_EQ(spawned("FX_death ship"), 2);
    view->RemovePlayer(3);  // gone while its hull smokes
    Frame();
    EXPECT_EQ(spawned("FX_death ship"), 1);
    Frames(94);  // ship 2 goes under
    ASSERT_EQ(view->GetShipById(2)->GetState(), ObjectState::SHIPDOWN);
    ASSERT_EQ(spawned("FX_Wate ship down"), 1);
    view->RemovePlayer(2);
    Frame();
    EXPECT_EQ(spawned("FX_death ship"), 0);
    EXPECT_EQ(spawned("FX_Wate ship down"), 0);
    // Both are idle in the pool, ready for the next sinking.
    EXPECT_EQ(sp->GetPrefabPool("FX_death ship")->despawnedCount(), 2);
    EXPECT_EQ(sp->GetPrefabPool("FX_Wate ship down")->despawnedCount(), 1);
}

}  // namespace
}  // namespace viewtest

namespace viewtest {
namespace {

class ShipFx : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        auto* g = engine::GameObject::Create("Pool");  // the battle's effect pool
        pool = g->AddComponent<engine::SpawnPool>();
        g->AddComponent<PrefabManager>();
    }
    void TearDown() override {
        ViewTest::TearDown();
        PrefabManager::instance = nullptr;
        PlayerSession::SetProfile(nullptr);
    }
    // Ship 2 of a player of level 3 placed again after a death: it shows the spawn effect.
    std::shared_ptr<ViewShipObj> Reborn() {
        auto pd = std::make_shared<Player>();
        pd->level = 3;
        PlayerSession::SetProfile(pd);
        Make({{0, TEAM_1, 0, 0}, {2, TEAM_2, 50, 0}});
        Frame();
        auto v = view->GetShipById(2);
        BornAgain(v);
        return v;
    }
    void BornAgain(const std::shared_ptr<ViewShipObj>& v) {
        v->isDeadShip = true;
        view->ActivePlayer(Ship(2), 0.0f, {}, 0);
    }
    engine::SpawnPool* pool = nullptr;
};

TEST_F(ShipFx, StatusEffectsSitOnTheHullAtTheirPlaceAndSizeAndGoBackToThePoolWhenOff) {
    Make({{0, TEAM_1, 0, 0}, {2, TEAM_2, 50, 0, 0.7f}});
    Frame();
    auto v = view->GetShipById(2);
    const float w = v->GetWidth(), l = v->GetLength();
    ASSERT_GT(w, 0.0f);
    v->ApplyBurnFx(true);
    v->ApplyAtkFx(true);
    v->ApplyInvincibleFx(true);
    v->ApplyRepairFx();
    struct Case {
        const char* name;
        engine::GameObject* fx;
        engine::Vector3 scale, pos, euler;
    };
    const std::vector<Case> cases = {
        {"ShipBurn", v->burnFx.get(), {w / 3.0f, l / 23.0f, 1}, {0, 1, 0}, {270, 0, 0}},
        {"AttakBoundsFx", v->atkFx.get(), {w / 10, l / 10, 1}, {0, 1, 0}, {270, 0, 0}},
        {"ShieldProtect", v->invincibleFx.get(), {w / 10 * 1.5f, 1.5f, l / 10 * 1.5f}, {0, 0, 0}, {0, 0, 0}},
        {"LifeRecover", v->repaireFx.get(), {w / 10, l / 10, 1}, {0, 1, 0}, {270, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.fx);
        EXPECT_TRUE(pool->IsSpawned(c.fx));
        EXPECT_EQ(c.fx->transform().parent(), &v->GetShipTrans()->transform());
        EXPECT_NEAR((c.fx->transform().localScale() - c.scale).magnitude(), 0.0f, 1e-4f);
        EXPECT_NEAR((c.fx->transform().localPosition() - c.pos).magnitude(), 0.0f, 1e-4f);
        EXPECT_NEAR((c.fx->transform().localEulerAngles() - c.euler).magnitude(), 0.0f, 0.05f);
    }
    // Off: back to the pool; on again: a pooled one again, playing.
    engine::Ref<engine::GameObject> burn(v->burnFx.get());
    v->ApplyBurnFx(false);
    EXPECT_FALSE(v->burnFx);
    EXPECT_FALSE(pool->IsSpawned(burn.get()));
    EXPECT_FALSE(burn->activeSelf());
    v->ApplyBurnFx(true);
    ASSERT_TRUE(v->burnFx);
    EXPECT_TRUE(pool->IsSpawned(v->burnFx.get()));
    EXPECT_TRUE(v->burnFx->GetComponent<engine::ParticleSystem>()->isPlaying());
    // A respawn hides it; the next burn shows it again.
    v->ResetShipTrans1({50, 0}, {}, 0.0f);
    ASSERT_TRUE(v->burnFx);
    EXPECT_FALSE(v->burnFx->activeSelf());
    EXPECT_FALSE(v->burnFxOn);
    v->ApplyBurnFx(true);
    EXPECT_TRUE(v->burnFx->activeSelf());
    // The end of a repair: its effect back, the one-shot "LifeRecoverDown" above the hull,
    // which goes back to the pool by itself once it has played.
    engine::Ref<engine::GameObject> repair(v->repaireFx.get());
    v->RemoveRepairFx();
    EXPECT_FALSE(pool->IsSpawned(repair.get()));
    engine::PrefabPool* down = pool->GetPrefabPool("LifeRecoverDown");
    ASSERT_TRUE(down);
    EXPECT_EQ(down->spawnedCount(), 1);
    for (int i = 0; i < 60; ++i) Frame(0.05f);
    EXPECT_EQ(down->spawnedCount(), 0);
    EXPECT_EQ(down->despawnedCount(), 1);
}

TEST_F(ShipFx, ARespawnAfterADeathReplaysTheSpawnEffectOnTheHull) {
    auto v = Reborn();
    engine::GameObject* born = v->bornFx.get();
    ASSERT_TRUE(born);
    EXPECT_EQ(born->transform().parent(), &v->GetShipTrans()->transform());
    EXPECT_NEAR((born->transform().localPosition() - engine::Vector3{0, 2, 0}).magnitude(), 0.0f, 1e-4f);
    EXPECT_NEAR((born->transform().localScale() - engine::Vector3{v->GetWidth() * 0.1f, v->GetLength() * 0.1f, 1})
                    .magnitude(),
                0.0f, 1e-4f);
    auto* ps = born->GetComponent<engine::ParticleSystem>();
    ASSERT_TRUE(ps);
    const int plays = ps->playCount();
    for (int i = 0; i < 60; ++i) Frame(0.05f);
    EXPECT_FALSE(ps->isPlaying());
    BornAgain(v);
    EXPECT_EQ(v->bornFx.get(), born);  // the same effect, played again
    EXPECT_EQ(ps->playCount(), plays + 1);
    EXPECT_TRUE(ps->isPlaying());
}

// A player who leaves after a respawn takes the hull's spawn and status effects back to the pool with it.
TEST_F(ShipFx, AShipThatLeavesAfterARespawnGivesBackItsHullEffects) {
    auto v = Reborn();
    ASSERT_TRUE(v->bornFx);
    engine::PrefabPool* born = pool->GetPrefabPool("ShipBornFx");
    ASSERT_TRUE(born);
    ASSERT_EQ(born->spawnedCount(), 1);
    v->ApplyBurnFx(true);
    engine::PrefabPool* burn = pool->GetPrefabPool("ShipBurn");
    ASSERT_TRUE(burn);
    view->RemovePlayer(2);
    Frame();
    for (auto* p : {born, burn}) {
        SCOPED_TRACE(p->name);
        EXPECT_EQ(p->spawnedCount(), 0);
        EXPECT_EQ(p->despawnedCount(), 1);
    }
}

}  // namespace
}  // namespace viewtest
