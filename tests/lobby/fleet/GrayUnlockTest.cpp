// The stage camera's bloom pulse after a build, stepped with fixed frame times.
#include <gtest/gtest.h>

#include <cmath>

#include "core/CameraEffects.h"
#include "engine/GameObject.h"
#include "engine/Testing.h"
#include "lobby/fleet/GrayUnlock.h"

namespace {

struct Pulse : ::testing::Test {
    engine::testkit::ScopedEngine e;
    TarnwickBloom* bloom = nullptr;
    GrayUnlock* g = nullptr;
    void SetUp() override {
        auto* go = engine::GameObject::Create("StageCamera");
        bloom = go->AddComponent<TarnwickBloom>();
        bloom->SetEnabled(false);
        g = go->AddComponent<GrayUnlock>();
    }
};

TEST_F(Pulse, RisesToThePeakFallsBackAndSwitchesTheBloomOff) {
    g->Play();
    EXPECT_TRUE(bloom->enabled());
    struct Step {
        float dt;
        float threshold, intensity;
        bool playing;
    } steps[] = {
        {1.0f, 0.6f, 1.45f, true},   // half way up
        {1.0f, 0.6f, 1.45f, true},   // the top is reached: the fall begins, nothing else changes
        {0.5f, 0.8f, 1.975f, true},  // falling from the peak
        {1.5f, 0.2f, 0.4f, true},    // back at rest
        {0.1f, 0.2f, 0.4f, false},   // the pulse ends
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.dt);
        g->Step(s.dt);
        EXPECT_NEAR(bloom->threshold, s.threshold, 1e-4);
        EXPECT_NEAR(bloom->intensity, s.intensity, 1e-4);
        EXPECT_EQ(g->isUnlocking(), s.playing);
    }
    EXPECT_FALSE(bloom->enabled());
}

TEST_F(Pulse, PlayDuringAPulseRestartsAndALongFrameTurnsAtOnce) {
    g->Play();
    g->Step(1.5f);
    g->Play();
    g->Step(0.5f);
    EXPECT_NEAR(bloom->threshold, 0.4f, 1e-4);
    g->Step(5.0f);  // past the rise: the fall starts from the peak
    EXPECT_FALSE(g->isGs);
    g->Step(0.0f);
    EXPECT_NEAR(bloom->intensity, 2.5f, 1e-3);
    g->Stop();
    EXPECT_FALSE(bloom->enabled());
    EXPECT_NEAR(bloom->threshold, 0.2f, 1e-4);
    // No rise time: the peak, no division by zero.
    g->unlockTime = 0;
    g->Play();
    g->Step(0.0f);
    g->Step(0.0f);
    EXPECT_TRUE(std::isfinite(bloom->threshold));
}

}  // namespace
