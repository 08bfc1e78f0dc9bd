/*
 * Runs tweens and small UI components through simulated frames and checks their values at chosen
 * moments. It goes from the bare curves to tweens on widgets, with delays, return legs and
 * callbacks, and on to pop-ups, sprite frames, screen fitting and the crew bonus grid. A frame
 * lasts 1/30 s, so 21 frames are 0.7 s, and many expected values depend on that count. An alpha
 * tween is reused by the next start on its object, so a second start works on what the first left
 * behind.
 */
#include <cmath>

#include "core/CrewDB.h"
#include "engine/Template.h"
#include "ui/BasePop.h"
#include "ui/NSpringTween.h"
#include "ui/UISys.h"
#include "tests/ui/ShellFixture.h"

namespace {

using engine::Vector3;

// The key tables hold times, values and tangents, and a curve piece between two keys is a cubic.
// Polynomials up to the third degree can therefore be matched closely along the whole length and
// not just at the keys. The SpringBack forms give 0 at both ends: for t = 1, 2 - 3 + 1 = 0.
TEST(SpringCurves, KeyTablesGiveTheirClosedForms) {
    struct Case { TweenType type; double (*f)(double); } cases[] = {
        {TweenType::Linear, [](double t) { return t; }},
        {TweenType::EaseIn, [](double t) { return t * t; }},
        {TweenType::EaseOut, [](double t) { return 2 * t - t * t; }},
        {TweenType::EaseInOut, [](double t) { return 3 * t * t - 2 * t * t * t; }},
        {TweenType::SpringBack, [](double t) { return 2 * t * t * t - 3 * t * t + t; }},
        {TweenType::SpringBackEaseIn, [](double t) { return 3 * t * t * t - 4 * t * t + t; }},
        {TweenType::SpringBackEaseOut, [](double t) { return 3 * t * t * t - 5 * t * t + 2 * t; }},
    };
    for (const Case& c : cases) {
        widgets::AnimationCurve curve(NSpringTween::Keys(c.type));
        // Twenty additions of 0.05 can land a hair above 1; the slack keeps the end point in the
        // test.
        for (double t = 0; t <= 1.0001; t += 0.05) {
            SCOPED_TRACE(testing::Message() << static_cast<int>(c.type) << " at " << t);
            EXPECT_NEAR(curve.Evaluate(static_cast<float>(t)), c.f(t), 1e-5);
        }
    }
    widgets::AnimationCurve spring(NSpringTween::Keys(TweenType::Spring));
    // Spring runs over its goal to 1.1 at 0.7 and dips to 0.95 at 0.85 before it settles; the
    // scale test below meets the same two points.
    EXPECT_NEAR(spring.Evaluate(0.7f), 1.1, 1e-6);
    EXPECT_NEAR(spring.Evaluate(0.85f), 0.95, 1e-6);
    EXPECT_NEAR(spring.Evaluate(0.35f), 1.1 * 0.5, 1e-6);  // a smoothstep piece: half way at its middle
    // The top of the SpringBack curve, where 6t² - 6t + 1 = 0: such a tween moves at most about a
    // tenth of the way before it turns round.
    EXPECT_NEAR(widgets::AnimationCurve(NSpringTween::Keys(TweenType::SpringBack)).Evaluate(0.2113f), 0.0962, 1e-3);
}

TEST_F(ShellFixture, SpringScaleOvershootsAndSettlesExactly) {
    auto* go = engine::GameObject::Create("S", &panelGo->transform());
    int ends = 0;
    NSpringScale::Begin(go, 1.0f, Vector3{2, 2, 2}, [&] { ++ends; }, TweenType::Spring);
    ui.Frames(21);  // 0.7 s
    // Scale goes from 1 to 2, so it reads 1 plus the curve: 1 + 1.1 at the top of the overshoot.
    EXPECT_NEAR(go->transform().localScale().x, 2.1, 1e-3);
    ui.Frames(4);  // 0.8333 s
    ui.Frames(1);  // 0.8667 s: past the dip at 0.85
    // At 0.8667 s the curve has climbed only about 0.002 from its dip, so 1.95 still holds within
    // 0.01.
    EXPECT_NEAR(go->transform().localScale().x, 1.95, 0.01);
    // Brings the total past the full second. The end must be exactly 2 and call back once, however
    // the frames fall around it.
    ui.Seconds(0.2);
    EXPECT_FLOAT_EQ(go->transform().localScale().x, 2);
    EXPECT_EQ(ends, 1);
}

TEST_F(ShellFixture, SpringBackReturnsAndNoneKeepsTheCurve) {
    auto* go = engine::GameObject::Create("P", &panelGo->transform());
    go->transform().SetLocalPosition({10, 0, 0});
    // The curve ends at 0, so the target of 110 only sets how far the object swings: about 9.6
    // units out, then back to 10.
    NSpringPos::Begin(go, 0.5f, Vector3{110, 0, 0}, TweenType::SpringBack, false);
    ui.Seconds(0.6);
    EXPECT_FLOAT_EQ(go->transform().localPosition().x, 10);

    auto* t = go->AddComponent<NSpringScale>();
    t->SetTweenType(TweenType::None);
    EXPECT_NEAR(t->curve.Evaluate(0.3f), 0.3, 1e-6);  // the constructor's linear curve
    t->SetTweenType(TweenType::EaseIn);
    // None leaves the curve that is there, whichever it is: after EaseIn the value at 0.5 is still
    // 0.25, not the 0.5 of a straight line.
    t->SetTweenType(TweenType::None);
    EXPECT_NEAR(t->curve.Evaluate(0.5f), 0.25, 1e-6);
}

TEST_F(ShellFixture, AlphaGoesAndComesBackOnTheReturnLeg) {
    auto* go = Button("A", 640, 360);
    auto* s = go->GetComponent<widgets::Sprite>();
    s->SetAlpha(0);
    // In order: 0.3 s to reach alpha 1, a wait of 2 s, then back to alpha 0 in 0.5 s. No start
    // value is given, so it sets out from the sprite's current 0.
    NSpringAlpha::BeginBack(go, 0.3f, 1.0f, 2.0f, 0.0f, 0.5f, TweenType::EaseOut);
    ui.Frames(1);  // the zero delay costs one frame
    EXPECT_FLOAT_EQ(s->alpha(), 0);
    ui.Frames(9);  // 0.3 s of motion
    EXPECT_FLOAT_EQ(s->alpha(), 1);
    ui.Seconds(2.0);
    EXPECT_FLOAT_EQ(s->alpha(), 1);  // waiting the return delay
    ui.Frames(1 + 8);  // delay frame, then 0.25 s of the 0.5 s ease-in
    // Eight frames are 0.267 s, a little over half the way, where an ease-in has covered about
    // 0.28. An ease-out would already be near 0.22 alpha, far outside the tolerance.
    EXPECT_NEAR(s->alpha(), 1 - 0.25, 0.06);
    ui.Seconds(0.4);
    EXPECT_FLOAT_EQ(s->alpha(), 0);

    // A start on an object without a widget does nothing at all.
    auto* bare = engine::GameObject::Create("Bare");
    // The start answers null and adds no component, so a caller that uses the result must expect
    // null.
    EXPECT_EQ(NSpringAlpha::Begin(bare, 1.0f, 0.0f, TweenType::Linear), nullptr);
    EXPECT_EQ(bare->GetComponent<NSpringAlpha>(), nullptr);
}

TEST_F(ShellFixture, PanelAlphaComesBackAndATemporaryFadeTakesItsObject) {
    auto* go = engine::GameObject::Create("Fade", &panelGo->transform());
    auto* p = go->AddComponent<widgets::Panel>();
    p->SetAlpha(0);
    // The same times as for the sprite above, on a Panel's alpha: the two tween classes must keep
    // step with each other.
    NSpringAlphaPanel::BeginBack(go, 0.3f, 1.0f, 2.0f, 0.0f, 0.5f, TweenType::EaseOut);
    ui.Frames(1);  // the zero delay costs one frame
    EXPECT_FLOAT_EQ(p->alpha(), 0);
    ui.Frames(9);
    EXPECT_FLOAT_EQ(p->alpha(), 1);
    ui.Seconds(2.0);
    EXPECT_FLOAT_EQ(p->alpha(), 1);
    ui.Frames(1 + 8);
    EXPECT_NEAR(p->alpha(), 1 - 0.25, 0.06);
    ui.Seconds(0.4);
    EXPECT_FLOAT_EQ(p->alpha(), 0);

    // From a given alpha after a delay; at its end the temporary fade takes the object with it.
    NSpringAlphaPanel::TempBegin(go, 0.6f, 0.2f, 1.0f, 0.3f, TweenType::Linear);
    ui.Frames(9 + 1 + 9);  // the delay, its last frame, half the motion
    // Half way from 0.2 to 1.0 is 0.2 + 0.8 * 0.5 = 0.6.
    EXPECT_NEAR(p->alpha(), 0.6f, 0.03);
    // Finding the object now gives the null below its meaning: the fade removed it, and the path
    // was right.
    ASSERT_NE(ui.Find("UI/Panel/Fade"), nullptr);
    ui.Seconds(0.4);
    // The object is gone with its panel, so go and p must not be used from here on.
    EXPECT_EQ(ui.Find("UI/Panel/Fade"), nullptr);

    auto* bare = engine::GameObject::Create("Bare");
    EXPECT_EQ(NSpringAlphaPanel::Begin(bare, 1.0f, 0.0f, TweenType::Linear), nullptr);
    EXPECT_EQ(bare->GetComponent<NSpringAlphaPanel>(), nullptr);
}

TEST_F(ShellFixture, AnAlphaCallbackRunsOnceAndARestartWithoutOneDropsIt) {
    auto* go = Button("A", 640, 360);
    auto* s = go->GetComponent<widgets::Sprite>();
    int ends = 0;
    NSpringAlpha::Begin(go, 0.2f, 0.5f, 0.1f, [&] { ++ends; }, TweenType::Linear);
    ui.Seconds(0.5);
    EXPECT_FLOAT_EQ(s->alpha(), 0.5f);
    EXPECT_EQ(ends, 1);
    // More time after the end must not run the callback again.
    ui.Seconds(0.5);
    EXPECT_EQ(ends, 1);
    NSpringAlpha::Begin(go, 0.2f, 1.0f, [&] { ++ends; }, TweenType::Linear);
    // Both starts come before any frame, so the second takes over the tween before it has moved.
    // It brings no callback, and the one from the line above must not be left to fire at the end
    // of a motion it was not given for.
    NSpringAlpha::Begin(go, 0.2f, 0.0f, TweenType::Linear);
    ui.Seconds(0.5);
    EXPECT_FLOAT_EQ(s->alpha(), 0);
    EXPECT_EQ(ends, 1);
}

// An ended tween leaves the frame loop; a new start on its object plays it again.
TEST_F(ShellFixture, AnEndedTweenLeavesTheFrameLoopAndANewStartPlaysItAgain) {
    auto* go = Button("A", 640, 360);
    auto* s = go->GetComponent<widgets::Sprite>();
    auto* t = NSpringAlpha::Begin(go, 0.2f, 0.5f, TweenType::Linear);
    // loopIdle tells whether the tween has left the frame loop: false from the start on, true once
    // it has ended.
    EXPECT_FALSE(t->loopIdle());
    ui.Seconds(0.5);
    EXPECT_FLOAT_EQ(s->alpha(), 0.5f);
    EXPECT_TRUE(t->loopIdle());
    // The same component comes back, so it has to be woken. With a delay there is no motion at
    // first, and it must be in the loop all the same to count that delay.
    EXPECT_EQ(NSpringAlpha::Begin(go, 0.2f, 1.0f, 0.1f, TweenType::Linear), t);
    EXPECT_FALSE(t->loopIdle());
    ui.Seconds(0.5);
    EXPECT_FLOAT_EQ(s->alpha(), 1.0f);
    auto* h = NSpringSpriteHeight::Begin(go, 0.2f, s->height + 10, TweenType::Linear);
    // A base for the second target. That target differs from the first, so reaching it proves that
    // the height tween played again.
    const int before = s->height;
    ui.Seconds(0.5);
    EXPECT_TRUE(h->loopIdle());
    NSpringSpriteHeight::Begin(go, 0.2f, before + 20, TweenType::Linear);
    ui.Seconds(0.5);
    EXPECT_EQ(s->height, before + 20);
}

TEST_F(ShellFixture, ASecondStartDuringTheDelayKeepsTheDelay) {
    auto* go = Button("A", 640, 360);
    auto* t = NSpringAlpha::Begin(go, 1.0f, 0.0f, 1.0f, TweenType::Linear);
    ui.Seconds(0.5);
    // Given no delay of its own, this start puts the count back to 0 but leaves the 1 s delay in
    // force, so the half second already waited is lost.
    NSpringAlpha::Begin(go, 1.0f, 0.5f, TweenType::Linear);
    EXPECT_EQ(t->delayCount, 0);
    EXPECT_TRUE(t->isDelay);
    EXPECT_EQ(t->delay, 1.0f);
}

TEST_F(ShellFixture, AFollowingTweenDiesWithWhatItFollows) {
    auto* go = engine::GameObject::Create("Fly", &panelGo->transform());
    // Created outside the panel and not as a parent of Fly, so its end can reach Fly only through
    // the following.
    auto* leader = engine::GameObject::Create("Leader");
    bool ended = false;
    NSpringPos::TempBegin(go, 1.0f, Vector3{100, 0, 0}, 0.0f, [&] { ended = true; }, TweenType::Linear, false, leader);
    ui.Seconds(0.3);
    engine::Destroy(leader);
    // Destroy is deferred: the frames leave time for the leader to go and for Fly to be taken
    // after it.
    ui.Frames(2);
    EXPECT_EQ(ui.Find("UI/Panel/Fly"), nullptr);
    // The flight was cut short at about 0.3 s of 1 s, and the callback belongs to a flight that
    // arrives.
    EXPECT_FALSE(ended);
}

TEST_F(ShellFixture, PopUpsOpenFromNinetyFivePercentWithABounce) {
    auto* pop = engine::GameObject::Create("Pop", &panelGo->transform());
    auto* bp = pop->AddComponent<BasePop>();
    bp->PopAnimation();  // no frame: nothing to animate, no error
    auto* bg = engine::GameObject::Create("SpriteBg", &pop->transform());
    auto* mc = engine::GameObject::Create("Lobby")->AddComponent<MasterControlBase>();
    bp->SetMasterControl(mc, 2);
    // Handing over the master control also makes this pop-up the one that ActiveSP answers.
    EXPECT_EQ(mc->ActiveSP(), pop);
    bp->PopAnimation();
    // Set at once, before any frame, so the frame is not seen at full size before it opens.
    EXPECT_FLOAT_EQ(bg->transform().localScale().x, 0.95f);
    ui.Frames(1);
    EXPECT_FLOAT_EQ(bg->transform().localScale().x, 0.95f);  // the 0.03 s wait
    ui.Seconds(0.34);
    EXPECT_FLOAT_EQ(bg->transform().localScale().x, 1);

    auto* label = engine::GameObject::Create("L")->AddComponent<widgets::Label>();
    BasePop::SetArchivesObtained(label, "c1", -2);
    // A count below zero is shown as 0.
    EXPECT_EQ(label->text(), "X0");
    BasePop::SetArchivesObtained(label, "c1", 3);
    EXPECT_EQ(label->text(), "X3");
}

TEST_F(ShellFixture, SpriteFramesPlayLoopAndHold) {
    auto* go = engine::GameObject::Create("Anim", &panelGo->transform());
    auto* s = go->AddComponent<widgets::Sprite>();
    auto* a = go->AddComponent<NSpriteAnimation>();
    a->prefix = "fx_";
    a->mode = SpriteAnimMode::Loop;
    a->Play(1, 8);
    std::string seen;
    // Play starts on 1 and the first tick moves on to 2, so the digits seen run from 2 to 8. The
    // substr(3) cuts off "fx_".
    for (int i = 0; i < 7; ++i) {  // 7 / 30 s = the cycle
        ui.Frames(1);
        seen += s->spriteName.substr(3);
    }
    EXPECT_EQ(seen, "2345678");
    ui.Seconds(1.9);
    EXPECT_EQ(s->spriteName, "fx_8");  // held during the pause
    // Together 2.1 s after the last frame was reached: the pause is over and the loop has started
    // again.
    ui.Seconds(0.2);
    EXPECT_LT(std::stoi(s->spriteName.substr(3)), 8);  // round again

    int done = 0;
    a->mode = SpriteAnimMode::Once;
    a->onceFinishCallBack = [&] { ++done; };
    // First and last are the same, so there is no step to take. The frame must still be shown, and
    // the end reported once.
    a->Play(4, 4);
    ui.Frames(1);
    EXPECT_EQ(s->spriteName, "fx_4");
    EXPECT_FALSE(a->isPlaying);
    EXPECT_EQ(done, 1);

    a->prefix.clear();
    // Play is called, but without a prefix there is no sprite name to build, so the counter stands
    // still instead of running to an end.
    a->Play(1, 8);
    const float before = a->animCount;
    ui.Frames(3);
    EXPECT_EQ(a->animCount, before);  // no prefix: no time passes
}

// A sequence set up on its template, along its curve: one second from frame 0
// to frame 10, played once from the start.
TEST_F(ShellFixture, ASpriteSequenceTakesItsCurveFromItsTemplate) {
    auto t = engine::Template::Parse(R"json({"name":"Burst","components":[
        {"type":"Sprite","fields":{"spriteName":"idle","width":64,"height":64}},
        {"type":"NSpriteAnimation","fields":{"prefix":"burst_","curveMode":true,"playInStart":true,"snap":false,
         "curve":[{"time":0,"value":0,"inTangent":10,"outTangent":10},{"time":1,"value":10,"inTangent":10,"outTangent":10}]}}]})json",
                                     "burst");
    ASSERT_TRUE(t);
    auto* go = t->Instantiate(&panelGo->transform());
    auto* s = go->GetComponent<widgets::Sprite>();
    auto* a = go->GetComponent<NSpriteAnimation>();
    ASSERT_EQ(a->curve.length(), 2);
    ui.Seconds(0.5);
    EXPECT_NE(s->spriteName, "idle");
    // substr(6) cuts off "burst_". One frame either way is allowed, since the curve is sampled at
    // frame times and cut to a whole number.
    EXPECT_NEAR(std::stoi(s->spriteName.substr(6)), 5, 1);
    ui.Seconds(0.6);
    EXPECT_FALSE(a->isPlaying);
}

