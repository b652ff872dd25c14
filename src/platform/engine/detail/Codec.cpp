/*
 * Turns document values into floats and colours, and builds the messages for values that do not
 * fit. A reader that refuses a value calls Fail, which puts the current path in front of the
 * message and returns false, and that false is passed up through the callers. Colours are read
 * either from hex text or through ReadFloats, which also serves the fixed-size vectors.
 */
#include "platform/engine/detail/Codec.h"

#include <cctype>

#include "platform/engine/detail/Json.h"

namespace engine {

bool ReadContext::Fail(const std::string& message) {
    // The place is worked out at once, while the segments of the failing value are still pushed;
    // later failures leave the first message alone.
    if (error_.empty()) {
        std::string where = Where();
        error_ = where.empty() ? message : where + ": " + message;
    }
    return false;
}

std::string ReadContext::Where() const {
    std::string out = LeadingPath();
    for (std::size_t i = 0; i < depth_; ++i) {
        const Segment& segment = path_[i];
        if (segment.kind == Segment::Kind::Index) {
            out += "[" + std::to_string(segment.index) + "]";
            continue;
        }
        const std::string_view s = segment.kind == Segment::Kind::Owned ? segment.owned : segment.viewed;
        // An index, or a segment that itself starts with a bracket, attaches directly to what
        // precedes it: "points", index 2 and "x" give "points[2] x".
        if (!out.empty() && !(s.size() && s[0] == '[')) out += ' ';
        out += s;
    }
    return out;
}

namespace {
const char* KindName(DataValue::Kind kind) {
    switch (kind) {
        case DataValue::Kind::Null:
            return "null";
        case DataValue::Kind::Boolean:
            return "a boolean";
        case DataValue::Kind::Signed:
        case DataValue::Kind::Unsigned:
            return "an integer";
        case DataValue::Kind::Floating:
            return "a number with a fraction";
        case DataValue::Kind::Text:
            return "a text";
        case DataValue::Kind::List:
            return "a list";
        case DataValue::Kind::Object:
            return "an object";
        case DataValue::Kind::Other:
            break;
    }
    return "an unreadable value";
}
}  // namespace

std::string JsonKindName(const Json& j) { return KindName(KindOf(j)); }
std::string JsonKindName(const DataValue& v) { return KindName(v.kind()); }

// On failure the items before the bad one are already in `out`, so callers read into a local array
// and assign only on success.
bool ReadFloats(const DataValue& j, float* out, std::size_t n, ReadContext& ctx) {
    if (!j.is_array() || j.size() != n)
        return ctx.Fail("expected a list of " + std::to_string(n) + " numbers, found " + JsonKindName(j));
    for (std::size_t i = 0; i < n; ++i) {
        // The element's place is named only for the message of one that does not fit.
        const auto& element = j[i];
        if (element.is_number()) {
            const double v = element.template get<double>();
            if (std::isfinite(v) && std::abs(v) <= static_cast<double>(std::numeric_limits<float>::max())) {
                out[i] = static_cast<float>(v);
                continue;
            }
        }
        PathScope scope(ctx, i);
        // Applies the same tests as above, so it refuses the element and supplies the wording: not
        // a number, or out of range.
        if (!Codec<float>::Read(element, out[i], ctx)) return false;
    }
    return true;
}

bool Codec<Color>::Read(const DataValue& j, Color& c, ReadContext& ctx) {
    if (j.is_string()) {
        std::string s = j.template get<std::string>();
        auto hex = [](char ch) -> int {
            if (ch >= '0' && ch <= '9') return ch - '0';
            // The cast matters because tolower is undefined for negative char values.
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
            return -1;
        };
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#')
            return ctx.Fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\", found \"" + s + "\"");
        // Alpha stays 1 when the text has only six digits.
        float channels[4] = {1, 1, 1, 1};
        for (std::size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
            // The length is 7 or 9, so i + 1 is always inside the text.
            int hi = hex(s[i]), lo = hex(s[i + 1]);
            if (hi < 0 || lo < 0) return ctx.Fail("\"" + s + "\" is not a colour");
            // For "#ff8000" the pairs give 255, 128 and 0, hence 1, about 0.502 and 0.
            channels[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        c = {channels[0], channels[1], channels[2], channels[3]};
        return true;
    }
    float f[4];
    if (j.is_array() && j.size() == 3) {
        if (!ReadFloats(j, f, 3, ctx)) return false;
        // Three numbers mean an opaque colour; any other length goes to the four-number read,
        // whose message asks for 4.
        f[3] = 1;
    } else if (!ReadFloats(j, f, 4, ctx)) {
        return false;
    }
    // Only the list form needs this check, as two hex digits cannot leave 0..255.
    for (float v : f)
        if (v < 0 || v > 1) return ctx.Fail("colour channels are 0..1");
    c = {f[0], f[1], f[2], f[3]};
    return true;
}

void WriteFloats(const float* values, std::size_t n, ValueWriter& w) {
    w.BeginList();
    for (std::size_t i = 0; i < n; ++i) w.Number(static_cast<double>(values[i]));
    w.EndList();
}

}  // namespace engine
