#include "platform/physics/Physics.h"

#include <cmath>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

namespace engine {

namespace {

float& At(Vector3& v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }
float At(const Vector3& v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

Vector3 Axis(int axis) {
    Vector3 v{};
    At(v, axis) = 1;
    return v;
}

// A zero scale anywhere in the chain flattens the box: nothing can enter it.
bool Collapsed(const Transform& t) {
    for (const Transform* o = &t; o; o = o->parent()) {
        const Vector3 s = o->localScale();
        if (s.x == 0 || s.y == 0 || s.z == 0) return true;
    }
    return false;
}

bool OnMask(int layer, std::int32_t mask) {
    return layer >= 0 && layer < Layers::kCount && ((static_cast<std::uint32_t>(mask) >> layer) & 1u);
}

}  // namespace

GameObject* RaycastHit::gameObject() const { return collider ? &collider->gameObject() : nullptr; }

bool Physics::RaycastBox(const Ray& ray, BoxCollider& box, RaycastHit& hit, float maxDistance) {
    if (!(maxDistance >= 0)) return false;
    float length = ray.direction.Magnitude();
    if (!(length > 0) || !std::isfinite(length) || !Finite(ray.origin)) return false;
    const Vector3 dir = ray.direction / length;

    // The transform chain is affine, so the ray parameter is the same in local and world space:
    // a local point at t is the image of the world point at world distance t.
    const Transform& t = box.transform();
    if (Collapsed(t)) return false;
    const Vector3 o = t.InverseTransformPoint(ray.origin) - box.center;
    const Vector3 d = t.InverseTransformPoint(ray.origin + dir) - t.InverseTransformPoint(ray.origin);
    if (!Finite(o) || !Finite(d)) return false;

    float tNear = -std::numeric_limits<float>::infinity();
    float tFar = std::numeric_limits<float>::infinity();
    int nearAxis = -1;
    for (int axis = 0; axis < 3; ++axis) {
        const float half = std::abs(At(box.size, axis)) * 0.5f;
        const float oa = At(o, axis);
        const float da = At(d, axis);
        if (da == 0) {
            if (oa < -half || oa > half) return false;
            continue;
        }
        float t1 = (-half - oa) / da;
        float t2 = (half - oa) / da;
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > tNear) {
            tNear = t1;
            nearAxis = axis;
        }
        if (t2 < tFar) tFar = t2;
        if (tNear > tFar) return false;
    }
    // tNear < 0: the origin is inside the box (or the box is behind it).
    if (nearAxis < 0 || tNear < 0 || tNear > maxDistance) return false;

    // The entered face's normal: the cross product of its two edges mapped to world space, which
    // stays exact under non-uniform scales where rotating the local normal would not.
    const Vector3 localPoint = o + d * tNear + box.center;
    const Vector3 u = Axis((nearAxis + 1) % 3), v = Axis((nearAxis + 2) % 3);
    const Vector3 wp = t.TransformPoint(localPoint);
    Vector3 normal =
        Vector3::Cross(t.TransformPoint(localPoint + u) - wp, t.TransformPoint(localPoint + v) - wp).Normalized();
    if (Vector3::Dot(normal, dir) > 0) normal = -normal;

    hit.collider = &box;
    hit.distance = tNear;
    hit.point = ray.origin + dir * tNear;
    hit.normal = normal;
    return true;
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, std::int32_t layerMask) {
    bool found = false;
    RaycastHit best;
    for (BoxCollider* box : FindObjectsOfType<BoxCollider>()) {
        if (!box->enabled() || !OnMask(box->gameObject().layer(), layerMask)) continue;
        RaycastHit candidate;
        if (!RaycastBox(ray, *box, candidate, maxDistance)) continue;
        if (!found || candidate.distance < best.distance) {
            best = candidate;
            found = true;
        }
    }
    if (found) hit = best;
    return found;
}

bool Physics::Raycast(const Ray& ray, float maxDistance, std::int32_t layerMask) {
    RaycastHit ignored;
    return Raycast(ray, ignored, maxDistance, layerMask);
}

}  // namespace engine
