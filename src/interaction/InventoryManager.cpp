/*
 * Keeps the inventory bar's fill index, the current selection and a separate list of held item
 * kinds that take no slot. An item for the bar goes through AddInteractableItem, which finds a
 * free slot, lets the slot show the item and only then raises the index; the slot lowers it again
 * when it is emptied. Held kinds are plain list entries, which InteractableItem looks up and
 * spends when a stage object is tapped.
 */
#include "interaction/InventoryManager.h"

#include <algorithm>

#include "audio/SoundManager.h"
#include "interaction/InputManager.h"
#include "interaction/InventorySlot.h"
#include "interaction/NewItemPanel.h"
#include "platform/engine/Log.h"

using namespace engine;

PELLA_REFLECT(InventoryManager) {
    ReflectSingleton(t);
    t.Field(PELLA_FIELD(InventoryManager, newItemPanel));
    t.Field(PELLA_FIELD(InventoryManager, Slots));
    t.Field(PELLA_FIELD(InventoryManager, userNonInteractableInventory));
    t.Field(PELLA_FIELD(InventoryManager, selectedItem));
    t.Property("CurrentIndex", &InventoryManager::CurrentIndex, &InventoryManager::SetCurrentIndex);
    t.Operation("ResetInventory", &InventoryManager::ResetInventory);
}

// The lower bound matters to EmptyThisSlot, which subtracts one without looking: at 0 the index
// stays 0, so the casts to size_t never see a negative number.
void InventoryManager::SetCurrentIndex(int value) { _currentIndex = std::clamp(value, 0, kMaxIndex); }

InventorySlot* InventoryManager::NextFreeSlot() const {
    const auto index = static_cast<std::size_t>(_currentIndex);
    if (index < Slots.size())
        if (InventorySlot* slot = Slots[index].Get(); slot && slot->inventoryItemType == InventoryItemType::None)
            return slot;
    // Reached when an earlier slot was used first. With slots 0, 1 and 2 filled the index is 3;
    // emptying slot 1 makes it 2, but slot 2 is still taken, so this scan returns slot 1.
    for (const Ref<InventorySlot>& s : Slots)
        if (InventorySlot* slot = s.Get(); slot && slot->inventoryItemType == InventoryItemType::None) return slot;
    return nullptr;
}

bool InventoryManager::AddInteractableItem(const std::string& img, InventoryItemType itemType) {
    if (static_cast<std::size_t>(CurrentIndex()) >= Slots.size()) return false;
    InventorySlot* slot = NextFreeSlot();
    if (!slot) return false;

    InputManager::Instance().IsInteractionAllowed = false;
    slot->ItemCollected(img, itemType);
    if (NewItemPanel* panel = newItemPanel.Get()) {
        panel->gameObject().SetActive(true);
        panel->SetItemSprite(img);
    } else {
        // Without the popup nothing would turn the stage back on.
        LogWarning("InventoryManager has no newItemPanel; the item goes into the bar without the popup");
        InputManager::Instance().IsInteractionAllowed = true;
    }
    SetCurrentIndex(CurrentIndex() + 1);
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySoundEffect(SoundNames::ItemCollect);
    return true;
}

void InventoryManager::AddNonInteractableItem(InventoryItemType itemType) {
    userNonInteractableInventory.push_back(itemType);
}

void InventoryManager::RemoveNonInteractableItem(InventoryItemType itemType) {
    auto it = std::find(userNonInteractableInventory.begin(), userNonInteractableInventory.end(), itemType);
    // Erases one entry only: with Item1 held twice, one Item1 remains. A kind that is not held
    // changes nothing.
    if (it != userNonInteractableInventory.end()) userNonInteractableInventory.erase(it);
}

bool InventoryManager::CheckIfItemTypeExists(InventoryItemType itemType) const {
    return std::find(userNonInteractableInventory.begin(), userNonInteractableInventory.end(), itemType) !=
           userNonInteractableInventory.end();
}

void InventoryManager::ResetInventory() {
    // Zeroed before the loop, because each EmptyThisSlot below subtracts one more; the clamp then
    // holds it at 0 however many slots there are.
    SetCurrentIndex(0);
    selectedItem.Reset();
    userNonInteractableInventory = {};
    for (const Ref<InventorySlot>& s : Slots)
        if (InventorySlot* slot = s.Get()) slot->EmptyThisSlot();
}

void InventoryManager::DeselectAllSlotsExcept(InventorySlot* skipSlot) {
    for (const Ref<InventorySlot>& s : Slots)
        if (InventorySlot* slot = s.Get(); slot && slot != skipSlot) slot->DeselectSlot();
}
