// Effects no screen calls yet: the flash that rises and fades from a screen
// point, the spinning coin that settles on a face, and the self fade.
#include <gtest/gtest.h>

#include "engine/Camera.h"
#include "tests/ui/ShellFixture.h"
#include "ui/BasePanel.h"
#include "ui/CoinRot.h"
#include "ui/UISys.h"
#include "widgets/Tween.h"

namespace {

struct Effects : ShellFixture {
    void SetUp() override {
        ShellFixture::SetUp();
        auto* cam = engine::GameObject::Create("Camera", &rootGo->transform())->AddComponent<engine::Camera>();
        cam->orthographic = true;
        cam->orthographicSize = 1;
        cam->nearClipPlane = -10;
    }
    static engine::Vector2 Screen(engine::Transform& t) { return widgets::EventSystem::WorldToScreen(t.position()); }
};

TEST_F(Effects, AFlashRisesATenthOfTheScreenWhileFadingThenGoes) {
    widgets::Label* l = UISys::FlashText("-120", {300, 200}, 1.0f);
    ASSERT_TRUE(l);
    engine::Ref<engine::GameObject> go(&l->gameObject());
    EXPECT_EQ(l->color, (engine::Color{1, 0, 0, 1}));
    EXPECT_NEAR(Screen(go->transform()).x, 300, 0.5);
    EXPECT_NEAR(Screen(go->transform()).y, 200, 0.5);
    ui.Seconds(0.5);
    ASSERT_TRUE(go);
    // Halfway up the tenth of the 720-pixel screen, half faded.
    EXPECT_NEAR(Screen(go->transform()).y, 200 + 72 / 2.0f, 3);
    EXPECT_NEAR(Screen(go->transform()).x, 300, 0.5);
    EXPECT_NEAR(l->alpha(), 0.5f, 0.06);
    ui.Seconds(0.7);
    EXPECT_FALSE(go);
    // A sprite template that cannot be made flashes nothing.
    EXPECT_EQ(UISys::FlashSprite("NoSuchTemplate", {0, 0}), nullptr);
}

TEST_F(Effects, SetScrPosPlacesUnderAUiRootAndLeavesOthersAlone) {
    auto* inside = engine::GameObject::Create("Inside", &panelGo->transform());
    ASSERT_TRUE(UISys::SetScrPos(inside, {100, 50}));
    EXPECT_NEAR(Screen(inside->transform()).x, 100, 0.5);
    EXPECT_NEAR(Screen(inside->transform()).y, 50, 0.5);
    auto* outside = engine::GameObject::Create("Outside");
    outside->transform().SetPosition({3, 4, 0});
    EXPECT_FALSE(UISys::SetScrPos(outside, {100, 50}));
    EXPECT_EQ(outside->transform().position(), (engine::Vector3{3, 4, 0}));
    EXPECT_FALSE(UISys::SetScrPos(nullptr, {0, 0}));
}

TEST_F(Effects, ACoinSpinsUpSlowsDownAndSettlesOnItsFaceOnce) {
    auto* coin = engine::GameObject::Create("Coin", &panelGo->transform())->AddComponent<CoinRot>();
    coin->maxSpeed = 1000;
    coin->spinUpTime = 0.2f;
    coin->slowTime = 0.4f;
    int settled = 0;
    coin->Play(1, [&settled] { ++settled; });
    struct Step { float speed; } steps[] = {{500}, {1000}, {750}, {500}, {250}};
    for (const Step& s : steps) {
        coin->Step(0.1f);
        EXPECT_NEAR(coin->speed, s.speed, 0.5);
        EXPECT_TRUE(coin->isRotating);
    }
    EXPECT_EQ(settled, 0);
    coin->Step(0.1f);
    EXPECT_FALSE(coin->isRotating);
    EXPECT_EQ(settled, 1);
    EXPECT_FLOAT_EQ(coin->angle, 180);
    coin->Step(0.1f);
    EXPECT_EQ(settled, 1);

    // No spin times: the coin settles on the front at the first frame.
    coin->spinUpTime = 0;
    coin->slowTime = 0;
    coin->Play(0, [&settled] { ++settled; });
    coin->Step(0.0f);  // no time, no change
    EXPECT_TRUE(coin->isRotating);
    coin->Step(0.1f);
    EXPECT_EQ(settled, 2);
    EXPECT_FLOAT_EQ(coin->angle, 0);
}

TEST_F(Effects, ShowAndHideSelfFadesInWhenSeeThroughAndOutOtherwise) {
    auto* s = engine::GameObject::Create("Fade", &panelGo->transform())->AddComponent<widgets::Sprite>();
    s->SetAlpha(0.4f);
    BasePanel::ShowAndHideSelf(&s->gameObject());
    ui.Seconds(0.45);
    EXPECT_FLOAT_EQ(s->alpha(), 1);
    EXPECT_FALSE(s->GetComponent<widgets::TweenAlpha>());  // the tween went with its end
    BasePanel::ShowAndHideSelf(&s->gameObject());
    ui.Seconds(0.45);
    EXPECT_FLOAT_EQ(s->alpha(), 0);
    BasePanel::ShowAndHideSelf(nullptr);
}

}  // namespace
