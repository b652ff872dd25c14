// Eases: how far along its way a tween is for a given share of its loop's time.
#pragma once

namespace engine {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InBack,
    OutBack,
};

// What a tween uses when it is given no ease: quick off the mark, settling gently into the end,
// which suits most interface and object motion without tuning.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// Stateless: the same ease and progress always give the same value. Progress is clamped to 0..1;
// 0 maps to exactly 0 and 1 to exactly 1. The back eases overshoot (below 0 or above 1) in between.
float EaseValue(Ease ease, float progress);

}  // namespace engine
