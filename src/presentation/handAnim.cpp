/*
 * Brings a UI element to the centre of the screen when it starts, at once under reduced motion and
 * otherwise by a delayed tween. An object without a RectTransform is left alone.
 */
#include "presentation/handAnim.h"

#include <cmath>

#include "core/ComfortSettings.h"
#include "platform/engine/Input.h"
#include "platform/engine/Reflection.h"
#include "platform/tween/Tween.h"
#include "platform/ui/RectTransform.h"

using namespace engine;

PELLA_REFLECT(handAnim) {}

namespace {
constexpr float kGlideSeconds = 1.5f;
constexpr float kWaitSeconds = 1.5f;

// Where the element's pivot is on the screen, in screen pixels.
Vector2 PivotOnScreen(const RectTransform& rect) {
    const Rect r = rect.screenRect();
    // The pivot is a fraction of the size: x 100, width 200 and pivot 0.5 give 200.
    return {r.x + r.width * rect.pivot.x, r.y + r.height * rect.pivot.y};
}
}  // namespace

void handAnim::Start() {
    RectTransform* rect = GetComponent<RectTransform>();
    if (!rect) return;
    // Whole-pixel halves, the way the screen's integer size divides.
    const Vector2 screen = Input::screenSize();
    // A width of 1125 gives 562, not 562.5.
    const Vector2 centre{std::floor(screen.x / 2), std::floor(screen.y / 2)};
    if (ComfortSettings::ReducedMotion()) {
        rect->SetScreenPosition(centre);
        return;
    }
    Tween::To(
        rect, [rect] { return PivotOnScreen(*rect); }, [rect](Vector2 p) { rect->SetScreenPosition(p); }, centre,
        kGlideSeconds)
        .SetDelay(kWaitSeconds);
}