TEST_F(ShellFixture, TheCountdownSpringsEachNumberThenCallsBack) {
    auto* go = engine::GameObject::Create("Count", &panelGo->transform());
    auto* l = go->AddComponent<widgets::Label>();
    l->SetTextRaw("x");
    int done = 0;
    // From 0 there is nothing to count: the callback runs inside Begin and the label keeps its
    // text.
    NSpringCountDown::Begin(go, 0, [&] { ++done; });
    EXPECT_EQ(done, 1);
    EXPECT_EQ(l->text(), "x");
    NSpringCountDown::Begin(go, 3, [&] { ++done; });
    EXPECT_EQ(l->text(), "3");
    // Each number starts at double size, set by Begin itself before a frame has run.
    EXPECT_FLOAT_EQ(go->transform().localScale().x, 2);
    ui.Seconds(1.05);  // each number lasts one second (its frames reach 1 s)
    EXPECT_EQ(l->text(), "2");
    ui.Seconds(1.05);
    EXPECT_EQ(l->text(), "1");
    EXPECT_EQ(done, 1);
    ui.Seconds(1.05);
    // After 1 the text is emptied; a 0 is never shown. The total of 2 is one callback from each
    // Begin.
    EXPECT_EQ(l->text(), "");
    EXPECT_EQ(done, 2);
}

