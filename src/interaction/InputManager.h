// InputManager: turns a press on the stage into one action: selecting the tapped interactable,
// or using the selected inventory item on it. Its interaction switch gates taps, pans and drags.
#pragma once

#include "core/GenericSingletonClass.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"

class InputManager : public GenericSingletonClass<InputManager> {
    PELLA_COMPONENT(InputManager, engine::Behaviour)

public:
    // The stage camera, cached on first use; looked up again once it no longer exists.
    engine::Ref<engine::Camera> _cam;
    bool IsInteractionAllowed = true;

    void EnableInteraction() { IsInteractionAllowed = true; }
    void DisableInteraction() { IsInteractionAllowed = false; }

    // Handles a press in this frame: only the frame the pointer goes down counts. With a slot
    // selected, the item goes to the stage item under the finger by its drop area (DropTarget.h);
    // a tap that nothing takes is answered (TouchAnswer.h).
    void MouseInput();
    // What the nearest hit means: with a slot selected, always an attempt to use it on the hit
    // object (one without an InteractableItem, or no hit at all, deselects the slot); otherwise
    // the selection of the object's first interactable component that takes taps. Only the
    // object owning the collider is looked at, never its parents or children.
    void IsValidHit(const engine::RaycastHit& hit);

private:
    void MissedUse();
    // Selects the hit object's first interactable component that takes taps; false when none does.
    bool SelectFirstTaking(const engine::RaycastHit& hit);

protected:
    void Update() override;
};

// The camera on the object the level registered as References.cameraBrain, cached in `cache`;
// null while no level has registered one.
engine::Camera* ResolveStageCamera(engine::Ref<engine::Camera>& cache);
