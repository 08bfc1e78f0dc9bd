#pragma once
// Seedable random source of the scene (one per engine). Same seed, same sequence.
#include <cstdint>

namespace engine {

class Random {
public:
    Random() = delete;
    static void InitState(std::uint32_t seed);
    // [0, 1]
    static float value();
    // [min, max] for floats, [min, max) for ints (min when max <= min).
    static float Range(float min, float max);
    static int Range(int min, int max);
    static std::uint32_t NextU32();
};

}  // namespace engine