TEST_F(ShellFixture, ScreenAdaptationRules) {
    // 1280 x 720 here: wider than the 576 x 1024 design.
    auto* bg = engine::GameObject::Create("Bg")->AddComponent<UIBackgroundAdjustor>();
    // About 1.78 / 0.5625 = 3.16, and it is there as soon as the component is added, without a
    // frame.
    EXPECT_NEAR(bg->transform().localScale().x, (1280.0 / 720) / 0.5625, 1e-4);

    auto* camGo = engine::GameObject::Create("UICam", &rootGo->transform());
    auto* cam = camGo->AddComponent<engine::Camera>();
    cam->orthographic = true;
    camGo->AddComponent<widgets::UICamera>();
    root->adaptFullScreen = true;
    root->manualWidth = 1000;
    root->manualHeight = 750;
    root->fitWidth = true;
    root->fitHeight = false;
    ui.Frames(1);
    // The screen's aspect over the design's: 1.778 / 1.333 = 1.333.
    EXPECT_NEAR(cam->orthographicSize, (1280.0 / 720) / (1000.0 / 750), 1e-4);
    // Switching the adaptation off must bring the size back to 1 rather than leave the last fitted
    // one.
    root->adaptFullScreen = false;
    ui.Frames(1);
    EXPECT_FLOAT_EQ(cam->orthographicSize, 1);

    auto* face = engine::GameObject::Create("Face");
    face->transform().SetPosition({0, 0, 125});
    auto* f = face->AddComponent<UICameraFace>();
    auto* eye = engine::GameObject::Create("Eye")->AddComponent<engine::Camera>();
    // Only the camera is set, so the scale and height expected below rest on the component's own
    // defaults and change with them.
    f->targetCam = eye;
    ui.Frames(1);
    EXPECT_NEAR(face->transform().lossyScale().x, 0.11, 1e-4);
    EXPECT_NEAR(face->transform().localPosition().y, 9, 1e-4);

    auto* barGo = engine::GameObject::Create("Bar", &panelGo->transform());
    auto* bar = barGo->AddComponent<widgets::Sprite>();
    bar->width = 300;
    bar->type = widgets::SpriteType::Filled;
    bar->SetFillAmount(0.25f);
    auto* mark = engine::GameObject::Create("Mark", &barGo->transform())->AddComponent<FollowSpriteFill>();
    mark->fillSprite = bar;
    ui.Frames(1);
    // The bar reaches from -150 to 150 around its middle; a quarter filled is 75 from the left
    // edge, so -75.
    EXPECT_FLOAT_EQ(mark->transform().localPosition().x, -75);

    EXPECT_EQ(UISys::CreateSprite("NoSuchTemplate"), nullptr);
}

