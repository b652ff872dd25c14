// Reading data files safely into their own documents: every parser failure caught, nesting depth
// bounded, errors naming the file and what went wrong. (The same for the JSON library's documents:
// detail/JsonFile.h.)
#pragma once

#include <filesystem>
#include <string>

#include "platform/engine/Result.h"
#include "platform/engine/detail/DataDocument.h"

namespace engine {

inline constexpr int kMaxJsonDepth = 64;

// Parses text; `where` names the source in messages.
Result<DataDocument> ParseData(const std::string& text, const std::string& where);
Result<DataDocument> ReadDataFile(const std::filesystem::path& file, const std::string& where);
// The same for a file whose top level must be an object.
Result<DataDocument> ReadDataObjectFile(const std::filesystem::path& file, const std::string& where);

}  // namespace engine
