/*
 * Moves a tapped object from the stage into the inventory and runs its looping scale tween.
 */
#include "interaction/Collectable.h"

#include "interaction/InventoryManager.h"
#include "platform/engine/GameObject.h"
#include "platform/tween/Tween.h"

using namespace engine;

PELLA_REFLECT(Collectable) {
    t.Field(PELLA_FIELD(Collectable, inventoryItemType));
    t.Field(PELLA_FIELD(Collectable, objSprite));
    t.Field(PELLA_FIELD(Collectable, canInteract));
    t.Operation("ObjectSelected", &Collectable::ObjectSelected);
    t.Operation("PlayItemAnim", &Collectable::PlayItemAnim);
    t.Operation("EnableItemInteraction", &Collectable::EnableItemInteraction);
}

void Collectable::ObjectSelected() {
    if (!InventoryManager::Instance().AddInteractableItem(objSprite, inventoryItemType)) return;
    gameObject().SetActive(false);
}

void Collectable::PlayItemAnim() {
    // An active tween is restarted from its beginning, so a second endless one is not added to the
    // same transform.
    if (animTween.IsActive()) {
        animTween.Rewind();
        animTween.Play();
        return;
    }
    animTween = Tween::Scale(&transform(), 0.1f, 1.0f).SetLoops(-1, LoopType::Restart);
}

void Collectable::EnableItemInteraction() {
    PlayItemAnim();
    // Set on the field directly, because SetCanInteract does nothing in this class.
    canInteract = true;
}
