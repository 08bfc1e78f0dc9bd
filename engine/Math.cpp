/*
 * Does the longer arithmetic behind the vectors, rotations and matrices. Rotations are built from
 * angles, an axis or a viewing direction, combined as unit quaternions, and turned back into
 * angles through one shared routine; matrices are applied to column vectors. No state is kept
 * between calls: the smoothing functions carry their speed in a variable the caller owns. Several
 * functions answer degenerate input with a fixed value, such as a zero vector or the identity.
 */
#include "engine/Math.h"

#include <algorithm>
#include <cstdio>

namespace engine {

Vector2 Vector2::normalized() const {
    float m = magnitude();
    return m > 1e-5f ? *this / m : Vector2{};
}
Vector2 Vector2::Lerp(Vector2 a, Vector2 b, float t) { return a + (b - a) * Mathf::Clamp01(t); }

Vector3 Vector3::normalized() const {
    float m = magnitude();
    // A length of 0.00001 or less gives exactly zero; LookRotation and AngleAxis test for that
    // zero to spot a direction too short to use.
    return m > 1e-5f ? *this / m : Vector3{};
}
Vector3 Vector3::Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * Mathf::Clamp01(t); }

bool Approximately(Vector3 a, Vector3 b, float eps) {
    return std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps;
}

std::string ToString(Vector3 v) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
    return buf;
}

// Rotation about z first, then x, then y.
Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
    // Halved, because a quaternion holds the sine and cosine of half the turn: Euler(0, 90, 0) has
    // sy = cy = 0.7071 and gives (0, 0.7071, 0, 0.7071).
    float hx = xDeg * kDeg2Rad * 0.5f, hy = yDeg * kDeg2Rad * 0.5f, hz = zDeg * kDeg2Rad * 0.5f;
    // Most rotations of the scene turn about one or two axes: a zero angle
    // takes no sine (sin of a zero is that zero, sign kept; cos is 1).
    const float sx = hx == 0.0f ? hx : std::sin(hx), cx = hx == 0.0f ? 1.0f : std::cos(hx);
    const float sy = hy == 0.0f ? hy : std::sin(hy), cy = hy == 0.0f ? 1.0f : std::cos(hy);
    const float sz = hz == 0.0f ? hz : std::sin(hz), cz = hz == 0.0f ? 1.0f : std::cos(hz);
    // qy * qx * qz with the zero terms of the axis rotations left out.
    const float ax = cy * sx, ay = sy * cx, az = -(sy * sx), aw = cy * cx;
    return {ax * cz + ay * sz, ay * cz - ax * sz, aw * sz + az * cz, aw * cz - az * sz};
}

