#include "interaction/InventoryItem.h"

#include <limits>

#include "core/GameManager.h"
#include "core/UtilityClass.h"
#include "interaction/InputManager.h"
#include "interaction/InteractableItem.h"
#include "interaction/InventorySlot.h"
#include "platform/physics/Layers.h"
#include "ui/UIManager.h"

using namespace engine;

PELLA_REFLECT(InventoryItem) {}

namespace {
bool Filled(const InventorySlot* slot) { return slot && slot->inventoryItemType != InventoryItemType::None; }

// Releases are cast against the layer named "Interactable"; until the game has named it, the game
// data's tap mask stands in, which is meant to be the same layer.
std::int32_t ReleaseMask() {
    if (std::int32_t named = Layers::GetMask({"Interactable"})) return named;
    GameManager& game = GameManager::Instance();
    return game.gameData ? game.gameData->interactableLayer.value() : 0;
}
}  // namespace

void InventoryItem::Awake() {
    GameObject* parent = gameObject().parent();
    parentObj = Ref<InventorySlot>(parent ? parent->GetComponent<InventorySlot>() : nullptr);
    rectTransform = Ref<RectTransform>(GetComponent<RectTransform>());
}

void InventoryItem::OnPointerEnter(const PointerEventData&) {
    InventorySlot* slot = parentObj.Get();
    if (!UIManager::IsUIOpen() && Filled(slot)) slot->SelectItem();
}

void InventoryItem::OnDrag(const PointerEventData& eventData) {
    if (!InputManager::Instance().IsInteractionAllowed || UIManager::IsUIOpen() || !Filled(parentObj.Get())) return;
    if (RectTransform* rect = rectTransform.Get()) rect->SetScreenPosition(eventData.position);
}

void InventoryItem::OnEndDrag(const PointerEventData& eventData) {
    if (UIManager::IsUIOpen()) return;
    // With the stage locked (a cutscene or the new-item popup) the picture could not be moved,
    // and a release over an item must not start a second cutscene.
    if (!InputManager::Instance().IsInteractionAllowed) {
        ReturnToSlot();
        return;
    }
    Camera* cam = ResolveStageCamera(_cam);
    RaycastHit hit;
    if (!cam || !Physics::Raycast(cam->ScreenPointToRay(eventData.position), hit,
                                  std::numeric_limits<float>::infinity(), ReleaseMask())) {
        ReturnToSlot();
        return;
    }
    ConsumeInventoryItem(hit);
}

void InventoryItem::ConsumeInventoryItem(const RaycastHit& hit) {
    GameObject* target = hit.gameObject();
    InteractableItem* item = target ? target->GetComponent<InteractableItem>() : nullptr;
    InventorySlot* slot = parentObj.Get();
    if (!slot) return;
    // Let go over something that cannot take it, the item goes back rather than hang on the stage
    // with its slot still highlighted.
    if (item && item->canInteract)
        item->ObjectDropped(*slot, slot->inventoryItemType);
    else
        ReturnToSlot();
}

void InventoryItem::ReturnToSlot() {
    if (InventorySlot* slot = parentObj.Get()) slot->DeselectSlot();
    UtilityClass::ResetTransformLocal(transform());
}
