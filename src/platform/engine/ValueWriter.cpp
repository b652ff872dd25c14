/*
 * Replays a parsed value into the writer's own virtual calls, recursing through lists and objects
 * so that nested values arrive in document order.
 */
#include "platform/engine/ValueWriter.h"

#include "platform/engine/detail/DataDocument.h"

namespace engine {

void ValueWriter::Value(const DataValue& value) {
    switch (value.kind()) {
        case DataValue::Kind::Null:
        // A value the writer has no call for becomes null, so a Key or a list place still gets
        // exactly one value.
        case DataValue::Kind::Other:
            Null();
            return;
        case DataValue::Kind::Boolean:
            Bool(value.get<bool>());
            return;
        case DataValue::Kind::Signed:
            Integer(value.get<std::int64_t>());
            return;
        case DataValue::Kind::Unsigned:
            Unsigned(value.get<std::uint64_t>());
            return;
        case DataValue::Kind::Floating:
            Number(value.get<double>());
            return;
        case DataValue::Kind::Text:
            Text(value.text());
            return;
        case DataValue::Kind::List:
            BeginList();
            for (const DataValue& item : value) Value(item);
            EndList();
            return;
        case DataValue::Kind::Object:
            BeginObject();
            // Walking an object yields its members as values that carry their own name, hence
            // key() on the member itself.
            for (const DataValue& member : value) {
                Key(member.key());
                Value(member);
            }
            EndObject();
            return;
    }
}

}  // namespace engine
