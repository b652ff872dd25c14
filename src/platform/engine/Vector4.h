// Four floats, such as a lightmap's scale (x, y) and offset (z, w), and how data files write them.
#pragma once

#include "platform/engine/detail/Codec.h"

namespace engine {

struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;
    friend bool operator==(Vector4 a, Vector4 b) = default;
};

// [x, y, z, w]
template <>
struct Codec<Vector4> {
    static bool Read(const DataValue& j, Vector4& v, ReadContext& ctx) {
        float f[4];
        if (!ReadFloats(j, f, 4, ctx)) return false;
        v = {f[0], f[1], f[2], f[3]};
        return true;
    }
    static void Write(Vector4 v, ValueWriter& w) {
        const float f[] = {v.x, v.y, v.z, v.w};
        WriteFloats(f, 4, w);
    }
};

}  // namespace engine
