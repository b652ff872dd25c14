/*
 * Reads the screen size from the running engine's input, and reports the whole screen, from (0, 0)
 * to that size, as safe until an area is stored in a registered static.
 */
#include "platform/engine/Screen.h"

#include <optional>

#include "platform/engine/Engine.h"
#include "platform/engine/Statics.h"

namespace engine {

namespace {
Static<std::optional<Rect>> configuredSafeArea{"Screen.safeArea", std::nullopt};
}  // namespace

Vector2 Screen::size() { return Engine::Current().input().screenSize(); }

Rect Screen::safeArea() {
    if (const std::optional<Rect>& area = configuredSafeArea.get()) return *area;
    const Vector2 s = size();
    return {0, 0, s.x, s.y};
}

void Screen::SetSafeArea(Rect area) { configuredSafeArea = std::optional<Rect>(area); }

}  // namespace engine
