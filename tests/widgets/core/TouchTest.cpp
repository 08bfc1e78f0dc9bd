#include "tests/widgets/core/UiFixture.h"

#include <functional>
#include <string>
#include <utility>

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

// A list over a window: rows 100 apart, each a touchable picture with a text
// and a button; a drag that starts on any of them, or between them, moves it,
// and a tap on a button still works.
TEST_F(UiFixture, ADragStartingAnywhereOnAListMovesItAndATapStillTaps) {
    auto* window = Button("Window", 640, 360, 900, 700, 0);
    auto* windowLog = window->AddComponent<Recorder>();
    auto* view = ClippedList({0, 0, 600, 400});
    engine::GameObject* list = &view->gameObject();
    std::vector<Recorder*> rows, buttons;
    for (int k = 0; k < 10; ++k) {
        const float y = 360 + 200 - 40 - 100.0f * k;
        auto* row = Button("Row" + std::to_string(k), 640, y, 580, 80, 1, &list->transform());
        rows.push_back(row->AddComponent<Recorder>());
        AddLabel("Text", "Row", &row->transform(), 2)->width = 200;
        buttons.push_back(Button("Claim", 840, y, 120, 50, 3, &row->transform())->AddComponent<Recorder>());
    }
    ui.Frames(2);
    auto at = [&] { return list->transform().localPosition().y; };
    const float end = view->clipBox().yMin - view->bounds().yMin;  // where its last row meets the clip's bottom

    ui.Drag({500, 300}, {500, 400}, 5);  // on row 2's picture
    EXPECT_NEAR(at(), 100, 1);
    EXPECT_EQ(rows[2]->log, "press dragstart taken release ");
    ui.Drag({640, 270}, {640, 370}, 5);  // the gap under row 3, where it is now
    EXPECT_NEAR(at(), 200, 1);
    EXPECT_EQ(windowLog->log, "");  // the window behind heard nothing
    ui.Drag({840, 330}, {840, 430}, 5);  // row 4's button: the list moves, the button fires nothing
    EXPECT_NEAR(at(), 300, 1);
    EXPECT_EQ(buttons[4]->log, "press dragstart taken release ");
    ui.Tap({840, 330});  // row 5's button is there now
    EXPECT_EQ(buttons[5]->log, "press release click ");
    EXPECT_NEAR(at(), 300, 1);
    // The list stops at its end, its last row at the clip's bottom.
    EXPECT_GT(end, 500);
    ui.Drag({500, 300}, {500, 1000}, 10);
    EXPECT_NEAR(at(), end, 1);

    // A handler that drags something of its own keeps its drags.
    auto* knob = Button("Knob", 640, 360, 100, 40, 9, &list->transform());
    widgets::EventTrigger::Get(knob)->onDrag.push_back([] {});
    auto* knobLog = knob->AddComponent<Recorder>();
    ui.Drag({640, 360}, {640, 350}, 5);
    EXPECT_NEAR(at(), end, 1);
    EXPECT_EQ(knobLog->log, "press dragstart drag release dragend ");
}

// A list a screen makes while a frame runs (a tap that opens a window) is drawn
// at that frame's end, before its first Start: the gaps between its rows are
// already the list's there, as they are on every later frame, not the
// window's behind it.
TEST_F(UiFixture, AListMadeDuringAFrameTakesItsGapsOnTheFrameThatFirstShowsIt) {
    struct Opener : engine::Component {
        std::function<void()> open;
        void Update() override {
            if (auto f = std::move(open)) {
                open = nullptr;
                f();
            }
        }
    };
    Button("Window", 640, 360, 900, 700, 0);
    widgets::ScrollView* view = nullptr;
    rootGo->AddComponent<Opener>()->open = [&] {
        view = ClippedList({0, 0, 600, 400});
        for (int k = 0; k < 10; ++k)
            Button("Row" + std::to_string(k), 640, 360 + 200 - 40 - 100.0f * k, 580, 80, 1, &view->transform());
    };
    ui.Frames(1);
    ASSERT_NE(view, nullptr);
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        for (const float y : {470.0f, 370.0f, 270.0f}) {  // between rows 0 and 1, 1 and 2, 2 and 3
            engine::GameObject* hit = widgets::EventSystem::Raycast({640, y});
            ASSERT_NE(hit, nullptr) << y;
            EXPECT_EQ(widgets::EventSystem::ScrollFor(hit, {0, 1}), view) << y << ": " << hit->transform().path();
        }
        ui.Frames(1);
    }
}

