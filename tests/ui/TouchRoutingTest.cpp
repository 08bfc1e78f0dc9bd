/*
 * Moves simulated fingers over real widgets and checks what reaches the handlers: Btn through a
 * receiver that logs its calls, the BasePanel binders through counters and the look of the sprite,
 * then the two-finger view, greying and the child lookup cache. Touch points are written as screen
 * positions that match the places given to Button(), so the two must change together.
 * Btn::globalSwitch and the TransPool are static and outlive a test, so the tests that use them
 * reset them.
 */
#include <functional>

#include "ui/BasePanel.h"
#include "ui/Btn.h"
#include "ui/TarnwickObject.h"
#include "tests/ui/ShellFixture.h"

namespace {

using engine::Vector2;

// Writes every callback into one string, so a single comparison checks which calls came, how often
// and in what order. Only presses and releases carry the button's name.
class Receiver : public ButtonInterface {
public:
    std::string log;
    void procTouchDown(engine::GameObject* b) override { log += "down:" + b->name + " "; }
    void procTouchUp(engine::GameObject* b) override { log += "up:" + b->name + " "; }
    void procDragOut(engine::GameObject*) override { log += "out "; }
    void procDragIn(engine::GameObject*) override { log += "in "; }
    void procCloseFX() override { log += "fx "; }
};

// Binds one Btn, 100 by 40 at (400, 360), to the logging receiver. Moves of up to 20 pixels
// sideways stay on it, and x = 700 is well off it.
class BtnTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        recvGo = engine::GameObject::Create("Receiver", &panelGo->transform());
        recv = recvGo->AddComponent<Receiver>();
        go = Button("BtnA", 400, 360, 100, 40);
        btn = go->AddComponent<Btn>();
        btn->SetBin(recvGo);
    }
    void TearDown() override {
        // The last case of the switch test leaves this static off; without the reset the buttons
        // of later tests would stay silent.
        Btn::globalSwitch = true;
        ShellFixture::TearDown();
    }
    engine::GameObject* recvGo = nullptr;
    Receiver* recv = nullptr;
    engine::GameObject* go = nullptr;
    Btn* btn = nullptr;
};

TEST_F(BtnTest, TheInputSwitchLetsOnlyExceptButtonsThrough) {
    // The columns are global, enable, except, fires. The rule they spell out is enable && (global
    // || except): an except button ignores the global switch but not its own isEnable.
    struct Case { bool global, enable, except, fires; } cases[] = {
        {true, true, false, true}, {true, true, true, true}, {true, false, true, false},
        {false, true, false, false}, {false, true, true, true}, {false, false, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.global << c.enable << c.except);
        Btn::globalSwitch = c.global;
        btn->isEnable = c.enable;
        btn->except = c.except;
        recv->log.clear();
        ui.Tap("BtnA");
        EXPECT_EQ(recv->log, c.fires ? "down:BtnA up:BtnA fx " : "");
    }
}

