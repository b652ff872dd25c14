// The primary pointer (mouse or first touch) as the backend reports it each frame. Positions are
// screen pixels with the origin at the bottom left.
#pragma once

#include "platform/engine/Math.h"

namespace engine {

struct PointerState {
    Vector2 position{};
    bool held = false;
    bool pressedThisFrame = false;
    bool releasedThisFrame = false;
};

class InputState {
public:
    // The backend's report for the coming frame: where the pointer is and whether it is down.
    void Feed(Vector2 position, bool down) {
        pending_ = position;
        pendingDown_ = down;
    }
    // Applied at the start of a frame: derives pressed and released from the previous frame.
    void BeginFrame() {
        pointer_.pressedThisFrame = pendingDown_ && !pointer_.held;
        pointer_.releasedThisFrame = !pendingDown_ && pointer_.held;
        pointer_.held = pendingDown_;
        pointer_.position = pending_;
    }
    const PointerState& pointer() const { return pointer_; }
    Vector2 screenSize() const { return screenSize_; }
    void SetScreenSize(Vector2 size) { screenSize_ = size; }

private:
    PointerState pointer_;
    Vector2 pending_{};
    bool pendingDown_ = false;
    Vector2 screenSize_{1080, 2340};
};

// Reads of the running engine's input.
class Input {
public:
    static bool GetPointerDown();  // pressed this frame
    static bool GetPointer();      // held
    static bool GetPointerUp();    // released this frame
    static Vector2 pointerPosition();
    static Vector2 screenSize();
};

}  // namespace engine
