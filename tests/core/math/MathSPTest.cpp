/*
 * Checks the game's number helpers against worked values: angle wrapping, rotations, random picks,
 * pose smoothing and text-to-float parsing. Results are compared within kEps where rounding may
 * differ, and exactly where no drift is allowed. In the smoothing tests the count, time and
 * distance variables belong to the caller and carry the progress from one call to the next, so the
 * order of the calls is part of what is tested. The log and locale tests change process-wide
 * settings and reset them once done.
 */
#include <climits>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>
#include <locale>
#include <random>
#include <set>

#include "core/GameConfig.h"
#include "core/MathSP.h"
#include "core/Outlog.h"
#include "core/XFloat.h"

namespace {
constexpr float kEps = 1e-4f;
}

// The lockstep world wraps angles every step: every value comes back bit for
// bit as the full reduction with the library floor gives it, zeros of either
// sign as +0.
TEST(MathSPAngles, WrappingGivesTheReductionsOwnBits) {
    // Compared as bits because == calls -0 and +0 equal and would let a wrong sign of zero pass.
    auto bits = [](float f) {
        uint32_t u;
        std::memcpy(&u, &f, sizeof u);
        return u;
    };
    // The test against 360 catches small negatives: for -1e-30 the floor is -1, the sum with 360
    // rounds to 360 itself, and the answer becomes 0. For -0 the subtraction is -0 - (-0), which
    // gives +0.
    auto reduceDeg = [](float d) {
        float c = d - std::floor(d / 360.f) * 360.f;
        return c >= 360.f ? 0.f : c;
    };
    auto reduceRad = [](float r) {
        float c = r - MathSP::PI_2 * std::floor(r / MathSP::PI_2);
        return c >= MathSP::PI_2 ? 0.f : c;
    };
    std::vector<float> vals = {0.f, -0.f, 1e-45f, 1e-30f, 359.99997f, std::nextafter(MathSP::PI_2, 0.f), 180.f, 3.1415927f};
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> deg(0.f, 360.f), rad(0.f, MathSP::PI_2), wide(-1e5f, 1e5f);
    // Seven values a round, 140000 in all: inside the range, up to a turn below it, up to a turn
    // above it, and far outside.
    for (int i = 0; i < 20000; ++i) {
        vals.push_back(deg(rng));
        vals.push_back(rad(rng));
        vals.push_back(wide(rng));
        vals.push_back(-deg(rng));
        vals.push_back(360.f + deg(rng));
        vals.push_back(-rad(rng));
        vals.push_back(MathSP::PI_2 + rad(rng));
    }
    // Out of range too: negatives, whole turns, tiny and huge values, past the integers.
    for (float v : {-1e-45f, -1e-30f, -1e-31f, -1e-29f, -360.f, std::nextafter(-360.f, 0.f), -359.99997f, 720.f,
                    -720.f, 360.f, std::nextafter(360.f, 720.f), 718.99994f, 719.f, std::nextafter(720.f, 0.f), -MathSP::PI_2,
                    std::nextafter(-MathSP::PI_2, 0.f), MathSP::PI_2, 12.5f, std::nextafter(12.5f, 0.f),
                    2 * MathSP::PI_2, std::nextafter(2 * MathSP::PI_2, 0.f), 1e9f, -3e9f, 1e20f, -1e38f, 16777217.f, -0.5f})
        vals.push_back(v);
    for (float v : vals) {
        EXPECT_EQ(bits(MathSP::ClampDegree(v)), bits(reduceDeg(v))) << v;
        EXPECT_EQ(bits(MathSP::ClampRadian(v)), bits(reduceRad(v))) << v;
    }
}

