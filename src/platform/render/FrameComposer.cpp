#include "platform/render/FrameComposer.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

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

// One stage item waiting for its turn in the sort.
struct StageItem {
    int order;
    float depth;
    std::size_t sequence;
    std::function<void(DrawList&)> draw;
};

// A flat outline in an object's XY plane, through the transform and the camera. False when a
// point lands behind a perspective camera, where the projection means nothing.
bool ProjectOutline(const Camera& camera, const Transform& transform, const std::vector<Vector2>& outline, Color color,
                    Vector2 size, bool flipX, bool flipY, std::vector<DrawVertex>& out) {
    out.clear();
    out.reserve(outline.size());
    for (Vector2 p : outline) {
        Vector3 screen = camera.WorldToScreenPoint(transform.TransformPoint({p.x, p.y, 0}));
        if (!camera.orthographic && screen.z <= 0) return false;
        float u = size.x != 0 ? p.x / size.x + 0.5f : 0.5f;
        float v = size.y != 0 ? 0.5f - p.y / size.y : 0.5f;
        out.push_back({{screen.x, screen.y}, color, {flipX ? 1 - u : u, flipY ? 1 - v : v}});
    }
    return true;
}

std::vector<Vector2> BoxOutline(Vector2 size) {
    const float hx = size.x / 2, hy = size.y / 2;
    return {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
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
    return BoxOutline(shape.size);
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
            case MaskShape::Rectangle:
                outline = BoxOutline(hole.rect.size());
                break;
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

void ApplyLight(const RendererLight& light, Vector2 size, const std::vector<Vector2>& outline,
                std::vector<DrawVertex>& vertices) {
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        Color l = light.tint;
        if (light.lightmap) {
            const Vector2 p = outline[i];
            l = LightmapLight(light,
                              {size.x != 0 ? p.x / size.x + 0.5f : 0.5f, size.y != 0 ? p.y / size.y + 0.5f : 0.5f});
        }
        vertices[i].color = Multiply(vertices[i].color, {l.r, l.g, l.b, 1});
    }
}

// A lightmapped rectangle as a grid of lit quads; false when a corner lands behind the camera.
bool AddLitRectangle(DrawList& list, const Camera& camera, const Transform& transform, const std::string& sprite,
                     Vector2 size, bool flipX, bool flipY, Color color, const RendererLight& light) {
    constexpr int n = kLightmapGrid;
    DrawMesh mesh;
    mesh.sprite = sprite;
    mesh.vertices.reserve((n + 1) * (n + 1));
    for (int j = 0; j <= n; ++j) {
        for (int i = 0; i <= n; ++i) {
            const Vector2 local01{static_cast<float>(i) / n, static_cast<float>(j) / n};
            const Vector3 screen = camera.WorldToScreenPoint(
                transform.TransformPoint({(local01.x - 0.5f) * size.x, (local01.y - 0.5f) * size.y, 0}));
            if (!camera.orthographic && screen.z <= 0) return false;
            const Color l = LightmapLight(light, local01);
            const float u = local01.x, v = 1 - local01.y;
            mesh.vertices.push_back(
                {{screen.x, screen.y}, Multiply(color, {l.r, l.g, l.b, 1}), {flipX ? 1 - u : u, flipY ? 1 - v : v}});
        }
    }
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            const int a = j * (n + 1) + i, b = a + 1, c = a + n + 1, d = c + 1;
            mesh.indices.insert(mesh.indices.end(), {a, b, d, a, d, c});
        }
    }
    list.AddMesh(std::move(mesh));
    return true;
}

// One stage renderer's outline, through the camera and its light.
void AddStageRenderer(DrawList& out, const Camera& camera, const Renderer& renderer, const std::string& sprite,
                      const std::vector<Vector2>& outline, bool rectangle, Vector2 size, bool flipX, bool flipY,
                      Color color, const StageLighting& lighting) {
    const RendererLight light = LightFor(renderer, lighting);
    const std::string& picture = DrawsPicture(renderer) ? sprite : kNoPicture;
    color = MaterialColor(renderer, color);
    if (light.lightmap && rectangle) {
        AddLitRectangle(out, camera, renderer.transform(), picture, size, flipX, flipY, color, light);
        return;
    }
    std::vector<DrawVertex> vertices;
    if (!ProjectOutline(camera, renderer.transform(), outline, color, size, flipX, flipY, vertices)) return;
    if (lighting.enabled && (light.lightmap || !lighting.probes.empty())) ApplyLight(light, size, outline, vertices);
    out.AddConvexPolygon(picture, vertices);
}

}  // namespace

void ComposeStage(Engine& engine, DrawList& list) {
    Camera* camera = Camera::main();
    if (!camera) return;
    list.background = camera->backgroundColor;

    StageLighting lighting;
    lighting.enabled = LightmapSettings::lightingEnabled();
    if (lighting.enabled) {
        lighting.probes = LightProbeSnapshot::Take();
        lighting.towardCamera = -(camera->transform().rotation() * Vector3{0, 0, 1});
    }

    std::vector<StageItem> items;
    auto consider = [&](const Behaviour& renderer, int order, std::function<void(DrawList&)> draw) {
        if (!renderer.isActiveAndEnabled()) return;
        float depth = camera->WorldToScreenPoint(renderer.transform().position()).z;
        if (depth < camera->nearClipPlane || depth > camera->farClipPlane) return;
        items.push_back({order, depth, items.size(), std::move(draw)});
    };
    engine.ForEachObject([&](GameObject& go) {
        if (!go.activeInHierarchy()) return;
        for (const auto& c : go.components()) {
            if (auto* sprite = dynamic_cast<SpriteRenderer*>(c.get())) {
                consider(*sprite, sprite->order, [camera, sprite, &lighting](DrawList& out) {
                    AddStageRenderer(out, *camera, *sprite, sprite->sprite, BoxOutline(sprite->size), true,
                                     sprite->size, sprite->flipX, sprite->flipY, sprite->color, lighting);
                });
            } else if (auto* shape = dynamic_cast<ShapeRenderer*>(c.get())) {
                consider(*shape, shape->order, [camera, shape, &lighting](DrawList& out) {
                    AddStageRenderer(out, *camera, *shape, kNoPicture, ShapeOutline(*shape),
                                     shape->shape == ShapeKind::Box, shape->size, false, false, shape->color, lighting);
                });
            }
        }
    });
    std::sort(items.begin(), items.end(), [](const StageItem& a, const StageItem& b) {
        if (a.order != b.order) return a.order < b.order;
        if (a.depth != b.depth) return a.depth > b.depth;
        return a.sequence < b.sequence;
    });
    for (const StageItem& item : items) item.draw(list);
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
