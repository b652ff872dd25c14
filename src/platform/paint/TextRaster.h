// Text drawn from a TrueType font file without a window system: laid out in lines that wrap at a
// width, each line aligned in the block, as coverage (0..255 a pixel) that the painter blends in
// the text's colour.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/engine/Result.h"
#include "platform/render/DrawList.h"
#include "platform/ui/Text.h"

namespace engine {

// What a drawn text looks like, for keeping its picture: the text at a size in output pixels, its
// weight, alignment and wrap width.
struct TextLook {
    std::string text;
    int pixelSize;
    FontWeight weight;
    TextAlignment alignment;
    int wrapWidth;
    // Spelled out: not every standard library the game builds with orders strings with <=>.
    bool operator<(const TextLook& o) const {
        return std::tie(text, pixelSize, weight, alignment, wrapWidth) <
               std::tie(o.text, o.pixelSize, o.weight, o.alignment, o.wrapWidth);
    }
};

// A block of text as coverage, `width` x `height`, one byte a pixel, rows top down.
struct TextCoverage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> coverage;
};

class FontFace {
public:
    // Reads the whole font file; the error names it.
    static Result<std::unique_ptr<FontFace>> Open(const std::filesystem::path& file);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // `text` (UTF-8; a newline starts a line) at `pixelSize` pixels to the em, broken at spaces so
    // that no line is wider than `wrapWidth` pixels where it can be (a word wider than that stands
    // on its own line), lines `alignment`-aligned in a block as wide as its widest line. Lines are
    // the font's line spacing apart.
    TextCoverage Draw(std::string_view text, int pixelSize, TextAlignment alignment, int wrapWidth) const;

private:
    FontFace() = default;
    struct Info;
    std::vector<unsigned char> bytes_;
    std::unique_ptr<Info> info_;
};

}  // namespace engine
