// Baked lighting of pieces made at run time: merging a piece's lightmaps into the scene's list,
// pointing its renderers and lights at them, and relighting the probes from the lights present.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PresentationFixtures.h"
#include "platform/EngineFixtures.h"
#include "platform/engine/Engine.h"
#include "platform/render/LightProbes.h"
#include "platform/render/Lightmapping.h"
#include "platform/render/SpriteRenderer.h"
#include "presentation/LightProbeRuntime.h"
#include "presentation/PieceLightmapData.h"

namespace {

using namespace engine;
using engine::testing::AssetsAt;
using engine::testing::TempAssets;

// All the lightmaps share this one grey texel because the tests tell textures apart by which
// object was loaded, not by their pixels.
constexpr const char* kTexel = R"({"width": 1, "height": 1, "texels": ["#808080"]})";

class BakedLighting : public ::testing::Test {
protected:
    // The members below already exist when this body runs, so the folder is there to write to, and
    // the files are in place before a test loads its first lightmap.
    BakedLighting() {
        for (const char* name : {"a", "b", "c", "p0", "p1", "dir0", "dir1"})
            assets.Write(std::string("lm/") + name + ".json", kTexel);
    }
    // The result is compared with list entries by pointer, so the tests rely on two loads of one
    // path giving the same texture object.
    std::shared_ptr<LightmapTexture> Map(const std::string& name) {
        return Resources::Load<LightmapTexture>("lm/" + name).value();
    }
    // The scene already has lightmaps a, b and c.
    void SceneWithThree() {
        // The three take indices 0, 1 and 2, so the first lightmap a piece adds lands at 3. Their
        // other textures are null, which leaves these entries without directions.
        LightmapSettings::SetLightmaps(
            {{Map("a"), nullptr, nullptr}, {Map("b"), nullptr, nullptr}, {Map("c"), nullptr, nullptr}});
    }

    // A piece with two renderers on its lightmaps 0 and 1, and one baked light.
    GameObject* Piece(const std::string& extraFields = "") {
        // Extra fields are spliced into the middle of the JSON object, so the text must be empty
        // or end in a comma. The lightmapIndex values count within the piece's own m_Lightmaps;
        // the tests check how they are turned into indices of the scene's list. The numbers 2, 3
        // and 4 refer to the children by id.
        return presentation_testing::Build(R"({"objects": [{"id": 1, "name": "Corridor", "components": [
            {"type": "PieceLightmapData", "fields": {
              "m_Lightmaps": ["lm/p0", "lm/p1"],)" +
                                           extraFields + R"(
              "m_RendererInfo": [{"renderer": 2, "lightmapIndex": 0, "lightmapOffsetScale": [0.5, 0.5, 0, 0]},
                                 {"renderer": 3, "lightmapIndex": 1, "lightmapOffsetScale": [0.5, 0.5, 0.5, 0.5]}],
              "m_LightInfo": [{"light": 4, "lightmapBaketype": 2, "mixedLightingMode": 1}]}}],
          "children": [{"id": 2, "name": "Wall", "components": [{"type": "SpriteRenderer"}]},
                       {"id": 3, "name": "Floor", "components": [{"type": "ShapeRenderer"}]},
                       {"id": 4, "name": "Lamp", "components": [{"type": "Light"}]}]}]})");
    }
    // Reading through the Renderer base serves both the sprite on Wall and the shape on Floor. The
    // child and its renderer must exist, as neither pointer is checked.
    static int IndexOf(GameObject* piece, const char* child) {
        return presentation_testing::Child(piece, child)->GetComponent<Renderer>()->lightmapIndex;
    }

    // Must stay declared before the engine: members are built in declaration order, and the
    // engine's initializer reads this folder's path.
    TempAssets assets;
    Engine engine{AssetsAt(assets.path())};
};

