/*
 * Places an element by recursion up the hierarchy: its frame is built from its parent's frame,
 * ending at a root canvas or an empty rectangle, and the public queries turn that frame into
 * corners, canvas units or screen pixels. FrameOf is the common entry and goes through LayoutMemo,
 * which computes afresh unless a ScopedLayoutCache is alive and otherwise keeps results in the
 * component's mutable fields. Kept results count only while their stamp equals the current one, so
 * a move made inside a scope does not show in frames already kept.
 */
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cstdint>

#include "platform/engine/GameObject.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Canvas.h"

namespace engine {

PELLA_REFLECT(RectTransform) {
    t.Field(PELLA_FIELD(RectTransform, anchorMin));
    t.Field(PELLA_FIELD(RectTransform, anchorMax));
    t.Field(PELLA_FIELD(RectTransform, pivot));
    // Goes through the accessors because the value has two homes: the transform's local position
    // when attached, detachedPosition_ otherwise.
    t.Property("anchoredPosition", &RectTransform::anchoredPosition, &RectTransform::SetAnchoredPosition);
    t.Field(PELLA_FIELD(RectTransform, sizeDelta));
}

namespace {

Vector2 Mul(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }

// An element's local space (pivot-relative, unscaled) mapped to canvas units: canvas = offset +
// scale * local, with its rectangle in that local space.
struct Frame {
    Vector2 offset{};
    Vector2 scale{1, 1};
    Rect rect{};
};

Frame FrameOf(const RectTransform& rt);

// The space an element is laid out in: the parent's frame, the root canvas, or nothing.
Frame ParentFrame(const RectTransform& rt) {
    // Objects with neither a RectTransform nor a root canvas are stepped over, so their own
    // position and scale have no effect. The RectTransform is asked first; when it shares an
    // object with a root canvas, ComputeFrame handles that case.
    for (GameObject* o = rt.gameObject().parent(); o; o = o->parent()) {
        if (const RectTransform* p = o->GetComponent<RectTransform>()) return FrameOf(*p);
        if (Canvas* c = o->GetComponent<Canvas>(); c && c->isRootCanvas()) return {{}, {1, 1}, c->rect()};
    }
    return {};
}

// The point, in the parent's local space, that anchoredPosition is measured from. With a parent
// spanning x -400 to 400, anchors 0 and 1 and pivot 0.5, the fraction is 0.5 and the point is -400
// + 800 * 0.5 = 0.
Vector2 AnchorReference(const RectTransform& rt, const Rect& parent) {
    const Vector2 anchorAtPivot = rt.anchorMin + Mul(rt.anchorMax - rt.anchorMin, rt.pivot);
    return parent.min() + Mul(parent.size(), anchorAtPivot);
}

Rect PivotRect(const RectTransform& rt, Vector2 size) {
    return {-rt.pivot.x * size.x, -rt.pivot.y * size.y, size.x, size.y};
}

// With a parent 800 wide, anchors 0.25 and 0.75 and a sizeDelta of -20, the width is 400 - 20 =
// 380, and a pivot of 0.5 puts the left edge at -190.
Rect LocalRect(const RectTransform& rt, const Rect& parent) {
    return PivotRect(rt, Mul(parent.size(), rt.anchorMax - rt.anchorMin) + rt.sizeDelta);
}

// While a ScopedLayoutCache lives, each element keeps its frame, stamped with the scope's number.
int layoutCacheScopes = 0;
// Raised before the first scope's work begins, so it is at least 1 under a scope and never matches
// the 0 that a fresh component's memo stamps hold.
std::uint64_t layoutCacheStamp = 0;

Frame ComputeFrame(const RectTransform& rt);

}  // namespace

// A named struct rather than free functions because RectTransform befriends it, which opens the
// private memo fields.
struct LayoutMemo {
    // The outermost canvas among the element's object and its ancestors, taken from the nearest
    // rectangle above it, whose answer covers everything further up.
    static Canvas* TopCanvasOf(const RectTransform& rt) {
        // The stamp decides, not the pointer: a null canvas is also a valid kept answer.
        if (layoutCacheScopes > 0 && rt.memoCanvasAt_ == layoutCacheStamp) return rt.memoCanvas_;
        Canvas* top = nullptr;
        for (const GameObject* o = &rt.gameObject(); o; o = o->parent()) {
            // The element's own object is left out here, or the call would recurse into itself. A
            // canvas found higher up replaces a nearer one; if there is none, the nearer one
            // stays.
            if (o != &rt.gameObject() && layoutCacheScopes > 0) {
                if (const RectTransform* above = o->GetComponent<RectTransform>()) {
                    if (Canvas* higher = TopCanvasOf(*above)) top = higher;
                    break;
                }
            }
            if (Canvas* c = o->GetComponent<Canvas>()) top = c;
        }
        if (layoutCacheScopes > 0) {
            rt.memoCanvas_ = top;
            rt.memoCanvasAt_ = layoutCacheStamp;
        }
        return top;
    }

