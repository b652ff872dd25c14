// InventoryItem: the draggable picture in an inventory slot. The pointer entering it selects the
// slot; dragging it moves it; letting it go over a stage item uses the item there.
#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"

class InventorySlot;
class InteractableItem;

class InventoryItem : public engine::Behaviour,
                      public engine::IPointerEnterHandler,
                      public engine::IDragHandler,
                      public engine::IEndDragHandler {
    PELLA_COMPONENT(InventoryItem, engine::Behaviour)

public:
    engine::Ref<engine::Camera> _cam;
    // The slot of the parent object and this picture's own rectangle, found at creation.
    engine::Ref<InventorySlot> parentObj;
    engine::Ref<engine::RectTransform> rectTransform;

    // Selects the slot while no panel is open, whatever the interaction switch says.
    void OnPointerEnter(const engine::PointerEventData& eventData) override;
    // The picture follows the pointer only while the stage takes input.
    void OnDrag(const engine::PointerEventData& eventData) override;
    void OnEndDrag(const engine::PointerEventData& eventData) override;
    // The release met a collider on the interactable layer.
    void ConsumeInventoryItem(const engine::RaycastHit& hit);

protected:
    void Awake() override;

private:
    // The release over `item` (none: over no item): used there if it takes drags now, else back to
    // the slot, said so when let go on the stage.
    void Consume(InteractableItem* item, bool onStage);
    // Deselects the slot and flies the picture back into it.
    void ReturnToSlot();
};
