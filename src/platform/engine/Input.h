// The primary pointer (mouse or first touch) as the backend reports it each frame. Positions are
// screen pixels with the origin at the bottom left.
#pragma once

#include <cstddef>
#include <vector>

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
    // The backend's report: where the pointer is and whether it is down. A backend may report
    // several times between frames; every change of the down state is kept, and frames take one
    // change each, so a press and release that both land before the next frame (a quick tap on a
    // touchpad) still make a pressed frame and then a released one.
    void Feed(Vector2 position, bool down) {
        latest_ = position;
        if (down == lastFedDown_) return;
        lastFedDown_ = down;
        if (changes_.size() >= kMaxQueuedChanges) changes_.erase(changes_.begin(), changes_.begin() + 2);
        changes_.push_back({position, down});
    }
    // Applied at the start of a frame: the next queued change of the down state at the position
    // it happened, or else the latest position with the pointer as it was.
    void BeginFrame() {
        Vector2 position = latest_;
        bool down = pointer_.held;
        if (!changes_.empty()) {
            position = changes_.front().position;
            down = changes_.front().down;
            changes_.erase(changes_.begin());
        }
        pointer_.pressedThisFrame = down && !pointer_.held;
        pointer_.releasedThisFrame = !down && pointer_.held;
        pointer_.held = down;
        pointer_.position = position;
    }
    const PointerState& pointer() const { return pointer_; }
    Vector2 screenSize() const { return screenSize_; }
    void SetScreenSize(Vector2 size) { screenSize_ = size; }

private:
    struct Change {
        Vector2 position;
        bool down;
    };
    // A stalled frame loop drops the oldest press and release rather than growing without end.
    static constexpr std::size_t kMaxQueuedChanges = 16;

    PointerState pointer_;
    Vector2 latest_{};
    bool lastFedDown_ = false;
    std::vector<Change> changes_;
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
