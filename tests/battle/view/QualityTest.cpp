// The adaptive render resolution, water by quality level and the scene looks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "battle/hud/BattleHud.h"
#include "battle/view/CameraFllow.h"
#include "battle/view/DynamicResolution.h"
#include "battle/view/ImageEffects.h"
#include "battle/view/SceneLook.h"
#include "battle/view/ViewComponents.h"
#include "core/GameCoreSeam.h"
#include "core/GameTime.h"
#include "core/PrefabManager.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Pool.h"
#include "engine/Registry.h"
#include "engine/Render.h"
#include "engine/Scene.h"

namespace {

// Each test starts from a fresh engine. The screen is set to 1920x1080 before the component is
// added, so that is the size in force when it is created and the one the top tier must bring back.
class Resolution : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset({});
        engine::Screen::SetResolution(1920, 1080);
        dr = engine::GameObject::Create("dRes")->AddComponent<DynamicResolution>();
    }
    void TearDown() override { engine::Engine::Shutdown(); }
    DynamicResolution* dr = nullptr;
};

// Decide's result has the same sense as Step's argument: -1 lowers the resolution, 0 leaves it, 1
// raises it. The tests call the two separately, so no decision here changes the screen.
TEST_F(Resolution, DecisionsByAverageFrameRate) {
    EXPECT_EQ(dr->Decide(22.4f), -1);
    EXPECT_EQ(dr->Decide(24.0f), 0);
    // The tier is set by hand because good averages are only counted below the top tier.
    dr->curTier = 1;
    // 26.3 already counts as a good average, though one alone is not enough to step up.
    EXPECT_EQ(dr->Decide(26.3f), 0);
    EXPECT_EQ(dr->steadyCount, 1);
    EXPECT_EQ(dr->Decide(24.0f), 0);  // the middle band keeps the count
    EXPECT_EQ(dr->steadyCount, 1);
    // Counting the 26.3 above, these three bring the run to four good averages, still without a
    // step. The next one is the fifth and returns 1, which also shows that the 24.0 in between did
    // not restart the count.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(dr->Decide(29.0f), 0);
    EXPECT_EQ(dr->Decide(29.0f), 1);
    // At the top tier good decisions are not counted.
    dr->curTier = 0;
    // Cleared by hand so that the check below does not depend on what the step up left in the
    // counter.
    dr->steadyCount = 0;
    dr->Decide(29.0f);
    EXPECT_EQ(dr->steadyCount, 0);
}

TEST_F(Resolution, TiersStepThroughTheirHeightsAndTheTopTierRestoresTheStartSize) {
    // Four tiers lie below the start size, so curTier runs from 0 (start size) to 4 (480 lines).
    const int heights[] = {900, 721, 540, 480};
    for (int h : heights) {
        dr->Step(-1);
        EXPECT_EQ(engine::Screen::height(), h);
        // The width follows the start ratio of 16:9 and is rounded up: 721 lines give 1281.8, so
        // 1282, and 480 give 853.3, so 854. Rounding to nearest would pass the first and fail the
        // second.
        EXPECT_EQ(engine::Screen::width(), static_cast<int>(std::ceil(1920.0f / 1080.0f * h)));
    }
    dr->Step(-1);  // already at the last tier: no change, still a settling pause
    // The extra step must not be remembered. If curTier went to 5, the four steps up below would
    // end at tier 1 instead of the start size.
    EXPECT_EQ(dr->curTier, 4);
    EXPECT_TRUE(dr->isWatching);
    for (int i = 0; i < 4; ++i) dr->Step(1);
    EXPECT_EQ(dr->curTier, 0);
    // The start size comes back exactly, not through the rounded-up width formula of the lower
    // tiers.
    EXPECT_EQ(engine::Screen::height(), 1080);
    EXPECT_EQ(engine::Screen::width(), 1920);
}

}  // namespace

// --- water quality and scene looks ------------------------------------------------------------

