/*
 * Sums lights into nine coefficients per colour channel and turns them back into the light a
 * surface receives. The adds accumulate, so several lights can go into one value; both divide by
 * the response Evaluate will apply, so the constants must change together. The codec stores the
 * same coefficients as one flat list.
 */
#include "platform/render/SphericalHarmonicsL2.h"

#include <algorithm>
#include <numbers>

namespace engine {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// The cosine lobe's weight per band: what turns projected radiance into received light.
constexpr float kBandWeight[9] = {kPi,     2 * kPi / 3, 2 * kPi / 3, 2 * kPi / 3, kPi / 4,
                                  kPi / 4, kPi / 4,     kPi / 4,     kPi / 4};
// Sum over the nine terms of weight x basis^2 at any unit direction: (pi + 2 pi + 5 pi / 4) / 4 pi.
constexpr float kFacingResponse = 1.0625f;

float Channel(const Color& c, int i) { return i == 0 ? c.r : (i == 1 ? c.g : c.b); }

}  // namespace

std::array<float, 9> SphericalHarmonicsL2::Basis(Vector3 d) {
    return {0.282095f,
            0.488603f * d.y,
            0.488603f * d.z,
            0.488603f * d.x,
            1.092548f * d.x * d.y,
            1.092548f * d.y * d.z,
            0.315392f * (3 * d.z * d.z - 1),
            1.092548f * d.x * d.z,
            0.546274f * (d.x * d.x - d.y * d.y)};
}

void SphericalHarmonicsL2::AddAmbientLight(Color color) {
    // Evaluate multiplies the first term by kBandWeight[0] and by 0.282095 again, so dividing by
    // both here gives back exactly the colour. The other eight terms stay untouched, as ambient
    // light has no direction.
    const float scale = 1 / (kBandWeight[0] * 0.282095f);
    for (int ch = 0; ch < 3; ++ch) coefficients[ch][0] += Channel(color, ch) * scale;
}

// The direction is used as given, unlike the normal in Evaluate, so the caller must pass it at
// unit length.
void SphericalHarmonicsL2::AddDirectionalLight(Vector3 direction, Color color, float intensity) {
    const auto y = Basis(direction);
    for (int ch = 0; ch < 3; ++ch)
        for (int i = 0; i < 9; ++i) coefficients[ch][i] += Channel(color, ch) * intensity * y[i] / kFacingResponse;
}

Color SphericalHarmonicsL2::Evaluate(Vector3 normal) const {
    const auto y = Basis(normal.Normalized());
    float out[3] = {};
    for (int ch = 0; ch < 3; ++ch)
        for (int i = 0; i < 9; ++i) out[ch] += kBandWeight[i] * coefficients[ch][i] * y[i];
    // Nine terms only approximate a light: about 122 degrees away from a single one the sum dips
    // to roughly -0.04 of its peak, hence the floor at 0.
    return {std::max(out[0], 0.0f), std::max(out[1], 0.0f), std::max(out[2], 0.0f), 1};
}

bool Codec<SphericalHarmonicsL2>::Read(const DataValue& j, SphericalHarmonicsL2& out, ReadContext& ctx) {
    if (!j.is_array() || j.size() != 27) return ctx.Fail("expected 27 numbers (9 for each of r, g, b)");
    // Filled aside, so a failed read leaves `out` as it was.
    SphericalHarmonicsL2 sh;
    for (std::size_t ch = 0; ch < 3; ++ch)
        for (std::size_t i = 0; i < 9; ++i) {
            // Channel after channel: red is 0 to 8, green starts at 9, blue at 18.
            const DataValue& v = j[ch * 9 + i];
            if (!v.is_number()) return ctx.Fail("expected 27 numbers (9 for each of r, g, b)");
            sh.coefficients[ch][i] = static_cast<float>(v.get<double>());
        }
    out = sh;
    return true;
}

void Codec<SphericalHarmonicsL2>::Write(const SphericalHarmonicsL2& sh, ValueWriter& w) {
    w.BeginList();
    for (const auto& channel : sh.coefficients)
        for (float c : channel) w.Number(static_cast<double>(c));
    w.EndList();
}

}  // namespace engine
