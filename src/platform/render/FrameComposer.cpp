#include "platform/render/FrameComposer.h"

#include <algorithm>
#include <array>
#include <cmath>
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
#include "platform/ui/StencilHoles.h"
#include "platform/ui/Text.h"

namespace engine {

namespace {

const std::string kNoPicture;

// Text smaller than this is not legible, and a rasteriser asked for it may draw nothing or fail.
constexpr float kSmallestTextPixels = 2;

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// A flat outline in an object's XY plane, through the transform and the camera. False when a
// point lands behind a perspective camera, where the projection means nothing.
bool ProjectOutline(const Camera::ScreenProjection& camera, const Transform& transform,
                    std::span<const Vector2> outline, Color color, Vector2 size, bool flipX, bool flipY,
                    std::vector<DrawVertex>& out) {
    out.clear();
    out.reserve(outline.size());
    for (Vector2 p : outline) {
        Vector3 screen = camera(transform.TransformPoint({p.x, p.y, 0}));
        if (!camera.orthographic && screen.z <= 0) return false;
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

RendererLight LightFor(const Renderer& renderer, const StageLighting& lighting) {
    if (!lighting.enabled) return {};
    const auto& maps = LightmapSettings::lightmaps();
    if (renderer.lightmapIndex >= 0 && renderer.lightmapIndex < static_cast<int>(maps.size()))
        if (const LightmapTexture* map = maps[static_cast<std::size_t>(renderer.lightmapIndex)].lightmapColor.get())
            return {map, renderer.lightmapScaleOffset, {}};
    if (lighting.probes.empty()) return {};
    return {nullptr, {}, lighting.probes.LightAt(renderer.transform().position(), lighting.towardCamera)};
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
const std::vector<int>& GridIndices() {
    static const std::vector<int> indices = [] {
        constexpr int n = kLightmapGrid;
        std::vector<int> out;
        for (int j = 0; j < n; ++j) {
            for (int i = 0; i < n; ++i) {
                const int a = j * (n + 1) + i, b = a + 1, c = a + n + 1, d = c + 1;
                out.insert(out.end(), {a, b, d, a, d, c});
            }
        }
        return out;
    }();
    return indices;
}

// The screen positions of the grid's points, row by row from the bottom; false when one lands
// behind the camera. Through an orthographic camera the rectangle maps to the screen by an affine
// map, so the points between the corners are the corners blended: 4 points through the transforms
// instead of 81.
bool ProjectGrid(const Camera::ScreenProjection& camera, const Transform& transform, Vector2 size,
                 std::array<Vector2, kGridPoints>& out) {
    auto project = [&](Vector2 local01) {
        return camera(transform.TransformPoint({(local01.x - 0.5f) * size.x, (local01.y - 0.5f) * size.y, 0}));
    };
    constexpr int n = kLightmapGrid;
    if (!camera.orthographic) {
        for (int j = 0; j <= n; ++j) {
            for (int i = 0; i <= n; ++i) {
                const Vector3 screen = project(GridPoint(i, j));
                if (screen.z <= 0) return false;
                out[static_cast<std::size_t>(j * (n + 1) + i)] = {screen.x, screen.y};
            }
        }
        return true;
    }
    auto flat = [](Vector3 v) { return Vector2{v.x, v.y}; };
    const Vector2 c00 = flat(project({0, 0})), c10 = flat(project({1, 0}));
    const Vector2 c01 = flat(project({0, 1})), c11 = flat(project({1, 1}));
    auto lerp = [](Vector2 a, Vector2 b, float t) { return t == 0 ? a : t == 1 ? b : a + (b - a) * t; };
    for (int j = 0; j <= n; ++j) {
        const float v = GridPoint(0, j).y;
        for (int i = 0; i <= n; ++i) {
            const float u = GridPoint(i, 0).x;
            out[static_cast<std::size_t>(j * (n + 1) + i)] = lerp(lerp(c00, c10, u), lerp(c01, c11, u), v);
        }
    }
    return true;
}

}  // namespace

// What the composer keeps on a renderer between frames.
struct StageRendererMemo {
    // The light at each grid point, read from the lightmap again only when the lightmap list, the
    // renderer's index or its scale-offset changed since it was last read.
    static const std::vector<Color>& GridLight(const Renderer& renderer, const RendererLight& light) {
        Renderer::LightmapGridLight& memo = renderer.gridLight_;
        const std::uint64_t revision = LightmapSettings::lightmapsRevision();
        if (memo.lightmapsRevision == revision && memo.lightmapIndex == renderer.lightmapIndex &&
            memo.scaleOffset == light.scaleOffset && memo.light.size() == kGridPoints)
            return memo.light;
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

// A lightmapped rectangle as a grid of lit quads; false when a corner lands behind the camera.
bool AddLitRectangle(DrawList& list, const Camera::ScreenProjection& camera, const Renderer& renderer,
                     const std::string& sprite, Vector2 size, bool flipX, bool flipY, Color color,
                     const RendererLight& light) {
    constexpr int n = kLightmapGrid;
    std::array<Vector2, kGridPoints> positions;
    if (!ProjectGrid(camera, renderer.transform(), size, positions)) return false;
    const std::vector<Color>& gridLight = StageRendererMemo::GridLight(renderer, light);
    DrawMesh mesh;
    mesh.sprite = sprite;
    mesh.vertices.reserve(kGridPoints);
    for (int j = 0; j <= n; ++j) {
        for (int i = 0; i <= n; ++i) {
            const std::size_t k = static_cast<std::size_t>(j * (n + 1) + i);
            const Vector2 local01 = GridPoint(i, j);
            const float u = local01.x, v = 1 - local01.y;
            mesh.vertices.push_back({positions[k], Lit(color, gridLight[k]), {flipX ? 1 - u : u, flipY ? 1 - v : v}});
        }
    }
    mesh.indices = GridIndices();
    list.AddMesh(std::move(mesh));
    return true;
}

// One stage renderer's outline, through the camera and its light.
void AddStageRenderer(DrawList& out, const Camera::ScreenProjection& camera, const Renderer& renderer,
                      const std::string& sprite, std::span<const Vector2> outline, bool rectangle, Vector2 size,
                      bool flipX, bool flipY, Color color, const StageLighting& lighting) {
    const RendererLight light = LightFor(renderer, lighting);
    const std::string& picture = DrawsPicture(renderer) ? sprite : kNoPicture;
    color = MaterialColor(renderer, color);
    if (light.lightmap && rectangle) {
        AddLitRectangle(out, camera, renderer, picture, size, flipX, flipY, color, light);
        return;
    }
    std::vector<DrawVertex> vertices;
    if (!ProjectOutline(camera, renderer.transform(), outline, color, size, flipX, flipY, vertices)) return;
    if (lighting.enabled && (light.lightmap || !lighting.probes.empty())) ApplyLight(light, size, outline, vertices);
    out.AddConvexPolygon(picture, vertices);
}

// One stage renderer waiting for its turn in the sort: one of the two kinds.
struct StageItem {
    int order;
    float depth;
    std::size_t sequence;
    const SpriteRenderer* sprite;
    const ShapeRenderer* shape;
};

void AddStageItem(DrawList& out, const Camera::ScreenProjection& camera, const StageItem& item,
                  const StageLighting& lighting) {
    if (const SpriteRenderer* sprite = item.sprite) {
        const auto outline = BoxOutline(sprite->size);
        AddStageRenderer(out, camera, *sprite, sprite->sprite, outline, true, sprite->size, sprite->flipX,
                         sprite->flipY, sprite->color, lighting);
    } else {
        const ShapeRenderer& shape = *item.shape;
        AddStageRenderer(out, camera, shape, kNoPicture, ShapeOutline(shape), shape.shape == ShapeKind::Box, shape.size,
                         false, false, shape.color, lighting);
    }
}

}  // namespace

void ComposeStage(Engine&, DrawList& list) {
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
        const float depth = projection(renderer->transform().position()).z;
        if (depth < camera->nearClipPlane || depth > camera->farClipPlane) continue;
        items.push_back({sprite ? sprite->order : shape->order, depth, items.size(), sprite, shape});
    }
    std::sort(items.begin(), items.end(), [](const StageItem& a, const StageItem& b) {
        if (a.order != b.order) return a.order < b.order;
        if (a.depth != b.depth) return a.depth > b.depth;
        return a.sequence < b.sequence;
    });
    for (const StageItem& item : items) AddStageItem(list, projection, item, lighting);
}

void ComposeCanvas(Engine& engine, DrawList& list) {
    const PointerState& pointer = engine.input().pointer();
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

DrawList ComposeFrame(Engine& engine) {
    DrawList list(engine.input().screenSize());
    ComposeStage(engine, list);
    ComposeCanvas(engine, list);
    ComposeOverlays(engine, list);
    return list;
}

}  // namespace engine
