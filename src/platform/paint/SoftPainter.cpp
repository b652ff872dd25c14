#include "platform/paint/SoftPainter.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STB_IMAGE_STATIC
#include <stb/stb_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "platform/engine/Log.h"
#include "platform/paint/PictureSize.h"
#include "platform/paint/PixelMath.h"
#include "platform/render/SpriteFile.h"

namespace engine {

namespace {

std::uint8_t Channel(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

PixelRect Intersect(const PixelRect& a, const PixelRect& b) {
    const int left = std::max(a.x, b.x), top = std::max(a.y, b.y);
    const int right = std::min(a.x + a.width, b.x + b.width), bottom = std::min(a.y + a.height, b.y + b.height);
    if (right <= left || bottom <= top) return {};
    return {left, top, right - left, bottom - top};
}

// The output pixels the viewport covers, its edges rounded to the nearest.
PixelRect PixelsOf(const Viewport& viewport) {
    const int x = static_cast<int>(std::lround(viewport.x)), y = static_cast<int>(std::lround(viewport.y));
    return {x, y, static_cast<int>(std::lround(viewport.x + viewport.width)) - x,
            static_cast<int>(std::lround(viewport.y + viewport.height)) - y};
}

// An upright rectangle showing an upright part of a picture in one colour: what the blitter copies.
std::optional<UprightCopy> AsUprightCopy(const std::vector<OutputVertex>& v, const std::vector<int>& indices,
                                         const BlendPicture& picture) {
    if (v.size() != 4 || indices.size() != 6) return std::nullopt;
    float left = v[0].x, right = v[0].x, top = v[0].y, bottom = v[0].y;
    for (const OutputVertex& p : v) {
        if (p.color != v[0].color) return std::nullopt;
        left = std::min(left, p.x), right = std::max(right, p.x);
        top = std::min(top, p.y), bottom = std::max(bottom, p.y);
    }
    float uLeft = 0, uRight = 0, vTop = 0, vBottom = 0;
    for (const OutputVertex& p : v) {
        const bool atLeft = p.x == left, atTop = p.y == top;
        if (!atLeft && p.x != right) return std::nullopt;
        if (!atTop && p.y != bottom) return std::nullopt;
        (atLeft ? uLeft : uRight) = p.u;
        (atTop ? vTop : vBottom) = p.v;
    }
    // The corners must agree: each u belongs to one side, each v to one edge.
    for (const OutputVertex& p : v)
        if (p.u != (p.x == left ? uLeft : uRight) || p.v != (p.y == top ? vTop : vBottom)) return std::nullopt;
    UprightCopy copy;
    const float w = static_cast<float>(picture.width()), h = static_cast<float>(picture.height());
    const int u0 = static_cast<int>(std::lround(std::min(uLeft, uRight) * w));
    const int u1 = static_cast<int>(std::lround(std::max(uLeft, uRight) * w));
    const int v0 = static_cast<int>(std::lround(std::min(vTop, vBottom) * h));
    const int v1 = static_cast<int>(std::lround(std::max(vTop, vBottom) * h));
    if (u0 < 0 || v0 < 0 || u1 > picture.width() || v1 > picture.height() || u1 <= u0 || v1 <= v0) return std::nullopt;
    copy.source = {u0, v0, u1 - u0, v1 - v0};
    const int x0 = static_cast<int>(std::lround(left)), y0 = static_cast<int>(std::lround(top));
    copy.target = {x0, y0, static_cast<int>(std::lround(right)) - x0, static_cast<int>(std::lround(bottom)) - y0};
    if (copy.target.width <= 0 || copy.target.height <= 0) return std::nullopt;
    copy.mirrorX = uLeft > uRight;
    copy.mirrorY = vTop > vBottom;
    copy.modulation = v[0].color == 0xFFFFFFFFu ? kNoModulation : ModulationOf(v[0].color);
    copy.sampling = copy.source.width == copy.target.width && copy.source.height == copy.target.height
                        ? Sampling::Nearest
                        : Sampling::Linear;
    return copy;
}

// Triangles made as a fan from the first vertex over the others in order: a convex outline.
bool IsFan(const std::vector<OutputVertex>& v, const std::vector<int>& indices) {
    if (v.size() < 3 || indices.size() != 3 * (v.size() - 2)) return false;
    for (std::size_t i = 0; i + 2 < v.size(); ++i)
        if (indices[3 * i] != 0 || indices[3 * i + 1] != static_cast<int>(i + 1) ||
            indices[3 * i + 2] != static_cast<int>(i + 2))
            return false;
    for (const OutputVertex& p : v)
        if (p.color != v[0].color) return false;
    return true;
}

// A value that varies linearly across a triangle: at the origin, and its change a pixel across and
// a pixel down.
struct Plane {
    float at = 0, dx = 0, dy = 0;
    float At(float x, float y) const { return at + dx * x + dy * y; }
};

Plane PlaneOf(const OutputVertex& a, const OutputVertex& b, const OutputVertex& c, float fa, float fb, float fc) {
    const float det = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
    Plane p;
    p.dx = ((fb - fa) * (c.y - a.y) - (fc - fa) * (b.y - a.y)) / det;
    p.dy = ((fc - fa) * (b.x - a.x) - (fb - fa) * (c.x - a.x)) / det;
    p.at = fa - p.dx * a.x - p.dy * a.y;
    return p;
}

// Where the edge p-q crosses the row whose centre is at `centre`, computed from the edge's upper
// end whichever way round it is given, so two triangles sharing the edge agree to the last bit.
float EdgeX(OutputVertex p, OutputVertex q, float centre) {
    if (q.y < p.y || (q.y == p.y && q.x < p.x)) std::swap(p, q);
    return p.x + (centre - p.y) / (q.y - p.y) * (q.x - p.x);
}

// The colours along a row of a triangle whose corners differ in colour: from the straight channels
// `at` (red, green, blue, alpha), each the next by `step` added, premultiplied; with `textured`,
// each multiplied into the picture's sample already in `out`.
void ShadeAlong(float at[4], const float step[4], int count, bool textured, std::uint32_t* out) {
    int k = 0;
#if defined(__SSE2__)
    // The same float steps as one channel at a time, four channels at once; the conversion
    // truncates as a cast does, and packing saturates to 0..255 as the clamp does.
    __m128 channels = _mm_loadu_ps(at);
    const __m128 delta = _mm_loadu_ps(step), half = _mm_set1_ps(0.5f);
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    auto next = [&] {
        const __m128i value = _mm_cvttps_epi32(_mm_add_ps(channels, half));
        channels = _mm_add_ps(channels, delta);
        return value;
    };
    // Two pixels' straight channels in 16-bit lanes, premultiplied, times the samples' if textured.
    auto shade = [&](__m128i straight, __m128i sample) {
        const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(straight, 0xFF), 0xFF);
        const __m128i colours = pixel::Div255(_mm_mullo_epi16(straight, alpha));
        const __m128i premultiplied =
            _mm_or_si128(_mm_andnot_si128(alphaLanes, colours), _mm_and_si128(alphaLanes, straight));
        return textured ? pixel::Div255(_mm_mullo_epi16(sample, premultiplied)) : premultiplied;
    };
    for (; k + 4 <= count; k += 4) {
        // One at a time, in order: the steps are sequential.
        const __m128i p0 = next(), p1 = next(), p2 = next(), p3 = next();
        const __m128i straight = _mm_packus_epi16(_mm_packs_epi32(p0, p1), _mm_packs_epi32(p2, p3));
        const __m128i sample = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + k));
        const __m128i low = shade(_mm_unpacklo_epi8(straight, zero), _mm_unpacklo_epi8(sample, zero));
        const __m128i high = shade(_mm_unpackhi_epi8(straight, zero), _mm_unpackhi_epi8(sample, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), _mm_packus_epi16(low, high));
    }
    _mm_storeu_ps(at, channels);
#endif
    for (; k < count; ++k) {
        std::uint32_t straight = 0;
        for (int c = 0; c < 4; ++c) {
            // Negative values, which this rounds towards zero, are clamped to 0 next; a call to
            // lround for every channel of every pixel would cost more than it fixes.
            const int value = static_cast<int>(at[c] + 0.5f);  // NOLINT(bugprone-incorrect-roundings)
            straight |= static_cast<std::uint32_t>(std::clamp(value, 0, 255)) << (8 * c);
            at[c] += step[c];
        }
        const std::uint32_t color = ModulationOf(straight);
        out[k] = textured ? pixel::Modulate(out[k], color) : color;
    }
}