Quaternion Quaternion::AngleAxis(float deg, Vector3 axis) {
    Vector3 n = axis.normalized();
    if (n.sqrMagnitude() == 0) return identity();
    float h = deg * kDeg2Rad * 0.5f;
    float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

// Turns three perpendicular unit axes into a quaternion. Each branch first finds a component that
// is surely not small, and s is four times it, so the divisions stay well away from zero. The
// identity has tr = 3, s = 4 and w = 1.
static Quaternion FromBasis(Vector3 x, Vector3 y, Vector3 z) {
    // Columns x, y, z of a rotation matrix.
    float m00 = x.x, m01 = y.x, m02 = z.x;
    float m10 = x.y, m11 = y.y, m12 = z.y;
    float m20 = x.z, m21 = y.z, m22 = z.z;
    float tr = m00 + m11 + m22;
    Quaternion q;
    if (tr > 0) {
        float s = std::sqrt(tr + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q;
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    Vector3 z = forward.normalized();
    if (z.sqrMagnitude() == 0) return identity();
    // Up crossed with forward gives right: (0, 1, 0) and (0, 0, 1) yield (1, 0, 0). Up need not be
    // perpendicular to forward, since y is rebuilt from z and x below.
    Vector3 x = Vector3::Cross(up, z).normalized();
    if (x.sqrMagnitude() == 0) {
        // forward parallel to up: any perpendicular will do
        x = Vector3::Cross(Vector3::right(), z).normalized();
        // Reached when forward lies along the x axis and up is parallel to it or zero.
        if (x.sqrMagnitude() == 0) x = Vector3::Cross(Vector3::forward(), z).normalized();
    }
    Vector3 y = Vector3::Cross(z, x);
    return FromBasis(x, y, z);
}

namespace {
float WrapDegrees(float rad) {
    float d = rad * kRad2Deg;
    // asin and atan2 give at most half a turn: the remainder is needed only past a whole one.
    if (!(d > -360.0f && d < 360.0f)) d = std::fmod(d, 360.0f);
    if (d < 0) d += 360.0f;
    // A tiny negative angle rounds to exactly 360 when 360 is added; this brings it back to 0 and
    // keeps the range half-open.
    if (d >= 360.0f) d -= 360.0f;
    return d;
}

// The Euler angles of q, each worked out only when asked for (the others are 0).
Vector3 EulerParts(const Quaternion& q, bool wantX, bool wantY, bool wantZ) {
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    const float r12 = 2 * (y * z - w * x);
    // This is the sine of the x angle. Rounding can push it just past 1, where asin would return
    // NaN.
    const float sx = Mathf::Clamp(-r12, -1.0f, 1.0f);
    Vector3 out;
    if (wantX) out.x = WrapDegrees(std::asin(sx));
    // Within about 0.8 degrees of straight up or down, the y and z turns act about nearly the same
    // axis and cannot be told apart. The other branch then fixes z at 0 and lets y carry both:
    // Euler(90, 30, 10) reads back as (90, 20, 0).
    if (std::fabs(sx) < 0.9999f) {
        if (wantY) out.y = WrapDegrees(std::atan2(2 * (x * z + w * y), 1 - 2 * (x * x + y * y)));
        if (wantZ) out.z = WrapDegrees(std::atan2(2 * (x * y + w * z), 1 - 2 * (x * x + z * z)));
    } else {
        if (wantY) out.y = WrapDegrees(std::atan2(-(2 * (x * z - w * y)), 1 - 2 * (y * y + z * z)));
        if (wantZ) out.z = WrapDegrees(0);
    }
    return out;
}
}  // namespace

Vector3 Quaternion::eulerAngles() const { return EulerParts(*this, true, true, true); }
float Quaternion::eulerYaw() const { return EulerParts(*this, false, true, false).y; }
Vector3 Quaternion::eulerPitchRoll() const { return EulerParts(*this, true, false, true); }

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::Clamp01(t);
    float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // q and -q are the same rotation; flipping one when the dot product is negative takes the
    // shorter arc.
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Nearly equal rotations make sin(th) close to zero, so they are blended linearly and scaled
    // back to unit length.
    if (d > 0.9995f) {
        Quaternion r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
        float n = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w);
        return {r.x / n, r.y / n, r.z / n, r.w / n};
    }
    float th = std::acos(d);
    float s0 = std::sin((1 - t) * th) / std::sin(th), s1 = std::sin(t * th) / std::sin(th);
    return {a.x * s0 + b.x * s1, a.y * s0 + b.y * s1, a.z * s0 + b.z * s1, a.w * s0 + b.w * s1};
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    float d = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    // The dot product is the cosine of half the angle, hence the doubling; min keeps a rounded
    // value above 1 from giving NaN. The sign was dropped, so q and -q are 0 degrees apart.
    return 2.0f * std::acos(std::min(d, 1.0f)) * kRad2Deg;
}

bool Approximately(Quaternion a, Quaternion b, float eps) {
    float d = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    // eps bounds the cosine of the half angle, not degrees: the default 0.0001 accepts rotations
    // up to about 1.6 degrees apart.
    return d >= 1.0f - eps;
}

Matrix4x4 Matrix4x4::TRS(Vector3 p, Quaternion q, Vector3 s) {
    Matrix4x4 r;
    // The columns are the rotated axes, each stretched by its scale, so a point is scaled first,
    // then rotated, then moved by p.
    Vector3 cx = q * Vector3{s.x, 0, 0};
    Vector3 cy = q * Vector3{0, s.y, 0};
    Vector3 cz = q * Vector3{0, 0, s.z};
    r.m[0][0] = cx.x; r.m[0][1] = cx.y; r.m[0][2] = cx.z; r.m[0][3] = 0;
    r.m[1][0] = cy.x; r.m[1][1] = cy.y; r.m[1][2] = cy.z; r.m[1][3] = 0;
    r.m[2][0] = cz.x; r.m[2][1] = cz.y; r.m[2][2] = cz.z; r.m[2][3] = 0;
    r.m[3][0] = p.x;  r.m[3][1] = p.y;  r.m[3][2] = p.z;  r.m[3][3] = 1;
    return r;
}

Matrix4x4 Matrix4x4::Perspective(float fovDeg, float aspect, float n, float f) {
    Matrix4x4 r;
    // View space looks down negative z: after the divide by w = -z, a point at z = -n lands at
    // depth -1 and one at z = -f at 1. fovDeg is the vertical angle; 90 gives c = 1.
    float c = 1.0f / std::tan(fovDeg * kDeg2Rad * 0.5f);
    r.at(0, 0) = c / aspect;
    r.at(1, 1) = c;
    r.at(2, 2) = -(f + n) / (f - n);
    r.at(2, 3) = -(2 * f * n) / (f - n);
    r.at(3, 2) = -1;
    // The matrix starts as the identity, so this 1 has to be cleared.
    r.at(3, 3) = 0;
    return r;
}

Matrix4x4 Matrix4x4::Ortho(float l, float rt, float b, float t, float n, float f) {
    Matrix4x4 r;
    r.at(0, 0) = 2 / (rt - l);
    r.at(1, 1) = 2 / (t - b);
    r.at(2, 2) = -2 / (f - n);
    r.at(0, 3) = -(rt + l) / (rt - l);
    r.at(1, 3) = -(t + b) / (t - b);
    r.at(2, 3) = -(f + n) / (f - n);
    return r;
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
    Matrix4x4 r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += at(row, k) * o.at(k, col);
            r.at(row, col) = s;
        }
    return r;
}

