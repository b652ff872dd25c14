// Installs the engine's systems and the local implementations of the outside services into an
// engine, in their fixed order. The executable and the test harness both start from here.
#pragma once

#include <filesystem>
#include <optional>

#include "platform/services/ads/AdProfile.h"

namespace engine {
class Engine;
}  // namespace engine

namespace app {

// `dataDir`: where the services keep their files (analytics.jsonl, notifications.json); none keeps them
// in memory.
void InstallLocalServices(engine::Engine& engine, const std::optional<std::filesystem::path>& dataDir);

// The profile of the simulated ad network in the engine's assets (config/ads.json); the built-in
// defaults when the file is missing or cannot be read (logged).
engine::ads::AdProfile DefaultAdProfile(engine::Engine& engine);

}  // namespace app
