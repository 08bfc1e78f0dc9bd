// Visual shells, salvos, explosions, torpedo warnings, pickups and points.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "battle/sim/FootholdObj.h"
#include "battle/sim/PhysicsPlaneObj.h"
#include "battle/sim/PhysicsTorpedoObj.h"
#include "battle/view/NetPacketFactory.h"
#include "core/PrefabManager.h"
#include "engine/Pool.h"
#include "core/Outlog.h"
#include "tests/battle/view/ViewFixture.h"

namespace viewtest {
namespace {

class Shots : public ViewTest {};

struct Landing {
    int calls = 0;
    all_msg::PB_WS_SC_Explosion exp;
    float height = -1.0f;
    ExplosionCallback Cb() {
        return [this](const all_msg::PB_WS_SC_Explosion& e, bool, float h) {
            ++calls;
            exp = e;
            height = h;
        };
    }
};

TEST(Ballistic, AParabolaReachesTheSeaAtItsFlightTime) {
    Ballistic b;
    Landing l;
    b.FireBullet(false, {0, 10, 0}, Vec2f{1, 0}, 100.0f, 50.0f, 0.0f, 0.0f, all_msg::GUN_HE_CANNON, l.Cb());
    EXPECT_FLOAT_EQ(b.costTime, 2.0f);
    EXPECT_FLOAT_EQ(b.gravity, 5.0f);
    b.BulletUpdate(0.0f);  // the delay ends, the shell appears
    float prevY = 10.0f;
    for (int i = 0; i < 19; ++i) {
        b.BulletUpdate(0.1f);
        EXPECT_LE(b.curBullet.y, prevY);
        prevY = b.curBullet.y;
    }
    EXPECT_TRUE(b.isFiring);
    EXPECT_NEAR(b.curBullet.y, 10.0f - 2.5f * 1.9f * 1.9f, 1e-3f);
    b.BulletUpdate(0.1f);
    EXPECT_FALSE(b.isFiring);
    EXPECT_EQ(l.calls, 1);
    EXPECT_FLOAT_EQ(l.exp.x(), 100.0f);
    EXPECT_FLOAT_EQ(l.height, 0.1f);
}

TEST(Ballistic, AShellWithoutHorizontalSpeedLandsAtOnceInsteadOfFlyingForEver) {
    for (float speedX : {0.0f, -3.0f, std::nanf("")}) {
        Ballistic b;
        Landing l;
        b.FireBullet(true, {5, 2, 5}, Vec2f{0, 1}, 30.0f, speedX, 4.0f, 0.0f, all_msg::GUN_SUB_GUN, l.Cb());
        for (int i = 0; i < 3 && b.isFiring; ++i) b.BulletUpdate(0.1f);
        EXPECT_FALSE(b.isFiring) << speedX;
        EXPECT_EQ(l.calls, 1);
        EXPECT_TRUE(std::isfinite(l.exp.x()) && std::isfinite(l.exp.y()));
    }
}

TEST(Ballistic, StraightFlightsClampToTheEndAndTorpedoArcsReportNoGun) {
    Ballistic air;
    Landing l;
    air.FireBullet(false, {0, 0, 0}, {0, 20, 10}, 0.2f, 0.0f, all_msg::GUN_AIR_DEFENSE, l.Cb());
    air.BulletUpdate(0.0f);
    air.BulletUpdate(1.0f);
    EXPECT_FALSE(air.isFiring);
    EXPECT_FLOAT_EQ(l.height, 20.0f);  // burst where it met the plane
    EXPECT_FLOAT_EQ(l.exp.y(), 10.0f);
    Ballistic t;
    t.FireBullet(false, {0, 1, 0}, Vec2f{1, 0}, 4.0f, 16.0f, 2.0f, 0.0f, all_msg::GUN_TORPEDO, l.Cb());
    EXPECT_EQ(t.bulletType, all_msg::GUN_NONE);
    while (t.isFiring) t.BulletUpdate(0.05f);
    EXPECT_EQ(l.exp.type(), all_msg::GUN_NONE);
}

// A shell's model faces along its last step, from the previous point of its
// flight (its muzzle on the first), however long it flies; a torpedo's arc
// faces it level.
TEST_F(Shots, AShellFacesAlongItsLastStepAllItsFlight) {
    auto* poolObj = engine::GameObject::Create("Pool");  // the battle's effect pool
    poolObj->AddComponent<engine::SpawnPool>();
    poolObj->AddComponent<PrefabManager>();
    Make({{0, TEAM_1, 0, 0}});
    Frame();  // Start: the manager becomes the battle's pool
    ASSERT_TRUE(PrefabManager::instance);
    struct Case {
        all_msg::GUN_TYPE type;
        bool level;
    };
    for (const Case c : {Case{all_msg::GUN_HE_CANNON, false}, Case{all_msg::GUN_TORPEDO, true}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        Ballistic b;
        Landing l;
        const engine::Vector3 src{1, 6, 2};
        // Ten seconds at a tenth: a hundred steps.
        b.FireBullet(false, src, Vec2f{0.6f, 0.8f}, 300.0f, 30.0f, 9.0f, 0.0f, c.type, l.Cb());
        b.BulletUpdate(0.0f);  // the delay ends, the shell appears
        ASSERT_TRUE(b.GetTransform());
        engine::Vector3 prev = src;
        int steps = 0;
        for (b.BulletUpdate(0.1f); b.isFiring; b.BulletUpdate(0.1f)) {
            engine::Vector3 d = b.curBullet - prev;
            if (c.level) d.y = 0.0f;
            const engine::Quaternion want = engine::Quaternion::LookRotation(d);
            const engine::Quaternion got = b.GetTransform()->transform().rotation();
            ASSERT_EQ(got.x, want.x) << steps;
            ASSERT_EQ(got.y, want.y) << steps;
            ASSERT_EQ(got.z, want.z) << steps;
            ASSERT_EQ(got.w, want.w) << steps;
            prev = b.curBullet;
            ++steps;
        }
        EXPECT_GT(steps, 90);
        EXPECT_EQ(l.calls, 1);
        b.Dispose();
    }
}

// An explosion's effect lies on the water or stands upright at the rotation
// of the angles it was placed with, bit for bit, whatever kind came before it.
TEST_F(Shots, AnExplosionsEffectStandsAtTheRotationOfItsAngles) {
    auto* poolObj = engine::GameObject::Create("Pool");  // the battle's effect pool
    poolObj->AddComponent<engine::SpawnPool>();
    poolObj->AddComponent<PrefabManager>();
    Make({{0, TEAM_1, 0, 0}, {2, TEAM_2, 100, 0}});
    Frame();
    ASSERT_TRUE(PrefabManager::instance);
    // Placed as the pool places its instances, under the pool.
    auto* ref = engine::GameObject::Create("Ref");
    ref->transform().SetParent(&poolObj->transform(), false);
    auto bits = [](engine::Quaternion q) {
        std::array<std::uint32_t, 4> b{};
        std::memcpy(b.data(), &q, sizeof b);
        return b;
    };
    auto placedAt = [&](engine::Vector3 p) -> engine::GameObject* {
        const engine::Transform& t = poolObj->transform();
        for (int i = t.childCount() - 1; i >= 0; --i)
            if (engine::Transform* c = t.GetChild(i); c->gameObject().activeSelf() && c->position() == p)
                return &c->gameObject();
        return nullptr;
    };
    struct Case {
        all_msg::GUN_TYPE type;
        bool hit;
        bool water;
    };
    const Case cases[] = {
        {all_msg::GUN_TORPEDO, true, true},      {all_msg::GUN_HE_CANNON, true, false},
        {all_msg::GUN_HE_CANNON, false, true},   {all_msg::GUN_AIR_DEFENSE, false, false},
        {all_msg::GUN_SUB_GUN, true, false},     {all_msg::GUN_NONE, false, true},
        {all_msg::GUN_BURN_CANNON, true, false}, {all_msg::GUN_PLANE, true, true},
        {all_msg::GUN_HE_CANNON, true, false},
    };
    float x = 300.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        x += 7.0f;  // each effect where no other stands
        view->AddExplosion(x, 50, c.type, false, 2, c.hit, 0.1f);
        const ViewFx& placed = ViewEffects::Placed().back();
        EXPECT_EQ(placed.euler, c.water ? engine::Vector3(-90, 0, 0) : engine::Vector3(0, 0, 0));
        engine::GameObject* fx = placedAt(placed.pos);
        ASSERT_TRUE(fx);
        ref->transform().SetPositionAndRotation(placed.pos, engine::Quaternion::Euler(placed.euler));
        EXPECT_EQ(bits(fx->transform().rotation()), bits(ref->transform().rotation()));
    }
}

TEST_F(Shots, ASalvoStartsOneShellPerBarrelAndFliesFlatCloseAndArcedFar) {
    Make({{0, TEAM_1, 0, 0}, {2, TEAM_2, 200, 0}});
    Frames(2);
    const float len = Own()->GetPropertyLength();
    all_msg::PB_WS_FireCmd cmd;
    cmd.set_gun_id(1);
    cmd.set_type(all_msg::GUN_HE_CANNON);
    for (float d : {len * 5.0f, len * 15.0f, 0.0f}) {
        auto* b = cmd.add_bullets();
        b->set_distance(d);
        b->set_ang(3.0f * MathSP::PI / 2.0f);
    }
    view->AddBullet(cmd, Own(), 0.0f);
    ASSERT_EQ(view->bullet.size(), 3u);
    EXPECT_FLOAT_EQ(view->bullet[0]->curVy, 0.0f);
    EXPECT_FLOAT_EQ(view->bullet[1]->curVy, Own()->GetProperty()->GetBulletSpeedY());
    // Two barrels gun_dis apart; the third shell, past the last barrel, starts
    // gun_dis further along the same row, not on the second one.
    const float gunDis = OwnView()->GetCannonById(1)->GetGunDis();
    ASSERT_GT(gunDis, 0.0f);
    const engine::Vector3 step = view->bullet[1]->sourcePos - view->bullet[0]->sourcePos;
    EXPECT_NEAR(step.magnitude(), gunDis, 1e-3f);
    const engine::Vector3 past = view->bullet[2]->sourcePos - view->bullet[1]->sourcePos;
    EXPECT_NEAR(past.x, step.x, 1e-3f);
    EXPECT_NEAR(past.y, step.y, 1e-3f);
    EXPECT_NEAR(past.z, step.z, 1e-3f);
    for (const auto& b : view->bullet)
        EXPECT_TRUE(std::isfinite(b->ballisticDir.x) && std::isfinite(b->ballisticDir.z) && std::isfinite(b->costTime));
    EXPECT_EQ(ViewAudio::Count("Ship_Fire1"), 1);
    EXPECT_EQ(ViewEffects::Count("FX_Muzzle_Sparks"), 1);
    // Every shell lands and leaves the list.
    Frames(200);
    EXPECT_TRUE(view->bullet.empty());
}

// The view's shells come from the factory's pool, a batch of ten at a time;
// a landed shell that its batch still holds keeps nothing of the battle, and
// a fresh batch lets the old ones go.
TEST_F(Shots, ShellsComeFromThePoolAndALandedOneKeepsNothing) {
    Make({{0, TEAM_1, 0, 0}, {2, TEAM_2, 200, 0}});
    Frames(2);
    auto& pool = NetPacketFactory::Instance().bullet;
    EXPECT_EQ(pool.size, 10);
    all_msg::PB_WS_FireCmd cmd;
    cmd.set_gun_id(1);
    cmd.set_type(all_msg::GUN_HE_CANNON);
    for (int i = 0; i < 3; ++i) {
        auto* b = cmd.add_bullets();
        b->set_distance(Own()->GetPropertyLength() * 5.0f);
        b->set_ang(3.0f * MathSP::PI / 2.0f);
    }
    view->AddBullet(cmd, Own(), 0.0f);
    ASSERT_EQ(view->bullet.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(view->bullet[i].get(), pool.packets[i].get());
    std::weak_ptr<Ballistic> first = view->bullet[0];
    Frames(200);
    EXPECT_TRUE(view->bullet.empty());
    auto kept = first.lock();
    ASSERT_TRUE(kept);
    EXPECT_FALSE(kept->isFiring);
    EXPECT_FALSE(kept->expCallBack);
    EXPECT_FALSE(kept->GetTransform());
    kept.reset();
    for (int i = 0; i < 3; ++i) view->AddBullet(cmd, Own(), 0.0f);  // shots 4 to 12: a fresh batch
    EXPECT_EQ(view->bullet.size(), 9u);
    EXPECT_TRUE(first.expired());
    EXPECT_EQ(view->bullet.back().get(), pool.packets[1].get());
}

// A shell's landing reaches the battle view that fired it and no other: told
// after that view has gone, even with another in its place, it places nothing.
TEST_F(Shots, AShellsLandingReachesOnlyTheViewThatFiredIt) {
    Make({{0, TEAM_1, 0, 0}, {2, TEAM_2, 200, 0}});
    Frames(2);
    all_msg::PB_WS_FireCmd cmd;
    cmd.set_gun_id(1);
    cmd.set_type(all_msg::GUN_HE_CANNON);
    cmd.add_bullets()->set_distance(50);
    view->AddBullet(cmd, Own(), 0.0f);
    ASSERT_FALSE(view->bullet.empty());
    const ExplosionCallback landing = view->bullet.back()->expCallBack;
    ASSERT_TRUE(landing);
    all_msg::PB_WS_SC_Explosion e;
    e.set_x(100);
    e.set_y(100);  // in the water, away from both hulls
    e.set_type(all_msg::GUN_HE_CANNON);
    ViewEffects::Clear();
    landing(e, true, 0.1f);
    EXPECT_EQ(ViewEffects::Count("FX_Water inwater"), 1);  // its own view places it
    const ExplosionCallback again = landing;  // a copy reaches the same view
    again(e, true, 0.1f);
    EXPECT_EQ(ViewEffects::Count("FX_Water inwater"), 2);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        view.reset();
        ViewEffects::Clear();
        landing(e, true, 0.1f);
        again(e, true, 0.1f);
        EXPECT_EQ(ViewEffects::Count("FX_Water inwater"), 0);
        Make({{0, TEAM_1, 0, 0}, {2, TEAM_2, 200, 0}});  // a view in its place (often at its address)
        landing(e, true, 0.1f);
        EXPECT_EQ(ViewEffects::Count("FX_Water inwater"), 0);
    }
}

TEST_F(Shots, AFarEnemySalvoSoundsFarAndShowsNoSpark) {
    Make({{0, TEAM_1, 0, 0}, {2, TEAM_2, 400, 0}});
    Frames(2);
    all_msg::PB_WS_FireCmd cmd;
    cmd.set_gun_id(1);
    cmd.set_type(all_msg::GUN_HE_CANNON);
    cmd.add_bullets()->set_distance(50);
    view->AddBullet(cmd, Ship(2), 0.0f);
    EXPECT_EQ(ViewAudio::Count("Ship_Fire1Far"), 1);
    EXPECT_EQ(ViewEffects::Count("FX_Muzzle_Sparks"), 0);
    // A gun the ship does not have shows nothing.
    cmd.set_gun_id(77);
    view->AddBullet(cmd, Ship(2), 0.0f);
    EXPECT_EQ(view->bullet.size(), 1u);
}

// Gone under, the own view waits hidden at the origin: a salvo fired there is
// far from where the camera stays, no spark and the far sound; over the wreck
// it is still near.
TEST_F(Shots, AnEnemySalvoAtTheOriginIsFarForAnOwnShipGoneUnder) {
    Make({{0, TEAM_1, -60, 0}, {2, TEAM_2, 0, 0}});
    Frames(2);
    Own()->SetDead();
    Frames(1);
    all_msg::PB_WS_FireCmd cmd;
    cmd.set_gun_id(1);
    cmd.set_type(all_msg::GUN_HE_CANNON);
    cmd.add_bullets()->set_distance(50);
    view->AddBullet(cmd, Ship(2), 0.0f);  // the wreck still shows, 60 away
    EXPECT_EQ(ViewAudio::Count("Ship_Fire1"), 1);
    EXPECT_EQ(ViewEffects::Count("FX_Muzzle_Sparks"), 1);
    Frames(400);
    ASSERT_EQ(OwnView()->GetState(), ObjectState::DEAD);
    ASSERT_EQ(OwnView()->GetPos().x, 0.0f);
    view->AddBullet(cmd, Ship(2), 0.0f);
    EXPECT_EQ(ViewAudio::Count("Ship_Fire1"), 1);
    EXPECT_EQ(ViewAudio::Count("Ship_Fire1Far"), 1);
    EXPECT_EQ(ViewEffects::Count("FX_Muzzle_Sparks"), 1);
}

// A replay's viewer has no ship in the view: its salvos and blasts are near or
// far from where the camera looks, as the viewer sees and hears them.
TEST_F(Shots, AReplayTellsNearFromFarByWhereItsCameraLooks) {
    Make({{0, TEAM_1, 0, 0}, {2, TEAM_2, 600, 0}, {3, TEAM_2, 1000, 0}});
    Frames(2);
    view->RemoveShipById(0);  // the replay's stand-in viewer leaves the view
    ASSERT_FALSE(view->selfShip);
    cam->transform().SetPosition({600, 80, -40});
    cam->transform().SetEulerAngles({63.43f, 0, 0});  // down onto (600, 0)
    all_msg::PB_WS_FireCmd cmd;
    cmd.set_gun_id(1);
    cmd.set_type(all_msg::GUN_HE_CANNON);
    cmd.add_bullets()->set_distance(50);
    struct Case {
        uint32_t ship;
        int sparks, near, far;
    };
    // Ship 2 under the camera, ship 3 400 beyond it.
    for (const Case c : {Case{2, 1, 1, 0}, Case{3, 1, 1, 1}}) {
        SCOPED_TRACE(c.ship);
        view->AddBullet(cmd, Ship(c.ship), 0.0f);
        EXPECT_EQ(ViewEffects::Count("FX_Muzzle_Sparks"), c.sparks);
        EXPECT_EQ(ViewAudio::Count("Ship_Fire1"), c.near);
        EXPECT_EQ(ViewAudio::Count("Ship_Fire1Far"), c.far);
    }
    view->AddExplosion(610, 0, all_msg::GUN_HE_CANNON, false, 3, false, 0.1f);
    view->AddExplosion(1050, 0, all_msg::GUN_HE_CANNON, false, 2, false, 0.1f);
    EXPECT_EQ(ViewAudio::Count("CannonHitWater"), 2);
    view->AddExplosion(600, 0, all_msg::GUN_HE_CANNON, false, 3, true, 0.1f);
    view->AddExplosion(1000, 0, all_msg::GUN_HE_CANNON, false, 2, true, 0.1f);
    EXPECT_EQ(ViewAudio::Count("Explosion1"), 1);
    EXPECT_EQ(ViewAudio::Count("Explosion1Far"), 1);
}

TEST_F(Shots, ExplosionEffectsByGunTypeAndWhetherTheyHitAShip) {
    Make({{0, TEAM_1, 0, 0}, {2, TEAM_2, 100, 0}});
    Frames(2);
    auto last = [] { return ViewEffects::Placed().back().name; };
    view->AddExplosion(100, 0, all_msg::GUN_TORPEDO, false, 2, true, 0.1f);
    EXPECT_EQ(last(), "FX_Water inwater");
    all_msg::PB_WS_SC_Explosion e;
    e.set_x(100);
    e.set_y(0);
    e.set_type(all_msg::GUN_DEPTH_BOMB);
    view->AddExplosion(e, false, 0.1f);
    EXPECT_EQ(last(), "FX_Water inwater");
    e.set_type(all_msg::GUN_HE_CANNON);
    view->AddExplosion(e, false, 0.1f);  // on the enemy's hull
    EXPECT_TRUE(last() == "FX_Explosions" || last() == "FX_Explosions_Big");
    e.set_y(30);
    view->AddExplosion(e, false, 0.1f);  // beside it
    EXPECT_EQ(last(), "FX_Water inwater");
    view->AddExplosion(100, 30, all_msg::GUN_AIR_DEFENSE, false, 0, false, 20.0f);
    EXPECT_EQ(last(), "Explosion_4");
    EXPECT_FLOAT_EQ(ViewEffects::Placed().back().pos.y, 20.0f);
}

// Each explosion and salvo sounds under its own firing player's tag, whatever
// sounded before it: the usual ids, ids past them, and a negative id as 0.
TEST_F(Shots, EachSoundCarriesItsOwnFiringPlayersTag) {
    Make({{0, TEAM_1, 0, 0}, {2, TEAM_2, 100, 0}});
    Frames(2);
    struct Case {
        int player;
        const char* tag;
    };
    for (const Case c : {Case{2, "SEPLAYER_2"}, Case{70, "SEPLAYER_70"}, Case{5, "SEPLAYER_5"}, Case{2, "SEPLAYER_2"},
                         Case{1000, "SEPLAYER_1000"}, Case{-4, "SEPLAYER_0"}, Case{70, "SEPLAYER_70"},
                         Case{63, "SEPLAYER_63"}, Case{64, "SEPLAYER_64"}}) {
        SCOPED_TRACE(c.player);
        view->AddExplosion(500, 0, all_msg::GUN_HE_CANNON, false, c.player, false, 0.1f);
        ASSERT_FALSE(ViewAudio::Played().empty());
        EXPECT_EQ(ViewAudio::Played().back()->name, "CannonHitWater");
        EXPECT_EQ(ViewAudio::Played().back()->tag, c.tag);
    }
    all_msg::PB_WS_FireCmd cmd;
    cmd.set_gun_id(1);
    cmd.set_type(all_msg::GUN_HE_CANNON);
    cmd.add_bullets()->set_distance(50);
    for (const uint32_t id : {2u, 0u, 2u}) {
        SCOPED_TRACE(id);
        view->AddBullet(cmd, Ship(id), 0.0f);
        ASSERT_FALSE(ViewAudio::Played().empty());
        EXPECT_EQ(ViewAudio::Played().back()->tag, "SEPLAYER_" + std::to_string(id));
    }
}

// An explosion anywhere on a hull hits it, at its centre as at its bow, its
// stern or its side; past its ends or its sides it falls in the water.
TEST_F(Shots, AnExplosionOnAnyPartOfAHullHitsItAndBesideItFallsInTheWater) {
    Make({{0, TEAM_1, 0, 0}, {2, TEAM_2, 100, 0}});
    Frames(2);
    auto enemy = view->GetShipById(2);
    ASSERT_TRUE(enemy);
    const Vec2f c = enemy->GetPos(), size = enemy->GetSize();
    ASSERT_GT(size.x, 1.0f);
    ASSERT_GT(size.y, size.x);
    const float h = enemy->GetShipForward();
    const Vec2f f{std::sin(h), std::cos(h)}, r{f.y, -f.x};
    struct Case {
        float along, across;  // in lengths and beams from the centre
        bool hit;
    };
    const Case cases[] = {
        {0.0f, 0.0f, true},    {0.45f, 0.0f, true},  {-0.45f, 0.0f, true}, {0.3f, 0.4f, true},
        {-0.3f, -0.4f, true},  {0.6f, 0.0f, false},  {-0.6f, 0.0f, false}, {0.0f, 0.7f, false},
        {0.0f, -0.7f, false},
    };
    for (const auto& k : cases) {
        const Vec2f p = c + f * (k.along * size.y) + r * (k.across * size.x);
        all_msg::PB_WS_SC_Explosion e;
        e.set_x(p.x);
        e.set_y(p.y);
        e.set_type(all_msg::GUN_HE_CANNON);
        view->AddExplosion(e, false, 0.1f);
        const std::string& fx = ViewEffects::Placed().back().name;
        EXPECT_EQ(fx != "FX_Water inwater", k.hit) << k.along << " " << k.across << " " << fx;
    }
}

// A wreck still takes fire balls; a ship gone under is hidden at the scene's
// origin and is no hull there for a shell or for the team-mate hint.
TEST_F(Shots, AShipGoneUnderIsNoHullAtTheOriginWhereItsViewWaits) {
    Make({{0, TEAM_1, -60, 0}, {1, TEAM_1, 0, 40}, {2, TEAM_2, 60, 0}});
    Frames(2);
    Ship(1)->SetDead();
    Ship(2)->SetDead();
    Frames(2);
    auto wreck = view->GetShipById(2);
    ASSERT_EQ(wreck->GetState(), ObjectState::APPEAR);
    EXPECT_TRUE(view->TestExplosionPoint(60, 0));  // the hulk where it sank
    Frames(400);  // its death delay and its sinking
    auto gone = view->GetShipById(1);
    ASSERT_EQ(gone->GetState(), ObjectState::DEAD);
    ASSERT_EQ(gone->GetPos().x, 0.0f);
    for (const auto& [x, y] : std::vector<std::pair<float, float>>{{0, 0}, {60, 0}, {0, 40}}) {
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        EXPECT_FALSE(view->TestExplosionPoint(x, y));
        EXPECT_FALSE(view->TestSelfExplosionPoint(x, y, TEAM_1));
        view->AddExplosion(x, y, all_msg::GUN_HE_CANNON, false, 2, view->TestExplosionPoint(x, y), 0.1f);
        EXPECT_EQ(ViewEffects::Placed().back().name, "FX_Water inwater");
    }
}

// The own ship gone under waits hidden at the origin while the camera stays
// over where it sank: an explosion at the origin is not near it.
TEST_F(Shots, ExplosionsAtTheOriginDoNotShakeTheCameraOfAnOwnShipGoneUnder) {
    Make({{0, TEAM_1, -60, 0}, {2, TEAM_2, 60, 0}});
    Frames(2);
    Own()->SetDead();
    Frames(1);
    view->AddExplosion(-60, 0, all_msg::GUN_HE_CANNON, false, 2, true, 0.1f);  // on the wreck
    EXPECT_TRUE(cam->isShake);
    EXPECT_EQ(ViewAudio::Played().back()->name, "Explosion1");
    Frames(400);
    ASSERT_EQ(OwnView()->GetState(), ObjectState::DEAD);
    cam->isShake = false;
    view->AddExplosion(0, 0, all_msg::GUN_HE_CANNON, false, 2, false, 0.1f);
    EXPECT_FALSE(cam->isShake);
    EXPECT_EQ(ViewAudio::Played().back()->name, "CannonHitWater");
    view->AddExplosion(1, 0, all_msg::GUN_SUB_GUN, false, 2, true, 0.1f);
    EXPECT_EQ(ViewAudio::Played().back()->name, "Explosion1Far");
}

TEST_F(Shots, ExplosionsNearTheOwnShipShakeTheCamera) {
    Make({{0, TEAM_1, 0, 0}});
    Frames(2);
    const float len = OwnView()->GetLength();
    view->AddExplosion(3.0f * len, 0, all_msg::GUN_HE_CANNON, false, 2, false, 0.1f);
    EXPECT_FALSE(cam->isShake);
    view->AddExplosion(0, 0, all_msg::GUN_HE_CANNON, false, 2, true, 0.1f);
    EXPECT_TRUE(cam->isShake);
    EXPECT_FLOAT_EQ(cam->shakePower, GameConfig::ExplosionShakePower);
    EXPECT_TRUE(cam->blurEnabled);
}

TEST_F(Shots, HitMarksOnlyForTheOwnShipsHits) {
    Make({{0, TEAM_1, 0, 0}, {2, TEAM_2, 50, 0}});
    all_msg::PB_WS_SC_Explosion e;
    e.set_fire_player_id(0);
    view->TargetMark(e);
    EXPECT_EQ(Frame_()->hitMarks, 0);
    e.add_hitted_players()->set_hitted_player_id(2);
    view->TargetMark(e);
    EXPECT_EQ(Frame_()->hitMarks, 1);
    e.set_fire_player_id(2);
    view->TargetMark(e);
    EXPECT_EQ(Frame_()->hitMarks, 1);
}

class Torpedoes : public ViewTest {
protected:
    std::shared_ptr<PhysicsTorpedoObj> Launch(uint32_t id, uint32_t firer, float x, float y, float vx, float vy) {
        auto t = std::make_shared<PhysicsTorpedoObj>();
        t->Init(id, b2Vec2(x, y), b2Vec2(vx, vy), 0.0f, 0.0f, firer, Ship(firer)->GetTeamId());
        t->GetBox2d()->SetLinearVelocity(vx, vy);
        t->SetSleep(true);  // the world keeps a body's velocity of the last step this way
        view->AddTorpedoObj(t, x, y, 0.0f, Ship(firer));
        kept.push_back(t);
        return t;
    }
    std::vector<std::shared_ptr<PhysicsTorpedoObj>> kept;
};

TEST_F(Torpedoes, AnEnemyTorpedoOnCourseWarnsNearOrFarAndAMateOrARetreatingOneNever) {
    Make({{0, TEAM_1, 0, 0}, {1, TEAM_1, -50, 0}, {2, TEAM_2, 50, 0}});
    auto t = Launch(101, 2, 0, 60, 0, -8);
    ASSERT_TRUE(t);
    Frame();
    ASSERT_TRUE(view->warningSe);
    EXPECT_EQ(view->warningSe->name, "warning");
    EXPECT_EQ(view->torpedoWarnings.size(), 1u);
    // Within the first half of the ray: the near sound takes over.
    t->GetBox2d()->SetTransform1(b2Vec2(0.0f, 30.0f), 0.0f);
    Frame();
    ASSERT_TRUE(view->warningSe);
    EXPECT_EQ(view->warningSe->name, "warningNear");
    view->RemoveTorpedo(101);
    Frame();
    EXPECT_FALSE(view->warningSe);
    // Heading away, or launched by a team mate: nothing.
    Launch(102, 2, 0, 20, 0, 8);
    Launch(103, 1, 0, 40, 0, -8);
    Frame();
    EXPECT_FALSE(view->warningSe);
    EXPECT_TRUE(view->torpedoWarnings.empty());
}

// A ray cast that cannot run (here: a torpedo whose speed overflows, so its
// ray has no length) ends that frame's walk: the torpedoes after it are
// neither tested nor moved, and what was found before it still warns.
TEST_F(Torpedoes, AFailedRayCastEndsTheFramesWalkAndKeepsWhatWasFound) {
    Make({{0, TEAM_1, 0, 0}, {2, TEAM_2, 50, 0}});
    Launch(101, 2, 0, 60, 0, -8);
    Launch(102, 2, -40, 0, 3e38f, 0);
    auto late = Launch(103, 2, 0, 70, 0, -8);
    late->PushPose({0.0f, 66.0f, 0.0f, 0.1f});
    const engine::Vector3 lateAt = view->torpedosObj[2]->pos;

    std::vector<std::string> lines;
    const bool wasStarted = Outlog::isStart;
    const auto mode = GameConfig::GAME_CONFIG_MODE;
    Outlog::isStart = true;
    GameConfig::GAME_CONFIG_MODE = GameConfigMode::DEV;
    Outlog::consoleSink = [&](Outlog::ConsoleKind, const std::string& t) { lines.push_back(t); };
    Frame();
    Outlog::consoleSink = nullptr;
    Outlog::isStart = wasStarted;
    GameConfig::GAME_CONFIG_MODE = mode;

    EXPECT_EQ(view->torpedoWarnings.size(), 1u);
    ASSERT_TRUE(view->warningSe);
    EXPECT_FALSE(view->torpedosObj[2]->isDanger);
    EXPECT_EQ(view->torpedosObj[2]->pos, lateAt);
    ASSERT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.rfind("RayCastConfirmError -> ", 0) == 0; }),
              1);

    // Without it the walk reaches the last one again.
    view->RemoveTorpedo(102);
    Frame();
    EXPECT_EQ(view->torpedoWarnings.size(), 2u);
    EXPECT_TRUE(view->torpedosObj[1]->isDanger);
    EXPECT_NE(view->torpedosObj[1]->pos, lateAt);
}

