#include "interaction/InventoryManager.h"

#include <algorithm>

using namespace engine;

PELLA_REFLECT(InventoryManager) {
    ReflectSingleton(t);
    t.Field("CurrentIndex", &InventoryManager::CurrentIndex);
    t.Field("userNonInteractableInventory", &InventoryManager::userNonInteractableInventory);
    t.Operation("ResetInventory", &InventoryManager::ResetInventory);
}

void InventoryManager::AddNonInteractableItem(InventoryItemType itemType) { userNonInteractableInventory.push_back(itemType); }

void InventoryManager::RemoveNonInteractableItem(InventoryItemType itemType) {
    auto it = std::find(userNonInteractableInventory.begin(), userNonInteractableInventory.end(), itemType);
    if (it != userNonInteractableInventory.end()) userNonInteractableInventory.erase(it);
}

bool InventoryManager::CheckIfItemTypeExists(InventoryItemType itemType) const {
    return std::find(userNonInteractableInventory.begin(), userNonInteractableInventory.end(), itemType) !=
           userNonInteractableInventory.end();
}

void InventoryManager::ResetInventory() {
    CurrentIndex = 0;
    userNonInteractableInventory.clear();
}
