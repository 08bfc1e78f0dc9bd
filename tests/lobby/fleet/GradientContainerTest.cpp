// The authored colour gradient of the lobby's 2D effects: read from a
// template's fields and evaluated between its keys.
#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/Registry.h"
#include "engine/Testing.h"
#include "lobby/fleet/GradientContainer.h"

namespace {

TEST(Gradient, ReadsItsKeysAndBlendsBetweenThemInAnyAuthoredOrder) {
    engine::testkit::ScopedEngine e;
    GradientContainer g;
    EXPECT_TRUE(g.gradientColor.colorKeys.empty());
    EXPECT_EQ(g.gradientColor.Evaluate(0.5f), engine::Color{});  // empty: white
    // Authored out of order; the middle key written in bytes.
    const nlohmann::json fields = {{"gradientColor",
                                    {{"colorKeys",
                                      {{{"time", 1.0}, {"color", {0, 0, 1, 0}}},
                                       {{"time", 0.0}, {"color", {1, 0, 0, 1}}},
                                       {{"time", 0.5}, {"color", {0, 255, 0, 255}}}}}}}};
    g.Deserialize(engine::Fields(fields, nullptr, "test"));
    ASSERT_EQ(g.gradientColor.colorKeys.size(), 3u);
    struct Case { float t; engine::Color want; };
    const Case cases[] = {
        {-1.0f, {1, 0, 0, 1}},   // before the first key: the first key's colour
        {0.0f, {1, 0, 0, 1}},
        {0.25f, {0.5f, 0.5f, 0, 1}},
        {0.5f, {0, 1, 0, 1}},
        {0.75f, {0, 0.5f, 0.5f, 0.5f}},
        {2.0f, {0, 0, 1, 0}},    // past the last key: the last key's colour
        {std::nanf(""), {1, 0, 0, 1}},  // no number: the colour at 0
    };
    for (const Case& c : cases) {
        const engine::Color got = g.gradientColor.Evaluate(c.t);
        EXPECT_NEAR(got.r, c.want.r, 1e-4) << c.t;
        EXPECT_NEAR(got.g, c.want.g, 1e-4) << c.t;
        EXPECT_NEAR(got.b, c.want.b, 1e-4) << c.t;
        EXPECT_NEAR(got.a, c.want.a, 1e-4) << c.t;
    }
    // Two keys at one time: no division by a zero span.
    ColorGradient same{{{0.3f, {0, 0, 0, 1}}, {0.3f, {1, 1, 1, 1}}}};
    const engine::Color c = same.Evaluate(0.3f);
    EXPECT_TRUE(c == engine::Color({0, 0, 0, 1}) || c == engine::Color({1, 1, 1, 1}));
}

}  // namespace
