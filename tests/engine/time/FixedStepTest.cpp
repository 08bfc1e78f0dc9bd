/*
 * Checks how frame times become fixed steps and clock readings, and that random numbers repeat for
 * a seed. A table gives the step, the scale and the frame lengths, and a counting component
 * records how many fixed steps ran ahead of each Update. The time tests read the static clocks
 * after known ticks, so each sets its scale or step after the engine is made and before the frames
 * it measures.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/All.h"
#include "engine/Testing.h"

using namespace engine;

namespace {

// Relies on a frame's fixed steps running before its Update: Update stores the count and zeroes
// it, so each entry of perFrame belongs to one frame.
class StepCounter : public Component {
public:
    std::vector<int> perFrame;
    int fixed = 0;
    float fixedDt = 0;
    void FixedUpdate() override {
        ++fixed;
        // Inside a fixed step deltaTime gives the step's length, not the frame's.
        fixedDt = Time::deltaTime();
        EXPECT_TRUE(Time::inFixedTimeStep());
    }
    void Update() override {
        perFrame.push_back(fixed);
        fixed = 0;
    }
};

struct StepCase {
    // Becomes the end of the test's name, so it must differ from row to row.
    const char* name;
    float fixedStep;
    float timeScale;
    std::vector<double> frames;
    std::vector<int> expected;  // fixed steps in each frame
};

class FixedStepTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(FixedStepTest, StepsComeFromAccumulatedScaledTime) {
    const StepCase& c = GetParam();
    testkit::ScopedEngine eng;
    Time::SetFixedDeltaTime(c.fixedStep);
    Time::SetTimeScale(c.timeScale);
    auto* s = GameObject::Create("S")->AddComponent<StepCounter>();
    eng.engine().Tick(0);  // Start runs; no time passes
    // Drops the entry of the zero-length frame, which would shift every count by one.
    s->perFrame.clear();
    for (double dt : c.frames) eng.engine().Tick(dt);
    EXPECT_EQ(s->perFrame, c.expected);
    // In the row with scale 0 no step runs and fixedDt stays 0, so there is no length to compare.
    if (!c.expected.empty() && s->fixedDt != 0) {
        EXPECT_FLOAT_EQ(s->fixedDt, c.fixedStep);
    }
}

// Time left over carries into the next frame: 0.05 at a step of 0.02 gives 2 steps and keeps 0.01,
// then 0.06 gives 3. The rows that land right on a step also need some tolerance, since 0.1f is
// slightly more than the double 0.1.
INSTANTIATE_TEST_SUITE_P(
    Table, FixedStepTest,
    ::testing::Values(
        StepCase{"exact", 0.1f, 1.0f, {0.1, 0.1, 0.1}, {1, 1, 1}},
        StepCase{"two_and_a_half", 0.02f, 1.0f, {0.05, 0.05, 0.05, 0.05}, {2, 3, 2, 3}},
        StepCase{"short_frames", 0.1f, 1.0f, {0.03, 0.03, 0.03, 0.03}, {0, 0, 0, 1}},
        StepCase{"thirty_fps", 0.1f, 1.0f, {1.0 / 30, 1.0 / 30, 1.0 / 30, 1.0 / 30, 1.0 / 30, 1.0 / 30}, {0, 0, 1, 0, 0, 1}},
        StepCase{"double_speed", 0.1f, 2.0f, {0.05, 0.05, 0.1}, {1, 1, 2}},
        StepCase{"half_speed", 0.1f, 0.5f, {0.1, 0.1, 0.1, 0.1}, {0, 1, 0, 1}},
        StepCase{"paused_by_scale", 0.1f, 0.0f, {0.5, 0.5}, {0, 0}},
        // A stall is capped at the maximum frame time (1/3 s), not replayed in full.
        StepCase{"stall_capped", 0.1f, 1.0f, {5.0}, {3}}),
    [](const ::testing::TestParamInfo<StepCase>& i) { return std::string(i.param.name); });

TEST(TimeTest, ClocksAndFrameCounter) {
    testkit::ScopedEngine eng;
    Time::SetTimeScale(0.5f);
    // Four frames of 0.25 make 1.0 s unscaled and 0.5 s at half scale.
    eng.Run(4, 0.25);
    EXPECT_EQ(Time::frameCount(), 4);
    EXPECT_DOUBLE_EQ(Time::unscaledTime(), 1.0);
    EXPECT_DOUBLE_EQ(Time::time(), 0.5);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.125f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.25f);
}

// The scale is read at each frame's start, also when it goes back to a value
// it had before.
TEST(TimeTest, ScaleChangesApplyFromTheNextFrame) {
    testkit::ScopedEngine eng;
    // The same scale twice running and a return to 0.5 would show a frame time kept from an older
    // scale.
    const float scales[] = {0.5f, 2.0f, 2.0f, 0.5f, 1.0f, 0.1f};
    double total = 0;
    for (float k : scales) {
        Time::SetTimeScale(k);
        eng.engine().Tick(0.25);
        EXPECT_FLOAT_EQ(Time::deltaTime(), 0.25f * k) << k;
        total += 0.25 * static_cast<double>(k);
    }
    EXPECT_NEAR(Time::time(), total, 1e-6);
}

TEST(TimeTest, BadSettingsAreRefusedAndBadFrameTimesCountAsZero) {
    testkit::ScopedEngine eng;
    testkit::LogCapture log;
    Time::SetFixedDeltaTime(0.1f);
    Time::SetFixedDeltaTime(0.0f);
    Time::SetFixedDeltaTime(-1.0f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.1f);
    Time::SetTimeScale(-2.0f);
    Time::SetTimeScale(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    // A refused frame time still counts as a frame, so frameCount reaches 2 while the clock stays
    // at 0.
    eng.engine().Tick(-1.0);
    eng.engine().Tick(std::numeric_limits<double>::infinity());
    EXPECT_DOUBLE_EQ(Time::unscaledTime(), 0.0);
    EXPECT_EQ(Time::frameCount(), 2);
    // Two bad steps, two bad scales and two bad frame times: at least one warning for each.
    EXPECT_GE(log.Count(LogLevel::Warning), 6);
}

TEST(RandomTest, SameSeedSameSequenceAndRangesHold) {
    testkit::ScopedEngine eng;
    Random::InitState(7);
    std::vector<int> a;
    for (int i = 0; i < 50; ++i) a.push_back(Random::Range(0, 10));
    Random::InitState(7);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(Random::Range(0, 10), a[static_cast<size_t>(i)]);
    for (int i = 0; i < 1000; ++i) {
        int v = Random::Range(-3, 3);
        EXPECT_GE(v, -3);
        // The integer range leaves out its upper end, while value() may return 1.
        EXPECT_LT(v, 3);
        float f = Random::value();
        EXPECT_GE(f, 0.0f);
        EXPECT_LE(f, 1.0f);
    }
    EXPECT_EQ(Random::Range(5, 5), 5);
    // An empty or reversed range gives its first argument.
    EXPECT_EQ(Random::Range(5, 2), 5);
}

}  // namespace
