/*
 * Turns stage objects, inventory pictures and buttons into screen points, and plays taps and drags
 * through a step function the caller supplies. The point lookups return either a point or an error
 * text saying what stood in the way, so a caller gets the point first and then passes it to
 * TapGesture or DragGesture. ButtonPressPoint goes furthest: it also asks the UI ray cast and the
 * click receiver whether a press there would reach that button.
 */
#include "interaction/StageGestures.h"

#include <algorithm>
#include <cmath>

#include "interaction/InventoryManager.h"
#include "interaction/InventorySlot.h"
#include "level/References.h"
#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/AdScreen.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraBrain.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

using engine::Error;
using engine::Vector2;

namespace {
// Frames a drag spends moving between its press and its release.
constexpr int kDragSteps = 12;
}  // namespace

// The registry, the brain or its output camera may be absent, and a gap at any of them falls
// through to the main camera.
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
    // The collider's centre is in the object's local space, so it goes through the transform
    // before the camera; the z of the result is dropped.
    engine::Vector3 screen = cam->WorldToScreenPoint(go.transform().TransformPoint(collider->center));
    return Vector2{screen.x, screen.y};
}

engine::Result<Vector2> SlotPictureScreenPoint(int slot) {
    InventoryManager* inventory = InventoryManager::RegisteredInstance();
    if (!inventory) return Error{"the scene has no inventory"};
    // Negative numbers are refused before the cast, since -1 would turn into a huge index. An
    // empty entry counts as no slot.
    if (slot < 0 || static_cast<std::size_t>(slot) >= inventory->Slots.size() || !inventory->Slots[slot])
        return Error{"there is no inventory slot " + std::to_string(slot)};
    engine::Image* picture = inventory->Slots[static_cast<std::size_t>(slot)]->ItemImage.Get();
    auto* rect = picture ? picture->GetComponent<engine::RectTransform>() : nullptr;
    if (!rect) return Error{"inventory slot " + std::to_string(slot) + " has no picture"};
    return rect->screenCenter();
}

namespace {

std::string PixelText(float v) { return std::to_string(std::lround(v)); }

std::string PointText(Vector2 p) { return "(" + PixelText(p.x) + ", " + PixelText(p.y) + ")"; }

// Walks up the parents, starting with `go` itself; a null `go` gives false. A ray that hits a
// button's label thus counts as hitting the button.
bool IsAtOrBelow(const engine::GameObject* go, const engine::GameObject& ancestor) {
    for (; go; go = go->parent())
        if (go == &ancestor) return true;
    return false;
}

}  // namespace

engine::Result<Vector2> ButtonPressPoint(const engine::Button& button) {
    const engine::GameObject& go = button.gameObject();
    const std::string name = "\"" + go.name() + "\"";
    if (!button.isActiveAndEnabled()) return Error{name + " is inactive or its button disabled"};
    if (!button.interactable) return Error{name + " is not interactable"};
    const auto* rect = go.GetComponent<engine::RectTransform>();
    if (!rect || !rect->canvas()) return Error{name + " is on no canvas: it has no place on screen"};
    const engine::Rect onScreen = rect->screenRect();
    // Written as a negated test so that a NaN size is refused too; 0.5 x 40 pixels also fails.
    if (!(onScreen.width >= 1 && onScreen.height >= 1))
        return Error{name + " has no size on screen (" + PixelText(onScreen.width) + " x " +
                     PixelText(onScreen.height) + " pixels)"};
    const Vector2 at = onScreen.center();
    engine::Engine& engine = engine::Engine::Current();
    const Vector2 screen = engine.input().screenSize();
    // The far edges are exclusive: on a screen 1080 wide, x = 1079.5 passes and 1080 does not.
    if (!(at.x >= 0 && at.y >= 0 && at.x < screen.x && at.y < screen.y))
        return Error{name + " is off the screen (its centre at " + PointText(at) + ", the screen " +
                     PixelText(screen.x) + " x " + PixelText(screen.y) + ")"};
    if (engine::AdScreenTakesPointer(engine)) return Error{name + " is covered by the full-screen ad"};
    const std::vector<engine::GameObject*> hits = engine::UiRaycastAll(at);
    const bool itTakesRays = std::any_of(hits.begin(), hits.end(), [&](auto* hit) { return IsAtOrBelow(hit, go); });
    if (!itTakesRays)
        return Error{name + " takes no press at its centre " + PointText(at) + ": nothing of it is a ray target" +
                     (hits.empty() ? std::string() : " (the press reaches '" + hits.front()->Path() + "')")};
    // A ray target was found above, so the list is not empty and front() is valid. The button can
    // be in the list and still lie beneath the first hit, which is the one the press reaches.
    if (!IsAtOrBelow(hits.front(), go))
        return Error{name + " is covered at its centre " + PointText(at) + " by '" + hits.front()->Path() + "'"};
    // Even with a part of the button on top, a child may take the click for itself, so the
    // receiver must be this very object.
    engine::GameObject* clicked = engine::ClickReceiverAt(at);
    if (clicked != &go)
        return Error{name + ": a press at its centre " + PointText(at) + " clicks " +
                     (clicked ? "'" + clicked->Path() + "'" : std::string("nothing")) + " instead"};
    return at;
}

void TapGesture(const PointerStep& step, Vector2 at) {
    if (step(at, true)) step(at, false);
}

void DragGesture(const PointerStep& step, Vector2 from, Vector2 to) {
    // The pointer first rests on the start unpressed, then presses there, each as its own step; a
    // false from either ends the gesture.
    if (!step(from, false) || !step(from, true)) return;
    for (int i = 1; i <= kDragSteps; ++i) {
        // i ends at kDragSteps, so t runs from 1/12 to exactly 1: a drag from x = 0 to 120 visits
        // 10, 20 and so on up to 120, and the release comes where the pointer already is.
        float t = static_cast<float>(i) / kDragSteps;
        if (!step(from + (to - from) * t, true)) return;
    }
    step(to, false);
}
