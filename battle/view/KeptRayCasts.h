#pragma once
// The lock's and aim's ray casts kept while the physics stands still: the
// view asks the same segments on each rendered frame, the bodies move once a
// lockstep step. Each segment is cast once for every fixture it meets, in the
// engine's order; asked again while nothing in the physics has changed
// (XBox2D::ChangeCount), its fixtures are handed to the new callback in that
// order, clipped and ended as the engine would (a callback returns 0 to end,
// a fraction to clip, -1 to pass over; never more than 1, and it casts
// nothing itself).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "battle/sim/XBox2D.h"

class KeptRayCasts {
public:
    void RayCast(const XBox2D::RayCastFn& callback, b2Vec2 p1, b2Vec2 p2);
    // How many segments the physics was asked for (a test's count).
    std::size_t Casts() const { return casts_; }

private:
    struct Hit {
        b2Fixture* fixture;
        b2Vec2 point, normal;
        float fraction;
    };
    struct Segment {
        b2Vec2 p1, p2;
        std::vector<Hit> hits;
    };
    // A frame asks a few dozen segments at most; past this many, casts are not kept.
    static constexpr std::size_t kKept = 32;
    std::uint64_t of_ = 0;
    bool any_ = false;
    std::vector<Segment> segments_;  // the first `used_` hold this change count's casts
    std::size_t used_ = 0;
    std::size_t casts_ = 0;
};
