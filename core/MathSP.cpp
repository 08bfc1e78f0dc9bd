/*
 * Works out angles, cross products, rotations and random draws, and turns queues of timed samples
 * into the pose or value to show in a frame. Smoothing is the part with state: the caller keeps
 * the elapsed time, the length of the current leg and the distance it covers, and passes them by
 * reference with every call. SmoothPose and SmoothScalar move through the queue with those three
 * values, while the public frame methods just choose their flags. Angle differences are reduced so
 * that a turn takes the shorter way round.
 */
#include "core/MathSP.h"

#include <algorithm>
#include <unordered_map>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/Outlog.h"

namespace {

// Gives the shortest text that reads back as the same float, whatever the locale. to_chars writes
// no terminator, so the string ends at r.ptr.
std::string F(float v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// One generator, seeded on first use, serves the calls that bring none of their own, so they
// continue one sequence instead of restarting it.
std::mt19937& SharedRng() {
    static std::mt19937 rng(std::random_device{}());
    return rng;
}

// Kept out of line: its strings would give every smoothing call their stack
// frame, and a jump is logged only with debug output on.
[[gnu::cold, gnu::noinline]] void LogPoseJump(const std::string& name, Vec3f smoothPRdis, float dRot,
                                              Vec3f base, Vec4f h, int removed, size_t queued) {
    // A jump counts as more than 5 units of distance or more than 0.25 radians, about 14 degrees,
    // of turn.
    float dis = Vec2f(smoothPRdis.x, smoothPRdis.y).Length();
    if (dis > 5.f || std::fabs(dRot) > 0.25f) {
        Outlog::Debug("<color=yellow>Exception PosRot</color>  shipName -> " + name + " exceptionDis -> " +
                          F(dis) + " exceptionAngle -> " + F(dRot) + " originPR -> (" + F(base.x) +
                          " : " + F(base.y) + " : " + F(base.z) + ") targetPR -> (" + F(h.x) + " : " +
                          F(h.y) + " : " + F(h.z) + ") DeqNum: " + std::to_string(removed) +
                          " QueueNum: " + std::to_string(queued),
                      false, nullptr);
    }
}

}  // namespace

float Vec2f::Length() const { return std::sqrt(x * x + y * y); }

float Vec3f::Length() const { return std::sqrt(x * x + y * y + z * z); }

Vec3f Vec3f::Normalized() const {
    float len = Length();
    // Too short to give a direction: no direction at all, rather than NaN.
    if (len <= 1e-5f) return {};
    return {x / len, y / len, z / len};
}

// ---------------------------------------------------------------- angles

float MathSP::RadianDistancePI(float from, float to) {
    // The unsigned distance gets its sign by trial: if adding it to from does not land on to, the
    // turn goes the other way. From 0 to 4.71, d is 1.57; 0 + 1.57 is still half a turn away, so
    // the result is -1.57.
    float d = RadianDistance(from, to);
    return static_cast<double>(RadianDistance(from + d, to)) > 3e-5 ? -d : d;
}


float MathSP::VectorAngle(Vec2f from, Vec2f to) {
    float denom = from.Length() * to.Length();
    float angle = 0.f;
    // A vector of zero length has no direction, so the angle stays 0 instead of dividing by zero.
    if (denom > 1e-15f) {
        // Rounding can push the quotient just past 1 or -1, where acos would return NaN.
        float cosv = std::clamp((from.x * to.x + from.y * to.y) / denom, -1.f, 1.f);
        angle = std::acos(cosv) * RAD2DEG;
    }
    return from.x * to.y - from.y * to.x > 0.f ? -angle : angle;
}

// ---------------------------------------------------------------- shapes

float MathSP::GetCross(Vec2f p1, Vec2f p2, Vec2f p) {
    // Twice the signed area of the triangle p1, p2, p: the sign tells the side of the line and 0
    // means on it. (0,0), (2,0), (1,1) gives 2.
    return (p2.x - p1.x) * (p.y - p1.y) - (p2.y - p1.y) * (p.x - p1.x);
}

bool MathSP::TestPoint(Vec2f p1, Vec2f p2, Vec2f p3, Vec2f p4, Vec2f p) {
    // Opposite edges run in opposite directions, so a point between them lies on the same side of
    // both and the product is not negative. This holds for either winding of the corners.
    return GetCross(p1, p2, p) * GetCross(p3, p4, p) >= 0.f &&
           GetCross(p2, p3, p) * GetCross(p4, p1, p) >= 0.f;
}

float MathSP::GetHorizontalFov(float verticalFovDeg, float aspect) {
    float v = verticalFovDeg * DEG2RAD;
    // The aspect ratio scales the tangent of the half angle, not the angle itself: 90 degrees at
    // aspect 2 gives about 126.9, not 180.
    return 2.f * std::atan(std::tan(v / 2.f) * aspect) * RAD2DEG;
}

std::vector<int> MathSP::GetRamdomArray(int min, int max, int num) {
    return GetRamdomArray(min, max, num, SharedRng());
}

namespace {
// The most values one call hands back: a caller asking for more than a
// million distinct numbers has made a mistake, not a gun salvo.
constexpr long long kMaxRamdomValues = 1 << 20;
}  // namespace

std::vector<int> MathSP::GetRamdomArray(int min, int max, int num, std::mt19937& rng) {
    // The values run from min up to but not including max. The subtraction is done in long long
    // because the span of two ints can overflow an int.
    const long long range = max > min ? static_cast<long long>(max) - min : 0;
    constexpr long long kDenseRange = 1 << 16;
    if (range <= kDenseRange || static_cast<long long>(num) >= range) {
        std::vector<int> pool;
        if (static_cast<long long>(num) >= range) {
            // Every value, in order; a huge range with a huge count is capped
            // rather than allocated whole.
            const long long n = std::min(range, kMaxRamdomValues);
            pool.reserve(static_cast<size_t>(n));
            for (long long v = min; v < min + n; ++v) pool.push_back(static_cast<int>(v));
            return pool;
        }
        pool.reserve(static_cast<size_t>(range));
        for (long long v = min; v < max; ++v) pool.push_back(static_cast<int>(v));
        std::vector<int> picked;
        if (num <= 0) return picked;
        picked.reserve(static_cast<size_t>(num));
        for (int i = 0; i < num; ++i) {
            // The pool cannot run empty here, as num is below range at this point, so size() - 1
            // does not wrap.
            std::uniform_int_distribution<size_t> pick(0, pool.size() - 1);
            size_t k = pick(rng);
            picked.push_back(pool[k]);
            pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(k));
        }
        return picked;
    }
    // A few values from a wide range: the same uniform draw without building
    // the range (a sparse shuffle that only remembers the moved slots).
    std::vector<int> picked;
    if (num <= 0) return picked;
    const long long count = std::min<long long>(num, kMaxRamdomValues);
    picked.reserve(static_cast<size_t>(count));
    // Maps a slot to the value moved into it; a slot that is absent still holds its own index.
    std::unordered_map<long long, long long> moved;
    auto at = [&](long long i) {
        auto it = moved.find(i);
        return it == moved.end() ? i : it->second;
    };
    for (long long i = 0; i < count; ++i) {
        std::uniform_int_distribution<long long> pick(i, range - 1);
        const long long k = pick(rng);
        const long long vk = at(k);
        // Slot k takes the value of slot i, which later draws leave out. If the first draw takes
        // 7, slot 7 then holds 0, so hitting slot 7 again yields 0 and no value repeats. vk has to
        // be read before this overwrite.
        moved[k] = at(i);
        picked.push_back(static_cast<int>(min + vk));
    }
    return picked;
}

