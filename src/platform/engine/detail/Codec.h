// How each kind of field value reads from and writes to the JSON of scene, template and asset
// files. Reading is strict: a value that does not fit the field is an error naming the place.
#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/engine/EnumNames.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/detail/DataDocument.h"

namespace engine {

class GameObject;
class Component;
class ReadContext;
class TypeInfo;

// Every codec: static bool Read(const Json&, T&, ReadContext&) and static Json Write(const T&).
// A codec whose Read is a template over JsonValue reads data files' own documents directly, with
// the same outcome and messages; the others are given such a value as a library document.
template <class T, class = void>
struct Codec;

// The two kinds of document a value is read from: the JSON library's, and a data file's own.
template <class J>
concept JsonValue = std::same_as<J, Json> || std::same_as<J, DataValue>;

template <class T>
concept Writable = requires(const T& v) {
    { Codec<T>::Write(v) } -> std::convertible_to<Json>;
};

// Where a read is happening, for error messages, and what it can resolve references against.
class ReadContext {
public:
    virtual ~ReadContext() = default;

    // "file object 'Root/Child' component 'Type' field name[2] x: message". Keeps the first.
    bool Fail(const std::string& message);
    bool Failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }

    // A file pushes and pops a segment for every field and item it reads, and only a message
    // ever reads them: segments keep their buffers when popped, a segment whose text outlives it
    // is not copied, and an item's index is put into words only by Where.
    void PushPath(std::string_view segment) { Push(Segment::Kind::Owned).owned.assign(segment); }
    // `segment` must stay valid until the matching PopPath.
    void PushPathViewing(std::string_view segment) { Push(Segment::Kind::Viewed).viewed = segment; }
    // Shown as "[index]".
    void PushIndex(std::size_t index) { Push(Segment::Kind::Index).index = index; }
    void PopPath() { --depth_; }
    std::string Where() const;

    // An object reference by its id inside the same file. Null when the id is unknown; the
    // context has already reported why.
    virtual GameObject* ResolveObject(std::int64_t id) = 0;
    // True while checking a file without building it: references are checked but stay absent.
    virtual bool Validating() const = 0;
    // While validating: whether the object with this id will carry a component of this type.
    virtual bool ObjectHasComponent(std::int64_t id, const TypeInfo& type) = 0;

protected:
    // The place before the pushed segments, worked out only when a message needs it.
    virtual std::string LeadingPath() const { return {}; }

private:
    struct Segment {
        enum class Kind { Owned, Viewed, Index } kind = Kind::Owned;
        std::string owned;
        std::string_view viewed;
        std::size_t index = 0;
    };
    Segment& Push(Segment::Kind kind) {
        if (depth_ == path_.size()) path_.emplace_back();
        Segment& segment = path_[depth_++];
        segment.kind = kind;
        return segment;
    }

    std::vector<Segment> path_;
    std::size_t depth_ = 0;
    std::string error_;
};

// RAII path segment.
class PathScope {
public:
    PathScope(ReadContext& ctx, std::string_view segment) : ctx_(ctx) { ctx_.PushPath(segment); }
    // A list's item.
    PathScope(ReadContext& ctx, std::size_t index) : ctx_(ctx) { ctx_.PushIndex(index); }
    // A member's name, which the document keeps for longer than the scope.
    struct Viewing {
        std::string_view text;
    };
    PathScope(ReadContext& ctx, Viewing segment) : ctx_(ctx) { ctx_.PushPathViewing(segment.text); }
    ~PathScope() { ctx_.PopPath(); }
    PathScope(const PathScope&) = delete;
    PathScope& operator=(const PathScope&) = delete;

private:
    ReadContext& ctx_;
};

std::string JsonKindName(const Json& j);
std::string JsonKindName(const DataValue& v);

// Reads with T's codec from either kind of document.
template <class T, JsonValue J>
bool ReadValue(const J& j, T& out, ReadContext& ctx) {
    if constexpr (std::same_as<J, Json> || requires { &Codec<T>::template Read<DataValue>; })
        return Codec<T>::Read(j, out, ctx);
    else
        return Codec<T>::Read(ToJson(j), out, ctx);
}

template <>
struct Codec<bool> {
    template <JsonValue J>
    static bool Read(const J& j, bool& out, ReadContext& ctx) {
        if (!j.is_boolean()) return ctx.Fail("expected true or false, found " + JsonKindName(j));
        out = j.template get<bool>();
        return true;
    }
    static Json Write(bool v) { return v; }
};

