/*
 * Builds shared materials from JSON files and resolves their shaders by name in a fixed table. An
 * unknown shader name does not fail the load: the material keeps the name with a null shader, and
 * Renderer::material passes over it.
 */
#include "platform/render/Material.h"

#include "platform/engine/Reflection.h"
#include "platform/engine/detail/DataFile.h"

namespace engine {

namespace {
// Find returns addresses into this array, which lives as long as the program, so materials hold
// plain pointers without owning a shader.
const Shader kShaders[] = {{"Sprites/Default", true}, {"Unlit/Color", false}};

struct MaterialFile {
    std::string shader = "Sprites/Default";
    Color color{};
    static void Reflect(RecordBuilder<MaterialFile>& r) {
        r.Field(PELLA_FIELD(MaterialFile, shader)).Field(PELLA_FIELD(MaterialFile, color));
    }
};
}  // namespace

const Shader* Shader::Find(std::string_view name) {
    for (const Shader& s : kShaders)
        if (s.name == name) return &s;
    return nullptr;
}

Result<std::shared_ptr<Material>> Material::LoadAsset(const AssetSource& source) {
    const std::string where = "assets/" + source.path + ".json";
    auto document = ReadDataFile(source.File(".json"), where);
    if (!document) return Error{document.error()};
    MaterialFile file;
    PlainReadContext ctx;
    ctx.PushPath(where);
    if (!Codec<MaterialFile>::Read(document.value().root(), file, ctx)) return Error{ctx.error()};
    auto material = std::make_shared<Material>();
    material->shaderName = file.shader;
    material->shader = Shader::Find(file.shader);
    material->color = file.color;
    return material;
}

}  // namespace engine
