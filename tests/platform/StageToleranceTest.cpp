// A window's frames may leave a stage renderer where it was drawn while it moves or changes colour
// by less than a tolerance (ComposeOptions); past it, or once it stops, the renderer is drawn where
// it is, and with no tolerance it is always drawn exactly as it is.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <variant>
#include <vector>

#include "EngineFixtures.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/FrameComposer.h"
#include "platform/render/Lightmapping.h"
#include "platform/render/SpriteRenderer.h"

namespace {

using namespace engine;
using engine::testing::AssetsAt;
using engine::testing::TempAssets;

// An orthographic camera ten world units high over the 1080 x 2340 screen: one world unit is 234
// screen pixels.
constexpr float kPixelsPerUnit = 2340.0f / 10;

class StageTolerance : public ::testing::Test {
protected:
    StageTolerance() {
        assets.Write("lm/flat.json", R"({"width": 1, "height": 1, "intensity": 1, "texels": ["#808080"]})");
        LightmapSettings::SetLightmaps({{Resources::Load<LightmapTexture>("lm/flat").value(), nullptr, nullptr}});
        GameObject* camera = GameObject::Create("Camera");
        camera->transform().SetPosition({0, 0, -10});
        auto* c = camera->AddComponent<Camera>();
        c->orthographic = true;
        c->orthographicSize = 5;
        cloud = GameObject::Create("Cloud")->AddComponent<SpriteRenderer>();
        cloud->sprite = "cloud";
        cloud->color = {1, 1, 1, 1};
        wall = GameObject::Create("Wall")->AddComponent<SpriteRenderer>();
        wall->sprite = "wall";
        wall->color = {1, 1, 1, 1};
        wall->size = {2, 2};
        wall->lightmapIndex = 0;
    }

    // The vertices of the cloud and of the wall as a frame draws them.
    struct Frame {
        std::vector<DrawVertex> cloud, wall;
    };
    Frame Compose(const ComposeOptions& options) {
        DrawList list;
        ComposeStage(engine, list, options);
        Frame frame;
        for (const DrawCommand& c : list.commands) {
            const DrawMesh& mesh = std::get<DrawMesh>(c);
            (mesh.sprite == "cloud" ? frame.cloud : frame.wall) = mesh.vertices;
        }
        return frame;
    }
    static float LeftmostX(const std::vector<DrawVertex>& vertices) {
        float x = vertices.at(0).position.x;
        for (const DrawVertex& v : vertices) x = std::min(x, v.position.x);
        return x;
    }

    TempAssets assets;
    Engine engine{AssetsAt(assets.path())};
    SpriteRenderer* cloud = nullptr;
    SpriteRenderer* wall = nullptr;
};

TEST_F(StageTolerance, SmallDriftsStayWhereTheyWereDrawnUntilTheyAddUpPastTheTolerance) {
    const ComposeOptions window{0.5f, 1.0f / 255};
    const Frame first = Compose(window);
    const float cloudX = LeftmostX(first.cloud), wallX = LeftmostX(first.wall);
    struct Step {
        const char* what;
        float moveBy;  // screen pixels to the right, the cloud and the wall alike
        float red;     // the cloud's colour
        bool cloudRedrawn, wallRedrawn;
    };
    const Step steps[] = {
        {"a fifth of a pixel", 0.2f, 1, false, false},
        {"two fifths, within half a pixel of where they were drawn", 0.2f, 1, false, false},
        {"three fifths: past the tolerance", 0.2f, 1, true, true},
        {"a fifth on from there", 0.2f, 1, false, false},
        {"the cloud's colour past the tolerance; the wall stopped, so it is drawn where it is", 0, 0.99f, true, true},
        {"a tenth on", 0.1f, 0.99f, false, false},
        {"both stopped within the tolerance: drawn where they came to rest", 0, 0.99f, true, true},
        {"still at rest", 0, 0.99f, false, false},
    };
    float moved = 0, cloudAt = 0, wallAt = 0, cloudRed = 1;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        moved += step.moveBy;
        for (SpriteRenderer* r : {cloud, wall}) r->transform().SetPosition({moved / kPixelsPerUnit, 0, 0});
        cloud->color = {step.red, 1, 1, 1};
        const Frame frame = Compose(window);
        if (step.cloudRedrawn) {
            cloudAt = moved;
            cloudRed = step.red;
        }
        if (step.wallRedrawn) wallAt = moved;
        EXPECT_NEAR(LeftmostX(frame.cloud), cloudX + cloudAt, 1e-3f);
        EXPECT_NEAR(LeftmostX(frame.wall), wallX + wallAt, 1e-3f);
        EXPECT_EQ(frame.cloud[0].color.r, cloudRed);
    }
    // Without a tolerance every frame is exact, whatever was drawn before.
    const Frame exact = Compose({});
    EXPECT_NEAR(LeftmostX(exact.cloud), cloudX + moved, 1e-3f);
    EXPECT_NEAR(LeftmostX(exact.wall), wallX + moved, 1e-3f);
}

TEST_F(StageTolerance, ALitRectangleIsDrawnWithItsNewLightEvenWhereItHasNotMoved) {
    const ComposeOptions window{0.5f, 1.0f / 255};
    EXPECT_NEAR(Compose(window).wall.at(40).color.r, 0x80 / 255.0f, 1e-3f);
    assets.Write("lm/bright.json", R"({"width": 1, "height": 1, "intensity": 1, "texels": ["#ffffff"]})");
    LightmapSettings::SetLightmaps({{Resources::Load<LightmapTexture>("lm/bright").value(), nullptr, nullptr}});
    EXPECT_NEAR(Compose(window).wall.at(40).color.r, 1, 1e-3f);
}

// With a pixel step, what moves fast is drawn with its first vertex on the step's grid, so a
// painter can copy it from one frame to the next; a renderer that moves slowly, comes to rest, or
// shows for the first time, is drawn exactly where it is.
TEST_F(StageTolerance, WhatMovesIsDrawnOnThePixelGridAndWhatRestsWhereItIs) {
    const float step = 1080.0f / 540;  // a window half the screen's size
    const ComposeOptions window{0.5f * step, 1.0f / 255, step};
    const Frame first = Compose(window);
    const float cloudX = first.cloud.at(0).position.x, wallX = first.wall.at(0).position.x;
    auto onGrid = [&](float x) { return std::abs(x / step - std::round(x / step)) < 1e-3f; };
    auto shape = [](const std::vector<DrawVertex>& v) {
        std::vector<Vector2> out;
        for (const DrawVertex& d : v) out.push_back(d.position - v.at(0).position);
        return out;
    };
    float moved = 0;
    for (int frame = 0; frame < 6; ++frame) {
        SCOPED_TRACE(frame);
        moved += 9.7f;  // nearly five output pixels
        for (SpriteRenderer* r : {cloud, wall}) r->transform().SetPosition({moved / kPixelsPerUnit, 0, 0});
        const Frame drawn = Compose(window);
        for (const auto* v : {&drawn.cloud, &drawn.wall}) {
            EXPECT_TRUE(onGrid(v->at(0).position.x) && onGrid(v->at(0).position.y)) << v->at(0).position.x;
        }
        EXPECT_NEAR(drawn.cloud.at(0).position.x, cloudX + moved, step / 2 + 1e-3f);
        EXPECT_NEAR(drawn.wall.at(0).position.x, wallX + moved, step / 2 + 1e-3f);
        const auto cloudShape = shape(drawn.cloud), firstShape = shape(first.cloud);
        for (std::size_t i = 0; i < cloudShape.size(); ++i) {
            EXPECT_NEAR(cloudShape[i].x, firstShape[i].x, 1e-3f);
            EXPECT_NEAR(cloudShape[i].y, firstShape[i].y, 1e-3f);
        }
    }
    // At rest: exact.
    const Frame rest = Compose(window);
    EXPECT_NEAR(rest.cloud.at(0).position.x, cloudX + moved, 1e-3f);
    EXPECT_NEAR(rest.wall.at(0).position.x, wallX + moved, 1e-3f);
    // A slow move, past the tolerance but short of two output pixels: exact too.
    moved += 2.9f;
    for (SpriteRenderer* r : {cloud, wall}) r->transform().SetPosition({moved / kPixelsPerUnit, 0, 0});
    const Frame slow = Compose(window);
    EXPECT_NEAR(slow.cloud.at(0).position.x, cloudX + moved, 1e-3f);
    EXPECT_NEAR(slow.wall.at(0).position.x, wallX + moved, 1e-3f);
}

// A backend takes a mesh with the identity of one it drew last frame as drawn already, so a mesh
// keeps its identity exactly while it is drawn as it was, and gets a new one at any change to what
// it shows.
TEST_F(StageTolerance, AStageMeshKeepsItsIdentityExactlyWhileItIsDrawnAsBefore) {
    const ComposeOptions window{0.5f, 1.0f / 255};
    auto meshes = [&] {
        DrawList list;
        ComposeStage(engine, list, window);
        std::vector<DrawMesh> out;
        for (DrawCommand& c : list.commands) out.push_back(std::get<DrawMesh>(std::move(c)));
        return out;
    };
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"nothing", [] {}},
        {"a move within the tolerance",
         [&] {
             cloud->transform().SetPosition({0.2f / kPixelsPerUnit, 0, 0});
         }},
        {"a move past it",
         [&] {
             cloud->transform().SetPosition({3 / kPixelsPerUnit, 0, 0});
         }},
        {"another picture at rest", [&] { cloud->sprite = "cloud-dark"; }},
        {"the wall's colour",
         [&] {
             wall->color = {0.5f, 1, 1, 1};
         }},
        {"the wall's light",
         [&] {
             assets.Write("lm/bright.json", R"({"width": 1, "height": 1, "intensity": 1, "texels": ["#ffffff"]})");
             LightmapSettings::SetLightmaps(
                 {{Resources::Load<LightmapTexture>("lm/bright").value(), nullptr, nullptr}});
         }},
        {"nothing again", [] {}},
    };
    std::vector<DrawMesh> before = meshes();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        const std::vector<DrawMesh> now = meshes();
        ASSERT_EQ(now.size(), before.size());
        for (std::size_t i = 0; i < now.size(); ++i) {
            SCOPED_TRACE(now[i].sprite);
            EXPECT_NE(now[i].identity, 0u);
            EXPECT_EQ(now[i].identity == before[i].identity, now[i] == before[i]);
        }
        before = now;
    }
}

}  // namespace