// One triangle, every pixel whose centre lies inside it: rows whose centre lies between its top
// and bottom, and in each the columns whose centre lies from its left edge up to, not including,
// its right one, as convex polygons are filled, so triangles sharing an edge cover each pixel
// once. Colours and picture coordinates step linearly across it.
void RasteriseTriangle(const PixelBuffer& target, const PixelRect& clip, const OutputVertex& a, const OutputVertex& b,
                       const OutputVertex& c, const BlendPicture* picture) {
    const float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    if (area == 0) return;
    const float top = std::min({a.y, b.y, c.y}), bottom = std::max({a.y, b.y, c.y});
    const int firstRow = std::max(clip.y, static_cast<int>(std::ceil(top - 0.5f)));
    const int endRow = std::min(clip.y + clip.height, static_cast<int>(std::ceil(bottom - 0.5f)));
    if (firstRow >= endRow) return;
    const bool oneColor = a.color == b.color && b.color == c.color;
    const std::uint32_t flat = ModulationOf(a.color);
    auto channel = [](const OutputVertex& v, int shift) { return static_cast<float>((v.color >> shift) & 0xFFu); };
    Plane colour[4];
    float step[4] = {0, 0, 0, 0};
    if (!oneColor)
        for (int k = 0; k < 4; ++k) {
            colour[k] = PlaneOf(a, b, c, channel(a, 8 * k), channel(b, 8 * k), channel(c, 8 * k));
            step[k] = colour[k].dx;
        }
    Plane u, v;
    if (picture) {
        // In 1/256 of the picture's pixels, less half a pixel: what SampleAlong takes.
        const float w = static_cast<float>(picture->width()) * 256, h = static_cast<float>(picture->height()) * 256;
        u = PlaneOf(a, b, c, a.u * w - 128, b.u * w - 128, c.u * w - 128);
        v = PlaneOf(a, b, c, a.v * h - 128, b.v * h - 128, c.v * h - 128);
    }
    const OutputVertex* corners[3] = {&a, &b, &c};
    for (int y = firstRow; y < endRow; ++y) {
        const float centre = static_cast<float>(y) + 0.5f;
        float left = 0, right = 0;
        bool crossed = false;
        for (int e = 0; e < 3; ++e) {
            const OutputVertex& p = *corners[e];
            const OutputVertex& q = *corners[(e + 1) % 3];
            // Each edge counts from its upper end up to, not including, its lower end.
            if ((p.y <= centre) == (q.y <= centre)) continue;
            const float x = EdgeX(p, q, centre);
            left = crossed ? std::min(left, x) : x;
            right = crossed ? std::max(right, x) : x;
            crossed = true;
        }
        if (!crossed) continue;
        const int from = std::max(clip.x, static_cast<int>(std::ceil(left - 0.5f)));
        const int to = std::min(clip.x + clip.width, static_cast<int>(std::ceil(right - 0.5f)));
        if (to <= from) continue;
        if (oneColor && !picture) {
            BlendRectangle(target, clip, {from, y, to - from, 1}, a.color);
            continue;
        }
        std::uint32_t* row = target.pixels + static_cast<std::ptrdiff_t>(y) * target.stride;
        const float startX = static_cast<float>(from) + 0.5f;
        float ch[4] = {0, 0, 0, 0};
        for (int k = 0; k < 4; ++k) ch[k] = colour[k].At(startX, centre);
        // The row's premultiplied colours first, then blended all at once.
        thread_local std::vector<std::uint32_t> line;
        if (line.size() < static_cast<std::size_t>(to - from)) line.resize(static_cast<std::size_t>(to - from));
        std::uint32_t* colours = line.data();
        if (picture) SampleAlong(*picture, u.At(startX, centre), v.At(startX, centre), u.dx, v.dx, to - from, colours);
        if (oneColor && picture) {
            // The one colour is applied with the blend.
            BlendPixels(row + from, colours, to - from, flat);
            continue;
        }
        ShadeAlong(ch, step, to - from, picture != nullptr, colours);
        BlendPixels(row + from, colours, to - from, kNoModulation);
    }
}

}  // namespace

