// Tween: what game code calls to animate a value over time (moves, scales, fills, colours, any
// value behind a getter and setter) and to group tweens that start together.
#pragma once

#include <concepts>
#include <functional>
#include <memory>

#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenGroup.h"
#include "platform/tween/TweenHandle.h"

namespace engine {

class Image;
class Text;
class Transform;

namespace detail {
class Track;
}  // namespace detail

// Anything with an anchored position on the canvas (the rectangle transform, when there is one).
template <class R>
concept AnchoredTarget = std::derived_from<R, Object> && requires(R& r, Vector2 v) {
    { r.anchoredPosition() } -> std::convertible_to<Vector2>;
    r.SetAnchoredPosition(v);
};

// Every tween starts playing at once: it waits its delay, captures its start value from the target
// (and its end, when relative) at the moment it starts, then moves from the start to the end value
// over `duration` seconds of game time with the default ease (kDefaultEase), once, and is killed
// when complete. Change any of that through the handle's setters.
//
// A tween lives no longer than its target: once the target (the component or, for To, the owner)
// is destroyed, the tween ends quietly at its next step, without its completion. A null target
// logs one line and returns an inactive handle.
//
// The tween manager is added to the running engine on first use.
class Tween {
public:
    Tween() = delete;

    // World position: all axes, or one axis with the others left as they are at each step.
    static TweenHandle Move(Transform* target, Vector3 end, float duration);
    static TweenHandle MoveX(Transform* target, float end, float duration);
    static TweenHandle MoveY(Transform* target, float end, float duration);
    static TweenHandle MoveZ(Transform* target, float end, float duration);
    // Position relative to the parent.
    static TweenHandle LocalMove(Transform* target, Vector3 end, float duration);
    static TweenHandle LocalMoveX(Transform* target, float end, float duration);
    static TweenHandle LocalMoveY(Transform* target, float end, float duration);
    static TweenHandle LocalMoveZ(Transform* target, float end, float duration);

    // Local scale; the float form is the same value on every axis (as end, or as offset when
    // relative).
    static TweenHandle Scale(Transform* target, Vector3 end, float duration);
    static TweenHandle Scale(Transform* target, float end, float duration);

    // An image's fill amount, from its current value (clamped to 0..1 as the image keeps it).
    static TweenHandle Fill(Image* target, float end, float duration);
    static TweenHandle Tint(Image* target, Color end, float duration);
    static TweenHandle Tint(Text* target, Color end, float duration);

    // Any value behind a getter and a setter. `get` is called when the tween starts, `set` on every
    // step; both only while `owner` exists, so they may use it freely. A null owner ties the tween
    // to nothing: then whatever the functions use must outlive the tween.
    static TweenHandle To(Object* owner, std::function<float()> get, std::function<void(float)> set, float end,
                          float duration);
    static TweenHandle To(Object* owner, std::function<Vector2()> get, std::function<void(Vector2)> set, Vector2 end,
                          float duration);
    static TweenHandle To(Object* owner, std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 end,
                          float duration);
    static TweenHandle To(Object* owner, std::function<Color()> get, std::function<void(Color)> set, Color end,
                          float duration);

    // A canvas element's anchored position, all of it or one axis.
    template <AnchoredTarget R>
    static TweenHandle AnchorPos(R* target, Vector2 end, float duration) {
        if (!target) return NoTarget("AnchorPos");
        return To(
            target, [target] { return Vector2(target->anchoredPosition()); },
            [target](Vector2 v) { target->SetAnchoredPosition(v); }, end, duration);
    }
    template <AnchoredTarget R>
    static TweenHandle AnchorPosX(R* target, float end, float duration) {
        if (!target) return NoTarget("AnchorPosX");
        return To(
            target, [target] { return Vector2(target->anchoredPosition()).x; },
            [target](float x) {
                target->SetAnchoredPosition({x, Vector2(target->anchoredPosition()).y});
            },
            end, duration);
    }
    template <AnchoredTarget R>
    static TweenHandle AnchorPosY(R* target, float end, float duration) {
        if (!target) return NoTarget("AnchorPosY");
        return To(
            target, [target] { return Vector2(target->anchoredPosition()).y; },
            [target](float y) {
                target->SetAnchoredPosition({Vector2(target->anchoredPosition()).x, y});
            },
            end, duration);
    }

    // An empty group; add tweens with Join.
    static TweenGroup Group();

private:
    // Logs that `what` was given no target; an inactive handle.
    static TweenHandle NoTarget(const char* what);
    // Hands the track to the running engine's tween manager.
    static TweenHandle Adopt(std::unique_ptr<detail::Track> track, float duration);
};

}  // namespace engine
