// Templates as the game uses them: object trees read from files, loaded by resource path and built
// into fresh objects. Their file format and checks are the engine's own (detail/Template.h).
//
// A template field of a component is written in data as the template's resource path, or in place
// as such a file's content ({"objects": [...]}), so a scene can carry a small template of its own.
// Either form is checked completely when the data is read; null is no template.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/Result.h"
#include "platform/engine/detail/Codec.h"

namespace engine {

class GameObject;
class Scene;
class Template;
class Transform;

// The template at `path` under the assets folder (cached, as every resource).
Result<std::shared_ptr<Template>> LoadTemplate(const std::string& path);

// Builds fresh objects from a template under `parent` (or at the root of the active scene) and
// returns the first root object. Every field is set before any Awake runs; Awake and OnEnable run
// for the new objects before this returns.
GameObject* Instantiate(const Template& source, Transform* parent = nullptr);
// Builds every root of the template into `scene`.
void InstantiateInto(const Template& source, Scene& scene);

template <>
struct Codec<std::shared_ptr<Template>> {
    static bool Read(const DataValue& j, std::shared_ptr<Template>& out, ReadContext& ctx);
    static void Write(const std::shared_ptr<Template>& source, ValueWriter& w);
};

}  // namespace engine