// The HUD's threat ring as the view world sees it: the alpha it was last given.
class RingStandIn : public ThreatRing {
public:
    float alpha = -1.0f;
    int torpedoRefreshes = 0;
    void SetRingAlpha(float a) override { alpha = a; }
    void RefreshTorpedoWarning(const std::vector<float>&) override { ++torpedoRefreshes; }
    void RefreshPlaneWarning(const std::vector<float>&) override {}
};

TEST_F(Torpedoes, StoppingTheWarningsHidesTheRingEndsTheSoundAndClearsTheTorpedoes) {
    Make({{0, TEAM_1, 0, 0}, {2, TEAM_2, 50, 0}});
    auto* ring = engine::GameObject::Create("TorpedoWarning")->AddComponent<RingStandIn>();
    view->warningTorpedo = ring;
    Launch(101, 2, 0, 60, 0, -8);
    Frame();
    ASSERT_TRUE(view->warningSe);
    EXPECT_EQ(ring->alpha, 1.0f);
    // The game over: the ring goes with the torpedoes and the sound.
    view->StopTorpedoWarning();
    view->SetGamelOver();
    EXPECT_EQ(ring->alpha, 0.0f);
    EXPECT_FALSE(view->warningSe);
    EXPECT_TRUE(view->torpedosObj.empty());
    const int refreshes = ring->torpedoRefreshes;
    Frame();
    EXPECT_EQ(ring->alpha, 0.0f);  // nothing lights it again after the game over
    EXPECT_EQ(ring->torpedoRefreshes, refreshes);
}

