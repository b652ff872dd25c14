#include "platform/engine/detail/JsonFile.h"

#include <cstdint>
#include <type_traits>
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

}  // namespace

namespace {
// Out: Json or DataDocument.
template <class Out>
Result<Out> Parse(const std::string& text, const std::string& where) {
    // JSON text never holds a raw NUL, and the library's parser takes one for the end of the
    // text: what came before it would be accepted and the rest silently dropped.
    if (const std::size_t nul = text.find('\0'); nul != std::string::npos)
        return Error{where + ": a NUL byte at byte " + std::to_string(nul) + ", which JSON text may not hold"};
    // simdjson first: it reads the shipped files several times faster than the library. Whatever
    // it refuses (broken text, numbers outside 64 bits, a byte order mark, more than its own depth
    // limit) goes to the library's parser, which then decides and words the message exactly as
    // before. Both refuse the same broken text; the library alone accepts the rest.
    Out out;
    DataDocument::Outcome outcome;
    if constexpr (std::is_same_v<Out, Json>)
        outcome = ParseToJson(text, kMaxJsonDepth, out);
    else
        outcome = DataDocument::Parse(text, kMaxJsonDepth, out);
    switch (outcome) {
        case DataDocument::Outcome::Built:
            return out;
        case DataDocument::Outcome::TooDeep:
            return TooDeep(where);
        case DataDocument::Outcome::Refused:
            break;
    }
    Result<Json> json = ParseWithLibrary(text, where);
    if constexpr (std::is_same_v<Out, Json>) {
        return json;
    } else {
        if (!json) return Error{json.error()};
        // ParseWithLibrary has bounded the depth already.
        DocumentFromJson(json.value(), kMaxJsonDepth, out);
        return out;
    }
}
}  // namespace

Result<Json> ParseJson(const std::string& text, const std::string& where) { return Parse<Json>(text, where); }

Result<DataDocument> ParseData(const std::string& text, const std::string& where) {
    return Parse<DataDocument>(text, where);
}

namespace {
Result<std::string> ReadText(const std::filesystem::path& file, const std::string& where) {
    // With the room the fast parser reads past the end, it parses the text where it is.
    auto text = ReadRegularFile(file, kMaxJsonFileBytes, DataDocument::kParsePadding);
    if (!text) return Error{where + ": cannot be read: " + text.error()};
    return text;
}
}  // namespace

Result<Json> ReadJsonFile(const std::filesystem::path& file, const std::string& where) {
    auto text = ReadText(file, where);
    if (!text) return Error{text.error()};
    return ParseJson(text.value(), where);
}

Result<DataDocument> ReadDataFile(const std::filesystem::path& file, const std::string& where) {
    auto text = ReadText(file, where);
    if (!text) return Error{text.error()};
    return ParseData(text.value(), where);
}

Result<Json> ReadJsonObjectFile(const std::filesystem::path& file, const std::string& where) {
    Result<Json> read = ReadJsonFile(file, where);
    if (read && !read.value().is_object())
        return Error{where + ": expected an object, found " + JsonKindName(read.value())};
    return read;
}

Result<DataDocument> ReadDataObjectFile(const std::filesystem::path& file, const std::string& where) {
    Result<DataDocument> read = ReadDataFile(file, where);
    if (read && !read.value().root().is_object())
        return Error{where + ": expected an object, found " + JsonKindName(read.value().root())};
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
