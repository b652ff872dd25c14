// Reading UTF-8 one code point at a time, the way the painter and the text measure both read the
// texts they are given, so they always agree on what a text holds.
#pragma once

#include <cstddef>
#include <string_view>

namespace engine {

// Decodes the code point of `text` at `at` (which must be inside it) and moves past it; a broken
// sequence reads as U+FFFD, which the font draws as the replacement sign.
inline char32_t NextCodePoint(std::string_view text, std::size_t& at) {
    const auto lead = static_cast<unsigned char>(text[at++]);
    if (lead < 0x80) return lead;
    int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (extra < 0) return U'\uFFFD';
    char32_t cp = lead & (0x3F >> extra);
    for (; extra > 0; --extra) {
        if (at >= text.size() || (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80) return U'\uFFFD';
        cp = (cp << 6) | (static_cast<unsigned char>(text[at++]) & 0x3F);
    }
    return cp;
}

}  // namespace engine
