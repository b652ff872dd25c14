#include "platform/engine/detail/JsonFile.h"

#include <simdjson.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/engine/Reflection.h"
#include "platform/engine/RegularFile.h"

namespace engine {

namespace {

// Larger data files are mistakes (or a link to a device), not assets.
constexpr std::size_t kMaxJsonFileBytes = 64 * 1024 * 1024;

Error TooDeep(const std::string& where) {
    return Error{where + ": nested deeper than " + std::to_string(kMaxJsonDepth) + " levels"};
}

Result<Json> ParseWithLibrary(const std::string& text, const std::string& where) {
    // Parsed plainly, then measured: a parser callback would see every value, and the library's
    // callback parser rescans the parent at each closing bracket, which is quadratic in the
    // length of an array. The parser itself keeps its own stack, so depth cannot hurt it.
    Json json;
    try {
        json = Json::parse(text);
    } catch (const Json::exception& e) {
        // parse_error for broken text, out_of_range for numbers such as 1e400, and the rest.
        return Error{where + ": " + e.what()};
    }
    if (NestedDeeperThan(json, kMaxJsonDepth)) return TooDeep(where);
    return json;
}

// The library's document from simdjson's, typed as the library types what it parses itself:
// integers written without a sign are unsigned (so is -0, which simdjson reads as 0), and of a
// member named twice the later value stays. False, leaving `out` partly built, when the document lies deeper than
// kMaxJsonDepth (the document itself is level 0), so the recursion is bounded too.
bool BuildDocument(simdjson::dom::element element, Json& out, int depth) {
    using Type = simdjson::dom::element_type;
    switch (element.type()) {
        case Type::ARRAY: {
            if (depth >= kMaxJsonDepth) return false;
            const simdjson::dom::array array = element.get_array().value_unsafe();
            out = Json::array();
            auto& items = out.get_ref<Json::array_t&>();
            items.resize(array.size());
            std::size_t i = 0;
            for (simdjson::dom::element item : array)
                if (!BuildDocument(item, items[i++], depth + 1)) return false;
            return true;
        }
        case Type::OBJECT: {
            if (depth >= kMaxJsonDepth) return false;
            const simdjson::dom::object object = element.get_object().value_unsafe();
            out = Json::object();
            auto& members = out.get_ref<Json::object_t&>();
            for (simdjson::dom::key_value_pair member : object)
                if (!BuildDocument(member.value, members[std::string(member.key)], depth + 1)) return false;
            return true;
        }
        case Type::INT64: {
            const std::int64_t value = element.get_int64().value_unsafe();
            if (value >= 0)
                out = static_cast<std::uint64_t>(value);
            else
                out = value;
            return true;
        }
        case Type::UINT64:
            out = element.get_uint64().value_unsafe();
            return true;
        case Type::DOUBLE:
            out = element.get_double().value_unsafe();
            return true;
        case Type::STRING:
            out = std::string(element.get_string().value_unsafe());
            return true;
        case Type::BOOL:
            out = element.get_bool().value_unsafe();
            return true;
        case Type::NULL_VALUE:
            out = nullptr;
            return true;
    }
    return true;
}

}  // namespace

Result<Json> ParseJson(const std::string& text, const std::string& where) {
    // simdjson first: it reads the shipped files several times faster than the library. Whatever
    // it refuses (broken text, numbers outside 64 bits, a byte order mark, more than its own depth
    // limit) goes to the library's parser, which then decides and words the message exactly as
    // before. Both refuse the same broken text; the library alone accepts the rest.
    thread_local simdjson::dom::parser parser;
    simdjson::dom::element root;
    if (parser.parse(text).get(root) == simdjson::SUCCESS) {
        Json json;
        if (!BuildDocument(root, json, 0)) return TooDeep(where);
        return json;
    }
    return ParseWithLibrary(text, where);
}

Result<Json> ReadJsonFile(const std::filesystem::path& file, const std::string& where) {
    auto text = ReadRegularFile(file, kMaxJsonFileBytes);
    if (!text) return Error{where + ": cannot be read: " + text.error()};
    return ParseJson(text.value(), where);
}

Result<Json> ReadJsonObjectFile(const std::filesystem::path& file, const std::string& where) {
    Result<Json> read = ReadJsonFile(file, where);
    if (read && !read.value().is_object())
        return Error{where + ": expected an object, found " + JsonKindName(read.value())};
    return read;
}

bool NestedDeeperThan(const Json& json, int limit) {
    // Iterative: a document too deep to walk by recursion is exactly the one being looked for.
    std::vector<std::pair<const Json*, int>> pending{{&json, 0}};
    while (!pending.empty()) {
        auto [j, depth] = pending.back();
        pending.pop_back();
        if (depth > limit) return true;
        if (j->is_structured())
            for (const Json& child : *j) pending.emplace_back(&child, depth + 1);
    }
    return false;
}

GameObject* PlainReadContext::ResolveObject(std::int64_t) {
    Fail("object references are not allowed here");
    return nullptr;
}

}  // namespace engine