std::uint32_t PackPixel(Color color) {
    return static_cast<std::uint32_t>(Channel(color.r)) | static_cast<std::uint32_t>(Channel(color.g)) << 8 |
           static_cast<std::uint32_t>(Channel(color.b)) << 16 | static_cast<std::uint32_t>(Channel(color.a)) << 24;
}

SoftPainter::SoftPainter(std::filesystem::path assetsDir, Fonts fonts, VectorRasteriser rasterise)
    : assetsDir_(std::move(assetsDir)), fontFiles_(std::move(fonts)), rasterise_(std::move(rasterise)) {}

SoftPainter::~SoftPainter() = default;

void SoftPainter::Prepare(const std::string& sprite) {
    if (Picture(sprite)) pictures_.at(sprite)->lastPaint = paints_;
}

namespace {

// A PNG file's pixels.
Result<RasterPicture> DecodePng(const std::filesystem::path& file) {
    auto read = ReadPictureFile(file, PngDeclaredSize);
    if (!read) return Error{read.error()};
    const std::string& bytes = read->bytes;
    int width = 0, height = 0, channels = 0;
    stbi_uc* decoded = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                             static_cast<int>(bytes.size()), &width, &height, &channels, 4);
    if (!decoded) return Error{file.string() + ": cannot read the picture: " + stbi_failure_reason()};
    RasterPicture picture{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height)};
    std::memcpy(picture.pixels.data(), decoded, picture.pixels.size() * 4);
    stbi_image_free(decoded);
    return picture;
}

}  // namespace

