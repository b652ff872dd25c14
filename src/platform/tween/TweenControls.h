// What a tween and a group of tweens are configured and controlled with, written once for both.
#pragma once

#include <cstdint>
#include <functional>

namespace engine {

// Which tween manager a tween lives in (managers are numbered across engine instances, so a handle
// kept from an earlier engine never matches a tween of a later one), its slot and the slot's
// generation when the tween was made. A group is a tween of the manager as well.
struct TweenId {
    std::uint32_t manager = 0;
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
};

// The setters return the handle (a TweenHandle or a TweenGroup), so they chain at creation:
//   Tween::MoveX(&t, 3, 1).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
// Every call on a handle whose tween is gone does nothing.
template <class Handle>
class TweenControls {
public:
    // Seconds of waiting before the first loop (a group: before any member starts). Rewind makes
    // the tween wait them again.
    Handle SetDelay(float seconds) const;
    // On by default: the tween is killed right after it completes (a group: with its members).
    // Off: it stays, complete and not playing, and can be rewound and played again.
    Handle SetAutoKill(bool autoKill) const;
    // Steps with real time instead of game time, so time scale 0 does not hold it.
    Handle SetUnscaled(bool unscaled = true) const;
    // Runs once each time the tween completes (after its last loop); never when it is killed
    // without completing or when its target is destroyed. It may make, kill or rewind any tween,
    // itself included.
    Handle OnComplete(std::function<void()> callback) const;

    void Play() const;
    void Pause() const;
    // Back to the start values, the delay to be waited again, paused until Play. Values captured
    // when the tween first started are kept, so a relative tween returns to where it first began.
    void Rewind() const;
    // Ends the tween (a group: with every member). With complete, first puts the target at its
    // final value and runs the completion, unless the tween has already completed (a group: its
    // unfinished members complete first, then the group's completion runs).
    void Kill(bool complete = false) const;

    // Not killed: running, waiting, paused, or complete with auto-kill off.
    bool IsActive() const;
    // Active, not paused and not complete.
    bool IsPlaying() const;

protected:
    TweenControls() = default;
    explicit TweenControls(TweenId id) : id_(id) {}
    const Handle& self() const { return static_cast<const Handle&>(*this); }

    TweenId id_;
};

class TweenHandle;
class TweenGroup;
extern template class TweenControls<TweenHandle>;
extern template class TweenControls<TweenGroup>;

}  // namespace engine
