/*
 * Defines plain value types that are copied freely and own nothing, with their short operations
 * inline. Quaternions and matrices both chain from right to left, and TRS joins a position, a
 * rotation and a scale into one matrix. The defaulted == compares floats exactly; the
 * Approximately functions allow for rounding. Callers keep rotation quaternions at unit length and
 * matrix indices within 0 to 3, as the operators take both for granted.
 */
#pragma once
// Small value types of the scene: vectors, rotations, matrices, rays.
// Single precision, as the scene works in floats. Left-handed, y up,
// rotations in degrees at the interface (Euler order z, x, y).
#include <cmath>
#include <string>

namespace engine {

constexpr float kPi = 3.14159265358979f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

struct Vector2 {
    float x = 0, y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
    Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
    Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
    constexpr bool operator==(const Vector2&) const = default;
    float magnitude() const { return std::sqrt(x * x + y * y); }
    constexpr float sqrMagnitude() const { return x * x + y * y; }
    Vector2 normalized() const;
    static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
    static Vector2 Lerp(Vector2 a, Vector2 b, float t);
    static constexpr Vector2 zero() { return {0, 0}; }
    static constexpr Vector2 one() { return {1, 1}; }
};
constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }

struct Vector3 {
    float x = 0, y = 0, z = 0;
    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    // Implicit, so a Vector2 can be passed where a Vector3 is taken, with z = 0. The way back is
    // explicit because it drops z.
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}
    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    constexpr bool operator==(const Vector3&) const = default;
    explicit constexpr operator Vector2() const { return {x, y}; }
    float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    Vector3 normalized() const;
    static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Perpendicular to both, with a length equal to the area they span. Order matters:
    // Cross(right, up) is forward and Cross(up, right) is its negative; parallel vectors give
    // zero.
    static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
    static Vector3 Lerp(Vector3 a, Vector3 b, float t);
    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    static constexpr Vector3 up() { return {0, 1, 0}; }
    static constexpr Vector3 right() { return {1, 0, 0}; }
    static constexpr Vector3 forward() { return {0, 0, 1}; }
};
constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }
bool Approximately(Vector3 a, Vector3 b, float eps = 1e-4f);
std::string ToString(Vector3 v);

struct Vector4 {
    // w starts at 0, so a point that a matrix should also translate needs w set to 1.
    float x = 0, y = 0, z = 0, w = 0;
    constexpr bool operator==(const Vector4&) const = default;
    constexpr Vector4 operator+(Vector4 o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
    constexpr Vector4 operator-(Vector4 o) const { return {x - o.x, y - o.y, z - o.z, w - o.w}; }
    constexpr Vector4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
    static constexpr float Dot(Vector4 a, Vector4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
};

struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    static constexpr Quaternion identity() { return {0, 0, 0, 1}; }
    static Quaternion Euler(float xDeg, float yDeg, float zDeg);
    static Quaternion Euler(Vector3 deg) { return Euler(deg.x, deg.y, deg.z); }
    static Quaternion AngleAxis(float deg, Vector3 axis);
    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::up());
    // Negating the vector part undoes the turn only for a unit quaternion; there is no division by
    // the squared length.
    static Quaternion Inverse(Quaternion q) { return {-q.x, -q.y, -q.z, q.w}; }
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    static float Angle(Quaternion a, Quaternion b);
    Vector3 eulerAngles() const;  // degrees in [0, 360)
    // One part of eulerAngles (the same values) when only that is needed.
    float eulerYaw() const;
    Vector3 eulerPitchRoll() const;  // y left 0
    // Inline: every transform read and write of every frame composes rotations.
    Quaternion operator*(Quaternion o) const {
        // The right factor acts first: (a * b) * v equals a * (b * v), so a parent's rotation goes
        // on the left of its child's.
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
                w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
    }
    Vector3 operator*(Vector3 v) const {
        // Same result as q * v * Inverse(q), with two cross products. For 90 degrees about y, u =
        // (0, 0.7071, 0), w = 0.7071 and v = (0, 0, 1): t is (1.4142, 0, 0) and the sum is (1, 0,
        // 0), so forward turns to the right.
        const Vector3 u{x, y, z};
        const Vector3 t = Vector3::Cross(u, v) * 2.0f;
        return v + t * w + Vector3::Cross(u, t);
    }
    // Compares components, so q and -q differ here though they rotate alike; Approximately treats
    // them as equal.
    constexpr bool operator==(const Quaternion&) const = default;
};
bool Approximately(Quaternion a, Quaternion b, float eps = 1e-4f);

