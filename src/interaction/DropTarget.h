// Which stage item a dropped (or selected and tapped) inventory item goes to. The ray cast finds
// the nearest collider under the finger, and that item decides (a cover over an item keeps drops
// off it). But a collider is often only part of what an item draws (a tree takes the ladder by its
// trunk, yet the player drops it on the crown), so where the ray meets no item, every item on the
// screen in view whose drop area holds the point is a candidate: its collider, its picture (the
// sprite on its own object), or the area its level declares (InteractableItem::dropArea). The
// frontmost candidate that takes taps now and has a scenario for the dropped kind takes it; with
// none, the frontmost candidate refuses it.
#pragma once

#include "interaction/InventoryItemType.h"
#include "platform/engine/Math.h"
#include "platform/physics/Physics.h"

class InteractableItem;

namespace engine {
class Camera;
class SpriteRenderer;
}  // namespace engine

// `hit` is the ray cast's nearest hit (null when it hit nothing).
InteractableItem* DropTargetAt(engine::Camera& camera, engine::Vector2 screenPoint, const engine::RaycastHit* hit,
                               InventoryItemType kind);

// The frontmost picture on the stage under the screen point (by draw order, then nearest the
// camera), or null: what a tap that reached no collider landed on.
engine::SpriteRenderer* FrontmostPictureAt(engine::Camera& camera, engine::Vector2 screenPoint);