const SoftPainter::LoadedPicture* SoftPainter::Picture(const std::string& sprite) {
    if (sprite.empty() || missing_.count(sprite)) return nullptr;
    if (auto it = pictures_.find(sprite); it != pictures_.end()) return it->second.get();
    auto fail = [&](const std::string& why) -> const LoadedPicture* {
        LogError(why);
        missing_.insert(sprite);
        return nullptr;
    };
    const std::filesystem::path file = FindSpriteFile(assetsDir_, sprite);
    if (file.empty())
        return fail("sprite \"" + sprite + "\": no " + sprite + ".png or " + sprite + ".svg under " +
                    assetsDir_.string());
    const bool png = file.extension() == ".png";
    if (!png && !rasterise_)
        return fail(file.string() +
                    ": cannot read the picture: only PNG pictures are drawn here (vector pictures are "
                    "rasterised when the build is made)");
    auto raster = png ? DecodePng(file) : rasterise_(file);
    if (!raster) return fail(raster.error());
    auto loaded = std::make_unique<LoadedPicture>();
    loaded->blend = BlendPicture(raster->pixels.data(), raster->width, raster->height, raster->width);
    loaded->lastPaint = paints_;
    loaded->bytes = raster->pixels.size() * sizeof(std::uint32_t);
    spriteBytes_ += loaded->bytes;
    return (pictures_[sprite] = std::move(loaded)).get();
}

std::vector<std::string> SoftPainter::heldSprites() const {
    std::vector<std::string> held;
    held.reserve(pictures_.size());
    for (const auto& [sprite, picture] : pictures_) held.push_back(sprite);
    return held;
}

void SoftPainter::DropSpritesOverBudget(const DrawList& list) {
    for (const DrawCommand& command : list.commands)
        if (const auto* mesh = std::get_if<DrawMesh>(&command); mesh && !mesh->sprite.empty())
            if (auto it = pictures_.find(mesh->sprite); it != pictures_.end()) it->second->lastPaint = paints_;
    while (spriteBytes_ > spriteBytesKept_) {
        auto oldest = pictures_.end();
        for (auto it = pictures_.begin(); it != pictures_.end(); ++it)
            if (it->second->lastPaint < paints_ &&
                (oldest == pictures_.end() || it->second->lastPaint < oldest->second->lastPaint))
                oldest = it;
        if (oldest == pictures_.end()) return;  // all of them are drawn now
        spriteBytes_ -= oldest->second->bytes;
        pictures_.erase(oldest);
    }
}

const FontFace* SoftPainter::Font(FontWeight weight) {
    if (auto it = fonts_.find(weight); it != fonts_.end()) return it->second.get();
    if (fontsMissing_.count(weight)) return nullptr;
    auto opened = FontFace::Open(weight == FontWeight::Bold ? fontFiles_.bold : fontFiles_.regular);
    if (!opened) {
        LogError(opened.error());
        fontsMissing_.insert(weight);
        return nullptr;
    }
    return (fonts_[weight] = std::move(opened.value())).get();
}

const TextCoverage* SoftPainter::Text(const TextKey& key) {
    if (auto it = texts_.find(key); it != texts_.end()) {
        it->second.second = paints_;
        return &it->second.first;
    }
    const FontFace* font = Font(key.weight);
    if (!font) return nullptr;
    auto& made = texts_[key];
    made = {font->Draw(key.text, key.pixelSize, key.alignment, key.wrapWidth), paints_};
    return &made.first;
}

PixelRect SoftPainter::ClipOf(const std::optional<Rect>& clip) const {
    if (!clip) return viewportPixels_;
    const Vector2 a = ScreenToWindow(viewport_, screen_, {clip->x, clip->y + clip->height});
    const Vector2 b = ScreenToWindow(viewport_, screen_, {clip->x + clip->width, clip->y});
    const int x0 = static_cast<int>(std::lround(a.x)), y0 = static_cast<int>(std::lround(a.y));
    return Intersect(viewportPixels_,
                     {x0, y0, static_cast<int>(std::lround(b.x)) - x0, static_cast<int>(std::lround(b.y)) - y0});
}

