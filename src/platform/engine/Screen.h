// The screen as the game sees it: its size in engine pixels and the part of it that is safe from
// notches and rounded corners.
#pragma once

#include "platform/engine/Math.h"

namespace engine {

class Screen {
public:
    Screen() = delete;
    static Vector2 size();
    // In screen pixels (origin bottom left): the whole screen unless one was set. Set by the
    // program from --safe-area; belongs to the engine run, so each new engine starts without one.
    static Rect safeArea();
    static void SetSafeArea(Rect area);
};

}  // namespace engine
