// The writer that builds the JSON library's document, for dumps and every other output that
// leaves the program as JSON text.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/engine/ValueWriter.h"
#include "platform/engine/detail/Codec.h"
#include "platform/engine/detail/Json.h"

namespace engine {

class JsonWriter final : public ValueWriter {
public:
    void Null() override;
    void Bool(bool value) override;
    void Integer(std::int64_t value) override;
    void Unsigned(std::uint64_t value) override;
    void Number(double value) override;
    void Text(std::string_view value) override;
    void BeginList() override;
    void EndList() override;
    void BeginObject() override;
    void Key(std::string_view name) override;
    void EndObject() override;

    // What was written: null before anything was.
    Json Take() { return std::move(root_); }

private:
    // The place the next value goes: the root, a list's new item, or the member of the last key.
    Json& Next();
    void Put(Json value) { Next() = std::move(value); }

    Json root_;
    // The open lists and objects, outermost first. Only the innermost gains values, so the places
    // of the outer ones stay put.
    std::vector<Json*> open_;
    std::string key_;
};

// What `write(writer)` writes, as the library's document.
template <class Write>
Json WrittenJson(Write&& write) {
    JsonWriter writer;
    write(static_cast<ValueWriter&>(writer));
    return writer.Take();
}

// What a reflected field of `owner` holds, as the library's document.
template <class Field, class Owner>
Json FieldJson(const Field& field, const Owner& owner) {
    return WrittenJson([&](ValueWriter& writer) { field.write(owner, writer); });
}

// A value as its codec writes it, as the library's document.
template <class T>
Json CodecJson(const T& value) {
    return WrittenJson([&](ValueWriter& writer) { Codec<T>::Write(value, writer); });
}

}  // namespace engine
