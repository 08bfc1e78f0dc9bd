// Reward icons scatter around the start and fly to the counter: as many as
// asked, none for a count of 0, each gone on arrival or with the object it
// follows, the scatter scaled to the screen width, and the holder made again
// under the next scene's UI root.
#include <gtest/gtest.h>

#include "engine/Camera.h"
#include "engine/Scene.h"
#include "engine/Template.h"
#include "tests/ui/ShellFixture.h"
#include "ui/UIRevRes.h"

namespace {

struct FlyIn : ShellFixture {
    void SetUp() override {
        ShellFixture::SetUp();
        UIRevRes::instRevRes.reset();
        auto* cam = engine::GameObject::Create("Camera", &rootGo->transform())->AddComponent<engine::Camera>();
        cam->orthographic = true;
        cam->orthographicSize = 1;
        cam->nearClipPlane = -10;
    }
    int Flying() const { return UIRevRes::instRevRes ? UIRevRes::instRevRes->transform().childCount() : -1; }
};

TEST_F(FlyIn, IconsFlyInAndAreGoneOnArrival) {
    UIRevRes::ShowGoldRev(0, {0, 0, 0}, {0.5f, 0.5f, 0}, 160, 0.8f, 0.2f);
    EXPECT_EQ(Flying(), -1);  // nothing asked: not even the holder
    UIRevRes::ShowGoldRev(12, {0, 0, 0}, {0.5f, 0.5f, 0}, 160, 0.8f, 0.2f);
    EXPECT_EQ(Flying(), 12);
    // Scattered within 160 pixels of the start (the screen is 1280 wide: 107 pixels).
    for (int i = 0; i < 12; ++i) {
        const auto at = widgets::EventSystem::WorldToScreen(UIRevRes::instRevRes->transform().GetChild(i)->position());
        EXPECT_LE(engine::Vector2::Distance(at, {640, 360}), 107.0f);
    }
    ui.Seconds(0.35);
    EXPECT_EQ(Flying(), 12);  // none has left before 2 x 0.2 s
    ui.Seconds(1.6);
    EXPECT_EQ(Flying(), 0);  // all there by 5 x 0.2 + 0.8 s
    EXPECT_FLOAT_EQ(UIRevRes::ScatterPixels(160, 960), 80);
}

TEST_F(FlyIn, WithoutADelayAllLeaveAtOnceAndAFollowedObjectTakesItsIconsAlong) {
    UIRevRes::ShowLevelExp({0, 0, 0}, {0.5f, 0, 0}, 160, 0.5f, 0);
    ASSERT_EQ(Flying(), 1);
    ui.Seconds(0.6);
    EXPECT_EQ(Flying(), 0);
    auto* quest = engine::GameObject::Create("Quest", &panelGo->transform());
    UIRevRes::ShowLivenessRev(5, {0, 0, 0}, {0.5f, 0, 0}, 160, 0.8f, 0.2f, quest);
    EXPECT_EQ(Flying(), 5);
    ui.Frames(2);
    engine::Destroy(quest);
    ui.Frames(3);
    EXPECT_EQ(Flying(), 0);
}

TEST_F(FlyIn, AfterASceneChangeTheHolderIsMadeUnderTheNewRoot) {
    UIRevRes::ShowGemRev(3, {0, 0, 0}, {0.5f, 0, 0}, 160, 0.8f, 0.2f);
    ASSERT_TRUE(UIRevRes::instRevRes);
    engine::SceneManager::RegisterScene(
        "Next", nlohmann::json{{"objects", {{{"name", "UI"}, {"components", {{{"type", "Root"}}}},
                                             {"children", {{{"name", "Cam"}, {"components", {{{"type", "Camera"}}}}}}}}}}});
    engine::SceneManager::LoadScene("Next");
    ui.Frames(1);
    EXPECT_FALSE(UIRevRes::instRevRes);
    UIRevRes::ShowTrophiesRev(2, {0, 0, 0}, {0.5f, 0, 0}, 160, 0.8f, 0.2f);
    ASSERT_TRUE(UIRevRes::instRevRes);
    EXPECT_EQ(UIRevRes::instRevRes->transform().parent()->gameObject().name, "UI");
    EXPECT_EQ(Flying(), 2);
}

// An icon template whose root carries a random move on its inner visual: the
// visual starts at the reward's point, fades in and springs back to the icon.
TEST_F(FlyIn, AnIconWithARandomMoveSpringsItsVisualOutFromTheStart) {
    auto icon = engine::Template::Parse(R"json({"name":"Icon",
        "components":[{"type":"UIRandomMove","fields":{"target":"Visual","moveTime":0.5}}],
        "children":[{"name":"Visual","components":[{"type":"Sprite","fields":{"width":40,"height":40,"depth":81}}]}]})json",
                                        "icon");
    ASSERT_TRUE(icon);
    const engine::Vector3 from{-0.5f, 0.25f, 0};
    UIRevRes::Show(1, from, {0.5f, 0.5f, 0}, 160, 0.8f, 0.2f, icon, nullptr);
    ASSERT_EQ(Flying(), 1);
    engine::Transform* visual = UIRevRes::instRevRes->transform().GetChild(0)->Find("Visual");
    ASSERT_TRUE(visual);
    EXPECT_NEAR(engine::Vector3::Distance(visual->position(), from), 0, 1e-4);
    ui.Frames(1);
    EXPECT_LT(visual->gameObject().GetComponent<widgets::Sprite>()->alpha(), 1.0f);
    ui.Seconds(0.3);  // before the icon leaves (0.4 s at the soonest)
    EXPECT_NEAR(visual->localPosition().magnitude(), 0, 1e-4);
    EXPECT_FLOAT_EQ(visual->gameObject().GetComponent<widgets::Sprite>()->alpha(), 1.0f);
}

}  // namespace
