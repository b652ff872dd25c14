/*
 * Lists a sprite's six fields for the engine's reflection; a field added to the class needs its
 * own entry here.
 */
#include "platform/render/SpriteRenderer.h"

#include "platform/engine/Reflection.h"

namespace engine {

PELLA_REFLECT(SpriteRenderer) {
    t.Field(PELLA_FIELD(SpriteRenderer, sprite))
        .Field(PELLA_FIELD(SpriteRenderer, color))
        .Field(PELLA_FIELD(SpriteRenderer, size))
        .Field(PELLA_FIELD(SpriteRenderer, order))
        .Field(PELLA_FIELD(SpriteRenderer, flipX))
        .Field(PELLA_FIELD(SpriteRenderer, flipY));
}

}  // namespace engine
