// The headless backend: the game without a window, for tests, scripts, bots and benchmarks.
// Frames last a fixed step of game time and run as fast as the machine goes, audio goes to the
// null device (playback moves on with the frames, nothing is heard), and no pointer is fed
// except by automation. Nothing here touches a window system.
#pragma once

#include "platform/engine/Engine.h"

namespace engine::headless {

// Gives the options a fixed frame clock of `step` seconds and marks the engine headless.
void Configure(EngineOptions& options, double step = 1.0 / 60.0);

}  // namespace engine::headless
