// The adaptive render resolution.
#include <gtest/gtest.h>

#include <cmath>

#include "battle/view/DynamicResolution.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"

namespace {

class Resolution : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset({});
        engine::Screen::SetResolution(1920, 1080);
        dr = engine::GameObject::Create("dRes")->AddComponent<DynamicResolution>();
    }
    void TearDown() override { engine::Engine::Shutdown(); }
    DynamicResolution* dr = nullptr;
};

TEST_F(Resolution, DecisionsByAverageFrameRate) {
    EXPECT_EQ(dr->Decide(22.4f), -1);
    EXPECT_EQ(dr->Decide(24.0f), 0);
    dr->curTier = 1;
    EXPECT_EQ(dr->Decide(26.3f), 0);
    EXPECT_EQ(dr->steadyCount, 1);
    EXPECT_EQ(dr->Decide(24.0f), 0);  // the middle band keeps the count
    EXPECT_EQ(dr->steadyCount, 1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(dr->Decide(29.0f), 0);
    EXPECT_EQ(dr->Decide(29.0f), 1);
    // At the top tier good decisions are not counted.
    dr->curTier = 0;
    dr->steadyCount = 0;
    dr->Decide(29.0f);
    EXPECT_EQ(dr->steadyCount, 0);
}

TEST_F(Resolution, TiersStepThroughTheirHeightsAndTheTopTierRestoresTheStartSize) {
    const int heights[] = {900, 721, 540, 480};
    for (int h : heights) {
        dr->Step(-1);
        EXPECT_EQ(engine::Screen::height(), h);
        EXPECT_EQ(engine::Screen::width(), static_cast<int>(std::ceil(1920.0f / 1080.0f * h)));
    }
    dr->Step(-1);  // already at the last tier: no change, still a settling pause
    EXPECT_EQ(dr->curTier, 4);
    EXPECT_TRUE(dr->isWatching);
    for (int i = 0; i < 4; ++i) dr->Step(1);
    EXPECT_EQ(dr->curTier, 0);
    EXPECT_EQ(engine::Screen::height(), 1080);
    EXPECT_EQ(engine::Screen::width(), 1920);
}

}  // namespace
