// TweenHandle: game code's hold on one running tween, for configuring and controlling it.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/tween/Ease.h"

namespace engine {

// How a tween with more than one loop starts its next loop: from its start again, or by playing
// the previous loop backwards.
enum class LoopType { Restart, Yoyo };

// Which tween manager a tween lives in (managers are numbered across engine instances, so a handle
// kept from an earlier engine never matches a tween of a later one), its slot and the slot's
// generation when the tween was made.
struct TweenId {
    std::uint32_t manager = 0;
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
};

// A weak value handle. Once the tween is killed (by Kill, by auto-kill after completing, or because
// its target was destroyed) the handle reads as inactive and every call on it does nothing, so it
// is safe to keep in a field for as long as one likes. A default-made handle is such a handle too.
//
// The setters return the handle so they chain at creation:
//   Tween::MoveX(&t, 3, 1).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
// Ease, delay, loops and snapping are read on every step, so changing them later moves the tween
// to where the new settings put it. Relative is read once, when the tween starts.
class TweenHandle {
public:
    TweenHandle() = default;

    TweenHandle SetEase(Ease ease) const;
    // Seconds of waiting before the first loop. Rewind makes the tween wait them again.
    TweenHandle SetDelay(float seconds) const;
    // count loops (at least 1), or -1 for endless loops, which never complete.
    TweenHandle SetLoops(int count, LoopType type = LoopType::Restart) const;
    // The end value is an offset from where the target is when the tween starts.
    TweenHandle SetRelative(bool relative = true) const;
    // Written values are rounded to whole units.
    TweenHandle SetSnapping(bool snapping = true) const;
    // On by default: the tween is killed right after it completes. Off: it stays, complete and not
    // playing, and can be rewound and played again.
    TweenHandle SetAutoKill(bool autoKill) const;
    // Steps with real time instead of game time, so time scale 0 does not hold it.
    TweenHandle SetUnscaled(bool unscaled = true) const;
    // Runs once each time the tween completes (after its last loop); never when it is killed
    // without completing or when its target is destroyed. It may make, kill or rewind any tween,
    // itself included.
    TweenHandle OnComplete(std::function<void()> callback) const;

    void Play() const;
    void Pause() const;
    // Back to the start values, the delay to be waited again, paused until Play. Values captured
    // when the tween first started are kept, so a relative tween returns to where it first began.
    void Rewind() const;
    // Ends the tween. With complete, first puts the target at its final value and runs the
    // completion, unless the tween has already completed.
    void Kill(bool complete = false) const;

    // Not killed: running, waiting, paused, or complete with auto-kill off.
    bool IsActive() const;
    // Active, not paused and not complete.
    bool IsPlaying() const;

private:
    friend class Tween;
    friend class TweenGroup;
    friend class TweenManager;
    explicit TweenHandle(TweenId id) : id_(id) {}

    TweenId id_;
};

}  // namespace engine
