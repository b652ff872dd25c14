// The shipped font draws every character of every offered language: a missing glyph would show as
// a box in the player's own language.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Private to this test, so it never clashes with the painter's own copy.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include "platform/engine/Utf8.h"
#include "platform/ui/Localization.h"
#include "support/SourceTree.h"
#include "tools/levelcheck/TextCheck.h"

namespace {

// Gathers the player's lines in every offered language, then asks the regular and the bold font
// file for a glyph for each of their characters. The English lines come from CollectPlayerLines,
// the others from each language's own table, and the languages' names are added as well.
// CodePoints turns the UTF-8 lines into the code points the font is asked for.
std::vector<unsigned char> ReadAll(const char* file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// NextCodePoint moves `at` past the character it reads, so the loop has no step of its own: "¡A"
// is three bytes and gives two code points.
std::u32string CodePoints(const std::string& s) {
    std::u32string out;
    for (std::size_t at = 0; at < s.size();) out.push_back(engine::NextCodePoint(s, at));
    return out;
}

TEST(Fonts, EveryLineOfEveryLanguageHasItsGlyphsInBothWeights) {
    const std::filesystem::path assets = support::SourceDir() / "assets";
    std::vector<std::string> lines;
    std::vector<levelcheck::Problem> problems;
    for (const levelcheck::PlayerLine& line : levelcheck::CollectPlayerLines(assets, problems))
        lines.push_back(line.english);
    for (const engine::Language& language : engine::Localization::OfferedLanguages(assets)) {
        lines.push_back(language.name);
        // The name is taken before this skip, so "English" is checked too; the English lines were
        // already gathered above.
        if (language.code == engine::Localization::kEnglish) continue;
        for (const auto& [id, line] : engine::Localization::ReadLines(assets, language.code)) lines.push_back(line);
    }
    // With few or no lines gathered, the glyph loops below would pass without checking much.
    ASSERT_GT(lines.size(), 500u) << "the six languages' lines";

    for (const char* file : {PELLA_FONT_REGULAR, PELLA_FONT_BOLD}) {
        SCOPED_TRACE(file);
        // stb_truetype keeps a pointer into these bytes instead of copying them, so they must
        // outlive `font`.
        std::vector<unsigned char> bytes = ReadAll(file);
        ASSERT_FALSE(bytes.empty());
        stbtt_fontinfo font{};
        ASSERT_TRUE(stbtt_InitFont(&font, bytes.data(), stbtt_GetFontOffsetForIndex(bytes.data(), 0)));
        for (const std::string& line : lines)
            for (char32_t c : CodePoints(line)) {
                // A newline breaks the line and is not drawn, so it needs no glyph.
                if (c == U'\n') continue;
                // Index 0 is the font's missing-glyph entry, so any other index means the
                // character is there.
                EXPECT_NE(stbtt_FindGlyphIndex(&font, static_cast<int>(c)), 0)
                    << "U+" << std::hex << static_cast<int>(c) << " in \"" << line << "\"";
            }
    }
}

}  // namespace
