/*
 * Produces pointer input for the stage: some functions turn a collider or a slot's picture into a
 * screen point, others play a tap or drag through a step callback. The callback takes a position
 * and whether the pointer is down, and returning false ends the gesture. Lookups that can fail
 * return an Error naming what is missing.
 */
#include "interaction/StageGestures.h"

#include "interaction/InventoryManager.h"
#include "interaction/InventorySlot.h"
#include "level/References.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraBrain.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

using engine::Error;
using engine::Vector2;

namespace {
// Frames a drag spends moving between its press and its release.
constexpr int kDragSteps = 12;
}  // namespace

// Any missing link in the chain from References to the brain's output camera falls through to the
// main camera.
engine::Camera* StageCameraForGestures() {
    if (References* refs = References::RegisteredInstance())
        if (engine::CameraBrain* brain = refs->cameraBrain.Get())
            if (engine::Camera* cam = brain->OutputCamera()) return cam;
    return engine::Camera::main();
}

engine::Result<Vector2> ColliderScreenPoint(engine::GameObject& go) {
    auto* collider = go.GetComponent<engine::BoxCollider>();
    if (!collider) return Error{"\"" + go.name() + "\" has no collider to tap"};
    engine::Camera* cam = StageCameraForGestures();
    if (!cam) return Error{"there is no stage camera"};
    // The collider's centre is in local space, so it goes through the transform first; an offset
    // collider is then hit at its middle, not at the object's pivot.
    engine::Vector3 screen = cam->WorldToScreenPoint(go.transform().TransformPoint(collider->center));
    return Vector2{screen.x, screen.y};
}

engine::Result<Vector2> SlotPictureScreenPoint(int slot) {
    InventoryManager* inventory = InventoryManager::RegisteredInstance();
    if (!inventory) return Error{"the scene has no inventory"};
    // The sign is tested before the cast, since a negative slot would become a huge unsigned
    // index.
    if (slot < 0 || static_cast<std::size_t>(slot) >= inventory->Slots.size() || !inventory->Slots[slot])
        return Error{"there is no inventory slot " + std::to_string(slot)};
    engine::Image* picture = inventory->Slots[static_cast<std::size_t>(slot)]->ItemImage.Get();
    auto* rect = picture ? picture->GetComponent<engine::RectTransform>() : nullptr;
    if (!rect) return Error{"inventory slot " + std::to_string(slot) + " has no picture"};
    return rect->screenCenter();
}

void TapGesture(const PointerStep& step, Vector2 at) {
    if (step(at, true)) step(at, false);
}

void DragGesture(const PointerStep& step, Vector2 from, Vector2 to) {
    // The pointer arrives unpressed first, so it is already over the picture when the press comes.
    if (!step(from, false) || !step(from, true)) return;
    for (int i = 1; i <= kDragSteps; ++i) {
        // Runs from 1/12 to 12/12, so a drag from x 0 to 120 moves by 10 a step and reaches the
        // target still pressed, before the release there.
        float t = static_cast<float>(i) / kDragSteps;
        if (!step(from + (to - from) * t, true)) return;
    }
    step(to, false);
}
