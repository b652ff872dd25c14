#include "presentation/BraceFormat.h"

std::string FormatWithoutArguments(std::string_view pattern) {
    std::string out;
    out.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        out.push_back(c);
        // Pairs are taken left to right, so "{{{" is one escaped brace and one lone brace.
        if ((c == '{' || c == '}') && i + 1 < pattern.size() && pattern[i + 1] == c) ++i;
    }
    return out;
}
