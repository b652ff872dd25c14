/*
 * Finds the window an element is clipped to by walking up its ancestors and narrowing the
 * rectangle at each working mask.
 */
#include "platform/ui/RectMask2D.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Reflection.h"

namespace engine {

PELLA_REFLECT(RectMask2D) {}

Rect Intersection(const Rect& a, const Rect& b) {
    const float left = std::max(a.x, b.x), bottom = std::max(a.y, b.y);
    const float right = std::min(a.x + a.width, b.x + b.width), top = std::min(a.y + a.height, b.y + b.height);
    // Spans 0 to 10 and 15 to 20 give left 15 and right 10, so the size becomes zero rather than
    // -5. Touching edges count as apart too.
    if (right <= left || top <= bottom) return {left, bottom, 0, 0};
    return {left, bottom, right - left, top - bottom};
}

std::optional<Rect> ClipRectOf(const GameObject& element) {
    std::optional<Rect> clip;
    // The walk starts at the parent, so a mask does not clip its own element.
    for (const GameObject* o = element.parent(); o; o = o->parent()) {
        const RectMask2D* mask = o->GetComponent<RectMask2D>();
        const RectTransform* rect = o->GetComponent<RectTransform>();
        if (!mask || !rect || !mask->isActiveAndEnabled()) continue;
        clip = clip ? Intersection(*clip, rect->screenRect()) : rect->screenRect();
    }
    return clip;
}

}  // namespace engine
