// The event system: turns the polled primary pointer into pointer events delivered to the
// user-interface element under it.
//
// Raycast targets are active objects carrying an enabled Image with raycastTarget set, laid out on
// an enabled root canvas, whose screen rectangle contains the point, outside any RectMask2D above
// them cuts away and outside the holes a "not equal" image leaves (StencilHoles.h): a press in a
// cut-out's hole reaches whatever shows through it. Of several, the topmost is the
// last in draw order (see Canvas): later siblings above earlier ones, children above parents,
// canvases with a higher sortingOrder above lower ones.
//
// Receivers. An event about a target object goes to the nearest object, from the target up through
// its parents, that has at least one active and enabled component implementing that event's
// handler interface; every such component on that object receives it, in component order.
// Enter and exit are the exception: they go to each object of the hovered chain (the target and
// its ancestors) that the pointer entered or left, so moving from a child onto its parent exits
// the child only.
//
// Frame by frame, in the engine's EarlyUpdate (after the frame's input is applied, before
// behaviours update). `over` is the topmost target under the pointer this frame; `press` and
// `drag` are the objects captured when the button went down. Steps run top to bottom:
//
//   | pointer this frame        | events, in order                                                   |
//   |---------------------------|--------------------------------------------------------------------|
//   | any                       | exit to the objects of the old hovered chain not in the new one    |
//   |                           | (deepest first), then enter to the new ones (outermost first)      |
//   | goes down                 | press := receiver of Down from `over` (falling back to the Click   |
//   |                           | receiver when nothing handles Down); Down to it; drag := receiver  |
//   |                           | of Drag from `over`; pressPosition := position                     |
//   | held, not yet dragging,   | BeginDrag to `drag`, then Drag to `drag` in the same frame         |
//   | moved > dragThreshold     |                                                                    |
//   | from pressPosition        |                                                                    |
//   | held, dragging, moved     | Drag to `drag`, wherever the pointer now is                        |
//   | goes up                   | Up to `press`; Click to `press` if it is also the Click receiver   |
//   |                           | from `over` and no drag began; EndDrag to `drag` if dragging;      |
//   |                           | press and drag released                                            |
//   | up, not moving            | nothing beyond hover                                               |
//
// So a press captures the pointer: Drag, Up and EndDrag stay with the objects where the press
// began even after the pointer leaves them, a click needs the release over the element that was
// pressed, and a drag is never also a click. Hover keeps tracking the pointer during a drag
// (enter and exit still fire), and a release does not exit: the pointer behaves like a mouse, so
// "the pointer enters X" is simply moving it over X without pressing. The threshold is in canvas
// units of the pressed target's canvas; "moved" compares this frame's position with last frame's.
//
// Only the polled state is read (InputState::pointer), so automation drives it by feeding pointer
// positions and button states before frames.
//
// While the pointer stands still the hover test is not repeated until something it depends on
// changes: an object, component, activation, enabling or parent in any loaded scene, a transform,
// or the screen size. Layout and raycast fields written directly (sizeDelta, anchors, pivot,
// raycastTarget, a canvas's sorting) count from the next such change or pointer movement; a press
// or release always tests afresh. UiRaycast itself always tests. A handler may destroy or deactivate objects; events
// then stop reaching them (captured objects that are gone or inactive are skipped, not replaced).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/EngineSystem.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace engine {

class Engine;
class GameObject;

// What a handler is told. Positions are screen pixels (origin bottom left); object pointers are
// valid for the duration of the call.
struct PointerEventData {
    Vector2 position{};
    // Movement since the previous frame.
    Vector2 delta{};
    // Where the button went down (the current press, or the last one).
    Vector2 pressPosition{};
    // The object that received Down (or will receive Click); null outside a press.
    GameObject* pointerPress = nullptr;
    // The object that receives the drag events; null when nothing under the press handles Drag.
    GameObject* pointerDrag = nullptr;
    // The topmost raycast target under the pointer this frame, or null.
    GameObject* pointerCurrent = nullptr;
    // A drag has begun and the button is still held (true in BeginDrag, Drag and EndDrag).
    bool dragging = false;
};

// Handler interfaces. Implement them on a component (next to Behaviour as a base); the event
// system finds them by type and delivers only to components that are active and enabled.
class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(const PointerEventData& eventData) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(const PointerEventData& eventData) = 0;
};
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& eventData) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& eventData) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& eventData) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& eventData) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& eventData) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(const PointerEventData& eventData) = 0;
};

class EventSystem final : public EngineSystem {
public:
    // In canvas units (reference pixels).
    float dragThreshold = 10;
    // Off: no events are sent and any press or drag in progress is dropped without Up or EndDrag.
    bool sendEvents = true;

    void EarlyUpdate() override;

    // The running engine's event system, or null when none was installed.
    static EventSystem* Current();

    // Whether the pointer was over a raycast target in this frame's pass; what the stage's tap
    // handling can check to leave taps on the user interface alone.
    bool IsPointerOverUi() const;
    // The state as of the last pass.
    const PointerEventData& pointerData() const { return data_; }

private:
    void UpdateHover(GameObject* over);
    void Release(GameObject* over);

    // What decides the hover test's answer, as of the last test.
    struct HoverInputs {
        Vector2 position;
        Vector2 screen;
        std::uint64_t scene = 0;       // SceneRevision::contents()
        std::uint64_t transforms = 0;  // Transform::watchedChangeCount()
        bool operator==(const HoverInputs&) const = default;
    };

    PointerEventData data_;
    HoverInputs hoverInputs_;
    bool hoverTested_ = false;
    std::vector<Ref<GameObject>> hovered_;  // the hovered chain, target first
    Ref<GameObject> press_;
    Ref<GameObject> drag_;
    bool pressed_ = false;
    bool dragging_ = false;
    bool hasLastPosition_ = false;
    Vector2 lastPosition_{};
};

// Adds the event system to an engine; its place among the systems fixes its order.
EventSystem& InstallEventSystem(Engine& engine);

// The topmost raycast target's object under a screen point, or null. Works with or without an
// installed event system.
GameObject* UiRaycast(Vector2 screenPoint);
// Every raycast target under the point, topmost first.
std::vector<GameObject*> UiRaycastAll(Vector2 screenPoint);
// The object that a press and a release at the point, with no drag between, would click: the
// Click receiver of the topmost raycast target there, unless a Down handler below it takes the
// press first. Null when such a press clicks nothing.
GameObject* ClickReceiverAt(Vector2 screenPoint);

}  // namespace engine