TEST_F(BtnTest, ALongDragCancelsTheReleaseBySumOfSquaredSteps) {
    btn->dragCancelDis = 100;
    btn->keepDragPress = true;
    // Three steps of 6 give 3 * 36 = 108, over the limit of 100, so the release is cancelled;
    // three steps of 5 give 75 and it counts. The finger ends 18 or 15 pixels away, still on the
    // button, so leaving it plays no part.
    struct Case { float step; bool fires; } cases[] = {{6, false}, {5, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        recv->log.clear();
        ui.Press({400, 360});
        for (int i = 1; i <= 3; ++i) ui.MoveTo({400 + c.step * static_cast<float>(i), 360});
        ui.Release();
        EXPECT_EQ(recv->log.find("up:") != std::string::npos, c.fires);
        EXPECT_EQ(btn->dragDis, 0);  // reset by the release
    }
    // Switched off: a release always counts, however far the finger went (and came back).
    btn->dragCancelDis = 0;
    recv->log.clear();
    ui.Press({400, 360});
    // Out and back by 20 adds up to 800, which the earlier limit of 100 would have cancelled.
    ui.MoveTo({420, 360});
    ui.MoveTo({400, 360});
    ui.Release();
    EXPECT_NE(recv->log.find("up:BtnA"), std::string::npos);
}

TEST_F(BtnTest, DraggingOffReleasesOrForgetsThePress) {
    btn->useDragOut = true;
    ui.Press({400, 360});
    ui.MoveTo({700, 360});
    // With useDragOut the release fires as the finger leaves, not when it is lifted.
    EXPECT_EQ(recv->log, "down:BtnA out up:BtnA fx ");
    ui.Release();
    // The real lift adds only a second "fx": the release was already spent, and firing it again
    // would act twice on one press.
    EXPECT_EQ(recv->log, "down:BtnA out up:BtnA fx fx ");

    btn->useDragOut = false;
    recv->log.clear();
    ui.Drag({400, 360}, {700, 360}, 2);
    EXPECT_EQ(recv->log, "down:BtnA out fx ");  // nothing fires, the effect is still undone
}

TEST_F(BtnTest, ADropCountsAsPressAndReleaseWhenAsked) {
    btn->dropDown = true;
    auto* other = Button("Other", 800, 360);
    (void)other;
    // The press lands on Other, which has no receiver, so the down and up in the log can only come
    // from the drop.
    ui.Drag({800, 360}, {400, 360}, 3);
    EXPECT_EQ(recv->log, "in down:BtnA up:BtnA fx ");  // over it (no useDragIn), then the drop
}

TEST_F(BtnTest, PressEffectsAndSoundsAndAnEmptyBinding) {
    btn->btnFx = ButtonFx::SCALE;
    btn->sfxName = "Tick";
    ui.Press({400, 360});
    ui.Seconds(0.2);
    EXPECT_NEAR(go->transform().localScale().x, 1.1f, 1e-4);
    ui.Release();
    // Compared exactly: the release must put the scale back to 1, not merely near it.
    EXPECT_EQ(go->transform().localScale().x, 1);
    // The "se:" shows that a Btn sounds through playSE, while the binders below sound through
    // playOE.
    EXPECT_EQ(sounds, "se:Tick ");

    // The receiver itself is still alive, so an empty log proves that the binding was cut, and
    // that a tap without one is harmless.
    btn->SetBin(nullptr);
    recv->log.clear();
    ui.Tap("BtnA");
    EXPECT_EQ(recv->log, "");
}

// --- binders -----------------------------------------------------------------------

TEST_F(ShellFixture, BoundButtonsFireOnceOnReleaseOverThemselves) {
    auto* go = Button("Bound", 400, 360, 100, 40);
    auto* trig = widgets::EventTrigger::Get(go);
    int first = 0, second = 0;
    BasePanel::BtnBindEvent(trig, [&] { ++first; }, "ClickBtn");
    // A second bind on the same trigger replaces the first: below, first stays at 0 and only
    // second counts.
    BasePanel::BtnBindEvent(trig, [&] { ++second; }, "ClickBtn");
    ui.Press({400, 360});
    // The binder shrinks the button to 0.95 while held, where ButtonFx::SCALE of Btn grows it to
    // 1.1.
    EXPECT_FLOAT_EQ(go->transform().localScale().x, 0.95f);
    ui.Release();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);  // release and drag end of one press: once
    EXPECT_EQ(sounds, "ClickBtn ");

    ui.Press({400, 360});
    ui.MoveTo({700, 360});
    // Leaving the button does not end the press here; what counts is where the finger is when
    // lifted.
    ui.MoveTo({400, 360});
    ui.Release();
    EXPECT_EQ(second, 2);  // back over the button when lifted

    ui.Drag({400, 360}, {700, 360}, 2);
    EXPECT_EQ(second, 2);  // lifted elsewhere
    EXPECT_FLOAT_EQ(go->transform().localScale().x, 1);
}

