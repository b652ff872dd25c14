// Second-order spherical harmonics: nine coefficients per colour channel describing light arriving
// from every direction, as light probes store it.
//
// Coefficients hold radiance projected on the real basis Y0..Y8 (order: 1; y, z, x; xy, yz,
// 3z^2 - 1, xz, x^2 - y^2). Evaluate gives the light a surface facing `normal` receives; the adds
// are scaled so that an ambient colour c evaluates to c in every direction, and a directional
// light of colour c and intensity i to c x i on a surface facing it.
#pragma once

#include <array>

#include "platform/engine/Math.h"
#include "platform/engine/detail/Codec.h"

namespace engine {

struct SphericalHarmonicsL2 {
    // [channel r, g, b][coefficient 0..8]
    std::array<std::array<float, 9>, 3> coefficients{};

    void Clear() { coefficients = {}; }
    void AddAmbientLight(Color color);
    // Light arriving from `direction` (a unit vector, or zero), such as a lamp in that direction.
    void AddDirectionalLight(Vector3 direction, Color color, float intensity);
    Color Evaluate(Vector3 normal) const;

    // The basis functions at a direction (zero gives the constant term and the 3z^2 - 1 term).
    static std::array<float, 9> Basis(Vector3 d);

    friend bool operator==(const SphericalHarmonicsL2&, const SphericalHarmonicsL2&) = default;
};

template <>
struct Codec<SphericalHarmonicsL2> {
    static bool Read(const DataValue& j, SphericalHarmonicsL2& out, ReadContext& ctx);
    static void Write(const SphericalHarmonicsL2& sh, ValueWriter& w);
};

}  // namespace engine
