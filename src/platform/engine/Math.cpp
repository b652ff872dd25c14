/*
 * Builds, combines, applies and interpolates rotations held as quaternions. Euler() and
 * EulerAngles() share one axis order, so a change to one must be matched in the other. Rotating a
 * vector and reading angles both expect unit length, which products do not restore.
 */
#include "platform/engine/Math.h"

#include <numbers>

namespace engine {

namespace {
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;

Quaternion AxisAngle(Vector3 axis, float radians) {
    float s = std::sin(radians / 2);
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(radians / 2)};
}
}  // namespace

Quaternion Quaternion::Euler(Vector3 d) {
    Quaternion qx = AxisAngle({1, 0, 0}, d.x * kDegToRad);
    Quaternion qy = AxisAngle({0, 1, 0}, d.y * kDegToRad);
    Quaternion qz = AxisAngle({0, 0, 1}, d.z * kDegToRad);
    return qy * qx * qz;
}

Vector3 Quaternion::EulerAngles() const {
    // Inverse of Euler() for the y-x-z order.
    float sinX = 2 * (w * x - y * z);
    // Rounding can push sinX just past 1, where asin gives NaN, so the angle is pinned to a
    // quarter turn.
    float ax = std::abs(sinX) >= 1 ? std::copysign(std::numbers::pi_v<float> / 2, sinX) : std::asin(sinX);
    float ay = std::atan2(2 * (w * y + x * z), 1 - 2 * (x * x + y * y));
    float az = std::atan2(2 * (w * z + x * y), 1 - 2 * (x * x + z * z));
    // Negative angles move up one turn: -90 comes back as 270.
    auto wrap = [](float deg) { return deg < 0 ? deg + 360 : deg; };
    return {wrap(ax * kRadToDeg), wrap(ay * kRadToDeg), wrap(az * kRadToDeg)};
}

Quaternion operator*(Quaternion a, Quaternion b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

Vector3 operator*(Quaternion q, Vector3 v) {
    Vector3 u{q.x, q.y, q.z};
    // For a unit q this equals q * v * q.Inverse(), with two cross products instead of two
    // quaternion products.
    Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * q.w + Vector3::Cross(u, t);
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // q and -q are the same rotation; flipping b takes the shorter arc.
    if (dot < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        dot = -dot;
    }
    float wa, wb;
    // Below about 1.8 degrees of theta, sin(theta) nears zero as a divisor, so linear weights are
    // used and the final division restores unit length.
    if (dot > 0.9995f) {
        wa = 1 - t;
        wb = t;
    } else {
        float theta = std::acos(dot);
        float s = std::sin(theta);
        wa = std::sin((1 - t) * theta) / s;
        wb = std::sin(t * theta) / s;
    }
    Quaternion r{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
    float n = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w);
    return {r.x / n, r.y / n, r.z / n, r.w / n};
}

}  // namespace engine
