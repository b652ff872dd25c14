#include "platform/engine/detail/DataDocument.h"

#include "platform/engine/detail/Json.h"

#if PELLA_FAST_JSON
#include <simdjson.h>
#endif

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>
#include <limits>

namespace engine {

namespace {

using Kind = DataValue::Kind;

// How each kind of source document is walked. Every source answers the kind of a value, its
// scalars, and its children in order with their names (empty for list items).
#if PELLA_FAST_JSON
// simdjson's parse, read off its tape: a linear array of 64-bit words laid out as its format
// documents (the kind of value in the top byte; a list or object start holding its item count
// and the index past its end; numbers in the following word; strings as an offset into the
// string buffer, where a 32-bit length precedes the bytes). Walking the words directly costs a
// fraction of asking its element interface the same questions value by value.
struct TapeSource {
    using Node = std::size_t;  // an index into the tape

    static inline thread_local const std::uint64_t* tape = nullptr;
    static inline thread_local const std::uint8_t* strings = nullptr;

    static char Type(Node at) { return static_cast<char>(tape[at] >> 56); }
    static std::uint64_t Next(Node at) { return tape[at + 1]; }

    static Kind KindOf(Node at) {
        switch (Type(at)) {
            case '[':
                return Kind::List;
            case '{':
                return Kind::Object;
            case '"':
                return Kind::Text;
            case 'l':
                // The library types an integer written without a minus as unsigned; so is -0,
                // which simdjson reads as 0.
                return std::bit_cast<std::int64_t>(Next(at)) >= 0 ? Kind::Unsigned : Kind::Signed;
            case 'u':
                return Kind::Unsigned;
            case 'd':
                return Kind::Floating;
            case 't':
            case 'f':
                return Kind::Boolean;
            default:
                return Kind::Null;
        }
    }
    static bool Boolean(Node at) { return Type(at) == 't'; }
    static std::int64_t Signed(Node at) { return std::bit_cast<std::int64_t>(Next(at)); }
    static std::uint64_t Unsigned(Node at) { return Next(at); }
    static double Floating(Node at) { return std::bit_cast<double>(Next(at)); }
    static std::string_view Text(Node at) {
        const std::uint8_t* entry = strings + (tape[at] & simdjson::internal::JSON_VALUE_MASK);
        std::uint32_t length = 0;
        std::memcpy(&length, entry, sizeof length);
        return {reinterpret_cast<const char*>(entry + sizeof length), length};
    }
    // The index just past a value.
    static Node After(Node at) {
        switch (Type(at)) {
            case '[':
            case '{':
                return static_cast<std::uint32_t>(tape[at]);
            case 'l':
            case 'u':
            case 'd':
                return at + 2;
            default:
                return at + 1;
        }
    }
    static std::size_t Count(Node at) {
        const std::size_t count = (tape[at] >> 32) & simdjson::internal::JSON_COUNT_MASK;
        if (count < simdjson::internal::JSON_COUNT_MASK) return count;
        // The count saturates; a list that long is counted item by item.
        std::size_t counted = 0;
        ForEachChild(at, [&](std::string_view, Node) { return ++counted, true; });
        return counted;
    }
    template <class Visit>
    static bool ForEachChild(Node at, Visit&& visit) {
        const bool members = Type(at) == '{';
        const Node end = After(at) - 1;  // the closing word
        for (Node child = at + 1; child < end;) {
            std::string_view key;
            if (members) key = Text(child++);
            if (!visit(key, child)) return false;
            child = After(child);
        }
        return true;
    }
};

static_assert(DataDocument::kParsePadding >= simdjson::SIMDJSON_PADDING);

// The value of a parsed document starts after the tape's opening root word.
constexpr TapeSource::Node kTapeRoot = 1;
#endif

struct JsonSource {
    using Node = const Json&;

    static Kind KindOf(Node node) { return engine::KindOf(node); }
    static bool Boolean(Node node) { return node.get<bool>(); }
    static std::int64_t Signed(Node node) { return node.get<std::int64_t>(); }
    static std::uint64_t Unsigned(Node node) { return node.get<std::uint64_t>(); }
    static double Floating(Node node) { return node.get<double>(); }
    static std::string_view Text(Node node) { return node.get_ref<const std::string&>(); }
    static std::size_t Count(Node node) { return node.size(); }
    template <class Visit>
    static bool ForEachChild(Node node, Visit&& visit) {
        if (node.is_array()) {
            for (const Json& item : node)
                if (!visit(std::string_view(), item)) return false;
        } else {
            for (auto it = node.begin(); it != node.end(); ++it)
                if (!visit(std::string_view(it.key()), *it)) return false;
        }
        return true;
    }
};

struct DataValueSource {
    using Node = const DataValue&;

