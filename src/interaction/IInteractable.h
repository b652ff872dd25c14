// IInteractable: what every stage object that reacts to a tap offers the input manager.
#pragma once

#include "platform/tween/TweenHandle.h"

// Implemented next to engine::Behaviour by stage components; the input manager finds them on a
// tapped object by type and asks them in component order.
class IInteractable {
public:
    virtual ~IInteractable() = default;

    // Whether a tap is taken by this component.
    virtual bool CanInteract() const = 0;
    virtual void SetCanInteract(bool value) = 0;
    // The running pulse, or an inactive handle.
    virtual engine::TweenHandle AnimTween() const = 0;
    // Kept for implementations that want it; the pulse is owned by the component, so the game's
    // implementations ignore what is written.
    virtual void SetAnimTween(engine::TweenHandle value) = 0;
    // The component was tapped.
    virtual void ObjectSelected() = 0;
    // Starts the pulse that invites a tap.
    virtual void PlayItemAnim() = 0;
    // Starts the pulse and makes the component tappable.
    virtual void EnableItemInteraction() = 0;
};
