// Transform: an object's place in the hierarchy and in space (local position, rotation and scale
// relative to its parent).
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace engine {

class Scene;

class Transform final : public Component {
    PELLA_COMPONENT(Transform, Component)

public:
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
        localPosition_ = p;
        ++changeCount_;
    }
    Quaternion localRotation() const { return localRotation_; }
    void SetLocalRotation(Quaternion q) {
        localRotation_ = q;
        ++changeCount_;
    }
    Vector3 localEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 s) {
        localScale_ = s;
        ++changeCount_;
    }

    Vector3 position() const;
    void SetPosition(Vector3 world);
    Quaternion rotation() const;
    void SetRotation(Quaternion world);
    Vector3 lossyScale() const;

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }

    // Grows with every change of any transform's local values or parent. A cache of world
    // placements (the ray casts' box frames) keeps the count it was made at and is stale once the
    // count has moved on. It only ever grows, so it needs no reset between engines.
    static std::uint64_t changeCount() { return changeCount_; }

private:
    static std::vector<std::unique_ptr<GameObject>>& Siblings(Scene& scene, GameObject* parent);

    Vector3 localPosition_{};
    Quaternion localRotation_{};
    Vector3 localScale_ = Vector3::One();

    static inline std::uint64_t changeCount_ = 1;
};

}  // namespace engine
