// InteractableItem: a puzzle object on the stage. A tap plays its default cutscene or one that
// spends a held item; dropping an inventory item on it plays the matching scenario's cutscene.
#pragma once

#include <vector>

#include "interaction/IInteractable.h"
#include "interaction/InventoryItemType.h"
#include "interaction/ItemDropScenarios.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Math.h"
#include "platform/timeline/PlayableDirector.h"
#include "platform/tween/TweenHandle.h"

class InventorySlot;

class InteractableItem : public engine::Behaviour, public IInteractable {
    PELLA_COMPONENT(InteractableItem, engine::Behaviour)

public:
    // True makes the item take taps and start its pulse when it starts.
    bool canInteract = false;
    // Becomes tappable one default-cutscene length after the default cutscene starts.
    engine::Ref<InteractableItem> dependentObject;
    engine::Ref<engine::PlayableDirector> defaultTimeline;
    // Tried in order; the first satisfied one wins.
    std::vector<ItemDropScenarios> itemDropScenarios;
    // Where a drop reaches the item, in its own space, when the level says so (a size above 0);
    // otherwise its collider and its picture (see DropTarget.h).
    engine::Vector2 dropAreaCenter{};
    engine::Vector2 dropAreaSize{};

    bool CanInteract() const override { return canInteract; }
    void SetCanInteract(bool value) override { canInteract = value; }
    engine::TweenHandle AnimTween() const override { return _animTween; }
    void SetAnimTween(engine::TweenHandle) override {}
    void ObjectSelected() override;
    void PlayItemAnim() override;
    void EnableItemInteraction() override;

    // An item of kind `itemTypeDropped` from `slot` was let go on this item. Does not look at
    // canInteract: the drag route checks it first, the tap route on purpose does not.
    void ObjectDropped(InventorySlot& slot, InventoryItemType itemTypeDropped);
    // Null plays the default cutscene; with none either, input is turned back on. Either way the
    // item stops pulsing and takes no further taps.
    void PlayTimeline(engine::PlayableDirector* timeline);
    void OnDefaultTimelineStarted(engine::PlayableDirector& aDirector);
    // Called by name, after a delay.
    void EnableDependentInteraction();
    // Puts the item back at its rest scale and stops the pulse.
    void DisableItemAnim();

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::TweenHandle _animTween;
    // Held on the player we listen to, so that we let go of the same one even if defaultTimeline
    // has been changed since (the second level's tutorial removes it).
    engine::Connection timelineStarted_;
};
