#include "platform/engine/detail/Template.h"

#include "platform/engine/Resources.h"

#include <type_traits>
#include <unordered_map>
#include <unordered_set>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/detail/JsonFile.h"

namespace engine {

namespace {

// Checks member names of an object against the allowed ones.
bool OnlyKeys(const Json& j, std::initializer_list<const char*> allowed, ReadContext& ctx) {
    for (const auto& [key, value] : j.items()) {
        bool ok = false;
        for (const char* a : allowed) ok = ok || key == a;
        if (!ok) return ctx.Fail("unknown member \"" + key + "\"");
    }
    return true;
}

class ParseContext final : public ReadContext {
public:
    std::unordered_map<std::int64_t, const TemplateNode*> ids;
    bool checking = false;

    GameObject* ResolveObject(std::int64_t id) override {
        if (!ids.count(id)) Fail("no object with id " + std::to_string(id) + " in this file");
        return nullptr;
    }
    bool Validating() const override { return true; }
    bool ObjectHasComponent(std::int64_t id, const TypeInfo& type) override {
        auto it = ids.find(id);
        if (it == ids.end()) return false;
        // Files never list the transform, yet every built object has one.
        if (Transform::StaticType().IsA(type)) return true;
        for (const auto& c : it->second->components)
            if (c.type->IsA(type)) return true;
        return false;
    }
};

// J is `const Json` for a document the caller keeps, or `Json` for one handed over, whose
// components' fields then move into the template instead of being copied.
template <class J>
bool ParseNode(J& j, TemplateNode& node, ParseContext& ctx, const std::string& parentPath) {
    if (!j.is_object()) return ctx.Fail("an object entry must be a JSON object, found " + JsonKindName(j));
    if (!j.contains("name") || !j["name"].is_string()) {
        PathScope s(ctx, "object under '" + parentPath + "'");
        return ctx.Fail("needs a \"name\" text");
    }
    node.name = j["name"].template get<std::string>();
    std::string path = parentPath.empty() ? node.name : parentPath + "/" + node.name;
    PathScope scope(ctx, "object '" + path + "'");
    if (!OnlyKeys(j, {"id", "name", "active", "layer", "transform", "components", "children"}, ctx)) return false;
    if (j.contains("id")) {
        std::int64_t id = 0;
        PathScope s(ctx, "id");
        if (!Codec<std::int64_t>::Read(j["id"], id, ctx)) return false;
        node.id = id;
    }
    if (j.contains("active")) {
        PathScope s(ctx, "active");
        if (!Codec<bool>::Read(j["active"], node.active, ctx)) return false;
    }
    if (j.contains("layer")) {
        PathScope s(ctx, "layer");
        if (!Codec<int>::Read(j["layer"], node.layer, ctx)) return false;
        if (node.layer < 0 || node.layer > 31) return ctx.Fail("a layer is 0..31");
    }
    if (j.contains("transform")) {
        const Json& t = j["transform"];
        PathScope s(ctx, "transform");
        if (!t.is_object()) return ctx.Fail("expected an object, found " + JsonKindName(t));
        if (!OnlyKeys(t, {"position", "rotation", "scale"}, ctx)) return false;
        struct {
            const char* key;
            Vector3* out;
        } parts[] = {{"position", &node.position}, {"rotation", &node.rotation}, {"scale", &node.scale}};
        for (auto& p : parts) {
            if (!t.contains(p.key)) continue;
            PathScope ps(ctx, p.key);
            if (!Codec<Vector3>::Read(t[p.key], *p.out, ctx)) return false;
        }
    }
    if (j.contains("components")) {
        auto& list = j["components"];
        if (!list.is_array()) {
            PathScope s(ctx, "components");
            return ctx.Fail("expected a list, found " + JsonKindName(list));
        }
        for (std::size_t i = 0; i < list.size(); ++i) {
            auto& c = list[i];
            PathScope s(ctx, "component " + std::to_string(i));
            if (!c.is_object()) return ctx.Fail("expected an object, found " + JsonKindName(c));
            if (!OnlyKeys(c, {"type", "enabled", "fields"}, ctx)) return false;
            if (!c.contains("type") || !c["type"].is_string()) return ctx.Fail("needs a \"type\" text");
            std::string typeName = c["type"].template get<std::string>();
            const TypeInfo* type = TypeRegistry::Get().Find(typeName);
            if (!type) return ctx.Fail("unknown component type \"" + typeName + "\"");
            if (type == &Transform::StaticType())
                return ctx.Fail("the transform is given by \"transform\", not as a component");
            if (!type->create) return ctx.Fail("component type \"" + typeName + "\" cannot be created");
            TemplateNode::ComponentNode cn;
            cn.type = type;
            if (c.contains("enabled")) {
                PathScope es(ctx, "enabled");
                if (!Codec<bool>::Read(c["enabled"], cn.enabled, ctx)) return false;
            }
            if (c.contains("fields")) {
                if (!c["fields"].is_object()) return ctx.Fail("\"fields\" must be an object");
                if constexpr (std::is_const_v<J>)
                    cn.fields = c["fields"];
                else
                    cn.fields = std::move(c["fields"]);
            }
            node.components.push_back(std::move(cn));
        }
    }
    if (j.contains("children")) {
        auto& list = j["children"];
        if (!list.is_array()) {
            PathScope s(ctx, "children");
            return ctx.Fail("expected a list, found " + JsonKindName(list));
        }
        node.children.resize(list.size());
        for (std::size_t i = 0; i < list.size(); ++i)
            if (!ParseNode(list[i], node.children[i], ctx, path)) return false;
    }
    return true;
}

bool CollectIds(const TemplateNode& node, ParseContext& ctx, const std::string& parentPath) {
    std::string path = parentPath.empty() ? node.name : parentPath + "/" + node.name;
    if (node.id) {
        if (!ctx.ids.emplace(*node.id, &node).second) {
            PathScope s(ctx, "object '" + path + "'");
            return ctx.Fail("id " + std::to_string(*node.id) + " is used twice");
        }
    }
    for (const auto& c : node.children)
        if (!CollectIds(c, ctx, path)) return false;
    return true;
}

bool ReadComponentFields(Component& c, const TypeInfo& type, const Json& fields, ReadContext& ctx) {
    return ReadFields<Component>(fields, c, ctx, [&](std::string_view n) { return type.FindField(n); });
}

// Reads every field into a scratch component of the type, so a bad value is found when the file
// loads rather than when it is built.
bool CheckFields(const TemplateNode& node, ParseContext& ctx, const std::string& parentPath) {
    std::string path = parentPath.empty() ? node.name : parentPath + "/" + node.name;
    PathScope scope(ctx, "object '" + path + "'");
    for (const auto& c : node.components) {
        PathScope cs(ctx, "component '" + c.type->name + "' field");
        std::unique_ptr<Component> scratch = c.type->create();
        if (!ReadComponentFields(*scratch, *c.type, c.fields, ctx)) return false;
    }
    for (const auto& child : node.children)
        if (!CheckFields(child, ctx, path)) return false;
    return true;
}

}  // namespace

template <class J>
Result<std::shared_ptr<Template>> Template::Read(J& json, const std::string& where, bool bounded) {
    ParseContext ctx;
    ctx.PushPath(where);
    auto t = std::make_shared<Template>();
    t->where_ = where;
    // A document made elsewhere gets the bound of parsed files before the recursive walks below
    // see it.
    if (!bounded && NestedDeeperThan(json, kMaxJsonDepth))
        return Error{where + ": nested deeper than " + std::to_string(kMaxJsonDepth) + " levels"};
    if (!json.is_object()) return Error{where + ": expected an object with \"objects\", found " + JsonKindName(json)};
    if (!OnlyKeys(json, {"objects"}, ctx)) return Error{ctx.error()};
    if (!json.contains("objects") || !json["objects"].is_array()) return Error{where + ": needs an \"objects\" list"};
    auto& objects = json["objects"];
    t->roots_.resize(objects.size());
    for (std::size_t i = 0; i < objects.size(); ++i)
        if (!ParseNode(objects[i], t->roots_[i], ctx, "")) return Error{ctx.error()};
    for (const auto& r : t->roots_)
        if (!CollectIds(r, ctx, "")) return Error{ctx.error()};
    for (const auto& r : t->roots_)
        if (!CheckFields(r, ctx, "")) return Error{ctx.error()};
    return t;
}

Result<std::shared_ptr<Template>> Template::FromJson(const Json& json, const std::string& where) {
    return Read(json, where, false);
}

Result<std::shared_ptr<Template>> Template::LoadAsset(const AssetSource& source) {
    std::string where = "assets/" + source.path + ".json";
    auto json = ReadJsonFile(source.File(".json"), where);
    if (!json) return Error{json.error()};
    // ParseJson has bounded its depth already, and nothing else needs the document.
    return Read(json.value(), where, true);
}

// ---------------------------------------------------------------------------------------------
// Building

class SceneBuilder {
public:
    explicit SceneBuilder(const Template& source) : ctx_(source.where()) {}

