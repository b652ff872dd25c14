/*
 * Closes the card by climbing to the topmost parent and destroying that object, so everything
 * under the same root goes with it.
 */
#include "ads/CrossPromoCard.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Transform.h"

using namespace engine;

PELLA_REFLECT(CrossPromoCard) { t.Operation("OnClickClose", &CrossPromoCard::OnClickClose); }

void CrossPromoCard::OnClickClose() {
    Transform* root = &gameObject().transform();
    while (root->parent()) root = root->parent();
    Destroy(&root->gameObject());
}