// The small components take what their template sets.
TEST_F(ShellFixture, TheSmallComponentsTakeTheirTemplatesSettings) {
    // Fields such as "camera", "backAlpha" and "fillSprite" hold the name of an object and end up
    // pointing at the component of the fitting type on it, also between siblings. The checks
    // compare with the very component found by path, so a link to another one would fail.
    auto t = engine::Template::Parse(R"json({"name":"Bits","children":[
        {"name":"Cam","components":[{"type":"Camera","fields":{"orthographic":true}},
            {"type":"UICameraAdjustor","fields":{"standard_width":2000,"standard_height":720}},
            {"type":"FullScreenAdapat","fields":{"camera":"Cam"}}]},
        {"name":"Tint","components":[{"type":"Sprite"},{"type":"SpriteColorSet","fields":{"col":[1,0,0,0.5],"onlyAlpha":true}}]},
        {"name":"Frame","components":[{"type":"OutFrame","fields":{"backAlpha":"Tint","countTime":2}}]},
        {"name":"Bar","components":[{"type":"Sprite","fields":{"width":300}}],
         "children":[{"name":"Mark","components":[{"type":"FollowSpriteFill","fields":{"fillSprite":"Bar"}}]}]},
        {"name":"Bg","components":[{"type":"UIBackgroundAdjustor","fields":{"standard_width":1000,"standard_height":720}}]},
        {"name":"Face","components":[{"type":"UICameraFace","fields":{"targetCam":"Cam","maxRange":50,"minHeight":1,"maxHeight":3}},
            {"type":"UILookAtCamera","fields":{"targetCam":"Cam"}}]}]})json",
                                     "bits");
    ASSERT_TRUE(t);
    engine::GameObject* go = t->Instantiate(&panelGo->transform());
    auto at = [&](const char* path) { return &go->transform().Find(path)->gameObject(); };
    auto* cam = at("Cam")->GetComponent<engine::Camera>();
    EXPECT_FLOAT_EQ(at("Cam")->GetComponent<UICameraAdjustor>()->standard_width, 2000);
    // 2.778 / 1.778 = 1.5625, already in place after Instantiate, as no frame has run yet.
    EXPECT_NEAR(cam->orthographicSize, (2000.0 / 720) / (1280.0 / 720), 1e-4);  // narrower than its design
    EXPECT_EQ(at("Cam")->GetComponent<FullScreenAdapat>()->camera.get(), cam);
    EXPECT_TRUE(at("Tint")->GetComponent<SpriteColorSet>()->onlyAlpha);
    EXPECT_EQ(at("Frame")->GetComponent<OutFrame>()->backAlpha.get(), at("Tint")->GetComponent<widgets::Sprite>());
    EXPECT_FLOAT_EQ(at("Frame")->GetComponent<OutFrame>()->countTime, 2);
    EXPECT_EQ(at("Bar/Mark")->GetComponent<FollowSpriteFill>()->fillSprite.get(), at("Bar")->GetComponent<widgets::Sprite>());
    // The background scales the other way round, screen over design: 1.778 / 1.389 = 1.28.
    EXPECT_NEAR(at("Bg")->transform().localScale().x, (1280.0 / 720) / (1000.0 / 720), 1e-4);
    auto* face = at("Face")->GetComponent<UICameraFace>();
    EXPECT_EQ(face->targetCam.get(), cam);
    EXPECT_FLOAT_EQ(face->maxRange, 50);
    EXPECT_EQ(at("Face")->GetComponent<UILookAtCamera>()->targetCam.get(), cam);
    // The tint and the marker are checked only after a frame.
    ui.Frames(1);
    EXPECT_FLOAT_EQ(at("Tint")->GetComponent<widgets::Sprite>()->color.a, 0.5f);
    EXPECT_FLOAT_EQ(at("Bar/Mark")->transform().localPosition().x, 150);  // a full bar
}

