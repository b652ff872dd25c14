/*
 * Builds the library's document from a stream of writer calls. Begin calls put an empty container
 * in the next place and make it innermost, End calls return to the one around it, and in an object
 * Key must come before each value.
 */
#include "platform/engine/detail/JsonWriter.h"

namespace engine {

Json& JsonWriter::Next() {
    if (open_.empty()) return root_;
    Json& container = *open_.back();
    if (container.is_array()) return container.emplace_back();
    // A key written twice in one object keeps only the later value.
    return container[key_];
}

void JsonWriter::Null() { Put(nullptr); }
void JsonWriter::Bool(bool value) { Put(value); }
void JsonWriter::Integer(std::int64_t value) { Put(value); }
void JsonWriter::Unsigned(std::uint64_t value) { Put(value); }
void JsonWriter::Number(double value) { Put(value); }
void JsonWriter::Text(std::string_view value) { Put(std::string(value)); }

void JsonWriter::BeginList() {
    Json& list = Next();
    list = Json::array();
    open_.push_back(&list);
}

void JsonWriter::EndList() { open_.pop_back(); }

void JsonWriter::BeginObject() {
    Json& object = Next();
    object = Json::object();
    open_.push_back(&object);
}

void JsonWriter::Key(std::string_view name) { key_.assign(name); }

void JsonWriter::EndObject() { open_.pop_back(); }

DataDocument WrittenDocument(const std::function<void(ValueWriter&)>& write) {
    return DocumentFromJson(WrittenJson(write));
}

}  // namespace engine
