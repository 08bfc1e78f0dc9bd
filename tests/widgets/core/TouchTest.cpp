#include "tests/widgets/core/UiFixture.h"

namespace {

using engine::Vector2;

TEST_F(UiFixture, DepthClippingAndSortingOrderDecideWhatATouchHits) {
    auto* low = Button("Low", 640, 360, 200, 200, 1);
    auto* high = Button("High", 640, 360, 100, 100, 5);
    EXPECT_EQ(ui.ObjectAt({640, 360}), high);
    EXPECT_EQ(ui.ObjectAt({720, 360}), low);  // outside the smaller one
    EXPECT_EQ(ui.ObjectAt({10, 10}), nullptr);

    // A clipping panel hides what lies outside its area from touches too.
    panel->clipping = widgets::Clipping::SoftClip;
    panel->baseClipRegion = {0, 0, 120, 120};
    EXPECT_EQ(ui.ObjectAt({720, 360}), nullptr);
    EXPECT_EQ(ui.ObjectAt({640, 360}), high);

    // A panel with a higher sorting order is above any depth in another panel.
    auto* topGo = engine::GameObject::Create("Top", &rootGo->transform());
    topGo->AddComponent<widgets::Panel>()->sortingOrder = 10;
    auto* blocker = engine::GameObject::Create("Blocker", &topGo->transform());
    blocker->AddComponent<widgets::BoxCollider>()->size = {2000, 2000, 0};
    EXPECT_EQ(ui.ObjectAt({640, 360}), blocker);
    blocker->SetActive(false);
    EXPECT_EQ(ui.ObjectAt({640, 360}), high);
}

TEST_F(UiFixture, ClickOnlyWhenPressAndReleaseAreOnTheSameObjectWithoutADrag) {
    auto* a = Button("A", 400, 360);
    auto* b = Button("B", 800, 360);
    auto* ra = a->AddComponent<Recorder>();
    auto* rb = b->AddComponent<Recorder>();

    ui.Tap("UI/Panel/A");
    EXPECT_EQ(ra->log, "press release click ");

    ra->log.clear();
    ui.Drag({400, 360}, {800, 360}, 4);
    EXPECT_EQ(ra->log, "press dragstart drag out drag release dragend ");
    EXPECT_EQ(rb->log, "over drop ");

    // Off and back again: still no click once a drag has started.
    ra->log.clear();
    ui.Press({400, 360});
    ui.MoveTo({600, 360});
    ui.MoveTo({400, 360});
    ui.Release();
    EXPECT_EQ(ra->log, "press dragstart drag out drag over release dragend ");
}

TEST_F(UiFixture, TouchStateCountsFingersAndTracksTheObjectUnderEach) {
    auto* a = Button("A", 400, 360);
    engine::Input::PressTouch(0, {400, 360});
    engine::Input::PressTouch(1, {900, 100});
    ui.Frames(1);
    ASSERT_EQ(widgets::EventSystem::touchCount(), 2);
    EXPECT_EQ(widgets::EventSystem::GetTouch(0)->pressed.get(), a);
    EXPECT_EQ(widgets::EventSystem::GetTouch(1)->pressed.get(), nullptr);
    EXPECT_EQ(widgets::EventSystem::GetTouch(1)->pos, (Vector2{900, 100}));
    engine::Input::ReleaseTouch(0);
    engine::Input::ReleaseTouch(1);
    ui.Frames(2);
    EXPECT_EQ(widgets::EventSystem::touchCount(), 0);
}

TEST_F(UiFixture, AHandlerThatDestroysItsObjectEndsTheDispatchSafely) {
    auto* a = Button("A", 400, 360);
    auto* l = widgets::EventListener::Get(a);
    int clicks = 0;
    l->onPress = [](engine::GameObject* g, bool down) { if (!down) engine::DestroyImmediate(g); };
    l->onClick = [&](engine::GameObject*) { ++clicks; };
    ui.Tap({400, 360});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(ui.Find("UI/Panel/A"), nullptr);
}

TEST_F(UiFixture, TriggerListsRunInOrderAndTheButtonClicks) {
    auto* go = Button("Ok", 640, 360);
    auto* btn = go->AddComponent<widgets::Button>();
    std::string seen;
    btn->onClick.push_back([&] { seen += "click "; });
    auto* trig = widgets::EventTrigger::Get(go);
    trig->onPress.push_back([&] { seen += "press "; });
    trig->onRelease.push_back([&] { seen += "release "; });
    ui.Tap("Ok");
    EXPECT_EQ(seen, "press release click ");

    seen.clear();
    btn->SetEnabled(false);  // the touch area goes with it
    ui.Tap({640, 360});
    EXPECT_EQ(seen, "");
}

TEST_F(UiFixture, ScreenRaysGoThroughTheUiCameraAndHitBoxes) {
    auto* camGo = engine::GameObject::Create("Camera", &rootGo->transform());
    auto* cam = camGo->AddComponent<engine::Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 1;
    camGo->transform().SetPosition({0, 0, -5});
    camGo->AddComponent<widgets::UICamera>();
    auto* a = Button("A", 400, 360);
    ASSERT_EQ(widgets::UICamera::mainCamera(), cam);
    EXPECT_EQ(ui.ObjectAt({400, 360}), a);

    widgets::RaycastHit3D hit;
    auto* box = engine::GameObject::Create("Box");
    box->layer = 3;
    box->transform().SetPosition({0, 0, 20});
    box->AddComponent<widgets::BoxCollider>()->size = {4, 4, 4};
    engine::Ray ray{{0, 0, 0}, {0, 0, 1}};
    ASSERT_TRUE(widgets::Raycast3D(ray, 1000, 1 << 3, hit));
    EXPECT_EQ(&hit.collider->gameObject(), box);
    EXPECT_NEAR(hit.distance, 18, 1e-3);
    EXPECT_FALSE(widgets::Raycast3D(ray, 1000, 1 << 4, hit));
    EXPECT_FALSE(widgets::Raycast3D(ray, 10, 1 << 3, hit));
}

}  // namespace