    static Frame Of(const RectTransform& rt) {
        if (layoutCacheScopes == 0) return ComputeFrame(rt);
        if (rt.memoAt_ == layoutCacheStamp) return {rt.memoOffset_, rt.memoScale_, rt.memoRect_};
        // A pass that keeps rectangles (the hover test) is told when any of these moves.
        if (rt.isAttached()) rt.transform().Watch();
        const Frame f = ComputeFrame(rt);
        rt.memoOffset_ = f.offset;
        rt.memoScale_ = f.scale;
        rt.memoRect_ = f.rect;
        rt.memoAt_ = layoutCacheStamp;
        return f;
    }
};

namespace {

Frame FrameOf(const RectTransform& rt) { return LayoutMemo::Of(rt); }

Frame ComputeFrame(const RectTransform& rt) {
    // Detached, there is no object to walk up from, so the parent is taken as empty and the size
    // is sizeDelta alone.
    if (!rt.isAttached()) return {{}, {1, 1}, LocalRect(rt, {})};
    if (const Canvas* c = rt.GetComponent<Canvas>(); c && c->isRootCanvas()) {
        // A root canvas covers the screen whatever its own layout says.
        const Vector2 size = c->rect().size();
        // The offset cancels the pivot so that the bottom left lands on the origin: at width 1920
        // and pivot 0.5, 960 - 960 = 0.
        return {Mul(size, rt.pivot), {1, 1}, PivotRect(rt, size)};
    }
    const Frame parent = ParentFrame(rt);
    const Vector2 pivotPoint = AnchorReference(rt, parent.rect) + rt.anchoredPosition();
    const Vector3 s = rt.transform().localScale();
    // The offset uses only the parent's scale, since the element's own scale works about its pivot
    // point and leaves it in place. With parent offset 100, parent scale 2, pivot point 30 and own
    // scale 0.5, the offset is 160 and the scale 1.
    return {parent.offset + Mul(parent.scale, pivotPoint), Mul(parent.scale, {s.x, s.y}), LocalRect(rt, parent.rect)};
}

float ScaleOf(const RectTransform& rt) {
    const Canvas* c = rt.isAttached() ? LayoutMemo::TopCanvasOf(rt) : nullptr;
    return c ? c->scaleFactor() : 1.0f;
}

}  // namespace

ScopedLayoutCache::ScopedLayoutCache() {
    // Only an outermost scope takes a new stamp, which makes all earlier results stale without
    // visiting any element; nested scopes share what is already kept.
    if (layoutCacheScopes++ == 0) ++layoutCacheStamp;
}

ScopedLayoutCache::~ScopedLayoutCache() { --layoutCacheScopes; }

Vector2 RectTransform::anchoredPosition() const {
    if (!isAttached()) return detachedPosition_;
    const Vector3 p = transform().localPosition();
    return {p.x, p.y};
}

void RectTransform::SetAnchoredPosition(Vector2 position) {
    if (!isAttached()) {
        detachedPosition_ = position;
        return;
    }
    const Vector3 p = transform().localPosition();
    transform().SetLocalPosition({position.x, position.y, p.z});
}

Rect RectTransform::rect() const { return FrameOf(*this).rect; }

std::array<Vector2, 4> RectTransform::GetWorldCorners() const {
    const Frame f = FrameOf(*this);
    const Vector2 lo = f.rect.min(), hi = f.rect.max();
    auto map = [&](Vector2 local) { return f.offset + Mul(f.scale, local); };
    return {map(lo), map({lo.x, hi.y}), map(hi), map({hi.x, lo.y})};
}

Rect RectTransform::canvasRect() const {
    const auto corners = GetWorldCorners();
    Vector2 lo = corners[0], hi = corners[0];
    // A negative scale swaps the corners, so the extremes are searched for. With offset 100, scale
    // -1 and a rectangle from -20 to 80, the corners map to 120 and 20.
    for (const Vector2& c : corners) {
        lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
        hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
    }
    return Rect::MinMax(lo, hi);
}

Rect RectTransform::screenRect() const {
    const Rect r = canvasRect();
    const float s = ScaleOf(*this);
    return {r.x * s, r.y * s, r.width * s, r.height * s};
}

Vector2 RectTransform::lossyScale() const { return FrameOf(*this).scale; }

Vector2 RectTransform::screenCenter() const { return screenRect().center(); }

void RectTransform::SetScreenPosition(Vector2 screenPoint) {
    if (!isAttached()) return;
    // A root canvas is laid out without regard to anchoredPosition, so setting it would not move
    // anything.
    if (const Canvas* c = GetComponent<Canvas>(); c && c->isRootCanvas()) return;
    const Vector2 target = screenPoint * (1 / ScaleOf(*this));
    const Frame parent = ParentFrame(*this);
    // A parent scaled to zero maps every local point to one spot, so there is nothing to invert
    // and the division would fail.
    if (parent.scale.x == 0 || parent.scale.y == 0) return;
    const Vector2 local = {(target.x - parent.offset.x) / parent.scale.x,
                           (target.y - parent.offset.y) / parent.scale.y};
    // Undoes ComputeFrame step by step. For pixel 600 at scale factor 2 the target is 300; parent
    // offset 100 and scale 2 give local 100; with the anchor reference at 40, anchoredPosition
    // becomes 60.
    SetAnchoredPosition(local - AnchorReference(*this, parent.rect));
}

RectTransform* RectTransform::parentRect() const {
    if (!isAttached()) return nullptr;
    for (GameObject* o = gameObject().parent(); o; o = o->parent()) {
        if (RectTransform* p = o->GetComponent<RectTransform>()) return p;
        if (Canvas* c = o->GetComponent<Canvas>(); c && c->isRootCanvas()) return nullptr;
    }
    return nullptr;
}

Canvas* RectTransform::canvas() const { return isAttached() ? LayoutMemo::TopCanvasOf(*this) : nullptr; }

}  // namespace engine
