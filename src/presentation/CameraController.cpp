/*
 * Fires one impulse from the referenced source each time ShakeCamera runs, and registers that
 * method as an operation under its name.
 */
#include "presentation/CameraController.h"

#include "platform/engine/Reflection.h"

using namespace engine;

PELLA_REFLECT(CameraController) {
    t.Field(PELLA_FIELD(CameraController, impulseSource));
    t.Operation("ShakeCamera", &CameraController::ShakeCamera);
}

void CameraController::ShakeCamera() {
    if (ImpulseSource* source = impulseSource.Get()) source->GenerateImpulse();
}