template <std::integral T>
requires(!std::same_as<T, bool>) struct Codec<T> {
    template <JsonValue J>
    static bool Read(const J& j, T& out, ReadContext& ctx) {
        if (j.is_number_unsigned()) {
            auto v = j.template get<std::uint64_t>();
            if (v > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))
                return ctx.Fail("integer " + j.dump() + " is out of range");
            out = static_cast<T>(v);
            return true;
        }
        if (j.is_number_integer()) {
            auto v = j.template get<std::int64_t>();
            if constexpr (std::is_unsigned_v<T>) {
                if (v < 0) return ctx.Fail("expected a non-negative integer, found " + j.dump());
                if (static_cast<std::uint64_t>(v) > std::numeric_limits<T>::max())
                    return ctx.Fail("integer " + j.dump() + " is out of range");
            } else {
                if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max())
                    return ctx.Fail("integer " + j.dump() + " is out of range");
            }
            out = static_cast<T>(v);
            return true;
        }
        return ctx.Fail("expected an integer, found " + JsonKindName(j) +
                        (j.is_number_float() ? " " + j.dump() : std::string()));
    }
    static Json Write(T v) { return v; }
};

template <std::floating_point T>
struct Codec<T> {
    template <JsonValue J>
    static bool Read(const J& j, T& out, ReadContext& ctx) {
        if (!j.is_number()) return ctx.Fail("expected a number, found " + JsonKindName(j));
        double v = j.template get<double>();
        if (!std::isfinite(v) || std::abs(v) > static_cast<double>(std::numeric_limits<T>::max()))
            return ctx.Fail("number " + j.dump() + " is out of range");
        out = static_cast<T>(v);
        return true;
    }
    static Json Write(T v) { return std::isfinite(v) ? Json(v) : Json(nullptr); }
};

template <>
struct Codec<std::string> {
    template <JsonValue J>
    static bool Read(const J& j, std::string& out, ReadContext& ctx) {
        if (!j.is_string()) return ctx.Fail("expected a text, found " + JsonKindName(j));
        out = j.template get<std::string>();
        return true;
    }
    static Json Write(const std::string& v) { return v; }
};

// A raw JSON value, kept as written (for data interpreted later, such as an operation's argument).
template <>
struct Codec<Json> {
    template <JsonValue J>
    static bool Read(const J& j, Json& out, ReadContext&) {
        if constexpr (std::same_as<J, Json>)
            out = j;
        else
            out = ToJson(j);
        return true;
    }
    static Json Write(const Json& v) { return v; }
};

// Fixed-size float arrays: vectors and colours.
template <JsonValue J>
bool ReadFloats(const J& j, float* out, std::size_t n, ReadContext& ctx);

template <>
struct Codec<Vector2> {
    template <JsonValue J>
    static bool Read(const J& j, Vector2& v, ReadContext& ctx) {
        float f[2];
        if (!ReadFloats(j, f, 2, ctx)) return false;
        v = {f[0], f[1]};
        return true;
    }
    static Json Write(Vector2 v) { return Json::array({v.x, v.y}); }
};

template <>
struct Codec<Vector3> {
    template <JsonValue J>
    static bool Read(const J& j, Vector3& v, ReadContext& ctx) {
        float f[3];
        if (!ReadFloats(j, f, 3, ctx)) return false;
        v = {f[0], f[1], f[2]};
        return true;
    }
    static Json Write(Vector3 v) { return Json::array({v.x, v.y, v.z}); }
};

// Colours are [r, g, b, a] in 0..1, or a "#rrggbb" / "#rrggbbaa" text.
template <>
struct Codec<Color> {
    template <JsonValue J>
    static bool Read(const J& j, Color& c, ReadContext& ctx);
    static Json Write(Color c) { return Json::array({c.r, c.g, c.b, c.a}); }
};

template <class T>
struct Codec<std::vector<T>> {
    template <JsonValue J>
    static bool Read(const J& j, std::vector<T>& out, ReadContext& ctx) {
        if (!j.is_array()) return ctx.Fail("expected a list, found " + JsonKindName(j));
        std::vector<T> result(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            PathScope scope(ctx, i);
            if (!ReadValue<T>(j[i], result[i], ctx)) return false;
        }
        out = std::move(result);
        return true;
    }
    static Json Write(const std::vector<T>& v) {
        Json a = Json::array();
        for (const T& e : v) {
            if constexpr (std::is_same_v<T, bool>)
                a.push_back(static_cast<bool>(e));
            else
                a.push_back(Codec<T>::Write(e));
        }
        return a;
    }
};

// ---------------------------------------------------------------------------------------------
template <NamedEnum E>
struct Codec<E> {
    template <JsonValue J>
    static bool Read(const J& j, E& out, ReadContext& ctx) {
        if (j.is_string()) {
            if (auto v = EnumFromName<E>(j.template get<std::string>())) {
                out = *v;
                return true;
            }
            return ctx.Fail("unknown value \"" + j.template get<std::string>() + "\"");
        }
        if (j.is_number_integer()) {
            auto raw = j.template get<std::int64_t>();
            for (const auto& [v, name] : EnumNames<E>::kValues) {
                if (static_cast<std::int64_t>(v) == raw) {
                    out = v;
                    return true;
                }
            }
            return ctx.Fail("value " + j.dump() + " is not one of the declared values");
        }
        return ctx.Fail("expected a name, found " + JsonKindName(j));
    }
    static Json Write(E v) {
        const char* name = EnumName(v);
        return name ? Json(name) : Json(static_cast<std::int64_t>(v));
    }
};

}  // namespace engine
