// The order the frame composer draws stage renderers in: by order, then farther from the camera
// first, and ties in scene order (depth first: an object's renderers before its children's,
// siblings as they stand), whatever kind of renderer they are and whenever they were made.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/FrameComposer.h"
#include "platform/render/ShapeRenderer.h"
#include "platform/render/SpriteRenderer.h"

namespace {

using namespace engine;

struct Piece {
    const char* name;
    const char* parent;  // null: a root object
    bool sprite;         // a SpriteRenderer, else a ShapeRenderer
    int order;
    float z;  // the camera looks along +z from -10: a larger z is farther
    bool enabled = true;
};

class StageDrawOrder : public ::testing::Test {
protected:
    StageDrawOrder() {
        GameObject* camera = GameObject::Create("Camera");
        camera->transform().SetPosition({0, 0, -10});
        camera->AddComponent<Camera>()->orthographic = true;
    }

    void Make(const std::vector<Piece>& pieces) {
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const Piece& p = pieces[i];
            GameObject* parent = p.parent ? FindObjectByName(p.parent) : nullptr;
            GameObject* go = GameObject::Create(p.name, parent ? &parent->transform() : nullptr);
            go->transform().SetPosition({0, 0, p.z});
            // A shape is told apart by its colour, a sprite by its picture's name.
            if (p.sprite) {
                auto* sprite = go->AddComponent<SpriteRenderer>();
                sprite->sprite = p.name;
                sprite->order = p.order;
                sprite->SetEnabled(p.enabled);
            } else {
                auto* shape = go->AddComponent<ShapeRenderer>();
                shape->color = {static_cast<float>(i) / 100, 0, 0, 1};
                shape->order = p.order;
                shape->SetEnabled(p.enabled);
            }
        }
        pieces_ = pieces;
    }

    // The names of the pieces in the order the stage draws them.
    std::vector<std::string> Drawn() {
        DrawList list;
        ComposeStage(engine, list);
        std::vector<std::string> names;
        for (const DrawCommand& c : list.commands) {
            const DrawMesh& mesh = std::get<DrawMesh>(c);
            if (!mesh.sprite.empty())
                names.push_back(mesh.sprite);
            else
                names.push_back(pieces_.at(static_cast<std::size_t>(mesh.vertices[0].color.r * 100 + 0.5f)).name);
        }
        return names;
    }

    Engine engine{{}};
    std::vector<Piece> pieces_;
};

TEST_F(StageDrawOrder, ByOrderThenFartherFirstThenSceneOrder) {
    Make({
        {"far", nullptr, false, 0, 5},
        {"a", nullptr, true, 0, 0},
        {"on top though near", nullptr, false, 2, -1},
        {"b", nullptr, false, 0, 0},
        {"switched off", nullptr, true, 0, 0, false},
        // Made after b, yet its parent comes before b in the scene, and so does it.
        {"child of a", "a", false, 0, 0},
        {"sprite child of a", "a", true, 0, 0},
        {"below all", nullptr, true, -1, -3},
    });
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"below all", "far", "a", "child of a", "sprite child of a", "b",
                                                 "on top though near"}));

    // Reordering siblings reorders the ties.
    FindObjectByName("b")->transform().SetSiblingIndex(0);
    FindObjectByName("sprite child of a")->transform().SetSiblingIndex(0);
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"below all", "far", "b", "a", "sprite child of a", "child of a",
                                                 "on top though near"}));
}

}  // namespace
