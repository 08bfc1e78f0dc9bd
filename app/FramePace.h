#pragma once
// Frame timing of the executable's loops.
//
// Paced (the default): each frame waits for its slot at the target frame rate
// on the monotonic clock. Every live peer (the battle server, the lobby, push)
// keeps its own clock, so while a link is open the game's time must be real
// time: pings, commands and time-outs are counted in frame time. A frame that
// wakes on its slot (within a quarter period: a thread wakes a little late,
// and a frame after much work a little later) is given the slot's time, so
// the game's time moves in whole frames and a wait of N frames' length ends on
// the Nth frame (with the real time between wake-ups, half such waits took a
// frame more); a frame later than that is given the real time.
//
// Simulated (--fast): 1/rate of a second per frame, no waiting. Only for runs
// without a live peer (boot checks, replays, tests that drive time); while
// the live-link probe answers true, frames are paced all the same.
#include <chrono>
#include <functional>
#include <thread>

#include "engine/Engine.h"

namespace app {

// The frame rate of the loop, the same rule in paced and fast mode: an --fps
// given on the command line holds for the whole run; otherwise the engine's
// target frame rate, which the game may change.
inline int LoopFrameRate(int cliFps, bool cliGiven) {
    if (cliGiven && cliFps > 0) return cliFps;
    const int engineFps = engine::Application::targetFrameRate();
    if (engineFps > 0) return engineFps;
    return cliFps > 0 ? cliFps : 30;
}

// The clock and the sleep a pacer paces by; tests give their own.
struct PaceClock {
    using Clock = std::chrono::steady_clock;
    std::function<Clock::time_point()> now = [] { return Clock::now(); };
    std::function<void(Clock::time_point)> sleepUntil = [](Clock::time_point t) { std::this_thread::sleep_until(t); };
};

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;
    // A frame that comes this many periods late starts a new schedule rather
    // than running the missed frames back to back.
    static constexpr int kMaxBehindPeriods = 4;
    // A frame that wakes within this part of a period after its slot is on it.
    static constexpr int kOnSlotFraction = 4;

    using WallClock = PaceClock;

    FramePacer(bool fast, std::function<int()> rate, std::function<bool()> liveLink = {}, WallClock wall = WallClock())
        : _fast(fast), _rate(std::move(rate)), _live(std::move(liveLink)), _wall(std::move(wall)) {}

    // Waits for the next frame's slot (when paced) and returns its frame time in seconds.
    double Next() {
        const int fps = _rate ? _rate() : 30;
        const double step = 1.0 / (fps > 0 ? fps : 30);
        const bool paced = !_fast || (_live && _live());
        if (!paced) {
            _wasPaced = false;
            return step;
        }
        const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(step));
        if (!_wasPaced) {
            // First paced frame (or back from simulated time): one period from now.
            _slot = _wall.now();
            _shown = _slot;
            _wasPaced = true;
        }
        const Clock::time_point previous = _shown;
        _slot += period;
        _wall.sleepUntil(_slot);
        const auto now = _wall.now();
        if (now - _slot > period * kMaxBehindPeriods) _slot = now;  // a stall: a new schedule from now
        // On its slot (woken a little late, or a little late from the work before
        // it) the frame is at its slot; later than that, at the real time.
        _shown = now - _slot <= period / kOnSlotFraction && _slot >= previous ? _slot : now;
        return std::chrono::duration<double>(_shown - previous).count();
    }

    bool Fast() const { return _fast; }

private:
    bool _fast;
    std::function<int()> _rate;
    std::function<bool()> _live;
    WallClock _wall;
    bool _wasPaced = false;
    Clock::time_point _slot{};   // this frame's place on the schedule
    Clock::time_point _shown{};  // the time this frame was given
};

}  // namespace app
