// Stage materials: how a renderer draws, by shader, with a colour multiplied into what it draws.
// Materials are assets shared by every renderer that uses them (assets/<path>.json).
//
// Shaders the stage knows:
//   "Sprites/Default"  the renderer's picture (or plain colour) times the material's colour
//   "Unlit/Color"      the material's colour alone, ignoring the picture (the light-baking view)
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/Asset.h"
#include "platform/engine/Math.h"

namespace engine {

class Shader {
public:
    std::string name;
    // Whether the renderer's picture shows through.
    bool textured = true;

    // The stage's shader of that name; null for a name it does not know.
    static const Shader* Find(std::string_view name);
};

class Material : public Asset {
public:
    // Null when the file named a shader the stage does not know: the renderer then draws as with
    // no material.
    const Shader* shader = nullptr;
    // The name the file gave, kept so the shader can be looked up again.
    std::string shaderName;
    Color color{};

    static Result<std::shared_ptr<Material>> LoadAsset(const AssetSource& source);
};

}  // namespace engine