TEST(MathSPAngles, WrappingAndDistances) {
    EXPECT_NEAR(MathSP::ClampRadian(-0.1f), MathSP::PI_2 - 0.1f, kEps);
    EXPECT_FLOAT_EQ(MathSP::ClampRadian(MathSP::PI_2), 0.f);
    EXPECT_FLOAT_EQ(MathSP::ClampDegree(360.f), 0.f);
    EXPECT_FLOAT_EQ(MathSP::ClampDegree(-90.f), 270.f);
    // 190 is past the half turn, so 360 comes off and leaves -170. Both ends of the range can come
    // back: -180 stays -180, while 540 less one turn is +180.
    EXPECT_FLOAT_EQ(MathSP::ClampDegree180(190.f), -170.f);
    EXPECT_FLOAT_EQ(MathSP::ClampDegree180(-180.f), -180.f);
    EXPECT_FLOAT_EQ(MathSP::ClampDegree180(540.f), 180.f);
    // Results stay inside their ranges even when rounding would land on the bound.
    for (float r : {-1e-8f, -1e-30f, -MathSP::PI_2, 1e6f}) {
        // Floats near 6.28 lie about 4.8e-7 apart, so -1e-8 plus a full turn rounds to the full
        // turn. The upper bound is exclusive, so that sum may not be returned as it is.
        float c = MathSP::ClampRadian(r);
        EXPECT_GE(c, 0.f) << r;
        EXPECT_LT(c, MathSP::PI_2) << r;
    }
    EXPECT_NEAR(MathSP::RadianDistance(0.1f, MathSP::PI_2 - 0.1f), 0.2f, kEps);
    EXPECT_NEAR(MathSP::DegreeDistance(350.f, 10.f), 20.f, kEps);
}

TEST(MathSPAngles, SignedTurns) {
    struct Case {
        float from, to, want;
    } cases[] = {
        {10.f, 30.f, 20.f}, {30.f, 10.f, -20.f}, {350.f, 10.f, 20.f},
        {10.f, 350.f, -20.f}, {45.f, 45.f, 0.f}, {0.f, 180.f, 180.f},
    };
    // A turn towards larger angles is positive. From 350 to 10 the plain difference is -340, and a
    // full turn added makes it 20; the exact half turn from 0 to 180 counts as +180.
    for (const auto& c : cases)
        EXPECT_NEAR(MathSP::DegreeDistance180(c.from, c.to), c.want, kEps) << c.from << "->" << c.to;
    EXPECT_NEAR(MathSP::RadianDistancePI(0.1f, 0.3f), 0.2f, kEps);
    EXPECT_NEAR(MathSP::RadianDistancePI(0.3f, 0.1f), -0.2f, kEps);
}

TEST(MathSPVectors, AngleSignAndDegenerateVectors) {
    // The sign runs against the usual mathematical one: from +x to +y is -90, from +y to +x is
    // +90.
    EXPECT_NEAR(MathSP::VectorAngle({1, 0}, {0, 1}), -90.f, kEps);
    EXPECT_NEAR(MathSP::VectorAngle({0, 1}, {1, 0}), 90.f, kEps);
    EXPECT_NEAR(MathSP::VectorAngle({1, 0}, {-1, 0}), 180.f, kEps);
    EXPECT_FLOAT_EQ(MathSP::VectorAngle({0, 0}, {1, 0}), 0.f);  // no NaN
    EXPECT_NEAR(MathSP::GetHorizontalFov(60.f, 1.f), 60.f, kEps);
}

TEST(MathSPVectors, QuadrilateralHitTest) {
    Vec2f a{0, 0}, b{1, 0}, c{1, 1}, d{0, 1};
    EXPECT_TRUE(MathSP::TestPoint(a, b, c, d, {1, 1}));  // corner
    EXPECT_TRUE(MathSP::TestPoint(a, b, c, d, {0.5f, 0.5f}));
    EXPECT_TRUE(MathSP::TestPoint(a, b, c, d, {0.5f, 0.f}));  // edge
    EXPECT_FALSE(MathSP::TestPoint(a, b, c, d, {1.5f, 0.5f}));
    EXPECT_FALSE(MathSP::TestPoint(a, b, c, d, {-0.1f, -0.1f}));
}