TEST_F(Shots, PickupsAppearAboveTheSeaAndGoOnce) {
    Make({{0, TEAM_1, 0, 0}});
    all_msg::PB_WS_SC_PropInfo a, b;
    a.set_id(1);
    a.set_x(10);
    a.set_y(20);
    b.set_id(2);
    view->AddProp(std::make_shared<ViewPropObject>(a));
    view->AddProp(std::make_shared<ViewPropObject>(b));
    ASSERT_EQ(view->props.size(), 2u);
    EXPECT_EQ(view->props[0]->pos, (engine::Vector3{10, 2, 20}));
    view->RemoveProp(1, nullptr);
    view->RemoveProp(1, nullptr);
    ASSERT_EQ(view->props.size(), 1u);
    EXPECT_EQ(view->props[0]->GetId(), 2u);
}

TEST_F(Shots, APointWithoutItsViewLeavesTheWorldsListAndTheNextIsStillMarked) {
    Make({{0, TEAM_1, 0, 0}});
    all_msg::PB_WS_SC_Foothold m;
    m.set_id(1);
    m.set_pos_x(-100);  // behind the camera: its marker sits on the screen edge
    m.set_pos_y(0);
    m.set_radian(15);
    auto shown = std::make_shared<FootholdObj>(m);
    m.set_id(2);
    auto unseen = std::make_shared<FootholdObj>(m);
    view->AddFoothold(shown);
    std::vector<std::shared_ptr<FootholdObj>> list{unseen, shown};
    view->hideFooth = false;
    view->UpdateFoothold(list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0], shown);
    EXPECT_TRUE(unseen->isRemoving);
    EXPECT_FALSE(shown->isRemoving);
    EXPECT_TRUE(view->GetFootholdById(1)->markShown);  // the walk did not skip it
    // Inside the point's radius the mark hides.
    Own()->GetBox2d()->SetTransform1(b2Vec2(-95.0f, 0.0f), 0.0f);
    OwnView()->posVector = {-95, 0, 0};
    view->UpdateFoothold(list);
    EXPECT_FALSE(view->GetFootholdById(1)->markShown);
}

}  // namespace
}  // namespace viewtest