namespace {

// Only the name is set, so the shader stays empty until some component assigns one. Tests use that
// to see whether a water material was switched to the low-cost shader.
std::shared_ptr<engine::Material> Mat(const std::string& name) {
    auto m = std::make_shared<engine::Material>();
    m->name = name;
    return m;
}

// Local time zone for the duration of a test (POSIX form, no zone files needed).
class ZoneAndClock {
public:
    explicit ZoneAndClock(const char* tz) {
        // The old value is copied into a string, since the pointer from getenv may no longer be
        // valid once setenv changes the variable.
        if (const char* old = std::getenv("TZ")) old_ = old;
        setenv("TZ", tz, 1);
        // The C library keeps its own parsed copy of the zone; tzset makes it read the new TZ.
        tzset();
    }
    ~ZoneAndClock() {
        // An unset TZ is put back as unset, not as an empty string, which the C library would
        // treat as a zone setting of its own.
        if (old_) setenv("TZ", old_->c_str(), 1);
        else unsetenv("TZ");
        tzset();
        // The clock hook and the offset are static and would otherwise carry over into later
        // tests. This also means that the end of a nested ZoneAndClock clears a clock set earlier
        // with At.
        GameTime::utcMsClock = nullptr;
        GameTime::timeDif = 0;
    }
    // Server time at that hour and minute of 2026-03-10, local time.
    static void At(int hour, int minute, long utcOffsetSeconds) {
        const int64_t day = 1773100800;  // 2026-03-10 00:00 UTC
        // The offset must match the zone given to the constructor; it is not read from there. For
        // 03:30 at eight hours east: day + 10800 + 1800 - 28800 is 19:30 UTC of the day before,
        // which is 03:30 local time.
        const int64_t t = day + hour * 3600 + minute * 60 - utcOffsetSeconds;
        GameTime::timeDif = 0;
        // The clock stands still: it returns the same millisecond value however many frames are
        // ticked, so the hour cannot move during a test.
        GameTime::utcMsClock = [t] { return t * 1000; };
    }

private:
    // Empty when TZ was not set before.
    std::optional<std::string> old_;
};

class Looks : public ::testing::Test {
protected:
    void SetUp() override { engine::Engine::Reset({}); }
    void TearDown() override { engine::Engine::Shutdown(); }
    // One frame is a tenth of a second. The wave and mask timings further down are worked out from
    // this step.
    static void Frame() { engine::Engine::Get().Tick(0.1); }
    // Three looks told apart by their fog colour and light.
    static std::vector<SceneChangeOp> ThreeLooks() {
        std::vector<SceneChangeOp> ops(3);
        for (int i = 0; i < 3; ++i) {
            auto& op = ops[static_cast<size_t>(i)];
            op.waterMat = Mat("water" + std::to_string(i));
            // A value no test sets on the water already shown, so a look that keeps its own ship
            // size can be told from one that takes over the current size.
            op.waterMat->SetFloat("_shipSizeX", 99.0f);
            op.skyMat = Mat("sky" + std::to_string(i));
            op.fogColor = {0.1f * static_cast<float>(i), 0, 0, 1};
            op.lightColor = {1, 0.5f * static_cast<float>(i), 0, 1};
            op.lightDir = {30, 45.0f * static_cast<float>(i), 0};
            op.lightIntensity = 1.0f + static_cast<float>(i);
            op.ambientColor = {0, 0, 0.2f * static_cast<float>(i), 1};
        }
        return ops;
    }
    // Reads the look's index from the last character of the sky's name, so each sky used with it
    // needs a name ending in a single digit. Returns -1 when no skybox is set.
    static int ShownLook() {
        auto sky = engine::RenderSettings::skybox();
        return sky ? sky->name.back() - '0' : -1;
    }
};

// Level 1 uses the low material, level 2 the high one, and only level 3 adds the reflection
// object. The level is changed while the scene runs, and the component has to pick it up on the
// next frame. The mirror texture stays at 128 even at level 3.
TEST_F(Looks, WaterFollowsTheEngineQualityLevelAndKeepsTheSmallMirror) {
    engine::QualitySettings::SetQualityLevel(1);
    auto* sea = engine::GameObject::Create("Sea");
    auto* r = sea->AddComponent<engine::Renderer>();
    auto* mirror = sea->AddComponent<TarnwickReflection>();
    auto* gi = engine::GameObject::Create("GIReflex");
    auto* qw = sea->AddComponent<QualityWater>();
    qw->GIReflex = gi;
    qw->HighQualityMaterial = Mat("high");
    qw->LowQualityMaterial = Mat("low");
    Frame();
    EXPECT_FALSE(gi->activeSelf());
    EXPECT_EQ(r->material, qw->LowQualityMaterial);
    EXPECT_EQ(mirror->m_TextureSize, 128);
    engine::QualitySettings::SetQualityLevel(2);
    Frame();
    EXPECT_EQ(r->material, qw->HighQualityMaterial);
    EXPECT_FALSE(gi->activeSelf());
    engine::QualitySettings::SetQualityLevel(3);
    Frame();
    EXPECT_EQ(qw->qlv, 3);
    EXPECT_TRUE(gi->activeSelf());
    EXPECT_EQ(r->material, qw->HighQualityMaterial);
    EXPECT_EQ(mirror->m_TextureSize, 128);
}

TEST_F(Looks, TheLowCostOceanSwapsTheShaderOnACopy) {
    auto* sea = engine::GameObject::Create("Sea");
    auto* r = sea->AddComponent<engine::Renderer>();
    auto original = Mat("ocean");
    original->shader = "Tarnwick/TarnwickOcean";
    original->SetFloat("_shipSizeX", 3.0f);
    r->material = original;
    auto* extra = engine::GameObject::Create("Reflex");
    auto* ow = sea->AddComponent<OptimizeWater>();
    ow->render = r;
    ow->opObj = extra;
    Frame();
    // The renderer must hold a different material object. Switching the shader in place would
    // change the original for everything else that shares it, hence the check below that its
    // shader is untouched.
    ASSERT_NE(r->material, original);
    EXPECT_EQ(r->material->shader, "Tarnwick/TarnwickOceanLow");
    EXPECT_FLOAT_EQ(r->material->GetFloat("_shipSizeX"), 3.0f);
    EXPECT_EQ(original->shader, "Tarnwick/TarnwickOcean");
    EXPECT_FALSE(extra->activeSelf());
}

TEST_F(Looks, GlobalShaderStateAndTheLightDirection) {
    // Added to an active object, the component takes effect at once: the keywords are checked
    // without a frame in between. With no light map set, the OFF keyword must be on.
    auto* a = engine::GameObject::Create("Global")->AddComponent<GlobalShader>();
    (void)a;
    EXPECT_TRUE(engine::Shader::IsKeywordEnabled("GLOBAL_LIGHTMAP_OFF"));
    EXPECT_FALSE(engine::Shader::IsKeywordEnabled("GLOBAL_LIGHTMAP_ON"));
    EXPECT_TRUE(engine::Shader::IsKeywordEnabled("GLOBAL_SETTING_HIGH"));
    auto* obj = engine::GameObject::Create("Global2");
    // The object is inactive while its fields are filled, so the component first runs on
    // activation and sees the light map and the size. The scene tests below build their objects
    // the same way.
    obj->SetActive(false);
    auto* b = obj->AddComponent<GlobalShader>();
    b->lightMap = std::make_shared<engine::Texture>();
    b->worldSizeX = 800;
    obj->SetActive(true);
    EXPECT_TRUE(engine::Shader::IsKeywordEnabled("GLOBAL_LIGHTMAP_ON"));
    // The two light map keywords exclude each other, so switching one on must switch off the one
    // left by the first component.
    EXPECT_FALSE(engine::Shader::IsKeywordEnabled("GLOBAL_LIGHTMAP_OFF"));
    EXPECT_EQ(engine::Shader::GetGlobalTexture("_LightGlobalMap"), b->lightMap);
    EXPECT_FLOAT_EQ(engine::Shader::GetGlobalFloat("_globalSizeX"), 800.0f);
    // worldSizeY was not set, so this is the component's default.
    EXPECT_FLOAT_EQ(engine::Shader::GetGlobalFloat("_globalSizeY"), 1000.0f);

    auto* sun = engine::GameObject::Create("Sun");
    sun->transform().SetEulerAngles({90, 0, 0});  // straight down
    auto* ls = sun->AddComponent<LightSet>();
    ls->DirLight = sun->AddComponent<engine::Light>();
    Frame();
    const engine::Vector4 d = engine::Shader::GetGlobalVector("_GlobalLightDir");
    // The light shines down and the shader vector points up: it holds the direction toward the
    // light, the reverse of the light's own.
    EXPECT_NEAR(d.y, 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(d.w, 0.0f);
}

TEST_F(Looks, TheBattleLookByTheServersLocalHour) {
    struct Case {
        int hour, index;
    };
    // The day splits into 4 to 11 (look 0), 12 to 20 (look 2) and 21 to 3 (look 1). The cases sit
    // on both sides of each border and include midnight, where the last span wraps round.
    for (const Case c : {Case{3, 1}, Case{4, 0}, Case{11, 0}, Case{12, 2}, Case{20, 2}, Case{21, 1}, Case{0, 1}})
        EXPECT_EQ(SceneChange::IndexForHour(c.hour), c.index) << c.hour;

    ZoneAndClock zone("XST-8");  // eight hours east of UTC, no summer time
    for (const Case c : {Case{3, 1}, Case{12, 2}}) {
        SCOPED_TRACE(c.hour);
        // Each round rebuilds the world, so nothing from the round before can satisfy the checks.
        // The objects of the last round stay and are used again after the loop.
        engine::Engine::Reset({});
        ZoneAndClock::At(c.hour, 30, 8 * 3600);
        EXPECT_EQ(LocalHourOf(GameTime::getTime()), c.hour);
        auto* probeObj = engine::GameObject::Create("Probe");
        // Starts inactive, so that the check below proves the look switched it on.
        probeObj->SetActive(false);
        auto* probe = probeObj->AddComponent<engine::ReflectionProbe>();
        auto* sun = engine::GameObject::Create("Sun")->AddComponent<engine::Light>();
        sun->intensity = 0.7f;
        auto* seaObj = engine::GameObject::Create("Sea");
        auto* water = seaObj->AddComponent<engine::Renderer>();
        seaObj->SetActive(false);
        auto* sc = seaObj->AddComponent<SceneChange>();
        sc->sceneOps = ThreeLooks();
        sc->waterRender = water;
        sc->probe = probe;
        sc->DirLight = sun;
        seaObj->SetActive(true);
        Frame();
        EXPECT_EQ(ShownLook(), c.index);
        const auto& op = sc->sceneOps[static_cast<size_t>(c.index)];
        EXPECT_EQ(engine::RenderSettings::fogColor(), op.fogColor);
        EXPECT_EQ(engine::RenderSettings::ambientLight(), op.ambientColor);
        EXPECT_EQ(sun->color, op.lightColor);
        // The looks used here carry intensities of 2 and 3, so an unchanged 0.7 shows that the
        // battle look sets the light's colour and direction but not its strength.
        EXPECT_FLOAT_EQ(sun->intensity, 0.7f);  // left as it was
        EXPECT_NEAR(sun->transform().eulerAngles().y, op.lightDir.y, 1e-3f);
        ASSERT_TRUE(water->material);
        // The sea gets a copy of the look's water, so the low-cost shader does not end up on the
        // material stored in sceneOps.
        EXPECT_NE(water->material, op.waterMat);
        EXPECT_EQ(water->material->shader, "Tarnwick/TarnwickOceanLow");
        EXPECT_TRUE(probeObj->activeSelf());
        EXPECT_EQ(probe->renderCount, 1);
    }
    // Out of range does nothing; a negative index shows the first look.
    auto* sc = engine::GameObject::Find("Sea")->GetComponent<SceneChange>();
    {
        // A zone with summer time: its hour by the offset of that day.
        ZoneAndClock eastern("EST5EDT,M3.2.0,M11.1.0");
        // Both moments are 16:30 UTC, yet the local hours differ, so a single fixed offset would
        // fail one of the two.
        EXPECT_EQ(LocalHourOf(1782923400), 12);  // 2026-07-01 16:30 UTC, summer time
        EXPECT_EQ(LocalHourOf(1768494600), 11);  // 2026-01-15 16:30 UTC, winter time
    }
    // Without a skybox ShownLook gives -1, so a call that does nothing can be told from one that
    // shows a look again. Index 3 is one past the last of the three.
    engine::RenderSettings::SetSkybox(nullptr);
    sc->ChangeScene(3);
    EXPECT_EQ(ShownLook(), -1);
    sc->ChangeScene(-2);
    EXPECT_EQ(ShownLook(), 0);
}

TEST_F(Looks, TheLobbyShowsTheMorningLookUntilOneOClock) {
    ZoneAndClock zone("XST-8");
    struct Case {
        int hour, minute, index;
        engine::RuntimePlatform platform;
    };
    // The two cases lie a minute apart around 13:00 and also differ in platform: the hour picks
    // the look, while the platform decides between low-cost water and full reflections.
    for (const Case c : {Case{12, 59, 1, engine::RuntimePlatform::IPhone}, Case{13, 0, 0, engine::RuntimePlatform::Android}}) {
        SCOPED_TRACE(c.minute);
        engine::Engine::Reset({});
        engine::SystemInfo::caps().platform = c.platform;
        ZoneAndClock::At(c.hour, c.minute, 8 * 3600);
        auto* probeObj = engine::GameObject::Create("Probe");
        probeObj->SetActive(false);
        auto* probe = probeObj->AddComponent<engine::ReflectionProbe>();
        auto* reflex = engine::GameObject::Create("Reflex");
        // The reflection object starts in the opposite state to the one expected, so either result
        // has to come from the component.
        reflex->SetActive(c.platform == engine::RuntimePlatform::Android);
        auto* sun = engine::GameObject::Create("Sun")->AddComponent<engine::Light>();
        auto* seaObj = engine::GameObject::Create("Sea");
        auto* water = seaObj->AddComponent<engine::Renderer>();
        water->material = Mat("current");
        // These sizes differ from the 99 in each look's water and must survive the change of
        // material.
        water->material->SetFloat("_shipSizeX", 12.0f);
        water->material->SetFloat("_shipSizeY", 34.0f);
        seaObj->SetActive(false);
        auto* os = seaObj->AddComponent<OutsideScene>();
        os->sceneOps = ThreeLooks();
        os->waterRender = water;
        os->probe = probe;
        os->DirLight = sun;
        os->opObj = reflex;
        seaObj->SetActive(true);
        Frame();
        EXPECT_EQ(ShownLook(), c.index);
        // Unlike the battle look, the lobby look also sets the light's strength.
        EXPECT_FLOAT_EQ(sun->intensity, os->sceneOps[static_cast<size_t>(c.index)].lightIntensity);
        EXPECT_EQ(water->material->name, "water" + std::to_string(c.index));
        EXPECT_FLOAT_EQ(water->material->GetFloat("_shipSizeX"), 12.0f);  // from the water shown before
        EXPECT_FLOAT_EQ(water->material->GetFloat("_shipSizeY"), 34.0f);
        if (c.platform == engine::RuntimePlatform::Android) {
            EXPECT_EQ(water->material->shader, "Tarnwick/TarnwickOceanLow");
            EXPECT_FALSE(reflex->activeSelf());
            EXPECT_EQ(probe->renderCount, 0);
        } else {
            // Still empty as Mat left it: on this platform the look's shader is not replaced.
            EXPECT_TRUE(water->material->shader.empty());
            EXPECT_TRUE(reflex->activeSelf());
            EXPECT_TRUE(probeObj->activeSelf());
            EXPECT_EQ(probe->renderCount, 1);
        }
    }
}

TEST_F(Looks, TheLobbySceneCarriesItsLook) {
    ZoneAndClock zone("UTC0");
    // Registered before the load, so that the scene can be built with these component types.
    RegisterBattleViewComponents(engine::ComponentRegistry::Instance());
    // Nine o'clock is before 13:00, so look 1 is expected.
    ZoneAndClock::At(9, 0, 0);
    engine::SceneManager::LoadScene("NewOutside");
    Frame();
    Frame();
    auto sky = engine::RenderSettings::skybox();
    ASSERT_TRUE(sky);
    EXPECT_EQ(sky->name, "LobbySky1");
    auto* sea = engine::GameObject::Find("LobbyLook/Sea");
    ASSERT_NE(sea, nullptr);
    EXPECT_EQ(sea->GetComponent<engine::Renderer>()->material->name, "LobbyOcean1");
    auto* sun = engine::GameObject::Find("LobbyLook/Directional Light")->GetComponent<engine::Light>();
    EXPECT_FLOAT_EQ(sun->intensity, 0.9f);
}

// A battle scene as the battle loads it: the look of the hour at start, the
// sea's waves on the look's water every frame, the blur off on the battle
// camera until a shake, and the capture camera over it while a capture is held.
TEST_F(Looks, TheBattleSceneCarriesItsLookItsSeaAndItsCaptureCamera) {
    ZoneAndClock zone("UTC0");
    struct HeldCapture {
        // Saves the hook on entry and restores it on the way out, also when a failed ASSERT
        // returns early. The move leaves the hook itself in no particular state, so it is cleared
        // explicitly below.
        decltype(FlowSeam::heldScreenShoot) saved = std::move(FlowSeam::heldScreenShoot);
        ~HeldCapture() { FlowSeam::heldScreenShoot = std::move(saved); }
    } held;
    FlowSeam::heldScreenShoot = nullptr;
    RegisterBattleHudComponents(engine::ComponentRegistry::Instance());
    RegisterBattleScenes();
    struct Case {
        int hour, index;
    };
    // The scene is loaded three times without an engine reset, once for each look. The clock is
    // set before each load because the look is chosen at start. Everything after the loop runs on
    // the last load, at 17:00 with look 2.
    for (const Case c : {Case{9, 0}, Case{23, 1}, Case{17, 2}}) {
        SCOPED_TRACE(c.hour);
        ZoneAndClock::At(c.hour, 0, 0);
        ASSERT_TRUE(engine::SceneManager::LoadScene("battelSea_1"));
        Frame();
        EXPECT_EQ(ShownLook(), c.index);
        auto* water = engine::GameObject::Find("BattleLook/Sea")->GetComponent<engine::Renderer>();
        ASSERT_TRUE(water->material);
        EXPECT_EQ(water->material->name, "BattleOcean" + std::to_string(c.index));
        EXPECT_EQ(water->material->shader, "Tarnwick/TarnwickOceanLow");
    }
    // The battle's object pool: the scene's manager, its common shells made with the scene.
    auto* poolObj = engine::GameObject::Find("PrefabManager");
    ASSERT_TRUE(poolObj);
    ASSERT_TRUE(PrefabManager::instance);
    // After three loads the static instance must be the manager of the current scene, not one left
    // from an earlier load.
    EXPECT_EQ(PrefabManager::instance, poolObj->GetComponent<PrefabManager>());
    ASSERT_TRUE(PrefabManager::instance->sp);
    engine::PrefabPool* shells = PrefabManager::instance->sp->GetPrefabPool("Bullet");
    ASSERT_TRUE(shells);
    EXPECT_EQ(shells->despawnedCount(), 16);
    EXPECT_TRUE(shells->cullDespawned);
    // The limit equals the number of shells made with the scene, so culling leaves that first
    // stock whole.
    EXPECT_EQ(shells->cullAbove, 16);
    auto* water = engine::GameObject::Find("BattleLook/Sea")->GetComponent<engine::Renderer>();
    auto* probe = engine::GameObject::Find("BattleLook/Reflection Probe")->GetComponent<engine::ReflectionProbe>();
    EXPECT_EQ(water->material->GetTexture("_SkyCube"), probe->texture);
    const engine::Vector4 w1 = water->material->GetVector("_WaveDir");
    Frame();
    const engine::Vector4 w2 = water->material->GetVector("_WaveDir");
    EXPECT_NEAR(w2.x, 0.0f, 1e-5f);  // flowing along -z
    EXPECT_FLOAT_EQ(w2.y, 1.0f);
    EXPECT_NEAR(w2.z, -1.0f, 1e-5f);
    // The w component carries the wave's travel: 0.1 * 0.1 / 0.5 adds 0.02 in this one frame.
    EXPECT_NEAR(w2.w - w1.w, 0.1f * 0.1f / 0.5f, 1e-5f);  // frame time * flow speed / wave scale
    auto* sun = engine::GameObject::Find("BattleLook/Directional Light")->GetComponent<engine::Light>();
    const engine::Vector4 toSun = engine::Shader::GetGlobalVector("_GlobalLightDir");
    EXPECT_TRUE(engine::Approximately({toSun.x, toSun.y, toSun.z}, -sun->transform().forward(), 1e-5f));
    EXPECT_TRUE(engine::Shader::IsKeywordEnabled("GLOBAL_SETTING_HIGH"));

    auto* ui = engine::GameObject::Find("BattleUI");
    auto* battleCam = ui->GetComponent<engine::Camera>();
    EXPECT_EQ(engine::Camera::main(), battleCam);
    auto* blur = ui->GetComponent<TarnwickBlur>();
    ASSERT_TRUE(blur);
    EXPECT_FALSE(blur->enabled());
    // The shake is what turns the blur on; it is switched off again below, before the cameras are
    // rendered.
    ui->GetComponent<CameraFllow>()->ShakeCamera(6.0f, false, false);
    EXPECT_TRUE(blur->enabled());
    ui->GetComponent<CameraFllow>()->SetBlurFx(false);

    auto* maskCam = engine::GameObject::Find("MaskCamera")->GetComponent<engine::Camera>();
    auto* mirror = engine::GameObject::Find("BattleLook/SeaReflex")->GetComponent<TarnwickReflection>();
    // The order matters: the mask camera draws after the battle camera, so a held capture covers
    // the battle and without one the battle picture stays.
    auto renderBoth = [&] {
        battleCam->Render();
        maskCam->Render();
        return engine::Graphics::screenContent();
    };
    EXPECT_EQ(renderBoth(), "camera:BattleUI");
    // One entry after both cameras have rendered: the sea's mirror was set up for the battle
    // camera alone.
    EXPECT_EQ(mirror->m_ReflectionCameras.size(), 1u) << "the capture camera draws no sea of its own";
    auto shot = std::make_shared<engine::Texture>();
    shot->name = "ScreenShoot";
    FlowSeam::heldScreenShoot = [shot] { return shot; };
    EXPECT_EQ(renderBoth(), "ScreenShoot");
    FlowSeam::heldScreenShoot = nullptr;
    EXPECT_EQ(renderBoth(), "camera:BattleUI");

    // The HUD's mask release: a second after the own ship shows, its start interface is
    // built, the capture dropped and the mask camera hidden; only once.
    struct DropHook {
        decltype(FlowSeam::destoryShoot) saved = std::move(FlowSeam::destoryShoot);
        ~DropHook() { FlowSeam::destoryShoot = std::move(saved); }
    } dropHook;
    int dropped = 0;
    // Takes the place of the real release: it counts the calls and empties the hook, so that the
    // mask camera has nothing more to show. It holds dropped by reference, and dropHook puts the
    // old function back at the end of the test.
    FlowSeam::destoryShoot = [&] {
        ++dropped;
        FlowSeam::heldScreenShoot = nullptr;
    };
    FlowSeam::heldScreenShoot = [shot] { return shot; };
    auto* hud = engine::GameObject::Find("UI Root/BatUI")->GetComponent<BatUISource>();
    ASSERT_TRUE(hud);
    bool built = false;
    hud->DisMaskBg([&] { built = true; });
    // Only 0.1 of the one second has passed, so the capture must still cover the battle.
    Frame();
    EXPECT_FALSE(built);
    EXPECT_EQ(renderBoth(), "ScreenShoot");
    // Ten more frames make 1.1 seconds in all, just past the delay.
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_TRUE(built);
    EXPECT_EQ(dropped, 1);
    EXPECT_FALSE(maskCam->gameObject().activeSelf());  // it no longer draws over the battle
    battleCam->Render();
    EXPECT_EQ(engine::Graphics::screenContent(), "camera:BattleUI");
    FlowSeam::heldScreenShoot = [shot] { return shot; };  // a later capture (the next scene's) stays
    hud->DisMaskBg(nullptr);
    // The same 1.1 seconds again, long enough for a second release to show up in the count if
    // there were one.
    for (int i = 0; i < 11; ++i) Frame();
    EXPECT_EQ(dropped, 1);
    FlowSeam::heldScreenShoot = nullptr;
}

}  // namespace
