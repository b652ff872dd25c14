// The ray-cast workload shared by the physics test and the benchmarks, the same one the peer
// engine's benchmark casts: 30 boxes on a 6 x 5 grid (every third on layer 1, the others on
// layer 0), and segment rays between points drawn from a 31-bit linear congruential generator.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/physics/BoxCollider.h"

namespace arena {

struct Segment {
    engine::Vector3 from, to;
};

// Box i: centre and full size, and its layer.
struct BoxSpec {
    engine::Vector3 center, size;
    int layer;
};

inline std::vector<BoxSpec> Boxes() {
    std::vector<BoxSpec> boxes;
    for (int i = 0; i < 30; ++i) {
        const float x = static_cast<float>((i % 6) * 4 - 10), z = static_cast<float>((i / 6) * 4 - 8);
        const float y = static_cast<float>((i * 7) % 5 - 2);
        const engine::Vector3 size = i % 2 == 0 ? engine::Vector3{2, 2, 2} : engine::Vector3{3, 1.5f, 2};
        boxes.push_back({{x, y, z}, size, i % 3 == 2 ? 1 : 0});
    }
    return boxes;
}

// Builds the boxes in the running engine.
inline void Build() {
    int i = 0;
    for (const BoxSpec& b : Boxes()) {
        engine::GameObject* o = engine::GameObject::Create("Box" + std::to_string(i++));
        o->transform().SetLocalPosition(b.center);
        o->SetLayer(b.layer);
        o->AddComponent<engine::BoxCollider>()->size = b.size;
    }
}

// Points in [-14, 14] x [-6, 6] x [-12, 12]; x = x * 1103515245 + 12345 mod 2^31 from seed 1.
inline std::vector<Segment> Rays(int count) {
    std::uint32_t lcg = 1;
    auto next = [&] {
        lcg = (lcg * 1103515245u + 12345u) & 0x7fffffffu;
        return static_cast<double>(lcg) / 2147483648.0;
    };
    auto point = [&] {
        const double x = next() * 28.0 - 14.0, y = next() * 12.0 - 6.0, z = next() * 24.0 - 12.0;
        return engine::Vector3{static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
    };
    std::vector<Segment> rays(static_cast<std::size_t>(count));
    for (Segment& s : rays) {
        s.from = point();
        s.to = point();
    }
    return rays;
}

// The ray of a segment, and how far along it the segment reaches.
inline engine::Ray RayOf(const Segment& s) { return {s.from, s.to - s.from}; }
inline float LengthOf(const Segment& s) { return (s.to - s.from).Magnitude(); }

}  // namespace arena
