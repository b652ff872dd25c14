/*
 * Chooses a virtual camera afresh on every LateUpdate and copies its placement and lens to the
 * brain's object. Since no choice is stored, a changed priority or enabled state takes effect at
 * the next update, as a cut without blending.
 */
#include "platform/render/CameraBrain.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/ImpulseSource.h"
#include "platform/render/VirtualCamera.h"

namespace engine {

PELLA_REFLECT(CameraBrain) {}

VirtualCamera* CameraBrain::ActiveVirtualCamera() const {
    VirtualCamera* live = nullptr;
    for (VirtualCamera* v : FindObjectsOfType<VirtualCamera>()) {
        if (!v->isActiveAndEnabled()) continue;
        // Priority decides first and the higher activation order breaks ties: among priorities 5,
        // 10 and 10, the later activated 10 wins.
        if (!live || v->priority > live->priority ||
            (v->priority == live->priority && v->activationOrder() > live->activationOrder()))
            live = v;
    }
    return live;
}

Camera* CameraBrain::OutputCamera() const { return GetComponent<Camera>(); }

void CameraBrain::LateUpdate() {
    VirtualCamera* live = ActiveVirtualCamera();
    if (!live) return;
    const Transform& placement = live->transform();
    transform().SetPosition(placement.position() + ImpulseSource::CurrentOffset());
    transform().SetRotation(placement.rotation());
    if (Camera* camera = OutputCamera()) {
        // Zero or less means no override: the camera keeps its present value, even one copied from
        // an earlier virtual camera.
        if (live->orthographicSize > 0) camera->orthographicSize = live->orthographicSize;
        if (live->fieldOfView > 0) camera->fieldOfView = live->fieldOfView;
    }
}

}  // namespace engine
