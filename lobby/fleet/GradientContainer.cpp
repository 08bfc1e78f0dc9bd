/*
 * Finds the nearest gradient key on each side of a time in one pass and mixes their colours.
 */
#include "lobby/fleet/GradientContainer.h"

#include <cmath>

engine::Color ColorGradient::Evaluate(float t) const {
    if (colorKeys.empty()) return {};
    // A time that is no number (a lifetime of zero) is no key's neighbour: the colour at birth.
    if (std::isnan(t)) t = 0.0f;
    const GradientColorKey* below = nullptr;
    const GradientColorKey* above = nullptr;
    for (const GradientColorKey& k : colorKeys) {
        if (k.time <= t && (!below || k.time >= below->time)) below = &k;
        if (k.time >= t && (!above || k.time < above->time)) above = &k;
    }
    if (!below) return above->color;
    if (!above) return below->color;
    const float span = above->time - below->time;
    // A time exactly on a key gives two neighbours with the same time, and dividing by the span
    // would fail.
    if (span <= 0) return below->color;
    // With keys at 0.2 and 0.6, a time of 0.3 gives 0.25, a quarter of the way to the later
    // colour.
    const float f = (t - below->time) / span;
    auto mix = [f](float a, float b) { return a + (b - a) * f; };
    return {mix(below->color.r, above->color.r), mix(below->color.g, above->color.g), mix(below->color.b, above->color.b),
            mix(below->color.a, above->color.a)};
}
