// Reflection of component types: each type registers once its fields (name, member, value type)
// and its callable operations (name, member function, optional argument). Scene and asset files,
// button listeners stored in data, timeline signals, delayed calls, scripts and dumps all go
// through these names.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/engine/Asset.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/detail/Codec.h"
#include "platform/engine/detail/DataFile.h"

namespace engine {

// The values a count or index read from data may take, ends included. Data that says "two billion
// levels" is a mistake to refuse at load, not a loop to run.
struct IntRange {
    std::int64_t min;
    std::int64_t max;
};

// Reads an integer field and refuses it, naming the range, when it lies outside `range`.
template <class M>
requires std::is_integral_v<M>
bool ReadInRange(const DataValue& j, M& out, IntRange range, ReadContext& ctx) {
    M value{};
    if (!Codec<M>::Read(j, value, ctx)) return false;
    if (static_cast<std::int64_t>(value) < range.min || static_cast<std::int64_t>(value) > range.max)
        return ctx.Fail("must be " + std::to_string(range.min) + " to " + std::to_string(range.max) + ", found " +
                        std::to_string(value));
    out = value;
    return true;
}

template <class Owner>
struct FieldInfo {
    std::string name;
    std::function<bool(Owner&, const DataValue&, ReadContext&)> read;
    std::function<void(const Owner&, ValueWriter&)> write;
};

enum class ArgKind { None, Int, Float, Bool, Text, Object, Asset };
const char* ArgKindName(ArgKind kind);

// The argument of an operation called by name.
using OpArg = std::variant<std::monostate, int, float, bool, std::string, Ref<GameObject>, std::shared_ptr<Asset>>;

struct OperationInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Component&, const OpArg&)> call;
    // For asset arguments: loads the asset of the expected kind by path.
    std::function<Result<std::shared_ptr<Asset>>(const std::string&)> loadAsset;
};

class TypeInfo {
public:
    std::string name;
    const TypeInfo* base = nullptr;
    // Null for abstract types.
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo<Component>> fields;
    std::vector<OperationInfo> operations;

    // Own first, then the base types'.
    const FieldInfo<Component>* FindField(std::string_view fieldName) const;
    // Called once the type's fields are registered, its bases' before it: from then on
    // FindField looks names up in a table rather than comparing them along the chain.
    void IndexFields();
    const OperationInfo* FindOperation(std::string_view operationName) const;
    bool IsA(const TypeInfo& other) const;
    // Base types' fields first, in registration order.
    void ForEachField(const std::function<void(const FieldInfo<Component>&)>& fn) const;

private:
    // Keys view the names in `fields` of this type and its bases, which no longer change.
    std::unordered_map<std::string_view, const FieldInfo<Component>*> fieldIndex_;
};

class TypeRegistry {
public:
    static TypeRegistry& Get();
    const TypeInfo* Find(std::string_view name) const;
    void Add(TypeInfo* type);
    const std::vector<TypeInfo*>& All() const { return types_; }

private:
    std::vector<TypeInfo*> types_;
    // Every file names each of its components' types.
    std::unordered_map<std::string_view, TypeInfo*> byName_;
};

