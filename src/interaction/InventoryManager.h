// InventoryManager: the inventory bar of the gameplay scene and the items the player holds out
// of sight (granted by cutscenes).
#pragma once

#include <vector>

#include "core/GenericSingletonClass.h"
#include "interaction/InventoryItemType.h"

class InventoryManager : public GenericSingletonClass<InventoryManager> {
    PELLA_COMPONENT(InventoryManager, engine::Behaviour)

public:
    std::int32_t CurrentIndex = 0;
    // The held items, in the order granted; duplicates allowed.
    std::vector<InventoryItemType> userNonInteractableInventory;

    void AddNonInteractableItem(InventoryItemType itemType);
    void RemoveNonInteractableItem(InventoryItemType itemType);
    bool CheckIfItemTypeExists(InventoryItemType itemType) const;
    // Empties the bar and the held items.
    void ResetInventory();
};
