// Collectable: a stage object that goes into the inventory bar when tapped.
#pragma once

#include <string>

#include "interaction/IInteractable.h"
#include "interaction/InventoryItemType.h"
#include "platform/engine/Behaviour.h"
#include "platform/tween/TweenHandle.h"

class Collectable : public engine::Behaviour, public IInteractable {
    PELLA_COMPONENT(Collectable, engine::Behaviour)

public:
    InventoryItemType inventoryItemType = InventoryItemType::None;
    // Resource path of the picture shown in the slot and in the new-item popup.
    std::string objSprite;
    bool canInteract = true;
    engine::TweenHandle animTween;

    bool CanInteract() const override { return canInteract; }
    // A collectable stays tappable until it is collected.
    void SetCanInteract(bool) override {}
    engine::TweenHandle AnimTween() const override { return animTween; }
    void SetAnimTween(engine::TweenHandle) override {}
    // Into the bar, and off the stage. With the bar full it stays where it is, to be collected
    // once a slot is free.
    void ObjectSelected() override;
    // Never started by the collectable itself.
    void PlayItemAnim() override;
    void EnableItemInteraction() override;
};
