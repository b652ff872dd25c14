// The clip generator's synthesiser: renders a clip description to mono 16-bit samples.
#pragma once

#include <cstdint>
#include <vector>

#include "clipgen/ClipScript.h"

namespace clipgen {

struct Rendered {
    std::vector<std::int16_t> samples;  // mono, at the clip's sample rate
    double peak = 0;                    // before clamping; above 1 means the clip was clipped
};

// Deterministic: the same description always gives the same samples (noise is seeded per voice).
Rendered Render(const Clip& clip);

}  // namespace clipgen
