#include "platform/ui/EventSystem.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/StencilHoles.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/detail/SceneRevision.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace engine {

namespace {

bool Live(const Component& c) {
    if (auto* b = ComponentAs<Behaviour>(&c)) return b->isActiveAndEnabled();
    return c.gameObject().activeInHierarchy();
}

template <class H>
bool HasHandler(const GameObject& go) {
    for (const auto& c : go.components())
        if (dynamic_cast<H*>(c.get()) && Live(*c)) return true;
    return false;
}

// The receiver of an event about `from`: the nearest object upward with a live handler.
template <class H>
GameObject* FindReceiver(GameObject* from) {
    for (GameObject* o = from; o; o = o->parent())
        if (HasHandler<H>(*o)) return o;
    return nullptr;
}

// Calls every live handler of type H on the object. Handlers are collected first and re-checked
// before each call, since one handler may destroy or disable the next.
template <class H, class Call>
void Deliver(GameObject* target, Call call) {
    if (!target) return;
    std::vector<Ref<Component>> handlers;
    for (const auto& c : target->components())
        if (dynamic_cast<H*>(c.get())) handlers.emplace_back(c.get());
    for (const auto& ref : handlers) {
        Component* c = ref.Get();
        if (!c || !Live(*c)) continue;
        call(*dynamic_cast<H*>(c));
    }
}

float ScaleAt(GameObject* go) {
    if (!go) return 1;
    if (auto* rt = go->GetComponentInParent<RectTransform>())
        if (Canvas* c = rt->canvas()) return c->scaleFactor();
    if (auto* c = go->GetComponentInParent<Canvas>()) return c->rootCanvas()->scaleFactor();
    return 1;
}

float Length(Vector2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

}  // namespace

std::vector<GameObject*> UiRaycastAll(Vector2 screenPoint) {
    // Only images take rays, so the test reads the list of images rather than walking every
    // element. An image counts where the draw-order walk would meet it: on an object with a
    // rectangle, below a root canvas that is drawn. Its place in that walk is its canvas's place
    // among the drawn canvases, then scene order, which within one canvas is the walk's own.
    const std::vector<Canvas*> canvases = RootCanvasesInDrawOrder();
    auto rootCanvasOf = [](const GameObject& go) {
        Canvas* top = nullptr;
        for (const GameObject* o = &go; o; o = o->parent())
            if (Canvas* c = o->GetComponent<Canvas>()) top = c;
        return top;
    };
    auto inAHole = [&](const GameObject& go, const Canvas& canvas) {
        for (const StencilHole& hole : StencilHolesOf(go, canvas.scaleFactor()))
            if (hole.Contains(screenPoint)) return true;
        return false;
    };
    // Every element's rectangle builds on its parents'; each is worked out once in this test, and
    // its transform watched, so the event system knows when the answer may have changed.
    ScopedLayoutCache cache;
    std::vector<std::pair<int, GameObject*>> hits;
    for (Image* image : FindObjectsOfType<Image>()) {
        if (!image->raycastTarget || !image->isActiveAndEnabled()) continue;
        GameObject& go = image->gameObject();
        if (!hits.empty() && hits.back().second == &go) continue;  // another image of the same object
        const RectTransform* rect = go.GetComponent<RectTransform>();
        if (!rect || !rect->ContainsScreenPoint(screenPoint)) continue;
        // What a mask clips away is not there to be hit either, nor what a hole leaves out.
        if (auto clip = ClipRectOf(go); clip && !clip->Contains(screenPoint)) continue;
        Canvas* top = rootCanvasOf(go);
        const auto at = std::find(canvases.begin(), canvases.end(), top);
        if (at == canvases.end() || inAHole(go, *top)) continue;
        hits.emplace_back(static_cast<int>(at - canvases.begin()), &go);
    }
    std::stable_sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<GameObject*> topmostFirst;
    topmostFirst.reserve(hits.size());
    for (auto it = hits.rbegin(); it != hits.rend(); ++it) topmostFirst.push_back(it->second);
    return topmostFirst;
}

GameObject* UiRaycast(Vector2 screenPoint) {
    auto hits = UiRaycastAll(screenPoint);
    return hits.empty() ? nullptr : hits.front();
}

GameObject* ClickReceiverAt(Vector2 screenPoint) {
    GameObject* over = UiRaycast(screenPoint);
    GameObject* clicked = FindReceiver<IPointerClickHandler>(over);
    // The same capture as a real press: Down's receiver keeps the press, and only a release over
    // that very object clicks.
    GameObject* down = FindReceiver<IPointerDownHandler>(over);
    return down && down != clicked ? nullptr : clicked;
}

EventSystem* EventSystem::Current() {
    Engine* e = Engine::TryCurrent();
    return e ? e->GetSystem<EventSystem>() : nullptr;
}

EventSystem& InstallEventSystem(Engine& engine) {
    if (EventSystem* existing = engine.GetSystem<EventSystem>()) return *existing;
    return engine.AddSystem(std::make_unique<EventSystem>());
}

bool EventSystem::IsPointerOverUi() const { return !hovered_.empty() && hovered_.front(); }

void EventSystem::EarlyUpdate() {
    Engine* engine = Engine::TryCurrent();
    if (!engine) return;
    if (!sendEvents) {
        hovered_.clear();
        press_.Reset();
        drag_.Reset();
        pressed_ = dragging_ = false;
        hasLastPosition_ = false;
        hoverTested_ = false;
        data_ = {};
        return;
    }

    const PointerState& pointer = engine->input().pointer();
    const Vector2 position = pointer.position;
    data_.delta = hasLastPosition_ ? position - lastPosition_ : Vector2{};
    data_.position = position;
    lastPosition_ = position;
    hasLastPosition_ = true;

    // The hover test is most of what a frame with a still pointer costs. When the pointer has not
    // moved and nothing that decides what lies under it has changed since the last test, its
    // answer stands; a press or a release always tests afresh.
    // Of the transforms, only those of the rectangles the last test worked out count: the stage
    // moving under the interface changes nothing there.
    const HoverInputs inputs{position, engine->input().screenSize(), detail::SceneRevision::contents(),
                             Transform::watchedChangeCount()};
    const bool stillAnswered =
        hoverTested_ && inputs == hoverInputs_ && !pointer.pressedThisFrame && !pointer.releasedThisFrame;
    GameObject* over = stillAnswered ? (hovered_.empty() ? nullptr : hovered_.front().Get()) : UiRaycast(position);
    Ref<GameObject> overRef(over);
    data_.pointerCurrent = over;
    if (!stillAnswered) {
        // What the test saw, not what the enter and exit handlers may change next.
        hoverInputs_ = inputs;
        hoverTested_ = true;
        UpdateHover(over);
    }

    auto refresh = [&] {
        data_.pointerCurrent = overRef.Get();
        data_.pointerPress = press_.Get();
        data_.pointerDrag = drag_.Get();
        data_.dragging = dragging_;
    };

    if (pointer.pressedThisFrame) {
        over = overRef.Get();
        pressed_ = true;
        dragging_ = false;
        data_.pressPosition = position;
        GameObject* down = FindReceiver<IPointerDownHandler>(over);
        press_ = down ? down : FindReceiver<IPointerClickHandler>(over);
        drag_ = FindReceiver<IDragHandler>(over);
        refresh();
        Deliver<IPointerDownHandler>(down, [&](IPointerDownHandler& h) { h.OnPointerDown(data_); });
    } else if (pointer.held && pressed_) {
        GameObject* drag = drag_.Get();
        if (drag && !dragging_ && Length(position - data_.pressPosition) / ScaleAt(drag) > dragThreshold) {
            dragging_ = true;
            refresh();
            Deliver<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(data_); });
        }
        if (dragging_ && !(data_.delta == Vector2{})) {
            refresh();
            Deliver<IDragHandler>(drag_.Get(), [&](IDragHandler& h) { h.OnDrag(data_); });
        }
    } else if (pointer.releasedThisFrame && pressed_) {
        Release(overRef.Get());
    }
    refresh();
}

