/*
 * Logs and remembers permission requests, and supplies the engine's permission service on demand.
 */
#include "platform/services/Permissions.h"

#include <memory>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace engine {

void LoggedPermissions::RequestUserPermission(const std::string& permission) {
    Log("permission requested: " + permission);
    requested_.push_back(permission);
}

PermissionService& Permissions(Engine& engine) {
    // A different service must be added before the first call, which otherwise installs the
    // logging one.
    if (PermissionService* s = engine.GetSystem<PermissionService>()) return *s;
    return engine.AddSystem<PermissionService>(std::make_unique<LoggedPermissions>());
}

}  // namespace engine
