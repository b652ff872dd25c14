// Templates: object trees read from JSON files (scenes and instantiable pieces such as level
// descriptions), checked completely when loaded, and built into fresh objects on demand.
//
// File shape:
//   {"objects": [ {"id": 1, "name": "Door", "active": true, "layer": 0,
//                  "transform": {"position": [0,0,0], "rotation": [0,0,0], "scale": [1,1,1]},
//                  "components": [ {"type": "LevelManager", "enabled": true, "fields": {...}} ],
//                  "children": [ ... ]} ]}
// Only "name" is required. Ids are unique within the file and are how fields refer to other
// objects of the same file; assets are referred to by resource path.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Asset.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Math.h"
#include "platform/engine/Result.h"
#include "platform/engine/detail/Codec.h"

namespace engine {

class GameObject;
class Transform;
class Scene;
class TypeInfo;

struct TemplateNode {
    struct ComponentNode {
        const TypeInfo* type = nullptr;
        bool enabled = true;
        // An object inside the template's document; null when the file gives no fields.
        const DataValue* fields = nullptr;
    };
    std::optional<std::int64_t> id;
    std::string name;
    bool active = true;
    int layer = 0;
    Vector3 position{};
    Vector3 rotation{};  // Euler degrees
    Vector3 scale = Vector3::One();
    std::vector<ComponentNode> components;
    std::vector<TemplateNode> children;
};

class Template : public Asset {
public:
    static Result<std::shared_ptr<Template>> LoadAsset(const AssetSource& source);
    // `where` names the source in messages (a file path).
    // From the JSON library's document (`Document` is engine::Json, detail/Json.h, the one kind
    // instantiated): so that this header needs no part of the library.
    template <class Document>
    static Result<std::shared_ptr<Template>> FromJson(const Document& json, const std::string& where);
    static Result<std::shared_ptr<Template>> FromData(const DataValue& value, const std::string& where);

    const std::vector<TemplateNode>& roots() const { return roots_; }
    const std::string& where() const { return where_; }

private:
    // Takes the document: the nodes' fields stay in it.
    static Result<std::shared_ptr<Template>> Read(DataDocument document, const std::string& where);

    DataDocument document_;
    std::vector<TemplateNode> roots_;
    std::string where_;
};

}  // namespace engine
