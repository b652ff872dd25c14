// InventoryManager: the inventory bar of the gameplay scene and the items the player holds out
// of sight (granted by cutscenes).
#pragma once

#include <string>
#include <vector>

#include "core/GenericSingletonClass.h"
#include "interaction/InventoryItemType.h"

class InventorySlot;
class NewItemPanel;

class InventoryManager : public GenericSingletonClass<InventoryManager> {
    PELLA_COMPONENT(InventoryManager, engine::Behaviour)

public:
    static constexpr int kMaxIndex = 100;

    engine::Ref<NewItemPanel> newItemPanel;
    // In fill order; their number is the bar's capacity.
    std::vector<engine::Ref<InventorySlot>> Slots;
    // The held items, in the order granted; duplicates allowed.
    std::vector<InventoryItemType> userNonInteractableInventory;
    engine::Ref<InventorySlot> selectedItem;

    // The fill index: how many slots hold an item, so the slot the next one goes into when the
    // bar fills from the left. Every value written is clamped to 0..kMaxIndex.
    int CurrentIndex() const { return _currentIndex; }
    void SetCurrentIndex(int value);

    // Puts an item into the bar, locks the stage and opens the new-item popup. False, with
    // nothing changed, when the bar is full.
    bool AddInteractableItem(const std::string& img, InventoryItemType itemType);
    void AddNonInteractableItem(InventoryItemType itemType);
    bool CheckIfItemTypeExists(InventoryItemType itemType) const;
    // Removes the first held entry of that kind.
    void RemoveNonInteractableItem(InventoryItemType itemType);
    // Empties the bar and the held items.
    void ResetInventory();
    void DeselectAllSlotsExcept(InventorySlot* skipSlot);

private:
    // The slot a new item goes into: Slots[CurrentIndex] while that one is free, otherwise the
    // first free one (a slot used before a later one leaves a gap); null when none is free.
    InventorySlot* NextFreeSlot() const;

    int _currentIndex = 0;
};
