/*
 * Finds component types, fields and operations by name, reads and writes references to objects and
 * components, and turns data or script text into operation arguments. A type's field table is
 * built when it registers, and one registry for the process then finds the type by name. For a
 * call by name, ReadOpArg or ParseOpArgText makes an OpArg of the kind the operation declares;
 * CallOperation looks the operation up on the target's type, checks the kind again and runs it.
 * Reading from data reports failures through the ReadContext, parsing text through the returned
 * Error.
 */
#include "platform/engine/Reflection.h"

#include <charconv>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace engine {

// The words complete a message such as "SetLevel needs an integer" or "takes true or false", so
// each carries its own article.
const char* ArgKindName(ArgKind kind) {
    switch (kind) {
        case ArgKind::None:
            return "no argument";
        case ArgKind::Int:
            return "an integer";
        case ArgKind::Float:
            return "a number";
        case ArgKind::Bool:
            return "true or false";
        case ArgKind::Text:
            return "a text";
        case ArgKind::Object:
            return "an object name";
        case ArgKind::Asset:
            return "an asset path";
    }
    return "?";
}

// Answers from the table IndexFields built; before that call every name is unknown, inherited ones
// too.
const FieldInfo<Component>* TypeInfo::FindField(std::string_view fieldName) const {
    auto it = fieldIndex_.find(fieldName);
    return it == fieldIndex_.end() ? nullptr : it->second;
}

// The table points into the `fields` vectors of this type and its bases, so adding a field to one
// of them afterwards can leave its keys and pointers dangling.
void TypeInfo::IndexFields() {
    fieldIndex_.clear();
    // Nearest first, and a name already taken stays: a type's own field hides a base's.
    for (const TypeInfo* t = this; t; t = t->base)
        for (const auto& f : t->fields) fieldIndex_.emplace(f.name, &f);
}

// Walks from the type to its bases, so a type's own operation hides a base's of the same name.
const OperationInfo* TypeInfo::FindOperation(std::string_view operationName) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (const auto& op : t->operations)
            if (op.name == operationName) return &op;
    return nullptr;
}

// Types are compared by address, not by name; a type counts as being itself.
bool TypeInfo::IsA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == &other) return true;
    return false;
}

// Unlike FindField, this also visits a base's field that a derived type hides, so one name can
// come up twice.
void TypeInfo::ForEachField(const std::function<void(const FieldInfo<Component>&)>& fn) const {
    if (base) base->ForEachField(fn);
    for (const auto& f : fields) fn(f);
}

