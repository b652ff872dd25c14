#include "platform/render/FrameComposer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <span>

#include "platform/engine/Engine.h"
#include "platform/engine/Transform.h"
#include "platform/render/AdScreen.h"
#include "platform/render/Camera.h"
#include "platform/render/LightProbes.h"
#include "platform/render/Lightmapping.h"
#include "platform/render/ScreenOverlay.h"
#include "platform/render/ScreenToast.h"
#include "platform/render/ShapeRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Mask.h"
#include "platform/ui/Material.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/StencilHoles.h"
#include "platform/ui/Text.h"

namespace engine {

namespace {

const std::string kNoPicture;

// Text smaller than this is not legible, and a rasteriser asked for it may draw nothing or fail.
constexpr float kSmallestTextPixels = 2;

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Where a stage renderer's own plane (its object's XY plane) lies on the screen this frame.
// Through an orthographic camera the plane maps to the screen by an affine map, so three points
// through the transforms place all the others; through a perspective camera each goes through.
class Placement {
public:
    Placement(const Camera::ScreenProjection& camera, const Transform& transform)
        : camera_(&camera), frame_(&transform.worldFrame()), world_(frame_->origin), origin_(camera(world_)) {}

    // The object's origin in the world, and its depth in front of the camera.
    Vector3 world() const { return world_; }
    float depth() const { return origin_.z; }

