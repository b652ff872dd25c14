// What the web build's standard library (libc++ 13) lacks of the C++20 the sources use, given the
// same names. Only the web build includes it, ahead of every source file (-include), so no source
// names it and desktop builds never see it. Each piece steps aside once the library has its own.
#pragma once

#include <version>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <experimental/coroutine>
#include <memory>
#include <system_error>
#include <type_traits>

namespace std {

// Coroutines: the compiler finds the traits in std::experimental when std has none; the sources
// spell the handle and the awaitables the C++20 way.
using experimental::coroutine_handle;
using experimental::noop_coroutine;
using experimental::suspend_always;
using experimental::suspend_never;

template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>) To
    bit_cast(const From& from)
noexcept {
    To to;
    std::memcpy(&to, &from, sizeof(To));
    return to;
}

template <class T>
requires is_unbounded_array_v<T> unique_ptr<T> make_unique_for_overwrite(size_t count) {
    return unique_ptr<T>(new remove_extent_t<T>[count]);
}

// The shortest text that reads back as the same value, as the C++17 conversion gives: the fewest
// significant digits that round-trip.
inline to_chars_result to_chars(char* first, char* last, double value) {
    char text[32];
    int length = 0;
    for (int digits = 1; digits <= 17; ++digits) {
        length = std::snprintf(text, sizeof text, "%.*g", digits, value);
        if (std::strtod(text, nullptr) == value) break;
    }
    if (length < 0 || length > last - first) return {last, errc::value_too_large};
    std::memcpy(first, text, static_cast<size_t>(length));
    return {first + length, errc{}};
}
inline to_chars_result to_chars(char* first, char* last, float value) {
    char text[32];
    int length = 0;
    for (int digits = 1; digits <= 9; ++digits) {
        length = std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
        if (std::strtof(text, nullptr) == value) break;
    }
    if (length < 0 || length > last - first) return {last, errc::value_too_large};
    std::memcpy(first, text, static_cast<size_t>(length));
    return {first + length, errc{}};
}

// Reads a number as the C++17 conversion does (general format: no leading spaces or plus sign).
template <class T>
requires is_floating_point_v<T> from_chars_result from_chars(const char* first, const char* last, T& value) {
    if (first == last || *first == ' ' || *first == '\t' || *first == '\n' || *first == '+')
        return {first, errc::invalid_argument};
    char text[128];
    const size_t length = min<size_t>(static_cast<size_t>(last - first), sizeof text - 1);
    std::memcpy(text, first, length);
    text[length] = '\0';
    char* end = nullptr;
    errno = 0;
    const T read = is_same_v<T, float> ? std::strtof(text, &end) : std::strtod(text, &end);
    if (end == text) return {first, errc::invalid_argument};
    if (errno == ERANGE) return {first + (end - text), errc::result_out_of_range};
    value = read;
    return {first + (end - text), errc{}};
}

}  // namespace std

#endif
