/*
 * Keeps its object across scene loads, requests the two storage permissions if the field is set,
 * and disables screen sleep. Nothing waits for the permission answers, so the sleep setting is
 * applied whatever the player chooses.
 */
#include "services/StartPermissions.h"

#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Scene.h"
#include "platform/services/Permissions.h"

using namespace engine;

PELLA_REFLECT(StartPermissions) { t.Field(PELLA_FIELD(StartPermissions, startPermissions)); }

void StartPermissions::Awake() {
    DontDestroyOnLoad(&gameObject());
    if (startPermissions) {
        PermissionService& permissions = Permissions(Engine::Current());
        permissions.RequestUserPermission(kReadStorage);
        permissions.RequestUserPermission(kWriteStorage);
    }
    Application::SetSleepTimeout(kNeverSleep);
}
