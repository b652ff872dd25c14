#include "platform/tween/Tween.h"

#include <memory>
#include <string>
#include <utility>

#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/detail/Track.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace engine {

namespace {

template <class V>
std::unique_ptr<detail::Track> TrackOf(Object* owner, std::function<V()> get, std::function<void(V)> set, V end) {
    return std::make_unique<detail::ValueTrack<V>>(Ref<Object>(owner), std::move(get), std::move(set), end);
}

// One axis of a position, read and written in world or local space. The getter and setter touch
// the transform only while it exists (the track checks first), so holding it raw is safe.
std::unique_ptr<detail::Track> AxisTrack(Transform* t, int axis, bool local, float end) {
    auto read = [t, local] { return local ? t->localPosition() : t->position(); };
    auto pick = [](Vector3& v, int a) -> float& { return a == 0 ? v.x : (a == 1 ? v.y : v.z); };
    return TrackOf<float>(
        t,
        [read, pick, axis] {
            Vector3 p = read();
            return pick(p, axis);
        },
        [t, read, pick, axis, local](float value) {
            Vector3 p = read();
            pick(p, axis) = value;
            local ? t->SetLocalPosition(p) : t->SetPosition(p);
        },
        end);
}

std::unique_ptr<detail::Track> PositionTrack(Transform* t, bool local, Vector3 end) {
    return TrackOf<Vector3>(
        t, [t, local] { return local ? t->localPosition() : t->position(); },
        [t, local](Vector3 p) { local ? t->SetLocalPosition(p) : t->SetPosition(p); }, end);
}

}  // namespace

TweenHandle Tween::Adopt(std::unique_ptr<detail::Track> track, float duration) {
    return TweenHandle(TweenManager::Current().Add(std::move(track), duration));
}

TweenHandle Tween::NoTarget(const char* what) {
    LogWarning(std::string("Tween::") + what + ": no target; nothing is tweened");
    return {};
}

TweenHandle Tween::Move(Transform* target, Vector3 end, float duration) {
    return target ? Adopt(PositionTrack(target, false, end), duration) : NoTarget("Move");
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
    return target ? Adopt(PositionTrack(target, true, end), duration) : NoTarget("LocalMove");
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
    return Adopt(
        TrackOf<Vector3>(
            target, [target] { return target->localScale(); }, [target](Vector3 s) { target->SetLocalScale(s); }, end),
        duration);
}

TweenHandle Tween::Scale(Transform* target, float end, float duration) {
    return Scale(target, Vector3{end, end, end}, duration);
}

TweenHandle Tween::Fill(Image* target, float end, float duration) {
    if (!target) return NoTarget("Fill");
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

bool Usable(bool hasGet, bool hasSet) {
    if (hasGet && hasSet) return true;
    LogWarning("Tween::To: a getter and a setter are needed; nothing is tweened");
    return false;
}

}  // namespace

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

TweenGroup Tween::Group() { return TweenGroup(TweenHandle(TweenManager::Current().Add(nullptr, 0))); }

}  // namespace engine
