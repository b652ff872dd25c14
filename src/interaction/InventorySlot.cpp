/*
 * Drives one slot of the bar: its button, its highlight and its item picture, along with the item
 * kind that marks it as free or filled. ItemCollected fills the slot and EmptyThisSlot frees it,
 * while selecting and deselecting write the selection shared through InventoryManager. Operations
 * that touch the widgets call EnsureInit first, since Init is what finds them. The picture can be
 * dragged away from the slot, so it is brought back either by a short tween or at once.
 */
#include "interaction/InventorySlot.h"

#include "interaction/InventoryManager.h"
#include "platform/engine/Log.h"
#include "platform/tween/Tween.h"
#include "platform/ui/RectTransform.h"

using namespace engine;

namespace {
// Quick enough not to hold up the next move, slow enough to follow.
constexpr float kFlyBackSeconds = 0.3f;
}  // namespace

PELLA_REFLECT(InventorySlot) {
    t.Field(PELLA_FIELD(InventorySlot, inventoryItemType));
    t.Field(PELLA_FIELD(InventorySlot, btnComponent));
    t.Field(PELLA_FIELD(InventorySlot, ItemImage));
    t.Field(PELLA_FIELD(InventorySlot, selectedSprite));
    t.Operation("SelectItem", &InventorySlot::SelectItem);
    t.Operation("DeselectSlot", &InventorySlot::DeselectSlot);
    t.Operation("SlotSelectionStatus", &InventorySlot::SlotSelectionStatus);
    t.Operation("ResetItemImagePos", &InventorySlot::ResetItemImagePos);
    t.Operation("FlyItemImageBack", &InventorySlot::FlyItemImageBack);
    t.Operation("EmptyThisSlot", &InventorySlot::EmptyThisSlot);
}

// Child order is the contract here: child 0 is the highlight and child 1 holds the picture, and
// whatever the three reference fields held before is overwritten. A missing part is logged but
// does not stop the slot, so the other methods test each reference before using it.
void InventorySlot::Init() {
    initialised_ = true;
    Transform& self = transform();
    btnComponent = Ref<Button>(GetComponent<Button>());
    selectedSprite = self.childCount() > 0 ? Ref<GameObject>(&self.GetChild(0)->gameObject()) : nullptr;
    ItemImage = self.childCount() > 1 ? Ref<Image>(self.GetChild(1)->GetComponent<Image>()) : nullptr;
    if (!btnComponent || !selectedSprite || !ItemImage)
        LogError("inventory slot '" + gameObject().Path() +
                 "' needs a Button, a highlight as its first child and an Image as its second");
    ShowHighlight(false);
    if (Button* button = btnComponent.Get()) button->interactable = false;
    // An empty slot shows no picture (an Image without a sprite would draw a plain rectangle).
    if (Image* image = ItemImage.Get()) image->SetEnabled(inventoryItemType != InventoryItemType::None);
}

void InventorySlot::ShowHighlight(bool shown) {
    if (GameObject* highlight = selectedSprite.Get()) highlight->SetActive(shown);
}

// Overwrites whatever the slot held, so the caller must pass a free one, as NextFreeSlot provides.
// The fill index is left to the caller too.
void InventorySlot::ItemCollected(const std::string& img, InventoryItemType itemType) {
    EnsureInit();
    if (Button* button = btnComponent.Get()) button->interactable = true;
    if (Image* image = ItemImage.Get()) {
        image->sprite = img;
        image->SetEnabled(true);
    }
    inventoryItemType = itemType;
    ShowHighlight(false);
}

void InventorySlot::SelectItem() {
    EnsureInit();
    ShowHighlight(true);
    // InputManager reads this on the next stage press to decide which item is being used. No check
    // is made here that the slot is filled; InventoryItem checks that before it calls.
    InventoryManager::Instance().selectedItem = Ref<InventorySlot>(this);
}

void InventorySlot::DeselectSlot() {
    EnsureInit();
    ShowHighlight(false);
    InventoryManager::Instance().selectedItem.Reset();
}

void InventorySlot::SlotSelectionStatus() {
    EnsureInit();
    if (GameObject* highlight = selectedSprite.Get()) highlight->SetActive(!highlight->activeInHierarchy());
    InventoryManager::Instance().DeselectAllSlotsExcept(this);
}

void InventorySlot::FlyItemImageBack() {
    EnsureInit();
    Image* image = ItemImage.Get();
    auto* rect = image ? image->GetComponent<RectTransform>() : nullptr;
    if (!rect) {
        ResetItemImagePos();
        return;
    }
    // An earlier flight is ended first, so that two tweens never pull the same picture. The new
    // one starts from wherever the picture is now and ends at anchored position (0, 0).
    flyBack_.Kill();
    flyBack_ = Tween::AnchorPos(rect, {0, 0}, kFlyBackSeconds).SetEase(Ease::OutQuad);
}

void InventorySlot::ResetItemImagePos() {
    EnsureInit();
    // A flight still running would go on moving the picture after it has been put in place.
    flyBack_.Kill();
    if (Image* image = ItemImage.Get()) {
        if (auto* rect = image->GetComponent<RectTransform>())
            rect->SetAnchoredPosition({0, 0});
        else
            image->transform().SetLocalPosition({0, 0, image->transform().localPosition().z});
    }
}

// Meant for a filled slot: the index drops by one whether or not an item was there. Setting the
// kind to None is what lets NextFreeSlot offer the slot again. With three items in the bar, using
// one takes the index from 3 to 2.
void InventorySlot::EmptyThisSlot() {
    EnsureInit();
    if (Button* button = btnComponent.Get()) button->interactable = false;
    if (Image* image = ItemImage.Get()) {
        image->sprite.clear();
        image->SetEnabled(false);
    }
    ResetItemImagePos();
    inventoryItemType = InventoryItemType::None;
    ShowHighlight(false);
    InventoryManager& inventory = InventoryManager::Instance();
    inventory.selectedItem.Reset();
    inventory.SetCurrentIndex(inventory.CurrentIndex() - 1);
}
