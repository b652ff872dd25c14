// Where a finger has to touch to reach a stage object, an inventory picture or a button, and the
// pointer sequences of a tap and a drag. The automation verbs and the level checker play through these,
// so both reach the game exactly as a player's finger does: through the stage camera, the ray
// casts and the event system.
#pragma once

#include <functional>

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Result.h"

namespace engine {
class Button;
class Camera;
}  // namespace engine

// The camera taps are seen through: the output of the level's camera brain, else the main camera.
engine::Camera* StageCameraForGestures();
// Where the centre of the object's collider appears on the screen, in screen pixels.
engine::Result<engine::Vector2> ColliderScreenPoint(engine::GameObject& object);
// Where the picture of inventory slot `slot` (0 is the first) appears on the screen.
engine::Result<engine::Vector2> SlotPictureScreenPoint(int slot);
// Where a press and a release click the button: the centre of its rectangle on the screen, when
// the event system would deliver a click there to this very button. Otherwise the reason, naming
// the button: it is inactive or not interactable, has no size on screen, lies off the screen, a
// full-screen ad covers the game, nothing of it takes rays there, or something else (named) is
// on top of it there.
engine::Result<engine::Vector2> ButtonPressPoint(const engine::Button& button);

// Feeds the pointer at a screen point, down or up, and runs one frame; false stops the gesture.
using PointerStep = std::function<bool(engine::Vector2 at, bool down)>;
// A press and, in the next frame, a release.
void TapGesture(const PointerStep& step, engine::Vector2 at);
// A press at `from`, a dozen frames moving to `to` while held, a release there.
void DragGesture(const PointerStep& step, engine::Vector2 from, engine::Vector2 to);
