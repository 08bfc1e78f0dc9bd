/*
 * Steps the camera, input, audio and effect components through an engine that lives as long as its
 * test, and compares what they report with values worked out by hand. The camera tests need no
 * frames, since a projection or a change of main camera shows at once. The others make a call,
 * then advance the clock with Run, whose two arguments are the frame count and the seconds per
 * frame, so an expected time is a sum of frames: two of 0.25 give 0.5. Many checks build on the
 * state the lines before them left, so a step moved or added shifts the numbers after it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/All.h"
#include "engine/Testing.h"

using namespace engine;

namespace {

// The margin is absolute and applies to each component; 1e-3 leaves room for the float error of a
// trip through a projection and back.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(CameraTest, PerspectiveProjectionRoundTripsAndRaysPassThroughThePoint) {
    EngineSettings s;
    // The engine is built from these settings, so the size is set first; 800 by 400 gives the
    // aspect of 2 used below.
    s.screenWidth = 800;
    s.screenHeight = 400;
    testkit::ScopedEngine eng(s);
    auto* go = GameObject::Create("Cam");
    go->tag = "MainCamera";
    auto* cam = go->AddComponent<Camera>();
    go->transform().SetPosition({0, 10, -10});
    go->transform().LookAt({0, 0, 0});
    ASSERT_EQ(Camera::main(), cam);
    EXPECT_FLOAT_EQ(cam->aspect(), 2.0f);

    // The view axis runs through the origin, so it lands in the middle. The z is the distance
    // along that axis, the root of 10² + 10² or about 14.14, and not a depth squeezed into 0 to 1.
    ExpectNear(cam->WorldToViewportPoint({0, 0, 0}), {0.5f, 0.5f, std::sqrt(200.0f)});
    ExpectNear(cam->WorldToScreenPoint({0, 0, 0}), {400, 200, std::sqrt(200.0f)});
    Vector3 p{3, 1, 2};
    // The way back needs the z from the way out: x and y alone give a ray, not a point.
    ExpectNear(cam->ScreenToWorldPoint(cam->WorldToScreenPoint(p)), p);
    Ray ray = cam->ScreenPointToRay(cam->WorldToScreenPoint(p));
    Vector3 toP = (p - ray.origin).normalized();
    // One side is normalised, so this also holds the ray's direction to unit length.
    ExpectNear(toP, ray.direction);
    // A point right of centre is right on the screen.
    EXPECT_GT(cam->WorldToScreenPoint({1, 0, 0}).x, 400);
    // A zoom in and out: each projection through the field of view the camera has then.
    for (float fov : {60.0f, 30.0f, 90.0f, 30.0f}) {
        // The value 30 comes twice with 90 between, so a projection kept from an earlier field of
        // view shows up on the way in and on the way back.
        cam->fieldOfView = fov;
        // At depth d the view is d * tan(fov / 2) * aspect wide on each side, and a point one unit
        // right of the axis moves from 0.5 by half its share of that. For 60 degrees: 14.14 *
        // 0.577 * 2 = 16.33, so x is 0.5 + 0.5 / 16.33, about 0.531; for 30 degrees it is about
        // 0.566.
        const float want = 0.5f + 0.5f / (std::sqrt(200.0f) * std::tan(fov * 0.5f * 3.14159265f / 180.0f) * 2.0f);
        EXPECT_NEAR(cam->WorldToViewportPoint({1, 0, 0}).x, want, 1e-5f) << fov;
        ExpectNear(cam->ViewportToWorldPoint({want, 0.5f, std::sqrt(200.0f)}), {1, 0, 0});
    }
}

TEST(CameraTest, MainFollowsTagsEnablingAndDestroysAndPrefersSceneOrder) {
    testkit::ScopedEngine eng;
    EXPECT_EQ(Camera::main(), nullptr);
    auto* a = GameObject::Create("A");
    auto* ca = a->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), nullptr);  // not tagged
    a->tag = "MainCamera";
    EXPECT_EQ(Camera::main(), ca);
    // Disabling the component and deactivating its object are tried apart: either alone takes the
    // camera out, and undoing it brings the camera back with no new tag.
    ca->SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    ca->SetEnabled(true);
    a->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    a->SetActive(true);
    EXPECT_EQ(Camera::main(), ca);

    // Two tagged cameras: the earlier in the scene wins, whichever was enabled last.
    auto* parent = GameObject::Create("P");
    auto* b = GameObject::Create("B", &parent->transform());
    b->tag = "MainCamera";
    // Inactive before it gets its camera, so that camera first counts when the object is activated
    // below.
    b->SetActive(false);
    auto* cb = b->AddComponent<Camera>();
    // With this order cb becomes active while ca is off and ca returns last; a rule of "first
    // enabled wins" would pick cb.
    ca->SetEnabled(false);
    b->SetActive(true);
    ca->SetEnabled(true);
    EXPECT_EQ(Camera::main(), ca);
    DestroyImmediate(a);
    EXPECT_EQ(Camera::main(), cb);
    // Kept across scene loads, it is still the main one; destroyed with its parent, it is gone.
    SceneManager::DontDestroyOnLoad(parent);
    EXPECT_EQ(Camera::main(), cb);
    DestroyImmediate(parent);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST(CameraTest, OrthographicMapsSizeToHalfHeight) {
    EngineSettings s;
    s.screenWidth = 1000;
    s.screenHeight = 500;
    testkit::ScopedEngine eng(s);
    auto* cam = GameObject::Create("Cam")->AddComponent<Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 5;
    // The size of 5 is half the height, and the aspect of 2 makes half the width 10, so (10, 5) is
    // the top right corner. The z stays the plain distance from a camera at the origin.
    ExpectNear(cam->WorldToViewportPoint({10, 5, 3}), {1, 1, 3});
    ExpectNear(cam->ViewportToWorldPoint({0, 0, 1}), {-10, -5, 1});
    // In an orthographic view the rays run parallel to the view axis, here +z.
    Ray r = cam->ViewportPointToRay({0.5f, 0.5f, 0});
    ExpectNear(r.direction, {0, 0, 1});
}

TEST(InputTest, TouchPhasesAndKeysFollowTheFrames) {
    testkit::ScopedEngine eng;
    // Injected input waits for a frame, so every press, move or release below is followed by a Run
    // before it is checked.
    Input::PressTouch(1, {10, 20});
    EXPECT_EQ(Input::touchCount(), 0) << "injected input shows at the next frame";
    eng.Run(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    eng.Run(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    // The delta is taken against the position of the frame before: 15 - 10 = 5 in x.
    Input::MoveTouch(1, {15, 20});
    eng.Run(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{5, 0}));
    // A released touch stays in the list for one frame as Ended and is dropped on the next, so a
    // reader gets one chance to see the end.
    Input::ReleaseTouch(1);
    eng.Run(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    eng.Run(1);
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(Input::GetTouch(5).fingerId, 0) << "out of range gives a default touch";

    // Press and release are injected together yet spread over two frames; in a single frame the
    // Began phase would be lost.
    Input::Tap(2, {1, 1});
    eng.Run(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    eng.Run(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);

    Input::KeyDown(KeyCode::Escape);
    eng.Run(1);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    // GetKeyDown holds for the frame of the press only, while GetKey holds until the release.
    eng.Run(1);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    Input::KeyUp(KeyCode::Escape);
    eng.Run(1);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
}

TEST(AudioTest, SourcePlaysDelaysLoopsAndStops) {
    testkit::ScopedEngine eng;
    auto clip = std::make_shared<AudioClip>();
    clip->name = "beep";
    clip->length = 1.0f;
    auto* src = GameObject::Create("A")->AddComponent<AudioSource>();
    src->clip = clip;
    src->PlayDelayed(0.5f);
    // These two frames use up the delay of 0.5 s. The source already counts as playing, but its
    // time stays at 0 until the delay is over.
    eng.Run(2, 0.25);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_FLOAT_EQ(src->time(), 0.0f);
    eng.Run(2, 0.25);
    EXPECT_FLOAT_EQ(src->time(), 0.5f);
    Time::SetTimeScale(0.0f);
    eng.Run(1, 0.25);
    EXPECT_FLOAT_EQ(src->time(), 0.75f) << "sound ignores the time scale";
    // The fourth quarter second of sound reaches the clip's length of 1.0.
    eng.Run(1, 0.25);
    EXPECT_FALSE(src->isPlaying()) << "a clip that is not looping stops at its end";
    src->loop = true;
    src->Play();
    // The time scale is still 0 here. Five frames make 1.25 s, which wraps at the length of 1.0 to
    // 0.25.
    eng.Run(5, 0.25);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_FLOAT_EQ(src->time(), 0.25f);
    src->gameObject().SetActive(false);
    EXPECT_FALSE(src->isPlaying());
}

}  // namespace

namespace {

TEST(EffectsTest, ParticlesFollowScaledTimeAndAnimatorKeepsItsState) {
    testkit::ScopedEngine eng;
    auto* go = GameObject::Create("Fx");
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->duration = 1.0f;
    ps->Play();
    eng.Run(2, 0.25);
    EXPECT_FLOAT_EQ(ps->time(), 0.5f);
    Time::SetTimeScale(0.0f);
    eng.Run(2, 0.25);
    EXPECT_FLOAT_EQ(ps->time(), 0.5f) << "effects stop with the time scale";
    Time::SetTimeScale(1.0f);
    eng.Run(2, 0.25);
    EXPECT_TRUE(ps->isStopped()) << "a one-shot effect stops at its end";
    // The count is of plays begun; the frames held by the time scale add nothing to it.
    EXPECT_EQ(ps->playCount(), 1);

    auto* an = go->AddComponent<Animator>();
    an->Play("Sail");
    an->SetTrigger("Fire");
    eng.Run(1, 0.25);
    EXPECT_EQ(an->currentState(), "Sail");
    EXPECT_FLOAT_EQ(an->stateTime(), 0.25f);
    // Reading a trigger clears it, so one SetTrigger answers true once.
    EXPECT_TRUE(an->ConsumeTrigger("Fire"));
    EXPECT_FALSE(an->ConsumeTrigger("Fire"));
    EXPECT_EQ(an->GetInteger("missing"), 0);
}

// A looping effect has nothing to do on a frame: it leaves the frame loop
// after its first frame and its time still runs, wraps, pauses, and stands
// still while its object is hidden.
TEST(EffectsTest, LoopingEffectsLeaveTheFrameLoopAndKeepTheirTime) {
    testkit::ScopedEngine eng;
    auto* go = GameObject::Create("Wake");
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->duration = 1.0f;
    ps->SetLoop(true);
    ps->Play();
    eng.Run(1, 0.25);
    EXPECT_TRUE(ps->loopIdle()) << "nothing to do on the next frames";
    // Five frames since Play: 1.25 s less one duration of 1.0 leaves 0.25, worked out although the
    // component no longer updates.
    eng.Run(4, 0.25);
    EXPECT_FLOAT_EQ(ps->time(), 0.25f) << "wrapped past its duration";
    EXPECT_TRUE(ps->isPlaying());
    ps->Pause();
    eng.Run(2, 0.25);
    EXPECT_FLOAT_EQ(ps->time(), 0.25f);
    ps->Play();
    eng.Run(2, 0.25);
    EXPECT_FLOAT_EQ(ps->time(), 0.75f) << "resumed where it paused";
    go->SetActive(false);
    eng.Run(2, 0.25);
    go->SetActive(true);
    EXPECT_FLOAT_EQ(ps->time(), 0.75f) << "hidden, its time stood still";
    // 0.75 + 0.5 = 1.25, wrapped to 0.25; the two hidden frames are not in the sum.
    eng.Run(2, 0.25);
    EXPECT_FLOAT_EQ(ps->time(), 0.25f);
    EXPECT_TRUE(ps->loopIdle());
    ps->SetLoop(false);  // runs to its end (0.75 s more) and stops
    eng.Run(2, 0.25);
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_FLOAT_EQ(ps->time(), 0.75f);
    eng.Run(1, 0.25);
    EXPECT_TRUE(ps->isStopped());
    ps->SetLoop(true);
    ps->Play();
    ps->Stop();
    EXPECT_TRUE(ps->isStopped());
    EXPECT_FLOAT_EQ(ps->time(), 0.0f);
    // Play was called three times, but the one after Pause resumed the same run and is not
    // counted.
    EXPECT_EQ(ps->playCount(), 2);
}

// A one-shot effect has nothing to do on a frame either: it leaves the frame
// loop after its first frame and is woken at its end to stop; a Clear moves
// its end, and its stop still wakes the component waiting for it.
TEST(EffectsTest, OneShotEffectsWaitOutOfTheFrameLoopForTheirEnd) {
    testkit::ScopedEngine eng;
    auto* go = GameObject::Create("Splash");
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->duration = 1.0f;
    // Goes idle in each Update, so the number of calls tells how often something woke it.
    class Waiter : public Component {
    public:
        int calls = 0;
        void Update() override {
            ++calls;
            SetLoopIdle(true);
        }
    };
    auto* w = go->AddComponent<Waiter>();
    ps->WakeOnStop(w);
    ps->Play();
    // Lets the waiter have its first Update and go idle; later calls are measured against this
    // count.
    eng.Run(1, 0.25);
    const int waited = w->calls;
    EXPECT_TRUE(ps->loopIdle()) << "nothing to do until its end";
    eng.Run(1, 0.25);
    EXPECT_FLOAT_EQ(ps->time(), 0.5f);
    ps->Clear();  // starts over: its end is a whole duration away again
    // Without the Clear the end was 0.5 s away and would fall inside these three frames; with it
    // they reach 0.75 and the effect plays on.
    eng.Run(3, 0.25);
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_FLOAT_EQ(ps->time(), 0.75f);
    EXPECT_TRUE(ps->loopIdle());
    EXPECT_EQ(w->calls, waited);
    eng.Run(1, 0.25);
    EXPECT_TRUE(ps->isStopped()) << "stopped at its end";
    EXPECT_FLOAT_EQ(ps->time(), 0.0f);
    // The waiter's Update may come a frame after the stop, so its count is read only after one
    // more frame.
    eng.Run(1, 0.25);
    EXPECT_EQ(w->calls, waited + 1) << "its stop woke the waiter";
}

// Effects and sounds with nothing playing leave the frame loop, and come back
// on the call that plays them (a resume from a pause included).
TEST(EffectsTest, StoppedOrPausedEffectsAndSoundsLeaveTheFrameLoopUntilTheyPlayAgain) {
    testkit::ScopedEngine eng;
    auto* go = GameObject::Create("Fx");
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->duration = 1.0f;
    eng.Run(1, 0.25);
    EXPECT_TRUE(ps->loopIdle()) << "never played";
    ps->Play();
    // Checked with no frame between: the call to Play itself puts the effect back in the loop.
    EXPECT_FALSE(ps->loopIdle());
    eng.Run(2, 0.25);
    EXPECT_FLOAT_EQ(ps->time(), 0.5f);
    ps->Pause();
    eng.Run(2, 0.25);
    EXPECT_TRUE(ps->loopIdle());
    EXPECT_FLOAT_EQ(ps->time(), 0.5f);
    ps->Play();
    eng.Run(1, 0.25);
    EXPECT_FLOAT_EQ(ps->time(), 0.75f) << "resumed where it paused";
    // The first of these frames reaches 1.0 and stops the effect.
    eng.Run(2, 0.25);
    EXPECT_TRUE(ps->isStopped());
    eng.Run(1, 0.25);
    EXPECT_TRUE(ps->loopIdle());
    ps->Play();
    eng.Run(1, 0.25);
    EXPECT_FLOAT_EQ(ps->time(), 0.25f);
    EXPECT_EQ(ps->playCount(), 2);

    auto clip = std::make_shared<AudioClip>();
    clip->length = 1.0f;
    auto* src = go->AddComponent<AudioSource>();
    src->clip = clip;
    eng.Run(1, 0.25);
    EXPECT_TRUE(src->loopIdle());
    src->PlayDelayed(0.25f);
    // One frame goes to the delay and the second is heard, which gives 0.25.
    eng.Run(2, 0.25);
    EXPECT_FLOAT_EQ(src->time(), 0.25f);
    src->Pause();
    eng.Run(1, 0.25);
    EXPECT_TRUE(src->loopIdle());
    src->UnPause();
    eng.Run(1, 0.25);
    EXPECT_FLOAT_EQ(src->time(), 0.5f);
    // From 0.5 the sound ends in the second frame; the third lets the source leave the loop.
    eng.Run(3, 0.25);
    EXPECT_FALSE(src->isPlaying());
    EXPECT_TRUE(src->loopIdle());
    src->Play();
    eng.Run(1, 0.25);
    EXPECT_FLOAT_EQ(src->time(), 0.25f);
}

}  // namespace