std::vector<OutputVertex> SoftPainter::OutputVertices(const DrawMesh& mesh) const {
    std::vector<OutputVertex> vertices;
    vertices.reserve(mesh.vertices.size());
    for (const DrawVertex& v : mesh.vertices) {
        const Vector2 p = ScreenToWindow(viewport_, screen_, v.position);
        vertices.push_back({p.x, p.y, PackPixel(v.color), v.uv.x, v.uv.y});
    }
    return vertices;
}

bool SoftPainter::PrepareFor(const DrawList& list, const Viewport& viewport,
                             std::chrono::steady_clock::time_point deadline) {
    viewport_ = viewport;
    screen_ = list.screenSize();
    for (const DrawCommand& command : list.commands) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        if (const auto* text = std::get_if<DrawText>(&command)) {
            (void)PlaceText(*text);
            continue;
        }
        const auto& mesh = std::get<DrawMesh>(command);
        const LoadedPicture* picture = mesh.sprite.empty() ? nullptr : Picture(mesh.sprite);
        if (!mesh.sprite.empty() && !picture) continue;
        if (picture) pictures_.at(mesh.sprite)->lastPaint = paints_;
        const std::vector<OutputVertex> vertices = OutputVertices(mesh);
        const std::vector<int> indices(mesh.indices.begin(), mesh.indices.end());
        // Copies and fills are drawn as they are; the rest is made into a picture now.
        if (picture ? AsUprightCopy(vertices, indices, picture->blend).has_value() : IsFan(vertices, indices)) continue;
        (void)PreparedMesh(mesh.sprite, vertices, indices, picture ? &picture->blend : nullptr, true);
    }
    return true;
}

void SoftPainter::PaintMesh(const DrawMesh& mesh, const PixelBuffer& target, const PixelRect& clip) {
    const LoadedPicture* picture = mesh.sprite.empty() ? nullptr : Picture(mesh.sprite);
    const std::vector<OutputVertex> vertices = OutputVertices(mesh);
    const std::vector<int> indices(mesh.indices.begin(), mesh.indices.end());
    if (picture) {
        if (auto copy = AsUprightCopy(vertices, indices, picture->blend)) {
            BlendUpright(target, clip, picture->blend, *copy);
            return;
        }
    } else if (IsFan(vertices, indices)) {
        std::vector<Vector2> outline;
        outline.reserve(vertices.size());
        for (const OutputVertex& v : vertices) outline.push_back({v.x, v.y});
        BlendConvexPolygon(target, clip, outline, vertices[0].color);
        return;
    }
    const BlendPicture* texture = picture ? &picture->blend : nullptr;
    if (const Prepared* prepared = PreparedMesh(mesh.sprite, vertices, indices, texture)) {
        BlendUpright(target, clip, prepared->picture,
                     {{0, 0, prepared->picture.width(), prepared->picture.height()},
                      {prepared->x, prepared->y, prepared->picture.width(), prepared->picture.height()}});
        return;
    }
    RasteriseMesh(target, clip, vertices, indices, texture);
}

