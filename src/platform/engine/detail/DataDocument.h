// A data file held as a compact tree: the one document every codec reads, answering the
// questions a codec asks with the answers the JSON library gives for the same text. Built in
// one pass over the parse, it costs one array of values and one block of text per file instead
// of an allocation per member, string and list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// A value inside a DataDocument, alive as long as the document. The members of an object come
// in the order and with the choice the JSON library makes: sorted by name (bytes compared as
// unsigned), and of a name given twice the later value stays. Numbers are typed as the library
// types them: unsigned when written without a minus, signed otherwise, floating with a fraction or
// an exponent.
class DataValue {
public:
    // Other: what a library document may hold besides (binary data), copied without its content.
    enum class Kind : std::uint8_t { Null, Boolean, Signed, Unsigned, Floating, Text, List, Object, Other };

    // A null value that lives as long as the program, for a place that has no value.
    static const DataValue& Null();

    Kind kind() const { return kind_; }
    bool is_null() const { return kind_ == Kind::Null; }
    bool is_boolean() const { return kind_ == Kind::Boolean; }
    bool is_number() const { return is_number_integer() || kind_ == Kind::Floating; }
    bool is_number_integer() const { return kind_ == Kind::Signed || kind_ == Kind::Unsigned; }
    bool is_number_unsigned() const { return kind_ == Kind::Unsigned; }
    bool is_number_float() const { return kind_ == Kind::Floating; }
    bool is_string() const { return kind_ == Kind::Text; }
    bool is_array() const { return kind_ == Kind::List; }
    bool is_object() const { return kind_ == Kind::Object; }
    bool is_structured() const { return is_array() || is_object(); }

    // Items of a list, members of an object; 0 for null and 1 for any other value, as the
    // library counts.
    std::size_t size() const;
    // A list's item or an object's member, by position.
    const DataValue& operator[](std::size_t index) const { return payload_.children[index]; }
    // An object's member by name; a null value when there is none.
    const DataValue& operator[](std::string_view name) const;
    const DataValue* Find(std::string_view name) const;
    bool contains(std::string_view name) const { return Find(name) != nullptr; }
    // The name of an object's member.
    std::string_view key() const { return {key_, keyLength_}; }
    std::string_view text() const { return {payload_.text, size_}; }

    // Numbers convert between their kinds as the library's get does.
    template <class T>
    T get() const;

    const DataValue* begin() const { return is_structured() ? payload_.children : nullptr; }
    const DataValue* end() const { return is_structured() ? payload_.children + size_ : nullptr; }

    // Members as (name, value) pairs, for `for (const auto& [key, value] : v.items())`.
    class Items {
    public:
        class Iterator {
        public:
            using value_type = std::pair<std::string_view, const DataValue&>;
            explicit Iterator(const DataValue* at) : at_(at) {}
            value_type operator*() const { return {at_->key(), *at_}; }
            Iterator& operator++() {
                ++at_;
                return *this;
            }
            bool operator==(const Iterator&) const = default;

        private:
            const DataValue* at_;
        };
        explicit Items(const DataValue& v) : v_(v) {}
        Iterator begin() const { return Iterator(v_.is_object() ? v_.begin() : nullptr); }
        Iterator end() const { return Iterator(v_.is_object() ? v_.end() : nullptr); }

    private:
        const DataValue& v_;
    };
    Items items() const { return Items(*this); }

    // The text the library would write for this value (for messages).
    std::string dump() const;

private:
    friend class DataDocumentBuilder;

    // A number of any kind as T, converted as the library's get converts it.
    template <class T>
    T Number() const {
        switch (kind_) {
            case Kind::Signed:
                return static_cast<T>(payload_.signedValue);
            case Kind::Unsigned:
                return static_cast<T>(payload_.unsignedValue);
            case Kind::Floating:
                return static_cast<T>(payload_.floating);
            case Kind::Boolean:
                return static_cast<T>(payload_.boolean);
            default:
                return T{};
        }
    }

    // No initialisers: a document's values are written once, into memory that is not cleared
    // first. A value-initialised DataValue is null.
    const char* key_;
    std::uint32_t keyLength_;
    Kind kind_;
    // Items or members of a list or object, bytes of a text.
    std::uint32_t size_;
    union Payload {
        bool boolean;
        std::int64_t signedValue;
        std::uint64_t unsignedValue;
        double floating;
        const char* text;
        const DataValue* children;
    } payload_;
};

template <>
inline bool DataValue::get<bool>() const {
    return payload_.boolean;
}
template <>
inline std::int64_t DataValue::get<std::int64_t>() const {
    return Number<std::int64_t>();
}
template <>
inline std::uint64_t DataValue::get<std::uint64_t>() const {
    return Number<std::uint64_t>();
}
template <>
inline double DataValue::get<double>() const {
    return Number<double>();
}
template <>
inline std::string DataValue::get<std::string>() const {
    return std::string(text());
}

// Owns the values and the text they view. Moving keeps every value where it is.
class DataDocument {
public:
    DataDocument();
    DataDocument(DataDocument&&) noexcept = default;
    DataDocument& operator=(DataDocument&&) noexcept = default;
    DataDocument(const DataDocument&) = delete;
    DataDocument& operator=(const DataDocument&) = delete;

    const DataValue& root() const { return values_[0]; }

    enum class Outcome { Built, TooDeep, Refused };
    // Text with this much capacity past its end is parsed in place; other text is copied first.
    static constexpr std::size_t kParsePadding = 64;
    // Parses text. Refused: text the fast parser does not take (broken text, a number outside
    // 64 bits, a byte order mark, nesting beyond its own bound), for the JSON library to decide
    // and word why. TooDeep: a value lies more than `maxDepth` levels deep (the document itself
    // is level 0). Either way `out` is left as it was.
    static Outcome Parse(const std::string& text, int maxDepth, DataDocument& out);
    // A copy of a value of another document, with the same bound. (The library's documents
    // convert through detail/Json.h.)
    static Outcome From(const DataValue& value, int maxDepth, DataDocument& out);

private:
    friend class DataDocumentBuilder;

    std::unique_ptr<DataValue[]> values_;
    std::unique_ptr<char[]> text_;
};

}  // namespace engine