TEST_F(BakedLighting, TwoNewLightmapsGoAfterTheSceneOnesAndAgainAddNothing) {
    SceneWithThree();
    GameObject* piece = Piece();
    ASSERT_NE(piece, nullptr);
    // No frame has run yet, so the merge has to happen while the piece is being built.
    ASSERT_EQ(LightmapSettings::lightmaps().size(), 5u);
    EXPECT_EQ(LightmapSettings::lightmaps()[3].lightmapColor, Map("p0"));
    EXPECT_EQ(LightmapSettings::lightmaps()[4].lightmapColor, Map("p1"));
    // With three lightmaps ahead of it, the piece's index 0 becomes 3 and its index 1 becomes 4.
    EXPECT_EQ(IndexOf(piece, "Wall"), 3);
    EXPECT_EQ(IndexOf(piece, "Floor"), 4);
    // Only the index is translated; the scale and offset arrive exactly as the piece lists them.
    EXPECT_EQ(presentation_testing::Child(piece, "Floor")->GetComponent<Renderer>()->lightmapScaleOffset,
              (Vector4{0.5f, 0.5f, 0.5f, 0.5f}));

    // A second run has to find p0 and p1 in the list and settle on the same indices. Appending
    // again would give 7 entries, and shifting the translated indices again would move Wall from 3
    // to 6.
    piece->GetComponent<PieceLightmapData>()->Init();
    EXPECT_EQ(LightmapSettings::lightmaps().size(), 5u);
    EXPECT_EQ(IndexOf(piece, "Wall"), 3);
    EXPECT_EQ(IndexOf(piece, "Floor"), 4);
}

TEST_F(BakedLighting, ALightmapAlreadyInTheSceneIsReused) {
    // Here p1 already sits at 1 and p0 is missing, so only p0 is appended, at 2. The piece's
    // indices 0 and 1 therefore become 2 and 1, which a single offset added to both could not
    // produce.
    LightmapSettings::SetLightmaps({{Map("a"), nullptr, nullptr}, {Map("p1"), nullptr, nullptr}});
    GameObject* piece = Piece();
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(LightmapSettings::lightmaps().size(), 3u);
    EXPECT_EQ(IndexOf(piece, "Wall"), 2);
    EXPECT_EQ(IndexOf(piece, "Floor"), 1);
}

TEST_F(BakedLighting, TheModeIsDirectionalOnlyWithADirectionForEveryLightmap) {
    struct Case {
        const char* fields;
        LightmapsMode mode;
        // Looks at the first entry only. One direction for two lightmaps drops even that one,
        // while a list of matching length with a null in it keeps dir0 but still leaves the mode
        // non-directional.
        bool directionsKept;
    } cases[] = {
        {"", LightmapsMode::NonDirectional, false},
        {R"("m_LightmapsDir": ["lm/dir0"],)", LightmapsMode::NonDirectional, false},
        {R"("m_LightmapsDir": ["lm/dir0", null],)", LightmapsMode::NonDirectional, true},
        {R"("m_LightmapsDir": ["lm/dir0", "lm/dir1"],)", LightmapsMode::CombinedDirectional, true},
    };
    for (const Case& c : cases) {
        // Pieces from earlier cases are not destroyed here, so the list is emptied to make entry 0
        // the p0 entry that this case's piece adds.
        LightmapSettings::SetLightmaps({});
        // Starting from the directional mode means a NonDirectional result must have been written
        // by the piece, not left over.
        LightmapSettings::SetLightmapsMode(LightmapsMode::CombinedDirectional);
        ASSERT_NE(Piece(c.fields), nullptr) << c.fields;
        EXPECT_EQ(LightmapSettings::lightmapsMode(), c.mode) << c.fields;
        EXPECT_EQ(LightmapSettings::lightmaps()[0].lightmapDir != nullptr, c.directionsKept) << c.fields;
    }
}

TEST_F(BakedLighting, BakedLightsGetTheirBakeOutputAndAPieceLoadedAgainAfterASceneLoadStaysPut) {
    GameObject* piece = Piece();
    ASSERT_NE(piece, nullptr);
    const Light* lamp = presentation_testing::Child(piece, "Lamp")->GetComponent<Light>();
    EXPECT_TRUE(lamp->bakingOutput.isBaked);
    EXPECT_EQ(lamp->bakingOutput.lightmapBakeType, 2);
    EXPECT_EQ(lamp->bakingOutput.mixedLightingMode, 1);
    // The piece's data names neither this field nor the mask channel below, so both are expected
    // at 0.
    EXPECT_EQ(lamp->bakingOutput.probeOcclusionLightIndex, 0);
    EXPECT_EQ(lamp->bakingOutput.occlusionMaskChannel, 0);
    // Raises only the load notification, with no scene behind it, so the piece stays alive. It
    // must end with its two lightmaps listed once and Floor still on index 1.
    SceneLoading::Raise(nullptr, LoadSceneMode::Single);
    EXPECT_EQ(LightmapSettings::lightmaps().size(), 2u);
    EXPECT_EQ(IndexOf(piece, "Floor"), 1);
}