TEST(ScreenAdaptation, FullScreenCameraOnAWidePhone) {
    engine::EngineSettings s;
    s.screenWidth = 2340;
    s.screenHeight = 1080;
    // Uses its own engine instead of the fixture because the screen size differs. It has to exist
    // before the first GameObject is created.
    engine::testkit::ScopedEngine e(s);
    // No root exists yet, so the answer is null; once one is made, the last check expects it.
    EXPECT_EQ(UISys::SelectRoot(false), nullptr);
    auto* rootGo = engine::GameObject::Create("Root");
    auto* root = rootGo->AddComponent<widgets::Root>();
    root->scalingStyle = widgets::Scaling::Constrained;
    root->manualWidth = 1334;
    root->manualHeight = 750;
    root->fitWidth = true;
    root->fitHeight = false;
    root->adaptFullScreen = true;
    auto* camGo = engine::GameObject::Create("Cam", &rootGo->transform());
    auto* cam = camGo->AddComponent<engine::Camera>();
    cam->orthographic = true;
    auto* fs = camGo->AddComponent<FullScreenAdapat>();
    fs->camera = cam;
    e.Run(1);
    // 2340 / 1080 = 2.167 over 1334 / 750 = 1.779 gives 1.218.
    EXPECT_NEAR(cam->orthographicSize, 1.218, 1e-3);
    EXPECT_EQ(UISys::SelectRoot(false), rootGo);
}

}  // namespace