    // The plane's axes on the screen, read once the renderer is known to be drawn.
    void ReadAxes() {
        if (!camera_->orthographic) return;
        alongX_ = (*camera_)(world_ + frame_->x) - origin_;
        alongY_ = (*camera_)(world_ + frame_->y) - origin_;
    }
    // A point of the plane on the screen; z is its depth.
    Vector3 ToScreen(Vector2 local) const {
        if (camera_->orthographic) return origin_ + alongX_ * local.x + alongY_ * local.y;
        return (*camera_)(frame_->Apply({local.x, local.y, 0}));
    }
    // Whether a point with this screen depth can be drawn (a point behind a perspective camera,
    // where the projection means nothing, cannot).
    bool Drawable(Vector3 screen) const { return camera_->orthographic || screen.z > 0; }

private:
    const Camera::ScreenProjection* camera_;
    // The transform's, which stays put while the frame is composed.
    const Transform::WorldFrame* frame_;
    Vector3 world_, origin_, alongX_, alongY_;
};

// A flat outline in an object's XY plane on the screen. False when a point lands behind a
// perspective camera.
bool ProjectOutline(const Placement& placement, std::span<const Vector2> outline, Color color, Vector2 size, bool flipX,
                    bool flipY, std::vector<DrawVertex>& out) {
    out.clear();
    out.reserve(outline.size());
    for (Vector2 p : outline) {
        const Vector3 screen = placement.ToScreen(p);
        if (!placement.Drawable(screen)) return false;
        float u = size.x != 0 ? p.x / size.x + 0.5f : 0.5f;
        float v = size.y != 0 ? 0.5f - p.y / size.y : 0.5f;
        out.push_back({{screen.x, screen.y}, color, {flipX ? 1 - u : u, flipY ? 1 - v : v}});
    }
    return true;
}

std::array<Vector2, 4> BoxOutline(Vector2 size) {
    const float hx = size.x / 2, hy = size.y / 2;
    return {{{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}}};
}

std::vector<Vector2> ShapeOutline(const ShapeRenderer& shape) {
    switch (shape.shape) {
        case ShapeKind::Ellipse:
            return EllipseOutline(shape.size);
        case ShapeKind::RoundedRectangle:
            return RoundedRectangleOutline(shape.size, shape.cornerRadius);
        case ShapeKind::Box:
            break;
    }
    const auto box = BoxOutline(shape.size);
    return {box.begin(), box.end()};
}

void AddImage(DrawList& list, const Image& image, Rect rect, Color color) {
    if (!image.filled || image.fillAmount >= 1) {
        list.AddRect(image.sprite, rect, color);
        return;
    }
    const float amount = Clamp01(image.fillAmount);
    if (amount <= 0) return;
    switch (image.fillMethod) {
        case FillMethod::Horizontal:
            list.AddRect(image.sprite, {rect.x, rect.y, rect.width * amount, rect.height}, color, {0, 0, amount, 1});
            return;
        case FillMethod::Vertical:
            list.AddRect(image.sprite, {rect.x, rect.y, rect.width, rect.height * amount}, color,
                         {0, 1 - amount, 1, amount});
            return;
        case FillMethod::Radial360: {
            std::vector<DrawVertex> outline;
            for (Vector2 p : RadialFillOutline(rect, amount)) {
                Vector2 uv{(p.x - rect.x) / rect.width, 1 - (p.y - rect.y) / rect.height};
                outline.push_back({p, color, uv});
            }
            list.AddConvexPolygon(image.sprite, outline);
            return;
        }
    }
}

// The holes a graphic drawn "not equal" leaves out, as outlines in screen pixels.
std::vector<std::vector<Vector2>> HoleOutlines(const std::vector<StencilHole>& holes) {
    std::vector<std::vector<Vector2>> outlines;
    for (const StencilHole& hole : holes) {
        std::vector<Vector2> outline;
        switch (hole.shape) {
            case MaskShape::Ellipse:
                outline = EllipseOutline(hole.rect.size());
                break;
            case MaskShape::RoundedRectangle:
                outline = RoundedRectangleOutline(hole.rect.size(), hole.cornerRadius);
                break;
            case MaskShape::Rectangle: {
                const auto box = BoxOutline(hole.rect.size());
                outline.assign(box.begin(), box.end());
                break;
            }
        }
        for (Vector2& p : outline) p = p + hole.rect.center();
        outlines.push_back(std::move(outline));
    }
    return outlines;
}

// ---------------------------------------------------------------------------------------------
// Lighting: a renderer in a lightmap has each vertex's colour multiplied by the lightmap's light at
// that vertex (big flat pieces are cut into a grid so a pool of light shows inside them); any other
// renderer is tinted whole by the probe nearest to it. Both are plain colour multiplies.

// Cells a side of the grid a lightmapped rectangle is drawn as.
constexpr int kLightmapGrid = 8;
constexpr std::size_t kGridPoints = (kLightmapGrid + 1) * (kLightmapGrid + 1);
// Grid points row by row.
constexpr std::size_t GridIndex(int i, int j) {
    return static_cast<std::size_t>(j) * (kLightmapGrid + 1) + static_cast<std::size_t>(i);
}

struct StageLighting {
    bool enabled = false;
    LightProbeSnapshot probes;
    Vector3 towardCamera{0, 0, -1};
};

// How one renderer is lit this frame: through a lightmap (with its scale and offset) or by a tint.
struct RendererLight {
    const LightmapTexture* lightmap = nullptr;
    Vector4 scaleOffset{1, 1, 0, 0};
    Color tint{};
};

RendererLight LightFor(const Renderer& renderer, const Placement& placement, const StageLighting& lighting) {
    if (!lighting.enabled) return {};
    const auto& maps = LightmapSettings::lightmaps();
    if (renderer.lightmapIndex >= 0 && renderer.lightmapIndex < static_cast<int>(maps.size()))
        if (const LightmapTexture* map = maps[static_cast<std::size_t>(renderer.lightmapIndex)].lightmapColor.get())
            return {map, renderer.lightmapScaleOffset, {}};
    if (lighting.probes.empty()) return {};
    return {nullptr, {}, lighting.probes.LightAt(placement.world(), lighting.towardCamera)};
}

// The renderer's colour through its material: the material's colour multiplies it.
Color MaterialColor(const Renderer& renderer, Color color) {
    const Material* material = renderer.material();
    return material ? Multiply(color, material->color) : color;
}

bool DrawsPicture(const Renderer& renderer) {
    const Material* material = renderer.material();
    return !material || material->shader->textured;
}

// A point of the renderer's own square (0..1, v up) seen in its lightmap.
Color LightmapLight(const RendererLight& light, Vector2 local01) {
    const Vector4& so = light.scaleOffset;
    return light.lightmap->Sample(local01.x * so.x + so.z, local01.y * so.y + so.w);
}

Color Lit(Color color, Color light) { return Multiply(color, {light.r, light.g, light.b, 1}); }

void ApplyLight(const RendererLight& light, Vector2 size, std::span<const Vector2> outline,
                std::vector<DrawVertex>& vertices) {
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        Color l = light.tint;
        if (light.lightmap) {
            const Vector2 p = outline[i];
            l = LightmapLight(light,
                              {size.x != 0 ? p.x / size.x + 0.5f : 0.5f, size.y != 0 ? p.y / size.y + 0.5f : 0.5f});
        }
        vertices[i].color = Lit(vertices[i].color, l);
    }
}

