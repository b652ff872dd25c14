#include "platform/render/Camera.h"

#include <cmath>
#include <numbers>

#include "platform/engine/Engine.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Transform.h"

namespace engine {

PELLA_REFLECT(Camera) {
    t.Field(PELLA_FIELD(Camera, orthographic))
        .Field(PELLA_FIELD(Camera, orthographicSize))
        .Field(PELLA_FIELD(Camera, fieldOfView))
        .Field(PELLA_FIELD(Camera, nearClipPlane))
        .Field(PELLA_FIELD(Camera, farClipPlane))
        .Field(PELLA_FIELD(Camera, backgroundColor))
        .Field(PELLA_FIELD(Camera, isMain));
}

namespace {

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
// A perspective projection divides by depth; points closer to the camera plane than this are
// projected as if they were this far, which puts them far off screen instead of at infinity.
constexpr float kMinDepth = 1e-6f;

// A screen the backend has not sized yet still maps to something finite.
Vector2 ScreenPixels() {
    Vector2 s = Engine::Current().input().screenSize();
    return {s.x > 0 ? s.x : 1, s.y > 0 ? s.y : 1};
}

// -1 .. 1 across the screen, 0 at its centre.
Vector2 ToCentred(Vector2 pixels) {
    Vector2 s = ScreenPixels();
    return {pixels.x / s.x * 2 - 1, pixels.y / s.y * 2 - 1};
}

// Half the width and height of what a camera sees at a depth: the same at every depth through an
// orthographic camera, growing with it through a perspective one (`unitHalfHeight` at depth 1).
Vector2 HalfExtents(bool orthographic, float unitHalfHeight, float aspect, float depth) {
    const float h = orthographic ? unitHalfHeight : unitHalfHeight * depth;
    return {h * aspect, h};
}

}  // namespace

Camera* Camera::main() {
    Camera* firstActive = nullptr;
    for (Camera* c : FindObjectsOfType<Camera>()) {
        if (!c->isActiveAndEnabled()) continue;
        if (c->isMain) return c;
        if (!firstActive) firstActive = c;
    }
    return firstActive;
}

float Camera::aspect() const {
    Vector2 s = ScreenPixels();
    return s.x / s.y;
}

Vector2 Camera::HalfExtentsAt(float depth) const {
    return HalfExtents(orthographic, UnitHalfHeight(), aspect(), depth);
}

float Camera::UnitHalfHeight() const {
    return orthographic ? orthographicSize : std::tan(fieldOfView * 0.5f * kDegToRad);
}

Ray Camera::ScreenPointToRay(Vector2 screenPoint) const {
    const Transform& t = transform();
    Quaternion rotation = t.rotation();
    Vector2 c = ToCentred(screenPoint);
    if (orthographic) {
        Vector2 half = HalfExtentsAt(nearClipPlane);
        Vector3 local{c.x * half.x, c.y * half.y, nearClipPlane};
        return {t.position() + rotation * local, rotation * Vector3{0, 0, 1}};
    }
    Vector2 half = HalfExtentsAt(1);
    Vector3 local{c.x * half.x, c.y * half.y, 1};
    return {t.position() + rotation * (local * nearClipPlane), (rotation * local).Normalized()};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return screenProjection()(world); }

Camera::ScreenProjection Camera::screenProjection() const {
    const Transform& t = transform();
    return {t.rotation().Inverse(), t.position(), orthographic, UnitHalfHeight(), aspect(), ScreenPixels()};
}

Vector3 Camera::ScreenProjection::operator()(Vector3 world) const {
    const Vector3 local = toCamera * (world - origin);
    float depth = local.z;
    if (!orthographic && std::abs(depth) < kMinDepth) depth = std::copysign(kMinDepth, depth);
    const Vector2 half = HalfExtents(orthographic, halfHeight, aspect, depth);
    const Vector2 centred{local.x / half.x, local.y / half.y};
    return {(centred.x + 1) * 0.5f * screen.x, (centred.y + 1) * 0.5f * screen.y, local.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    const Transform& t = transform();
    Vector2 c = ToCentred({screen.x, screen.y});
    Vector2 half = HalfExtentsAt(screen.z);
    return t.position() + t.rotation() * Vector3{c.x * half.x, c.y * half.y, screen.z};
}

}  // namespace engine
