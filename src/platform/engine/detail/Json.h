// The JSON library's side of the data documents, for the engine's and the program's source files
// that build or read the library's documents (config and pref files, dumps, analytics lines).
// No header that game code reaches includes this: the library alone preprocesses to more lines
// than a game source has of its own, and every game source would compile it.
#pragma once

#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/engine/detail/DataDocument.h"

namespace engine {

using Json = nlohmann::json;

// The library's document for a value of a data file.
Json ToJson(const DataValue& value);
// The kind a value of the library's document has here.
DataValue::Kind KindOf(const Json& json);
std::string JsonKindName(const Json& json);

// A data file's document copied from the library's, with the bound on depth that
// DataDocument::From has.
DataDocument::Outcome DocumentFromJson(const Json& json, int maxDepth, DataDocument& out);
// The same for a document already bounded when it was parsed or built.
DataDocument DocumentFromJson(const Json& json);
// DataDocument::Parse's fast parse, made into the library's document, for readers that want one.
DataDocument::Outcome ParseToJson(const std::string& text, int maxDepth, Json& out);

}  // namespace engine
