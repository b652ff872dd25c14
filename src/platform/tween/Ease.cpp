#include "platform/tween/Ease.h"

#include <cmath>
#include <numbers>

namespace engine {

namespace {

// The usual back overshoot: about 10 % past the end.
constexpr double kBack = 1.70158;

double Evaluate(Ease ease, double p) {
    constexpr double pi = std::numbers::pi;
    switch (ease) {
        case Ease::Linear:
            return p;
        case Ease::InSine:
            return 1 - std::cos(p * pi / 2);
        case Ease::OutSine:
            return std::sin(p * pi / 2);
        case Ease::InOutSine:
            return -(std::cos(pi * p) - 1) / 2;
        case Ease::InQuad:
            return p * p;
        case Ease::OutQuad:
            return 1 - (1 - p) * (1 - p);
        case Ease::InOutQuad:
            return p < 0.5 ? 2 * p * p : 1 - std::pow(-2 * p + 2, 2) / 2;
        case Ease::InCubic:
            return p * p * p;
        case Ease::OutCubic:
            return 1 - std::pow(1 - p, 3);
        case Ease::InOutCubic:
            return p < 0.5 ? 4 * p * p * p : 1 - std::pow(-2 * p + 2, 3) / 2;
        case Ease::InBack:
            return (kBack + 1) * p * p * p - kBack * p * p;
        case Ease::OutBack:
            return 1 + (kBack + 1) * std::pow(p - 1, 3) + kBack * std::pow(p - 1, 2);
    }
    return p;
}

}  // namespace

float EaseValue(Ease ease, float progress) {
    // The ends are pinned so a finished tween lands exactly on its end value whatever rounding the
    // formula has.
    if (!(progress > 0)) return 0;
    if (progress >= 1) return 1;
    return static_cast<float>(Evaluate(ease, progress));
}

}  // namespace engine