const SoftPainter::Prepared* SoftPainter::PreparedMesh(const std::string& sprite,
                                                       const std::vector<OutputVertex>& vertices,
                                                       const std::vector<int>& indices, const BlendPicture* texture,
                                                       bool ahead) {
    if (vertices.empty()) return nullptr;
    float left = vertices[0].x, top = vertices[0].y, right = left, bottom = top;
    for (const OutputVertex& v : vertices) {
        left = std::min(left, v.x), right = std::max(right, v.x);
        top = std::min(top, v.y), bottom = std::max(bottom, v.y);
    }
    const int x0 = static_cast<int>(std::floor(left)), y0 = static_cast<int>(std::floor(top));
    const int width = static_cast<int>(std::ceil(right)) - x0, height = static_cast<int>(std::ceil(bottom)) - y0;
    // Pictures of their own only for draws that fit one comfortably.
    constexpr long long kMaxPreparedPixels = 4LL * 1024 * 1024;
    if (width <= 0 || height <= 0 || static_cast<long long>(width) * height > kMaxPreparedPixels) return nullptr;
    // A draw that barely shows (a stage's far screens, reaching in by a pixel) is drawn directly,
    // clipped: its whole picture would cost more to make than the part shown costs. A piece a pan
    // brings in shows more than that within a few frames, and is made into a picture then.
    const PixelRect shown = Intersect({x0, y0, width, height}, PixelsOf(viewport_));
    if (32LL * shown.width * shown.height < static_cast<long long>(width) * height) return nullptr;
    // The draw as it would be at the picture's origin: a draw moved by whole pixels is the same.
    // Positions are kept to a sixteenth of a pixel, so the rounding of the move itself (a vertex
    // far out carries fewer bits of its fraction) does not make it another.
    PreparedKey key{sprite, {}, indices};
    key.vertices.reserve(vertices.size());
    for (OutputVertex v : vertices) {
        v.x = std::round((v.x - static_cast<float>(x0)) * 16) / 16;
        v.y = std::round((v.y - static_cast<float>(y0)) * 16) / 16;
        key.vertices.push_back(v);
    }
    auto it = prepared_.find(key);
    // Past this many pixels of prepared pictures in all, draws are drawn directly instead: a phone's
    // page has little memory to spare.
    constexpr long long kMaxPreparedTotal = 12LL * 1024 * 1024;
    if (it == prepared_.end() && preparedPixels_ + static_cast<long long>(width) * height > kMaxPreparedTotal)
        return nullptr;
    if (it == prepared_.end()) {
        // Seen once: drawn directly. Seen again the next time (or made ready ahead): made into a
        // picture, which later paints copy.
        if (ahead || !seenOnce_.insert(key).second) {
            seenOnce_.erase(key);
            std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
            RasteriseMesh({pixels.data(), width, height, width}, {0, 0, width, height}, key.vertices, indices, texture);
            it =
                prepared_
                    .emplace(std::move(key),
                             Prepared{BlendPicture::FromPremultiplied(std::move(pixels), width, height), 0, 0, paints_})
                    .first;
            preparedPixels_ += static_cast<long long>(width) * height;
        } else {
            return nullptr;
        }
    }
    it->second.x = x0;
    it->second.y = y0;
    it->second.lastPaint = paints_;
    return &it->second;
}

void SoftPainter::RasteriseMesh(const PixelBuffer& target, const PixelRect& clip,
                                const std::vector<OutputVertex>& vertices, const std::vector<int>& indices,
                                const BlendPicture* texture) {
    const int n = static_cast<int>(vertices.size());
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const int a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
        RasteriseTriangle(target, clip, vertices[static_cast<std::size_t>(a)], vertices[static_cast<std::size_t>(b)],
                          vertices[static_cast<std::size_t>(c)], texture);
    }
}

std::optional<SoftPainter::PlacedText> SoftPainter::PlaceText(const DrawText& text) {
    const float scale = viewport_.width / screen_.x;
    const int pixelSize = static_cast<int>(std::lround(text.pixelSize * scale));
    if (pixelSize <= 0 || text.text.empty()) return std::nullopt;
    const float boxWidth = text.box.width * scale, boxHeight = text.box.height * scale;
    const TextCoverage* made =
        Text({text.text, pixelSize, text.weight, text.alignment, static_cast<int>(std::floor(boxWidth))});
    if (!made) return std::nullopt;
    const Vector2 topLeft = ScreenToWindow(viewport_, screen_, {text.box.x, text.box.y + text.box.height});
    float x = topLeft.x;
    if (text.alignment == TextAlignment::Center) x += (boxWidth - static_cast<float>(made->width)) / 2;
    if (text.alignment == TextAlignment::Right) x += boxWidth - static_cast<float>(made->width);
    const float y = topLeft.y + (boxHeight - static_cast<float>(made->height)) / 2;
    return PlacedText{made, static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))};
}

void SoftPainter::PaintText(const DrawText& text, const PixelBuffer& target, const PixelRect& clip) {
    const auto placed = PlaceText(text);
    if (!placed) return;
    const TextCoverage* made = placed->coverage;
    const int left = placed->left, top = placed->top;
    const PixelRect drawn = Intersect(clip, {left, top, made->width, made->height});
    const std::uint32_t color = ModulationOf(PackPixel(text.color));
    for (int row = drawn.y; row < drawn.y + drawn.height; ++row) {
        std::uint32_t* out = target.pixels + static_cast<std::ptrdiff_t>(row) * target.stride;
        const std::uint8_t* in = made->coverage.data() + static_cast<std::size_t>(row - top) * made->width;
        for (int col = drawn.x; col < drawn.x + drawn.width; ++col) {
            const std::uint32_t coverage = in[col - left];
            if (coverage) out[col] = pixel::Over(pixel::Scale(color, coverage), out[col]);
        }
    }
}

