#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/Reflection.h"

namespace engine {

PELLA_REFLECT(Canvas) {
    t.Field(PELLA_FIELD(Canvas, referenceResolution));
    t.Field(PELLA_FIELD(Canvas, matchWidthOrHeight));
    t.Field(PELLA_FIELD(Canvas, sortingOrder));
}

namespace {

Vector2 ScreenSize() {
    Engine* e = Engine::TryCurrent();
    return e ? e->input().screenSize() : Vector2{1080, 2340};
}

// A handler may reparent or destroy children, so each object's children are walked from handles
// taken before the first of them is visited. The handles of every level of the walk share one
// stack: a level pushes its children's handles, walks them, and pops them.
void WalkElements(GameObject& go, Canvas& canvas, const std::function<void(RectTransform&, Canvas&)>& fn,
                  std::vector<Ref<GameObject>>& pending) {
    if (!go.activeInHierarchy()) return;
    if (RectTransform* rt = go.GetComponent<RectTransform>()) fn(*rt, canvas);
    const std::size_t first = pending.size();
    for (const auto& child : go.children()) pending.emplace_back(child.get());
    const std::size_t end = pending.size();
    for (std::size_t i = first; i < end; ++i)
        if (GameObject* c = pending[i].Get()) WalkElements(*c, canvas, fn, pending);
    pending.resize(first);
}

}  // namespace

float Canvas::scaleFactor() const {
    const Vector2 screen = ScreenSize();
    if (!(referenceResolution.x > 0) || !(referenceResolution.y > 0) || !(screen.x > 0) || !(screen.y > 0)) return 1;
    const float match = Clamp01(matchWidthOrHeight);
    const float logWidth = std::log(screen.x / referenceResolution.x);
    const float logHeight = std::log(screen.y / referenceResolution.y);
    return std::exp(logWidth * (1 - match) + logHeight * match);
}

Rect Canvas::rect() const {
    const Vector2 screen = ScreenSize();
    const float s = scaleFactor();
    return {0, 0, screen.x / s, screen.y / s};
}

Canvas* Canvas::rootCanvas() {
    Canvas* root = this;
    for (GameObject* o = gameObject().parent(); o; o = o->parent())
        if (Canvas* c = o->GetComponent<Canvas>()) root = c;
    return root;
}

bool Canvas::isRootCanvas() const {
    for (GameObject* o = gameObject().parent(); o; o = o->parent())
        if (o->GetComponent<Canvas>()) return false;
    return true;
}

Vector2 Canvas::ScreenToCanvas(Vector2 screenPoint) const { return screenPoint * (1 / scaleFactor()); }
Vector2 Canvas::CanvasToScreen(Vector2 canvasPoint) const { return canvasPoint * scaleFactor(); }

std::vector<Canvas*> RootCanvasesInDrawOrder() {
    std::vector<Canvas*> canvases;
    if (!Engine::TryCurrent()) return canvases;
    // The first canvas of each object, enabled, with no canvas above it: canvases below another
    // are its elements, even when the one above is disabled.
    for (Canvas* c : FindObjectsOfType<Canvas>())
        if (c->enabled() && c->gameObject().GetComponent<Canvas>() == c && c->isRootCanvas()) canvases.push_back(c);
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return canvases;
}

void ForEachUiElementInDrawOrder(const std::function<void(RectTransform&, Canvas&)>& fn) {
    std::vector<Ref<Canvas>> canvases;
    for (Canvas* c : RootCanvasesInDrawOrder()) canvases.emplace_back(c);
    std::vector<Ref<GameObject>> pending;
    for (const auto& ref : canvases)
        if (Canvas* c = ref.Get()) WalkElements(c->gameObject(), *c, fn, pending);
}

Vector2 ScreenToCanvasPoint(Vector2 screenPoint) {
    auto canvases = RootCanvasesInDrawOrder();
    return canvases.empty() ? screenPoint : canvases.front()->ScreenToCanvas(screenPoint);
}

Vector2 CanvasToScreenPoint(Vector2 canvasPoint) {
    auto canvases = RootCanvasesInDrawOrder();
    return canvases.empty() ? canvasPoint : canvases.front()->CanvasToScreen(canvasPoint);
}

}  // namespace engine
