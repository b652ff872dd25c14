#include "platform/render/ShapeRenderer.h"

#include "platform/engine/Reflection.h"

namespace engine {

PELLA_REFLECT(ShapeRenderer) {
    t.Field("shape", &ShapeRenderer::shape)
        .Field("color", &ShapeRenderer::color)
        .Field("size", &ShapeRenderer::size)
        .Field("cornerRadius", &ShapeRenderer::cornerRadius)
        .Field("order", &ShapeRenderer::order);
}

}  // namespace engine
