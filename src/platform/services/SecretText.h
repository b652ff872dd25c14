// A text that must never reach a log, a dump or a recorded file: keys of outside services. It has
// no stream output, and its codec reads the value but writes only a placeholder, so a dump of
// whatever holds it shows "<hidden>". The value is reached on purpose through Reveal().
#pragma once

#include <string>
#include <utility>

#include "platform/engine/detail/Codec.h"

namespace engine {

class SecretText {
public:
    SecretText() = default;
    explicit SecretText(std::string value) : value_(std::move(value)) {}

    const std::string& Reveal() const { return value_; }
    bool empty() const { return value_.empty(); }
    friend bool operator==(const SecretText&, const SecretText&) = default;

private:
    std::string value_;
};

template <>
struct Codec<SecretText> {
    static bool Read(const DataValue& j, SecretText& out, ReadContext& ctx) {
        // The failure message names the JSON kind only, never the value.
        if (!j.is_string()) return ctx.Fail("expected a text, found " + JsonKindName(j));
        out = SecretText(j.get<std::string>());
        return true;
    }
    static void Write(const SecretText&, ValueWriter& w) { w.Text("<hidden>"); }
};

}  // namespace engine