namespace {

TEST_F(ShellFixture, CrewBonusesFillTheGridLargestFirst) {
    CrewArchives c;
    c.name = "Ann";
    c.man_id = 7;
    c.color = 3;
    c.level = 2;
    c.prop.repair = 5;
    c.prop.speed = 1;
    CrewDB::crewDic["c1"] = c;
    auto* pop = engine::GameObject::Create("Pop", &panelGo->transform())->AddComponent<BasePop>();
    auto* gridGo = engine::GameObject::Create("Grid", &pop->transform());
    auto* grid = gridGo->AddComponent<widgets::Grid>();
    grid->cellHeight = 40;
    grid->arrangement = widgets::Grid::Arrangement::Vertical;
    // Three rows for two bonuses: the third shows what becomes of a row that gets no value. The
    // rows are filled through the names LabelName and LabelValue, so these must match.
    for (int i = 0; i < 3; ++i) {
        auto* row = engine::GameObject::Create("Row" + std::to_string(i), &gridGo->transform());
        engine::GameObject::Create("LabelName", &row->transform())->AddComponent<LocalizedLabel>();
        engine::GameObject::Create("LabelValue", &row->transform())->AddComponent<LocalizedLabel>();
    }
    pop->SetArchivesGridValue(grid, "c1");
    auto text = [&](const char* row, const char* label) {
        return gridGo->transform().Find(std::string(row) + "/" + label)->gameObject().GetComponent<widgets::Label>()->text();
    };
    EXPECT_EQ(text("Row0", "LabelName"), "Repair:");
    // The shown bonus is twice the stored one for this crew member: repair 5 gives +10 and speed 1
    // gives +2.
    EXPECT_EQ(text("Row0", "LabelValue"), "+10");
    EXPECT_EQ(text("Row1", "LabelName"), "Speed:");
    EXPECT_EQ(text("Row1", "LabelValue"), "+2");
    // Largest first; the untouched row (no value) counts as 0 and goes last.
    EXPECT_GT(gridGo->transform().Find("Row0")->localPosition().y, gridGo->transform().Find("Row1")->localPosition().y);
    EXPECT_GT(gridGo->transform().Find("Row1")->localPosition().y, gridGo->transform().Find("Row2")->localPosition().y);

    auto* icon = engine::GameObject::Create("Icon", &pop->transform())->AddComponent<widgets::Sprite>();
    icon->spriteName = "keep";
    pop->SetCrewIconBg(icon, "c1");  // colour 3: left as it was
    EXPECT_EQ(icon->spriteName, "keep");
    auto* name = engine::GameObject::Create("Name")->AddComponent<LocalizedLabel>();
    name->SetD_Label(true);
    BasePop::SetArchivesName(name, "c1");
    // Stored level 2 is shown as 3, so levels count from 0. The small "level" comes from the
    // language table, whose key has a capital L, which proves that the text was translated.
    EXPECT_EQ(name->text(), "Crew level 3: Ann");
    // The dictionary is static, so the entry would stay for later tests. Only EXPECT checks stand
    // above, which do not leave the function, so this line is reached even when one fails.
    CrewDB::crewDic.clear();
}

}  // namespace
