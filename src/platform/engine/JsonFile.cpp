#include "platform/engine/JsonFile.h"

#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

namespace engine {

namespace {
struct TooDeep {};
}  // namespace

Result<Json> ParseJson(const std::string& text, const std::string& where) {
    try {
        Json::parser_callback_t limit = [](int depth, Json::parse_event_t, Json&) {
            if (depth > kMaxJsonDepth) throw TooDeep{};
            return true;
        };
        return Json::parse(text, limit);
    } catch (const TooDeep&) {
        return Error{where + ": nested deeper than " + std::to_string(kMaxJsonDepth) + " levels"};
    } catch (const Json::exception& e) {
        // parse_error for broken text, out_of_range for numbers such as 1e400, and the rest.
        return Error{where + ": " + e.what()};
    }
}

Result<Json> ReadJsonFile(const std::filesystem::path& file, const std::string& where) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return Error{where + ": cannot be read"};
    std::ostringstream buf;
    buf << in.rdbuf();
    if (in.bad()) return Error{where + ": cannot be read"};
    return ParseJson(buf.str(), where);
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
