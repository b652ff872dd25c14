#include "interaction/InventoryItem.h"

#include <limits>

#include "core/GameManager.h"
#include "core/UtilityClass.h"
#include "interaction/DropTarget.h"
#include "interaction/InputManager.h"
#include "interaction/InteractableItem.h"
#include "interaction/InventorySlot.h"
#include "interaction/TouchAnswer.h"
#include "platform/physics/Layers.h"
#include "platform/ui/EventSystem.h"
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
    if (InventorySlot* slot = parentObj.Get()) slot->StopFlyingBack();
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
    InventorySlot* slot = parentObj.Get();
    if (!cam || !slot) {
        ReturnToSlot();
        return;
    }
    RaycastHit hit;
    const bool struck = Physics::Raycast(cam->ScreenPointToRay(eventData.position), hit,
                                         std::numeric_limits<float>::infinity(), ReleaseMask());
    InteractableItem* item = DropTargetAt(*cam, eventData.position, struck ? &hit : nullptr, slot->inventoryItemType);
    // Let go back over the bar or another button, the player put it back: no word about it. The
    // picture itself, under the finger, does not count.
    bool onStage = true;
    for (GameObject* over : UiRaycastAll(eventData.position))
        if (over != &gameObject()) onStage = false;
    Consume(item, onStage);
}

void InventoryItem::ConsumeInventoryItem(const RaycastHit& hit) {
    GameObject* target = hit.gameObject();
    Consume(target ? target->GetComponent<InteractableItem>() : nullptr, true);
}

void InventoryItem::Consume(InteractableItem* item, bool onStage) {
    InventorySlot* slot = parentObj.Get();
    if (!slot) return;
    // Let go over something that cannot take it, the item goes back rather than hang on the stage
    // with its slot still highlighted.
    if (item && item->canInteract) {
        item->ObjectDropped(*slot, slot->inventoryItemType);
        return;
    }
    ReturnToSlot();
    if (onStage)
        if (ITouchAnswer* answer = FindTouchAnswer()) answer->AnswerRefusedDrop(item ? &item->gameObject() : nullptr);
}

void InventoryItem::ReturnToSlot() {
    InventorySlot* slot = parentObj.Get();
    if (slot) slot->DeselectSlot();
    Transform& t = transform();
    t.SetLocalScale(Vector3::One());
    t.SetLocalRotation(Quaternion::Identity());
    if (slot)
        slot->FlyItemImageBack();
    else
        UtilityClass::ResetTransformLocal(t);
}
