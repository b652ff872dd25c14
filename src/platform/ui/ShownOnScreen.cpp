#include "platform/ui/ShownOnScreen.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"

namespace engine {

namespace {

// Below one pixel a rectangle draws nothing a player could make out.
bool HasSize(const Rect& r) { return r.width >= 1 && r.height >= 1; }

bool IsAtOrBelow(const GameObject& go, const GameObject& ancestor) {
    for (const GameObject* o = &go; o; o = o->parent())
        if (o == &ancestor) return true;
    return false;
}

bool DrawsPicture(const GameObject& go, const Rect& rect, const Rect& screen) {
    const Image* image = go.GetComponent<Image>();
    if (!image || !image->isActiveAndEnabled() || image->color.a <= 0) return false;
    if (image->filled && image->fillAmount <= 0) return false;
    if (const Mask* mask = go.GetComponent<Mask>(); mask && mask->isActiveAndEnabled() && !mask->showMaskGraphic)
        return false;
    Rect visible = Intersection(rect, screen);
    if (auto clip = ClipRectOf(go)) visible = Intersection(visible, *clip);
    return HasSize(rect) && visible.width > 0 && visible.height > 0;
}

}  // namespace

bool ShowsOnScreen(const GameObject& element) {
    // Most asks are about a panel that is simply not up: answered without a layout walk.
    if (!element.activeInHierarchy() || !element.GetComponent<RectTransform>()) return false;
    const Vector2 size = Screen::size();
    const Rect screen{0, 0, size.x, size.y};
    ScopedLayoutCache layout;
    bool laidOut = false, shows = false;
    // The walk meets an element before what lies below it, and only elements that are drawn.
    ForEachUiElementInDrawOrder([&](RectTransform& rect, Canvas&) {
        if (shows) return;
        const GameObject& go = rect.gameObject();
        const Rect onScreen = rect.screenRect();
        if (&go == &element) laidOut = HasSize(onScreen) && screen.Contains(onScreen.center());
        if (laidOut && IsAtOrBelow(go, element) && DrawsPicture(go, onScreen, screen)) shows = true;
    });
    return shows;
}

}  // namespace engine
