// Picture and water effects as the values their shaders would get.
#include <gtest/gtest.h>

#include "battle/view/CameraFllow.h"
#include "battle/view/ImageEffects.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"

namespace {

class Effects : public ::testing::Test {
protected:
    void SetUp() override { engine::Engine::Reset({}); }
    void TearDown() override { engine::Engine::Shutdown(); }
};

TEST_F(Effects, BlurAndBloomPassesAndTheirPassThroughs) {
    auto* obj = engine::GameObject::Create("Cam");
    auto* blur = obj->AddComponent<TarnwickBlur>();
    blur->blurSize = 0.0f;
    EXPECT_TRUE(blur->Render(1920, 1080).passThrough);
    blur->blurSize = 1.0f;
    const EffectPass p = blur->Render(1920, 1080);
    ASSERT_EQ(p.tapOffsets.size(), 12u);
    EXPECT_FLOAT_EQ(p.tapOffsets[4].y, -0.5f);  // first iteration
    EXPECT_FLOAT_EQ(p.tapOffsets[8].y, -1.5f);  // second iteration
    EXPECT_EQ(p.width, 1920);
    auto* bloom = obj->AddComponent<TarnwickBloom>();
    EXPECT_EQ(bloom->Render(1920, 1080).width, 240);
    EXPECT_EQ(bloom->Render(1920, 1080).height, 135);
    EXPECT_FLOAT_EQ(bloom->Parameter().w, 0.8f - 0.25f);
    bloom->threshold = 0.0f;
    EXPECT_TRUE(bloom->Render(1920, 1080).passThrough);
}

TEST_F(Effects, TheCameraDrivesItsBlurEffect) {
    auto* obj = engine::GameObject::Create("Cam");
    auto* blur = obj->AddComponent<TarnwickBlur>();
    auto* cam = obj->AddComponent<CameraFllow>();
    cam->SetBlurFx(true);
    EXPECT_TRUE(blur->enabled());
    EXPECT_FLOAT_EQ(blur->blurSize, 1.0f);
    cam->UpdateCameraGray(true);
    EXPECT_FALSE(blur->enabled());
}

TEST_F(Effects, TheSeaFlowsAlongItsDirection) {
    const engine::Vector2 back = TarnwickWater::FlowDir(180.0f);
    EXPECT_NEAR(back.x, 0.0f, 1e-6f);
    EXPECT_NEAR(back.y, -1.0f, 1e-6f);
    const engine::Vector2 ahead = TarnwickWater::FlowDir(0.0f);
    EXPECT_NEAR(ahead.y, 1.0f, 1e-6f);
    const engine::Vector2 q = TarnwickWater::FlowDir(90.0f), r = TarnwickWater::FlowDir(270.0f);
    EXPECT_NEAR(q.x, -r.x, 1e-5f);  // a full turn over 0..360
}

TEST_F(Effects, ASplashStartsAThirdOfASecondAfterTheShipShowsAndALaterHideDoesNotCancelIt) {
    auto* root = engine::GameObject::Create("WaterEffect");
    auto* child = engine::GameObject::Create("Splash", &root->transform());
    auto* ps = child->AddComponent<engine::ParticleSystem>();
    auto* fx = root->AddComponent<WaterEffect>();
    ASSERT_EQ(fx->particles.size(), 1u);
    fx->StopEffect();
    EXPECT_FALSE(child->activeSelf());
    fx->SetEffectActive(true);
    engine::Engine::Get().Tick(0.2f);
    fx->SetEffectActive(false);
    EXPECT_FALSE(child->activeSelf());
    engine::Engine::Get().Tick(0.2f);
    EXPECT_TRUE(child->activeSelf());
    (void)ps;
}

}  // namespace

#include "battle/view/ViewComponents.h"
#include "widgets/Widgets.h"

namespace {

TEST_F(Effects, AFlagCyclesItsFramesAndShowsItsCountrysSprite) {
    auto* flag = engine::GameObject::Create("flagShip");
    flag->SetActive(false);
    auto* frames = engine::GameObject::Create("Frames", &flag->transform());
    for (int i = 0; i < 8; ++i) engine::GameObject::Create("f" + std::to_string(i), &frames->transform());
    auto* cloth = flag->AddComponent<engine::Renderer>();
    auto* af = flag->AddComponent<AnimateFlag>();
    af->meshConainerFBX = frames;
    af->rendererComponent = cloth;
    af->playSpeed = 0.5f;
    flag->SetActive(true);
    ASSERT_EQ(af->meshCacheCount, 8);
    const int first = af->currentFrame;
    for (int i = 0; i < 6; ++i) engine::Engine::Get().Tick(0.1f);  // one frame every half second
    EXPECT_EQ(af->currentFrame, (first + 1) % 8);
    int shown = 0;
    for (int i = 0; i < 8; ++i) shown += frames->transform().GetChild(i)->gameObject().activeSelf() ? 1 : 0;
    EXPECT_EQ(shown, 1);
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
    EXPECT_FLOAT_EQ(cloth->material->floats["_MainTex_OffsetX"], 0.25f);
    EXPECT_FLOAT_EQ(cloth->material->floats["_MainTex_OffsetY"], 0.5f);
    EXPECT_FLOAT_EQ(cloth->material->floats["_MainTex_ScaleX"], 0.25f);
    af->SetFlag("XX");
    EXPECT_FALSE(cloth->enabled());
    // A random spread keeps frame times between 0.1 s and speed + spread.
    af->playSpeed = 0.15f;
    af->playSpeedRandom = 0.2f;
    for (int i = 0; i < 50; ++i) {
        af->NextTime();
        EXPECT_GE(af->currentSpeed, 0.1f);
        EXPECT_LE(af->currentSpeed, 0.35f);
    }
}

}  // namespace