// Converting an argument to the parameter type of an operation.
template <class A>
struct ArgTraits;
template <>
struct ArgTraits<int> {
    static constexpr ArgKind kind = ArgKind::Int;
    static int From(const OpArg& a) { return std::holds_alternative<int>(a) ? std::get<int>(a) : 0; }
};
template <>
struct ArgTraits<float> {
    static constexpr ArgKind kind = ArgKind::Float;
    static float From(const OpArg& a) {
        if (std::holds_alternative<float>(a)) return std::get<float>(a);
        return std::holds_alternative<int>(a) ? static_cast<float>(std::get<int>(a)) : 0.0f;
    }
};
template <>
struct ArgTraits<bool> {
    static constexpr ArgKind kind = ArgKind::Bool;
    static bool From(const OpArg& a) { return std::holds_alternative<bool>(a) && std::get<bool>(a); }
};
template <>
struct ArgTraits<std::string> {
    static constexpr ArgKind kind = ArgKind::Text;
    static std::string From(const OpArg& a) {
        return std::holds_alternative<std::string>(a) ? std::get<std::string>(a) : std::string();
    }
};
template <>
struct ArgTraits<GameObject*> {
    static constexpr ArgKind kind = ArgKind::Object;
    static GameObject* From(const OpArg& a) {
        return std::holds_alternative<Ref<GameObject>>(a) ? std::get<Ref<GameObject>>(a).Get() : nullptr;
    }
};
template <>
struct ArgTraits<Ref<GameObject>> {
    static constexpr ArgKind kind = ArgKind::Object;
    static Ref<GameObject> From(const OpArg& a) { return ArgTraits<GameObject*>::From(a); }
};
// Enumerations travel as their numbers, as scripts, signals and stored listeners write them.
template <class E>
requires std::is_enum_v<E>
struct ArgTraits<E> {
    static constexpr ArgKind kind = ArgKind::Int;
    static E From(const OpArg& a) { return static_cast<E>(ArgTraits<int>::From(a)); }
};
template <class T>
requires std::is_base_of_v<Asset, T>
struct ArgTraits<std::shared_ptr<T>> {
    static constexpr ArgKind kind = ArgKind::Asset;
    static std::shared_ptr<T> From(const OpArg& a) {
        return std::holds_alternative<std::shared_ptr<Asset>>(a)
                   ? std::dynamic_pointer_cast<T>(std::get<std::shared_ptr<Asset>>(a))
                   : nullptr;
    }
};

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class M>
    TypeBuilder& Field(const char* name, M T::*member) {
        auto read = [member](Component& c, const DataValue& j, ReadContext& ctx) {
            return ReadValue<M>(j, static_cast<T&>(c).*member, ctx);
        };
        info_.fields.push_back({name, read, [member](const Component& c, ValueWriter& w) {
                                    Codec<M>::Write(static_cast<const T&>(c).*member, w);
                                }});
        return *this;
    }

    // An integer field that data may set only within `range`.
    template <class M>
    requires std::is_integral_v<M> TypeBuilder& Field(const char* name, M T::*member, IntRange range) {
        auto read = [member, range](Component& c, const DataValue& j, ReadContext& ctx) {
            return ReadInRange(j, static_cast<T&>(c).*member, range, ctx);
        };
        info_.fields.push_back({name, read, [member](const Component& c, ValueWriter& w) {
                                    Codec<M>::Write(static_cast<const T&>(c).*member, w);
                                }});
        return *this;
    }

    // A field read and written through accessors (a property).
    template <class V, class S>
    TypeBuilder& Property(const char* name, V (T::*get)() const, void (T::*set)(S)) {
        using Value = std::decay_t<V>;
        auto read = [set](Component& c, const DataValue& j, ReadContext& ctx) {
            Value v{};
            if (!ReadValue<Value>(j, v, ctx)) return false;
            (static_cast<T&>(c).*set)(v);
            return true;
        };
        info_.fields.push_back({name, read, [get](const Component& c, ValueWriter& w) {
                                    Codec<Value>::Write((static_cast<const T&>(c).*get)(), w);
                                }});
        return *this;
    }

    template <class R>
    TypeBuilder& Operation(const char* name, R (T::*fn)()) {
        info_.operations.push_back(
            {name, ArgKind::None, [fn](Component& c, const OpArg&) { (static_cast<T&>(c).*fn)(); }, nullptr});
        return *this;
    }

    template <class R, class A>
    TypeBuilder& Operation(const char* name, R (T::*fn)(A)) {
        using Arg = std::decay_t<A>;
        OperationInfo op{name, ArgTraits<Arg>::kind,
                         [fn](Component& c, const OpArg& a) { (static_cast<T&>(c).*fn)(ArgTraits<Arg>::From(a)); },
                         nullptr};
        if constexpr (ArgTraits<Arg>::kind == ArgKind::Asset) {
            using AssetType = typename Arg::element_type;
            op.loadAsset = [](const std::string& path) -> Result<std::shared_ptr<Asset>> {
                auto r = Resources::Load<AssetType>(path);
                if (!r) return Error{r.error()};
                return std::shared_ptr<Asset>(r.value());
            };
        }
        info_.operations.push_back(std::move(op));
        return *this;
    }