// The point (i, j) of the lightmap grid in the renderer's own square (0..1, v up).
Vector2 GridPoint(int i, int j) {
    return {static_cast<float>(i) / kLightmapGrid, static_cast<float>(j) / kLightmapGrid};
}

// Two triangles a cell, the grid's points row by row from the bottom.
const SharedList<int>& GridIndices() {
    static const SharedList<int> indices = [] {
        constexpr int n = kLightmapGrid;
        std::vector<int> out;
        for (int j = 0; j < n; ++j) {
            for (int i = 0; i < n; ++i) {
                const int a = j * (n + 1) + i, b = a + 1, c = a + n + 1, d = c + 1;
                out.insert(out.end(), {a, b, d, a, d, c});
            }
        }
        return SharedList<int>(std::move(out));
    }();
    return indices;
}

// Whether the grid's points show its rectangle mirrored on the screen (a door swung open past its
// edge): its rows run right to left where an unturned rectangle's run left to right.
bool GridMirrored(const std::vector<DrawVertex>& grid) {
    constexpr std::size_t n = kLightmapGrid;
    if (grid.size() != (n + 1) * (n + 1)) return false;
    const Vector2 o = grid[0].position, across = grid[1].position - o, up = grid[n + 1].position - o;
    return across.x * up.y - across.y * up.x < 0;
}

// The grid with each row's points in screen order, its picture still mirrored through the texture
// coordinates: the software rasteriser leaves a seam of background between cells laid out right to
// left, so every grid reaches it laid out the same way.
std::vector<DrawVertex> GridLeftToRight(std::vector<DrawVertex> grid) {
    if (!GridMirrored(grid)) return grid;
    constexpr std::size_t n = kLightmapGrid;
    for (std::size_t j = 0; j <= n; ++j) {
        const auto row = grid.begin() + static_cast<std::ptrdiff_t>(j * (n + 1));
        std::reverse(row, row + static_cast<std::ptrdiff_t>(n + 1));
    }
    return grid;
}

// A point of a rectangle of the given size centred on its object (a point of its own square,
// 0..1, v up) on the screen.
Vector3 ProjectRectanglePoint(const Placement& placement, Vector2 size, Vector2 local01) {
    return placement.ToScreen({(local01.x - 0.5f) * size.x, (local01.y - 0.5f) * size.y});
}

