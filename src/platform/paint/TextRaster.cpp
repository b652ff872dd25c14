/*
 * Loads a TrueType font and turns UTF-8 text into a block of coverage bytes through stb_truetype.
 * Open prepares the font state that Draw reads, so callers get a face only once its font has
 * parsed. Draw first breaks the text into measured lines, then sizes the block from the widest
 * line and adds the glyph bitmaps into it. Both passes share one advance measure, which keeps the
 * drawn lines as wide as the measured ones.
 */
#include "platform/paint/TextRaster.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/RegularFile.h"
#include "platform/engine/Utf8.h"

namespace engine {

struct FontFace::Info {
    stbtt_fontinfo font{};
};

namespace {

struct Line {
    std::u32string glyphs;
    float width = 0;
};

}  // namespace

// Defined here because destroying info_ needs the complete Info, which the header only declares.
FontFace::~FontFace() = default;

Result<std::unique_ptr<FontFace>> FontFace::Open(const std::filesystem::path& file) {
    constexpr std::size_t kMaxFontBytes = 32 * 1024 * 1024;
    auto bytes = ReadRegularFile(file, kMaxFontBytes);
    if (!bytes) return Error{file.string() + ": cannot open the font: " + bytes.error()};
    std::unique_ptr<FontFace> face(new FontFace);
    // stb_truetype keeps a pointer into these bytes instead of copying them, so they must be in
    // place before stbtt_InitFont and stay unchanged while the face lives.
    face->bytes_.assign(bytes->begin(), bytes->end());
    face->info_ = std::make_unique<Info>();
    const int offset = stbtt_GetFontOffsetForIndex(face->bytes_.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&face->info_->font, face->bytes_.data(), offset))
        return Error{file.string() + ": cannot open the font: not a TrueType font"};
    return face;
}

TextCoverage FontFace::Draw(std::string_view text, int pixelSize, TextAlignment alignment, int wrapWidth) const {
    const stbtt_fontinfo& font = info_->font;
    const float scale = stbtt_ScaleForMappingEmToPixels(&font, static_cast<float>(pixelSize));
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&font, &ascent, &descent, &gap);
    // descent is negative below the baseline, so subtracting it adds. With ascent 1900, descent
    // -500, gap 100 and scale 1/128, lineHeight is ceil(18.75) = 19 and lineSkip ceil(19.53) = 20.
    const int lineHeight = static_cast<int>(std::ceil((ascent - descent) * scale));
    const int lineSkip = static_cast<int>(std::ceil((ascent - descent + gap) * scale));
    // b is the following glyph, or 0 at the end of a line, where no kerning applies. Kerning joins
    // before rounding: 1100 units with a kern of -100 at scale 1/128 is 7.81, so 8 pixels.
    auto advance = [&](char32_t a, char32_t b) {
        int width = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&font, static_cast<int>(a), &width, &bearing);
        float w = static_cast<float>(width) * scale;
        if (b)
            w += static_cast<float>(stbtt_GetCodepointKernAdvance(&font, static_cast<int>(a), static_cast<int>(b))) *
                 scale;
        // Whole pixels, as a hinting rasteriser places glyphs: the same text then takes the same
        // width as in the desktop build.
        return std::round(w);
    };
    auto widthOf = [&](const std::u32string& glyphs) {
        float w = 0;
        for (std::size_t i = 0; i < glyphs.size(); ++i)
            w += advance(glyphs[i], i + 1 < glyphs.size() ? glyphs[i + 1] : 0);
        return w;
    };

    // Paragraphs at newlines, words at spaces; a word goes on the line when the line stays inside
    // the wrap width with it.
    std::vector<Line> lines;
    std::u32string paragraph;
    // Fills lines greedily. With 10-pixel glyphs and wrapWidth 50, "aa bb cc" keeps "aa bb" at
    // exactly 50; adding "cc" makes 80, so it starts the next line. A wrapWidth of 0 or less turns
    // wrapping off.
    auto flushParagraph = [&] {
        Line line;
        std::size_t start = 0;
        // The <= gives an empty paragraph one pass, so a blank line still takes up a line.
        while (start <= paragraph.size()) {
            std::size_t end = paragraph.find(U' ', start);
            if (end == std::u32string::npos) end = paragraph.size();
            std::u32string word = paragraph.substr(start, end - start);
            std::u32string joined = line.glyphs.empty() ? word : line.glyphs + U' ' + word;
            if (!line.glyphs.empty() && wrapWidth > 0 && widthOf(joined) > static_cast<float>(wrapWidth)) {
                line.width = widthOf(line.glyphs);
                lines.push_back(std::move(line));
                line = Line{word, 0};
            } else {
                line.glyphs = std::move(joined);
            }
            start = end + 1;
        }
        line.width = widthOf(line.glyphs);
        lines.push_back(std::move(line));
        paragraph.clear();
    };
    for (std::size_t at = 0; at < text.size();) {
        const char32_t cp = NextCodePoint(text, at);
        if (cp == U'\n')
            flushParagraph();
        else
            paragraph += cp;
    }
    // The text after the last newline is still waiting. Even empty text leaves one line here, so
    // lines.size() - 1 below cannot be negative.
    flushParagraph();

    TextCoverage out;
    float widest = 0;
    for (const Line& line : lines) widest = std::max(widest, line.width);
    out.width = std::max(1, static_cast<int>(std::ceil(widest)));
    out.height = std::max(1, lineSkip * (static_cast<int>(lines.size()) - 1) + lineHeight);
    out.coverage.assign(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height), 0);
    std::vector<unsigned char> glyph;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const Line& line = lines[n];
        float x = alignment == TextAlignment::Left    ? 0
                  : alignment == TextAlignment::Right ? widest - line.width
                                                      : (widest - line.width) / 2;
        const int baseline = static_cast<int>(n) * lineSkip + static_cast<int>(std::lround(ascent * scale));
        for (std::size_t i = 0; i < line.glyphs.size(); ++i) {
            const int cp = static_cast<int>(line.glyphs[i]);
            int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            // The fraction of x goes into the rasteriser and the whole part into left: a centred
            // line starting at 2.5 is drawn with shift 0.5 from pixel 2.
            const float shift = x - std::floor(x);
            stbtt_GetCodepointBitmapBoxSubpixel(&font, cp, scale, scale, shift, 0, &x0, &y0, &x1, &y1);
            const int w = x1 - x0, h = y1 - y0;
            if (w > 0 && h > 0) {
                glyph.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
                stbtt_MakeCodepointBitmapSubpixel(&font, glyph.data(), w, h, w, scale, scale, shift, 0, cp);
                const int left = static_cast<int>(std::floor(x)) + x0, top = baseline + y0;
                for (int gy = 0; gy < h; ++gy) {
                    const int oy = top + gy;
                    if (oy < 0 || oy >= out.height) continue;
                    for (int gx = 0; gx < w; ++gx) {
                        const int ox = left + gx;
                        if (ox < 0 || ox >= out.width) continue;
                        std::uint8_t& cell = out.coverage[static_cast<std::size_t>(oy) * out.width + ox];
                        // Glyph boxes may overlap, so coverage adds up and stops at 255; 200 + 100
                        // would otherwise wrap to 44.
                        cell = static_cast<std::uint8_t>(
                            std::min(255, cell + glyph[static_cast<std::size_t>(gy) * w + gx]));
                    }
                }
            }
            x += advance(line.glyphs[i], i + 1 < line.glyphs.size() ? line.glyphs[i + 1] : 0);
        }
    }
    return out;
}

}  // namespace engine
