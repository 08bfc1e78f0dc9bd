/*
 * Turns integer view commands into a wrapped angle in radians and back. ApplyCmd negates the
 * command, scales it by pi over MAX_VIEW_CMD and stores it through ResetView, so the stored angle
 * stays in one range. lerpRadian blends two angles along the shorter arc.
 */
#include "battle/sim/PlayerViewObject.h"

#include <cmath>
#include <limits>

#include "core/MathSP.h"

namespace {
int TruncToInt(float v) {
    if (!std::isfinite(v)) return 0;
    if (v >= static_cast<float>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (v <= static_cast<float>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

// Commands arrive from peers: -INT_MIN does not exist, so it saturates.
int NegateCmd(int cmd) {
    return cmd == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max() : -cmd;
}
}  // namespace

float PlayerViewObject::wrapRadianToPNPI(float a) {
    if (!std::isfinite(a)) return 0.f;
    // Drops whole turns but keeps the sign, so one correction below is enough: 3pi/2 becomes
    // -pi/2, and -pi becomes pi.
    a = a - MathSP::PI_2 * std::trunc(a / MathSP::PI_2);
    if (a > MathSP::PI) a -= MathSP::PI_2;
    else if (a <= -MathSP::PI) a += MathSP::PI_2;
    return a;
}

float PlayerViewObject::wrapRadianTo2PI(float a) {
    if (!std::isfinite(a)) return 0.f;
    a = a - MathSP::PI_2 * std::trunc(a / MathSP::PI_2);
    if (a < 0.f) a += MathSP::PI_2;
    return a;
}

void PlayerViewObject::ResetView(float ang) { angle = wrapRadianToPNPI(ang); }

void PlayerViewObject::ApplyCmd(int viewCmd) { ResetView(cmd2ViewAng(NegateCmd(viewCmd))); }

float PlayerViewObject::cmd2ViewAng(int cmd) {
    if (MAX_VIEW_CMD == 0) return 0.f;
    return static_cast<float>(cmd) / static_cast<float>(MAX_VIEW_CMD) * MathSP::PI;
}

int PlayerViewObject::viewAng2Cmd(float ang) {
    return TruncToInt(static_cast<float>(MAX_VIEW_CMD) * ang / MathSP::PI);
}

int PlayerViewObject::GetNewAngleCmd(int cmd) const {
    return TruncToInt(wrapRadianToPNPI(static_cast<float>(-viewAng2Cmd(angle)) + cmd2ViewAng(NegateCmd(cmd))));
}

float PlayerViewObject::lerpRadian(float a, float b, float t) {
    a = wrapRadianTo2PI(a);
    b = wrapRadianTo2PI(b);
    // More than half a turn apart means the short way crosses zero. For 350 and 10 degrees, a
    // becomes -10 and the midpoint is 0, not 180.
    if (std::fabs(a - b) > MathSP::PI) {
        if (a > MathSP::PI) a = wrapRadianToPNPI(a);
        else b = wrapRadianToPNPI(b);
    }
    return wrapRadianTo2PI(a + (b - a) * t);
}