TEST_F(ShellFixture, ListItemsActOnClickOnlyAndDropTheirPressLookWhenDragged) {
    auto* go = Button("Item", 400, 360, 200, 60);
    auto* s = go->GetComponent<widgets::Sprite>();
    s->spriteName = "uparrow_n";
    auto* trig = widgets::EventTrigger::Get(go);
    int acts = 0;
    BasePanel::BtnBindScrollItemEvent(trig, [&] { ++acts; }, "ClickBtn", "_p");
    ui.Press({400, 360});
    EXPECT_EQ(s->spriteName, "uparrow_p");
    // Twenty pixels up is still on the item, which reaches 30 either way, so it is the drag and
    // not leaving the item that cancels the action.
    ui.MoveTo({400, 380});
    EXPECT_EQ(s->spriteName, "uparrow_n");  // the drag started
    ui.Release();
    EXPECT_EQ(acts, 0);
    ui.Tap({400, 360});
    EXPECT_EQ(acts, 1);

    // The suffix is joined in two ways: "_p" took the place of the "_n" in uparrow_n, while "_sel"
    // is added behind it.
    BasePanel::BtnBindScrollItemEvent(trig, [&] { ++acts; }, "", "_sel");
    ui.Press({400, 360});
    EXPECT_EQ(s->spriteName, "uparrow_n_sel");
    ui.Release();

    s->color = {0.5f, 0.5f, 0.5f, 1};
    // A colour of all zeros means no tint: the sprite keeps its own grey while held. Applied as a
    // colour, its alpha of 0 would make the item vanish.
    BasePanel::BtnBindScrollItemEvent(trig, engine::Color{0, 0, 0, 0}, [&] { ++acts; }, "");
    ui.Press({400, 360});
    EXPECT_EQ(s->color, (engine::Color{0.5f, 0.5f, 0.5f, 1}));
    ui.Release();
}

// A screen that refreshes while a finger holds one of its buttons binds the
// button again mid-press: the new binding rests on the button's own look, not
// on the held face, so the release brings the resting face back.
TEST_F(ShellFixture, ABindingMadeWhileTheButtonIsHeldRestsOnItsOwnLook) {
    // Deliberately not white, so a release that put back a default colour instead of the sprite's
    // own would show.
    const engine::Color rest{0.5f, 0.6f, 0.7f, 1};
    // The binders differ in their parameters, so each is wrapped to the same shape and one loop
    // can run the same press through all of them.
    struct Case {
        const char* name;
        std::function<void(widgets::EventTrigger*, std::function<void()>)> bind;
    } cases[] = {
        {"tint", [](widgets::EventTrigger* t, std::function<void()> a) {
             BasePanel::BtnBindChangeEvent(t, BasePanel::DISABLE_GRAY_COLOR, std::move(a), "ClickBtn");
         }},
        {"item tint", [](widgets::EventTrigger* t, std::function<void()> a) {
             BasePanel::BtnBindScrollItemEvent(t, BasePanel::DISABLE_GRAY_COLOR, std::move(a), "ClickBtn");
         }},
        {"item face", [](widgets::EventTrigger* t, std::function<void()> a) {
             BasePanel::BtnBindScrollItemEvent(t, std::move(a), "ClickBtn", "_p");
         }},
        {"scale", [](widgets::EventTrigger* t, std::function<void()> a) {
             BasePanel::BtnBindEvent(t, std::move(a), "ClickBtn");
         }},
    };
    // Buttons 120 wide set 250 apart never overlap, so each press reaches only the button of its
    // own case.
    float x = 200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* go = Button(std::string("Btn ") + c.name, x, 360, 120, 60);
        x += 250;
        auto* s = go->GetComponent<widgets::Sprite>();
        s->spriteName = "join_n";
        s->color = rest;
        auto* trig = widgets::EventTrigger::Get(go);
        int acts = 0;
        c.bind(trig, [&] { ++acts; });
        ui.Press(*widgets::UIDriver::ScreenPointOf(go));
        // Each binder shows a press by its own sign: tint, face name or scale. At least one must
        // have changed, or the checks after the release would pass without proving anything.
        const bool held = !(s->color == rest) || s->spriteName != "join_n" || go->transform().localScale().x != 1;
        EXPECT_TRUE(held);
        // Adding 10 instead of 1 lets the sum tell who ran: 10 is the new binding alone, 1 the old
        // one, 11 both.
        c.bind(trig, [&] { acts += 10; });  // the screen refreshes under the finger
        ui.Release();
        EXPECT_EQ(s->color, rest);
        EXPECT_EQ(s->spriteName, "join_n");
        EXPECT_FLOAT_EQ(go->transform().localScale().x, 1);
        EXPECT_EQ(acts, 10);  // the binding in place when lifted
        // A second full press checks what the new binding took as its resting look. Had it stored
        // the held face, this release would bring that face back.
        ui.Press(*widgets::UIDriver::ScreenPointOf(go));
        ui.Release();
        EXPECT_EQ(s->color, rest);
        EXPECT_EQ(s->spriteName, "join_n");
        EXPECT_EQ(acts, 20);
    }
}