private:
    TypeInfo& info_;
};

template <class T>
const TypeInfo& RegisterComponentType(const char* name) {
    // Searches trust the registered chain of bases to match the classes' own (ComponentAs).
    if constexpr (!std::is_same_v<T, Component>)
        static_assert(std::is_base_of_v<typename T::Base, T>, "PELLA_COMPONENT names a class that is not a base");
    static TypeInfo info;  // one per type, alive for the whole process
    info.name = name;
    if constexpr (!std::is_same_v<T, Component>) info.base = &T::Base::StaticType();
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
        info.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
    TypeBuilder<T> builder(info);
    T::Reflect(builder);
    info.IndexFields();
    TypeRegistry::Get().Add(&info);
    return info;
}

// A field whose name in data is the member's own, the name written once (a field named otherwise
// in data is written out: t.Field("name", &Type::member)):
//   t.Field(PELLA_FIELD(LevelManager, CurrentLevelNum)).Field(PELLA_FIELD(LevelManager, _cam));
#define PELLA_FIELD(Owner, member) #member, &Owner::member

// Defines a component type's reflection; the body registers its fields and operations on `t`.
//   PELLA_REFLECT(LevelManager) { t.Field(PELLA_FIELD(LevelManager, CurrentLevelNum)); }
#define PELLA_REFLECT(Type)                                                                   \
    const ::engine::TypeInfo& Type::StaticType() {                                            \
        static const ::engine::TypeInfo& info = ::engine::RegisterComponentType<Type>(#Type); \
        return info;                                                                          \
    }                                                                                         \
    [[maybe_unused]] static const bool pella_registered_##Type = (Type::StaticType(), true);  \
    void Type::Reflect([[maybe_unused]] ::engine::TypeBuilder<Type>& t)

// ---------------------------------------------------------------------------------------------
// Records: plain value types with named fields, used inside component fields and data assets.
//   struct ScreenData { ...; static void Reflect(engine::RecordBuilder<ScreenData>& r); };

template <class S>
class RecordBuilder {
public:
    explicit RecordBuilder(std::vector<FieldInfo<S>>& fields) : fields_(fields) {}
    template <class M>
    RecordBuilder& Field(const char* name, M S::*member) {
        auto read = [member](S& s, const DataValue& j, ReadContext& ctx) { return ReadValue<M>(j, s.*member, ctx); };
        fields_.push_back({name, read, [member](const S& s, ValueWriter& w) { Codec<M>::Write(s.*member, w); }});
        return *this;
    }
    template <class M>
    requires std::is_integral_v<M> RecordBuilder& Field(const char* name, M S::*member, IntRange range) {
        auto read = [member, range](S& s, const DataValue& j, ReadContext& ctx) {
            return ReadInRange(j, s.*member, range, ctx);
        };
        fields_.push_back({name, read, [member](const S& s, ValueWriter& w) { Codec<M>::Write(s.*member, w); }});
        return *this;
    }

private:
    std::vector<FieldInfo<S>>& fields_;
};

template <class S>
concept Record = requires(RecordBuilder<S>& b) {
    S::Reflect(b);
};

template <Record S>
const std::vector<FieldInfo<S>>& RecordFields() {
    static const std::vector<FieldInfo<S>> fields = [] {
        std::vector<FieldInfo<S>> f;
        RecordBuilder<S> b(f);
        S::Reflect(b);
        return f;
    }();
    return fields;
}

// Reads the members of an object into fields, refusing names the owner does not have.
template <class Owner>
bool ReadFields(const DataValue& j, Owner& owner, ReadContext& ctx,
                const std::function<const FieldInfo<Owner>*(std::string_view)>& find) {
    if (!j.is_object()) return ctx.Fail("expected an object, found " + JsonKindName(j));
    for (const auto& [key, value] : j.items()) {
        const FieldInfo<Owner>* f = find(key);
        PathScope scope(ctx, PathScope::Viewing{key});
        if (!f) return ctx.Fail("unknown field");
        if (!f->read(owner, value, ctx)) return false;
    }
    return true;
}

template <Record S>
struct Codec<S> {
    static bool Read(const DataValue& j, S& out, ReadContext& ctx) {
        const auto& fields = RecordFields<S>();
        S value = out;
        if (!ReadFields<S>(j, value, ctx, [&](std::string_view n) -> const FieldInfo<S>* {
                for (const auto& f : fields)
                    if (f.name == n) return &f;
                return nullptr;
            }))
            return false;
        out = std::move(value);
        return true;
    }
    static void Write(const S& s, ValueWriter& w) {
        w.BeginObject();
        for (const auto& f : RecordFields<S>()) {
            w.Key(f.name);
            f.write(s, w);
        }
        w.EndObject();
    }
};

// ---------------------------------------------------------------------------------------------
// References to objects and components, by the id of the object in the same file. Dumps show the
// object's path.

template <>
struct Codec<Ref<GameObject>> {
    static bool Read(const DataValue& j, Ref<GameObject>& out, ReadContext& ctx);
    static void Write(const Ref<GameObject>& r, ValueWriter& w);
};

bool ReadComponentRef(const DataValue& j, const TypeInfo& type, Component*& out, ReadContext& ctx);
void WriteComponentRef(const Component* c, ValueWriter& w);

template <class T>
requires std::is_base_of_v<Component, T>
struct Codec<Ref<T>> {
    static bool Read(const DataValue& j, Ref<T>& out, ReadContext& ctx) {
        Component* c = nullptr;
        if (!ReadComponentRef(j, T::StaticType(), c, ctx)) return false;
        out = Ref<T>(static_cast<T*>(c));
        return true;
    }
    static void Write(const Ref<T>& r, ValueWriter& w) { WriteComponentRef(r.Get(), w); }
};

// Assets by path.
template <class T>
requires std::is_base_of_v<Asset, T>
struct Codec<std::shared_ptr<T>> {
    static bool Read(const DataValue& j, std::shared_ptr<T>& out, ReadContext& ctx) {
        if (j.is_null()) {
            out.reset();
            return true;
        }
        if (!j.is_string()) return ctx.Fail("expected an asset path, found " + JsonKindName(j));
        auto r = Resources::Load<T>(j.template get<std::string>());
        if (!r) return ctx.Fail(r.error());
        out = r.value();
        return true;
    }
    static void Write(const std::shared_ptr<T>& a, ValueWriter& w) {
        if (a)
            w.Text(a->path());
        else
            w.Null();
    }
};

// A read context for files without scene objects (data assets): references are refused.
class PlainReadContext : public ReadContext {
public:
    GameObject* ResolveObject(std::int64_t) override;
    bool Validating() const override { return false; }
    bool ObjectHasComponent(std::int64_t, const TypeInfo&) override { return false; }
};

// Parses an operation's argument from data (a signal, a stored listener) or from a script's text.
bool ReadOpArg(const OperationInfo& op, const DataValue& j, OpArg& out, ReadContext& ctx);
Result<OpArg> ParseOpArgText(const OperationInfo& op, const std::optional<std::string>& text);

// Calls an operation on a component by name. Unknown names log one line and return false.
bool CallOperation(Component& target, std::string_view operation, const OpArg& arg = {});

}  // namespace engine

namespace engine {

template <class T>
Result<std::shared_ptr<T>> DataAsset<T>::LoadAsset(const AssetSource& source) {
    std::string where = "assets/" + source.path + ".json";
    auto document = ReadDataFile(source.File(".json"), where);
    if (!document) return Error{document.error()};
    auto asset = std::make_shared<T>();
    PlainReadContext ctx;
    ctx.PushPath(where);
    if (!ReadValue<T>(document.value().root(), *asset, ctx)) return Error{ctx.error()};
    return asset;
}

}  // namespace engine
