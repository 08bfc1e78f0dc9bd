// Small template components: particle groups, vertex colour, draw order and the scene cameras.
#include <gtest/gtest.h>

#include "battle/view/ViewComponents.h"
#include "core/PrefabManager.h"
#include "engine/Effects.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Pool.h"
#include "engine/Registry.h"
#include "engine/Render.h"

namespace {

// Fixture that gives each test a freshly reset engine and drives it by hand. No time passes unless
// a test calls Frame, so a test sets up its objects, steps a known number of ticks and then checks
// the result.
class Small : public ::testing::Test {
protected:
    void SetUp() override { engine::Engine::Reset({}); }
    void TearDown() override { engine::Engine::Shutdown(); }
    // One engine tick per call. At the default step, durations in the tests convert directly to
    // frame counts: a 0.3 s effect needs three frames, and the loops below run a few more to
    // absorb float rounding.
    static void Frame(double dt = 0.1) { engine::Engine::Get().Tick(dt); }
};

TEST_F(Small, EmitSwitchesLoopsOnAndLetsRunningParticlesLiveOut) {
    auto* root = engine::GameObject::Create("Wake");
    std::vector<engine::ParticleSystem*> systems;
    for (const char* n : {"Foam", "Smoke"}) {
        auto* child = engine::GameObject::Create(n, &root->transform());
        auto* ps = child->AddComponent<engine::ParticleSystem>();
        ps->duration = 1.0f;
        child->AddComponent<ParticleBase>();
        systems.push_back(ps);
    }
    // The controller goes on after both children exist, because psList is checked straight away
    // with no frame in between. Children added later would not be covered by this check.
    auto* pc = root->AddComponent<ParticlesController>();
    ASSERT_EQ(pc->psList.size(), 2u);
    pc->SetEmit(true, true);
    EXPECT_TRUE(pc->isEmit);
    for (auto* ps : systems) {
        EXPECT_TRUE(ps->isPlaying());
        EXPECT_TRUE(ps->loop());
    }
    // Five frames bring the 1 s systems to about 0.5 s. A restart by the next SetEmit would show
    // up twice: playCount would become 2 and time would drop back below 0.4.
    for (int i = 0; i < 5; ++i) Frame();
    pc->SetEmit(true, false);  // still playing: nothing restarts
    for (auto* ps : systems) {
        EXPECT_EQ(ps->playCount(), 1);
        EXPECT_GT(ps->time(), 0.4f);
    }
    pc->SetEmit(false, false);
    for (auto* ps : systems) {
        EXPECT_TRUE(ps->isPlaying());  // what was emitted lives out
        EXPECT_FALSE(ps->loop());
    }
    // Six more frames take the total to about 1.1 s, past the 1 s duration. With looping off, the
    // systems end by themselves here.
    for (int i = 0; i < 6; ++i) Frame();
    for (auto* ps : systems) EXPECT_FALSE(ps->isPlaying());
}

TEST_F(Small, APooledEffectGoesBackOnlyOnceItHasLivedAndNotWhilePaused) {
    auto* poolObj = engine::GameObject::Create("Pool");
    auto* pool = poolObj->AddComponent<PrefabManager>();
    // The static instance is read only after a frame has run, so the manager has had its chance to
    // start.
    Frame();
    ASSERT_EQ(PrefabManager::instance, pool);
    auto* fx = engine::GameObject::Create("Boom");
    auto* ps = fx->AddComponent<engine::ParticleSystem>();
    ps->duration = 0.3f;
    auto* dead = fx->AddComponent<AutoDead>();
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_TRUE(fx->activeSelf());  // never started: kept
    ps->Play();
    Frame();
    EXPECT_TRUE(dead->loopIdle());  // out of the frame loop while the effect plays; its stop brings it back
    ps->Pause();
    // Half a second of ticks is longer than the whole 0.3 s effect, so an AutoDead that counted
    // elapsed time instead of looking at the effect's state would already have returned it.
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_TRUE(fx->activeSelf());  // paused is still alive
    // About 0.1 s was played before the pause, which leaves roughly 0.2 s. Five frames cover that
    // and the return to the pool.
    ps->Play();
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_FALSE(fx->activeSelf());  // returned: put out of sight under the pool
}

// The battle's one-shot effects as the content makes them: each time the pool
// hands one out it plays, and once played it goes back by itself.
TEST_F(Small, AContentEffectPlaysEachTimeThePoolHandsItOutAndReturnsEachTime) {
    RegisterBattleViewComponents(engine::ComponentRegistry::Instance());
    auto* poolObj = engine::GameObject::Create("Pool");
    // The manager hands effects out through the SpawnPool on the same object, so IsSpawned on it
    // tells whether an effect is still out or has come back.
    auto* sp = poolObj->AddComponent<engine::SpawnPool>();
    auto* pool = poolObj->AddComponent<PrefabManager>();
    Frame();
    ASSERT_EQ(PrefabManager::instance, pool);
    for (const char* name : {"FX_Explosions", "FX_Water inwater", "TorpedoSplash", "FX_Muzzle_Sparks", "Explosion_4"}) {
        SCOPED_TRACE(name);
        engine::GameObject* first = pool->Create(name, nullptr);
        ASSERT_TRUE(first);
        for (int round = 0; round < 2; ++round) {
            // Round 0 uses the instance already taken above, since a second Create while that one
            // is out could not yield the same object. Round 1 takes it again after its return,
            // which shows that a reused effect plays afresh.
            engine::GameObject* fx = round == 0 ? first : pool->Create(name, nullptr);
            ASSERT_EQ(fx, first);  // the same instance, taken again
            auto* ps = fx->GetComponent<engine::ParticleSystem>();
            ASSERT_TRUE(ps);
            EXPECT_TRUE(ps->isPlaying());
            EXPECT_TRUE(sp->IsSpawned(fx));
            // The loop stops as soon as the effect is back, and 30 frames cap the wait at 3 s so
            // that a looping or stuck effect fails the test instead of hanging it.
            for (int i = 0; i < 30 && sp->IsSpawned(fx); ++i) Frame();
            EXPECT_FALSE(sp->IsSpawned(fx));
            EXPECT_FALSE(fx->activeSelf());
        }
    }
    // The pointer is static and not part of the fixture, so it is cleared before the engine
    // holding the pool shuts down.
    PrefabManager::instance = nullptr;
}

TEST_F(Small, AMeshIsPaintedOnceAndAgainOnlyWhenItsColourChanges) {
    auto* obj = engine::GameObject::Create("Hull");
    auto* mf = obj->AddComponent<engine::MeshFilter>();
    auto shared = std::make_shared<engine::Mesh>();
    shared->vertices.resize(6);
    shared->colors.resize(2);  // the wrong length: a new array
    mf->sharedMesh = shared;
    auto* mc = obj->AddComponent<MeshColorSet>();
    mc->meshColor = {1, 0, 0, 1};
    Frame();
    ASSERT_TRUE(mf->hasInstance());
    // After the first paint, sharedMesh refers to the renderer's own copy. The later checks keep
    // using this pointer, so they also require that a repaint writes into the same copy and
    // doesn't make another.
    auto own = mf->sharedMesh;
    EXPECT_NE(own, shared);  // the asset keeps its colours
    EXPECT_EQ(shared->colorWrites, 0);
    ASSERT_EQ(own->colors.size(), 6u);
    for (const auto& c : own->colors) EXPECT_EQ(c, (engine::Color{1, 0, 0, 1}));
    EXPECT_EQ(own->colorWrites, 1);
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(own->colorWrites, 1);  // unchanged: no mesh work
    mc->meshColor = {0, 1, 0, 1};
    Frame();
    EXPECT_EQ(own->colorWrites, 2);
    EXPECT_EQ(own->colors[5], (engine::Color{0, 1, 0, 1}));
    Frame();
    EXPECT_EQ(own->colorWrites, 2);
}

TEST_F(Small, DrawOrderSettings) {
    auto* a = engine::GameObject::Create("A");
    auto* ra = a->AddComponent<engine::Renderer>();
    ra->material = std::make_shared<engine::Material>();
    a->AddComponent<TarnwickRenderLayer>()->sortLayerName = "UI";
    a->AddComponent<TarnwickRenderQueue>()->renderQueueIndex = 3100;
    auto* b = engine::GameObject::Create("B");
    auto* rb = b->AddComponent<engine::Renderer>();
    auto* sls = a->AddComponent<SortLayerSet>();
    // The component sits on A but acts on B's renderer. A keeps the "UI" layer from its own
    // component, while B gets order 7 and "Particles", a layer name the test never sets and which
    // therefore comes from SortLayerSet itself.
    sls->render = rb;
    sls->order = 7;
    auto* c = engine::GameObject::Create("C");
    auto* rc = c->AddComponent<engine::Renderer>();
    auto* rss = c->AddComponent<RenderSortSet>();
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(ra->sortingLayerName, "UI");
    EXPECT_EQ(ra->material->GetRenderQueue(), 3100);
    EXPECT_EQ(rb->sortingLayerName, "Particles");
    EXPECT_EQ(rb->sortingOrder, 7);
    // Empty layer and order 0 from the start: the renderer is never touched.
    EXPECT_EQ(rc->sortingWrites, 0);
    rss->renderSort = 4;
    Frame();
    EXPECT_EQ(rc->sortingOrder, 4);
    EXPECT_EQ(rc->sortingWrites, 1);
    rss->renderLayer = "Top";
    Frame();
    // The second frame has nothing new to apply, so the write count stays at 2: one for the order,
    // one for the layer.
    Frame();
    EXPECT_EQ(rc->sortingLayerName, "Top");
    EXPECT_EQ(rc->sortingWrites, 2);
    // Emptying the name after a layer was applied is itself a change and puts the renderer back on
    // "Default", unlike an empty name from the start, which writes nothing.
    rss->renderLayer.clear();
    Frame();
    EXPECT_EQ(rc->sortingLayerName, "Default");
}

TEST_F(Small, SceneCamerasStandBehindTheirPointAndSmoothTowardTheTarget) {
    auto* look = engine::GameObject::Create("Cam")->AddComponent<CameraLookAt>();
    look->lookAtPos = {10, 0, 20};
    look->lookYaw = 90;
    Frame();
    // Yaw 90 faces along +x, so standing 30 behind the point means x = 10 - 30 = -20, with the
    // camera raised by 10. The pitch of 30 is a setting of its own: aiming exactly at the point
    // from there would take only about 18 degrees.
    EXPECT_TRUE(engine::Approximately(look->transform().position(), {10 - 30, 10, 20}, 1e-3f));
    EXPECT_NEAR(look->transform().eulerAngles().x, 30.0f, 1e-3f);

    auto* ship = engine::GameObject::Create("Ship");
    ship->transform().SetPosition({0, 0, 5});
    auto* ui = engine::GameObject::Create("UICam")->AddComponent<CameraUI>();
    ui->target = ship;
    // The ship is at z = 5 and the camera settles 45 behind it, at z = -40.
    const engine::Vector3 goal{0, 0, -40};
    float last = engine::Vector3::Distance(ui->transform().position(), goal);
    for (int i = 0; i < 9; ++i) {
        Frame(0.1);
        const float d = engine::Vector3::Distance(ui->transform().position(), goal);
        // Strict approach is asked for only in these first nine frames. Once the camera has
        // settled, the distance may stop shrinking, so the longer run below checks closeness
        // instead.
        EXPECT_LT(d, last);
        last = d;
        EXPECT_GE(ui->transform().position().z, goal.z - 1e-3f);  // no overshoot
    }
    for (int i = 0; i < 30; ++i) Frame(0.1);
    EXPECT_TRUE(engine::Approximately(ui->transform().position(), goal, 0.05f));
    EXPECT_TRUE(engine::Approximately(ui->transform().forward(), {0, 0, 1}, 1e-3f));
}

TEST_F(Small, TemplatesCanCarryEveryViewComponent) {
    auto& reg = engine::ComponentRegistry::Instance();
    // The registry is a shared singleton and another test registers the same components, so
    // registration has to tolerate being repeated within one process.
    RegisterBattleViewComponents(reg);
    for (const char* t : {"MeshColorSet", "TarnwickRenderLayer", "TarnwickRenderQueue", "SortLayerSet", "RenderSortSet",
                          "CameraUI", "TarnwickBloom", "TarnwickBlur", "FlipDark", "TarnwickSkyFog", "ScreenShootCamera",
                          "TarnwickReflection", "TarnwickWater", "WaterEffect", "QualityWater", "OptimizeWater",
                          "GlobalShader", "LightSet", "SceneChange", "OutsideScene", "Light", "ReflectionProbe",
                          "MeshFilter"})
        EXPECT_TRUE(reg.Has(t)) << t;
}

}  // namespace
