// StartPermissions: at start-up, optionally asks the device for the storage permissions, and
// keeps the screen from sleeping while the game runs. Its host survives scene loads.
#pragma once

#include "platform/engine/Behaviour.h"

class StartPermissions : public engine::Behaviour {
    PELLA_COMPONENT(StartPermissions, engine::Behaviour)

public:
    // Whether to ask for the storage permissions; the answers are not read.
    bool startPermissions = false;

    static constexpr const char* kReadStorage = "android.permission.READ_EXTERNAL_STORAGE";
    static constexpr const char* kWriteStorage = "android.permission.WRITE_EXTERNAL_STORAGE";
    // The screen sleep timeout that means never.
    static constexpr int kNeverSleep = -1;

protected:
    void Awake() override;
};
