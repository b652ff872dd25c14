#include "app/StageAutomation.h"

#include "interaction/InventoryManager.h"
#include "interaction/InventorySlot.h"
#include "level/References.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraBrain.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace app {

namespace {

using engine::Error;
using engine::Status;
using engine::Vector2;

// Frames a drag spends moving between its press and its release.
constexpr int kDragSteps = 12;

engine::Camera* StageCamera() {
    if (References* refs = References::RegisteredInstance())
        if (engine::CameraBrain* brain = refs->cameraBrain.Get())
            if (engine::Camera* cam = brain->OutputCamera()) return cam;
    return engine::Camera::main();
}

// Where the named object's collider centre appears on the screen.
engine::Result<Vector2> ScreenPointOf(std::string_view name) {
    engine::GameObject* go = engine::FindObjectByName(name);
    if (!go) return Error{"no active object named \"" + std::string(name) + "\""};
    auto* collider = go->GetComponent<engine::BoxCollider>();
    if (!collider) return Error{"\"" + std::string(name) + "\" has no collider to tap"};
    engine::Camera* cam = StageCamera();
    if (!cam) return Error{"there is no stage camera"};
    engine::Vector3 world = go->transform().TransformPoint(collider->center);
    engine::Vector3 screen = cam->WorldToScreenPoint(world);
    return Vector2{screen.x, screen.y};
}

engine::Result<Vector2> SlotPicturePoint(int slot) {
    InventoryManager* inventory = InventoryManager::RegisteredInstance();
    if (!inventory) return Error{"the scene has no inventory"};
    if (slot < 0 || static_cast<std::size_t>(slot) >= inventory->Slots.size() || !inventory->Slots[slot])
        return Error{"there is no inventory slot " + std::to_string(slot)};
    engine::Image* picture = inventory->Slots[static_cast<std::size_t>(slot)]->ItemImage.Get();
    auto* rect = picture ? picture->GetComponent<engine::RectTransform>() : nullptr;
    if (!rect) return Error{"inventory slot " + std::to_string(slot) + " has no picture"};
    return rect->screenCenter();
}

void Step(Automation& a, Vector2 at, bool down) {
    if (a.ShouldStop()) return;
    a.engine().input().Feed(at, down);
    a.Frames(1);
}

}  // namespace

Status TapObject(Automation& a, std::string_view name) {
    auto at = ScreenPointOf(name);
    if (!at) return Error{at.error()};
    Step(a, at.value(), true);
    Step(a, at.value(), false);
    return {};
}

Status TapAt(Automation& a, Vector2 reference) {
    Vector2 screen = a.engine().input().screenSize();
    Vector2 at{reference.x * screen.x / 1080.0f, reference.y * screen.y / 2340.0f};
    Step(a, at, true);
    Step(a, at, false);
    return {};
}

Status DragSlotTo(Automation& a, int slot, std::string_view name) {
    auto from = SlotPicturePoint(slot);
    if (!from) return Error{from.error()};
    auto to = ScreenPointOf(name);
    if (!to) return Error{to.error()};
    Step(a, from.value(), false);
    Step(a, from.value(), true);
    for (int i = 1; i <= kDragSteps; ++i) {
        float t = static_cast<float>(i) / kDragSteps;
        Step(a, from.value() + (to.value() - from.value()) * t, true);
    }
    Step(a, to.value(), false);
    return {};
}

Status EnterSlot(Automation& a, int slot) {
    auto at = SlotPicturePoint(slot);
    if (!at) return Error{at.error()};
    Step(a, at.value(), false);
    return {};
}

void SetNetwork(Automation& a, bool reachable) {
    a.engine().application().reachability = reachable ? engine::NetworkReachability::ReachableViaLocalAreaNetwork
                                                      : engine::NetworkReachability::NotReachable;
}

}  // namespace app