// The buttons of a list, bound every way the screens bind them: a drag that
// starts on one moves the list and fires nothing; a tap still fires it.
TEST_F(BtnTest, ButtonsInAListFireNothingWhenADragOnThemMovesTheList) {
    auto* view = ClippedList({0, 0, 1200, 200});
    engine::GameObject* list = &view->gameObject();
    // Gives the list content 1200 high to scroll over. Its collider is removed, so the strip takes
    // no touches itself.
    auto* tall = Button("Tall", 640, 100, 10, 1200, 0, &list->transform());
    engine::DestroyImmediate(tall->GetComponent<widgets::BoxCollider>());
    // Passing true keeps the world position, so the button joins the list and still lies under
    // (400, 360).
    go->transform().SetParent(&list->transform(), true);  // the Btn
    int pressed = 0, changed = 0, item = 0;
    BasePanel::BtnBindEvent(widgets::EventTrigger::Get(Button("Pressed", 600, 360, 100, 40, 1, &list->transform())),
                            [&] { ++pressed; }, "ClickBtn");
    BasePanel::BtnBindChangeEvent(widgets::EventTrigger::Get(Button("Changed", 800, 360, 100, 40, 1, &list->transform())),
                                  [&] { ++changed; }, "ClickBtn", false, "");
    BasePanel::BtnBindScrollItemEvent(widgets::EventTrigger::Get(Button("Item", 1000, 360, 100, 40, 1, &list->transform())),
                                      [&] { ++item; }, "ClickBtn", "_p");
    ui.Frames(2);
    // The list offset expected before each drag. Every drag up by 30 is undone by one down, so the
    // next button is again at y = 360 when its turn comes.
    float at = 0;
    for (float x : {400.0f, 600.0f, 800.0f, 1000.0f}) {
        SCOPED_TRACE(x);
        ui.Drag({x, 360}, {x, 390}, 3);  // the button follows the finger: still under it when lifted
        EXPECT_NEAR(list->transform().localPosition().y, at + 30, 1);
        at += 30;
        ui.Drag({x, 390}, {x, 360}, 3);
        at -= 30;
    }
    // Only "up:" is ruled out: a press may well be logged before the drag is known to be one, but
    // no release may count.
    EXPECT_EQ(recv->log.find("up:"), std::string::npos) << recv->log;
    EXPECT_EQ(pressed + changed + item, 0);
    // The same four buttons must still answer a plain tap, or the silence above could come from
    // broken bindings.
    for (float x : {400.0f, 600.0f, 800.0f, 1000.0f}) ui.Tap({x, 360});
    EXPECT_NE(recv->log.find("up:BtnA"), std::string::npos) << recv->log;
    EXPECT_EQ(std::vector<int>({pressed, changed, item}), std::vector<int>({1, 1, 1}));
}