// ---------------------------------------------------------------- rotations

Vec3f MathSP::VectorRot(Vec3f v, Vec3f axis, float angle) {
    Vec3f n = axis.Normalized();
    if (n == Vec3f()) return v;  // no axis, no rotation (the formula would shrink v)
    float s = std::sin(angle / 2.f);
    // The root is not negative, so it equals the cosine of the half angle for angles from -pi to
    // pi, the range this formula covers.
    float c = std::sqrt(std::max(0.f, 1.f - s * s));
    Vec3f inner = (n * Vec3f::Dot(n, v) - v) * s + Vec3f::Cross(n, v) * c;
    return v + inner * (2.f * s);
}

// Expects n to be of unit length. The cosine is recovered as a root that is not negative, so the
// turn stays within a quarter turn either way.
Vec3f MathSP::VectorRotFast(Vec3f v, Vec3f n, float sinAngle) {
    float c = std::sqrt(std::max(0.f, 1.f - sinAngle * sinAngle));
    return v + Vec3f::Cross(n, v) * sinAngle + (n * Vec3f::Dot(n, v) - v) * (1.f - c);
}

Vec3f MathSP::FollowRotFast(Vec3f from, Vec3f to, Vec3f follow) {
    // Equal and opposite directions are handled first because their cross product is zero and
    // gives no axis to turn around.
    if ((from - to).Length() < 1e-5f) return follow;
    if ((from + to).Length() < 1e-5f) return -follow;
    Vec3f c = Vec3f::Cross(from, to);
    float len = c.Length();
    if (len <= 0.f) return follow;
    // For unit vectors the length of the cross product is the sine of the angle between them,
    // which is why from and to must be normalized, as FollowRot does.
    return VectorRotFast(follow, c * (1.f / len), len);
}

Vec3f MathSP::FollowRot(Vec3f from, Vec3f to, Vec3f follow) {
    return FollowRotFast(from.Normalized(), to.Normalized(), follow);
}

// ---------------------------------------------------------------- smoothing

