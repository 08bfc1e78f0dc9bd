#pragma once
// Frame timing of the executable's loops.
//
// Paced (the default): each frame waits for its slot at the target frame rate
// on the monotonic clock, and its frame time is the real time since the
// previous frame. Every live peer (the battle server, the lobby, push) keeps
// its own clock, so while a link is open the game's time must be real time:
// pings, commands and time-outs are counted in frame time.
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

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;
    // A frame that comes this many periods late starts a new schedule rather
    // than running the missed frames back to back.
    static constexpr int kMaxBehindPeriods = 4;

    FramePacer(bool fast, std::function<int()> rate, std::function<bool()> liveLink = {})
        : _fast(fast), _rate(std::move(rate)), _live(std::move(liveLink)) {}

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
            _last = Clock::now();
            _next = _last;
            _wasPaced = true;
        }
        _next += period;
        std::this_thread::sleep_until(_next);
        const auto now = Clock::now();
        const double dt = std::chrono::duration<double>(now - _last).count();
        _last = now;
        if (now - _next > period * kMaxBehindPeriods) _next = now;
        return dt;
    }

    bool Fast() const { return _fast; }

private:
    bool _fast;
    std::function<int()> _rate;
    std::function<bool()> _live;
    bool _wasPaced = false;
    Clock::time_point _last{}, _next{};
};

}  // namespace app
