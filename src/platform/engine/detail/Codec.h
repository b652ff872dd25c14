// How each kind of field value reads from the documents of scene, template and asset files and
// writes to a ValueWriter. Reading is strict: a value that does not fit the field is an error
// naming the place.
#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/engine/EnumNames.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/ValueWriter.h"
#include "platform/engine/detail/DataDocument.h"

namespace engine {

class GameObject;
class Component;
class ReadContext;
class TypeInfo;

// Every codec: static bool Read(const DataValue&, T&, ReadContext&) and
// static void Write(const T&, ValueWriter&), which writes exactly one value.
template <class T, class = void>
struct Codec;

template <class T>
concept Writable = requires(const T& v, ValueWriter& w) {
    Codec<T>::Write(v, w);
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

// "an integer", "a list"...: what a value is, for messages.
std::string JsonKindName(const DataValue& v);

template <class T>
bool ReadValue(const DataValue& j, T& out, ReadContext& ctx) {
    return Codec<T>::Read(j, out, ctx);
}

template <>
struct Codec<bool> {
    static bool Read(const DataValue& j, bool& out, ReadContext& ctx) {
        if (!j.is_boolean()) return ctx.Fail("expected true or false, found " + JsonKindName(j));
        out = j.template get<bool>();
        return true;
    }
    static void Write(bool v, ValueWriter& w) { w.Bool(v); }
};

template <std::integral T>
requires(!std::same_as<T, bool>) struct Codec<T> {
    static bool Read(const DataValue& j, T& out, ReadContext& ctx) {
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
    static void Write(T v, ValueWriter& w) {
        if constexpr (std::is_unsigned_v<T>)
            w.Unsigned(v);
        else
            w.Integer(v);
    }
};

template <std::floating_point T>
struct Codec<T> {
    static bool Read(const DataValue& j, T& out, ReadContext& ctx) {
        if (!j.is_number()) return ctx.Fail("expected a number, found " + JsonKindName(j));
        double v = j.template get<double>();
        if (!std::isfinite(v) || std::abs(v) > static_cast<double>(std::numeric_limits<T>::max()))
            return ctx.Fail("number " + j.dump() + " is out of range");
        out = static_cast<T>(v);
        return true;
    }
    static void Write(T v, ValueWriter& w) {
        if (std::isfinite(v))
            w.Number(static_cast<double>(v));
        else
            w.Null();
    }
};

template <>
struct Codec<std::string> {
    static bool Read(const DataValue& j, std::string& out, ReadContext& ctx) {
        if (!j.is_string()) return ctx.Fail("expected a text, found " + JsonKindName(j));
        out = j.template get<std::string>();
        return true;
    }
    static void Write(const std::string& v, ValueWriter& w) { w.Text(v); }
};

// Fixed-size float arrays: vectors and colours.
bool ReadFloats(const DataValue& j, float* out, std::size_t n, ReadContext& ctx);
void WriteFloats(const float* values, std::size_t n, ValueWriter& w);

template <>
struct Codec<Vector2> {
    static bool Read(const DataValue& j, Vector2& v, ReadContext& ctx) {
        float f[2];
        if (!ReadFloats(j, f, 2, ctx)) return false;
        v = {f[0], f[1]};
        return true;
    }
    static void Write(Vector2 v, ValueWriter& w) {
        const float f[] = {v.x, v.y};
        WriteFloats(f, 2, w);
    }
};

template <>
struct Codec<Vector3> {
    static bool Read(const DataValue& j, Vector3& v, ReadContext& ctx) {
        float f[3];
        if (!ReadFloats(j, f, 3, ctx)) return false;
        v = {f[0], f[1], f[2]};
        return true;
    }
    static void Write(Vector3 v, ValueWriter& w) {
        const float f[] = {v.x, v.y, v.z};
        WriteFloats(f, 3, w);
    }
};

// Colours are [r, g, b, a] in 0..1, or a "#rrggbb" / "#rrggbbaa" text.
template <>
struct Codec<Color> {
    static bool Read(const DataValue& j, Color& c, ReadContext& ctx);
    static void Write(Color c, ValueWriter& w) {
        const float f[] = {c.r, c.g, c.b, c.a};
        WriteFloats(f, 4, w);
    }
};

template <class T>
struct Codec<std::vector<T>> {
    static bool Read(const DataValue& j, std::vector<T>& out, ReadContext& ctx) {
        if (!j.is_array()) return ctx.Fail("expected a list, found " + JsonKindName(j));
        std::vector<T> result(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            PathScope scope(ctx, i);
            if (!ReadValue<T>(j[i], result[i], ctx)) return false;
        }
        out = std::move(result);
        return true;
    }
    static void Write(const std::vector<T>& v, ValueWriter& w) {
        w.BeginList();
        for (const T& e : v) {
            if constexpr (std::is_same_v<T, bool>)
                w.Bool(static_cast<bool>(e));
            else
                Codec<T>::Write(e, w);
        }
        w.EndList();
    }
};

// ---------------------------------------------------------------------------------------------
template <NamedEnum E>
struct Codec<E> {
    static bool Read(const DataValue& j, E& out, ReadContext& ctx) {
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
    static void Write(E v, ValueWriter& w) {
        if (const char* name = EnumName(v))
            w.Text(name);
        else
            w.Integer(static_cast<std::int64_t>(v));
    }
};

}  // namespace engine