TEST(MathSPVectors, Rotations) {
    Vec3f r = MathSP::VectorRot({1, 0, 0}, {0, 0, 2}, MathSP::PI / 2);  // axis is normalised
    EXPECT_NEAR(r.x, 0.f, kEps);
    EXPECT_NEAR(r.y, 1.f, kEps);
    Vec3f same = MathSP::VectorRot({1, 2, 3}, {0, 0, 0}, 1.f);  // no axis: unchanged, not NaN
    EXPECT_EQ(same, Vec3f(1, 2, 3));
    // The third argument is the sine of the angle, not the angle: for 0.5 rad the x axis lands at
    // about (0.878, 0.479).
    Vec3f f = MathSP::VectorRotFast({1, 0, 0}, {0, 0, 1}, std::sin(0.5f));
    EXPECT_NEAR(f.x, std::cos(0.5f), kEps);
    EXPECT_NEAR(f.y, std::sin(0.5f), kEps);

    // The turn that takes the first vector to the second is applied to the third. Equal and
    // opposite vectors have a zero cross product and so give no axis; they get exact answers of
    // their own, unchanged and negated.
    Vec3f follow{0, 0, 1};
    EXPECT_EQ(MathSP::FollowRotFast({1, 0, 0}, {1, 0, 0}, follow), follow);
    EXPECT_EQ(MathSP::FollowRotFast({1, 0, 0}, {-1, 0, 0}, follow), -follow);
    Vec3f turned = MathSP::FollowRotFast({1, 0, 0}, {0, 1, 0}, {1, 0, 0});
    EXPECT_NEAR(turned.y, 1.f, kEps);
    Vec3f any = MathSP::FollowRot({3, 0, 0}, {0, 5, 0}, {1, 0, 0});
    EXPECT_NEAR(any.y, 1.f, kEps);
}

