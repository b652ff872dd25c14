// Layers: 32 numbered layers an object can be on, the names the game gives them, and masks of
// layers that ray casts filter by.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/detail/Codec.h"

namespace engine {

// The table of layer names. Layer 0 is "Default"; every other layer is unnamed until the game
// names it (typically from its game data at start-up). The table is process-wide state that a
// new engine resets to that initial content.
class Layers {
public:
    static constexpr int kCount = 32;

    // Names a layer; an empty name unnames it. Out-of-range layers are one log line.
    static void SetName(int layer, std::string name);
    // The layer's name; empty for an unnamed or out-of-range layer.
    static const std::string& LayerToName(int layer);
    // The first layer with this name, or -1.
    static int NameToLayer(std::string_view name);
    // The mask with the bit of every named layer set; unknown names add nothing.
    static std::int32_t GetMask(std::initializer_list<std::string_view> names);
    static std::int32_t GetMask(const std::vector<std::string>& names);
};

// A mask of layers (bit n is layer n), written in data either as an integer or as a list of layer
// names. Names are resolved each time the value is read, not when the file is read, so a file may
// name layers that the game names only later; a name that is still unknown then matches nothing.
// Converts to and from int so it can stand wherever an integer mask is expected; comparisons
// compare the resolved bits.
class LayerMask {
public:
    static constexpr std::int32_t kNothing = 0;
    static constexpr std::int32_t kEverything = -1;

    LayerMask() = default;
    LayerMask(std::int32_t bits) : bits_(bits) {}  // NOLINT: a mask is an int
    static LayerMask Named(std::vector<std::string> names);

    // The bits given as an integer together with the bits of the named layers as of now.
    std::int32_t value() const;
    operator std::int32_t() const { return value(); }  // NOLINT: reads as its int
    bool Contains(int layer) const { return layer >= 0 && layer < Layers::kCount && ((value() >> layer) & 1); }

    std::int32_t bits() const { return bits_; }
    const std::vector<std::string>& names() const { return names_; }

private:
    std::int32_t bits_ = 0;
    std::vector<std::string> names_;
};

// Reads an integer (any 32-bit pattern; a non-negative value up to 0xFFFFFFFF is taken as the bit
// pattern) or a list of non-empty names. Writes the names if it has any, otherwise the integer.
template <>
struct Codec<LayerMask> {
    static bool Read(const DataValue& j, LayerMask& out, ReadContext& ctx);
    static void Write(const LayerMask& m, ValueWriter& w);
};

}  // namespace engine
