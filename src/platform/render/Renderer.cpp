/*
 * Registers the fields renderers share, and picks the drawing material by scanning the list in
 * order, past empty slots and null shaders.
 */
#include "platform/render/Renderer.h"

#include "platform/engine/Reflection.h"

namespace engine {

PELLA_REFLECT(Renderer) {
    t.Field(PELLA_FIELD(Renderer, lightmapIndex))
        .Field(PELLA_FIELD(Renderer, lightmapScaleOffset))
        .Field(PELLA_FIELD(Renderer, sharedMaterials));
}

const Material* Renderer::material() const {
    for (const auto& m : sharedMaterials)
        if (m && m->shader) return m.get();
    return nullptr;
}

}  // namespace engine