// The ship viewer's area: one finger turns the camera, two zoom it by the
// change of their distance; lifting one ends the pinch, and the drag after the
// one that noticed it turns the camera again.
TEST_F(ShellFixture, TheShipAreaTurnsWithOneFingerAndZoomsWithTwo) {
    auto* area = widgets::EventTrigger::Get(Button("ShipView", 640, 360, 1280, 720));
    auto* mc = engine::GameObject::Create("Lobby")->AddComponent<MasterControlBase>();
    float turned = 0, zoomed = 0;
    // Only the sideways part is summed, and the fingers move only along x, so the expected totals
    // can be read off the x positions.
    mc->cameraAround = [&](Vector2 d) { turned += d.x; };
    mc->cameraZoom = [&](float z) { zoomed += z; };
    auto* page = engine::GameObject::Create("Page", &panelGo->transform())->AddComponent<BasePanel>();
    page->WidgetBindAroundView(area, mc);

    // The last argument keeps the finger down at x = 450, ready to become the first half of the
    // pinch.
    ui.Drag({400, 360}, {450, 360}, 5, false);
    EXPECT_GT(turned, 0);
    // A driver of its own with another finger number stands for the second finger; ui goes on
    // holding the first.
    widgets::UIDriver second;
    second.finger = 1;
    second.Press({800, 360});
    EXPECT_TRUE(page->multiTouch);
    // The distance when the second finger lands: 800 - 450.
    EXPECT_FLOAT_EQ(page->touchDistance, 350);
    turned = 0;
    // The second finger widens the gap by 20, 40 and 40, then the first adds 10 by moving away to
    // 440: 110 in all.
    for (float x : {820.0f, 860.0f, 900.0f}) second.MoveTo({x, 360});
    ui.MoveTo({440, 360});
    EXPECT_FLOAT_EQ(zoomed, 110);  // from 350 apart to 460
    EXPECT_EQ(turned, 0);
    second.Release();
    // This move only notices that the pinch is over. Turning by it would make the camera jump at
    // the change from two fingers to one.
    ui.MoveTo({450, 360});
    EXPECT_FALSE(page->multiTouch);
    EXPECT_EQ(turned, 0);
    ui.MoveTo({470, 360});
    // Just the step from 450 to 470; the move that ended the pinch is not made up for later.
    EXPECT_FLOAT_EQ(turned, 20);
    EXPECT_FLOAT_EQ(zoomed, 110);
    ui.Release();
}

// 999 and 100000 fill their groups of three exactly, where a careless grouping would put a comma
// in front.
TEST(AutoAddComma, GroupsOfThree) {
    struct Case { int n; const char* text; } cases[] = {
        {0, "0"}, {999, "999"}, {1000, "1,000"}, {100000, "100,000"}, {1000000, "1,000,000"}, {1234567, "1,234,567"}};
    for (const Case& c : cases) EXPECT_EQ(BasePanel::AutoAddComma(c.n), c.text);
}

TEST_F(ShellFixture, GreyingSkipsMarksAndWarnings) {
    auto* bar = engine::GameObject::Create("Bar", &panelGo->transform());
    auto* a = bar->AddComponent<widgets::Sprite>();
    auto* mark = engine::GameObject::Create("SpriteMark", &bar->transform());
    auto* ms = mark->AddComponent<widgets::Sprite>();
    auto* under = engine::GameObject::Create("Count", &mark->transform());
    auto* ul = under->AddComponent<widgets::Label>();
    auto* lg = engine::GameObject::Create("Label", &bar->transform());
    auto* l = lg->AddComponent<widgets::Label>();
    // Switched on first, so that both turning it off when greyed and bringing it back on restore
    // can be seen.
    l->applyGradient = true;
    BasePanel::DisableSprite(&bar->transform(), true);
    EXPECT_TRUE(a->isGrey);
    EXPECT_FALSE(ms->isGrey);
    // SpriteMark is left out together with what hangs below it: Count is a label, yet it keeps its
    // white, while the label directly under the bar is greyed.
    EXPECT_EQ(ul->color, (engine::Color{1, 1, 1, 1}));
    EXPECT_EQ(l->color, BasePanel::DISABLE_GRAY_COLOR);
    EXPECT_FALSE(l->applyGradient);
    BasePanel::RestoreSprite(&bar->transform(), true);
    EXPECT_FALSE(a->isGrey);
    EXPECT_EQ(l->color, BasePanel::ENABLED_COLOR);
    EXPECT_TRUE(l->applyGradient);
}

// --- child lookup cache ---------------------------------------------------------------

