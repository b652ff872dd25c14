// TweenHandle: game code's hold on one running tween, for configuring and controlling it.
#pragma once

#include "platform/tween/Ease.h"
#include "platform/tween/TweenControls.h"

namespace engine {

// How a tween with more than one loop starts its next loop: from its start again, or by playing
// the previous loop backwards.
enum class LoopType { Restart, Yoyo };

// A weak value handle. Once the tween is killed (by Kill, by auto-kill after completing, or because
// its target was destroyed) the handle reads as inactive and every call on it does nothing, so it
// is safe to keep in a field for as long as one likes. A default-made handle is such a handle too.
//
// Ease, delay, loops and snapping are read on every step, so changing them later moves the tween
// to where the new settings put it. Relative is read once, when the tween starts. The settings and
// controls a group has as well are TweenControls'.
class TweenHandle : public TweenControls<TweenHandle> {
public:
    TweenHandle() = default;

    TweenHandle SetEase(Ease ease) const;
    // count loops (at least 1), or -1 for endless loops, which never complete.
    TweenHandle SetLoops(int count, LoopType type = LoopType::Restart) const;
    // The end value is an offset from where the target is when the tween starts.
    TweenHandle SetRelative(bool relative = true) const;
    // Written values are rounded to whole units.
    TweenHandle SetSnapping(bool snapping = true) const;

private:
    friend class Tween;
    friend class TweenGroup;
    explicit TweenHandle(TweenId id) : TweenControls(id) {}
};

}  // namespace engine
