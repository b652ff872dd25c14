// Small value types shared by the engine and the game: vectors, quaternions, colours, rectangles, rays.
#pragma once

#include <cmath>

namespace engine {

struct Vector2 {
    float x = 0, y = 0;
    friend Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
    friend bool operator==(Vector2 a, Vector2 b) = default;
};

struct Vector3 {
    float x = 0, y = 0, z = 0;
    static constexpr Vector3 Zero() { return {0, 0, 0}; }
    static constexpr Vector3 One() { return {1, 1, 1}; }
    friend Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Vector3 operator-(Vector3 a) { return {-a.x, -a.y, -a.z}; }
    friend Vector3 operator*(Vector3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend Vector3 operator*(float s, Vector3 a) { return a * s; }
    friend Vector3 operator/(Vector3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
    friend bool operator==(Vector3 a, Vector3 b) = default;
    static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    float Magnitude() const { return std::sqrt(Dot(*this, *this)); }
    Vector3 Normalized() const {
        float m = Magnitude();
        return m > 1e-12f ? *this / m : Vector3{};
    }
    static Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
};

struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;
    static constexpr Quaternion Identity() { return {0, 0, 0, 1}; }
    friend bool operator==(Quaternion a, Quaternion b) = default;

    // Rotation by Euler angles in degrees, applied z, then x, then y (roll, pitch, yaw).
    static Quaternion Euler(Vector3 degrees);
    Vector3 EulerAngles() const;
    Quaternion Inverse() const { return {-x, -y, -z, w}; }
    friend Quaternion operator*(Quaternion a, Quaternion b);
    friend Vector3 operator*(Quaternion q, Vector3 v);
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(Color a, Color b) = default;
    static Color Lerp(Color a, Color b, float t) {
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }
};

// An axis-aligned rectangle: its bottom-left corner and its size.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    static Rect MinMax(Vector2 min, Vector2 max) { return {min.x, min.y, max.x - min.x, max.y - min.y}; }
    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 size() const { return {width, height}; }
    Vector2 center() const { return {x + width / 2, y + height / 2}; }
    // Edges included, so a point on the border of two touching rectangles is in both.
    bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// A half-line in world space: where a tap's ray starts and which way it goes.
struct Ray {
    Vector3 origin{};
    // Unit length when made by a camera; GetPoint measures distance in units of its length.
    Vector3 direction{0, 0, 1};

    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

inline float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

}  // namespace engine
