// Text that came from outside (file names, data files, scripts, remote values) made safe to show
// on a terminal or in a log: a raw byte there can garble the rest of the output or work as a
// terminal's control sequence.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// Keeps valid UTF-8 text and tabs as they are; writes every other byte (control characters,
// newlines included, DEL, the C1 controls, bytes that are not UTF-8) as \xNN, so a line stays one
// line and shows what it held.
std::string PrintableText(std::string_view text);

// At most `maxBytes` bytes of `text`, cut at a character's start and marked with how much was
// left out: "... (12345 more bytes)".
std::string CutToLength(std::string_view text, std::size_t maxBytes);

}  // namespace engine
