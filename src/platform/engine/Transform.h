// Transform: an object's place in the hierarchy and in space (local position, rotation and scale
// relative to its parent).
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/detail/SmallObjectPool.h"

namespace engine {

class Scene;

class Transform final : public Component {
    PELLA_COMPONENT(Transform, Component)

public:
    PELLA_POOLED_ALLOCATION(::engine::detail::SmallObjectPool::Own<Transform>())

    Transform* parent() const;
    // Moves the object under a new parent (null: the root of its scene). With worldPositionStays
    // the world position, rotation and scale are kept; otherwise the local values are.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    int childCount() const;
    Transform* GetChild(int index) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    // A descendant by name, or by a path of names separated by '/'.
    Transform* Find(std::string_view path) const;
    Transform* root();

    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p) {
        Changed(!(localPosition_ == p));
        localPosition_ = p;
    }
    Quaternion localRotation() const { return localRotation_; }
    void SetLocalRotation(Quaternion q) {
        Changed(!(localRotation_ == q));
        localRotation_ = q;
    }
    Vector3 localEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 s) {
        Changed(!(localScale_ == s));
        localScale_ = s;
    }

    Vector3 position() const;
    void SetPosition(Vector3 world);
    Quaternion rotation() const;
    void SetRotation(Quaternion world);
    Vector3 lossyScale() const;

    // The transform's placement in the world as one affine map: a local point p lands at
    // origin + x * p.x + y * p.y + z * p.z. It is worked out once and kept until any transform
    // changes, so a pass that places many points of one hierarchy (a frame's drawing) walks each
    // parent chain once. It may differ from TransformPoint in the last bits of a float, so it is
    // for drawing; what the game decides goes through TransformPoint.
    struct WorldFrame {
        Vector3 x, y, z, origin;
        Vector3 Apply(Vector3 p) const { return origin + x * p.x + y * p.y + z * p.z; }
    };
    const WorldFrame& worldFrame() const;

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }

    // Grows with every change of any transform's local values or parent (setting a value it
    // already has is no change). A cache of world placements (the ray casts' box frames) keeps the
    // count it was made at and is stale once the count has moved on. It only ever grows, so it
    // needs no reset between engines.
    static std::uint64_t changeCount() { return changeCount_; }
    // The same count for the transforms somebody watches: a cache that depends on a few of them
    // (the user interface's elements) marks those, and ignores the rest of the scene moving.
    void Watch() { watched_ = true; }
    static std::uint64_t watchedChangeCount() { return watchedChangeCount_; }

private:
    void Changed(bool changed) {
        if (!changed) return;
        ++changeCount_;
        if (watched_) ++watchedChangeCount_;
    }
    static std::vector<std::unique_ptr<GameObject>>& Siblings(Scene& scene, GameObject* parent);

    Vector3 localPosition_{};
    Quaternion localRotation_{};
    Vector3 localScale_ = Vector3::One();
    bool watched_ = false;
    mutable WorldFrame worldFrame_{};
    mutable std::uint64_t worldFrameCount_ = 0;  // the change count worldFrame_ was worked out at

    static inline std::uint64_t changeCount_ = 1;
    static inline std::uint64_t watchedChangeCount_ = 1;
};

}  // namespace engine
