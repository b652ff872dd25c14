// Automation of the interface, the stage and the inventory the way a finger does it: presses,
// moves and releases of the primary pointer, fed to the engine frame by frame, so clicks and drags
// go through the event system, and taps through the stage camera and the ray casts.
#pragma once

#include <string_view>

#include "app/Automation.h"
#include "platform/engine/Input.h"
#include "platform/engine/Math.h"
#include "platform/engine/Result.h"

namespace app {

// A press at the centre of the named button on the screen and a release there in the next frame,
// through the event system. Fails, pressing nothing, when the name is not an active button or the
// press would not click it (see ButtonPressPoint: not interactable, no size, off the screen, under
// something else, not a ray target), and fails after pressing when the release did not click it.
engine::Status ClickButton(Automation& automation, std::string_view name);
// A press at the screen point of the centre of the named object's collider, seen through the
// stage camera, and a release in the next frame.
engine::Status TapObject(Automation& automation, std::string_view name);
// The same at a point given in reference-resolution pixels (1080 x 2340, origin bottom left).
engine::Status TapAt(Automation& automation, engine::Vector2 referencePoint);
// A press on the picture of inventory slot `slot`, a drag to the named object, a release.
engine::Status DragSlotTo(Automation& automation, int slot, std::string_view name);
// The pointer moves over the picture of inventory slot `slot`, without pressing.
engine::Status EnterSlot(Automation& automation, int slot);
// A key press, as the window reports one, and the frame that hears it.
void PressKey(Automation& automation, engine::Key key);
// The device's network reachability.
void SetNetwork(Automation& automation, bool reachable);

// Where a player would touch to reach what `name` names, in engine screen points: an inventory
// slot's picture for "slot:N", a widget's centre, else the centre of the named object's collider.
// For drivers outside the script runner (the browser test) that press the real screen.
engine::Result<engine::Vector2> TouchPointOf(std::string_view name);

}  // namespace app
