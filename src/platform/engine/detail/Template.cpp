/*
 * Turns a data document into a Template, a tree of nodes, and builds live objects from such a
 * tree. Reading makes three passes: ParseNode fills the nodes, CollectIds gathers their ids, and
 * CheckFields tries every component's fields, which needs all ids known. Building has two stages:
 * SceneBuilder::Build makes dormant objects and notes their fields, then Finish reads the fields
 * and wakes the objects. Nodes point at field values inside the document that the template owns,
 * so the two must live together. Both stages read fields through ReadComponentFields and differ
 * only in the ReadContext they pass.
 */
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
bool OnlyKeys(const DataValue& j, std::initializer_list<std::string_view> allowed, ReadContext& ctx) {
    // Stops at the first member that is not in the list. Missing members pass, so callers check
    // for the required ones themselves.
    for (const DataValue& member : j) {
        bool ok = false;
        for (std::string_view a : allowed) ok = ok || member.key() == a;
        if (!ok) return ctx.Fail("unknown member \"" + std::string(member.key()) + "\"");
    }
    return true;
}

// The path of an object: its ancestors' names and its own, joined by '/'.
std::string ObjectPath(const std::vector<const TemplateNode*>& trail, std::size_t length) {
    std::string path;
    // For a trail of A, B, C a length of 2 gives "A/B", and a length of 0 gives an empty path.
    for (std::size_t i = 0; i < length; ++i) path = path.empty() ? trail[i]->name : path + "/" + trail[i]->name;
    return path;
}

// The context for checking a file before any object exists. Ids map to nodes rather than objects,
// so questions about a referenced object are answered from what the file says of it.
class ParseContext final : public ReadContext {
public:
    explicit ParseContext(const std::string& where) : where_(where) {}

    std::unordered_map<std::int64_t, const TemplateNode*> ids;
    // The objects the walk is inside, outermost first; each level names its object in messages.
    std::vector<const TemplateNode*> objects;
    // The component whose fields are being read, if any.
    const TemplateNode::ComponentNode* component = nullptr;

    GameObject* ResolveObject(std::int64_t id) override {
        if (!ids.count(id)) Fail("no object with id " + std::to_string(id) + " in this file");
        // Null even for a known id, since there is no object yet. Only the call to Fail tells a
        // bad reference from a good one.
        return nullptr;
    }
    bool Validating() const override { return true; }
    bool ObjectHasComponent(std::int64_t id, const TypeInfo& type) override {
        auto it = ids.find(id);
        // An unknown id only gives false here; the message about it comes from ResolveObject.
        if (it == ids.end()) return false;
        // Files never list the transform, yet every built object has one.
        if (Transform::StaticType().IsA(type)) return true;
        for (const auto& c : it->second->components)
            if (c.type->IsA(type)) return true;
        return false;
    }

protected:
    // "where object 'A' object 'A/B' component 'T' field": the file, then each object the walk
    // is inside, put into words only for a message.
    std::string LeadingPath() const override {
        std::string out = where_;
        const auto add = [&out](const std::string& segment) {
            if (!out.empty()) out += ' ';
            out += segment;
        };
        for (std::size_t i = 1; i <= objects.size(); ++i) add("object '" + ObjectPath(objects, i) + "'");
        if (component) add("component '" + component->type->name + "' field");
        return out;
    }

private:
    // Held by reference, so the text must outlive the context.
    const std::string& where_;
};

// Keeps an object on the walk's trail while it is inside it.
class ObjectScope {
public:
    ObjectScope(std::vector<const TemplateNode*>& trail, const TemplateNode& node) : trail_(trail) {
        trail_.push_back(&node);
    }
    // The destructor pops on every way out, so an early return on an error leaves the trail
    // balanced.
    ~ObjectScope() { trail_.pop_back(); }
    ObjectScope(const ObjectScope&) = delete;
    ObjectScope& operator=(const ObjectScope&) = delete;

private:
    std::vector<const TemplateNode*>& trail_;
};