Vec3f MathSP::SmoothPose(PoseQueue* queue, Vec3f current, float& smoothCount, float& smoothTime,
                         Vec3f& smoothPRdis, const std::string& name, float dt, bool snapLone,
                         bool logJumps) {
    if (!queue || queue->empty()) {
        // Marks the current leg as finished, so the first frame that finds a sample goes straight
        // to the queue.
        smoothCount = smoothTime;
        smoothPRdis = {};
        return current;
    }
    smoothCount += dt;
    Vec3f base{current.x, current.y, ClampRadian(current.z)};
    // Still inside a leg: current already holds the earlier steps, so just this frame's share of
    // the distance is added.
    if (smoothCount < smoothTime) return base + smoothPRdis * (dt / smoothTime);

    int removed = 0;
    // Passes every sample whose time is used up and carries the rest over. With legs of 0.1 s and
    // 0.25 s elapsed, samples A and B are dropped, 0.05 s remain, and the pose is halfway from B
    // to C. The last sample stays as the target.
    while (queue->size() > 1 && smoothCount >= smoothTime) {
        const Vec4f head = queue->front();
        queue->pop_front();
        base = {head.x, head.y, head.z};
        smoothCount -= smoothTime;
        smoothTime = queue->front().w;
        ++removed;
    }
    const Vec4f h = queue->front();
    float dRot = ClampRadian(h.z - base.z);
    // Brings the turn into (-pi, pi]. From 6.0 to 0.2 the difference wraps to 0.48, a short step
    // forward across zero.
    if (dRot > PI) dRot -= PI_2;
    smoothPRdis = {h.x - base.x, h.y - base.y, dRot};

    if (logJumps && removed > 0 && name != "FighterFly" && Outlog::IsEnableFor(Levels::Debug))
        LogPoseJump(name, smoothPRdis, dRot, base, h, removed, queue->size());

    // Nothing was passed, so the lone sample has no leg to run. Zero time makes the next frame
    // look at the queue again.
    if (removed == 0) {
        smoothTime = 0.f;
        smoothCount = 0.f;
        if (snapLone) base = {h.x, h.y, h.z};
    } else {
        smoothTime = h.w;
    }
    // Also covers a sample with zero seconds, which would divide by zero below.
    if (smoothTime <= 0.f) return base;
    return base + smoothPRdis * (smoothCount / smoothTime);
}

Vec3f MathSP::SmoothPosRotFrame(PoseQueue* queue, Vec3f current, float& smoothCount, float& smoothTime,
                                Vec3f& smoothPRdis, const std::string& name, float dt) {
    return SmoothPose(queue, current, smoothCount, smoothTime, smoothPRdis, name, dt, true, true);
}

Vec3f MathSP::SmoothPlanePosRotFrame(PoseQueue* queue, Vec3f current, float& smoothCount,
                                     float& smoothTime, Vec3f& smoothPRdis, const std::string& name,
                                     float dt) {
    // With snapLone false, a single queued sample leaves the plane at its current pose instead of
    // jumping to it.
    return SmoothPose(queue, current, smoothCount, smoothTime, smoothPRdis, name, dt, false, true);
}

// Follows the same steps as SmoothPose for one value, and snaps to a lone sample in both modes.
// The angle flag adds the wrapping and the shorter way round.
float MathSP::SmoothScalar(ScalarQueue* queue, float current, float& smoothCount, float& smoothTime,
                           float& smoothDis, float dt, bool angle) {
    if (!queue || queue->empty()) {
        smoothCount = smoothTime;
        smoothDis = 0.f;
        return current;
    }
    smoothCount += dt;
    float base = angle ? ClampRadian(current) : current;
    if (smoothCount < smoothTime) return base + smoothDis * (dt / smoothTime);

    int removed = 0;
    while (queue->size() > 1 && smoothCount >= smoothTime) {
        base = queue->front().x;
        queue->pop_front();
        smoothCount -= smoothTime;
        smoothTime = queue->front().y;
        ++removed;
    }
    const Vec2f h = queue->front();
    if (angle) {
        smoothDis = ClampRadian(h.x - base);
        if (smoothDis > PI) smoothDis -= PI_2;
    } else {
        smoothDis = h.x - base;
    }
    if (removed == 0) {
        smoothTime = 0.f;
        smoothCount = 0.f;
        base = h.x;
    } else {
        smoothTime = h.y;
    }
    if (smoothTime <= 0.f) return base;
    return base + smoothDis * (smoothCount / smoothTime);
}

float MathSP::SmoothDisFrame(ScalarQueue* queue, float current, float& smoothCount, float& smoothTime,
                             float& smoothDis, float dt) {
    return SmoothScalar(queue, current, smoothCount, smoothTime, smoothDis, dt, false);
}

float MathSP::SmoothAngleFrame(ScalarQueue* queue, float current, float& smoothCount, float& smoothTime,
                               float& smoothDis, float dt) {
    return SmoothScalar(queue, current, smoothCount, smoothTime, smoothDis, dt, true);
}