PixelRect SoftPainter::BoundsOf(const DrawCommand& command) {
    if (const auto* mesh = std::get_if<DrawMesh>(&command)) {
        if (mesh->vertices.size() == 0) return {};
        float left = 0, right = 0, top = 0, bottom = 0;
        bool first = true;
        for (const DrawVertex& v : mesh->vertices) {
            const Vector2 p = ScreenToWindow(viewport_, screen_, v.position);
            left = first ? p.x : std::min(left, p.x), right = first ? p.x : std::max(right, p.x);
            top = first ? p.y : std::min(top, p.y), bottom = first ? p.y : std::max(bottom, p.y);
            first = false;
        }
        // A pixel of room: smooth sampling and rounding reach that far past the outline.
        const int x0 = static_cast<int>(std::floor(left)) - 1, y0 = static_cast<int>(std::floor(top)) - 1;
        return Intersect(ClipOf(mesh->clip), {x0, y0, static_cast<int>(std::ceil(right)) + 1 - x0,
                                              static_cast<int>(std::ceil(bottom)) + 1 - y0});
    }
    const auto& text = std::get<DrawText>(command);
    const auto placed = PlaceText(text);
    if (!placed) return {};
    return Intersect(ClipOf(text.clip), {placed->left, placed->top, placed->coverage->width, placed->coverage->height});
}

void SoftPainter::PaintRegion(const DrawList& list, const std::vector<PixelRect>& bounds, const PixelBuffer& target,
                              const PixelRect& region) {
    // Each pixel is filled once: black bars where the region lies outside the viewport, the
    // background inside it.
    constexpr std::uint32_t kBlack = 0xFF000000u;
    const PixelRect inside = Intersect(region, viewportPixels_);
    if (inside.width <= 0) {
        BlendRectangle(target, region, region, kBlack);
    } else {
        const int regionBottom = region.y + region.height, insideBottom = inside.y + inside.height;
        const int regionRight = region.x + region.width, insideRight = inside.x + inside.width;
        const PixelRect bars[] = {{region.x, region.y, region.width, inside.y - region.y},
                                  {region.x, insideBottom, region.width, regionBottom - insideBottom},
                                  {region.x, inside.y, inside.x - region.x, inside.height},
                                  {insideRight, inside.y, regionRight - insideRight, inside.height}};
        for (const PixelRect& bar : bars) BlendRectangle(target, bar, bar, kBlack);
        Color background = list.background;
        background.a = 1;
        BlendRectangle(target, inside, inside, PackPixel(background));
    }
    for (std::size_t i = 0; i < list.commands.size(); ++i) {
        if (Intersect(bounds[i], region).width <= 0) continue;
        const DrawCommand& command = list.commands[i];
        if (const auto* mesh = std::get_if<DrawMesh>(&command)) {
            const PixelRect clip = Intersect(ClipOf(mesh->clip), region);
            if (clip.width > 0) PaintMesh(*mesh, target, clip);
        } else {
            const auto& text = std::get<DrawText>(command);
            const PixelRect clip = Intersect(ClipOf(text.clip), region);
            if (clip.width > 0) PaintText(text, target, clip);
        }
    }
}