// Fills one node and, by recursion, its children. Members that are absent leave the node's
// defaults alone. Field values are only located here, not read, because a reference among them may
// name an object further on in the file.
bool ParseNode(const DataValue& j, TemplateNode& node, ParseContext& ctx) {
    if (!j.is_object()) return ctx.Fail("an object entry must be a JSON object, found " + JsonKindName(j));
    const DataValue* name = j.Find("name");
    if (!name || !name->is_string()) {
        // The object has no name to show yet, so the message gives the path of the object above
        // it. For a root the trail is empty and so is that path.
        PathScope s(ctx, "object under '" + ObjectPath(ctx.objects, ctx.objects.size()) + "'");
        return ctx.Fail("needs a \"name\" text");
    }
    node.name = name->get<std::string>();
    // Entered only once the name is set, because ObjectPath reads the names of the nodes on the
    // trail.
    ObjectScope scope(ctx.objects, node);
    if (!OnlyKeys(j, {"id", "name", "active", "layer", "transform", "components", "children"}, ctx)) return false;
    // Read into a local first, so that node.id is set only when the file gives a valid id.
    if (const DataValue* id = j.Find("id")) {
        std::int64_t value = 0;
        PathScope s(ctx, "id");
        if (!Codec<std::int64_t>::Read(*id, value, ctx)) return false;
        node.id = value;
    }
    if (const DataValue* active = j.Find("active")) {
        PathScope s(ctx, "active");
        if (!Codec<bool>::Read(*active, node.active, ctx)) return false;
    }
    if (const DataValue* layer = j.Find("layer")) {
        PathScope s(ctx, "layer");
        if (!Codec<int>::Read(*layer, node.layer, ctx)) return false;
        // Checked while the "layer" scope is still open, so the message points at that member. 31
        // passes and 32 is refused.
        if (node.layer < 0 || node.layer > 31) return ctx.Fail("a layer is 0..31");
    }
    if (const DataValue* t = j.Find("transform")) {
        PathScope s(ctx, "transform");
        if (!t->is_object()) return ctx.Fail("expected an object, found " + JsonKindName(*t));
        if (!OnlyKeys(*t, {"position", "rotation", "scale"}, ctx)) return false;
        struct {
            const char* key;
            Vector3* out;
        } parts[] = {{"position", &node.position}, {"rotation", &node.rotation}, {"scale", &node.scale}};
        // Each part is optional: a transform with only "position" keeps the node's default
        // rotation and scale.
        for (auto& p : parts) {
            const DataValue* part = t->Find(p.key);
            if (!part) continue;
            PathScope ps(ctx, p.key);
            if (!Codec<Vector3>::Read(*part, *p.out, ctx)) return false;
        }
    }
    if (const DataValue* list = j.Find("components")) {
        if (!list->is_array()) {
            PathScope s(ctx, "components");
            return ctx.Fail("expected a list, found " + JsonKindName(*list));
        }
        node.components.reserve(list->size());
        for (std::size_t i = 0; i < list->size(); ++i) {
            const DataValue& c = (*list)[i];
            // Counted from 0, in the order of the list.
            PathScope s(ctx, "component " + std::to_string(i));
            if (!c.is_object()) return ctx.Fail("expected an object, found " + JsonKindName(c));
            if (!OnlyKeys(c, {"type", "enabled", "fields"}, ctx)) return false;
            const DataValue* typeName = c.Find("type");
            if (!typeName || !typeName->is_string()) return ctx.Fail("needs a \"type\" text");
            const TypeInfo* type = TypeRegistry::Get().Find(typeName->text());
            if (!type) return ctx.Fail("unknown component type \"" + typeName->get<std::string>() + "\"");
            if (type == &Transform::StaticType())
                return ctx.Fail("the transform is given by \"transform\", not as a component");
            // CheckFields calls create without testing it, so a type that has none must be turned
            // away here.
            if (!type->create)
                return ctx.Fail("component type \"" + typeName->get<std::string>() + "\" cannot be created");
            TemplateNode::ComponentNode cn;
            cn.type = type;
            if (const DataValue* enabled = c.Find("enabled")) {
                PathScope es(ctx, "enabled");
                if (!Codec<bool>::Read(*enabled, cn.enabled, ctx)) return false;
            }
            if (const DataValue* fields = c.Find("fields")) {
                if (!fields->is_object()) return ctx.Fail("\"fields\" must be an object");
                // A pointer into the document, not a copy. It stays null when there are no fields,
                // which ReadComponentFields takes as nothing to do.
                cn.fields = fields;
            }
            node.components.push_back(cn);
        }
    }
    if (const DataValue* list = j.Find("children")) {
        if (!list->is_array()) {
            PathScope s(ctx, "children");
            return ctx.Fail("expected a list, found " + JsonKindName(*list));
        }
        // Sized once and then filled in place, so the nodes do not move afterwards. The trail and
        // the id map both keep their addresses.
        node.children.resize(list->size());
        for (std::size_t i = 0; i < list->size(); ++i)
            if (!ParseNode((*list)[i], node.children[i], ctx)) return false;
    }
    return true;
}

