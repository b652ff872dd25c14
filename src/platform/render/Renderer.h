// Renderer: what every stage renderer (sprites, shapes) shares: its materials and its place in a
// baked lightmap.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Math.h"
#include "platform/engine/Vector4.h"
#include "platform/render/DrawList.h"
#include "platform/render/Material.h"

namespace engine {

// What the frame composer keeps on each renderer between frames (see FrameComposer.cpp).
namespace detail {

// The light at the points of the grid a lightmapped rectangle is drawn as, read from the
// lightmap for the list revision, index and scale-offset it names.
struct LightmapGridLight {
    std::uint64_t lightmapsRevision = 0;  // 0: never read
    int lightmapIndex = -1;
    Vector4 scaleOffset{};
    std::vector<Color> light;
};

// The vertices the renderer was last drawn with; for a lightmapped rectangle's grid blended from
// its corners, also the corners, colour and flips it was made from.
struct LastDrawn {
    SharedList<DrawVertex> vertices;
    // What the mesh made from it shows, and the identity (DrawMesh) of that mesh: a new one
    // whenever the vertices or the picture change.
    std::string picture;
    std::uint64_t identity = 0;
    bool fromCorners = false;
    std::array<Vector2, 4> corners{};
    Color color{};
    bool flipX = false, flipY = false;
    // How the renderer was in the frame before, drawn or not: a renderer that stopped moving is
    // drawn exactly where it came to rest.
    std::vector<DrawVertex> seenVertices;
    std::array<Vector2, 4> seenCorners{};
    Color seenColor{};
};

}  // namespace detail

class Renderer : public Behaviour {
    PELLA_COMPONENT(Renderer, Behaviour)

public:
    // An entry of the global lightmap list (LightmapSettings), or -1 for none: then the renderer
    // takes its light from the nearest light probe.
    int lightmapIndex = -1;
    // Where the renderer's own 0..1 square (u right, v up) lies in that lightmap: scale x, y, then
    // offset x, y.
    Vector4 lightmapScaleOffset{1, 1, 0, 0};
    // The first one with a known shader decides how it draws.
    std::vector<std::shared_ptr<Material>> sharedMaterials;

    // The first material with a known shader; null when there is none.
    const Material* material() const;

protected:
    Renderer() = default;

private:
    friend struct StageRendererMemo;

    mutable detail::LightmapGridLight gridLight_;
    mutable detail::LastDrawn drawn_;
};

}  // namespace engine
