// Random numbers for game code: one generator per engine run, seeded from the engine's seed (the
// `--seed` option), so a headless run with the same seed and script replays exactly.
#pragma once

#include <cstdint>

#include "platform/engine/Math.h"

namespace engine {

class Random {
public:
    Random() = delete;
    // Starts the sequence again from `seed`. Without a call the first draw of an engine run seeds
    // from the engine's seed.
    static void InitState(std::uint64_t seed);
    // A whole number in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // A number in [minInclusive, maxInclusive].
    static float Range(float minInclusive, float maxInclusive);
    // A point inside the sphere of radius 1 around the origin, uniformly spread.
    static Vector3 insideUnitSphere();
};

}  // namespace engine
