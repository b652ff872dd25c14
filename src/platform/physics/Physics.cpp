#include "platform/physics/Physics.h"

#include <cmath>
#include <utility>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Statics.h"
#include "platform/engine/Transform.h"

namespace engine {

namespace {

// ---------------------------------------------------------------------------------------------
// The list of colliders the casts consider

// Emptied with every new engine, as the colliders it pointed at belong to the old one.
std::vector<BoxCollider*>& Listed() {
    static std::vector<BoxCollider*> listed;
    static const bool registered = [] {
        StaticRegistry::Get().Add(
            "Physics.enabledColliders", [] { listed.clear(); },
            [](ValueWriter& w) { w.Integer(static_cast<std::int64_t>(listed.size())); });
        return true;
    }();
    (void)registered;
    return listed;
}

bool OnMask(int layer, std::int32_t mask) {
    return layer >= 0 && layer < Layers::kCount && ((static_cast<std::uint32_t>(mask) >> layer) & 1u);
}

// Whether a comes before b in the order of the loaded scenes' hierarchies (depth first). Only
// asked when two boxes are hit at exactly the same distance, so it may walk.
bool BeforeInSceneOrder(GameObject& a, GameObject& b) {
    std::vector<GameObject*> pathA, pathB;
    for (Transform* t = &a.transform(); t; t = t->parent()) pathA.push_back(&t->gameObject());
    for (Transform* t = &b.transform(); t; t = t->parent()) pathB.push_back(&t->gameObject());
    GameObject* rootA = pathA.back();
    GameObject* rootB = pathB.back();
    if (rootA != rootB) {
        for (Scene* scene : Engine::Current().loadedScenes()) {
            for (const auto& root : scene->roots()) {
                if (root.get() == rootA) return true;
                if (root.get() == rootB) return false;
            }
        }
        return false;
    }
    // Walk down from the shared root to where the paths part.
    auto ia = pathA.rbegin(), ib = pathB.rbegin();
    while (ia != pathA.rend() && ib != pathB.rend() && *ia == *ib) ++ia, ++ib;
    if (ia == pathA.rend()) return true;  // a is an ancestor of b: a comes first
    if (ib == pathB.rend()) return false;
    return (*ia)->transform().GetSiblingIndex() < (*ib)->transform().GetSiblingIndex();
}

// ---------------------------------------------------------------------------------------------
// Small double-precision helpers

struct D3 {
    double v[3];
};

D3 Rotate(const Quaternion& q, const D3& p) {
    // The engine's rotation of a vector by a quaternion (Math.cpp), in double precision.
    const double ux = q.x, uy = q.y, uz = q.z, w = q.w;
    const double tx = 2 * (uy * p.v[2] - uz * p.v[1]);
    const double ty = 2 * (uz * p.v[0] - ux * p.v[2]);
    const double tz = 2 * (ux * p.v[1] - uy * p.v[0]);
    return {{p.v[0] + w * tx + (uy * tz - uz * ty), p.v[1] + w * ty + (uz * tx - ux * tz),
             p.v[2] + w * tz + (ux * ty - uy * tx)}};
}

// The world placement of a transform chain: world = A * local + t.
struct Affine {
    double a[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    double t[3] = {0, 0, 0};
};

Affine WorldOf(const Transform& tr) {
    Affine parent;
    if (const Transform* p = tr.parent()) parent = WorldOf(*p);
    // This level: rotation times scale, then its position.
    const Vector3 s = tr.localScale();
    const Quaternion q = tr.localRotation();
    double local[3][3];
    const double scale[3] = {s.x, s.y, s.z};
    for (int c = 0; c < 3; ++c) {
        D3 e{{0, 0, 0}};
        e.v[c] = 1;
        const D3 r = Rotate(q, e);
        for (int row = 0; row < 3; ++row) local[row][c] = r.v[row] * scale[c];
    }
    const Vector3 lp = tr.localPosition();
    const double pos[3] = {lp.x, lp.y, lp.z};
    Affine out;
    for (int row = 0; row < 3; ++row) {
        for (int c = 0; c < 3; ++c) {
            out.a[row][c] = 0;
            for (int k = 0; k < 3; ++k) out.a[row][c] += parent.a[row][k] * local[k][c];
        }
        out.t[row] = parent.t[row];
        for (int k = 0; k < 3; ++k) out.t[row] += parent.a[row][k] * pos[k];
    }
    return out;
}

// A zero scale anywhere in the chain flattens the box: nothing can enter it.
bool Collapsed(const Transform& t) {
    for (const Transform* o = &t; o; o = o->parent()) {
        const Vector3 s = o->localScale();
        if (s.x == 0 || s.y == 0 || s.z == 0) return true;
    }
    return false;
}

template <class FrameT>
void MakeFrame(const Transform& tr, FrameT& f) {
    f.madeAt = Transform::changeCount();
    f.collapsed = Collapsed(tr);
    if (f.collapsed) return;
    const Affine w = WorldOf(tr);
    const auto& a = w.a;
    for (int i = 0; i < 3; ++i)
        for (int row = 0; row < 3; ++row) f.axes[i][row] = a[row][i];
    // The inverse of the 3x3 part by its adjugate.
    const double c00 = a[1][1] * a[2][2] - a[1][2] * a[2][1];
    const double c01 = a[1][2] * a[2][0] - a[1][0] * a[2][2];
    const double c02 = a[1][0] * a[2][1] - a[1][1] * a[2][0];
    const double det = a[0][0] * c00 + a[0][1] * c01 + a[0][2] * c02;
    if (!(std::abs(det) > 0) || !std::isfinite(det)) {
        f.collapsed = true;
        return;
    }
    const double inv = 1.0 / det;
    double m[3][3];
    m[0][0] = c00 * inv;
    m[0][1] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) * inv;
    m[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) * inv;
    m[1][0] = c01 * inv;
    m[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) * inv;
    m[1][2] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) * inv;
    m[2][0] = c02 * inv;
    m[2][1] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) * inv;
    m[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) * inv;
    for (int row = 0; row < 3; ++row) {
        f.toLocalOffset[row] = 0;
        for (int k = 0; k < 3; ++k) {
            f.toLocal[row][k] = m[row][k];
            f.toLocalOffset[row] -= m[row][k] * w.t[k];
        }
    }
}

}  // namespace

