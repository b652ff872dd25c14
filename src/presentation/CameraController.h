// CameraController: shakes the stage camera through the camera rig's impulses, for cutscene
// signals (a slammed door, a fall).
#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/render/ImpulseSource.h"

class CameraController final : public engine::Behaviour {
    PELLA_COMPONENT(CameraController, engine::Behaviour)

public:
    engine::Ref<engine::ImpulseSource> impulseSource;

    // One impulse from impulseSource; the camera brain turns it into the shake. Nothing without a
    // source.
    void ShakeCamera();
};