    static Kind KindOf(Node node) { return node.kind(); }
    static bool Boolean(Node node) { return node.get<bool>(); }
    static std::int64_t Signed(Node node) { return node.get<std::int64_t>(); }
    static std::uint64_t Unsigned(Node node) { return node.get<std::uint64_t>(); }
    static double Floating(Node node) { return node.get<double>(); }
    static std::string_view Text(Node node) { return node.text(); }
    static std::size_t Count(Node node) { return node.size(); }
    template <class Visit>
    static bool ForEachChild(Node node, Visit&& visit) {
        for (const DataValue& child : node)
            if (!visit(child.key(), child)) return false;
        return true;
    }
};

// What a document built from a source needs room for.
struct Room {
    std::size_t values = 1;
    std::size_t textBytes = 0;
};

// Adds what the children of a value need, for sources that cannot bound it otherwise. False when
// a value lies deeper than `maxDepth`, before going deeper.
template <class Source>
bool Measure(typename Source::Node node, int depth, int maxDepth, Room& room) {
    switch (Source::KindOf(node)) {
        case Kind::Text:
            room.textBytes += Source::Text(node).size();
            return true;
        case Kind::List:
        case Kind::Object:
            if (Source::Count(node) > 0 && depth >= maxDepth) return false;
            return Source::ForEachChild(node, [&](std::string_view key, typename Source::Node child) {
                ++room.values;
                room.textBytes += key.size();
                return Measure<Source>(child, depth + 1, maxDepth, room);
            });
        default:
            return true;
    }
}

#if PELLA_FAST_JSON
// The values on the tape of the last parse: each word is one, but for the second word of a
// number, the closing word of a list or object, and a member's name.
std::size_t TapeValues() {
    const std::size_t last = TapeSource::tape[0] & simdjson::internal::JSON_VALUE_MASK;
    std::size_t values = 0;
    std::size_t names = 0;
    for (TapeSource::Node at = kTapeRoot; at < last;) {
        switch (TapeSource::Type(at)) {
            case 'l':
            case 'u':
            case 'd':
                ++values;
                at += 2;
                break;
            case ']':
            case '}':
                ++at;
                break;
            case '{':
                names += TapeSource::Count(at);
                ++values;
                ++at;
                break;
            default:
                ++values;
                ++at;
                break;
        }
    }
    return values - names;
}
#endif

// The library's document for a value of any source, typed as the library types what it parses
// itself, and of a member named twice the later value stays. False, leaving `out` partly built,
// when a value lies deeper than `maxDepth`.
template <class Source>
bool BuildJson(typename Source::Node node, int depth, int maxDepth, Json& out) {
    switch (Source::KindOf(node)) {
        case Kind::Null:
        case Kind::Other:
            out = nullptr;
            return true;
        case Kind::Boolean:
            out = Source::Boolean(node);
            return true;
        case Kind::Signed:
            out = Source::Signed(node);
            return true;
        case Kind::Unsigned:
            out = Source::Unsigned(node);
            return true;
        case Kind::Floating:
            out = Source::Floating(node);
            return true;
        case Kind::Text:
            out = std::string(Source::Text(node));
            return true;
        case Kind::List: {
            out = Json::array();
            auto& items = out.get_ref<Json::array_t&>();
            items.resize(Source::Count(node));
            if (!items.empty() && depth >= maxDepth) return false;
            std::size_t i = 0;
            return Source::ForEachChild(node, [&](std::string_view, typename Source::Node item) {
                return BuildJson<Source>(item, depth + 1, maxDepth, items[i++]);
            });
        }
        case Kind::Object: {
            out = Json::object();
            auto& members = out.get_ref<Json::object_t&>();
            if (Source::Count(node) > 0 && depth >= maxDepth) return false;
            return Source::ForEachChild(node, [&](std::string_view key, typename Source::Node member) {
                return BuildJson<Source>(member, depth + 1, maxDepth, members[std::string(key)]);
            });
        }
    }
    return true;
}

#if PELLA_FAST_JSON
// Parses into this thread's parser and points TapeSource at its tape.
bool ParseTape(const std::string& text) {
    // One per thread keeps its buffers from file to file.
    thread_local simdjson::dom::parser parser;
    simdjson::dom::element root;
    if (parser.parse(text).get(root) != simdjson::SUCCESS) return false;
    TapeSource::tape = parser.doc.tape.get();
    TapeSource::strings = parser.doc.string_buf.get();
    return true;
}
#endif

}  // namespace

// Lays a document out depth first: the children of a list or object take consecutive places.
// The room is measured before, so nothing moves while the document is built and every value is
// written once.
class DataDocumentBuilder {
public:
    DataDocumentBuilder(Room room, int maxDepth)
        : maxDepth_(maxDepth),
          room_(room),
          values_(std::make_unique_for_overwrite<DataValue[]>(room.values)),
          text_(std::make_unique_for_overwrite<char[]>(room.textBytes)) {}

