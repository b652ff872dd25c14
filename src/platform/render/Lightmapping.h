// Baked lighting the stage renderer reads: small lightmap textures, the scene's global list of
// lightmaps with its mode, and the switch that turns lighting off for comparison pictures.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/Asset.h"
#include "platform/engine/Math.h"
#include "platform/engine/detail/Codec.h"

namespace engine {

template <class S>
class RecordBuilder;

// A lightmap: a small grid of light colours, read from assets/<path>.json as
//   {"width": W, "height": H, "intensity": k, "texels": ["#rrggbb", ...]}
// with W x H texels, row by row from the top. A texel's colour times `intensity` is the light
// there (1 leaves a colour as it is; above 1 brightens).
class LightmapTexture : public Asset {
public:
    int width = 0, height = 0;
    std::vector<Color> texels;  // row by row from the top, intensity applied

    // The light at (u, v) in 0..1 (u right, v up), blended between the nearest texels; clamped at
    // the edges.
    Color Sample(float u, float v) const;

    static Result<std::shared_ptr<LightmapTexture>> LoadAsset(const AssetSource& source);
};

// One entry of the global lightmap list.
struct LightmapData {
    std::shared_ptr<LightmapTexture> lightmapColor;
    std::shared_ptr<LightmapTexture> lightmapDir;  // may be absent
    std::shared_ptr<LightmapTexture> shadowMask;   // may be absent
    static void Reflect(RecordBuilder<LightmapData>& r);
};

enum class LightmapsMode { NonDirectional = 0, CombinedDirectional = 1 };

template <>
struct EnumNames<LightmapsMode> {
    static constexpr std::pair<LightmapsMode, const char*> kValues[] = {
        {LightmapsMode::NonDirectional, "NonDirectional"}, {LightmapsMode::CombinedDirectional, "CombinedDirectional"}};
};

// The scene's lighting settings. The lightmap list and its mode belong to the loaded scene: a
// single-mode scene load starts the next scene with no lightmaps (pieces that survive it merge
// theirs again once it is loaded), and each new engine starts with none and lighting on.
class LightmapSettings {
public:
    LightmapSettings() = delete;
    static const std::vector<LightmapData>& lightmaps();
    static void SetLightmaps(std::vector<LightmapData> lightmaps);
    // Moves on at every SetLightmaps and when a scene load empties the list, so light read from
    // the list can tell it may be stale (a lightmap's texels are never edited in place; another
    // list is set instead). It only ever grows, across engines too, and is never 0.
    static std::uint64_t lightmapsRevision();
    static LightmapsMode lightmapsMode();
    static void SetLightmapsMode(LightmapsMode mode);

    // Off draws every renderer unlit (no lightmap texels, no probe tint): the `--no-lighting`
    // option, for comparing pictures.
    static bool lightingEnabled();
    static void SetLightingEnabled(bool enabled);
};

}  // namespace engine
