// Installs the engine's systems and the local implementations of the outside services into an
// engine, in their fixed order. The executable and the test harness both start from here.
#pragma once

#include <filesystem>
#include <optional>

namespace engine {
class Engine;
}  // namespace engine

namespace app {

// `dataDir`: where the services keep their files (analytics.jsonl, notifications.json); none keeps them
// in memory.
void InstallLocalServices(engine::Engine& engine, const std::optional<std::filesystem::path>& dataDir);

}  // namespace app
