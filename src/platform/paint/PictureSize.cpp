/*
 * Reads a picture's declared size from its leading bytes or root tag and refuses sizes out of
 * range, all without decoding pixels. ReadPictureFile drives the sequence: it loads the file under
 * a byte limit, hands the bytes to the PNG or SVG reader it was given, then passes the result to
 * CheckPictureSize. The readers only parse, so a zero or huge size can come out of them and is
 * stopped only by that last check.
 */
#include "platform/paint/PictureSize.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/engine/RegularFile.h"

namespace engine {

namespace {

// The caller must ensure that four bytes exist from `at`.
std::uint32_t BigEndian32(std::string_view bytes, std::size_t at) {
    std::uint32_t v = 0;
    // Without the unsigned cast, a byte of 0x80 or more could sign-extend and overwrite the higher
    // bits. Bytes 00 00 01 2C give 300.
    for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return v;
}

// The value of attribute `name` inside one tag's text, or nothing.
std::optional<std::string> Attribute(std::string_view tag, std::string_view name) {
    // Goes on past partial matches: "width" inside "stroke-width" follows a '-', not a space, so
    // the search resumes one character later.
    for (std::size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
        // A whole attribute name: preceded by a space, followed by optional spaces and '='.
        if (at == 0 || !std::isspace(static_cast<unsigned char>(tag[at - 1]))) continue;
        std::size_t i = at + name.size();
        while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
        if (i >= tag.size() || tag[i] != '=') continue;
        ++i;
        while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
        // An unquoted value ends the search with nothing, as does a missing closing quote below.
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) return std::nullopt;
        const char quote = tag[i];
        const std::size_t end = tag.find(quote, i + 1);
        if (end == std::string_view::npos) return std::nullopt;
        return std::string(tag.substr(i + 1, end - i - 1));
    }
    return std::nullopt;
}

// A length in pixels: a number with no unit, "px", or an absolute unit at 96 pixels an inch.
// Relative units (%, em) give nothing: the viewBox says the size then.
std::optional<double> Length(const std::string& text) {
    const char* start = text.c_str();
    char* end = nullptr;
    const double value = std::strtod(start, &end);
    // strtod also accepts "inf" and "nan" and overflows to infinity; none of these is a usable
    // length.
    if (end == start || !std::isfinite(value)) return std::nullopt;
    std::string unit(end);
    while (!unit.empty() && std::isspace(static_cast<unsigned char>(unit.back()))) unit.pop_back();
    double perUnit = 0;
    if (unit.empty() || unit == "px")
        perUnit = 1;
    else if (unit == "in")
        perUnit = 96;
    else if (unit == "cm")
        perUnit = 96 / 2.54;
    else if (unit == "mm")
        perUnit = 96 / 25.4;
    else if (unit == "pt")
        perUnit = 96.0 / 72;
    else if (unit == "pc")
        perUnit = 16;
    else
        return std::nullopt;
    // For example, "72pt" gives 72 * 96 / 72 = 96 pixels.
    return value * perUnit;
}

}  // namespace

Result<PictureSize> PngDeclaredSize(std::string_view bytes) {
    static constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
    // The signature, then the IHDR chunk: length, "IHDR", width, height.
    if (bytes.size() < 24 || bytes.substr(0, 8) != kSignature || bytes.substr(12, 4) != "IHDR")
        return Error{"not a PNG picture"};
    // Width starts at byte 16, after the 8-byte signature, 4-byte chunk length and 4-byte chunk
    // type; height follows at 20.
    return PictureSize{static_cast<double>(BigEndian32(bytes, 16)), static_cast<double>(BigEndian32(bytes, 20))};
}

Result<PictureSize> SvgDeclaredSize(std::string_view text) {
    std::size_t open = text.find("<svg");
    // Skips elements whose names merely start with "svg": the name must be followed by a space or
    // '>'.
    while (open != std::string_view::npos && open + 4 < text.size() &&
           !std::isspace(static_cast<unsigned char>(text[open + 4])) && text[open + 4] != '>')
        open = text.find("<svg", open + 1);
    if (open == std::string_view::npos) return Error{"not an SVG picture (no <svg> element)"};
    const std::size_t close = text.find('>', open);
    if (close == std::string_view::npos) return Error{"not an SVG picture (the <svg> element is not closed)"};
    const std::string_view tag = text.substr(open, close - open);

    std::optional<double> width, height;
    if (auto w = Attribute(tag, "width")) width = Length(*w);
    if (auto h = Attribute(tag, "height")) height = Length(*h);
    // The viewBox fills in only the missing side: width="50%" height="200" with viewBox="0 0 300
    // 400" gives 300 x 200.
    if (!width || !height) {
        if (auto box = Attribute(tag, "viewBox")) {
            double x = 0, y = 0, w = 0, h = 0;
            std::string numbers = *box;
            // The scan format skips white space but not commas, so "0,0,300,400" has to become "0
            // 0 300 400" first.
            for (char& c : numbers)
                if (c == ',') c = ' ';
            if (std::sscanf(numbers.c_str(), "%lf %lf %lf %lf", &x, &y, &w, &h) == 4) {
                if (!width) width = w;
                if (!height) height = h;
            }
        }
    }
    if (!width || !height) return Error{"the SVG picture declares no size (no width and height, no viewBox)"};
    return PictureSize{*width, *height};
}

Status CheckPictureSize(const PictureSize& size) {
    char declared[64];
    // A very large double can print hundreds of digits; snprintf cuts the text to fit the buffer.
    std::snprintf(declared, sizeof declared, "%.0f x %.0f", size.width, size.height);
    // Written as a negated test so that NaN, which fails every comparison, is refused too.
    if (!(size.width >= 1 && size.height >= 1))
        return Error{std::string("declares a size of ") + declared + " pixels, too small to draw"};
    // The area limit applies even when both sides pass: 16384 x 2048 is exactly the maximum, while
    // 16384 x 2049 is refused.
    if (size.width > kMaxPictureSide || size.height > kMaxPictureSide || size.width * size.height > kMaxPicturePixels)
        return Error{std::string("declares ") + declared + " pixels, more than a picture may have (" +
                     std::to_string(static_cast<int>(kMaxPictureSide)) + " a side, " +
                     std::to_string(static_cast<long long>(kMaxPicturePixels)) + " pixels in all)"};
    return {};
}

Result<CheckedPictureFile> ReadPictureFile(const std::filesystem::path& file,
                                           Result<PictureSize> (*declared)(std::string_view)) {
    constexpr std::size_t kMaxPictureFileBytes = 64 * 1024 * 1024;
    auto bytes = ReadRegularFile(file, kMaxPictureFileBytes);
    if (!bytes) return Error{file.string() + ": cannot read the picture: " + bytes.error()};
    auto size = declared(*bytes);
    if (!size) return Error{file.string() + ": cannot read the picture: " + size.error()};
    if (Status fits = CheckPictureSize(*size); !fits) return Error{file.string() + ": refused: it " + fits.error()};
    // The size holds plain numbers, not views into the bytes, so moving the buffer out leaves it
    // valid.
    return CheckedPictureFile{std::move(bytes.value()), *size};
}

}  // namespace engine