namespace viewtest {
namespace {

class Planes : public ViewTest {
protected:
    std::shared_ptr<PhysicsPlaneObj> Sortie(uint32_t id, uint32_t firer, Vec2f from, Vec2f to) {
        auto p = std::make_shared<PhysicsPlaneObj>(PlaneMsg(id, firer, from, to), Ship(firer));
        p->Update(false);
        view->AddPlaneObj(p);
        return p;
    }
};

TEST_F(Planes, AnEnemyPlaneFlyingAtTheOwnShipWarnsAndABombAfterItsViewIsGoneDoesNothing) {
    Make({{0, TEAM_1, 0, 0}, {1, TEAM_1, -30, 0}, {2, TEAM_2, 60, 0}});
    auto mate = Sortie(301, 1, {-30, 10}, {30, 10});
    Frame();
    EXPECT_FALSE(view->planeWarningSe);  // a team mate's plane
    auto enemy = Sortie(302, 2, {100, 0}, {-100, 0});
    for (int i = 0; i < 3; ++i) {
        enemy->Update(false);
        Frame();
    }
    ASSERT_EQ(view->planeObjs.size(), 2u);
    EXPECT_TRUE(view->planeObjs[1]->isExist());
    ASSERT_TRUE(view->planeWarningSe);
    EXPECT_EQ(view->planeWarningSe->name, "skywarning");
    // The plane view follows its sortie's track at its cruising height.
    const Vec3f cp = enemy->GetCurPos();
    EXPECT_NEAR(view->planeObjs[1]->GetPos().x, cp.x, 12.0f);
    EXPECT_GE(view->planeObjs[1]->GetPos().y, 20.0f);
    // The sortie ends, its view goes; a late bomb report finds nothing to drop.
    enemy->setIsOver(true);
    Frame();
    EXPECT_EQ(view->planeObjs.size(), 1u);
    enemy->ApplyState(all_msg::PLANE_BOMB);
    EXPECT_TRUE(MoveDestroyer::destroyers().empty());
    (void)mate;
}

}  // namespace
}  // namespace viewtest

