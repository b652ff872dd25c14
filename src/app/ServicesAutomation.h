// Automation of the outside services: what a remote service or the device would do to the game
// while it runs.
#pragma once

#include <filesystem>

#include "app/Automation.h"
#include "platform/engine/Result.h"

namespace app {

// Reads a remote configuration file (relative to the working directory) and delivers its values
// at once with an update notification, whatever its "ready" says. A file that cannot be read or
// has the wrong shape changes nothing.
engine::Status DeliverRemoteConfig(Automation& automation, const std::filesystem::path& file);

}  // namespace app