    template <class Source>
    bool Fill(std::size_t slot, typename Source::Node node, std::string_view key, int depth) {
        DataValue& v = values_[slot];
        v.key_ = Keep(key);
        v.keyLength_ = static_cast<std::uint32_t>(key.size());
        v.kind_ = Source::KindOf(node);
        v.size_ = 0;
        v.payload_.unsignedValue = 0;
        switch (v.kind_) {
            case Kind::Null:
            case Kind::Other:
                break;
            case Kind::Boolean:
                v.payload_.boolean = Source::Boolean(node);
                break;
            case Kind::Signed:
                v.payload_.signedValue = Source::Signed(node);
                break;
            case Kind::Unsigned:
                v.payload_.unsignedValue = Source::Unsigned(node);
                break;
            case Kind::Floating:
                v.payload_.floating = Source::Floating(node);
                break;
            case Kind::Text: {
                const std::string_view text = Source::Text(node);
                v.payload_.text = Keep(text);
                v.size_ = static_cast<std::uint32_t>(text.size());
                break;
            }
            case Kind::List:
            case Kind::Object: {
                const std::size_t count = Source::Count(node);
                if (count > 0 && depth >= maxDepth_) return false;
                const std::size_t first = used_;
                used_ += count;
                assert(used_ <= room_.values);
                std::size_t at = first;
                const bool members = v.kind_ == Kind::Object;
                const bool filled = Source::ForEachChild(node, [&](std::string_view name, typename Source::Node child) {
                    return Fill<Source>(at++, child, members ? name : std::string_view(), depth + 1);
                });
                if (!filled) return false;
                v.payload_.children = values_.get() + first;
                v.size_ = static_cast<std::uint32_t>(members ? SortMembers(first, count) : count);
                break;
            }
        }
        return true;
    }

    void Finish(DataDocument& out) {
        out.values_ = std::move(values_);
        out.text_ = std::move(text_);
    }

private:
    const char* Keep(std::string_view text) {
        assert(textUsed_ + text.size() <= room_.textBytes);
        char* at = text_.get() + textUsed_;
        if (!text.empty()) std::memcpy(at, text.data(), text.size());
        textUsed_ += text.size();
        return at;
    }

    // Sorts the members by name, keeping the order of those named alike, then keeps the last of
    // each name. Answers how many remain.
    std::size_t SortMembers(std::size_t first, std::size_t count) {
        DataValue* members = values_.get() + first;
        const auto byName = [](const DataValue& a, const DataValue& b) { return a.key() < b.key(); };
        if (!std::is_sorted(members, members + count, byName)) {
            if (count <= kInsertionSortMost) {
                // Objects are small, and stable_sort would allocate a buffer for each.
                for (std::size_t i = 1; i < count; ++i) {
                    const DataValue moving = members[i];
                    std::size_t j = i;
                    for (; j > 0 && byName(moving, members[j - 1]); --j) members[j] = members[j - 1];
                    members[j] = moving;
                }
            } else {
                std::stable_sort(members, members + count, byName);
            }
        }
        std::size_t kept = 0;
        for (std::size_t i = 0; i < count; ++i) {
            if (i + 1 < count && members[i].key() == members[i + 1].key()) continue;
            members[kept++] = members[i];
        }
        return kept;
    }

