// Track: how a tween reads and writes its target's value, and the object it is tied to.
#pragma once

#include <cmath>
#include <functional>
#include <utility>

#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/detail/SmallObjectPool.h"

namespace engine::detail {

// The arithmetic a tweened value needs, for each value type a tween can carry.
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
inline Vector2 Lerp(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
inline Vector3 Lerp(Vector3 a, Vector3 b, float t) { return Vector3::Lerp(a, b, t); }
inline Color Lerp(Color a, Color b, float t) { return Color::Lerp(a, b, t); }

inline float Offset(float a, float by) { return a + by; }
inline Vector2 Offset(Vector2 a, Vector2 by) { return a + by; }
inline Vector3 Offset(Vector3 a, Vector3 by) { return a + by; }
inline Color Offset(Color a, Color by) { return {a.r + by.r, a.g + by.g, a.b + by.b, a.a + by.a}; }

inline float Round(float v) { return std::round(v); }
inline Vector2 Round(Vector2 v) { return {std::round(v.x), std::round(v.y)}; }
inline Vector3 Round(Vector3 v) { return {std::round(v.x), std::round(v.y), std::round(v.z)}; }
inline Color Round(Color v) { return {std::round(v.r), std::round(v.g), std::round(v.b), std::round(v.a)}; }

// Tracks and their tweens come from the small-object pool: a burst of tweens made together is
// stepped together, and lies together in memory.
class Track {
public:
    PELLA_POOLED_ALLOCATION(SmallObjectPool::Shared())
    // A null owner ties the tween to nothing: it lives until it ends or is killed.
    explicit Track(Ref<Object> owner) : owner_(owner), owned_(owner.Get() != nullptr) {}
    virtual ~Track() = default;
    Track(const Track&) = delete;
    Track& operator=(const Track&) = delete;

    bool Alive() const { return !owned_ || owner_.Get() != nullptr; }

    // Captures the start value from the target, and the end value from the offset when relative.
    // Called once, when the tween starts; only while Alive.
    virtual void Begin(bool relative) = 0;
    // Writes the value at `share` of the way (0 exactly the start, 1 exactly the end). Only while
    // Alive and after Begin.
    virtual void Apply(float share, bool snap) = 0;

private:
    Ref<Object> owner_;
    bool owned_;
};

template <class V>
class ValueTrack final : public Track {
public:
    ValueTrack(Ref<Object> owner, std::function<V()> get, std::function<void(V)> set, V end)
        : Track(owner), get_(std::move(get)), set_(std::move(set)), end_(end) {}

    void Begin(bool relative) override {
        from_ = get_();
        to_ = relative ? Offset(from_, end_) : end_;
    }

    void Apply(float share, bool snap) override {
        V v = share == 0 ? from_ : share == 1 ? to_ : Lerp(from_, to_, share);
        set_(snap ? Round(v) : v);
    }

private:
    std::function<V()> get_;
    std::function<void(V)> set_;
    V end_;  // the end value, or the offset to it when relative
    V from_{}, to_{};
};

}  // namespace engine::detail
