// How data files and dumps write a rectangle: [x, y, width, height].
#pragma once

#include "platform/engine/Math.h"
#include "platform/engine/detail/Codec.h"

namespace engine {

template <>
struct Codec<Rect> {
    static bool Read(const DataValue& j, Rect& r, ReadContext& ctx) {
        float f[4];
        if (!ReadFloats(j, f, 4, ctx)) return false;
        r = {f[0], f[1], f[2], f[3]};
        return true;
    }
    static void Write(const Rect& r, ValueWriter& w) {
        const float f[] = {r.x, r.y, r.width, r.height};
        WriteFloats(f, 4, w);
    }
};

}  // namespace engine