    static constexpr std::size_t kInsertionSortMost = 32;

    int maxDepth_;
    Room room_;
    std::unique_ptr<DataValue[]> values_;
    std::unique_ptr<char[]> text_;
    std::size_t used_ = 1;  // the root's place
    std::size_t textUsed_ = 0;
};

// ---------------------------------------------------------------------------------------------

std::size_t DataValue::size() const {
    switch (kind_) {
        case Kind::Null:
            return 0;
        case Kind::List:
        case Kind::Object:
            return size_;
        default:
            return 1;
    }
}

const DataValue* DataValue::Find(std::string_view name) const {
    if (!is_object()) return nullptr;
    const DataValue* at = std::lower_bound(
        begin(), end(), name, [](const DataValue& member, std::string_view n) { return member.key() < n; });
    return at != end() && at->key() == name ? at : nullptr;
}

const DataValue& DataValue::Null() {
    static const DataValue kNull{};
    return kNull;
}

const DataValue& DataValue::operator[](std::string_view name) const {
    const DataValue* member = Find(name);
    return member ? *member : Null();
}

std::string DataValue::dump() const { return ToJson(*this).dump(); }

DataDocument::DataDocument() : values_(std::make_unique<DataValue[]>(1)) {}

DataDocument::Outcome DataDocument::Parse(const std::string& text, int maxDepth, DataDocument& out) {
#if PELLA_FAST_JSON
    if (!ParseTape(text)) return Outcome::Refused;
    // Unescaped, the texts of a document take no more bytes than the document.
    DataDocumentBuilder builder(Room{TapeValues(), text.size()}, maxDepth);
    if (!builder.Fill<TapeSource>(0, kTapeRoot, {}, 0)) return Outcome::TooDeep;
    builder.Finish(out);
    return Outcome::Built;
#else
    // Without the fast parser every file goes to the library's.
    (void)text, (void)maxDepth, (void)out;
    return Outcome::Refused;
#endif
}

DataDocument::Outcome ParseToJson(const std::string& text, int maxDepth, Json& out) {
#if PELLA_FAST_JSON
    if (!ParseTape(text)) return DataDocument::Outcome::Refused;
    Json json;
    if (!BuildJson<TapeSource>(kTapeRoot, 0, maxDepth, json)) return DataDocument::Outcome::TooDeep;
    out = std::move(json);
    return DataDocument::Outcome::Built;
#else
    (void)text, (void)maxDepth, (void)out;
    return DataDocument::Outcome::Refused;
#endif
}

namespace {
template <class Source>
DataDocument::Outcome Copy(typename Source::Node root, int maxDepth, DataDocument& out) {
    Room room;
    if (!Measure<Source>(root, 0, maxDepth, room)) return DataDocument::Outcome::TooDeep;
    DataDocumentBuilder builder(room, maxDepth);
    builder.Fill<Source>(0, root, {}, 0);
    builder.Finish(out);
    return DataDocument::Outcome::Built;
}
}  // namespace

DataDocument::Outcome DocumentFromJson(const Json& json, int maxDepth, DataDocument& out) {
    return Copy<JsonSource>(json, maxDepth, out);
}

DataDocument DocumentFromJson(const Json& json) {
    DataDocument out;
    Copy<JsonSource>(json, std::numeric_limits<int>::max(), out);
    return out;
}

DataDocument::Outcome DataDocument::From(const DataValue& value, int maxDepth, DataDocument& out) {
    return Copy<DataValueSource>(value, maxDepth, out);
}

DataValue::Kind KindOf(const Json& json) {
    switch (json.type()) {
        case Json::value_t::null:
            return Kind::Null;
        case Json::value_t::boolean:
            return Kind::Boolean;
        case Json::value_t::number_integer:
            return Kind::Signed;
        case Json::value_t::number_unsigned:
            return Kind::Unsigned;
        case Json::value_t::number_float:
            return Kind::Floating;
        case Json::value_t::string:
            return Kind::Text;
        case Json::value_t::array:
            return Kind::List;
        case Json::value_t::object:
            return Kind::Object;
        default:
            return Kind::Other;
    }
}

Json ToJson(const DataValue& value) {
    // A document's own depth is bounded already.
    Json json;
    BuildJson<DataValueSource>(value, 0, std::numeric_limits<int>::max(), json);
    return json;
}

}  // namespace engine
