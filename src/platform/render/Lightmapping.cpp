/*
 * Loads and samples small light textures, and holds the engine-wide lightmap list, its mode and
 * the lighting switch. Access to the list, mode or revision first goes through
 * ForgetAReplacedScenesLighting, so clearing after a scene load happens lazily, on the first
 * access that follows. The revision lets callers keep light they have sampled and compare numbers
 * later. The lighting switch skips that check, so a scene load does not change it.
 */
#include "platform/render/Lightmapping.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Reflection.h"
#include "platform/engine/SceneLoading.h"
#include "platform/engine/Statics.h"
#include "platform/engine/detail/DataFile.h"

namespace engine {

namespace {

Static<std::vector<LightmapData>> globalLightmaps{"LightmapSettings.lightmaps", {}};
Static<LightmapsMode> globalMode{"LightmapSettings.lightmapsMode", LightmapsMode::NonDirectional};
Static<bool> lighting{"LightmapSettings.lightingEnabled", true};
// A plain global rather than a Static, so a new engine does not restart it and light cached
// earlier cannot match by accident. It starts at 1 because LightmapGridLight uses 0 for never
// read.
std::uint64_t lightmapsSet = 1;
// The scene the list and the mode were set under (SceneLoading::scenesReplaced).
std::uint64_t lightingScene = 0;

// The list belongs to the scene it was set under: once a load has replaced that scene, its
// lightmaps are gone with it, and pieces that survive the load merge theirs again when it is done.
void ForgetAReplacedScenesLighting() {
    const std::uint64_t scene = SceneLoading::scenesReplaced();
    if (lightingScene == scene) return;
    lightingScene = scene;
    globalMode = LightmapsMode::NonDirectional;
    // The mode is reset either way, but a list that was already empty keeps its revision, so
    // cached light is not read again for nothing.
    if (globalLightmaps->empty()) return;
    globalLightmaps = {};
    ++lightmapsSet;
}

// The file is read into this first, so a rejected one leaves no half-filled texture. Intensity
// exists only here, as loading multiplies it into the texels.
struct TextureFile {
    int width = 0, height = 0;
    float intensity = 1;
    std::vector<Color> texels;
    static void Reflect(RecordBuilder<TextureFile>& r) {
        r.Field(PELLA_FIELD(TextureFile, width))
            .Field(PELLA_FIELD(TextureFile, height))
            .Field(PELLA_FIELD(TextureFile, intensity))
            .Field(PELLA_FIELD(TextureFile, texels));
    }
};

// Lightmaps are a handful of texels a side; this bounds what a bad file can ask for.
constexpr int kLargestSide = 256;

}  // namespace

void LightmapData::Reflect(RecordBuilder<LightmapData>& r) {
    r.Field(PELLA_FIELD(LightmapData, lightmapColor))
        .Field(PELLA_FIELD(LightmapData, lightmapDir))
        .Field(PELLA_FIELD(LightmapData, shadowMask));
}

Color LightmapTexture::Sample(float u, float v) const {
    // A texture whose size and texels disagree gives the default colour instead of reading out of
    // bounds.
    if (width <= 0 || height <= 0 || texels.size() != static_cast<std::size_t>(width) * height) return {};
    // Texel centres sit at (i + 0.5) / width; rows are stored from the top.
    const float fx = std::clamp(Clamp01(u) * width - 0.5f, 0.0f, static_cast<float>(width - 1));
    // v is flipped because it runs upwards while rows run down: with height 4, v = 1 clamps to row
    // 0 and v = 0 to row 3.
    const float fy = std::clamp((1 - Clamp01(v)) * height - 0.5f, 0.0f, static_cast<float>(height - 1));
    const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
    // With width 4 and u = 0.5, fx is 1.5, so columns 1 and 2 mix equally. In the last column both
    // neighbours are the same texel, which keeps the index inside the grid.
    const int x1 = std::min(x0 + 1, width - 1), y1 = std::min(y0 + 1, height - 1);
    const float tx = fx - x0, ty = fy - y0;
    auto at = [&](int x, int y) { return texels[static_cast<std::size_t>(y) * width + x]; };
    return Color::Lerp(Color::Lerp(at(x0, y0), at(x1, y0), tx), Color::Lerp(at(x0, y1), at(x1, y1), tx), ty);
}

Result<std::shared_ptr<LightmapTexture>> LightmapTexture::LoadAsset(const AssetSource& source) {
    const std::string where = "assets/" + source.path + ".json";
    auto document = ReadDataFile(source.File(".json"), where);
    if (!document) return Error{document.error()};
    TextureFile file;
    PlainReadContext ctx;
    ctx.PushPath(where);
    if (!Codec<TextureFile>::Read(document.value().root(), file, ctx)) return Error{ctx.error()};
    // Comes before the texel count, so the product is at most 65536 and fits an int in the message
    // below.
    if (file.width < 1 || file.height < 1 || file.width > kLargestSide || file.height > kLargestSide)
        return Error{where + ": width and height are 1 to " + std::to_string(kLargestSide)};
    if (file.texels.size() != static_cast<std::size_t>(file.width) * file.height)
        return Error{where + ": " + std::to_string(file.width * file.height) + " texels expected, found " +
                     std::to_string(file.texels.size())};
    // NaN passes a plain "less than 0" test, hence the separate finite check.
    if (!std::isfinite(file.intensity) || file.intensity < 0) return Error{where + ": intensity is 0 or more"};
    auto texture = std::make_shared<LightmapTexture>();
    texture->width = file.width;
    texture->height = file.height;
    // Alpha is forced to 1. Channels are not clamped here, so 0.8 at intensity 2 is stored as 1.6.
    for (Color c : file.texels)
        texture->texels.push_back({c.r * file.intensity, c.g * file.intensity, c.b * file.intensity, 1});
    return texture;
}

const std::vector<LightmapData>& LightmapSettings::lightmaps() {
    ForgetAReplacedScenesLighting();
    return globalLightmaps.get();
}
void LightmapSettings::SetLightmaps(std::vector<LightmapData> lightmaps) {
    // Has to come before the assignment: otherwise the next access after a scene load would take
    // the new list for the replaced scene's and empty it.
    ForgetAReplacedScenesLighting();
    globalLightmaps = std::move(lightmaps);
    ++lightmapsSet;
}
std::uint64_t LightmapSettings::lightmapsRevision() {
    ForgetAReplacedScenesLighting();
    return lightmapsSet;
}
LightmapsMode LightmapSettings::lightmapsMode() {
    ForgetAReplacedScenesLighting();
    return globalMode.get();
}
void LightmapSettings::SetLightmapsMode(LightmapsMode mode) {
    ForgetAReplacedScenesLighting();
    globalMode = mode;
}
bool LightmapSettings::lightingEnabled() { return lighting.get(); }
void LightmapSettings::SetLightingEnabled(bool enabled) { lighting = enabled; }

}  // namespace engine
