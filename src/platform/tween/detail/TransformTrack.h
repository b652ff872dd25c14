// TransformTrack: the track of the tweens that move and scale a transform.
#pragma once

#include "platform/engine/Transform.h"
#include "platform/tween/detail/Track.h"

namespace engine::detail {

// The commonest tweens by far: it writes the transform directly, with none of the indirection of
// a getter and setter pair. The target is held raw: the track checks the owner (the same
// transform) before every call.
class TransformTrack final : public Track {
public:
    enum class Value { Position, LocalPosition, LocalScale };
    static constexpr int kAllAxes = -1;

    // axis 0, 1 or 2 tweens that coordinate alone (from `end.x`), reading the others anew at each
    // step; kAllAxes tweens the whole vector.
    TransformTrack(Transform* target, Value value, int axis, Vector3 end)
        : Track(Ref<Object>(target)), target_(target), value_(value), axis_(axis), end_(end) {}

    void Begin(bool relative) override {
        Vector3 now = Read();
        if (axis_ == kAllAxes) {
            from_ = now;
            to_ = relative ? now + end_ : end_;
        } else {
            from_.x = Pick(now, axis_);
            to_.x = relative ? from_.x + end_.x : end_.x;
        }
    }

    void Apply(float share, bool snap) override {
        if (axis_ == kAllAxes) {
            const Vector3 v = share == 0 ? from_ : share == 1 ? to_ : Vector3::Lerp(from_, to_, share);
            Write(snap ? Round(v) : v);
        } else {
            const float v = share == 0 ? from_.x : share == 1 ? to_.x : Lerp(from_.x, to_.x, share);
            Vector3 now = Read();
            Pick(now, axis_) = snap ? Round(v) : v;
            Write(now);
        }
    }

private:
    static float& Pick(Vector3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

    Vector3 Read() const {
        switch (value_) {
            case Value::Position:
                return target_->position();
            case Value::LocalPosition:
                return target_->localPosition();
            case Value::LocalScale:
                break;
        }
        return target_->localScale();
    }

    void Write(Vector3 v) {
        switch (value_) {
            case Value::Position:
                return target_->SetPosition(v);
            case Value::LocalPosition:
                return target_->SetLocalPosition(v);
            case Value::LocalScale:
                break;
        }
        target_->SetLocalScale(v);
    }

    Transform* target_;
    Value value_;
    int axis_;
    Vector3 from_{}, to_{};  // for one axis, in x
    Vector3 end_;            // the end value, or the offset to it when relative; for one axis, in x
};

}  // namespace engine::detail