// Reloading the gameplay scene (every move to another level does) must not keep the previous
// level's lightmaps in the list: only what the new scene and the surviving pieces bring.
TEST_F(BakedLighting, ASceneLoadLeavesOnlyTheLightmapsOfWhatSurvivesIt) {
    // The new scene is empty, so whatever is in the list after the load comes from the surviving
    // piece.
    assets.Write("scenes/1.json", R"({"objects": []})");
    GameObject* level = Piece();
    GameObject* survivor = presentation_testing::Build(R"({"objects": [{"id": 1, "name": "Kept", "components": [
        {"type": "PieceLightmapData", "fields": {"m_Lightmaps": ["lm/a"],
          "m_RendererInfo": [{"renderer": 2, "lightmapIndex": 0}]}}],
      "children": [{"id": 2, "name": "Sign", "components": [{"type": "SpriteRenderer"}]}]}]})");
    ASSERT_TRUE(level && survivor);
    DontDestroyOnLoad(survivor);
    // The level brings p0 and p1 and the survivor then adds a, which puts Sign on index 2.
    ASSERT_EQ(LightmapSettings::lightmaps().size(), 3u);
    EXPECT_EQ(IndexOf(survivor, "Sign"), 2);
    const auto before = LightmapSettings::lightmapsRevision();

    // The first load shrinks the list from 3 entries to 1 and moves Sign from 2 to 0. The second
    // starts from that settled state and must leave it the same.
    for (int load = 0; load < 2; ++load) {
        SCOPED_TRACE("load " + std::to_string(load + 1));
        engine.LoadSceneAsync(1);
        engine.RunFrame();
        ASSERT_EQ(LightmapSettings::lightmaps().size(), 1u);
        EXPECT_EQ(LightmapSettings::lightmaps()[0].lightmapColor, Map("a"));
        EXPECT_EQ(IndexOf(survivor, "Sign"), 0);
        // The revision was read before both loads, so the second pass shows only that it has not
        // dropped back to the old value.
        EXPECT_GT(LightmapSettings::lightmapsRevision(), before);
    }
}

TEST_F(BakedLighting, ARendererOnALightmapThePieceDoesNotHaveStaysUnlit) {
    // Has to exist before the piece is built, since the warning is raised during the build.
    engine::testing::CapturedLog log;
    GameObject* piece = presentation_testing::Build(R"({"objects": [{"id": 1, "name": "Odd", "components": [
        {"type": "PieceLightmapData", "fields": {"m_Lightmaps": ["lm/p0"],
          "m_RendererInfo": [{"renderer": 2, "lightmapIndex": 3}]}}],
      "children": [{"id": 2, "name": "Wall", "components": [{"type": "SpriteRenderer", "fields": {"lightmapIndex": 0}}]}]}]})");
    ASSERT_NE(piece, nullptr);
    // Wall starts on index 0, a valid entry once p0 is merged. Getting -1 shows that the
    // out-of-range 3 overwrites the old index instead of leaving Wall lit by an unrelated
    // lightmap.
    EXPECT_EQ(IndexOf(piece, "Wall"), -1);
    EXPECT_EQ(log.Warnings().size(), 1u);
}

// --- probes

TEST(SHAddPointLight, AttenuatesByDistanceOverRangeAndPointsFromTheProbe) {
    struct Case {
        Vector3 light;
        float range;
        float attenuation;
        Vector3 direction;
    } cases[] = {
        {{0, 2, 0}, 10, 0.5f, {0, 1, 0}},            // 1 / (1 + 25 x 4 / 100)
        {{0, 0, 0}, 10, 1.0f, {0, 0, 0}},            // at the probe: no direction
        {{3, 0, 4}, 5, 1.0f / 26, {0.6f, 0, 0.8f}},  // 1 / (1 + 25 x 25 / 25)
        {{0, 0, 0.000001f}, 1, 1.0f, {0, 0, 0}},     // closer than the smallest direction
    };
    // A point light must add the same nine coefficients per channel as a directional light dimmed
    // by the attenuation. For the light at (3, 0, 4), the distance is 5, the direction (3, 0, 4) /
    // 5 and the intensity 2 / 26. The unequal colour channels would expose a mix-up between them.
    for (const Case& c : cases) {
        SphericalHarmonicsL2 got, want;
        LightProbeRuntime::SHAddPointLight({0, 0, 0}, c.light, c.range, {1, 0.5f, 0.25f, 1}, 2, got);
        want.AddDirectionalLight(c.direction, {1, 0.5f, 0.25f, 1}, 2 * c.attenuation);
        for (int ch = 0; ch < 3; ++ch)
            for (int i = 0; i < 9; ++i) EXPECT_NEAR(got.coefficients[ch][i], want.coefficients[ch][i], 1e-5f);
    }
}

