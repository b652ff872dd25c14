#include "platform/tween/Tween.h"

#include <memory>
#include <string>
#include <utility>

#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/detail/Track.h"
#include "platform/tween/detail/TransformTrack.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace engine {

namespace {

// V has to be named by callers that pass lambdas, because the compiler cannot deduce it from a
// lambda through std::function. The owner is held as a Ref, apart from whatever the two functions
// capture.
template <class V>
std::unique_ptr<detail::Track> TrackOf(Object* owner, std::function<V()> get, std::function<void(V)> set, V end) {
    return std::make_unique<detail::ValueTrack<V>>(Ref<Object>(owner), std::move(get), std::move(set), end);
}

std::unique_ptr<detail::Track> PositionTrack(Transform* t, bool local, int axis, Vector3 end) {
    using detail::TransformTrack;
    return std::make_unique<TransformTrack>(
        t, local ? TransformTrack::Value::LocalPosition : TransformTrack::Value::Position, axis, end);
}

// The end goes in the x component whichever axis is chosen: MoveY to 5 passes axis 1 with {5, 0,
// 0}. This has to match how TransformTrack reads its end for a single axis.
std::unique_ptr<detail::Track> AxisTrack(Transform* t, int axis, bool local, float end) {
    return PositionTrack(t, local, axis, {end, 0, 0});
}

}  // namespace

// The manager takes ownership of the track and the handle keeps just an id, so dropping the handle
// does not stop the tween.
TweenHandle Tween::Adopt(std::unique_ptr<detail::Track> track, float duration) {
    return TweenHandle(TweenManager::Current().Add(std::move(track), duration));
}

// The default handle has generation 0, which TweenManager::Owning rejects, so setters chained onto
// a failed call do nothing.
TweenHandle Tween::NoTarget(const char* what) {
    LogWarning(std::string("Tween::") + what + ": no target; nothing is tweened");
    return {};
}

TweenHandle Tween::Move(Transform* target, Vector3 end, float duration) {
    return target ? Adopt(PositionTrack(target, false, detail::TransformTrack::kAllAxes, end), duration)
                  : NoTarget("Move");
}
TweenHandle Tween::MoveX(Transform* target, float end, float duration) {
    return target ? Adopt(AxisTrack(target, 0, false, end), duration) : NoTarget("MoveX");
}
TweenHandle Tween::MoveY(Transform* target, float end, float duration) {
    return target ? Adopt(AxisTrack(target, 1, false, end), duration) : NoTarget("MoveY");
}
TweenHandle Tween::MoveZ(Transform* target, float end, float duration) {
    return target ? Adopt(AxisTrack(target, 2, false, end), duration) : NoTarget("MoveZ");
}
TweenHandle Tween::LocalMove(Transform* target, Vector3 end, float duration) {
    return target ? Adopt(PositionTrack(target, true, detail::TransformTrack::kAllAxes, end), duration)
                  : NoTarget("LocalMove");
}
TweenHandle Tween::LocalMoveX(Transform* target, float end, float duration) {
    return target ? Adopt(AxisTrack(target, 0, true, end), duration) : NoTarget("LocalMoveX");
}
TweenHandle Tween::LocalMoveY(Transform* target, float end, float duration) {
    return target ? Adopt(AxisTrack(target, 1, true, end), duration) : NoTarget("LocalMoveY");
}
TweenHandle Tween::LocalMoveZ(Transform* target, float end, float duration) {
    return target ? Adopt(AxisTrack(target, 2, true, end), duration) : NoTarget("LocalMoveZ");
}

TweenHandle Tween::Scale(Transform* target, Vector3 end, float duration) {
    if (!target) return NoTarget("Scale");
    using detail::TransformTrack;
    return Adopt(
        std::make_unique<TransformTrack>(target, TransformTrack::Value::LocalScale, TransformTrack::kAllAxes, end),
        duration);
}

// The null check and its log line come from the vector form. With SetRelative, an end of 0.5 takes
// a scale of (1, 2, 1) to (1.5, 2.5, 1.5).
TweenHandle Tween::Scale(Transform* target, float end, float duration) {
    return Scale(target, Vector3{end, end, end}, duration);
}

TweenHandle Tween::Fill(Image* target, float end, float duration) {
    if (!target) return NoTarget("Fill");
    // The lambdas hold a bare pointer, which is why the target is also passed as the track's
    // owner: the manager asks the track whether it is alive before it begins or applies it.
    return Adopt(
        TrackOf<float>(
            target, [target] { return target->fillAmount; }, [target](float v) { target->SetFillAmount(v); }, end),
        duration);
}

TweenHandle Tween::Tint(Image* target, Color end, float duration) {
    if (!target) return NoTarget("Tint");
    return Adopt(TrackOf<Color>(
                     target, [target] { return target->color; }, [target](Color c) { target->color = c; }, end),
                 duration);
}

TweenHandle Tween::Tint(Text* target, Color end, float duration) {
    if (!target) return NoTarget("Tint");
    return Adopt(TrackOf<Color>(
                     target, [target] { return target->color; }, [target](Color c) { target->color = c; }, end),
                 duration);
}

namespace {

// Calling an empty std::function throws, so both are checked before a track is built, not when a
// step first needs them.
bool Usable(bool hasGet, bool hasSet) {
    if (hasGet && hasSet) return true;
    LogWarning("Tween::To: a getter and a setter are needed; nothing is tweened");
    return false;
}

}  // namespace

// A null owner is let through, unlike a null target in the calls above, because it means a tween
// tied to no object.
TweenHandle Tween::To(Object* owner, std::function<float()> get, std::function<void(float)> set, float end,
                      float duration) {
    if (!Usable(get != nullptr, set != nullptr)) return {};
    return Adopt(TrackOf<float>(owner, std::move(get), std::move(set), end), duration);
}
TweenHandle Tween::To(Object* owner, std::function<Vector2()> get, std::function<void(Vector2)> set, Vector2 end,
                      float duration) {
    if (!Usable(get != nullptr, set != nullptr)) return {};
    return Adopt(TrackOf<Vector2>(owner, std::move(get), std::move(set), end), duration);
}
TweenHandle Tween::To(Object* owner, std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 end,
                      float duration) {
    if (!Usable(get != nullptr, set != nullptr)) return {};
    return Adopt(TrackOf<Vector3>(owner, std::move(get), std::move(set), end), duration);
}
TweenHandle Tween::To(Object* owner, std::function<Color()> get, std::function<void(Color)> set, Color end,
                      float duration) {
    if (!Usable(get != nullptr, set != nullptr)) return {};
    return Adopt(TrackOf<Color>(owner, std::move(get), std::move(set), end), duration);
}

TweenGroup Tween::Group() { return TweenGroup(TweenManager::Current().Add(nullptr, 0)); }

}  // namespace engine
