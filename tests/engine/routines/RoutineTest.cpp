/*
 * Runs coroutines on a live component, frame by frame, and checks when each kind of wait lets them
 * go on. Runner's routines append "step@frame" to its log, and its LateUpdate adds a "late" entry,
 * so the order of entries shows where in a frame a routine resumed. Tests start routines, drive
 * time with Tick or Run, then compare the log. Others end routines by stopping them, by
 * deactivating or destroying the owner or by an exception, and check delayed calls and the release
 * of held state.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/All.h"
#include "engine/Testing.h"

using namespace engine;

namespace {

// Notes the frame at which each step of a routine ran.
class Runner : public Component {
public:
    std::vector<std::string> log;
    // The frame is read when the step runs, so anything logged before the first tick carries frame
    // 0.
    void Mark(const std::string& what) { log.push_back(what + "@" + std::to_string(Time::frameCount())); }

    Routine Seconds(float s) {
        Mark("begin");
        co_await WaitForSeconds(s);
        Mark("scaled");
    }
    Routine Realtime(float s) {
        co_await WaitForSecondsRealtime(s);
        Mark("real");
    }
    Routine Frames() {
        co_await NextFrame{};
        Mark("next");
        co_await NextFrame{};
        Mark("next");
    }
    Routine EndOfFrame() {
        co_await WaitForEndOfFrame{};
        Mark("eof");
    }
    Routine Fixed() {
        co_await WaitForFixedUpdate{};
        Mark("fixed");
    }
    // The flag is taken by value, so the coroutine's frame holds its own reference. The lambda may
    // then capture the parameter by reference, since it lives as long as the wait does.
    Routine Until(std::shared_ptr<bool> flag) {
        co_await WaitUntil([&flag] { return *flag; });
        Mark("until");
    }
    // Taking the operation by value keeps it alive while the routine is suspended, even if the
    // caller drops its own pointer. CapturedStateSurvivesTheWait depends on this.
    Routine Op(std::shared_ptr<AsyncOperation> op) {
        co_await op;
        Mark("op");
    }
    Routine Inner() {
        co_await NextFrame{};
        co_await NextFrame{};
        Mark("inner");
    }
    Routine Outer() {
        // The outer routine goes on in the same frame in which the inner one ends: inner@2 is
        // followed by outer@2.
        co_await Inner();
        Mark("outer");
    }
    Routine Forever() {
        // The loop has no exit, so a handle to this routine stops running only when something
        // outside ends it.
        for (;;) {
            co_await NextFrame{};
            Mark("tick");
        }
    }
    Routine Fails() {
        // The wait moves the throw out of the StartCoroutine call and into a later frame, where
        // the engine resumes the routine.
        co_await NextFrame{};
        throw std::runtime_error("routine fault");
    }
    void LateUpdate() override { Mark("late"); }
};

class RoutineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // With a step of 0.1 s, ticks of 0.05 s reach a fixed step on every second frame.
        Time::SetFixedDeltaTime(0.1f);
        obj = GameObject::Create("R");
        r = obj->AddComponent<Runner>();
    }
    // As a member, the engine is up before SetUp creates objects and outlives the test body. The
    // raw pointers below go stale once the object is destroyed.
    testkit::ScopedEngine eng;
    GameObject* obj = nullptr;
    Runner* r = nullptr;
};

using V = std::vector<std::string>;

TEST_F(RoutineTest, ScaledWaitFollowsTimeScaleAndRealtimeDoesNot) {
    Time::SetTimeScale(0.5f);
    r->StartCoroutine(r->Seconds(1.0f));
    r->StartCoroutine(r->Realtime(1.0f));
    EXPECT_EQ(r->log, (V{"begin@0"})) << "a routine runs up to its first wait at once";
    for (int i = 0; i < 20; ++i) eng.engine().Tick(0.1);
    // Real second at frame 10, scaled second (0.05 s per frame) at frame 20; both before LateUpdate.
    std::vector<std::string> waits;
    for (auto& s : r->log)
        if (s.rfind("late", 0) != 0) waits.push_back(s);
    EXPECT_EQ(waits, (V{"begin@0", "real@10", "scaled@20"}));
    auto real = std::find(r->log.begin(), r->log.end(), "real@10");
    ASSERT_NE(real, r->log.end());
    // Reading one past the match is valid because LateUpdate logs in that same tick, after the
    // routine.
    EXPECT_EQ(*(real + 1), "late@10") << "routines resume after Update, before LateUpdate";
}

TEST_F(RoutineTest, FrameEndOfFrameAndFixedWaits) {
    r->StartCoroutine(r->Frames());
    r->StartCoroutine(r->EndOfFrame());
    r->StartCoroutine(r->Fixed());
    eng.engine().Tick(0.05);  // no fixed step yet
    eng.engine().Tick(0.05);  // first fixed step
    eng.engine().Tick(0.05);
    // The log shows the order within a frame: fixed step, next-frame waits, LateUpdate, end of
    // frame. Frame 3 has just its late entry, since all three routines are finished by then.
    EXPECT_EQ(r->log, (V{"next@1", "late@1", "eof@1", "fixed@2", "next@2", "late@2", "late@3"}));
}

TEST_F(RoutineTest, ConditionAsyncOperationAndNestedRoutine) {
    auto flag = std::make_shared<bool>(false);
    auto op = std::make_shared<AsyncOperation>();
    r->StartCoroutine(r->Until(flag));
    r->StartCoroutine(r->Op(op));
    r->StartCoroutine(r->Outer());
    // Three frames go by with the flag false and the operation incomplete, so resuming at frame 4
    // proves that both routines really waited.
    eng.Run(3);
    *flag = true;
    op->Complete();
    eng.Run(1);
    V steps;
    for (auto& s : r->log)
        if (s.rfind("late", 0) != 0) steps.push_back(s);
    // The two routines let go in frame 4 resume in the order they were started.
    EXPECT_EQ(steps, (V{"inner@2", "outer@2", "until@4", "op@4"}));
    // The one reference left is the test's own; the routine's copy went away with its frame.
    EXPECT_EQ(flag.use_count(), 1) << "the finished wait let go of what its condition held";
}

TEST_F(RoutineTest, RoutinesDieWithTheirOwnerAndOnDeactivation) {
    auto h = r->StartCoroutine(r->Forever());
    eng.Run(2);
    EXPECT_TRUE(h.running());
    obj->SetActive(false);
    // No frame runs in between: the handle already reports the stop when SetActive returns.
    EXPECT_FALSE(h.running()) << "deactivating the object stops its routines";
    obj->SetActive(true);
    auto h2 = r->StartCoroutine(r->Forever());
    eng.Run(1);
    Ref<GameObject> ro(obj);
    Destroy(obj);
    // Unlike deactivation, Destroy is given a frame to take effect before the checks.
    eng.Run(1);
    EXPECT_FALSE(h2.running());
    EXPECT_FALSE(ro);
    eng.Run(2);  // nothing resumes into the freed owner
}

TEST_F(RoutineTest, StopCoroutineAndStartOnInactiveObject) {
    testkit::LogCapture log;
    auto h = r->StartCoroutine(r->Forever());
    eng.Run(1);
    r->StopCoroutine(h);
    size_t n = r->log.size();
    eng.Run(2);
    // The component itself is still active and goes on logging late entries, so the test looks for
    // ticks instead of comparing the log's length.
    for (size_t i = n; i < r->log.size(); ++i) EXPECT_EQ(r->log[i].rfind("tick", 0), std::string::npos);
    obj->SetActive(false);
    // A refused start still returns a handle that can be asked; it is simply not running.
    EXPECT_FALSE(r->StartCoroutine(r->Forever()).running());
    EXPECT_TRUE(log.Contains("inactive", LogLevel::Warning));
}

TEST_F(RoutineTest, FaultInARoutineEndsOnlyThatRoutine) {
    testkit::LogCapture log;
    auto bad = r->StartCoroutine(r->Fails());
    auto good = r->StartCoroutine(r->Forever());
    eng.Run(3);
    EXPECT_FALSE(bad.running());
    EXPECT_TRUE(good.running());
    EXPECT_TRUE(log.Contains("routine fault", LogLevel::Error));
    EXPECT_EQ(eng.engine().stats().routineErrors, 1);
}

TEST_F(RoutineTest, InvokeRunsOnceAfterTheDelayAndCancelStopsIt) {
    int calls = 0, repeats = 0;
    // The first tick to reach 0.25 s is the third, at 0.3 s.
    r->Invoke([&] { ++calls; }, 0.25f);
    // The first number is the delay before the first call, the second the interval after it.
    r->InvokeRepeating([&] { ++repeats; }, 0.1f, 0.2f);
    for (int i = 0; i < 10; ++i) eng.engine().Tick(0.1);  // 1 s
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(repeats, 5);  // at 0.1, 0.3, 0.5, 0.7, 0.9
    r->CancelInvoke();
    // Another second of ticks would bring five more repeats if the cancel had not worked.
    eng.Run(10, 0.1);
    EXPECT_EQ(repeats, 5);
}

// A component that calls Invoke all session long tracks only its pending calls.
TEST_F(RoutineTest, FinishedInvokesAreNotKeptForever) {
    int calls = 0;
    r->InvokeRepeating([&] { ++calls; }, 0.1f, 0.1f);
    for (int i = 0; i < 200; ++i) {
        r->Invoke([&] { ++calls; }, 0.05f);
        eng.engine().Tick(0.1);
    }
    // Each of the 200 ticks makes two calls due: one repeat at 0.1 s and the single call at 0.05
    // s.
    EXPECT_EQ(calls, 400);
    // Leaves room for the repeating entry and one single call, where keeping finished calls would
    // give about 200.
    EXPECT_LE(testkit::InvokeEntries(*r), 2u);
    r->CancelInvoke();
    eng.Run(3, 0.1);
    EXPECT_EQ(calls, 400) << "the repeating call is still cancellable";
}

// Regression: a capture of a co_await temporary must be released exactly once.
TEST_F(RoutineTest, CapturedStateSurvivesTheWait) {
    auto op = std::make_shared<AsyncOperation>();
    // A weak pointer watches the operation without keeping it alive, so after the reset below the
    // routine's reference is the one that counts.
    std::weak_ptr<AsyncOperation> w = op;
    r->StartCoroutine(r->Op(op));
    op.reset();
    eng.Run(2);
    ASSERT_FALSE(w.expired()) << "the routine still holds the operation";
    // The pointer from lock() is a temporary that ends with this statement, so it cannot keep the
    // operation alive for the last check.
    w.lock()->Complete();
    eng.Run(1);
    EXPECT_TRUE(w.expired());
}

}  // namespace