TEST(MathSPRandom, PicksDistinctValuesInRange) {
    // The range is half open, 0 to 4 here. Asking for as many values as it holds, or more, gives
    // all of them in ascending order; a reversed range or a negative count gives an empty list.
    EXPECT_EQ(MathSP::GetRamdomArray(0, 5, 7), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(MathSP::GetRamdomArray(0, 5, 5), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(MathSP::GetRamdomArray(5, 0, 2).empty());
    EXPECT_TRUE(MathSP::GetRamdomArray(0, 5, -1).empty());
    std::mt19937 rng(7);
    for (int round = 0; round < 50; ++round) {
        auto v = MathSP::GetRamdomArray(0, 5, 2, rng);
        ASSERT_EQ(v.size(), 2u);
        EXPECT_NE(v[0], v[1]);
        for (int x : v) {
            EXPECT_GE(x, 0);
            EXPECT_LT(x, 5);
        }
    }
}

TEST(MathSPRandom, AFewValuesFromTheWholeIntRangeDoNotBuildTheRange) {
    std::mt19937 rng(11);
    // INT_MIN to INT_MAX is 4294967295 wide, so hi - lo computed in int would overflow.
    for (auto [lo, hi] : {std::pair{0, INT_MAX}, std::pair{INT_MIN, INT_MAX}, std::pair{-5, 1 << 20}}) {
        auto v = MathSP::GetRamdomArray(lo, hi, 6, rng);
        ASSERT_EQ(v.size(), 6u);
        std::set<int> distinct(v.begin(), v.end());
        EXPECT_EQ(distinct.size(), 6u);
        for (int x : v) {
            EXPECT_GE(x, lo);
            EXPECT_LT(x, hi);
        }
    }
    // Asking for the whole of a huge range is capped, not allocated whole.
    auto all = MathSP::GetRamdomArray(0, INT_MAX, INT_MAX, rng);
    ASSERT_FALSE(all.empty());
    EXPECT_LT(all.size(), 10'000'000u);
    EXPECT_EQ(all.front(), 0);
    EXPECT_EQ(all[1], 1);
}

TEST(MathSPSmoothing, TurnsTheShortWayAcrossZero) {
    // A sample is x, y, angle in radians and the seconds its segment lasts. The plain difference
    // from 6.2 to 0.1 is -6.1; the short way is 0.1 + 6.2831853 - 6.2 = 0.1831853.
    PoseQueue q{{0, 0, 6.2f, 0.1f}, {0, 0, 0.1f, 0.1f}};
    float count = 0, time = 0;
    Vec3f dis;
    Vec3f pose = MathSP::SmoothPosRotFrame(&q, {0, 0, 0}, count, time, dis, "ship", 0.05f);
    EXPECT_NEAR(dis.z, 0.1831853f, kEps);
    EXPECT_EQ(q.size(), 1u);  // the head stays queued
    // Half of the 0.1 s segment has passed, so half the turn is added. The sum, about 6.2916, is
    // past a full turn: the returned angle is not wrapped.
    EXPECT_NEAR(pose.z, 6.2f + 0.1831853f * 0.5f, kEps);
}

TEST(MathSPSmoothing, InterpolatesConsumesAndSnaps) {
    PoseQueue q{{0, 0, 0, 0.1f}, {10, 0, 0, 0.2f}};
    float count = 0, time = 0;
    Vec3f dis;
    Vec3f p = MathSP::SmoothPosRotFrame(&q, {0, 0, 0}, count, time, dis, "ship", 0.f);
    EXPECT_NEAR(p.x, 0.f, kEps);
    // A segment lasts as long as the sample it leads to says, here 0.2 s, not the one it starts
    // from. A frame of zero length is enough to set it up.
    EXPECT_FLOAT_EQ(time, 0.2f);
    // Inside the segment the view advances by this frame's share of it.
    p = MathSP::SmoothPosRotFrame(&q, p, count, time, dis, "ship", 0.05f);
    EXPECT_NEAR(p.x, 2.5f, kEps);
    p = MathSP::SmoothPosRotFrame(&q, p, count, time, dis, "ship", 0.05f);
    EXPECT_NEAR(p.x, 5.f, kEps);
    // A lone sample is jumped to on the next call once its segment is over.
    p = MathSP::SmoothPosRotFrame(&q, p, count, time, dis, "ship", 0.15f);
    // The segment had run 0.1 s, and 0.15 s more overruns its 0.2 s. With no later sample to head
    // for, the view stops at 10 instead of going beyond.
    EXPECT_NEAR(p.x, 10.f, kEps);
    EXPECT_EQ(q.size(), 1u);

    // Empty queue: the pose holds still and the next sample starts afresh.
    PoseQueue empty;
    Vec3f held = MathSP::SmoothPosRotFrame(&empty, {3, 4, 1}, count, time, dis, "ship", 0.1f);
    EXPECT_EQ(held, Vec3f(3, 4, 1));
    EXPECT_EQ(dis, Vec3f());
    EXPECT_EQ(MathSP::SmoothPosRotFrame(nullptr, {3, 4, 1}, count, time, dis, "ship", 0.1f), Vec3f(3, 4, 1));
    PoseQueue one{{7, 8, 0.5f, 0.1f}};
    // With no segment under way the first sample becomes the pose at once, although held is at (3,
    // 4, 1) and only 0.02 s pass.
    EXPECT_EQ(MathSP::SmoothPosRotFrame(&one, held, count, time, dis, "ship", 0.02f), Vec3f(7, 8, 0.5f));
}

TEST(MathSPSmoothing, LagConsumesSeveralSamplesInOneFrame) {
    PoseQueue q{{0, 0, 0, 0.1f}, {1, 0, 0, 0.1f}, {2, 0, 0, 0.1f}, {3, 0, 0, 0.1f}};
    float count = 0, time = 0;
    Vec3f dis;
    // 0.25 s covers two whole 0.1 s segments and half of the third, from 2 to 3. If the surplus
    // time were dropped at each sample, the view would fall behind.
    Vec3f p = MathSP::SmoothPosRotFrame(&q, {0, 0, 0}, count, time, dis, "ship", 0.25f);
    EXPECT_EQ(q.size(), 1u);
    EXPECT_NEAR(p.x, 2.5f, 1e-3f);
}

// With debug output on, a sample that jumps the pose more than 5 units or a
// quarter radian is logged with the ship's name; fighters and small steps are not.
TEST(MathSPSmoothing, LogsPoseJumpsOnlyWithDebugOutput) {
    std::vector<std::string> lines;
    // The sink holds lines by reference, so it has to be taken out before lines goes out of scope;
    // the last statement does that.
    Outlog::consoleSink = [&](Outlog::ConsoleKind, const std::string& t) { lines.push_back(t); };
    const auto mode = GameConfig::GAME_CONFIG_MODE;
    GameConfig::GAME_CONFIG_MODE = GameConfigMode::TEST;
    Outlog::StartOutLog();
    struct Case { const char* name; Vec4f next; bool logged; };
    const Case cases[] = {
        {"ship", {9, 0, 0, 0.1f}, true},
        {"ship", {0, 0, 0.5f, 0.1f}, true},
        {"ship", {1, 0, 0.1f, 0.1f}, false},
        {"FighterFly", {9, 0, 0, 0.1f}, false},
    };
    for (const Case& c : cases) {
        lines.clear();
        PoseQueue q{{0, 0, 0, 0.1f}, c.next};
        // With time at 0.1, a frame of 0.1 s ends the running segment in this very call, so the
        // next sample is taken up and its jump judged.
        float count = 0, time = 0.1f;
        Vec3f dis;
        MathSP::SmoothPosRotFrame(&q, {0, 0, 0}, count, time, dis, c.name, 0.1f);
        std::vector<std::string> jumps;
        for (const auto& l : lines)
            if (l.find("Exception PosRot") != std::string::npos) jumps.push_back(l);
        ASSERT_EQ(jumps.size(), c.logged ? 1u : 0u) << c.name;
        if (c.logged) {
            EXPECT_NE(jumps[0].find("shipName -> ship "), std::string::npos);
            EXPECT_NE(jumps[0].find("DeqNum: 1 QueueNum: 1"), std::string::npos);
        }
    }
    Outlog::StopOutLog();
    lines.clear();
    PoseQueue q{{0, 0, 0, 0.1f}, {9, 0, 0, 0.1f}};
    float count = 0, time = 0.1f;
    Vec3f dis;
    MathSP::SmoothPosRotFrame(&q, {0, 0, 0}, count, time, dis, "ship", 0.1f);
    EXPECT_TRUE(lines.empty());
    GameConfig::GAME_CONFIG_MODE = mode;
    Outlog::consoleSink = nullptr;
}

TEST(MathSPSmoothing, ScalarFollowsTheSameScheme) {
    ScalarQueue q{{0.f, 0.1f}, {4.f, 0.2f}};
    float count = 0, time = 0, dis = 0;
    float v = MathSP::SmoothDisFrame(&q, 0.f, count, time, dis, 0.f);
    v = MathSP::SmoothDisFrame(&q, v, count, time, dis, 0.1f);
    EXPECT_NEAR(v, 2.f, kEps);
    ScalarQueue a{{6.2f, 0.1f}, {0.1f, 0.1f}};
    // Cleared, or the angle queue would carry on from the middle of the scalar segment.
    count = time = dis = 0;
    MathSP::SmoothAngleFrame(&a, 0.f, count, time, dis, 0.05f);
    EXPECT_NEAR(dis, 0.1831853f, kEps);
}

namespace {
// A culture that writes one thousand and a half as "1.000,5".
struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};
}  // namespace

TEST(XFloatParse, CultureIndependentStyles) {
    // The locale owns the facet and deletes it, so nothing is freed here. Read by this culture,
    // "0.100" would mean 100, which the second case would show.
    std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    struct Case {
        const char* text;
        float want;
    } cases[] = {
        {"1,234.5", 1234.5f}, {"0.100", 0.1f},    {"  -2.5  ", -2.5f}, {"(3)", -3.f},
        {"4-", -4.f},         {"$1,000", 1000.f}, {"1e3", 1000.f},     {".5", 0.5f},
        {"+7", 7.f},          {"1E-2", 0.01f},    {"5.", 5.f},
    };
    for (const auto& c : cases) EXPECT_FLOAT_EQ(XFloat::Parse(c.text), c.want) << c.text;
    std::locale::global(previous);

    // Empty and null text count as 0, unlike the single blank in the next test, which is a
    // failure.
    EXPECT_EQ(XFloat::Parse(""), 0.f);
    EXPECT_EQ(XFloat::Parse(static_cast<const char*>(nullptr)), 0.f);
    EXPECT_TRUE(std::isnan(XFloat::Parse("NaN")));
    EXPECT_TRUE(std::isinf(XFloat::Parse("-Infinity")));
    EXPECT_TRUE(std::isinf(XFloat::Parse("1e60")));  // beyond float: infinity, not an error
    EXPECT_EQ(XFloat::Parse("1e-60"), 0.f);
}

TEST(XFloatParse, NonNumbersAreReportedAsFailures) {
    for (const char* bad : {"abc", "1.2.3", ",5", "1e", "--1", "(1", "1 2", " ", "0x10", "1,5e"}) {
        EXPECT_THROW(XFloat::Parse(bad), XFloatFormatError) << bad;
        float out = 42.f;
        EXPECT_FALSE(XFloat::TryParse(bad, out)) << bad;
        EXPECT_EQ(out, 42.f);
    }
}
