// The stage's lighting as the frame composer draws it: a renderer in a lightmap is multiplied by
// the lightmap's light where each of its vertices lies, any other by the nearest probe; with
// lighting off neither happens.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <variant>

#include "EngineFixtures.h"
#include "platform/engine/Engine.h"
#include "platform/engine/detail/JsonFile.h"
#include "platform/engine/detail/Template.h"
#include "platform/render/FrameComposer.h"
#include "platform/render/Lightmapping.h"
#include "platform/render/SpriteRenderer.h"

namespace {

using namespace engine;
using engine::testing::AssetsAt;
using engine::testing::TempAssets;

// A lightmap dark on its left half and bright on its right; a lit wall over the whole of it, an
// unlit sprite, and a probe warm with ambient light.
constexpr const char* kStage = R"({"objects": [{"id": 1, "name": "Stage", "children": [
  {"id": 2, "name": "Camera", "transform": {"position": [0, 0, -10]},
   "components": [{"type": "Camera", "fields": {"orthographic": true, "orthographicSize": 5, "isMain": true}}]},
  {"id": 3, "name": "Wall", "components": [{"type": "SpriteRenderer", "fields": {
      "size": [4, 2], "color": [1, 1, 1, 1], "lightmapIndex": 0}}]},
  {"id": 4, "name": "Heroine", "transform": {"position": [0, 0, -1]}, "components": [{"type": "SpriteRenderer",
      "fields": {"sprite": "heroine", "color": [1, 1, 1, 1], "order": 5}}]},
  {"id": 5, "name": "Probes", "components": [{"type": "LightProbeGroup", "fields": {"probePositions": [[0, 0, 0]],
      "bakedProbes": [[0.9027, 0, 0, 0, 0, 0, 0, 0, 0,  0.7222, 0, 0, 0, 0, 0, 0, 0, 0,  0.5416, 0, 0, 0, 0, 0, 0, 0, 0]]}}]}
]}]})";

