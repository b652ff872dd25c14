// Reading JSON data files safely as the JSON library's documents, refused and worded as
// detail/DataFile.h refuses and words them.
#pragma once

#include <filesystem>
#include <string>

#include "platform/engine/Result.h"
#include "platform/engine/detail/DataFile.h"
#include "platform/engine/detail/Json.h"

namespace engine {

// Parses text; `where` names the source in messages.
Result<Json> ParseJson(const std::string& text, const std::string& where);
Result<Json> ReadJsonFile(const std::filesystem::path& file, const std::string& where);
// The same for a file whose top level must be an object.
Result<Json> ReadJsonObjectFile(const std::filesystem::path& file, const std::string& where);
// Whether a value lies more than `limit` levels inside the document (the document itself is level
// 0): the bound ParseJson enforces, for documents that were built or parsed elsewhere.
bool NestedDeeperThan(const Json& json, int limit);

}  // namespace engine
