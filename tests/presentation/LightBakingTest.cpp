// The light-baking tool: it gathers a piece's static renderers, swaps one light material in for
// the bake and gives every renderer its own materials back afterwards.
#include <gtest/gtest.h>

#include "PresentationFixtures.h"
#include "platform/EngineFixtures.h"
#include "platform/engine/Engine.h"
#include "platform/render/SpriteRenderer.h"
#include "presentation/LightBaking.h"

namespace {

using namespace engine;
using engine::testing::AssetsAt;
using engine::testing::CapturedLog;
using engine::testing::TempAssets;

// Loads a small piece from level data, then drives one baking tool through its four calls in the
// order a bake needs: collect the static renderers, record their materials, assign the light
// material, restore the originals. The steps share the tool's two lists, staticMeshes and
// meshesData, so each call works on what the one before it left there. Materials must be recorded
// before the swap, since the restore has nothing else to go by. The tool reports its progress
// through the error log, which is why the test counts errors as normal output.
TEST(LightBaking, TheBakeSwapsMaterialsAndPutsTheOriginalsBack) {
    TempAssets assets;
    assets.Write("materials/brick.json", R"({"color": [0.8, 0.3, 0.2, 1]})");
    assets.Write("materials/glass.json", R"({"color": [0.7, 0.9, 1, 0.5]})");
    assets.Write("materials/bake.json", R"({"shader": "Unlit/Color"})");
    CapturedLog log;
    Engine engine(AssetsAt(assets.path()));
    GameObject* piece = presentation_testing::Build(R"({"objects": [{"id": 1, "name": "Piece",
      "components": [{"type": "LightBaking", "fields": {"lightMaterial": "materials/bake"}}],
      "children": [
        {"id": 2, "name": "Wall", "components": [{"type": "StaticMarker"}, {"type": "SpriteRenderer", "fields": {
            "sharedMaterials": ["materials/brick", "materials/glass"]}}]},
        {"id": 3, "name": "Window", "components": [{"type": "StaticMarker"}, {"type": "SpriteRenderer"}]},
        {"id": 4, "name": "Door", "components": [{"type": "SpriteRenderer", "fields": {"sharedMaterials": ["materials/brick"]}}]},
        {"id": 5, "name": "Marker", "components": [{"type": "StaticMarker"}]},
        {"id": 6, "name": "Stored", "active": false, "components": [{"type": "StaticMarker"}, {"type": "SpriteRenderer"}]}]}]})");
    ASSERT_NE(piece, nullptr);
    auto* tool = piece->GetComponent<LightBaking>();
    auto* wall = presentation_testing::Child(piece, "Wall")->GetComponent<SpriteRenderer>();
    auto* window = presentation_testing::Child(piece, "Window")->GetComponent<SpriteRenderer>();
    // A copy by value, taken before the swap, so the later comparison does not look at the list
    // the tool has changed.
    const auto wallMaterials = wall->sharedMaterials;

    tool->CollectStaticMeshes();
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_EQ(log.Errors()[0], "5");  // the five active transforms, the tool's own included
    // Wall and Window qualify. Door has no StaticMarker, Marker has no renderer and Stored is
    // inactive.
    ASSERT_EQ(tool->staticMeshes.size(), 2u);
    tool->CollectStaticMeshes();
    EXPECT_EQ(tool->staticMeshes.size(), 4u);  // not cleared first

    tool->GetMeshMaterials();
    // One record for each list entry, so Wall and Window are recorded twice, both times with their
    // original materials.
    ASSERT_EQ(tool->meshesData.size(), 4u);
    tool->AssignLightMaterial();
    ASSERT_EQ(wall->sharedMaterials.size(), 2u);
    // Wall had two materials and gets the light material in both slots; the number of slots stays
    // the same.
    EXPECT_EQ(wall->sharedMaterials[0], tool->lightMaterial);
    EXPECT_EQ(wall->sharedMaterials[1], tool->lightMaterial);
    // Window came without materials, so there is no slot to fill and the swap leaves its list
    // empty.
    EXPECT_TRUE(window->sharedMaterials.empty());

    tool->ReAssignOriginalMaterial();
    EXPECT_EQ(wall->sharedMaterials, wallMaterials);
    EXPECT_TRUE(window->sharedMaterials.empty());
    // Two from the two CollectStaticMeshes calls, then four from the restore.
    EXPECT_EQ(log.Errors().size(), 2u + 4u);  // one "reassigning" a record
    EXPECT_EQ(log.Errors().back(), "reassigning");
}

}  // namespace
