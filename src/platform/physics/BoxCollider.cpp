/*
 * Exposes the box's center and size to reflection, and ties its place in the ray casts' list to
 * being enabled.
 */
#include "platform/physics/BoxCollider.h"

#include "platform/engine/Reflection.h"
#include "platform/physics/Physics.h"

namespace engine {

PELLA_REFLECT(BoxCollider) {
    t.Field(PELLA_FIELD(BoxCollider, center));
    t.Field(PELLA_FIELD(BoxCollider, size));
}

void BoxCollider::OnEnable() { Physics::List(*this); }

void BoxCollider::OnDisable() { Physics::Unlist(*this); }

}  // namespace engine
