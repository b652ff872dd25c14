#include "interaction/InputManager.h"

#include <limits>

#include "audio/VibrationManager.h"
#include "core/GameManager.h"
#include "interaction/DropTarget.h"
#include "interaction/IInteractable.h"
#include "interaction/InteractableItem.h"
#include "interaction/InventoryManager.h"
#include "interaction/InventorySlot.h"
#include "interaction/TouchAnswer.h"
#include "level/References.h"
#include "platform/engine/Input.h"
#include "platform/ui/EventSystem.h"
#include "ui/UIManager.h"

using namespace engine;

PELLA_REFLECT(InputManager) {
    ReflectSingleton(t);
    t.Field(PELLA_FIELD(InputManager, IsInteractionAllowed));
    t.Operation("EnableInteraction", &InputManager::EnableInteraction);
    t.Operation("DisableInteraction", &InputManager::DisableInteraction);
}

Camera* ResolveStageCamera(Ref<Camera>& cache) {
    if (Camera* cached = cache.Get()) return cached;
    CameraBrain* brain = References::Instance().cameraBrain.Get();
    cache = Ref<Camera>(brain ? brain->GetComponent<Camera>() : nullptr);
    return cache.Get();
}

void InputManager::Update() {
    if (!IsInteractionAllowed || UIManager::IsUIOpen()) return;
    MouseInput();
}

void InputManager::MouseInput() {
    if (UIManager::IsUIOpen() || !Input::GetPointerDown()) return;
    // A press on the interface (a button, a tutorial card that holds the stage back) is the
    // interface's alone; it must not also reach the stage item drawn behind it.
    if (UiRaycast(Input::pointerPosition())) return;
    Camera* cam = ResolveStageCamera(_cam);
    if (!cam) return;
    GameManager& game = GameManager::Instance();
    const std::int32_t mask = game.gameData ? game.gameData->interactableLayer.value() : 0;
    const Vector2 point = Input::pointerPosition();
    RaycastHit hit;
    const bool struck =
        Physics::Raycast(cam->ScreenPointToRay(point), hit, std::numeric_limits<float>::infinity(), mask);
    if (InventorySlot* selected = InventoryManager::Instance().selectedItem.Get()) {
        // Used on the item under the finger by its drop area, as a dragged one would be.
        if (InteractableItem* item = DropTargetAt(*cam, point, struck ? &hit : nullptr, selected->inventoryItemType)) {
            item->ObjectDropped(*selected, selected->inventoryItemType);
        } else {
            MissedUse();
            if (ITouchAnswer* answer = FindTouchAnswer()) answer->AnswerRefusedDrop(nullptr);
        }
        return;
    }
    if (!struck) {
        if (ITouchAnswer* answer = FindTouchAnswer()) answer->AnswerTap(point, nullptr);
        return;
    }
    if (!SelectFirstTaking(hit))
        if (ITouchAnswer* answer = FindTouchAnswer()) answer->AnswerTap(point, hit.gameObject());
}

// A selected item used on nothing that takes it goes back, as a dragged one does: its slot would
// otherwise stay highlighted, and the next tap on any item would spend it there.
void InputManager::MissedUse() {
    if (InventorySlot* selected = InventoryManager::Instance().selectedItem.Get()) selected->DeselectSlot();
}

void InputManager::IsValidHit(const RaycastHit& hit) {
    GameObject* target = hit.gameObject();
    if (!target) return;

    InventoryManager& inventory = InventoryManager::Instance();
    if (InventorySlot* selected = inventory.selectedItem.Get()) {
        if (InteractableItem* item = target->GetComponent<InteractableItem>())
            item->ObjectDropped(*selected, selected->inventoryItemType);
        else
            MissedUse();
        return;
    }

    SelectFirstTaking(hit);
}

bool InputManager::SelectFirstTaking(const RaycastHit& hit) {
    GameObject* target = hit.gameObject();
    if (!target) return false;
    for (IInteractable* interactable : target->GetComponents<IInteractable>()) {
        if (!interactable->CanInteract()) continue;
        if (VibrationManager* haptics = VibrationManager::Instance()) haptics->PlayHaptics(HapticKind::Selection);
        interactable->ObjectSelected();
        return true;
    }
    return false;
}