// Through an orthographic camera the grid's points are its corners blended, as the rectangle maps
// to the screen by an affine map. The corners are bottom left, bottom right, top left, top right.
std::array<Vector2, 4> ProjectCorners(const Placement& placement, Vector2 size) {
    std::array<Vector2, 4> corners;
    const Vector2 local01[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (std::size_t k = 0; k < 4; ++k) {
        const Vector3 p = ProjectRectanglePoint(placement, size, local01[k]);
        corners[k] = {p.x, p.y};
    }
    return corners;
}

// The grid's points from its corners, row by row from the bottom.
std::array<Vector2, kGridPoints> BlendGrid(const std::array<Vector2, 4>& c) {
    auto lerp = [](Vector2 a, Vector2 b, float t) { return t == 0 ? a : t == 1 ? b : a + (b - a) * t; };
    std::array<Vector2, kGridPoints> out;
    constexpr int n = kLightmapGrid;
    for (int j = 0; j <= n; ++j) {
        for (int i = 0; i <= n; ++i) {
            const Vector2 p = GridPoint(i, j);
            out[GridIndex(i, j)] = lerp(lerp(c[0], c[1], p.x), lerp(c[2], c[3], p.x), p.y);
        }
    }
    return out;
}

// Through a perspective camera every point goes through; false when one lands behind it.
bool ProjectGrid(const Placement& placement, Vector2 size, std::array<Vector2, kGridPoints>& out) {
    constexpr int n = kLightmapGrid;
    for (int j = 0; j <= n; ++j) {
        for (int i = 0; i <= n; ++i) {
            const Vector3 screen = ProjectRectanglePoint(placement, size, GridPoint(i, j));
            if (!placement.Drawable(screen)) return false;
            out[GridIndex(i, j)] = {screen.x, screen.y};
        }
    }
    return true;
}

std::vector<DrawVertex> GridVertices(const std::array<Vector2, kGridPoints>& positions,
                                     const std::vector<Color>& gridLight, Color color, bool flipX, bool flipY) {
    constexpr int n = kLightmapGrid;
    std::vector<DrawVertex> vertices;
    vertices.reserve(kGridPoints);
    for (int j = 0; j <= n; ++j) {
        for (int i = 0; i <= n; ++i) {
            const std::size_t k = GridIndex(i, j);
            const Vector2 local01 = GridPoint(i, j);
            const float u = local01.x, v = 1 - local01.y;
            vertices.push_back({positions[k], Lit(color, gridLight[k]), {flipX ? 1 - u : u, flipY ? 1 - v : v}});
        }
    }
    return vertices;
}

// The tolerances of ComposeOptions, and how far what was drawn is from what is there now measured
// in them: 0 when it is the same, above 1 when it is past the tolerance, infinite when the two
// cannot stand for each other at all (a vertex more or less, other texture coordinates).
struct Tolerance {
    float pixels = 0, colour = 0;
    float step = 0;  // ComposeOptions::stagePixelStep

    static constexpr float kApart = std::numeric_limits<float>::infinity();

    static float Drift(float drawn, float now, float tolerance) {
        const float d = std::abs(drawn - now);
        if (d == 0) return 0;
        return tolerance > 0 ? d / tolerance : kApart;
    }
    float Drift(Vector2 drawn, Vector2 now) const {
        return std::max(Drift(drawn.x, now.x, pixels), Drift(drawn.y, now.y, pixels));
    }
    float Drift(Color drawn, Color now) const {
        return std::max({Drift(drawn.r, now.r, colour), Drift(drawn.g, now.g, colour), Drift(drawn.b, now.b, colour),
                         Drift(drawn.a, now.a, colour)});
    }
    float Drift(const std::vector<DrawVertex>& drawn, const std::vector<DrawVertex>& now) const {
        if (drawn.size() != now.size()) return kApart;
        float drift = 0;
        for (std::size_t i = 0; i < now.size(); ++i) {
            if (!(drawn[i].uv == now[i].uv)) return kApart;
            drift = std::max({drift, Drift(drawn[i].position, now[i].position), Drift(drawn[i].color, now[i].color)});
        }
        return drift;
    }
};

}  // namespace

// What the composer keeps on a renderer between frames.
struct StageRendererMemo {
    static detail::LastDrawn& Drawn(const Renderer& renderer) { return renderer.drawn_; }

    // The light at each grid point, read from the lightmap again only when the lightmap list, the
    // renderer's index or its scale-offset changed since it was last read (and then what was drawn
    // with the old light is not drawn again).
    static const std::vector<Color>& GridLight(const Renderer& renderer, const RendererLight& light) {
        detail::LightmapGridLight& memo = renderer.gridLight_;
        const std::uint64_t revision = LightmapSettings::lightmapsRevision();
        if (memo.lightmapsRevision == revision && memo.lightmapIndex == renderer.lightmapIndex &&
            memo.scaleOffset == light.scaleOffset && memo.light.size() == kGridPoints)
            return memo.light;
        renderer.drawn_.vertices = {};
        memo.light.clear();
        memo.light.reserve(kGridPoints);
        for (int j = 0; j <= kLightmapGrid; ++j)
            for (int i = 0; i <= kLightmapGrid; ++i) memo.light.push_back(LightmapLight(light, GridPoint(i, j)));
        memo.lightmapsRevision = revision;
        memo.lightmapIndex = renderer.lightmapIndex;
        memo.scaleOffset = light.scaleOffset;
        return memo.light;
    }
};

