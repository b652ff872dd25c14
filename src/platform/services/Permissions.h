// The device's runtime-permission requests. The game asks and never reads the answer; the local
// service logs each request in one line and keeps a record (a desktop has nothing to grant).
#pragma once

#include <string>
#include <vector>

#include "platform/engine/EngineSystem.h"

namespace engine {

class Engine;

class PermissionService : public EngineSystem {
public:
    virtual void RequestUserPermission(const std::string& permission) = 0;
};

class LoggedPermissions final : public PermissionService {
public:
    void RequestUserPermission(const std::string& permission) override;
    const std::vector<std::string>& requested() const { return requested_; }

private:
    std::vector<std::string> requested_;
};

// The running engine's permission service; the logging one is installed on first use.
PermissionService& Permissions(Engine& engine);

}  // namespace engine
