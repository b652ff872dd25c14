// The primary pointer (mouse or first touch) as the backend reports it each frame, and the keys
// pressed since the last frame. Positions are screen pixels with the origin at the bottom left.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"

namespace engine {

// The keys a backend reports: the function keys and the few others the designer tools answer to.
enum class Key { F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12, Escape, Up, Down, Enter };

// "F1" ... "F12", "Escape", "Up", "Down", "Enter"; nothing for any other text.
std::optional<Key> KeyFromName(std::string_view name);
const char* KeyName(Key key);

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
        keysDown_ = std::move(keysFed_);
        keysFed_.clear();
    }
    // A key went down (held keys repeating are not reported again). Every press before a frame
    // counts in that frame, once.
    void FeedKey(Key key) {
        if (keysFed_.size() < kMaxQueuedKeys) keysFed_.push_back(key);
    }
    // The frame's press, if any, is taken by whoever asks first (an overlay over the stage);
    // everyone after sees no press.
    bool ClaimPress() {
        if (!pointer_.pressedThisFrame) return false;
        pointer_.pressedThisFrame = false;
        return true;
    }
    bool KeyDown(Key key) const {
        for (Key k : keysDown_)
            if (k == key) return true;
        return false;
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
    static constexpr std::size_t kMaxQueuedKeys = 16;

    PointerState pointer_;
    Vector2 latest_{};
    bool lastFedDown_ = false;
    std::vector<Change> changes_;
    std::vector<Key> keysFed_;
    std::vector<Key> keysDown_;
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
    // The key went down since the previous frame.
    static bool GetKeyDown(Key key);
};

}  // namespace engine