class StageLighting : public ::testing::Test {
protected:
    StageLighting() {
        assets.Write("lm/wall.json", R"({"width": 2, "height": 1, "intensity": 1, "texels": ["#404040", "#ffffff"]})");
    }
    void Build() {
        auto made = Template::FromJson(ParseJson(kStage, "stage.json").value(), "stage.json");
        ASSERT_TRUE(made.ok()) << made.error();
        Instantiate(*made.value());
        LightmapSettings::SetLightmaps({{Resources::Load<LightmapTexture>("lm/wall").value(), nullptr, nullptr}});
    }
    // The draw commands of the stage, back to front: the wall's, then the heroine's.
    std::vector<DrawMesh> Meshes() {
        DrawList list;
        ComposeStage(engine, list);
        std::vector<DrawMesh> out;
        for (auto& c : list.commands)
            if (auto* m = std::get_if<DrawMesh>(&c)) out.push_back(*m);
        return out;
    }

    // The red of a mesh's vertices on its left edge (the darkest) and its right edge (the brightest).
    static std::pair<float, float> EdgeReds(const DrawMesh& mesh) {
        float left = 1, right = 0;
        for (const DrawVertex& v : mesh.vertices) {
            if (v.uv.x == 0) left = std::min(left, v.color.r);
            if (v.uv.x == 1) right = std::max(right, v.color.r);
        }
        return {left, right};
    }

    TempAssets assets;
    Engine engine{AssetsAt(assets.path())};
};

TEST_F(StageLighting, LightmapTexelsAndTheNearestProbeMultiplyTheColours) {
    Build();
    const auto meshes = Meshes();
    ASSERT_EQ(meshes.size(), 2u);
    // The wall: darkest at its left edge, full light at its right edge, blended between.
    const auto [left, right] = EdgeReds(meshes[0]);
    EXPECT_NEAR(left, 0x40 / 255.0f, 1e-3f);
    EXPECT_NEAR(right, 1, 1e-3f);
    // The heroine: tinted by the probe's ambient light, about (0.8, 0.64, 0.48).
    for (const DrawVertex& v : meshes[1].vertices) {
        EXPECT_NEAR(v.color.r, 0.8f, 0.01f);
        EXPECT_NEAR(v.color.g, 0.64f, 0.01f);
        EXPECT_NEAR(v.color.b, 0.48f, 0.01f);
        EXPECT_EQ(v.color.a, 1);
    }
}

TEST_F(StageLighting, WithLightingOffEverythingKeepsItsOwnColour) {
    Build();
    LightmapSettings::SetLightingEnabled(false);
    const auto meshes = Meshes();
    ASSERT_EQ(meshes.size(), 2u);
    for (const DrawMesh& m : meshes)
        for (const DrawVertex& v : m.vertices) EXPECT_EQ(v.color, (Color{1, 1, 1, 1}));
    EXPECT_EQ(meshes[0].vertices.size(), 4u);
}

// The light a lit rectangle was last drawn with is kept between frames; each of these changes the
// light it must be drawn with, and the next frame has to show it, as a first frame would.
TEST_F(StageLighting, ALitRectangleIsRelitWhenWhatItsLightComesFromChanges) {
    assets.Write("lm/grey.json", R"({"width": 1, "height": 1, "intensity": 1, "texels": ["#808080"]})");
    auto wall = [] { return FindObjectByName("Wall")->GetComponent<SpriteRenderer>(); };
    auto grey = [] { return LightmapData{Resources::Load<LightmapTexture>("lm/grey").value(), nullptr, nullptr}; };
    struct Case {
        const char* change;
        std::function<void()> apply;
        float left, right;  // the red of the vertices on the wall's left and right edges
    };
    const float dark = 0x40 / 255.0f, mid = 0x80 / 255.0f;
    const Case cases[] = {
        {"nothing", [] {}, dark, 1},
        {"another lightmap at the same index",
         [&] {
             LightmapSettings::SetLightmaps({grey(), grey()});
         },
         mid, mid},
        {"the index, to the other entry of the list", [&] { wall()->lightmapIndex = 1; }, mid, mid},
        {"the scale and offset, onto the bright texel",
         [&] {
             wall()->lightmapScaleOffset = {0.25f, 1, 0.75f, 0};
         },
         1, 1},
        {"the size (the light follows the renderer's own square)",
         [&] {
             wall()->size = {2, 1};
         },
         dark, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        if (GameObject* old = FindObjectByName("Stage")) DestroyImmediate(old);
        Build();
        LightmapSettings::SetLightmaps({LightmapSettings::lightmaps()[0], grey()});
        Meshes();  // the first frame, which reads the light
        c.apply();
        const auto meshes = Meshes();
        ASSERT_EQ(meshes.size(), 2u);
        const auto [left, right] = EdgeReds(meshes[0]);
        EXPECT_NEAR(left, c.left, 1e-3f);
        EXPECT_NEAR(right, c.right, 1e-3f);
    }
}

// A lit rectangle swung round past its edge (a cupboard door opened) shows its back: the picture
// mirrored, its light still where it lies on the picture, and its grid laid out left to right on
// the screen like any other, as the software rasteriser leaves seams between cells laid out the
// other way.
TEST_F(StageLighting, ARectangleTurnedPastItsEdgeIsAMirroredGridLaidOutLeftToRight) {
    Build();
    FindObjectByName("Wall")->transform().SetLocalEulerAngles({0, 112, 0});
    const auto meshes = Meshes();
    ASSERT_EQ(meshes.size(), 2u);
    const auto& grid = meshes[0].vertices;
    ASSERT_EQ(grid.size(), 81u);
    for (std::size_t row = 0; row < 81; row += 9) {
        for (std::size_t i = row; i + 1 < row + 9; ++i) {
            EXPECT_LT(grid[i].position.x, grid[i + 1].position.x) << "point " << i;
            EXPECT_GT(grid[i].uv.x, grid[i + 1].uv.x) << "point " << i;
        }
    }
    // The dark half of the lightmap lies under the picture's left half (u 0), now on the right.
    EXPECT_NEAR(grid[8].color.r, 0x40 / 255.0f, 1e-3f);
    EXPECT_NEAR(grid[0].color.r, 1, 1e-3f);
}

TEST_F(StageLighting, AnIndexOutsideTheListLeavesTheRendererToTheProbes) {
    Build();
    LightmapSettings::SetLightmaps({});
    const auto meshes = Meshes();
    ASSERT_EQ(meshes.size(), 2u);
    EXPECT_EQ(meshes[0].vertices.size(), 4u);
    EXPECT_NEAR(meshes[0].vertices[0].color.r, 0.8f, 0.01f);
}

}  // namespace
