// A value of a data file kept as written, for data that only its later reader knows the meaning
// of (an operation's argument, a clip's own settings). Copies share the one unchanging document.
#pragma once

#include <memory>

#include "platform/engine/detail/Codec.h"
#include "platform/engine/detail/DataDocument.h"

namespace engine {

class RawValue {
public:
    // Null.
    RawValue() = default;
    // A copy of `value`, whose document has bounded its depth already.
    explicit RawValue(const DataValue& value);
    // An object without members.
    static RawValue EmptyObject();

    const DataValue& value() const;
    bool is_null() const { return value().is_null(); }

private:
    std::shared_ptr<const DataDocument> document_;
};

template <>
struct Codec<RawValue> {
    static bool Read(const DataValue& j, RawValue& out, ReadContext&) {
        out = RawValue(j);
        return true;
    }
    static void Write(const RawValue& v, ValueWriter& w) { w.Value(v.value()); }
};

}  // namespace engine