namespace viewtest {
namespace {

class Deck : public ViewTest {};

TEST_F(Deck, TheLinesLaunchInTurnAndTheDeckMovesUp) {
    Make({{0, TEAM_1, 0, 0, -MathSP::PI / 2, 4}});  // CV: two plane groups
    auto v = OwnView();
    ASSERT_TRUE(v->fighterControl);
    auto& fc = *v->fighterControl;
    ASSERT_EQ(fc.fighterSlots.size(), 2u);
    FighterSlot* first = v->GetReadyFighter();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->fighterId, 0);  // the left line first
    EXPECT_FALSE(first->isWait);
    FighterSlot* second = v->GetReadyFighter();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->fighterId, 1);
    EXPECT_FALSE(v->GetReadyFighter());  // both lines out
    Vec3f pos;
    EXPECT_TRUE(v->GetFighterLandPos(1, pos));
    EXPECT_FALSE(v->GetFighterLandPos(7, pos));
    EXPECT_EQ(pos, Vec3f{});
    // Parked again, a model taxis to its place at 5 units a second.
    first->isWait = true;
    first->fighterTrans->transform().SetLocalPosition(fc.slotPos[0] + engine::Vector3{10, 0, 0});
    fc.UpdateFighter(1.0f);
    EXPECT_NEAR((first->fighterTrans->transform().localPosition() - fc.slotPos[0]).magnitude(), 5.0f, 1e-3f);
    fc.UpdateFighter(1.0f);
    EXPECT_EQ(first->fighterTrans->transform().localPosition(), fc.slotPos[0]);
    // A carrier's own sortie takes a deck slot; its end parks the model again.
    fc.Reset();
    all_msg::PB_WS_SC_Plane m;
    m.set_id(9);
    m.set_fire_player_id(0);
    m.set_total_fly_frames(100);
    m.set_gun_id(1);
    auto plane = std::make_shared<PhysicsPlaneObj>(m, Own());
    view->AddPlaneObj(plane);
    ASSERT_EQ(view->planeObjs.size(), 1u);
    FighterSlot* flown = view->planeObjs[0]->fighter;
    ASSERT_TRUE(flown);
    EXPECT_FALSE(flown->isWait);
    plane->setIsOver(true);
    Frame();
    EXPECT_TRUE(flown->isWait);
}

}  // namespace
}  // namespace viewtest
