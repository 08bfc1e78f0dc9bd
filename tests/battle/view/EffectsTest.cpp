// Picture and water effects: their blits, temporaries and shader values, the
// sea's mirror and wave direction, a ship's splash and its flag.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "battle/view/CameraFllow.h"
#include "battle/view/ImageEffects.h"
#include "battle/view/ViewComponents.h"
#include "core/GameCoreSeam.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Render.h"
#include "widgets/Atlas.h"

namespace {

using engine::BlitRecord;
using engine::Graphics;
using engine::RenderTexture;

// Draws picture and water effects by hand in a simulated engine and checks the records left
// behind. Each test builds its objects, runs a frame so that Start has happened, then calls
// OnRenderImage directly or renders through a camera. Blits are logged with their names, sizes,
// shader and pass, and a texture's content string tells what was drawn into it. The mirror tests
// extend the fixture with a main camera and a sea, and the splash and flag tests step time with
// Tick and read the objects afterwards. Engine state is shared by the whole process, so the
// fixture resets it before a test and shuts it down after.
class Effects : public ::testing::Test {
protected:
    void SetUp() override { engine::Engine::Reset({}); }
    void TearDown() override {
        // The hook is a static that the engine's reset does not own here. Left set, it would hand
        // one test's capture to the next and keep that texture alive.
        FlowSeam::heldScreenShoot = nullptr;
        engine::Engine::Shutdown();
    }
    // The camera's picture as the image-effect callback hands it over.
    static std::shared_ptr<RenderTexture> Picture(int w, int h) {
        auto t = std::make_shared<RenderTexture>(w, h, 24);
        t->name = "src";
        // A shader blit wraps its source's content as shader#pass(content), while a plain copy
        // passes it on unchanged. Starting from "scene" therefore lets a test read from the target
        // how the picture got there.
        t->content = "scene";
        return t;
    }
    static std::shared_ptr<RenderTexture> Dest(int w, int h) {
        auto t = std::make_shared<RenderTexture>(w, h);
        t->name = "dst";
        return t;
    }
    // Adds the component, runs one frame and then empties the blit log, so a test counts its own
    // draws alone. Fields that Start may set should be changed after this returns. The frame runs
    // the whole engine, so components made earlier advance too.
    template <class T>
    static T* Started(engine::GameObject* obj) {
        auto* c = obj->AddComponent<T>();
        engine::Engine::Get().Tick(1.0 / 30);  // Start
        Graphics::ClearBlits();
        return c;
    }
};

// The chain is source to A, A to B, B to C, then source to target with C bound as _Bloom. An
// eighth of 1920x1080 is 240x135, the size checked for the first temporary.
TEST_F(Effects, BloomRunsItsFourPassesOnEighthSizeTemporariesAndReleasesThem) {
    auto* bloom = Started<TarnwickBloom>(engine::GameObject::Create("Cam"));
    ASSERT_TRUE(bloom->enabled());
    EXPECT_EQ(bloom->rtFormat, engine::RenderTextureFormat::RGB565);
    auto src = Picture(1920, 1080);
    auto dst = Dest(1920, 1080);
    bloom->OnRenderImage(src.get(), dst.get());

    const auto& b = Graphics::blits();
    ASSERT_EQ(b.size(), 4u);
    const int passes[] = {0, 1, 2, 3};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(b[i].pass, passes[i]);
        EXPECT_EQ(b[i].shader, "Tarnwick/ImageEffect/TarnwickBloom");
    }
    EXPECT_EQ(b[0].source, "src");
    EXPECT_EQ(b[0].dstWidth, 240);
    EXPECT_EQ(b[0].dstHeight, 135);
    // Temporaries are matched by name: a pass reads the right texture when its source name equals
    // the previous pass's target name.
    EXPECT_EQ(b[1].source, b[0].dest);  // A -> B
    EXPECT_EQ(b[2].source, b[1].dest);  // B -> C
    EXPECT_EQ(b[3].source, "src");
    EXPECT_EQ(b[3].dest, "dst");
    // A temporary still counted here would mean a texture leaked on every frame drawn.
    EXPECT_EQ(RenderTexture::temporariesInUse(), 0);
    auto* m = bloom->BloomMaterial.get();
    EXPECT_EQ(m->GetTexture("_Bloom")->name, b[2].dest);
    const engine::Vector4 p = m->GetVector("_Parameter");
    EXPECT_FLOAT_EQ(p.x, 1.5f);
    EXPECT_FLOAT_EQ(p.z, 0.75f);
    // Written as the same float subtraction, about 0.55, so that rounding matches. The y component
    // is left unchecked.
    EXPECT_FLOAT_EQ(p.w, 0.8f - 0.25f);
    EXPECT_EQ(m->GetColor("_ColorMix"), (engine::Color{1, 1, 1, 1}));
    // Only the source is wrapped, so the string shows pass 3 over the untouched scene. The bloom
    // texture does not appear in it, which is why _Bloom is checked separately.
    EXPECT_EQ(dst->content, "Tarnwick/ImageEffect/TarnwickBloom#3(scene)");