void Physics::List(BoxCollider& box) {
    auto& listed = Listed();
    if (box.listIndex_ < listed.size() && listed[box.listIndex_] == &box) return;
    box.listIndex_ = listed.size();
    box.frame_.madeAt = 0;
    listed.push_back(&box);
}

void Physics::Unlist(BoxCollider& box) {
    auto& listed = Listed();
    const std::size_t i = box.listIndex_;
    box.listIndex_ = BoxCollider::kNotListed;
    if (i >= listed.size() || listed[i] != &box) return;
    // Order in the list does not matter: ties are settled by scene order.
    listed[i] = listed.back();
    listed[i]->listIndex_ = i;
    listed.pop_back();
}

GameObject* RaycastHit::gameObject() const { return collider ? &collider->gameObject() : nullptr; }

bool Physics::RaycastBox(const Ray& ray, BoxCollider& box, RaycastHit& hit, float maxDistance) {
    if (!(maxDistance >= 0)) return false;
    const double ox = ray.origin.x, oy = ray.origin.y, oz = ray.origin.z;
    const double dx0 = ray.direction.x, dy0 = ray.direction.y, dz0 = ray.direction.z;
    const double length = std::sqrt(dx0 * dx0 + dy0 * dy0 + dz0 * dz0);
    if (!(length > 0) || !std::isfinite(length) || !std::isfinite(ox) || !std::isfinite(oy) || !std::isfinite(oz))
        return false;
    const double dir[3] = {dx0 / length, dy0 / length, dz0 / length};

    BoxCollider::Frame& f = box.frame_;
    if (f.madeAt != Transform::changeCount()) MakeFrame(box.transform(), f);
    if (f.collapsed) return false;

    // The ray in the box's own space. The chain is affine, so the ray parameter is the same in
    // local and world space: a local point at t is the image of the world point at distance t.
    const double center[3] = {box.center.x, box.center.y, box.center.z};
    const double worldOrigin[3] = {ox, oy, oz};
    double o[3], d[3];
    for (int row = 0; row < 3; ++row) {
        o[row] = f.toLocalOffset[row] - center[row];
        d[row] = 0;
        for (int k = 0; k < 3; ++k) {
            o[row] += f.toLocal[row][k] * worldOrigin[k];
            d[row] += f.toLocal[row][k] * dir[k];
        }
    }

    // The slab test.
    const double size[3] = {box.size.x, box.size.y, box.size.z};
    double tNear = -std::numeric_limits<double>::infinity();
    double tFar = std::numeric_limits<double>::infinity();
    int nearAxis = -1;
    for (int axis = 0; axis < 3; ++axis) {
        const double half = std::abs(size[axis]) * 0.5;
        if (d[axis] == 0) {
            if (o[axis] < -half || o[axis] > half) return false;
            continue;
        }
        double t1 = (-half - o[axis]) / d[axis];
        double t2 = (half - o[axis]) / d[axis];
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > tNear) {
            tNear = t1;
            nearAxis = axis;
        }
        if (t2 < tFar) tFar = t2;
        if (tNear > tFar) return false;
    }
    // tNear < 0: the origin is inside the box (or the box is behind it).
    if (nearAxis < 0 || tNear < 0 || tNear > static_cast<double>(maxDistance)) return false;

    // The entered face's normal: the cross product of its two edges in world space, which stays
    // exact under non-uniform scales where rotating the local normal would not.
    const double* u = f.axes[(nearAxis + 1) % 3];
    const double* v = f.axes[(nearAxis + 2) % 3];
    double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    const double nl = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    const double facing = n[0] * dir[0] + n[1] * dir[1] + n[2] * dir[2];
    const double sign = (facing > 0 ? -1.0 : 1.0) / (nl > 0 ? nl : 1.0);

    hit.collider = &box;
    hit.distance = static_cast<float>(tNear);
    hit.point = {static_cast<float>(ox + dir[0] * tNear), static_cast<float>(oy + dir[1] * tNear),
                 static_cast<float>(oz + dir[2] * tNear)};
    hit.normal = {static_cast<float>(n[0] * sign), static_cast<float>(n[1] * sign), static_cast<float>(n[2] * sign)};
    return true;
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, std::int32_t layerMask) {
    bool found = false;
    RaycastHit best;
    for (BoxCollider* box : Listed()) {
        if (!OnMask(box->gameObject().layer(), layerMask)) continue;
        RaycastHit candidate;
        if (!RaycastBox(ray, *box, candidate, maxDistance)) continue;
        if (!found || candidate.distance < best.distance ||
            (candidate.distance == best.distance &&
             BeforeInSceneOrder(candidate.collider->gameObject(), best.collider->gameObject()))) {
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
