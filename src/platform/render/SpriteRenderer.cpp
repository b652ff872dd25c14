#include "platform/render/SpriteRenderer.h"

#include "platform/engine/Reflection.h"

namespace engine {

PELLA_REFLECT(SpriteRenderer) {
    t.Field("sprite", &SpriteRenderer::sprite)
        .Field("color", &SpriteRenderer::color)
        .Field("size", &SpriteRenderer::size)
        .Field("order", &SpriteRenderer::order)
        .Field("flipX", &SpriteRenderer::flipX)
        .Field("flipY", &SpriteRenderer::flipY);
}

}  // namespace engine