// Column-major 4x4 matrix: m[col][row].
struct Matrix4x4 {
    // The translation sits in m[3][0] to m[3][2], which is at(0, 3) to at(2, 3).
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    static Matrix4x4 identity() { return {}; }
    static Matrix4x4 TRS(Vector3 pos, Quaternion rot, Vector3 scale);
    static Matrix4x4 Perspective(float fovDeg, float aspect, float zNear, float zFar);
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
    // Takes the row first, the reverse of the storage order, so formulas can be written in the
    // usual row and column form.
    float& at(int row, int col) { return m[col][row]; }
    float at(int row, int col) const { return m[col][row]; }
    Matrix4x4 operator*(const Matrix4x4& o) const;
    Vector4 operator*(Vector4 v) const;
    Vector3 MultiplyPoint(Vector3 p) const;   // with perspective divide
    // For matrices whose bottom row is (0, 0, 0, 1), such as those from TRS; a perspective matrix
    // needs MultiplyPoint.
    Vector3 MultiplyPoint3x4(Vector3 p) const;
    Vector3 MultiplyVector(Vector3 v) const;
    // False (and identity in out) when the matrix is singular.
    bool Inverse(Matrix4x4& out) const;
    Vector4 GetRow(int row) const { return {at(row, 0), at(row, 1), at(row, 2), at(row, 3)}; }
    void SetRow(int row, Vector4 v) {
        at(row, 0) = v.x;
        at(row, 1) = v.y;
        at(row, 2) = v.z;
        at(row, 3) = v.w;
    }
};

struct Ray {
    Vector3 origin;
    Vector3 direction;  // normalised
    // distance is a true length only while direction has length 1.
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    // The near edges count as inside and the far ones do not, so a point on the edge shared by two
    // neighbours belongs to one of them. Zero width or height contains nothing.
    bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    constexpr bool operator==(const Rect&) const = default;
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color&) const = default;
};

namespace Mathf {
// A NaN fails both tests and comes back as NaN.
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
// t is clamped, so values outside 0 to 1 do not extrapolate: Lerp(2, 6, 1.5) is 6.
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline bool Approximately(float a, float b, float eps = 1e-5f) { return std::fabs(a - b) <= eps; }
// Critically damped smoothing toward target in about smoothTime seconds, no speed limit, no overshoot.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt);
// One step of it at omega = 2 / smoothTime, with its damping factor for dt
// (SmoothDampFactor) already worked out: callers that damp many values over
// one frame time take the factor once. dt > 0.
inline float SmoothDampFactor(float omega, float dt) {
    const float x = omega * dt;
    // Approximates e to the power -x without calling exp: at x = 1 it gives 0.3683 against 0.3679.
    return 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
}
inline float SmoothDampStep(float current, float target, float& velocity, float omega, float dt, float e) {
    // Starting at rest from 0 toward 10 with omega 2, dt 0.5 and e 0.3683: change and temp are
    // both -10, velocity becomes 7.37 and out is 10 - 20 * 0.3683 = 2.63.
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // No overshoot.
    if ((target - current > 0.0f) == (out > target)) {
        // The two tests agree when a value below the target ends above it, or one above the target
        // ends at or below it. Clearing the speed keeps the next step from carrying on past the
        // target.
        out = target;
        velocity = 0.0f;
    }
    return out;
}
Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime, float dt);
}  // namespace Mathf

}  // namespace engine