namespace {

// One stage renderer as it is this frame. It is drawn as it was last drawn (LastDrawn) while that is
// within the tolerance, else as it is.
struct StageDraw {
    const Renderer* renderer = nullptr;
    const std::string* picture = nullptr;
    bool grid = false;  // a lightmapped rectangle's grid of quads, else a convex polygon
    // As the renderer is now; for a grid through an orthographic camera only what its vertices are
    // made from, and they are made only if it is drawn anew.
    std::vector<DrawVertex> vertices;
    bool fromCorners = false;
    std::array<Vector2, 4> corners{};
    Color color{};
    bool flipX = false, flipY = false;
    const std::vector<Color>* gridLight = nullptr;
    // How far the renderer is from how it was last drawn (see Tolerance), and whether it is as it
    // was in the frame before.
    float drift = Tolerance::kApart;
    bool atRest = false;
};

// How far vertices made as the renderer is now are from how it was last drawn, and whether they
// are as they were in the frame before.
void MeasureFromDrawn(StageDraw& draw, const detail::LastDrawn& drawn, const Tolerance& tolerance) {
    draw.drift = drawn.fromCorners ? Tolerance::kApart : tolerance.Drift(drawn.vertices, draw.vertices);
    draw.atRest = draw.vertices == drawn.seenVertices;
}

// A lightmapped rectangle as a grid of lit quads; false when a corner lands behind the camera.
bool MakeLitRectangle(StageDraw& draw, const Placement& placement, bool orthographic, Vector2 size, bool flipX,
                      bool flipY, Color color, const RendererLight& light, const Tolerance& tolerance) {
    const Renderer& renderer = *draw.renderer;
    const std::vector<Color>& gridLight = StageRendererMemo::GridLight(renderer, light);
    const detail::LastDrawn& drawn = StageRendererMemo::Drawn(renderer);
    draw.grid = true;
    if (!orthographic) {
        std::array<Vector2, kGridPoints> positions;
        if (!ProjectGrid(placement, size, positions)) return false;
        draw.vertices = GridVertices(positions, gridLight, color, flipX, flipY);
        MeasureFromDrawn(draw, drawn, tolerance);
        return true;
    }
    draw.fromCorners = true;
    draw.corners = ProjectCorners(placement, size);
    draw.color = color;
    draw.flipX = flipX;
    draw.flipY = flipY;
    draw.gridLight = &gridLight;
    // The grid's points are the corners blended, so none is farther from where it was drawn than
    // the farthest corner.
    if (drawn.fromCorners && drawn.vertices.size() == kGridPoints && drawn.flipX == flipX && drawn.flipY == flipY) {
        draw.drift = tolerance.Drift(drawn.color, color);
        for (std::size_t k = 0; k < 4; ++k)
            draw.drift = std::max(draw.drift, tolerance.Drift(drawn.corners[k], draw.corners[k]));
    }
    draw.atRest = drawn.seenVertices.empty() && draw.corners == drawn.seenCorners && draw.color == drawn.seenColor;
    return true;
}

// One stage renderer's outline, through the camera and its light; false when it is not drawn.
bool MakeStageDraw(StageDraw& draw, const Placement& placement, bool orthographic, const std::string& sprite,
                   std::span<const Vector2> outline, bool rectangle, Vector2 size, bool flipX, bool flipY, Color color,
                   const StageLighting& lighting, const Tolerance& tolerance) {
    const Renderer& renderer = *draw.renderer;
    const RendererLight light = LightFor(renderer, placement, lighting);
    draw.picture = DrawsPicture(renderer) ? &sprite : &kNoPicture;
    color = MaterialColor(renderer, color);
    if (light.lightmap && rectangle)
        return MakeLitRectangle(draw, placement, orthographic, size, flipX, flipY, color, light, tolerance);
    if (!ProjectOutline(placement, outline, color, size, flipX, flipY, draw.vertices)) return false;
    if (lighting.enabled && (light.lightmap || !lighting.probes.empty()))
        ApplyLight(light, size, outline, draw.vertices);
    MeasureFromDrawn(draw, StageRendererMemo::Drawn(renderer), tolerance);
    return true;
}

// One stage renderer waiting for its turn in the sort: one of the two kinds.
struct StageItem {
    int order;
    float depth;
    std::size_t sequence;
    const SpriteRenderer* sprite;
    const ShapeRenderer* shape;
    Placement placement;
};

bool MakeStageDraw(StageDraw& draw, bool orthographic, const StageItem& item, const StageLighting& lighting,
                   const Tolerance& tolerance) {
    if (const SpriteRenderer* sprite = item.sprite) {
        draw.renderer = sprite;
        const auto outline = BoxOutline(sprite->size);
        return MakeStageDraw(draw, item.placement, orthographic, sprite->sprite, outline, true, sprite->size,
                             sprite->flipX, sprite->flipY, sprite->color, lighting, tolerance);
    }
    const ShapeRenderer& shape = *item.shape;
    draw.renderer = &shape;
    return MakeStageDraw(draw, item.placement, orthographic, kNoPicture, ShapeOutline(shape),
                         shape.shape == ShapeKind::Box, shape.size, false, false, shape.color, lighting, tolerance);
}

// Past this many tolerances (two output pixels, at the window's half a pixel) from where it was
// drawn, a moving renderer is drawn on the pixel grid (ComposeOptions::stagePixelStep).
constexpr float kSnapDrift = 4;

// How far to move the vertices, by less than half a step each way, for the first to lie on the
// step's grid.
Vector2 GridShift(const std::vector<DrawVertex>& vertices, float step) {
    if (step <= 0 || vertices.empty()) return {};
    const Vector2 first = vertices[0].position;
    return {std::round(first.x / step) * step - first.x, std::round(first.y / step) * step - first.y};
}

// Adds the renderer as it was last drawn, after keeping it as it is now when it has drifted past
// the tolerance or come to rest anywhere but where it was drawn: what stands still is exact; what
// moves lies on the pixel grid (see ComposeOptions).
void AddStageDraw(DrawList& out, StageDraw& draw, float step) {
    detail::LastDrawn& drawn = StageRendererMemo::Drawn(*draw.renderer);
    const bool anew = draw.drift > 1 || (draw.drift > 0 && draw.atRest);
    if (draw.fromCorners) {
        drawn.seenVertices.clear();
        drawn.seenCorners = draw.corners;
        drawn.seenColor = draw.color;
    } else {
        drawn.seenVertices = draw.vertices;
    }
    if (anew) {
        std::vector<DrawVertex> vertices = draw.fromCorners ? GridVertices(BlendGrid(draw.corners), *draw.gridLight,
                                                                           draw.color, draw.flipX, draw.flipY)
                                                            : draw.vertices;
        // Moving fast (a pan, a walk): more than kSnapDrift tolerances from where it was drawn. What
        // drifts or sways slowly, and a renderer drawn for the first time, is drawn exactly: snapped,
        // it would be drawn again each time it stops and starts. What was drawn is kept where it
        // was drawn, so that it is drawn exactly once it comes to rest.
        const bool fast = !draw.atRest && drawn.identity != 0 && draw.drift > kSnapDrift;
        const Vector2 shift = fast ? GridShift(vertices, step) : Vector2{};
        for (DrawVertex& v : vertices) v.position = v.position + shift;
        drawn.vertices = std::move(vertices);
        drawn.fromCorners = draw.fromCorners;
        drawn.corners = draw.corners;
        for (Vector2& corner : drawn.corners) corner = corner + shift;
        drawn.color = draw.color;
        drawn.flipX = draw.flipX;
        drawn.flipY = draw.flipY;
    }
    if (anew || drawn.identity == 0 || drawn.picture != *draw.picture) {
        drawn.picture = *draw.picture;
        drawn.identity = DrawMesh::NewIdentity();
    }
    if (!draw.grid) {
        out.AddConvexPolygon(*draw.picture, drawn.vertices, drawn.identity);
        return;
    }
    DrawMesh mesh;
    mesh.sprite = *draw.picture;
    mesh.identity = drawn.identity;
    mesh.vertices = GridLeftToRight(drawn.vertices);
    mesh.indices = GridIndices();
    out.AddMesh(std::move(mesh));
}

}  // namespace

