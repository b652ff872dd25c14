// InventorySlot: one place in the inventory bar: an item kind, the slot's button, the item's
// picture (the slot's second child) and the selection highlight (its first child).
#pragma once

#include <string>

#include "interaction/InventoryItemType.h"
#include "platform/engine/Behaviour.h"
#include "platform/tween/TweenHandle.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

class InventorySlot : public engine::Behaviour {
    PELLA_COMPONENT(InventorySlot, engine::Behaviour)

public:
    // None while the slot is empty.
    InventoryItemType inventoryItemType = InventoryItemType::None;
    // Clickable only while the slot holds an item.
    engine::Ref<engine::Button> btnComponent;
    engine::Ref<engine::Image> ItemImage;
    engine::Ref<engine::GameObject> selectedSprite;

    // Finds the button, the picture and the highlight, and shows the slot empty. Runs when the
    // slot is created; every other operation runs it first if that has not happened yet (a slot
    // under an inactive parent is created only when first shown).
    void Init();
    void ItemCollected(const std::string& img, InventoryItemType itemType);
    void SelectItem();
    // Hides the highlight and clears the inventory's selection, whichever slot held it.
    void DeselectSlot();
    // For the slot's button: flips the highlight and deselects every other slot.
    void SlotSelectionStatus();
    // The picture back at the slot's centre.
    void ResetItemImagePos();
    // The picture flies back to the slot's centre, from wherever it was let go, so the player sees
    // where the item went; a new drag stops it.
    void FlyItemImageBack();
    void StopFlyingBack() { flyBack_.Kill(); }
    // The item is used up.
    void EmptyThisSlot();

protected:
    void Awake() override { Init(); }

private:
    void EnsureInit() {
        if (!initialised_) Init();
    }
    void ShowHighlight(bool shown);

    bool initialised_ = false;
    engine::TweenHandle flyBack_;
};
