// Shared by the user-interface tests: a canvas on the default screen and elements placed on it.
#pragma once

#include "platform/engine/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace engine::testing {

struct Placement {
    Vector2 anchorMin{0, 0};
    Vector2 anchorMax{0, 0};
    Vector2 pivot{0, 0};
    Vector2 position{};
    Vector2 size{100, 100};
};

inline RectTransform& Element(const char* name, GameObject& parent, const Placement& p, bool image = true) {
    GameObject* o = GameObject::Create(name, &parent.transform());
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = p.anchorMin;
    rt->anchorMax = p.anchorMax;
    rt->pivot = p.pivot;
    rt->SetAnchoredPosition(p.position);
    rt->sizeDelta = p.size;
    if (image) o->AddComponent<Image>();
    return *rt;
}

// A box with its bottom-left corner at (x, y) in the parent's rectangle.
inline Placement At(float x, float y, float w, float h) { return {{0, 0}, {0, 0}, {0, 0}, {x, y}, {w, h}}; }

inline GameObject& MakeCanvas(const char* name = "Canvas", int sortingOrder = 0) {
    GameObject* o = GameObject::Create(name);
    o->AddComponent<RectTransform>();
    o->AddComponent<Canvas>()->sortingOrder = sortingOrder;
    return *o;
}

}  // namespace engine::testing
