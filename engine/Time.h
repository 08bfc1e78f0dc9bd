#pragma once
// Frame time as the main loop keeps it. Kept exactly in nanoseconds inside,
// so that fixed steps from accumulated time do not drift.
#include <cstdint>

namespace engine {

class Time {
public:
    Time() = delete;
    // Scaled seconds of the current frame (or the fixed step inside FixedUpdate).
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);  // values <= 0 are refused (logged)
    // Scaled seconds since start; unscaled seconds since start.
    static double time();
    static double unscaledTime();
    static double realtimeSinceStartup() { return unscaledTime(); }
    static double fixedTime();
    static float timeScale();
    static void SetTimeScale(float scale);  // negative or NaN refused (logged)
    // A frame's scaled delta is capped here so a stall cannot run away in fixed steps.
    static float maximumDeltaTime();
    static void SetMaximumDeltaTime(float seconds);
    static std::int64_t frameCount();
    static bool inFixedTimeStep();
};

}  // namespace engine