TEST(SphericalHarmonicsL2, AmbientEvaluatesToItselfAndALightToItsColourWhenFaced) {
    SphericalHarmonicsL2 sh;
    sh.AddAmbientLight({0.2f, 0.4f, 0.6f, 1});
    const Color ambient = sh.Evaluate({0, 1, 0});
    EXPECT_NEAR(ambient.r, 0.2f, 1e-5f);
    EXPECT_NEAR(ambient.b, 0.6f, 1e-5f);
    SphericalHarmonicsL2 light;
    // The direction points towards the light: a surface facing the same way gets the full 0.5.
    // Nine coefficients only approximate a light, so the far side is held to a small bound instead
    // of zero.
    light.AddDirectionalLight({0, 0, -1}, {1, 1, 1, 1}, 0.5f);
    EXPECT_NEAR(light.Evaluate({0, 0, -1}).g, 0.5f, 1e-4f);
    EXPECT_LT(light.Evaluate({0, 0, 1}).g, 0.05f);
}

TEST(LightProbeRuntime, RelightsTheProbesFromAmbientAndLightsOneFrameAfterItStarts) {
    Engine engine({});
    GameObject* scene = presentation_testing::Build(R"({"objects": [{"id": 1, "name": "Stage", "children": [
        {"id": 2, "name": "Probes", "components": [{"type": "LightProbeGroup", "fields": {
            "probePositions": [[0, 0, 0], [20, 0, 0]]}}]},
        {"id": 3, "name": "Lamp", "transform": {"position": [0, 2, 0]},
         "components": [{"type": "Light", "fields": {"type": "Point", "color": [1, 1, 1, 1], "intensity": 1, "range": 10}}]},
        {"id": 4, "name": "Relight", "components": [{"type": "LightProbeRuntime", "fields": {"m_Ambient": [0.25, 0.25, 0.25, 1]}}]}]}]})");
    ASSERT_NE(scene, nullptr);
    // Taken by value, so it still holds the old probes after the relighting.
    const auto unlit = LightProbes::bakedProbes();
    engine.RunFrame();  // Start: waits a frame
    EXPECT_EQ(LightProbes::bakedProbes(), unlit);
    engine.RunFrame();
    const auto probes = LightProbes::bakedProbes();
    ASSERT_EQ(probes.size(), 2u);
    SphericalHarmonicsL2 nearLamp, farFromLamp;
    nearLamp.AddAmbientLight({0.25f, 0.25f, 0.25f, 1});
    farFromLamp = nearLamp;
    LightProbeRuntime::SHAddPointLight({0, 0, 0}, {0, 2, 0}, 10, {1, 1, 1, 1}, 1, nearLamp);
    // This probe is about 20 units from the lamp, twice its range, yet still gets a share: 1 / (1
    // + 25 x 404 / 100) = 1 / 102, against 1 / 2 for the near one. Range sets the falloff and is
    // not a cut-off.
    LightProbeRuntime::SHAddPointLight({20, 0, 0}, {0, 2, 0}, 10, {1, 1, 1, 1}, 1, farFromLamp);
    // Compared exactly, so the expected values are summed with the same helper, ambient first and
    // then the lamp.
    EXPECT_EQ(probes[0], nearLamp);
    EXPECT_EQ(probes[1], farFromLamp);
    // The scene data leaves m_Lights out, so the component must have found the lamp by itself.
    EXPECT_EQ(presentation_testing::Child(scene, "Relight")->GetComponent<LightProbeRuntime>()->m_Lights.size(), 1u);
}

}  // namespace