// A row whose tap hides its list (a screen that opens the row's detail in the
// list's place): the list let go while hidden keeps its place, and shows there again.
TEST_F(UiFixture, AListLetGoWhileHiddenStaysWhereItWasWhenShownAgain) {
    auto* view = ClippedList({0, 0, 600, 400});
    view->dragEffect = widgets::ScrollView::DragEffect::MomentumAndSpring;
    engine::GameObject* list = &view->gameObject();
    for (int k = 0; k < 10; ++k) {
        auto* row = Button("Row" + std::to_string(k), 640, 360 + 160 - 100.0f * k, 580, 80, 1, &list->transform());
        widgets::EventTrigger::Get(row)->onClick.push_back([list] { list->SetActive(false); });
    }
    ui.Frames(2);
    auto at = [&] { return list->transform().localPosition().y; };
    ui.Drag({640, 300}, {640, 500}, 8);
    ui.Frames(40);  // any fling and spring settled
    const float scrolled = at();
    ASSERT_GT(scrolled, 100);
    ui.Tap({640, 360});
    ASSERT_FALSE(list->activeSelf());
    EXPECT_NEAR(at(), scrolled, 1);
    list->SetActive(true);
    ui.Frames(30);
    EXPECT_NEAR(at(), scrolled, 1);
}

}  // namespace