// `trail`: the objects above, which this walk's messages do not name.
bool CollectIds(const TemplateNode& node, ParseContext& ctx, std::vector<const TemplateNode*>& trail) {
    ObjectScope scope(trail, node);
    if (node.id) {
        // emplace does not replace an entry, so the second use of an id is the one reported. With
        // id 7 on both A and its child B, the parent is visited first and the message names 'A/B'.
        if (!ctx.ids.emplace(*node.id, &node).second) {
            PathScope s(ctx, "object '" + ObjectPath(trail, trail.size()) + "'");
            return ctx.Fail("id " + std::to_string(*node.id) + " is used twice");
        }
    }
    for (const auto& c : node.children)
        if (!CollectIds(c, ctx, trail)) return false;
    return true;
}

// Shared by the check at load and by the build, so both look fields up in the same way. Names are
// looked up in the node's own type, since the component is seen here only through its base class.
bool ReadComponentFields(Component& c, const TemplateNode::ComponentNode& node, ReadContext& ctx) {
    if (!node.fields) return true;
    return ReadFields<Component>(*node.fields, c, ctx, [&node](std::string_view n) { return node.type->FindField(n); });
}

// Reads every field into a scratch component of the type, so a bad value is found when the file
// loads rather than when it is built.
bool CheckFields(const TemplateNode& node, ParseContext& ctx) {
    ObjectScope scope(ctx.objects, node);
    for (const auto& c : node.components) {
        if (!c.fields) continue;
        ctx.component = &c;
        // Made straight from the type and attached to no object. It is destroyed at the end of
        // each turn of the loop, so nothing read into it is kept.
        std::unique_ptr<Component> scratch = c.type->create();
        const bool read = ReadComponentFields(*scratch, c, ctx);
        // Cleared before the result is looked at, so that later messages about other objects do
        // not name this component.
        ctx.component = nullptr;
        if (!read) return false;
    }
    for (const auto& child : node.children)
        if (!CheckFields(child, ctx)) return false;
    return true;
}

}  // namespace