    GameObject* Build(const TemplateNode& node, GameObject* parent, Scene& scene) {
        std::unique_ptr<GameObject> owned(new GameObject(node.name, &scene));
        GameObject* go = owned.get();
        go->dormant_ = true;
        go->activeSelf_ = node.active;
        go->layer_ = node.layer;
        go->transform_->SetLocalPosition(node.position);
        go->transform_->SetLocalEulerAngles(node.rotation);
        go->transform_->SetLocalScale(node.scale);
        if (parent) {
            go->parent_ = parent;
            parent->children_.push_back(std::move(owned));
        } else {
            scene.roots_.push_back(std::move(owned));
        }
        built_.push_back(go);
        if (node.id) ctx_.ids[*node.id] = go;
        for (const auto& c : node.components) {
            Component* comp = go->AddComponent(*c.type);
            if (!comp) continue;
            if (auto* b = ComponentAs<Behaviour>(comp)) b->enabled_ = c.enabled;
            fields_.push_back({comp, &c});
        }
        for (const auto& child : node.children) Build(child, go, scene);
        return go;
    }

    // Sets every field (references can now resolve to any object of the file), then wakes the
    // built objects parent-first.
    void Finish(const std::vector<GameObject*>& roots) {
        for (const auto& entry : fields_) {
            // Not a structured binding: a lambda may not capture one before C++20's rule change
            // reached every compiler.
            Component* comp = entry.first;
            const TemplateNode::ComponentNode* node = entry.second;
            ctx_.reading = comp;
            ctx_.readingType = node->type;
            if (!ReadFields<Component>(node->fields, *comp, ctx_,
                                       [node](std::string_view n) { return node->type->FindField(n); }))
                LogError(ctx_.error());
        }
        std::vector<Ref<GameObject>> refs;
        for (GameObject* go : built_) go->dormant_ = false;
        for (GameObject* r : roots) refs.emplace_back(r);
        for (auto& r : refs)
            if (GameObject* go = r.Get()) go->RefreshActive();
    }

private:
    class BuildContext final : public ReadContext {
    public:
        explicit BuildContext(const std::string& where) : where_(where) {}

