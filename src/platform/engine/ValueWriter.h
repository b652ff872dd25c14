// Where codecs write a value: dumps, statics and the level checker's reports all take what a field
// holds through this one interface, so that the headers game code reads name no document library.
// The document-building writer lives with the JSON side of the engine (detail/JsonWriter.h).
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace engine {

class DataDocument;
class DataValue;

class ValueWriter {
public:
    virtual ~ValueWriter() = default;

    virtual void Null() = 0;
    virtual void Bool(bool value) = 0;
    virtual void Integer(std::int64_t value) = 0;
    virtual void Unsigned(std::uint64_t value) = 0;
    virtual void Number(double value) = 0;
    virtual void Text(std::string_view value) = 0;
    // Items follow until EndList.
    virtual void BeginList() = 0;
    virtual void EndList() = 0;
    // Key and value pairs follow until EndObject; of a name given twice the later value stays.
    virtual void BeginObject() = 0;
    virtual void Key(std::string_view name) = 0;
    virtual void EndObject() = 0;

    // A data file's value as it was read.
    void Value(const DataValue& value);
};

// What `write` writes, as a data file's document: for code that reads back what a field holds.
DataDocument WrittenDocument(const std::function<void(ValueWriter&)>& write);

}  // namespace engine
