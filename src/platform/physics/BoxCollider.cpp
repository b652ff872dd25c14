#include "platform/physics/BoxCollider.h"

#include "platform/engine/Reflection.h"

namespace engine {

PELLA_REFLECT(BoxCollider) {
    t.Field("center", &BoxCollider::center);
    t.Field("size", &BoxCollider::size);
}

}  // namespace engine
