#pragma once
// The frame rate the executable's loop runs at, the same rule in paced and
// fast mode: an --fps given on the command line holds for the whole run;
// otherwise the engine's target frame rate, which the game may change.
#include "engine/Engine.h"

namespace app {

inline int LoopFrameRate(int cliFps, bool cliGiven) {
    if (cliGiven && cliFps > 0) return cliFps;
    const int engineFps = engine::Application::targetFrameRate();
    if (engineFps > 0) return engineFps;
    return cliFps > 0 ? cliFps : 30;
}

}  // namespace app