// The common end of every way to load a template. It expects a document whose depth is already
// bounded, since the passes below recurse into children. The first error ends the read and no
// template is returned.
Result<std::shared_ptr<Template>> Template::Read(DataDocument document, const std::string& where) {
    ParseContext ctx(where);
    auto t = std::make_shared<Template>();
    t->where_ = where;
    // Moved into its final place before parsing, because the nodes will hold pointers into it.
    t->document_ = std::move(document);
    const DataValue& json = t->document_.root();
    if (!json.is_object()) return Error{where + ": expected an object with \"objects\", found " + JsonKindName(json)};
    if (!OnlyKeys(json, {"objects"}, ctx)) return Error{ctx.error()};
    if (!json.contains("objects") || !json["objects"].is_array()) return Error{where + ": needs an \"objects\" list"};
    const DataValue& objects = json["objects"];
    t->roots_.resize(objects.size());
    for (std::size_t i = 0; i < objects.size(); ++i)
        if (!ParseNode(objects[i], t->roots_[i], ctx)) return Error{ctx.error()};
    std::vector<const TemplateNode*> trail;
    // Ids are collected over all roots before any field is checked, so a field may refer to an
    // object that comes later or sits under another root.
    for (const auto& r : t->roots_)
        if (!CollectIds(r, ctx, trail)) return Error{ctx.error()};
    for (const auto& r : t->roots_)
        if (!CheckFields(r, ctx)) return Error{ctx.error()};
    return t;
}

namespace {
// Worded like the message ParseData gives for a file that is too deep.
Error TooDeep(const std::string& where) {
    return Error{where + ": nested deeper than " + std::to_string(kMaxJsonDepth) + " levels"};
}
}  // namespace

template <class Document>
Result<std::shared_ptr<Template>> Template::FromJson(const Document& json, const std::string& where) {
    // A document made elsewhere gets the bound of parsed files before anything walks it.
    DataDocument document;
    if (DocumentFromJson(json, kMaxJsonDepth, document) != DataDocument::Outcome::Built) return TooDeep(where);
    return Read(std::move(document), where);
}
// The template's body is in this source file only, so any other document type needs its own
// instantiation here to link.
template Result<std::shared_ptr<Template>> Template::FromJson(const Json&, const std::string&);

// Builds a separate document from the value for the template to own, with the same bound on depth
// as a file.
Result<std::shared_ptr<Template>> Template::FromData(const DataValue& value, const std::string& where) {
    DataDocument document;
    if (DataDocument::From(value, kMaxJsonDepth, document) != DataDocument::Outcome::Built) return TooDeep(where);
    return Read(std::move(document), where);
}

Result<std::shared_ptr<Template>> Template::LoadAsset(const AssetSource& source) {
    // A path of "ships/scout" is named "assets/ships/scout.json" in messages. ReadDataFile bounds
    // the depth itself, so the document goes straight to Read.
    std::string where = "assets/" + source.path + ".json";
    auto document = ReadDataFile(source.File(".json"), where);
    if (!document) return Error{document.error()};
    return Read(std::move(document.value()), where);
}

// ---------------------------------------------------------------------------------------------
// Building

class SceneBuilder {
public:
    explicit SceneBuilder(const Template& source) : ctx_(source.where()) {}

    // Makes one object and everything below it, without reading fields. Call it for all the roots
    // first and Finish once afterwards, as the id map covers only what has been built so far.
    GameObject* Build(const TemplateNode& node, GameObject* parent, Scene& scene) {
        std::unique_ptr<GameObject> owned(new GameObject(node.name, &scene));
        GameObject* go = owned.get();
        // Set before any component is added and lifted in Finish, after all fields have been read.
        go->dormant_ = true;
        go->activeSelf_ = node.active;
        go->layer_ = node.layer;
        go->transform_->SetLocalPosition(node.position);
        go->transform_->SetLocalEulerAngles(node.rotation);
        go->transform_->SetLocalScale(node.scale);
        if (parent) {
            go->parent_ = parent;
            // Ownership passes to the parent, or to the scene for a root. The object itself does
            // not move, so `go` stays valid.
            parent->children_.push_back(std::move(owned));
        } else {
            scene.roots_.push_back(std::move(owned));
        }
        built_.push_back(go);
        // Overwrites nothing, since CollectIds has refused files that use an id twice.
        if (node.id) ctx_.ids[*node.id] = go;
        for (const auto& c : node.components) {
            Component* comp = go->AddComponent(*c.type);
            if (!comp) continue;
            // Only behaviours have this flag; for other components the file's "enabled" has no
            // effect.
            if (auto* b = ComponentAs<Behaviour>(comp)) b->enabled_ = c.enabled;
            // Points into the template's node, so the template must stay alive until Finish is
            // done.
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
            // A failure here is logged and the build goes on with the next component.
            if (!ReadComponentFields(*comp, *node, ctx_)) LogError(ctx_.error());
        }
        std::vector<Ref<GameObject>> refs;
        refs.reserve(roots.size());
        // Every object leaves the dormant state before the first one is woken, so none is still
        // dormant when waking starts.
        for (GameObject* go : built_) go->dormant_ = false;
        for (GameObject* r : roots) refs.emplace_back(r);
        // Waking one root may destroy another, so each is held by a Ref taken before the first
        // wake and looked up again at its turn.
        for (auto& r : refs)
            if (GameObject* go = r.Get()) go->RefreshActive();
    }

private:
    // The counterpart of ParseContext while building: ids lead to the objects just made, so
    // references get real pointers.
    class BuildContext final : public ReadContext {
    public:
        explicit BuildContext(const std::string& where) : where_(where) {}

