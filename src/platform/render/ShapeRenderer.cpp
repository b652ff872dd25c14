/*
 * Lists a shape's five fields for the engine's reflection; a field added to the class needs its
 * own entry here.
 */
#include "platform/render/ShapeRenderer.h"

#include "platform/engine/Reflection.h"

namespace engine {

PELLA_REFLECT(ShapeRenderer) {
    t.Field(PELLA_FIELD(ShapeRenderer, shape))
        .Field(PELLA_FIELD(ShapeRenderer, color))
        .Field(PELLA_FIELD(ShapeRenderer, size))
        .Field(PELLA_FIELD(ShapeRenderer, cornerRadius))
        .Field(PELLA_FIELD(ShapeRenderer, order));
}

}  // namespace engine
