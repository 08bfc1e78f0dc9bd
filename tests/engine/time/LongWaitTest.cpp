// Waits, delays and frame times far beyond any real session: "wait forever"
// must mean forever, and the clocks must stay sane.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/All.h"
#include "engine/Testing.h"

using namespace engine;

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

// Counts the waits that ended and the fixed steps that ran; a wait that never ends adds nothing to
// finished.
struct Waiter : Component {
    int finished = 0;
    int fixedSteps = 0;
    Routine WaitScaled(float s) {
        co_await WaitForSeconds(s);
        ++finished;
    }
    Routine WaitReal(float s) {
        co_await WaitForSecondsRealtime(s);
        ++finished;
    }
    void FixedUpdate() override { ++fixedSteps; }
};

TEST(LongWaitTest, InfiniteAndHugeWaitsNeverEnd) {
    testkit::ScopedEngine eng;
    auto* g = GameObject::Create("w");
    auto* w = g->AddComponent<Waiter>();
    int invoked = 0;
    // Infinity and finite values too large for ordinary clock arithmetic must act alike: a
    // conversion that overflowed could make the wait end at once.
    for (float s : {kInf, 1e30f, std::numeric_limits<float>::max()}) {
        w->StartCoroutine(w->WaitScaled(s));
        w->StartCoroutine(w->WaitReal(s));
        w->Invoke([&] { ++invoked; }, s);
        w->Invoke([&] { ++invoked; }, s, true);
    }
    auto* doomed = GameObject::Create("doomed");
    Ref<GameObject> rd(doomed);
    Destroy(doomed, kInf);
    Destroy(GameObject::Create("doomed2"), 1e30f);
    // A short wait beside them still ends on time.
    w->StartCoroutine(w->WaitScaled(0.5f));
    // One second in all, enough for the 0.5 s wait alone, so finished must be exactly 1.
    eng.Run(10, 0.1);
    EXPECT_EQ(w->finished, 1);
    EXPECT_EQ(invoked, 0);
    EXPECT_TRUE(rd);
    EXPECT_NE(GameObject::Find("doomed2"), nullptr);
}

TEST(LongWaitTest, HugeFrameTimesAndStepsKeepTheClocksSane) {
    {
        testkit::ScopedEngine eng;
        auto* w = GameObject::Create("w")->AddComponent<Waiter>();
        w->StartCoroutine(w->WaitReal(1.0f));
        eng.engine().Tick(0);
        // The clock is only held to a large positive value, not to the sum of the ticks, and the 1
        // s wait must still end.
        eng.engine().Tick(1e300);
        eng.engine().Tick(1e300);
        EXPECT_GT(Time::unscaledTime(), 1e9) << "saturates high, never wraps negative";
        EXPECT_GE(Time::time(), 0.0);
        EXPECT_EQ(w->finished, 1);
    }
    {
        testkit::ScopedEngine eng;
        auto* w = GameObject::Create("w")->AddComponent<Waiter>();
        Time::SetFixedDeltaTime(1e30f);
        eng.Run(5, 0.1);
        // Half a second never adds up to a step this long. The stored step is checked only for
        // being huge, which leaves room for a limit.
        EXPECT_EQ(w->fixedSteps, 0);
        EXPECT_GT(Time::fixedDeltaTime(), 1e9f);
    }
}

TEST(LongWaitTest, HugeTimeScaleRunsAtMostTheCappedFixedStepsPerFrame) {
    testkit::ScopedEngine eng;
    testkit::LogCapture log;
    auto* w = GameObject::Create("w")->AddComponent<Waiter>();
    eng.engine().Tick(0);
    Time::SetTimeScale(1e7f);
    eng.engine().Tick(0.1);
    eng.engine().Tick(0.1);
    // Each frame covers a million scaled seconds but is cut off at 1000 steps, so two frames give
    // 2000.
    EXPECT_EQ(w->fixedSteps, 2000);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1) << "said once, not every frame";
    EXPECT_TRUE(log.Contains("fixed steps due in one frame", LogLevel::Warning));

    // Back at an ordinary scale nothing of the dropped time is caught up.
    Time::SetTimeScale(1.0f);
    w->fixedSteps = 0;
    eng.engine().Tick(0.1);
    // 0.1 s at a step of 0.02 s gives 5; a kept backlog would push this frame towards the cap
    // again.
    EXPECT_EQ(w->fixedSteps, 5);
}

}  // namespace
