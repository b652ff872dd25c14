#include "platform/ui/EventSystem.h"
#include "platform/ui/RectMask2D.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace engine {

namespace {

bool Live(const Component& c) {
    if (auto* b = dynamic_cast<const Behaviour*>(&c)) return b->isActiveAndEnabled();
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

bool IsRaycastTarget(const GameObject& go) {
    for (const auto& c : go.components()) {
        auto* image = dynamic_cast<const Image*>(c.get());
        if (image && image->raycastTarget && image->isActiveAndEnabled()) return true;
    }
    return false;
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
    std::vector<GameObject*> hits;
    ForEachUiElementInDrawOrder([&](RectTransform& element, Canvas&) {
        if (!IsRaycastTarget(element.gameObject()) || !element.ContainsScreenPoint(screenPoint)) return;
        // What a mask clips away is not there to be hit either.
        if (auto clip = ClipRectOf(element.gameObject()); clip && !clip->Contains(screenPoint)) return;
        hits.push_back(&element.gameObject());
    });
    std::reverse(hits.begin(), hits.end());
    return hits;
}

GameObject* UiRaycast(Vector2 screenPoint) {
    auto hits = UiRaycastAll(screenPoint);
    return hits.empty() ? nullptr : hits.front();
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
        data_ = {};
        return;
    }

    const PointerState& pointer = engine->input().pointer();
    const Vector2 position = pointer.position;
    data_.delta = hasLastPosition_ ? position - lastPosition_ : Vector2{};
    data_.position = position;
    lastPosition_ = position;
    hasLastPosition_ = true;

    GameObject* over = UiRaycast(position);
    Ref<GameObject> overRef(over);
    data_.pointerCurrent = over;
    UpdateHover(over);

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
