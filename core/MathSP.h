#pragma once
// Small geometry used by the battle simulation, its views and the controls:
// angle wrapping, signed angles, rotations, a quadrilateral hit test, and the
// snapshot smoothing through which every view follows its object's pose queue.
#include <cmath>
#include <cstdint>
#include <deque>
#include <random>
#include <string>
#include <vector>

struct Vec2f {
    float x = 0.f, y = 0.f;
    constexpr Vec2f() = default;
    constexpr Vec2f(float ax, float ay) : x(ax), y(ay) {}
    friend constexpr Vec2f operator+(Vec2f a, Vec2f b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Vec2f operator-(Vec2f a, Vec2f b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Vec2f operator*(Vec2f a, float s) { return {a.x * s, a.y * s}; }
    friend constexpr bool operator==(Vec2f a, Vec2f b) { return a.x == b.x && a.y == b.y; }
    float Length() const;
};

struct Vec3f {
    float x = 0.f, y = 0.f, z = 0.f;
    constexpr Vec3f() = default;
    constexpr Vec3f(float ax, float ay, float az) : x(ax), y(ay), z(az) {}
    friend constexpr Vec3f operator+(Vec3f a, Vec3f b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend constexpr Vec3f operator-(Vec3f a, Vec3f b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend constexpr Vec3f operator-(Vec3f a) { return {-a.x, -a.y, -a.z}; }
    friend constexpr Vec3f operator*(Vec3f a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend constexpr bool operator==(Vec3f a, Vec3f b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
    float Length() const;
    static float Dot(Vec3f a, Vec3f b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static Vec3f Cross(Vec3f a, Vec3f b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    Vec3f Normalized() const;
};

// Pose sample (x, y, rotation, seconds to reach it) or any 4 floats.
struct Vec4f {
    float x = 0.f, y = 0.f, z = 0.f, w = 0.f;
    constexpr Vec4f() = default;
    constexpr Vec4f(float ax, float ay, float az, float aw) : x(ax), y(ay), z(az), w(aw) {}
    friend constexpr bool operator==(Vec4f a, Vec4f b) {
        return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
    }
};

using PoseQueue = std::deque<Vec4f>;
using ScalarQueue = std::deque<Vec2f>;  // (value, seconds)

class MathSP {
public:
    MathSP() = delete;

    static constexpr float PI = 3.1415927f;
    static constexpr float PI_2 = 6.2831855f;
    static constexpr float DEG2RAD = 0.017453292f;
    static constexpr float RAD2DEG = 57.29578f;

    static float DegreeToRadian(float a) { return a * DEG2RAD; }
    static float RadianToDegree(float r) { return r * RAD2DEG; }
    static float ClampRadian(float r);         // [0, 2pi)
    static float ClampDegree(float d);         // [0, 360)
    static float ClampDegree180(float d);      // [-180, 180]
    static float FlipRad(float r) { return ClampRadian(r + PI); }
    static float FlipDegree(float d) { return ClampDegree(d + 180.f); }
    static float FlipAngleAxis(float a) { return -a; }
    static float RadianDistance(float from, float to);   // [0, pi]
    static float DegreeDistance(float from, float to);   // [0, 180]
    static float RadianDistancePI(float from, float to);
    static float DegreeDistance180(float from, float to);  // signed turn, (-180, 180]
    // Unsigned angle in degrees, negated when the turn from->to is counter-clockwise.
    static float VectorAngle(Vec2f from, Vec2f to);

    static float GetCross(Vec2f p1, Vec2f p2, Vec2f p);
    // p inside or on the edge of the convex quadrilateral p1-p2-p3-p4.
    static bool TestPoint(Vec2f p1, Vec2f p2, Vec2f p3, Vec2f p4, Vec2f p);
    static float CalcScale(float current, float maximum) { return current / maximum; }
    // The camera is reduced to what the formula reads.
    static float GetHorizontalFov(float verticalFovDeg, float aspect);
    static std::vector<int> GetRamdomArray(int min, int max, int num);
    static std::vector<int> GetRamdomArray(int min, int max, int num, std::mt19937& rng);

    static Vec3f VectorRot(Vec3f v, Vec3f axis, float angle);
    static Vec3f VectorRotFast(Vec3f v, Vec3f n, float sinAngle);
    static Vec3f FollowRotFast(Vec3f from, Vec3f to, Vec3f follow);
    static Vec3f FollowRot(Vec3f from, Vec3f to, Vec3f follow);

    // Returns the pose (x, y, rotation) to show this frame; dt is the time since
    // the previous rendered frame. The queue keeps its newest sample.
    static Vec3f SmoothPosRotFrame(PoseQueue* queue, Vec3f current, float& smoothCount,
                                   float& smoothTime, Vec3f& smoothPRdis, const std::string& name,
                                   float dt);
    static Vec3f SmoothPlanePosRotFrame(PoseQueue* queue, Vec3f current, float& smoothCount,
                                        float& smoothTime, Vec3f& smoothPRdis,
                                        const std::string& name, float dt);
    static float SmoothDisFrame(ScalarQueue* queue, float current, float& smoothCount,
                                float& smoothTime, float& smoothDis, float dt);
    static float SmoothAngleFrame(ScalarQueue* queue, float current, float& smoothCount,
                                  float& smoothTime, float& smoothDis, float dt);

private:
    static Vec3f SmoothPose(PoseQueue* queue, Vec3f current, float& smoothCount, float& smoothTime,
                            Vec3f& smoothPRdis, const std::string& name, float dt, bool snapLone,
                            bool logJumps);
    static float SmoothScalar(ScalarQueue* queue, float current, float& smoothCount,
                              float& smoothTime, float& smoothDis, float dt, bool angle);
};

// The angle reductions run for every turret, pose and aim of every rendered
// frame: inline, the same operations as ever.
namespace mathsp_detail {
// floor for the angle reductions, bit for bit, without the library call in
// the common range; zeros of either sign reduce to +0 through the callers.
inline float FloorOf(float v) {
    if (!(v > -2147483520.f && v < 2147483520.f)) return std::floor(v);
    float t = static_cast<float>(static_cast<int32_t>(v));
    return t > v ? t - 1.f : t;
}
}  // namespace mathsp_detail

inline float MathSP::ClampRadian(float r) {
    // Already in range: the same value the reduction gives, without its floor call.
    if (r > 0.f && r < PI_2) return r;
    if (r == 0.f) return 0.f;
    // One turn below or above (a difference or sum of two reduced angles): the
    // floor is -1 or 1, the same sum without the division, as in ClampDegree.
    if (r >= -PI_2 && r <= -1e-30f) {
        const float c = r + PI_2;
        return c >= PI_2 ? 0.f : c;
    }
    if (r >= PI_2 && r < 12.5f) return r - PI_2;
    float c = r - PI_2 * mathsp_detail::FloorOf(r / PI_2);
    // Rounding can land exactly on the upper bound for tiny negative inputs.
    return c >= PI_2 ? 0.f : c;
}

inline float MathSP::ClampDegree(float d) {
    if (d > 0.f && d < 360.f) return d;
    if (d == 0.f) return 0.f;
    // One turn below (a difference of two reduced angles): the floor is -1,
    // so the same sum without the division; tiny values keep the general road.
    if (d >= -360.f && d <= -1e-30f) {
        const float c = d + 360.f;
        return c >= 360.f ? 0.f : c;
    }
    // One turn above (a reduced angle plus a turn of at most half): the floor
    // is 1, kept clear of the top where the quotient could round up to 2.
    if (d >= 360.f && d < 719.f) return d - 360.f;
    float c = d - mathsp_detail::FloorOf(d / 360.f) * 360.f;
    return c >= 360.f ? 0.f : c;
}

inline float MathSP::ClampDegree180(float d) {
    if (d >= -180.f && d <= 180.f) return d;
    float c = ClampDegree(d);
    return c > 180.f ? c - 360.f : c;
}

inline float MathSP::RadianDistance(float from, float to) {
    float c = ClampRadian(from - to);
    return c > PI ? PI_2 - c : c;
}

inline float MathSP::DegreeDistance(float from, float to) {
    float c = ClampDegree(from - to);
    return c > 180.f ? 360.f - c : c;
}

inline float MathSP::DegreeDistance180(float from, float to) {
    float d = DegreeDistance(from, to);
    if (static_cast<double>(d) <= 1e-4) return 0.f;
    return static_cast<double>(DegreeDistance(from + d, to)) > 1e-4 ? -d : d;
}
