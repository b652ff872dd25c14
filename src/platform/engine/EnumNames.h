// Names of enumeration values, for data files, logs and dumps. A type opts in by specialising
// EnumNames with its (value, name) pairs:
//
//   template <>
//   struct engine::EnumNames<Mood> {
//       static constexpr std::pair<Mood, const char*> kValues[] = {{Mood::Calm, "Calm"}, {Mood::Cross, "Cross"}};
//   };
#pragma once

#include <optional>
#include <string_view>
#include <utility>

namespace engine {

// Enums: a type opts in by specialising EnumNames with its (value, name) pairs. Files may give
// the name or the number of a declared value.

template <class E>
struct EnumNames;  // static constexpr std::pair<E, const char*> kValues[] = {...};

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
    EnumNames<E>::kValues;
};

template <NamedEnum E>
const char* EnumName(E value) {
    for (const auto& [v, name] : EnumNames<E>::kValues)
        if (v == value) return name;
    return nullptr;
}

template <NamedEnum E>
std::optional<E> EnumFromName(std::string_view text) {
    for (const auto& [v, name] : EnumNames<E>::kValues)
        if (text == name) return v;
    return std::nullopt;
}

}  // namespace engine
