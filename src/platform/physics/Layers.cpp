/*
 * Holds the process-wide table of layer names and turns names into bit masks. A LayerMask made
 * from names keeps them as text and asks the table on each value() call, so renaming a layer
 * changes what an existing mask matches. The codec reads and writes either form without looking
 * any name up.
 */
#include "platform/physics/Layers.h"

#include "platform/engine/Log.h"
#include "platform/engine/Statics.h"

namespace engine {

namespace {

std::vector<std::string> InitialNames() {
    std::vector<std::string> names(Layers::kCount);
    names[0] = "Default";
    return names;
}

// A function-local static, so the table is built on first use even when another file's static
// initialiser names a layer first.
Static<std::vector<std::string>>& Names() {
    static Static<std::vector<std::string>> names{"Layers.names", InitialNames()};
    return names;
}

// Registered at start-up so that the first engine already resets the table, whoever names first.
[[maybe_unused]] const bool namesRegistered = (Names(), true);

template <class Range>
std::int32_t MaskOf(const Range& names) {
    // Unsigned, so that layer 31 can set the top bit; the mask then reads as a negative int.
    // Layers 0 and 5 give 1 | 32 = 33.
    std::uint32_t bits = 0;
    for (const auto& n : names)
        if (int layer = Layers::NameToLayer(n); layer >= 0) bits |= 1u << layer;
    return static_cast<std::int32_t>(bits);
}

}  // namespace

void Layers::SetName(int layer, std::string name) {
    if (layer < 0 || layer >= kCount) {
        LogError("layer " + std::to_string(layer) + " cannot be named: layers are 0.." + std::to_string(kCount - 1));
        return;
    }
    Names().get()[static_cast<std::size_t>(layer)] = std::move(name);
}

const std::string& Layers::LayerToName(int layer) {
    // Static because the caller gets a reference, which must outlive this call.
    static const std::string none;
    if (layer < 0 || layer >= kCount) return none;
    return Names().get()[static_cast<std::size_t>(layer)];
}

int Layers::NameToLayer(std::string_view name) {
    // Unnamed layers hold empty strings, so without this check an empty name would match the first
    // of them.
    if (name.empty()) return -1;
    const auto& names = Names().get();
    for (int i = 0; i < kCount; ++i)
        if (names[static_cast<std::size_t>(i)] == name) return i;
    return -1;
}

std::int32_t Layers::GetMask(std::initializer_list<std::string_view> names) { return MaskOf(names); }
std::int32_t Layers::GetMask(const std::vector<std::string>& names) { return MaskOf(names); }

LayerMask LayerMask::Named(std::vector<std::string> names) {
    LayerMask m;
    m.names_ = std::move(names);
    return m;
}

std::int32_t LayerMask::value() const {
    if (names_.empty()) return bits_;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits_) |
                                     static_cast<std::uint32_t>(Layers::GetMask(names_)));
}

bool Codec<LayerMask>::Read(const DataValue& j, LayerMask& out, ReadContext& ctx) {
    if (j.is_number_integer()) {
        // Non-negative integers keep their bit pattern: 4294967295 becomes -1, which is every
        // layer, while 4294967296 fails. Negative ones go through the int32 codec below.
        if (j.is_number_unsigned()) {
            auto v = j.get<std::uint64_t>();
            if (v > 0xFFFFFFFFull) return ctx.Fail("layer mask " + j.dump() + " has more than 32 bits");
            out = LayerMask(static_cast<std::int32_t>(static_cast<std::uint32_t>(v)));
            return true;
        }
        std::int32_t bits = 0;
        if (!Codec<std::int32_t>::Read(j, bits, ctx)) return false;
        out = LayerMask(bits);
        return true;
    }
    if (j.is_array()) {
        std::vector<std::string> names;
        if (!Codec<std::vector<std::string>>::Read(j, names, ctx)) return false;
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (names[i].empty()) {
                // Puts the element's index in the error path, such as "[2]" for the third name.
                PathScope scope(ctx, "[" + std::to_string(i) + "]");
                return ctx.Fail("a layer name cannot be empty");
            }
        }
        out = LayerMask::Named(std::move(names));
        return true;
    }
    return ctx.Fail("expected a layer mask (an integer or a list of layer names), found " + JsonKindName(j));
}

void Codec<LayerMask>::Write(const LayerMask& m, ValueWriter& w) {
    // Named() leaves the bits at 0, so writing just the names loses nothing.
    if (m.names().empty())
        Codec<std::int32_t>::Write(m.bits(), w);
    else
        Codec<std::vector<std::string>>::Write(m.names(), w);
}

}  // namespace engine