void ComposeStage(Engine&, DrawList& list, const ComposeOptions& options) {
    Camera* camera = Camera::main();
    if (!camera) return;
    list.background = camera->backgroundColor;
    const Camera::ScreenProjection projection = camera->screenProjection();

    StageLighting lighting;
    lighting.enabled = LightmapSettings::lightingEnabled();
    if (lighting.enabled) {
        lighting.probes = LightProbeSnapshot::Take();
        lighting.towardCamera = -(camera->transform().rotation() * Vector3{0, 0, 1});
    }

    std::vector<StageItem> items;
    for (Renderer* renderer : FindObjectsOfType<Renderer>()) {
        if (!renderer->isActiveAndEnabled()) continue;
        const SpriteRenderer* sprite = ComponentAs<SpriteRenderer>(renderer);
        const ShapeRenderer* shape = sprite ? nullptr : ComponentAs<ShapeRenderer>(renderer);
        if (!sprite && !shape) continue;
        Placement placement(projection, renderer->transform());
        const float depth = placement.depth();
        if (depth < camera->nearClipPlane || depth > camera->farClipPlane) continue;
        placement.ReadAxes();
        items.push_back({sprite ? sprite->order : shape->order, depth, items.size(), sprite, shape, placement});
    }
    std::sort(items.begin(), items.end(), [](const StageItem& a, const StageItem& b) {
        if (a.order != b.order) return a.order < b.order;
        if (a.depth != b.depth) return a.depth > b.depth;
        return a.sequence < b.sequence;
    });
    const Tolerance tolerance{options.stagePixels, options.stageColour, options.stagePixelStep};
    // One for every item in turn, so that its vertices' room is made once.
    StageDraw draw;
    for (const StageItem& item : items) {
        std::vector<DrawVertex> room = std::move(draw.vertices);
        draw = {};
        draw.vertices = std::move(room);
        draw.vertices.clear();
        if (MakeStageDraw(draw, projection.orthographic, item, lighting, tolerance))
            AddStageDraw(list, draw, tolerance.step);
    }
}

