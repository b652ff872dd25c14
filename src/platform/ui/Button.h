// Button: a clickable widget. Its click runs the listeners stored with it in data first, then the
// listeners code attached; code listeners are (object, member function) pairs, so attaching one
// twice keeps one. The event system clicks it when a press and release land on its raycast target
// (an Image on its object or below it). A button that is not interactable still receives the
// click and drops it, so a greyed-out button never lets a click through to what lies behind it;
// a disabled one is skipped like any disabled handler.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/RawValue.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Signal.h"
#include "platform/ui/EventSystem.h"

namespace engine {

// A listener stored in data: an operation of a component on an object of the same file.
struct PersistentCall {
    Ref<GameObject> target;
    std::string component;  // the type name; empty: the first component that has the operation
    std::string operation;
    RawValue argument;  // null for operations without an argument

    static void Reflect(RecordBuilder<PersistentCall>& r);
    // Runs it; a target that is gone or lacks the operation is one log line.
    void Invoke() const;
};

class Button final : public Behaviour, public IPointerClickHandler {
    PELLA_COMPONENT(Button, Behaviour)

public:
    bool interactable = true;
    std::vector<PersistentCall> onClickCalls;
    // Listeners in code, heard after the stored calls.
    Sink<> onClick() { return onClick_.sink(); }

    // A completed press and release over the button. Refused (false) while it is inactive, disabled
    // or not interactable.
    bool Click();

    void OnPointerClick(const PointerEventData& eventData) override;

private:
    Signal<> onClick_;
};

}  // namespace engine