void EventSystem::UpdateHover(GameObject* over) {
    std::vector<Ref<GameObject>> chain;
    for (GameObject* o = over; o; o = o->parent()) chain.emplace_back(o);
    auto contains = [](const std::vector<Ref<GameObject>>& list, const Ref<GameObject>& r) {
        return std::find(list.begin(), list.end(), r) != list.end();
    };
    std::vector<Ref<GameObject>> old = std::move(hovered_);
    hovered_ = chain;
    for (const auto& r : old)
        if (r && !contains(chain, r))
            Deliver<IPointerExitHandler>(r.Get(), [&](IPointerExitHandler& h) { h.OnPointerExit(data_); });
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (*it && !contains(old, *it))
            Deliver<IPointerEnterHandler>(it->Get(), [&](IPointerEnterHandler& h) { h.OnPointerEnter(data_); });
}

void EventSystem::Release(GameObject* over) {
    Ref<GameObject> overRef(over);
    const bool dragged = dragging_;
    data_.pointerCurrent = over;
    data_.pointerPress = press_.Get();
    data_.pointerDrag = drag_.Get();
    data_.dragging = dragged;
    Deliver<IPointerUpHandler>(press_.Get(), [&](IPointerUpHandler& h) { h.OnPointerUp(data_); });

    GameObject* press = press_.Get();
    if (press && !dragged && FindReceiver<IPointerClickHandler>(overRef.Get()) == press) {
        data_.pointerCurrent = overRef.Get();
        data_.pointerPress = press;
        Deliver<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(data_); });
    }
    if (dragged) {
        data_.pointerCurrent = overRef.Get();
        data_.pointerPress = press_.Get();
        data_.pointerDrag = drag_.Get();
        Deliver<IEndDragHandler>(drag_.Get(), [&](IEndDragHandler& h) { h.OnEndDrag(data_); });
    }
    press_.Reset();
    drag_.Reset();
    pressed_ = false;
    dragging_ = false;
}

}  // namespace engine