void ComposeCanvas(Engine& engine, DrawList& list) {
    const PointerState& pointer = engine.input().pointer();
    // Nothing moves while the frame is composed: each element's rectangle is worked out once,
    // however many of its descendants, masks and cut-outs ask for it.
    ScopedLayoutCache layout;
    ForEachUiElementInDrawOrder([&](RectTransform& element, Canvas& canvas) {
        const GameObject& go = element.gameObject();
        const Rect rect = element.screenRect();
        const std::optional<Rect> clip = ClipRectOf(go);
        if (clip && (clip->width <= 0 || clip->height <= 0)) return;
        list.SetClip(clip);
        const Mask* mask = go.GetComponent<Mask>();
        const bool maskHidesImage = mask && mask->enabled() && !mask->showMaskGraphic;
        if (auto* image = go.GetComponent<Image>(); image && image->enabled() && !maskHidesImage) {
            Color color = image->color;
            if (auto* button = go.GetComponent<Button>(); button && button->enabled()) {
                if (!button->interactable)
                    color = Multiply(color, kButtonDisabledTint);
                else if (pointer.held && rect.Contains(pointer.position))
                    color = Multiply(color, kButtonPressedTint);
            }
            if (StencilComparisonOf(go) == StencilComparison::NotEqual && (!image->filled || image->fillAmount >= 1))
                list.AddRectWithHoles(image->sprite, rect, color,
                                      HoleOutlines(StencilHolesOf(go, canvas.scaleFactor())));
            else
                AddImage(list, *image, rect, color);
        }
        if (auto* text = go.GetComponent<Text>(); text && text->enabled() && !text->text.empty()) {
            // Text in a box that a tween is shrinking shrinks with it, so it keeps its line breaks
            // instead of wrapping into a narrow column.
            const Vector2 scale = element.lossyScale();
            const float pixelSize =
                text->fontSize * canvas.scaleFactor() * std::min(std::abs(scale.x), std::abs(scale.y));
            if (pixelSize >= kSmallestTextPixels)
                list.AddText(
                    {text->text, rect, pixelSize, FontWeight::Regular, text->alignment, text->color, std::nullopt});
        }
    });
    list.SetClip(std::nullopt);
}

void ComposeOverlays(Engine& engine, DrawList& list) {
    AddAdScreenOverlay(engine, list);
    if (auto* toast = dynamic_cast<ScreenToast*>(engine.GetSystem<ToastService>())) toast->AddOverlay(list);
    for (const auto& system : engine.systems())
        if (auto* overlay = dynamic_cast<const ScreenOverlay*>(system.get())) overlay->AddOverlay(list);
}

DrawList ComposeFrame(Engine& engine, const ComposeOptions& options) {
    DrawList list(engine.input().screenSize());
    ComposeStage(engine, list, options);
    ComposeCanvas(engine, list);
    ComposeOverlays(engine, list);
    return list;
}

}  // namespace engine
