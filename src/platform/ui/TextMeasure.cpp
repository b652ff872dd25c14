#include "platform/ui/TextMeasure.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <mutex>
#include <unordered_map>
#include <vector>

// Private to this file, so it never clashes with a painter's own copy.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include "platform/engine/Utf8.h"

namespace engine {

namespace {

constexpr float kUnitsPerEm = 2048;
// Ascent plus descent: the font's line gap is 0.
constexpr float kLineUnits = 1901 + 483;
constexpr std::uint16_t kDigitAdvance = 1303;
// What hinting may add to one advance, in pixels.
constexpr float kHintingSlack = 0.5f;

// Advances of the printable ASCII characters, space (32) to tilde (126), in font units.
constexpr std::array<std::uint16_t, 95> kAsciiAdvance = {
    651,  821,  942,  1716, 1303, 1946, 1597, 563,  799,  799,  1024, 1716, 651,  739,  651,  690,  1303, 1303, 1303,
    1303, 1303, 1303, 1303, 1303, 1303, 1303, 690,  690,  1716, 1716, 1716, 1087, 2048, 1401, 1405, 1430, 1577, 1294,
    1178, 1587, 1540, 604,  604,  1343, 1141, 1767, 1532, 1612, 1235, 1612, 1423, 1300, 1251, 1499, 1401, 2025, 1403,
    1251, 1403, 799,  690,  799,  1716, 1024, 1024, 1255, 1300, 1126, 1300, 1260, 721,  1300, 1298, 569,  569,  1186,
    569,  1995, 1298, 1253, 1300, 1300, 842,  1067, 803,  1298, 1212, 1675, 1212, 1212, 1075, 1303, 690,  1303, 1716};

struct Known {
    char32_t code;
    std::uint16_t advance;
};
// The few others that texts of the game use.
constexpr Known kOtherAdvance[] = {{U'\u00e9', 1260}, {U'\u2014', 2048}, {U'\u2019', 651},
                                   {U'\u201c', 1061}, {U'\u201d', 1061}, {U'\u2026', 2048}};

std::uint16_t TableAdvance(char32_t c) {
    if (c >= 32 && c <= 126) return kAsciiAdvance[c - 32];
    for (const Known& k : kOtherAdvance)
        if (k.code == c) return k.advance;
    return kDigitAdvance;
}

// The font file itself, read once: every language's letters (accents, Cyrillic) have their own
// advances. Without the file the table above stands in.
class FontAdvances {
public:
    static FontAdvances& Get() {
        static FontAdvances advances;
        return advances;
    }
    std::uint16_t Of(char32_t c) {
        if (!loaded_) return TableAdvance(c);
        std::lock_guard lock(mutex_);
        auto [it, fresh] = cache_.emplace(c, 0);
        if (fresh) {
            int advance = 0, bearing = 0;
            if (stbtt_FindGlyphIndex(&font_, static_cast<int>(c)) != 0) {
                stbtt_GetCodepointHMetrics(&font_, static_cast<int>(c), &advance, &bearing);
                it->second = static_cast<std::uint16_t>(advance);
            } else {
                it->second = TableAdvance(c);
            }
        }
        return it->second;
    }

private:
    FontAdvances() {
        std::ifstream in(PELLA_FONT_REGULAR, std::ios::binary);
        bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        loaded_ = !bytes_.empty() &&
                  stbtt_InitFont(&font_, bytes_.data(), stbtt_GetFontOffsetForIndex(bytes_.data(), 0)) != 0;
    }
    std::vector<unsigned char> bytes_;
    stbtt_fontinfo font_{};
    bool loaded_ = false;
    std::mutex mutex_;
    std::unordered_map<char32_t, std::uint16_t> cache_;
};

std::uint16_t AdvanceUnits(char32_t c) { return FontAdvances::Get().Of(c); }

// In font units, and the characters counted.
float Units(std::string_view text, int* characters = nullptr) {
    float units = 0;
    int count = 0;
    for (std::size_t i = 0; i < text.size(); ++count) units += AdvanceUnits(NextCodePoint(text, i));
    if (characters) *characters = count;
    return units;
}

bool IsBreak(char32_t c) { return c == U' ' || c == U'\t'; }

// The lines one paragraph (no line breaks in it) takes, widths in pixels. As the font library
// does it: a line takes as many characters as fit, then gives back the ones after the last space
// among them;
// a line without one breaks where it is full.
int ParagraphLines(std::string_view paragraph, float fontSize, float width) {
    std::vector<char32_t> text;
    for (std::size_t i = 0; i < paragraph.size();) text.push_back(NextCodePoint(paragraph, i));
    auto advance = [fontSize](char32_t c) {
        return static_cast<float>(AdvanceUnits(c)) * fontSize / kUnitsPerEm + kHintingSlack;
    };
    int lines = 0;
    std::size_t start = 0;
    while (true) {
        ++lines;
        std::size_t fit = start;
        for (float line = 0; fit < text.size() && (fit == start || line + advance(text[fit]) <= width); ++fit)
            line += advance(text[fit]);
        if (fit >= text.size()) return lines;
        std::size_t next = fit;
        for (std::size_t k = fit - 1; k > start; --k)
            if (IsBreak(text[k])) {
                next = k;
                break;
            }
        if (next == start) next = fit;
        // The spaces a line breaks at go with it.
        while (next < text.size() && (text[next] == U' ' || text[next] == U'\t')) ++next;
        if (next >= text.size()) return lines;
        start = next;
    }
}

}  // namespace

float TextAdvance(std::string_view text, float fontSize) { return Units(text) * fontSize / kUnitsPerEm; }

float TextLineHeight(float fontSize) { return std::ceil(kLineUnits * fontSize / kUnitsPerEm); }

int WrappedLineCount(std::string_view text, float fontSize, float width) {
    if (text.empty()) return 0;
    if (fontSize <= 0) return 1;
    int lines = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        lines += ParagraphLines(text.substr(start, end == std::string_view::npos ? end : end - start), fontSize, width);
        if (end == std::string_view::npos) return lines;
        start = end + 1;
    }
}

}  // namespace engine
