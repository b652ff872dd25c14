#include "platform/engine/detail/JsonFile.h"

#include <utility>
#include <vector>

#include "platform/engine/Reflection.h"
#include "platform/engine/RegularFile.h"

namespace engine {

namespace {
// Larger data files are mistakes (or a link to a device), not assets.
constexpr std::size_t kMaxJsonFileBytes = 64 * 1024 * 1024;
}  // namespace

Result<Json> ParseJson(const std::string& text, const std::string& where) {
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
    if (NestedDeeperThan(json, kMaxJsonDepth))
        return Error{where + ": nested deeper than " + std::to_string(kMaxJsonDepth) + " levels"};
    return json;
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