TEST_F(ShellFixture, ChildLookupsAreCachedPerPoolAndParentAndForgetTheDead) {
    // The pools are static; entries left by earlier tests would upset the pool count checked at
    // the end.
    TransPool::ClearAllPool();
    auto* p1 = engine::GameObject::Create("P1");
    auto* p2 = engine::GameObject::Create("P2");
    auto* c1 = engine::GameObject::Create("Icon", &p1->transform());
    auto* c2 = engine::GameObject::Create("Icon", &p2->transform());
    EXPECT_EQ(TransPool::FindChild(&p1->transform(), "Icon", ""), &c1->transform());
    // Both parents have an Icon. If the cache went by name alone, this would answer with the child
    // of P1.
    EXPECT_EQ(TransPool::FindChild(&p2->transform(), "Icon", ""), &c2->transform());
    EXPECT_EQ(TransPool::FindChild(&p1->transform(), "", ""), nullptr);
    EXPECT_EQ(TransPool::FindChild(nullptr, "Icon", ""), nullptr);

    // A destroyed child replaced by a new one of the same name is found afresh.
    engine::DestroyImmediate(c1);
    auto* c1b = engine::GameObject::Create("Icon", &p1->transform());
    EXPECT_EQ(TransPool::FindChild(&p1->transform(), "Icon", ""), &c1b->transform());
    // Not found is not remembered.
    EXPECT_EQ(TransPool::FindChild(&p1->transform(), "Later", ""), nullptr);
    auto* later = engine::GameObject::Create("Later", &p1->transform());
    // Had the miss above been stored, a child added later could never be found.
    EXPECT_EQ(TransPool::FindChild(&p1->transform(), "Later", ""), &later->transform());

    // Three dead parents in one pool take three look-ups to drain.
    auto& pool = TransPool::Pool()["ShipPanel"];
    engine::GameObject* dead[3];
    for (auto*& d : dead) {
        d = engine::GameObject::Create("Dead");
        engine::GameObject::Create("Icon", &d->transform());
        TransPool::FindChild(&d->transform(), "Icon", "ShipPanel");
    }
    // A living parent is cached as well, which makes four entries: three soon to die and one to
    // stay.
    TransPool::FindChild(&p2->transform(), "Icon", "ShipPanel");
    for (auto* d : dead) engine::DestroyImmediate(d);
    // Destroying the parents does not touch the pool; their entries stay until a look-up clears
    // them.
    EXPECT_EQ(pool.childs.size(), 4u);
    // Every look-up drops one dead parent, so the size goes 3, 2, 1, and the entry left is that of
    // P2.
    for (int i = 0; i < 3; ++i) {
        TransPool::FindChild(&p2->transform(), "Icon", "ShipPanel");
        EXPECT_EQ(pool.childs.size(), static_cast<std::size_t>(3 - i));
    }
    EXPECT_EQ(TransPool::Pool().size(), 1u);
    EXPECT_EQ(BasePanel().GetChildPoolName(), "BasePanel");
}

// Screens destroy with the deferred Destroy: the child is gone for the tree's
// look-up at once, and must be for the cache too, or a replacement made in the
// same frame is never the one answered.
TEST_F(ShellFixture, AChildWhoseDestroyWasAskedIsNotAnsweredFromTheCache) {
    TransPool::ClearAllPool();
    // In the second case the label itself is not destroyed, only its parent, so checking the
    // cached object alone is not enough.
    struct Case { const char* path; const char* doomed; } cases[] = {
        {"Icon", "Icon"},            // the child itself
        {"Row/Label", "Row"},        // an object on its path
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto* p = engine::GameObject::Create("P");
        // Run twice on the same parent, so that the replacement has the same names and paths as
        // the tree it replaces.
        auto make = [&] {
            auto* row = engine::GameObject::Create("Row", &p->transform());
            engine::GameObject::Create("Label", &row->transform());
            engine::GameObject::Create("Icon", &p->transform());
        };
        make();
        // Fills the cache with the object that is about to go; without this there would be no
        // stale entry to refuse.
        engine::Transform* old = TransPool::FindChild(&p->transform(), c.path, "BasePanel");
        ASSERT_NE(old, nullptr);
        engine::Destroy(&p->transform().Find(c.doomed)->gameObject());
        make();
        engine::Transform* fresh = p->transform().Find(c.path);
        // Makes sure the tree itself already answers with the replacement, so the next check
        // compares the cache with a known good answer.
        ASSERT_NE(fresh, old);
        EXPECT_EQ(TransPool::FindChild(&p->transform(), c.path, "BasePanel"), fresh);
        // After this frame the destroyed object is really gone, and the answer must stay the same.
        ui.Frames(1);
        EXPECT_EQ(TransPool::FindChild(&p->transform(), c.path, "BasePanel"), fresh);
    }
}

}  // namespace
