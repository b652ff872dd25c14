/*
 * Decides which item receives a drop and which picture a tap landed on. DropTargetAt lets an item
 * found by the ray cast win outright; otherwise it gathers the items whose area holds the point,
 * sorts them by draw order and prefers one that accepts the kind. Both entry points turn the
 * screen point into a ray and test it against boxes in each object's own space.
 */
#include "interaction/DropTarget.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "interaction/InteractableItem.h"
#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"

using namespace engine;

namespace {

// Edges count as inside, and a box with a zero or negative side holds nothing. With centre 1 and
// width 4, x is accepted from -1 to 3.
bool InBox(Vector2 local, Vector2 center, Vector2 size) {
    return size.x > 0 && size.y > 0 && std::abs(local.x - center.x) <= size.x / 2 &&
           std::abs(local.y - center.y) <= size.y / 2;
}

// Where the ray through the screen point meets the item's own plane, in the item's space.
Vector2 LocalPoint(const Ray& ray, Transform& t) {
    const float z = t.position().z;
    // From an origin at z = -10 with a z direction of 0.5, an item at z = 0 is met at distance 20.
    // A ray almost parallel to the plane falls back to its origin instead of dividing by nearly
    // zero.
    const float along = std::abs(ray.direction.z) > 1e-6f ? (z - ray.origin.z) / ray.direction.z : 0.0f;
    const Vector3 local = t.InverseTransformPoint(ray.GetPoint(along));
    return {local.x, local.y};
}

bool PictureHolds(SpriteRenderer& picture, const Ray& ray) {
    return picture.enabled() && InBox(LocalPoint(ray, picture.transform()), {0, 0}, picture.size);
}

bool AreaHolds(InteractableItem& item, const Ray& ray) {
    const Vector2 local = LocalPoint(ray, item.transform());
    // A declared area replaces the collider and picture tests: a point outside it is refused even
    // if the sprite covers that point.
    if (item.dropAreaSize.x > 0 && item.dropAreaSize.y > 0) return InBox(local, item.dropAreaCenter, item.dropAreaSize);
    if (auto* box = item.GetComponent<BoxCollider>())
        if (InBox(local, {box->center.x, box->center.y}, {box->size.x, box->size.y})) return true;
    auto* picture = item.GetComponent<SpriteRenderer>();
    return picture && PictureHolds(*picture, ray);
}

int DrawOrder(InteractableItem& item) {
    auto* picture = item.GetComponent<SpriteRenderer>();
    // An item without a sprite on its own object sorts as order 0.
    return picture ? picture->order : 0;
}

bool Takes(const InteractableItem& item, InventoryItemType kind) {
    if (!item.canInteract) return false;
    return std::any_of(item.itemDropScenarios.begin(), item.itemDropScenarios.end(),
                       [kind](const ItemDropScenarios& s) { return s.requiredItemType == kind; });
}

}  // namespace

InteractableItem* DropTargetAt(Camera& camera, Vector2 screenPoint, const RaycastHit* hit, InventoryItemType kind) {
    GameObject* hitObject = hit ? hit->gameObject() : nullptr;
    InteractableItem* hitItem = hitObject ? hitObject->GetComponent<InteractableItem>() : nullptr;
    // What the finger touched decides; a cover over an item keeps drops off it.
    if (hitItem) return hitItem;

    // Only the items of the screen in view: their colliders are the enabled ones.
    const Ray ray = camera.ScreenPointToRay(screenPoint);
    std::vector<InteractableItem*> candidates;
    for (InteractableItem* item : FindObjectsOfType<InteractableItem>()) {
        auto* box = item->GetComponent<BoxCollider>();
        if (!box || !box->enabled() || !AreaHolds(*item, ray)) continue;
        candidates.push_back(item);
    }
    // The sort is stable, so items of equal order stay as they were found. With orders 5, 3 and 3,
    // where only the last two take the kind, the first 3 found is returned.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](InteractableItem* a, InteractableItem* b) { return DrawOrder(*a) > DrawOrder(*b); });
    // Reached by its picture only, an item takes what it waits for now, whichever way it comes.
    for (InteractableItem* item : candidates)
        if (Takes(*item, kind)) return item;
    // The fallback is an item that does not take the kind, so a non-null result alone does not
    // mean the drop is accepted.
    return candidates.empty() ? nullptr : candidates.front();
}

SpriteRenderer* FrontmostPictureAt(Camera& camera, Vector2 screenPoint) {
    const Ray ray = camera.ScreenPointToRay(screenPoint);
    SpriteRenderer* front = nullptr;
    for (SpriteRenderer* picture : FindObjectsOfType<SpriteRenderer>()) {
        if (!PictureHolds(*picture, ray)) continue;
        // On equal order the smaller z wins, and on equal z the picture found first stays.
        if (!front || picture->order > front->order ||
            (picture->order == front->order && picture->transform().position().z < front->transform().position().z))
            front = picture;
    }
    return front;
}