        std::unordered_map<std::int64_t, GameObject*> ids;
        // The component whose fields are being read, named in messages.
        const Component* reading = nullptr;
        const TypeInfo* readingType = nullptr;
        GameObject* ResolveObject(std::int64_t id) override {
            auto it = ids.find(id);
            if (it == ids.end()) {
                Fail("no object with id " + std::to_string(id) + " in this file");
                return nullptr;
            }
            return it->second;
        }
        bool Validating() const override { return false; }
        bool ObjectHasComponent(std::int64_t, const TypeInfo&) override { return false; }

    protected:
        // The object's path is long to work out and wanted only when a field fails.
        std::string LeadingPath() const override {
            if (!reading) return where_;
            return where_ + ": object '" + reading->gameObject().Path() + "' component '" + readingType->name +
                   "' field";
        }

    private:
        const std::string& where_;
    };

    BuildContext ctx_;
    std::vector<GameObject*> built_;
    std::vector<std::pair<Component*, const TemplateNode::ComponentNode*>> fields_;
};

GameObject* Instantiate(const Template& source, Transform* parent) {
    if (source.roots().empty()) {
        LogError(source.where() + ": has no objects to build");
        return nullptr;
    }
    Engine& engine = Engine::Current();
    SceneBuilder builder(source);
    GameObject* parentGo = parent ? &parent->gameObject() : nullptr;
    Scene& scene = parentGo ? *parentGo->scene() : engine.activeScene();
    std::vector<GameObject*> roots;
    for (const auto& r : source.roots()) roots.push_back(builder.Build(r, parentGo, scene));
    Ref<GameObject> first(roots.front());
    builder.Finish(roots);
    return first.Get();
}

void InstantiateInto(const Template& source, Scene& scene) {
    SceneBuilder builder(source);
    std::vector<GameObject*> roots;
    for (const auto& r : source.roots()) roots.push_back(builder.Build(r, nullptr, scene));
    builder.Finish(roots);
}

Result<std::shared_ptr<Template>> LoadTemplate(const std::string& path) { return Resources::Load<Template>(path); }

bool Codec<std::shared_ptr<Template>>::Read(const Json& j, std::shared_ptr<Template>& out, ReadContext& ctx) {
    if (j.is_null()) {
        out.reset();
        return true;
    }
    Result<std::shared_ptr<Template>> loaded = Error{""};
    if (j.is_string())
        loaded = LoadTemplate(j.get<std::string>());
    else if (j.is_object())
        loaded = Template::FromJson(j, "the template in place");
    else
        return ctx.Fail("expected a template or its resource path, found " + JsonKindName(j));
    if (!loaded) return ctx.Fail(loaded.error());
    out = loaded.value();
    return true;
}

Json Codec<std::shared_ptr<Template>>::Write(const std::shared_ptr<Template>& source) {
    if (!source) return Json(nullptr);
    if (!source->path().empty()) return Json(source->path());
    return Json("<template in place>");
}

}  // namespace engine