Vector4 Matrix4x4::operator*(Vector4 v) const {
    float in[4] = {v.x, v.y, v.z, v.w}, out[4];
    for (int row = 0; row < 4; ++row) {
        out[row] = 0;
        for (int k = 0; k < 4; ++k) out[row] += at(row, k) * in[k];
    }
    return {out[0], out[1], out[2], out[3]};
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    Vector4 r = *this * Vector4{p.x, p.y, p.z, 1};
    float w = r.w != 0 ? r.w : 1.0f;
    return {r.x / w, r.y / w, r.z / w};
}

// The same sums as the full product, without its bottom row.
Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
    const float in[4] = {p.x, p.y, p.z, 1};
    float out[3];
    for (int row = 0; row < 3; ++row) {
        out[row] = 0;
        for (int k = 0; k < 4; ++k) out[row] += at(row, k) * in[k];
    }
    return {out[0], out[1], out[2]};
}

Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
    // A w of 0 leaves the translation out, as fits a direction.
    Vector4 r = *this * Vector4{v.x, v.y, v.z, 0};
    return {r.x, r.y, r.z};
}

bool Matrix4x4::Inverse(Matrix4x4& out) const {
    // Gauss-Jordan on a double copy.
    double a[4][8];
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) a[r][c] = at(r, c);
        for (int c = 0; c < 4; ++c) a[r][4 + c] = (r == c) ? 1.0 : 0.0;
    }
    for (int c = 0; c < 4; ++c) {
        // The largest entry left in the column becomes the pivot, which limits rounding error and
        // avoids a zero divisor where a row swap can help.
        int piv = c;
        for (int r = c + 1; r < 4; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[piv][c])) piv = r;
        if (std::fabs(a[piv][c]) < 1e-12) {
            out = Matrix4x4{};
            return false;
        }
        if (piv != c)
            for (int k = 0; k < 8; ++k) std::swap(a[c][k], a[piv][k]);
        double d = a[c][c];
        for (int k = 0; k < 8; ++k) a[c][k] /= d;
        for (int r = 0; r < 4; ++r) {
            if (r == c) continue;
            double f = a[r][c];
            if (f == 0) continue;
            for (int k = 0; k < 8; ++k) a[r][k] -= f * a[c][k];
        }
    }
    // out is written only after all reading is done, so it may be this same matrix.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out.at(r, c) = static_cast<float>(a[r][4 + c]);
    return true;
}

float Mathf::SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // Also catches a NaN dt. velocity stays as it was, so a frame without time does not disturb
    // the motion.
    if (!(dt > 0.0f)) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    return SmoothDampStep(current, target, velocity, omega, dt, SmoothDampFactor(omega, dt));
}

Vector3 Mathf::SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime, float dt) {
    return {SmoothDamp(current.x, target.x, velocity.x, smoothTime, dt),
            SmoothDamp(current.y, target.y, velocity.y, smoothTime, dt),
            SmoothDamp(current.z, target.z, velocity.z, smoothTime, dt)};
}

}  // namespace engine