    // A device without RGB565 targets gets the default format.
    engine::SystemInfo::caps().rgb565 = false;
    // The component is already started, so this draw shows that the format is chosen again while
    // drawing and not just once at Start.
    bloom->OnRenderImage(src.get(), dst.get());
    EXPECT_EQ(bloom->rtFormat, engine::RenderTextureFormat::Default);
}

TEST_F(Effects, PassThroughsCopyThePictureUnchanged) {
    struct Case {
        const char* what;
        // The factory returns the base type, so one loop can drive different effects. The
        // strengths are zeroed after Started, once the effect has passed its Start.
        std::function<engine::ImageEffect*(engine::GameObject*)> make;
    };
    const Case cases[] = {
        {"bloom threshold 0", [](engine::GameObject* o) { auto* b = Started<TarnwickBloom>(o); b->threshold = 0; return b; }},
        {"bloom intensity 0", [](engine::GameObject* o) { auto* b = Started<TarnwickBloom>(o); b->intensity = 0; return b; }},
        {"blur size 0", [](engine::GameObject* o) { auto* b = Started<TarnwickBlur>(o); b->blurSize = 0; return b; }},
        {"fog stage", [](engine::GameObject* o) { return Started<TarnwickSkyFog>(o); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Engine and blit log are shared by the cases. Started empties the log for each one, which
        // is what makes a count of exactly one blit valid on every turn of the loop.
        auto* fx = c.make(engine::GameObject::Create("Cam"));
        auto src = Picture(640, 360);
        auto dst = Dest(640, 360);
        fx->OnRenderImage(src.get(), dst.get());
        ASSERT_EQ(Graphics::blits().size(), 1u);
        // An empty shader name marks a plain copy. One copy is still required, because with no
        // blit at all the target would stay empty.
        EXPECT_TRUE(Graphics::blits()[0].shader.empty());
        EXPECT_EQ(dst->content, "scene");
        EXPECT_EQ(RenderTexture::temporariesInUse(), 0);
    }
}

TEST_F(Effects, BlurDownSamplesThenRunsTwoIterationsAtFullSize) {
    auto* blur = Started<TarnwickBlur>(engine::GameObject::Create("Cam"));
    blur->blurSize = 1.0f;
    auto src = Picture(1920, 1080);
    auto dst = Dest(1920, 1080);
    blur->OnRenderImage(src.get(), dst.get());
    const auto& b = Graphics::blits();
    ASSERT_EQ(b.size(), 4u);
    // With a blur size of 1, the down-sample taps at 1.0 and the two iterations at 0.5 and 1.5.
    // The fourth blit has no taps, so the loop stops at three.
    const float taps[] = {1.0f, 0.5f, 1.5f};
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(b[i].offsets.size(), 4u);
        const float o = taps[i];
        // The four taps are the corners of a square of half side o, walked in this fixed order.
        // For o = 0.5 the first is (-0.5, -0.5) and the third (0.5, 0.5).
        EXPECT_EQ(b[i].offsets[0], (engine::Vector2{-o, -o}));
        EXPECT_EQ(b[i].offsets[1], (engine::Vector2{-o, o}));
        EXPECT_EQ(b[i].offsets[2], (engine::Vector2{o, o}));
        EXPECT_EQ(b[i].offsets[3], (engine::Vector2{o, -o}));
        EXPECT_EQ(b[i].dstWidth, 1920);
        EXPECT_EQ(b[i].dstHeight, 1080);
    }
    EXPECT_TRUE(b[3].shader.empty());  // the last temporary copied out
    EXPECT_EQ(b[3].dest, "dst");
    EXPECT_EQ(RenderTexture::temporariesInUse(), 0);
    // Three intermediate pictures fit in two textures: once the second is written the first can be
    // given back and reused for the third. A count of three would mean releases come too late.
    EXPECT_LE(RenderTexture::temporariesMade(), 2);  // released ones are taken again
}

TEST_F(Effects, DarkeningHandsItsStrengthToTheShaderAndDropsItsMaterialWhenOff) {
    auto* dark = Started<FlipDark>(engine::GameObject::Create("Cam"));
    dark->darkStrength = 0.25f;
    auto src = Picture(100, 100);
    auto dst = Dest(100, 100);
    dark->OnRenderImage(src.get(), dst.get());
    ASSERT_TRUE(dark->mat);
    EXPECT_TRUE(dark->mat->hidden);
    EXPECT_FLOAT_EQ(dark->mat->GetFloat("_DarkStrength"), 0.25f);
    // The -1 is the pass number recorded for this blit, in contrast to the bloom, which names its
    // passes 0 to 3.
    EXPECT_EQ(dst->content, "Tarnwick/ImageEffect/FlipDark#-1(scene)");
    dark->SetEnabled(false);
    // Switching the component off must let go of the material it made, since the component holds
    // it in its own field.
    EXPECT_FALSE(dark->mat);
}

TEST_F(Effects, EffectsSwitchThemselvesOffWhereTheDeviceCannotRunThem) {
    // The capability has to go before the components are added, because their support check has
    // run by the end of the frame inside Started.
    engine::SystemInfo::caps().imageEffects = false;
    auto* obj = engine::GameObject::Create("Cam");
    auto* bloom = Started<TarnwickBloom>(obj);
    auto* blur = Started<TarnwickBlur>(obj);
    auto* dark = Started<FlipDark>(obj);
    EXPECT_FALSE(bloom->enabled());
    EXPECT_FALSE(blur->enabled());
    EXPECT_FALSE(dark->enabled());
    // Asked to draw anyway, the bloom still hands the picture on.
    auto src = Picture(64, 64);
    auto dst = Dest(64, 64);
    // The direct call bypasses the enabled flag. Even without support the effect must copy, or
    // whoever draws next would get an empty picture.
    bloom->OnRenderImage(src.get(), dst.get());
    EXPECT_EQ(dst->content, "scene");
}

TEST_F(Effects, TheCameraRunsItsEffectsInOrderIntoTheScreen) {
    engine::Screen::SetResolution(1280, 720);
    auto* obj = engine::GameObject::Create("Cam");
    auto* cam = obj->AddComponent<engine::Camera>();
    auto* fog = obj->AddComponent<TarnwickSkyFog>();
    auto* dark = obj->AddComponent<FlipDark>();
    // Started is not used here: camera and effects are added first, so that they start together in
    // a single frame.
    engine::Engine::Get().Tick(1.0 / 30);
    EXPECT_NE(cam->depthTextureMode & engine::DepthTextureDepth, 0u);
    EXPECT_TRUE(fog->fogMaterial);
    dark->darkStrength = 1.0f;
    cam->Render();
    // The fog stage runs first but only copies, so it leaves no trace in the string. The darkening
    // then wraps the camera's own picture, "camera:Cam", on its way to the screen.
    EXPECT_EQ(Graphics::screenContent(), "Tarnwick/ImageEffect/FlipDark#-1(camera:Cam)");
    EXPECT_EQ(RenderTexture::temporariesInUse(), 0);
}

TEST_F(Effects, TheCaptureCameraShowsTheHeldCaptureAndOtherwiseWritesNothing) {
    auto* cap = Started<ScreenShootCamera>(engine::GameObject::Create("Cam"));
    auto src = Picture(320, 180);
    auto dst = Dest(320, 180);
    // The marker proves that nothing is written without a capture. Unlike the bloom, this
    // component does not fall back to copying its source.
    dst->content = "before";
    cap->OnRenderImage(src.get(), dst.get());
    EXPECT_EQ(dst->content, "before");
    EXPECT_TRUE(Graphics::blits().empty());
    auto shot = std::make_shared<engine::Texture>();
    shot->name = "ScreenShoot";
    // The lambda holds its own shared pointer, so the hook keeps the capture alive until TearDown
    // clears it. A plain texture shows up in the target's content under its name.
    FlowSeam::heldScreenShoot = [shot] { return shot; };
    cap->OnRenderImage(src.get(), dst.get());
    EXPECT_EQ(dst->content, "ScreenShoot");
}

TEST_F(Effects, TheCameraDrivesItsBlurEffect) {
    auto* obj = engine::GameObject::Create("Cam");
    auto* blur = obj->AddComponent<TarnwickBlur>();
    auto* cam = obj->AddComponent<CameraFllow>();
    // No frame has run yet, so the camera must reach the blur on its object without waiting for
    // Start.
    cam->SetBlurFx(true);
    EXPECT_TRUE(blur->enabled());
    EXPECT_FLOAT_EQ(blur->blurSize, 1.0f);
    // Turning the grey picture on takes the blur away, although SetBlurFx(false) was not called.
    cam->UpdateCameraGray(true);
    EXPECT_FALSE(blur->enabled());
}

// --- the mirror ---------------------------------------------------------------------------------

class Mirror : public Effects {
protected:
    void SetUp() override {
        Effects::SetUp();
        engine::Screen::SetResolution(1280, 720);
        auto* camObj = engine::GameObject::Create("Main Camera");
        camObj->transform().SetPosition({3, 12, -25});
        camObj->transform().SetEulerAngles({25, 10, 0});
        main = camObj->AddComponent<engine::Camera>();
        water = Water("Sea", 2.0f);
        engine::Engine::Get().Tick(1.0 / 30);
    }
    // Each sea gets its own material, set before the reflection component is added. The tests
    // later read _Distortion and _ReflectionTex from it, and two seas sharing one material would
    // overwrite each other's texture.
    TarnwickReflection* Water(const char* name, float height) {
        auto* sea = engine::GameObject::Create(name);
        sea->transform().SetPosition({0, height, 0});
        auto* r = sea->AddComponent<engine::Renderer>();
        r->material = std::make_shared<engine::Material>(engine::Shader::Find("Tarnwick/TarnwickOcean"));
        return sea->AddComponent<TarnwickReflection>();
    }
    // Reflection cameras are keyed by the instance ID of the camera that looks at the water. A
    // null result means this water has drawn no reflection for the main camera.
    engine::Camera* ReflCam(TarnwickReflection* w) {
        auto it = w->m_ReflectionCameras.find(main->GetInstanceID());
        return it == w->m_ReflectionCameras.end() ? nullptr : it->second.get();
    }
    engine::Camera* main = nullptr;
    TarnwickReflection* water = nullptr;
};

TEST_F(Mirror, AReflectionMirrorsTheEyeAboutTheWaterAndNearPlanesOnIt) {
    auto* mat = water->GetComponent<engine::Renderer>()->material.get();
    EXPECT_FLOAT_EQ(mat->GetFloat("_Distortion"), 0.08f);
    main->Render();
    auto* refl = ReflCam(water);
    ASSERT_NE(refl, nullptr);
    // The camera stays disabled so that the frame loop does not render it by itself. The water
    // renders it by hand, once for this view.
    EXPECT_FALSE(refl->enabled());
    EXPECT_EQ(refl->renderCount, 1);

    // A true mirror about the plane at the water's height plus the clip offset.
    const float h = 2.0f + water->m_ClipPlaneOffset;
    // Mirroring keeps x and z and sends y to 2h - y. With a clip offset d, h is 2 + d, so a point
    // at height 5 lands at 2d - 1 and the eye at 12 lands at 2d - 8.
    EXPECT_TRUE(engine::Approximately(water->reflectionMatrix.MultiplyPoint({1, 5, 2}), {1, 2 * h - 5, 2}));
    EXPECT_TRUE(engine::Approximately(refl->lastRender.position, {3, 2 * h - 12, -25}, 1e-3f));
    // A mirror reverses the winding of triangles, so culling is inverted for this render. The next
    // check matters as much: the flag is global, and left on it would turn later cameras' faces
    // inside out.
    EXPECT_TRUE(refl->lastRender.invertCulling);
    EXPECT_FALSE(engine::GL::invertCulling());
    // Bit 4 of the mask is clear, so objects on layer 4 are left out of the reflection.
    EXPECT_EQ(refl->lastRender.cullingMask & (1 << 4), 0);
    // The mirrored eye is used only for the render itself. Afterwards the camera's transform
    // stands where the main camera does.
    EXPECT_TRUE(engine::Approximately(refl->transform().position(), main->transform().position()));
    EXPECT_EQ(engine::QualitySettings::pixelLightCount(), 4);  // restored

    // The oblique projection puts the water plane on the near plane (NDC z = -1).
    const engine::Matrix4x4 clip = refl->lastRender.projection * refl->lastRender.worldToCamera;
    // Three points that are not on one line are needed to fix a plane. With fewer, a near plane
    // tilted against the water could pass as well.
    for (engine::Vector3 p : {engine::Vector3{0, h, 0}, engine::Vector3{10, h, 30}, engine::Vector3{-7, h, 12}}) {
        const engine::Vector4 c = clip * engine::Vector4{p.x, p.y, p.z, 1};
        EXPECT_NEAR(c.z / c.w, -1.0f, 1e-3f);
    }

    auto tex = std::dynamic_pointer_cast<RenderTexture>(mat->GetTexture("_ReflectionTex"));
    ASSERT_TRUE(tex);
    // The material must sample the very texture the reflection was drawn into, so the pointers are
    // compared and not just the sizes.
    EXPECT_EQ(tex, refl->lastRender.target);
    EXPECT_EQ(tex->width, 256);
    EXPECT_EQ(tex->depth, 16);
    EXPECT_TRUE(tex->isPowerOfTwo);
    EXPECT_EQ(tex->name, "__MirrorReflection" + std::to_string(water->GetInstanceID()));
}

TEST_F(Mirror, TheMatrixIsKeptWhileTheWaterStaysAndTheTextureFollowsItsSize) {
    main->Render();
    auto first = water->m_ReflectionTexture;
    main->Render();
    // Four renders in this test give two matrix builds: one at first and one after the move to
    // height 3. A new texture size replaces the texture but leaves the matrix alone.
    EXPECT_EQ(water->matrixBuilds, 1);
    EXPECT_EQ(water->m_ReflectionTexture, first);
    water->m_TextureSize = 128;
    main->Render();
    EXPECT_NE(water->m_ReflectionTexture, first);
    EXPECT_EQ(water->m_ReflectionTexture->width, 128);
    water->transform().SetPosition({0, 3, 0});
    main->Render();
    EXPECT_EQ(water->matrixBuilds, 2);
    EXPECT_EQ(water->m_ReflectionCameras.size(), 1u);
}

// While one water's reflection camera renders, it sees the other water too. Without the shared
// guard that water would start a reflection for that camera, and so on without end. The guard must
// be down again afterwards, or later reflections would be skipped.
TEST_F(Mirror, AReflectionCameraSeeingAnotherWaterStartsNoReflectionOfItsOwn) {
    auto* second = Water("Lake", 2.0f);
    engine::Engine::Get().Tick(1.0 / 30);
    main->Render();
    ASSERT_NE(ReflCam(water), nullptr);
    ASSERT_NE(ReflCam(second), nullptr);
    EXPECT_EQ(ReflCam(water)->renderCount, 1);
    EXPECT_EQ(ReflCam(second)->renderCount, 1);
    EXPECT_EQ(second->m_ReflectionCameras.size(), 1u);  // none for the first water's reflection camera
    EXPECT_FALSE(TarnwickReflection::s_InsideRendering);
}

TEST_F(Mirror, SwitchedOffItDropsItsTextureAndCameras) {
    main->Render();
    engine::Ref<engine::Camera> refl = ReflCam(water);
    water->SetEnabled(false);
    // A frame runs between the switch and the checks, so destruction that waits for the end of a
    // frame is done. The handle to the camera then reads as empty.
    engine::Engine::Get().Tick(1.0 / 30);
    EXPECT_FALSE(water->m_ReflectionTexture);
    EXPECT_TRUE(water->m_ReflectionCameras.empty());
    EXPECT_FALSE(refl);
}

// --- the sea and the splash ----------------------------------------------------------------------

TEST_F(Effects, TheSeaFlowsAlongItsDirection) {
    struct Case {
        float deg;
        engine::Vector2 dir;
    };
    const Case cases[] = {{0, {0, 1}}, {90, {1, 0}}, {180, {0, -1}}, {270, {-1, 0}}, {360, {0, 1}}};
    for (const auto& c : cases) {
        // The angle runs clockwise from +y, giving (sin, cos): 90 degrees is (1, 0). The tolerance
        // is needed because the cosine of 90 degrees is not exactly zero in floats.
        const engine::Vector2 v = TarnwickWater::FlowDir(c.deg);
        EXPECT_NEAR(v.x, c.dir.x, 1e-5f) << c.deg;
        EXPECT_NEAR(v.y, c.dir.y, 1e-5f) << c.deg;
    }
    auto* sea = engine::GameObject::Create("Sea");
    auto* r = sea->AddComponent<engine::Renderer>();
    r->material = std::make_shared<engine::Material>();
    auto* probe = engine::GameObject::Create("Probe")->AddComponent<engine::ReflectionProbe>();
    auto* w = sea->AddComponent<TarnwickWater>();
    w->render = r;
    w->probe = probe;
    for (int i = 0; i < 10; ++i) engine::Engine::Get().Tick(0.1);
    EXPECT_EQ(r->material->GetTexture("_SkyCube"), probe->texture);
    const engine::Vector4 wave = r->material->GetVector("_WaveDir");
    EXPECT_NEAR(wave.x, 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(wave.y, 1.0f);
    EXPECT_NEAR(wave.z, -1.0f, 1e-5f);
    // Ten ticks of 0.1 s make one second, so the expected travel is 1.0 * 0.1 / 0.5 = 0.2. In x
    // and z the vector holds the direction with its second part negated: (0, 1) is stored as 0 and
    // -1.
    EXPECT_NEAR(wave.w, 1.0f * 0.1f / 0.5f, 1e-4f);  // one second of flow
    // A new angle turns the flow on the next frame.
    w->flowDirection = 90.0f;
    engine::Engine::Get().Tick(0.1);
    const engine::Vector4 turned = r->material->GetVector("_WaveDir");
    EXPECT_NEAR(turned.x, 1.0f, 1e-5f);
    EXPECT_NEAR(turned.z, 0.0f, 1e-5f);
}

TEST_F(Effects, ASplashStartsAThirdOfASecondAfterTheShipShowsAndALaterHideDoesNotCancelIt) {
    auto* root = engine::GameObject::Create("WaterEffect");
    auto* child = engine::GameObject::Create("Splash", &root->transform());
    child->AddComponent<engine::ParticleSystem>();
    auto* fx = root->AddComponent<WaterEffect>();
    // The particle child exists before the component is added, and it is found without a frame
    // having run.
    ASSERT_EQ(fx->particles.size(), 1u);
    fx->StopEffect();
    EXPECT_FALSE(child->activeSelf());
    fx->SetEffectActive(true);
    engine::Engine::Get().Tick(0.2f);
    fx->SetEffectActive(false);
    EXPECT_FALSE(child->activeSelf());
    // The two ticks add up to 0.4 s, past the third of a second. The hide at 0.2 s changed nothing
    // about the pending start, so the splash appears now.
    engine::Engine::Get().Tick(0.2f);
    EXPECT_TRUE(child->activeSelf());
}

// The levelled local rotation of a splash holder under a hull turned to `pr`,
// from the local rotation it had: its world rotation keeps the hull's yaw
// alone, then takes the pitch and roll of that as its local rotation (worked
// out here from the Euler angles themselves).
engine::Quaternion Levelled(engine::Quaternion pr, engine::Quaternion local) {
    // Only the yaw of the holder's world rotation survives, and it is then expressed under the
    // hull. For a hull pitched by 10 degrees and an unturned holder the yaw is 0 and the result is
    // a pitch of -10, which cancels the hull's.
    const float yaw = (pr * local).eulerYaw();
    const engine::Vector3 l =
        (engine::Quaternion::Inverse(pr) * engine::Quaternion::Euler({0.0f, yaw, 0.0f})).eulerPitchRoll();
    return engine::Quaternion::Euler({l.x, 0.0f, l.z});
}

// Compares components, so it is stricter than an angle: q and -q are the same rotation, yet they
// count as far apart.
float Apart(engine::Quaternion a, engine::Quaternion b) {
    return std::max({std::fabs(a.x - b.x), std::fabs(a.y - b.y), std::fabs(a.z - b.z), std::fabs(a.w - b.w)});
}

// The splash under a rocking hull, frame after frame.
TEST_F(Effects, ASplashUnderARockingHullIsLevelledEveryFrame) {
    auto* hull = engine::GameObject::Create("uShip");
    auto* root = engine::GameObject::Create("WaterEffect", &hull->transform());
    auto* splash = engine::GameObject::Create("Splash", &root->transform())->AddComponent<engine::ParticleSystem>();
    splash->SetLoop(true);
    splash->Play();
    root->AddComponent<WaterEffect>();
    // pitch, yaw, roll of the hull: small rocks, either sign, yaws all round
    // (through 0, 180 and 360), a deep list and a hull nearly on end.
    const engine::Vector3 poses[] = {{0, 0, 0},        {1.5f, 30, -2},   {-3, 179.9f, 4},   {2, 180, -1},
                                     {-0.5f, 359.99f, 0.25f}, {4, -90, 3}, {0.001f, 0.002f, -0.001f},
                                     {10, 250, -35},   {89.995f, 45, 0}, {-12, 135, 170}};
    for (const auto& p : poses) {
        hull->transform().SetLocalRotation(engine::Quaternion::Euler(p));
        // Must be worked out before the tick, because the levelled rotation depends on the local
        // rotation the frame starts from.
        const engine::Quaternion want = Levelled(hull->transform().rotation(), root->transform().localRotation());
        engine::Engine::Get().Tick(1.0f / 30.0f);
        const engine::Quaternion got = root->transform().localRotation();
        EXPECT_LT(Apart(got, want), 2e-6f)
            << "hull (" << p.x << ", " << p.y << ", " << p.z << "): (" << got.x << ", " << got.y << ", " << got.z
            << ", " << got.w << ") against (" << want.x << ", " << want.y << ", " << want.z << ", " << want.w << ")";
    }
}

// While no particle shows (a splash switched on that never played, one played
// out, or one hidden) the holder is left as it stands under the rocking hull,
// and its component out of the frame loop; the frame a splash plays or shows
// again it is level again, and so on while it plays.
TEST_F(Effects, ASplashThatShowsNothingLeavesItsHolderAsItStands) {
    auto* hull = engine::GameObject::Create("uShip");
    auto* root = engine::GameObject::Create("WaterEffect", &hull->transform());
    auto* splash = engine::GameObject::Create("Splash", &root->transform())->AddComponent<engine::ParticleSystem>();
    splash->duration = 0.5f;
    auto* fx = root->AddComponent<WaterEffect>();
    // One frame under the hull rocked to (pitch, yaw, roll); true when the
    // holder's local rotation is then the levelled one for the local rotation
    // it had, false when it is left as it was (and fails the test otherwise).
    auto frame = [&](float pitch, float yaw, float roll) {
        hull->transform().SetLocalRotation(engine::Quaternion::Euler({pitch, yaw, roll}));
        const engine::Quaternion before = root->transform().localRotation();
        const engine::Quaternion want = Levelled(hull->transform().rotation(), before);
        engine::Engine::Get().Tick(0.1);
        const engine::Quaternion got = root->transform().localRotation();
        // Exact equality stands for "not touched", so successive calls need different hull poses.
        // With a repeated pose an already level holder could look as if it had been skipped.
        if (got == before) return false;
        EXPECT_LT(Apart(got, want), 2e-6f);
        return true;
    };
    EXPECT_FALSE(frame(3, 40, -2));  // switched on, never played
    splash->Play();
    EXPECT_TRUE(frame(-2, 60, 4));
    EXPECT_TRUE(frame(1, 80, -3));  // still playing
    // At 0.1 s a frame, a splash of 0.5 s is over within this limit of six. The pose repeats, so
    // the returned value is ignored.
    for (int i = 0; i < 6 && !splash->isStopped(); ++i) frame(2, 80, -1);
    ASSERT_TRUE(splash->isStopped());
    EXPECT_FALSE(frame(4, 120, 2));  // played out
    EXPECT_FALSE(frame(-1, 130, 3));
    EXPECT_TRUE(fx->loopIdle());
    splash->Play();
    EXPECT_TRUE(frame(-3, 150, -1));
    // Hidden while it plays, then shown again.
    splash->SetLoop(true);
    splash->gameObject().SetActive(false);
    EXPECT_FALSE(frame(2, 160, 1));
    EXPECT_FALSE(frame(-2, 170, -2));
    EXPECT_TRUE(fx->loopIdle());
    splash->gameObject().SetActive(true);
    EXPECT_TRUE(frame(3, 180, 2));
    EXPECT_FALSE(fx->loopIdle());
    // A play asked for while idle comes a third of a second later, as on a fresh ship.
    fx->StopEffect();
    EXPECT_FALSE(frame(1, 190, -1));
    ASSERT_TRUE(fx->loopIdle());
    // The delay of a third of a second spans the frames ending at 0.1, 0.2 and 0.3 s, so three
    // calls find the holder untouched and the fourth, at 0.4 s, finds it level.
    fx->SetEffectActive(true);
    EXPECT_FALSE(frame(-1, 200, 1));
    EXPECT_FALSE(frame(2, 210, -2));
    EXPECT_FALSE(frame(-2, 220, 2));
    EXPECT_TRUE(frame(1, 230, 1));
}

TEST_F(Effects, AFlagCyclesItsMeshesAndShowsItsCountrysSprite) {
    auto* flag = engine::GameObject::Create("flagShip");
    auto* frames = engine::GameObject::Create("Frames", &flag->transform());
    std::vector<std::shared_ptr<engine::Mesh>> meshes;
    for (int i = 0; i < 8; ++i) {
        auto* f = engine::GameObject::Create("f" + std::to_string(i), &frames->transform());
        auto m = std::make_shared<engine::Mesh>();
        m->name = "frame" + std::to_string(i);
        f->AddComponent<engine::MeshFilter>()->sharedMesh = m;
        meshes.push_back(m);
    }
    auto* shown = flag->AddComponent<engine::MeshFilter>();
    auto* cloth = flag->AddComponent<engine::Renderer>();
    auto* af = flag->AddComponent<AnimateFlag>();
    af->meshConainerFBX = frames;
    af->rendererComponent = cloth;
    af->playSpeed = 0.45f;
    engine::Engine::Get().Tick(0.01);  // Start: a random first frame, shown at once
    ASSERT_EQ(af->meshCacheCount, 8);
    const int first = af->currentFrame;
    EXPECT_EQ(shown->sharedMesh, meshes[static_cast<size_t>(first)]);
    for (int step = 1; step <= 9; ++step) {
        // Five ticks give 0.5 s against 0.45 s per mesh. The countdown must restart at each
        // change: if the spare 0.05 s were carried over, nine steps (4.5 s) would show ten
        // changes. The ninth step also wraps past the eighth mesh.
        for (int i = 0; i < 5; ++i) engine::Engine::Get().Tick(0.1);  // one mesh per 0.45 s
        EXPECT_EQ(shown->sharedMesh, meshes[static_cast<size_t>((first + step) % 8)]) << step;
    }
    // Stopped, the countdown runs on: the first frame after Play changes at once.
    af->Stop();
    for (int i = 0; i < 10; ++i) engine::Engine::Get().Tick(0.1);
    const auto held = shown->sharedMesh;
    af->Play();
    // This tick is far shorter than 0.45 s, so the change can come only from a countdown that ran
    // out while the flag was stopped.
    engine::Engine::Get().Tick(0.01);
    EXPECT_NE(shown->sharedMesh, held);

    auto atlas = std::make_shared<widgets::Atlas>();
    atlas->textureWidth = 256;
    atlas->textureHeight = 128;
    widgets::SpriteData us;
    us.name = "US";
    us.x = 64;
    us.y = 32;
    us.width = 64;
    us.height = 32;
    atlas->sprites.push_back(us);
    af->atlas = atlas;
    af->SetFlag("US");
    EXPECT_TRUE(cloth->enabled());
    // The sprite's y counts from the top and the texture's from the bottom: 1 - (32 + 32) / 128 =
    // 0.5, where an unflipped value would be 0.25. In x it is 64 / 256 = 0.25.
    EXPECT_EQ(cloth->material->GetTextureOffset("_MainTex"), (engine::Vector2{0.25f, 0.5f}));
    EXPECT_EQ(cloth->material->GetTextureScale("_MainTex"), (engine::Vector2{0.25f, 0.25f}));
    EXPECT_EQ(cloth->sortingLayerName, "Particles");
    // A name the atlas does not hold hides the cloth, so the previous country's flag does not stay
    // up.
    af->SetFlag("XX");
    EXPECT_FALSE(cloth->enabled());
    // A random spread keeps frame times between 0.1 s and speed + spread.
    af->playSpeed = 0.15f;
    af->playSpeedRandom = 0.2f;
    // The times are drawn at random, so fifty draws are held to the bounds 0.1 and 0.15 + 0.2 =
    // 0.35 instead of one exact value.
    for (int i = 0; i < 50; ++i) {
        af->NextTime();
        EXPECT_GE(af->currentSpeed, 0.1f);
        EXPECT_LE(af->currentSpeed, 0.35f);
    }
}

}  // namespace
