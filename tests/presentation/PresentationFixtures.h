// Shared by the presentation tests: building objects from level-data text, and a registry of named
// objects configured the way the gameplay scene configures it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "level/References.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Transform.h"
#include "platform/engine/detail/JsonFile.h"
#include "platform/engine/detail/Template.h"

namespace presentation_testing {

// Builds the first root of a level-data document; null (with a test failure) if it does not load.
inline engine::GameObject* Build(const std::string& document, const std::string& where = "test.json") {
    auto json = engine::ParseJson(document, where);
    if (!json) {
        ADD_FAILURE() << json.error();
        return nullptr;
    }
    auto made = engine::Template::FromJson(json.value(), where);
    if (!made) {
        ADD_FAILURE() << made.error();
        return nullptr;
    }
    return engine::Instantiate(*made.value());
}

inline engine::GameObject* Child(engine::GameObject* root, std::string_view path) {
    engine::Transform* t = root ? root->transform().Find(path) : nullptr;
    return t ? &t->gameObject() : nullptr;
}

// The scene's registry: it knows Pella (object "Pella"), Corridor_TrashCan (object "TrashCan")
// and Corridor_MidDoor (no object yet); it does not know Dezo.
inline References* MakeRegistry() {
    engine::GameObject* root = Build(R"({"objects": [{"id": 1, "name": "Registry",
        "components": [{"type": "References", "fields": {"isDontDestroyable": false, "references": [
            {"name": "Pella", "sceneObject": 2},
            {"name": "Corridor_TrashCan", "sceneObject": 3},
            {"name": "Corridor_MidDoor"}]}}],
        "children": [{"id": 2, "name": "Pella"}, {"id": 3, "name": "TrashCan"}]}]})",
                                     "registry.json");
    return root ? root->GetComponent<References>() : nullptr;
}

}  // namespace presentation_testing