// Built on first use, because types register during static initialization, when a global registry
// in this file might not exist yet.
TypeRegistry& TypeRegistry::Get() {
    static TypeRegistry registry;
    return registry;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

// Adding the same type again changes nothing. The name table views `type->name`, so the type must
// outlive the registry's use and keep its name.
void TypeRegistry::Add(TypeInfo* type) {
    for (TypeInfo* t : types_)
        if (t == type) return;
    types_.push_back(type);
    // The first type registered under a name keeps it, as the search along the list found it.
    byName_.emplace(type->name, type);
}

// ---------------------------------------------------------------------------------------------

bool Codec<Ref<GameObject>>::Read(const DataValue& j, Ref<GameObject>& out, ReadContext& ctx) {
    if (j.is_null()) {
        out.Reset();
        return true;
    }
    if (!j.is_number_integer()) return ctx.Fail("expected the id of an object in this file, found " + JsonKindName(j));
    GameObject* go = ctx.ResolveObject(j.template get<std::int64_t>());
    // Failure is judged by the context, not by a null object: a null without a failure is stored
    // as an empty reference.
    if (ctx.Failed()) return false;
    out = Ref<GameObject>(go);
    return true;
}

// Writes a path where Read expects an id, so this output is for dumps and cannot be read back.
void Codec<Ref<GameObject>>::Write(const Ref<GameObject>& r, ValueWriter& w) {
    if (GameObject* go = r.Get())
        w.Text(go->Path());
    else
        w.Null();
}

// Null data gives a null component and succeeds.
bool ReadComponentRef(const DataValue& j, const TypeInfo& type, Component*& out, ReadContext& ctx) {
    out = nullptr;
    if (j.is_null()) return true;
    if (!j.is_number_integer()) return ctx.Fail("expected the id of an object in this file, found " + JsonKindName(j));
    std::int64_t id = j.template get<std::int64_t>();
    // Validation checks that the object exists and has the component but leaves `out` null, so
    // success here does not mean there is a component to use.
    if (ctx.Validating()) {
        ctx.ResolveObject(id);
        if (ctx.Failed()) return false;
        if (!ctx.ObjectHasComponent(id, type)) return ctx.Fail("object " + std::to_string(id) + " has no " + type.name);
        return true;
    }
    GameObject* go = ctx.ResolveObject(id);
    if (!go) return false;
    out = go->GetComponent(type);
    if (!out) return ctx.Fail("object " + std::to_string(id) + " has no " + type.name);
    return true;
}

void WriteComponentRef(const Component* c, ValueWriter& w) {
    if (c)
        w.Text(c->gameObject().Path() + "#" + c->GetType().name);
    else
        w.Null();
}

// `out` is assigned only once the value has been read, so a failure leaves the caller's argument
// as it was.
bool ReadOpArg(const OperationInfo& op, const DataValue& j, OpArg& out, ReadContext& ctx) {
    switch (op.arg) {
        case ArgKind::None:
            if (!j.is_null()) return ctx.Fail(op.name + " takes no argument");
            out = std::monostate{};
            return true;
        case ArgKind::Int: {
            int v = 0;
            if (!Codec<int>::Read(j, v, ctx)) return false;
            out = v;
            return true;
        }
        case ArgKind::Float: {
            float v = 0;
            if (!Codec<float>::Read(j, v, ctx)) return false;
            out = v;
            return true;
        }
        case ArgKind::Bool: {
            bool v = false;
            if (!Codec<bool>::Read(j, v, ctx)) return false;
            out = v;
            return true;
        }
        case ArgKind::Text: {
            std::string v;
            if (!Codec<std::string>::Read(j, v, ctx)) return false;
            out = v;
            return true;
        }
        case ArgKind::Object: {
            Ref<GameObject> v;
            if (!Codec<Ref<GameObject>>::Read(j, v, ctx)) return false;
            out = v;
            return true;
        }
        case ArgKind::Asset: {
            // Null is refused here, while an object argument accepts it as an empty reference. The
            // asset loads now, so a bad path fails while the data is read and not at the call.
            if (!j.is_string()) return ctx.Fail("expected an asset path, found " + JsonKindName(j));
            auto a = op.loadAsset(j.template get<std::string>());
            if (!a) return ctx.Fail(a.error());
            out = a.value();
            return true;
        }
    }
    return false;
}

// An absent text differs from an empty one: "" is a valid text argument, yet it is refused by an
// operation that takes none.
Result<OpArg> ParseOpArgText(const OperationInfo& op, const std::optional<std::string>& text) {
    if (op.arg == ArgKind::None) {
        if (text) return Error{op.name + " takes no argument"};
        return OpArg{};
    }
    if (!text) return Error{op.name + " needs " + ArgKindName(op.arg)};
    const std::string& s = *text;
    switch (op.arg) {
        case ArgKind::None:
            break;
        case ArgKind::Int: {
            int v = 0;
            auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
            // The whole text must be consumed: "12x" stops at the x and is refused, as are "" and
            // a number too large for an int.
            if (ec != std::errc() || p != s.data() + s.size()) return Error{"\"" + s + "\" is not an integer"};
            return OpArg{v};
        }
        case ArgKind::Float: {
            char* end = nullptr;
            float v = std::strtof(s.c_str(), &end);
            // For an empty text strtof stops at the start, which is also the end, so emptiness
            // needs its own test. The finite test refuses "inf", "nan" and overflows such as
            // "1e99".
            if (s.empty() || end != s.c_str() + s.size() || !std::isfinite(v))
                return Error{"\"" + s + "\" is not a number"};
            return OpArg{v};
        }
        case ArgKind::Bool:
            if (s == "true" || s == "1") return OpArg{true};
            if (s == "false" || s == "0") return OpArg{false};
            return Error{"\"" + s + "\" is not true or false"};
        case ArgKind::Text:
            return OpArg{s};
        case ArgKind::Object: {
            // Scripts name objects where data files give ids; a name without an active object is
            // an error, never an empty reference.
            GameObject* go = FindObjectByName(s);
            if (!go) return Error{"no active object named \"" + s + "\""};
            return OpArg{Ref<GameObject>(go)};
        }
        case ArgKind::Asset: {
            auto a = op.loadAsset(s);
            if (!a) return Error{a.error()};
            return OpArg{a.value()};
        }
    }
    return Error{"unreadable argument"};
}

namespace {
// Whether `arg` can be handed to an operation taking `kind`. The argument converters answer a
// neutral value (0, "", false) for anything else, so a mismatch would call the operation with a
// value nobody gave. An integer widens to a number; objects and assets may be absent.
bool ArgFits(ArgKind kind, const OpArg& arg) {
    switch (kind) {
        case ArgKind::None:
            return std::holds_alternative<std::monostate>(arg);
        case ArgKind::Int:
            return std::holds_alternative<int>(arg);
        case ArgKind::Float:
            // ArgTraits<float>::From does the widening, so an int 3 arrives as 3.0.
            return std::holds_alternative<float>(arg) || std::holds_alternative<int>(arg);
        case ArgKind::Bool:
            return std::holds_alternative<bool>(arg);
        case ArgKind::Text:
            return std::holds_alternative<std::string>(arg);
        case ArgKind::Object:
            // An absent argument reaches the operation as a null object.
            return std::holds_alternative<Ref<GameObject>>(arg) || std::holds_alternative<std::monostate>(arg);
        case ArgKind::Asset:
            return std::holds_alternative<std::shared_ptr<Asset>>(arg) || std::holds_alternative<std::monostate>(arg);
    }
    return false;
}
}  // namespace

// True means the operation was called; whatever it returned is dropped. With `arg` left out,
// operations taking nothing, an object or an asset can still be called, the last two receiving
// null.
bool CallOperation(Component& target, std::string_view operation, const OpArg& arg) {
    const OperationInfo* op = target.GetType().FindOperation(operation);
    if (!op) {
        LogError(target.GetType().name + " has no operation " + std::string(operation));
        return false;
    }
    if (!ArgFits(op->arg, arg)) {
        LogError(target.GetType().name + "." + op->name + " takes " + ArgKindName(op->arg) + "; not called");
        return false;
    }
    op->call(target, arg);
    return true;
}

}  // namespace engine