// The hit areas are kept from frame to frame and taken again exactly when
// something they were taken from changed; a touch always reaches what is
// under it now.
TEST_F(UiFixture, HitAreasAreTakenAgainExactlyWhenWhatTheyReadChanges) {
    using widgets::EventSystem;
    auto* group = engine::GameObject::Create("Group", &panelGo->transform());
    auto* a = Button("A", 300, 300, 100, 40, 1, &group->transform());
    auto* b = Button("B", 600, 300, 100, 40, 0);
    auto at = [](float x, float y) { return EventSystem::Raycast({x, y}); };
    ui.Frames(1);
    ASSERT_EQ(at(300, 300), a);

    // Frames in which nothing changes keep the areas.
    std::size_t taken = EventSystem::hitAreaRebuilds();
    ui.Frames(3);
    EXPECT_EQ(at(300, 300), a);
    EXPECT_EQ(EventSystem::hitAreaRebuilds(), taken);

    engine::GameObject* c = nullptr;
    struct Case {
        const char* what;
        bool seenAtOnce;
        std::function<void()> change;
        Vector2 point;
        std::function<engine::GameObject*()> expected;
    };
    // Moves and changes to the set of areas are seen at once; a field written
    // directly (a size, a depth, a clip) from the next frame on.
    const Case cases[] = {
        {"the object moves", true, [&] { a->transform().SetPosition(EventSystem::ScreenToWorld({800, 300})); },
         {800, 300}, [&] { return a; }},
        {"its old place is empty", true, [] {}, {300, 300}, [] { return nullptr; }},
        {"a parent moves", true,
         [&] { group->transform().Translate(EventSystem::ScreenToWorld({740, 360}) - EventSystem::ScreenToWorld({640, 360})); },
         {900, 300}, [&] { return a; }},
        {"a new one appears above", true, [&] { c = Button("C", 900, 300, 60, 60, 5); }, {900, 300}, [&] { return c; }},
        {"it hides", true, [&] { c->SetActive(false); }, {900, 300}, [&] { return a; }},
        {"it shows again", true, [&] { c->SetActive(true); }, {900, 300}, [&] { return c; }},
        {"its depth drops below", false, [&] { c->GetComponent<widgets::Sprite>()->depth = 0; }, {900, 300},
         [&] { return a; }},
        {"a widget grows", false, [&] { b->GetComponent<widgets::Sprite>()->width = 400; }, {760, 300},
         [&] { return b; }},
        {"a touch area shrinks", false, [&] { b->GetComponent<widgets::BoxCollider>()->size = {20, 20, 0}; },
         {760, 300}, [] { return nullptr; }},
        {"a panel clips", false,
         [&] {
             panel->clipping = widgets::Clipping::SoftClip;
             panel->baseClipRegion = {0, 0, 400, 720};
         },
         {900, 300}, [] { return nullptr; }},
        {"the clip scrolls", false, [&] { panel->clipOffset = {300, 0}; }, {900, 300}, [&] { return a; }},
        {"its touch area is switched off", true, [&] { a->GetComponent<widgets::BoxCollider>()->SetEnabled(false); },
         {900, 300}, [&] { return c; }},
        {"and on", true, [&] { a->GetComponent<widgets::BoxCollider>()->SetEnabled(true); }, {900, 300},
         [&] { return a; }},
        {"it is destroyed at the end of the frame", true, [&] { engine::Destroy(a); }, {900, 300},
         [&] { return c; }},
        {"another at once", true, [&] { engine::DestroyImmediate(c); }, {900, 300}, [] { return nullptr; }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        k.change();
        if (k.seenAtOnce) EXPECT_EQ(at(k.point.x, k.point.y), k.expected());
        ui.Frames(1);
        EXPECT_EQ(at(k.point.x, k.point.y), k.expected());
    }
    // Nothing changed since: the areas stay.
    at(900, 300);
    taken = EventSystem::hitAreaRebuilds();
    ui.Frames(2);
    EXPECT_EQ(at(900, 300), nullptr);
    EXPECT_EQ(EventSystem::hitAreaRebuilds(), taken);
}

// A written field takes again only the areas whose own fields changed (a
// size, a depth, a pivot, a touch area's box, one coordinate of it); a panel's
// clip or draw order takes them all. Each is seen from the next frame on.
TEST_F(UiFixture, FieldWritesTakeAgainOnlyTheAreasTheyChanged) {
    using widgets::EventSystem;
    auto* a = Button("A", 300, 300, 100, 40, 1);
    auto* b = Button("B", 700, 300, 100, 40, 1);
    auto at = [](float x, float y) { return EventSystem::Raycast({x, y}); };
    ui.Frames(1);
    ASSERT_EQ(at(300, 300), a);
    const std::size_t taken = EventSystem::hitAreaRebuilds();
    auto* sa = a->GetComponent<widgets::Sprite>();
    auto* cb = b->GetComponent<widgets::BoxCollider>();
    struct Case {
        const char* what;
        std::function<void()> change;
        Vector2 point;
        std::function<engine::GameObject*()> expected;
    };
    const Case cases[] = {
        {"a widget grows", [&] { sa->width = 400; }, {450, 300}, [&] { return a; }},
        {"and grows by a step", [&] { sa->width += 100; }, {530, 300}, [&] { return a; }},
        {"its pivot moves it", [&] { sa->pivot = widgets::Pivot::Right; }, {320, 300}, [] { return nullptr; }},
        {"a touch area of its own", [&] { cb->size = {40, 40, 0}; }, {740, 300}, [] { return nullptr; }},
        {"one coordinate of its centre", [&] { cb->center.x = 40; }, {740, 300}, [&] { return b; }},
        {"a depth above another", [&] { b->GetComponent<widgets::Sprite>()->depth = 3; }, {740, 300},
         [&] { return b; }},
        {"written back as it was", [&] { sa->width = sa->width; }, {250, 300}, [&] { return a; }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        k.change();
        ui.Frames(1);
        EXPECT_EQ(at(k.point.x, k.point.y), k.expected());
        EXPECT_EQ(EventSystem::hitAreaRebuilds(), taken);
    }
    // The widgets of a touch area without one of its own are looked at every frame.
    auto* holder = engine::GameObject::Create("Holder", &panelGo->transform());
    holder->transform().SetPosition(EventSystem::ScreenToWorld({1000, 500}));
    holder->AddComponent<widgets::BoxCollider>()->size = {50, 50, 0};
    auto* cover = Button("Cover", 1000, 500, 50, 50, 2);
    ui.Frames(1);
    ASSERT_EQ(at(1000, 500), cover);
    auto* inner = engine::GameObject::Create("Inner", &panelGo->transform());
    inner->AddComponent<widgets::Sprite>()->depth = 7;
    ui.Frames(1);
    ASSERT_EQ(at(1000, 500), cover);
    inner->transform().SetParent(&holder->transform());  // below the holder now: its area takes depth 7
    ui.Frames(1);
    EXPECT_EQ(at(1000, 500), holder);

    // A panel changes: every area is taken again.
    const std::size_t before = EventSystem::hitAreaRebuilds();
    panel->clipping = widgets::Clipping::SoftClip;
    panel->baseClipRegion = {0, 0, 100, 720};
    ui.Frames(1);
    EXPECT_EQ(at(740, 300), nullptr);
    EXPECT_EQ(EventSystem::hitAreaRebuilds(), before + 1);
}

// A move takes again only the areas that moved: a clipping panel moved with
// its content carries its clip along, and the rest stay as they were taken.
TEST_F(UiFixture, MovesTakeAgainOnlyTheAreasThatMoved) {
    using widgets::EventSystem;
    auto* clipGo = engine::GameObject::Create("Clip", &panelGo->transform());
    auto* clip = clipGo->AddComponent<widgets::Panel>();
    clip->clipping = widgets::Clipping::SoftClip;
    clip->baseClipRegion = {0, 0, 200, 200};  // around the screen's centre
    auto* inside = Button("Inside", 640, 360, 60, 60, 1, &clipGo->transform());
    auto* other = Button("Other", 200, 200, 60, 60, 1);
    auto at = [](float x, float y) { return EventSystem::Raycast({x, y}); };
    ui.Frames(1);
    ASSERT_EQ(at(640, 360), inside);
    const std::size_t taken = EventSystem::hitAreaRebuilds();

    other->transform().SetPosition(EventSystem::ScreenToWorld({1000, 200}));
    EXPECT_EQ(at(1000, 200), other);
    EXPECT_EQ(at(200, 200), nullptr);
    // The panel moves right with the button inside it: the button is found at its new
    // place, and the clip moved along (a point right of the old clip's edge is inside now).
    clipGo->transform().Translate(EventSystem::ScreenToWorld({900, 360}) - EventSystem::ScreenToWorld({640, 360}));
    EXPECT_EQ(at(900, 360), inside);
    EXPECT_EQ(at(640, 360), nullptr);
    ui.Frames(2);
    EXPECT_EQ(at(900, 360), inside);
    EXPECT_EQ(EventSystem::hitAreaRebuilds(), taken);

    // Moved, then gone before the next touch: nothing stale is kept.
    other->transform().SetPosition(EventSystem::ScreenToWorld({300, 600}));
    engine::DestroyImmediate(other);
    EXPECT_EQ(at(300, 600), nullptr);
    EXPECT_EQ(at(900, 360), inside);
}

namespace {
// Writes its tag into a shared log at its Update, and, on a touch handler's
// click, "click"; so the log shows where in the frame the touches were handled.
std::string frameLog;
class Stamp : public engine::Component, public widgets::TouchHandler {
public:
    std::string tag;
    std::function<void()> atUpdate;
    void Update() override {
        if (!tag.empty()) frameLog += tag + " ";
        if (atUpdate) std::exchange(atUpdate, nullptr)();
    }
    void OnClick() override { frameLog += "click "; }
};
}  // namespace

// Without a UI root the first enabled panel the frame reaches handles the
// touches; the other panels leave the frame loop, and when the first goes the
// next one takes over at its own place, in the same frame.
TEST_F(UiFixture, TouchesAreHandledAtTheFirstPanelTheFrameReaches) {
    root->SetEnabled(false);
    panel->SetEnabled(false);
    auto stamp = [&](const std::string& tag) {
        auto* s = engine::GameObject::Create(tag, &rootGo->transform())->AddComponent<Stamp>();
        s->tag = tag;
        return s;
    };
    Stamp* a = stamp("a");
    auto* panelA = engine::GameObject::Create("A", &rootGo->transform())->AddComponent<widgets::Panel>();
    stamp("b");
    auto* panelB = engine::GameObject::Create("B", &rootGo->transform())->AddComponent<widgets::Panel>();
    stamp("c");
    Button("Target", 640, 360, 100, 40, 0, &panelB->transform())->AddComponent<Stamp>();
    ui.Frames(2);
    EXPECT_FALSE(panelA->loopIdle());
    EXPECT_TRUE(panelB->loopIdle());

    auto tap = [&] {
        frameLog.clear();
        ui.Tap(Vector2{640, 360});
        return frameLog;
    };
    // The log holds two frames: the press, then the release with its click.
    EXPECT_EQ(tap(), "a b c a click b c ");
    panelA->SetEnabled(false);
    EXPECT_EQ(tap(), "a b c a b click c ");
    panelA->SetEnabled(true);
    ui.Frames(1);
    EXPECT_EQ(tap(), "a b c a click b c ");
    EXPECT_TRUE(panelB->loopIdle());

    // The first panel goes during the frame, before the loop reaches it: the
    // next one handles that frame's touches.
    ui.Press(Vector2{640, 360});
    frameLog.clear();
    a->atUpdate = [&] { panelA->SetEnabled(false); };
    ui.Release();
    EXPECT_EQ(frameLog, "a b click c ");
}
