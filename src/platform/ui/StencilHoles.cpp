/*
 * Collects the shapes to be left out of a graphic and tests points against them. StencilHolesOf()
 * first asks the object's material modifier for its comparison; only NotEqual goes on to gather
 * active masks from the object upwards and then from its subtree. Rectangles are captured in
 * screen pixels at that moment, so a list of holes does not follow later moves.
 */
#include "platform/ui/StencilHoles.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"

namespace engine {

namespace {

// Also demands a RectTransform, because AddHole dereferences it unchecked.
const Mask* ActiveMask(const GameObject& go) {
    const Mask* mask = go.GetComponent<Mask>();
    return mask && mask->isActiveAndEnabled() && go.GetComponent<RectTransform>() ? mask : nullptr;
}

void AddHole(const GameObject& go, const Mask& mask, float scale, std::vector<StencilHole>& holes) {
    holes.push_back({go.GetComponent<RectTransform>()->screenRect(), mask.shape, mask.cornerRadius * scale});
}

void AddDescendantHoles(const GameObject& go, float scale, std::vector<StencilHole>& holes) {
    for (const auto& child : go.children()) {
        // An inactive child drops its whole subtree, whereas a child that merely has no working
        // mask is still searched below.
        if (!child->activeInHierarchy()) continue;
        if (const Mask* mask = ActiveMask(*child)) AddHole(*child, *mask, scale, holes);
        AddDescendantHoles(*child, scale, holes);
    }
}

}  // namespace

bool StencilHole::Contains(Vector2 point) const {
    if (!rect.Contains(point)) return false;
    const Vector2 c = rect.center();
    const float hx = std::abs(rect.width) / 2, hy = std::abs(rect.height) / 2;
    const float dx = std::abs(point.x - c.x), dy = std::abs(point.y - c.y);
    switch (shape) {
        case MaskShape::Rectangle:
            return true;
        case MaskShape::Ellipse: {
            // Guards the divisions below against an empty rectangle.
            if (hx <= 0 || hy <= 0) return false;
            const float u = dx / hx, v = dy / hy;
            return u * u + v * v <= 1;
        }
        case MaskShape::RoundedRectangle: {
            // Outside the square corners only the quarter circles count.
            const float r = std::clamp(cornerRadius, 0.0f, std::min(hx, hy));
            // The distances are measured from the centre of the corner circle and are zero
            // alongside the straight edges. With half sizes 50 and 20, radius 10 and a point 48
            // and 17 from the centre, they are 8 and 7; 64 + 49 = 113 exceeds 100, so the point
            // lies outside.
            const float ox = std::max(dx - (hx - r), 0.0f), oy = std::max(dy - (hy - r), 0.0f);
            return ox * ox + oy * oy <= r * r;
        }
    }
    return true;
}

std::optional<StencilComparison> StencilComparisonOf(const GameObject& go) {
    for (const auto& c : go.components()) {
        const auto* modifier = dynamic_cast<const IMaterialModifier*>(c.get());
        const auto* behaviour = dynamic_cast<const Behaviour*>(c.get());
        // A modifier that is not a Behaviour has no enabled state and counts as enabled.
        if (!modifier || (behaviour && !behaviour->enabled())) continue;
        if (auto comp = modifier->materialForRendering().GetInt(UiMaterial::kStencilComp))
            return static_cast<StencilComparison>(*comp);
        // The first enabled modifier decides even when it sets no comparison; later ones are not
        // asked.
        return std::nullopt;
    }
    return std::nullopt;
}

std::vector<StencilHole> StencilHolesOf(const GameObject& go, float scale) {
    std::vector<StencilHole> holes;
    // An empty optional also differs from NotEqual, so an object without a comparison returns
    // here.
    if (StencilComparisonOf(go) != StencilComparison::NotEqual) return holes;
    for (const GameObject* o = &go; o; o = o->parent())
        if (const Mask* mask = ActiveMask(*o)) AddHole(*o, *mask, scale, holes);
    AddDescendantHoles(go, scale, holes);
    return holes;
}

}  // namespace engine