namespace {

bool SameCommand(const DrawCommand& a, const DrawCommand& b) {
    const auto* ma = std::get_if<DrawMesh>(&a);
    const auto* mb = std::get_if<DrawMesh>(&b);
    // The composer's word that a mesh is the one it made before spares comparing it.
    if (ma && mb && ma->identity != 0 && ma->identity == mb->identity) return true;
    return a == b;
}

// Adds `rect` to the regions, joining it with any it overlaps or touches; past a few regions the
// two that grow least when joined become one, so painting never splits into many small parts.
void AddRegion(std::vector<PixelRect>& regions, PixelRect rect) {
    if (rect.width <= 0 || rect.height <= 0) return;
    auto join = [](const PixelRect& a, const PixelRect& b) {
        const int left = std::min(a.x, b.x), top = std::min(a.y, b.y);
        return PixelRect{left, top, std::max(a.x + a.width, b.x + b.width) - left,
                         std::max(a.y + a.height, b.y + b.height) - top};
    };
    auto touch = [](const PixelRect& a, const PixelRect& b) {
        return a.x <= b.x + b.width && b.x <= a.x + a.width && a.y <= b.y + b.height && b.y <= a.y + a.height;
    };
    for (bool joined = true; joined;) {
        joined = false;
        for (std::size_t i = 0; i < regions.size(); ++i)
            if (touch(regions[i], rect)) {
                rect = join(regions[i], rect);
                regions.erase(regions.begin() + static_cast<std::ptrdiff_t>(i));
                joined = true;
                break;
            }
    }
    regions.push_back(rect);
    constexpr std::size_t kMaxRegions = 6;
    while (regions.size() > kMaxRegions) {
        std::size_t bestA = 0, bestB = 1;
        long long best = -1;
        for (std::size_t i = 0; i < regions.size(); ++i)
            for (std::size_t j = i + 1; j < regions.size(); ++j) {
                const PixelRect u = join(regions[i], regions[j]);
                const long long growth = static_cast<long long>(u.width) * u.height -
                                         static_cast<long long>(regions[i].width) * regions[i].height -
                                         static_cast<long long>(regions[j].width) * regions[j].height;
                if (best < 0 || growth < best) best = growth, bestA = i, bestB = j;
            }
        const PixelRect u = join(regions[bestA], regions[bestB]);
        regions.erase(regions.begin() + static_cast<std::ptrdiff_t>(bestB));
        regions[bestA] = u;
    }
}

}  // namespace

std::vector<PixelRect> SoftPainter::Paint(const DrawList& list, const PixelBuffer& target, const Viewport& viewport) {
    ++paints_;
    viewport_ = viewport;
    screen_ = list.screenSize();
    const PixelRect whole{0, 0, target.width, target.height};
    viewportPixels_ = Intersect(whole, PixelsOf(viewport));
    std::vector<PixelRect> bounds;
    bounds.reserve(list.commands.size());
    for (const DrawCommand& command : list.commands) bounds.push_back(BoundsOf(command));

    std::vector<PixelRect> regions;
    const PaintedList* last = lastPainted_.get();
    if (!last || last->viewport != viewport || last->pixels != target.pixels || last->width != target.width ||
        last->height != target.height || last->list.screenSize() != list.screenSize() ||
        last->list.background != list.background) {
        regions.push_back(whole);
    } else {
        const auto& before = last->list.commands;
        const auto& now = list.commands;
        // Commands are matched from both ends; what lies between, before and now, changed.
        std::size_t head = 0;
        while (head < before.size() && head < now.size() && SameCommand(before[head], now[head]) &&
               last->bounds[head] == bounds[head])
            ++head;
        std::size_t tail = 0;
        while (tail < before.size() - head && tail < now.size() - head &&
               SameCommand(before[before.size() - 1 - tail], now[now.size() - 1 - tail]) &&
               last->bounds[before.size() - 1 - tail] == bounds[now.size() - 1 - tail])
            ++tail;
        if (before.size() == now.size()) {
            // The same count: each changed command on its own, the unchanged ones between left be.
            for (std::size_t i = head; i < now.size() - tail; ++i)
                if (!SameCommand(before[i], now[i]) || last->bounds[i] != bounds[i]) {
                    AddRegion(regions, last->bounds[i]);
                    AddRegion(regions, bounds[i]);
                }
        } else {
            for (std::size_t i = head; i < before.size() - tail; ++i) AddRegion(regions, last->bounds[i]);
            for (std::size_t i = head; i < now.size() - tail; ++i) AddRegion(regions, bounds[i]);
        }
    }
    for (PixelRect& region : regions) region = Intersect(region, whole);
    std::erase_if(regions, [](const PixelRect& r) { return r.width <= 0; });
    for (const PixelRect& region : regions) PaintRegion(list, bounds, target, region);

    // Texts and prepared draws not drawn for a while go; a counter or a typewriter makes new texts
    // every frame, a pan new draws.
    constexpr std::uint64_t kPaintsKept = 120;
    std::erase_if(texts_, [&](const auto& entry) { return entry.second.second + kPaintsKept < paints_; });
    std::erase_if(prepared_, [&](const auto& entry) {
        if (entry.second.lastPaint + kPaintsKept >= paints_) return false;
        preparedPixels_ -= static_cast<long long>(entry.second.picture.width()) * entry.second.picture.height();
        return true;
    });
    // A draw seen once and not in the next paint is not waited for.
    if (seenOnce_.size() > 256) seenOnce_.clear();
    DropSpritesOverBudget(list);
    lastPainted_ = std::make_unique<PaintedList>(
        PaintedList{list, std::move(bounds), viewport, target.pixels, target.width, target.height});
    return regions;
}

}  // namespace engine
