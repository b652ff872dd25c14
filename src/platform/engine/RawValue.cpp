/*
 * Keeps a data value in a document of its own that copies share; a RawValue holding no document
 * reads as null.
 */
#include "platform/engine/RawValue.h"

#include <limits>

#include "platform/engine/detail/Json.h"

namespace engine {

RawValue::RawValue(const DataValue& value) {
    DataDocument document;
    // The limit is the largest int, so this copy is not refused for depth.
    DataDocument::From(value, std::numeric_limits<int>::max(), document);
    document_ = std::make_shared<const DataDocument>(std::move(document));
}

RawValue RawValue::EmptyObject() {
    // One document serves every empty object: it never changes.
    static const auto kEmpty = std::make_shared<const DataDocument>(DocumentFromJson(Json::object()));
    RawValue out;
    out.document_ = kEmpty;
    return out;
}

const DataValue& RawValue::value() const { return document_ ? document_->root() : DataValue::Null(); }

}  // namespace engine