        std::unordered_map<std::int64_t, GameObject*> ids;
        // The component whose fields are being read, named in messages.
        const Component* reading = nullptr;
        // Set together with `reading`, as LeadingPath uses it whenever `reading` is not null.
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
        // Not worked out here; ParseContext answers this from the file's nodes when the template
        // is read.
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

// Builds all roots under `parent`, or at the top of the active scene when it is null, and returns
// the first root. The result is null when the template is empty or the first root did not survive
// being woken.
GameObject* Instantiate(const Template& source, Transform* parent) {
    if (source.roots().empty()) {
        LogError(source.where() + ": has no objects to build");
        return nullptr;
    }
    Engine& engine = Engine::Current();
    SceneBuilder builder(source);
    GameObject* parentGo = parent ? &parent->gameObject() : nullptr;
    // A parent decides the scene, so it must belong to one.
    Scene& scene = parentGo ? *parentGo->scene() : engine.activeScene();
    std::vector<GameObject*> roots;
    for (const auto& r : source.roots()) roots.push_back(builder.Build(r, parentGo, scene));
    // Taken before Finish, which may run code that destroys the object.
    Ref<GameObject> first(roots.front());
    builder.Finish(roots);
    return first.Get();
}

// Builds the roots at the top level of the given scene. Unlike Instantiate, it accepts a template
// without objects and then does nothing.
void InstantiateInto(const Template& source, Scene& scene) {
    SceneBuilder builder(source);
    std::vector<GameObject*> roots;
    for (const auto& r : source.roots()) roots.push_back(builder.Build(r, nullptr, scene));
    builder.Finish(roots);
}

Result<std::shared_ptr<Template>> LoadTemplate(const std::string& path) { return Resources::Load<Template>(path); }

// Takes null for no template, a text as a resource path, or an object as a template written in
// place. On failure `out` keeps what it had.
bool Codec<std::shared_ptr<Template>>::Read(const DataValue& j, std::shared_ptr<Template>& out, ReadContext& ctx) {
    if (j.is_null()) {
        out.reset();
        return true;
    }
    // Only a starting value: each branch below either replaces it or returns.
    Result<std::shared_ptr<Template>> loaded = Error{""};
    if (j.is_string()) {
        loaded = LoadTemplate(j.template get<std::string>());
    } else if (j.is_object()) {
        loaded = Template::FromData(j, "the template in place");
    } else {
        return ctx.Fail("expected a template or its resource path, found " + JsonKindName(j));
    }
    if (!loaded) return ctx.Fail(loaded.error());
    out = loaded.value();
    return true;
}

// Writes the path of a template that has one. A template given in place is written as a fixed
// marker, without its contents.
void Codec<std::shared_ptr<Template>>::Write(const std::shared_ptr<Template>& source, ValueWriter& w) {
    if (!source)
        w.Null();
    else if (!source->path().empty())
        w.Text(source->path());
    else
        w.Text("<template in place>");
}

}  // namespace engine
