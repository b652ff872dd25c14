// RectMask2D: clips what lies below it in the hierarchy to its own rectangle, for drawing and for
// pointer hits alike, so a list whose items slide in from the side shows (and can be tapped) only
// inside its window.
#pragma once

#include <optional>

#include "platform/engine/Behaviour.h"
#include "platform/ui/RectTransform.h"

namespace engine {

class RectMask2D final : public Behaviour {
    PELLA_COMPONENT(RectMask2D, Behaviour)
};

// The overlap of two rectangles; zero width and height where they do not meet.
Rect Intersection(const Rect& a, const Rect& b);

// The screen rectangle an element is clipped to: the overlap of the rectangles of every active,
// enabled RectMask2D on its ancestors. Nothing when no mask is above it.
std::optional<Rect> ClipRectOf(const GameObject& element);

}  // namespace engine
