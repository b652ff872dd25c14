#include "platform/backend/sdl/SdlPainter.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <span>
#include <system_error>
#include <tuple>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/RegularFile.h"
#include "platform/engine/Resources.h"
#include "platform/paint/PictureSize.h"
#include "platform/paint/PixelSpans.h"

namespace engine::sdl {

namespace {

// Text and tints not drawn for this many frames are let go, so changing texts (a counting timer)
// do not pile up textures.
constexpr std::uint64_t kTextFramesKept = 120;
// Prepared draws go sooner: each holds the pixels of its box, and a piece that moved leaves one
// behind at every place it was drawn still for a moment.
constexpr std::uint64_t kPreparedFramesKept = 30;

Uint8 Channel(float v) { return static_cast<Uint8>(std::lround(Clamp01(v) * 255.0f)); }

SDL_Color ToSdl(Color c) { return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}; }

struct Mapping {
    Viewport viewport;
    Vector2 screen;
    SDL_FPoint operator()(Vector2 p) const {
        Vector2 w = ScreenToWindow(viewport, screen, p);
        return {w.x, w.y};
    }
    float scale() const { return screen.y > 0 ? viewport.height / screen.y : 1; }
    // A vertex of a draw list as the renderer takes it, in window pixels.
    SDL_Vertex Vertex(const DrawVertex& v) const { return {(*this)(v.position), ToSdl(v.color), {v.uv.x, v.uv.y}}; }
};

}  // namespace

namespace {

// The target's four-byte layout with the alpha channel in its unused bits (or its own), and
// without an alpha channel; the common layouts when the target is not four bytes a pixel.
std::pair<Uint32, Uint32> LayoutsLike(Uint32 target) {
    int bits = 0;
    Uint32 r = 0, g = 0, b = 0, a = 0;
    if (SDL_BYTESPERPIXEL(target) == 4 && !SDL_ISPIXELFORMAT_INDEXED(target) &&
        SDL_PixelFormatEnumToMasks(target, &bits, &r, &g, &b, &a)) {
        const Uint32 withAlpha = SDL_MasksToPixelFormatEnum(32, r, g, b, a ? a : ~(r | g | b));
        const Uint32 without = SDL_MasksToPixelFormatEnum(32, r, g, b, 0);
        if (withAlpha != SDL_PIXELFORMAT_UNKNOWN && without != SDL_PIXELFORMAT_UNKNOWN) return {withAlpha, without};
    }
    return {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888};
}

bool EveryPixelOpaque(SDL_Surface* surface) {
    if (!surface->format->Amask) return true;
    SDL_LockSurface(surface);
    bool opaque = true;
    for (int y = 0; y < surface->h && opaque; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) +
                                                          static_cast<std::ptrdiff_t>(y) * surface->pitch);
        for (int x = 0; x < surface->w; ++x)
            if ((row[x] & surface->format->Amask) != surface->format->Amask) {
                opaque = false;
                break;
            }
    }
    SDL_UnlockSurface(surface);
    return opaque;
}

}  // namespace

SdlPainter::SdlPainter(SDL_Renderer* renderer, std::filesystem::path assetsDir, std::uint32_t targetFormat,
                       SDL_Surface* targetPixels)
    : renderer_(renderer), assetsDir_(std::move(assetsDir)), targetPixels_(targetPixels) {
    std::tie(spriteFormat_, tintFormat_) = LayoutsLike(targetFormat);
    SDL_RendererInfo info{};
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    if (software_) {
        // The painter blends pixels with alpha in their top byte, the colours in any order below.
        spriteLayout_ = SDL_AllocFormat(spriteFormat_);
        if (spriteLayout_ && (spriteLayout_->BytesPerPixel != 4 || spriteLayout_->Amask != 0xFF000000u)) {
            SDL_FreeFormat(spriteLayout_);
            spriteLayout_ = nullptr;
        }
    }
}

SdlPainter::~SdlPainter() {
    if (spriteLayout_) SDL_FreeFormat(spriteLayout_);
    for (auto& [key, draw] : prepared_)
        if (draw.texture) SDL_DestroyTexture(draw.texture);
    for (auto& [key, tinted] : tinted_) SDL_DestroyTexture(tinted.texture);
    for (auto& [path, sprite] : sprites_) {
        SDL_DestroyTexture(sprite.texture);
        if (sprite.pixels) SDL_FreeSurface(sprite.pixels);
    }
    for (auto& [key, text] : texts_) SDL_DestroyTexture(text.texture);
    for (auto& [key, tint] : tints_) SDL_DestroyTexture(tint.texture);
    for (auto& [key, font] : fonts_) TTF_CloseFont(static_cast<TTF_Font*>(font));
}

namespace {

// The rasterised size of a vector picture drawn at `drawn` output pixels: that size in the
// picture's own shape, never more than it declares, at least one pixel a side.
std::pair<int, int> RasterSize(const PictureSize& declared, Vector2 drawn) {
    const double scale = std::min(1.0, std::max(drawn.x / declared.width, drawn.y / declared.height));
    return {std::max(1, static_cast<int>(std::ceil(declared.width * scale))),
            std::max(1, static_cast<int>(std::ceil(declared.height * scale)))};
}

}  // namespace

SDL_Surface* SdlPainter::LoadPicture(const std::filesystem::path& file, Vector2 drawn, SpriteTexture& made) {
    // Header and all, a picture larger than this is not one of ours.
    constexpr std::size_t kMaxPictureFileBytes = 64 * 1024 * 1024;
    auto bytes = ReadRegularFile(file, kMaxPictureFileBytes);
    if (!bytes) {
        LogError(file.string() + ": cannot read the picture: " + bytes.error());
        return nullptr;
    }
    const bool vector = file.extension() == ".svg";
    auto declared = vector ? SvgDeclaredSize(*bytes) : PngDeclaredSize(*bytes);
    if (!declared) {
        LogError(file.string() + ": cannot read the picture: " + declared.error());
        return nullptr;
    }
    // Checked before anything is decoded or rasterised: the image library would allocate
    // whatever the header asks for.
    if (Status fits = CheckPictureSize(*declared); !fits) {
        LogError(file.string() + ": refused: it " + fits.error());
        return nullptr;
    }
    made.vector = vector;
    made.declared = *declared;
    SDL_RWops* source = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    if (!source) {
        LogError(file.string() + ": cannot read the picture: " + SDL_GetError());
        return nullptr;
    }
    SDL_Surface* surface = nullptr;
    if (vector) {
        const auto [w, h] = RasterSize(*declared, drawn);
        surface = IMG_LoadSizedSVG_RW(source, w, h);
    } else {
        surface = IMG_LoadPNG_RW(source);
    }
    SDL_RWclose(source);
    if (!surface) LogError(file.string() + ": cannot read the picture: " + IMG_GetError());
    return surface;
}

const SdlPainter::SpriteTexture* SdlPainter::Sprite(const std::string& path, Vector2 drawn) {
    if (path.empty() || missing_.count(path)) return nullptr;
    if (auto it = sprites_.find(path); it != sprites_.end()) {
        SpriteTexture& held = it->second;
        // A vector picture drawn well past the size it was rasterised at is rasterised anew, up
        // to the size it declares; a bitmap is what it is.
        const auto [w, h] = held.vector ? RasterSize(held.declared, drawn) : std::pair{held.width, held.height};
        if (w <= held.width * 5 / 4 && h <= held.height * 5 / 4) {
            held.lastFrame = frame_;
            return &held;
        }
        SDL_DestroyTexture(held.texture);
        if (held.pixels) SDL_FreeSurface(held.pixels);
        sprites_.erase(it);
    }
    std::filesystem::path file = FindSpriteFile(assetsDir_, path);
    SpriteTexture made;
    if (file.empty()) {
        LogError("sprite \"" + path + "\": no " + path + ".png or " + path + ".svg under " + assetsDir_.string());
    } else if (SDL_Surface* loaded = LoadPicture(file, drawn, made)) {
        // Once here rather than at every draw.
        SDL_Surface* surface = SDL_ConvertSurfaceFormat(loaded, spriteFormat_, 0);
        SDL_FreeSurface(loaded);
        if (surface) {
            made.opaque = EveryPixelOpaque(surface);
            made.texture = SDL_CreateTextureFromSurface(renderer_, surface);
            made.width = surface->w;
            made.height = surface->h;
            if (software_ && made.texture) {
                made.pixels = surface;
                if (spriteLayout_ && !SDL_MUSTLOCK(surface))
                    made.blend = std::make_unique<BlendPicture>(static_cast<const std::uint32_t*>(surface->pixels),
                                                                surface->w, surface->h, surface->pitch / 4);
                SDL_ScaleMode mode = SDL_ScaleModeNearest;
                SDL_GetTextureScaleMode(made.texture, &mode);
                made.sampling = mode == SDL_ScaleModeNearest ? Sampling::Nearest : Sampling::Linear;
            } else {
                SDL_FreeSurface(surface);
            }
        }
        if (!made.texture) LogError(file.string() + ": cannot make a texture: " + SDL_GetError());
    }
    if (!made.texture) {
        // Drawn as a plain shape from now on; reported once.
        missing_.insert(path);
        return nullptr;
    }
    made.path = path;
    made.lastFrame = frame_;
    // The texture, and on software renderers two more copies: the pixels and the blend-ready ones.
    made.bytes = static_cast<std::size_t>(made.width) * static_cast<std::size_t>(made.height) * 4 *
                 (1 + (made.pixels ? 1 : 0) + (made.blend ? 1 : 0));
    return &(sprites_[path] = std::move(made));
}

void* SdlPainter::Font(int pixelSize, FontWeight weight) {
    FontKey key{pixelSize, weight};
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    const char* file = weight == FontWeight::Bold ? PELLA_FONT_BOLD : PELLA_FONT_REGULAR;
    TTF_Font* font = TTF_OpenFont(file, pixelSize);
    if (!font) {
        if (!fontReported_) LogError(std::string(file) + ": cannot open the font: " + TTF_GetError());
        fontReported_ = true;
        return nullptr;
    }
    fonts_[key] = font;
    return font;
}

const SdlPainter::TextTexture* SdlPainter::TextImage(const TextKey& key) {
    if (auto it = texts_.find(key); it != texts_.end()) {
        it->second.lastFrame = frame_;
        return &it->second;
    }
    auto* font = static_cast<TTF_Font*>(Font(key.pixelSize, key.weight));
    if (!font) return nullptr;
    TTF_SetFontWrappedAlign(font, key.alignment == TextAlignment::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                  : key.alignment == TextAlignment::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                          : TTF_WRAPPED_ALIGN_CENTER);
    // White, so one texture serves every colour through the texture's colour modulation.
    SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(font, key.text.c_str(), SDL_Color{255, 255, 255, 255},
                                                          static_cast<Uint32>(std::max(key.wrapWidth, 0)));
    if (!surface) {
        LogError("text \"" + key.text + "\": cannot be drawn: " + TTF_GetError());
        return nullptr;
    }
    TextTexture made;
    made.texture = SDL_CreateTextureFromSurface(renderer_, surface);
    made.width = surface->w;
    made.height = surface->h;
    made.lastFrame = frame_;
    if (spriteLayout_ && made.texture) {
        SDL_Surface* laid =
            surface->format->format == spriteFormat_ ? surface : SDL_ConvertSurfaceFormat(surface, spriteFormat_, 0);
        if (laid && !SDL_MUSTLOCK(laid))
            made.blend = std::make_unique<BlendPicture>(static_cast<const std::uint32_t*>(laid->pixels), laid->w,
                                                        laid->h, laid->pitch / 4);
        if (laid && laid != surface) SDL_FreeSurface(laid);
    }
    SDL_FreeSurface(surface);
    if (!made.texture) return nullptr;
    SDL_SetTextureBlendMode(made.texture, SDL_BLENDMODE_BLEND);
    return &(texts_[key] = std::move(made));
}

namespace {
// The output size the whole picture would have at this draw: the drawn box over the share of the
// picture it shows.
Vector2 FullPictureSize(const std::vector<SDL_Vertex>& vertices) {
    if (vertices.empty()) return {};
    float x0 = vertices[0].position.x, x1 = x0, y0 = vertices[0].position.y, y1 = y0;
    float u0 = vertices[0].tex_coord.x, u1 = u0, v0 = vertices[0].tex_coord.y, v1 = v0;
    for (const SDL_Vertex& v : vertices) {
        x0 = std::min(x0, v.position.x), x1 = std::max(x1, v.position.x);
        y0 = std::min(y0, v.position.y), y1 = std::max(y1, v.position.y);
        u0 = std::min(u0, v.tex_coord.x), u1 = std::max(u1, v.tex_coord.x);
        v0 = std::min(v0, v.tex_coord.y), v1 = std::max(v1, v.tex_coord.y);
    }
    const float du = u1 - u0 > 1e-6f ? u1 - u0 : 1.0f, dv = v1 - v0 > 1e-6f ? v1 - v0 : 1.0f;
    return {(x1 - x0) / du, (y1 - y0) / dv};
}

// An axis-aligned rectangle of one colour: the common case (panels, cards, sprites), drawn as a
// rectangle copy instead of triangles. SDL's software renderer mishandles large textured triangles
// (it crashes or smears past a certain texture size times area), and copies are faster anyway.
struct PlainQuad {
    SDL_FRect dst;
    SDL_FRect uv;  // x, y: the uv at the top left on screen; w, h: signed extents
    SDL_Color color;
};

std::optional<PlainQuad> AsPlainQuad(std::span<const SDL_Vertex> v, std::span<const int> indices) {
    if (v.size() != 4 || indices.size() != 6) return std::nullopt;
    for (const SDL_Vertex& x : v)
        if (std::memcmp(&x.color, &v[0].color, sizeof(SDL_Color)) != 0) return std::nullopt;
    float minX = v[0].position.x, maxX = minX, minY = v[0].position.y, maxY = minY;
    for (const SDL_Vertex& x : v) {
        minX = std::min(minX, x.position.x);
        maxX = std::max(maxX, x.position.x);
        minY = std::min(minY, x.position.y);
        maxY = std::max(maxY, x.position.y);
    }
    const SDL_Vertex* topLeft = nullptr;
    const SDL_Vertex* bottomRight = nullptr;
    for (const SDL_Vertex& x : v) {
        bool left = x.position.x == minX, right = x.position.x == maxX;
        bool top = x.position.y == minY, bottom = x.position.y == maxY;
        if (!(left || right) || !(top || bottom)) return std::nullopt;  // rotated or skewed
        if (left && top) topLeft = &x;
        if (right && bottom) bottomRight = &x;
    }
    if (!topLeft || !bottomRight || maxX <= minX || maxY <= minY) return std::nullopt;
    // Whole pixels, each edge rounded on its own: a rectangle ending at 539.5 and its neighbour
    // starting there then meet at pixel 540 instead of leaving a column of background between.
    const float left = std::round(minX), right = std::round(maxX), top = std::round(minY), bottom = std::round(maxY);
    if (right <= left || bottom <= top) return std::nullopt;
    return PlainQuad{{left, top, right - left, bottom - top},
                     {topLeft->tex_coord.x, topLeft->tex_coord.y, bottomRight->tex_coord.x - topLeft->tex_coord.x,
                      bottomRight->tex_coord.y - topLeft->tex_coord.y},
                     v[0].color};
}
}  // namespace

SDL_Texture* SdlPainter::Tint(std::uint8_t r, std::uint8_t g, std::uint8_t b, int width, int height) {
    const std::uint32_t key = (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b;
    TintTexture& tint = tints_[key];
    tint.lastFrame = frame_;
    if (tint.texture && tint.width >= width && tint.height >= height) return tint.texture;
    // Grown to the largest rectangle asked for, so a cut-out's rows share one picture.
    const int w = std::max(width, tint.width), h = std::max(height, tint.height);
    if (tint.texture) SDL_DestroyTexture(tint.texture);
    tint = {SDL_CreateTexture(renderer_, tintFormat_, SDL_TEXTUREACCESS_STATIC, w, h), w, h, frame_};
    if (!tint.texture) {
        tints_.erase(key);
        return nullptr;
    }
    SDL_PixelFormat* format = SDL_AllocFormat(tintFormat_);
    const std::vector<Uint32> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h),
                                     format ? SDL_MapRGB(format, r, g, b) : 0);
    if (format) SDL_FreeFormat(format);
    SDL_UpdateTexture(tint.texture, nullptr, pixels.data(), w * 4);
    SDL_SetTextureBlendMode(tint.texture, SDL_BLENDMODE_BLEND);
    return tint.texture;
}

void SdlPainter::FillPlain(int x, int y, int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                           std::uint8_t a) {
    if (width <= 0 || height <= 0 || a == 0) return;
    const SDL_Rect dst{x, y, width, height};
    if (direct_.pixels) {
        SDL_RenderFlush(renderer_);
        BlendRectangle(direct_, clip_, {x, y, width, height}, SDL_MapRGBA(spriteLayout_, r, g, b, a));
        return;
    }
    if (a < 255) {
        if (SDL_Texture* tint = Tint(r, g, b, width, height)) {
            const SDL_Rect src{0, 0, width, height};
            SDL_SetTextureAlphaMod(tint, a);
            SDL_RenderCopy(renderer_, tint, &src, &dst);
            return;
        }
    }
    SDL_SetRenderDrawColor(renderer_, r, g, b, a);
    SDL_SetRenderDrawBlendMode(renderer_, a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_RenderFillRect(renderer_, &dst);
}

namespace {

// Untextured quads of one colour, each a flat-topped trapezoid as RectMinusConvexHoles makes them:
// their corners in the order of the quad, or nothing when the mesh is anything else.
std::optional<std::vector<std::array<Vector2, 4>>> AsFlatTrapezoids(const std::vector<SDL_Vertex>& v,
                                                                    const std::vector<int>& indices) {
    if (v.size() % 4 != 0 || indices.size() != v.size() / 4 * 6) return std::nullopt;
    std::vector<std::array<Vector2, 4>> quads;
    quads.reserve(v.size() / 4);
    for (std::size_t q = 0; q < v.size() / 4; ++q) {
        const int first = static_cast<int>(q * 4);
        const int expected[6] = {first, first + 1, first + 2, first, first + 2, first + 3};
        if (!std::equal(expected, expected + 6, indices.begin() + static_cast<std::ptrdiff_t>(q * 6)))
            return std::nullopt;
        std::array<Vector2, 4> corners;
        for (std::size_t i = 0; i < 4; ++i) {
            const SDL_Vertex& x = v[q * 4 + i];
            if (std::memcmp(&x.color, &v[0].color, sizeof(SDL_Color)) != 0) return std::nullopt;
            corners[i] = {x.position.x, x.position.y};
        }
        if (corners[0].y != corners[3].y || corners[1].y != corners[2].y) return std::nullopt;
        quads.push_back(corners);
    }
    return quads;
}

}  // namespace

namespace {

// Triangles of one colour fanning out from the first corner of a convex polygon: the polygon's
// corners in order, or nothing when the mesh is anything else.
std::optional<std::vector<Vector2>> AsConvexFan(const std::vector<SDL_Vertex>& v, const std::vector<int>& indices) {
    if (v.size() < 3 || indices.size() != (v.size() - 2) * 3) return std::nullopt;
    for (std::size_t t = 0; t + 2 < v.size(); ++t)
        if (indices[t * 3] != 0 || indices[t * 3 + 1] != static_cast<int>(t + 1) ||
            indices[t * 3 + 2] != static_cast<int>(t + 2))
            return std::nullopt;
    std::vector<Vector2> outline;
    outline.reserve(v.size());
    for (const SDL_Vertex& x : v) {
        if (std::memcmp(&x.color, &v[0].color, sizeof(SDL_Color)) != 0) return std::nullopt;
        outline.push_back({x.position.x, x.position.y});
    }
    // Every turn along the outline the same way round (or none).
    int turns = 0;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const Vector2 a = outline[i], b = outline[(i + 1) % outline.size()], c = outline[(i + 2) % outline.size()];
        const float cross = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
        const int turn = cross > 0 ? 1 : cross < 0 ? -1 : 0;
        if (turn != 0 && turns != 0 && turn != turns) return std::nullopt;
        if (turn != 0) turns = turn;
    }
    return outline;
}

// What a plain quad copies: the part of the picture, where to, and mirrored how.
struct QuadCopy {
    SDL_Rect src;
    SDL_Rect dst;
    int flip = SDL_FLIP_NONE;
};

QuadCopy CopyOf(const PlainQuad& quad, int width, int height) {
    int flip = SDL_FLIP_NONE;
    float u0 = quad.uv.x, v0 = quad.uv.y, du = quad.uv.w, dv = quad.uv.h;
    if (du < 0) {
        flip |= SDL_FLIP_HORIZONTAL;
        u0 += du;
        du = -du;
    }
    if (dv < 0) {
        flip |= SDL_FLIP_VERTICAL;
        v0 += dv;
        dv = -dv;
    }
    return {{static_cast<int>(std::lround(u0 * static_cast<float>(width))),
             static_cast<int>(std::lround(v0 * static_cast<float>(height))),
             std::max(1, static_cast<int>(std::lround(du * static_cast<float>(width)))),
             std::max(1, static_cast<int>(std::lround(dv * static_cast<float>(height))))},
            {static_cast<int>(quad.dst.x), static_cast<int>(quad.dst.y), static_cast<int>(quad.dst.w),
             static_cast<int>(quad.dst.h)},
            flip};
}

bool IsPlainCopy(const QuadCopy& copy, SDL_Color c) {
    return copy.src.w == copy.dst.w && copy.src.h == copy.dst.h && copy.flip == SDL_FLIP_NONE &&
           (c.r & c.g & c.b & c.a) == 255;
}

// The draw's exact content, as the key of its prepared picture.
std::string PreparedKey(const std::string& sprite, int width, int height, const std::vector<SDL_Vertex>& vertices,
                        const std::vector<int>& indices, const PixelRect& box) {
    std::string key = sprite;
    key.push_back('\0');
    auto append = [&key](const void* data, std::size_t bytes) { key.append(static_cast<const char*>(data), bytes); };
    const int header[6] = {width, height, box.x, box.y, box.width, box.height};
    append(header, sizeof header);
    append(vertices.data(), vertices.size() * sizeof(SDL_Vertex));
    append(indices.data(), indices.size() * sizeof(int));
    return key;
}

}  // namespace

namespace {

// A picture turned about its centre (a rotated, maybe mirrored rectangle of one colour showing an
// upright part of the picture): drawn as a turned copy, which a software renderer does in a
// fraction of the time its triangles take, sampling the picture the same way.
struct TurnedQuad {
    // Where the corner of the picture's part at uvMin lands, and where the part's top and left
    // edges run from there.
    Vector2 origin, across, down;
    SDL_FRect dst;   // the rectangle before turning
    double degrees;  // clockwise on screen
    Vector2 uvMin, uvMax;
    int flip = SDL_FLIP_NONE;
    SDL_Color color;
};

std::optional<TurnedQuad> AsTurnedQuad(const std::vector<SDL_Vertex>& v, const std::vector<int>& indices) {
    static constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};
    if (v.size() != 4 || !std::equal(indices.begin(), indices.end(), kQuad, kQuad + 6)) return std::nullopt;
    for (const SDL_Vertex& x : v)
        if (std::memcmp(&x.color, &v[0].color, sizeof(SDL_Color)) != 0) return std::nullopt;
    // The corners by where they are in the picture: its part must be an upright rectangle.
    float u0 = v[0].tex_coord.x, u1 = u0, v0 = v[0].tex_coord.y, v1 = v0;
    for (const SDL_Vertex& x : v) {
        u0 = std::min(u0, x.tex_coord.x), u1 = std::max(u1, x.tex_coord.x);
        v0 = std::min(v0, x.tex_coord.y), v1 = std::max(v1, x.tex_coord.y);
    }
    if (!(u1 > u0) || !(v1 > v0)) return std::nullopt;
    const SDL_Vertex* corner[2][2] = {};  // [right][bottom] in the picture
    for (const SDL_Vertex& x : v) {
        const bool right = x.tex_coord.x == u1, bottom = x.tex_coord.y == v1;
        if ((!right && x.tex_coord.x != u0) || (!bottom && x.tex_coord.y != v0) || corner[right][bottom])
            return std::nullopt;
        corner[right][bottom] = &x;
    }
    auto at = [](const SDL_Vertex* x) { return Vector2{x->position.x, x->position.y}; };
    Vector2 across = at(corner[1][0]) - at(corner[0][0]), down = at(corner[0][1]) - at(corner[0][0]);
    const Vector2 fourth = at(corner[0][0]) + across + down - at(corner[1][1]);
    const float width = std::sqrt(across.x * across.x + across.y * across.y);
    const float height = std::sqrt(down.x * down.x + down.y * down.y);
    if (width < 1 || height < 1 || std::abs(across.x * down.x + across.y * down.y) > 1e-3f * width * height ||
        std::abs(fourth.x) + std::abs(fourth.y) > 0.05f)
        return std::nullopt;
    TurnedQuad turned;
    turned.origin = at(corner[0][0]);
    turned.across = across;
    turned.down = down;
    // Mirrored on screen: the picture is flipped, then turned so its top runs the other way.
    const bool mirrored = across.x * down.y - across.y * down.x < 0;
    if (mirrored) {
        turned.flip = SDL_FLIP_HORIZONTAL;
        across = Vector2{-across.x, -across.y};
    }
    const Vector2 centre = (at(corner[0][0]) + at(corner[1][1])) * 0.5f;
    turned.dst = {centre.x - width / 2, centre.y - height / 2, width, height};
    turned.degrees = std::atan2(across.y, across.x) * 180.0 / 3.14159265358979323846;
    turned.uvMin = {u0, v0};
    turned.uvMax = {u1, v1};
    turned.color = v[0].color;
    return turned;
}

// The picture's pixels a turned quad shows.
PixelRect TurnedSource(const TurnedQuad& turned, int width, int height) {
    const auto w = static_cast<float>(width), h = static_cast<float>(height);
    return {static_cast<int>(std::lround(turned.uvMin.x * w)), static_cast<int>(std::lround(turned.uvMin.y * h)),
            std::max(1, static_cast<int>(std::lround((turned.uvMax.x - turned.uvMin.x) * w))),
            std::max(1, static_cast<int>(std::lround((turned.uvMax.y - turned.uvMin.y) * h)))};
}

}  // namespace

SDL_Texture* SdlPainter::Tinted(const SpriteTexture& sprite, SDL_Color color) {
    if (!sprite.pixels) return nullptr;
    const std::uint32_t rgb = (std::uint32_t{color.r} << 16) | (std::uint32_t{color.g} << 8) | color.b;
    auto [it, made] = tinted_.try_emplace(TintKey{sprite.path, sprite.width, sprite.height, rgb});
    it->second.lastFrame = frame_;
    if (!made) return it->second.texture;
    SDL_Surface* copy = SDL_DuplicateSurface(sprite.pixels);
    if (!copy) return nullptr;
    const SDL_PixelFormat* f = copy->format;
    const Uint32 keep = f->Amask;
    SDL_LockSurface(copy);
    for (int y = 0; y < copy->h; ++y) {
        auto* row =
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(copy->pixels) + static_cast<std::ptrdiff_t>(y) * copy->pitch);
        for (int x = 0; x < copy->w; ++x) {
            const Uint32 p = row[x];
            // As the renderer modulates: each channel times the colour's, over 255.
            auto channel = [p](Uint32 mask, Uint8 shift, Uint32 by) {
                return ((((p & mask) >> shift) * by / 255) << shift) & mask;
            };
            row[x] = (p & keep) | channel(f->Rmask, f->Rshift, color.r) | channel(f->Gmask, f->Gshift, color.g) |
                     channel(f->Bmask, f->Bshift, color.b);
        }
    }
    SDL_UnlockSurface(copy);
    it->second.texture = SDL_CreateTextureFromSurface(renderer_, copy);
    SDL_FreeSurface(copy);
    return it->second.texture;
}

void SdlPainter::SetClip(const PixelRect& clip) {
    clip_ = clip;
    const SDL_Rect r{clip.x, clip.y, clip.width, clip.height};
    SDL_RenderSetClipRect(renderer_, &r);
}

void SdlPainter::DrawTriangles(const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices,
                               const SpriteTexture* sprite, bool unblended) {
    SDL_Texture* texture = sprite ? sprite->texture : nullptr;
    if (auto quad = AsPlainQuad(vertices, indices)) {
        const SDL_Color c = quad->color;
        if (!texture) {
            if (unblended) {
                const SDL_FRect& d = quad->dst;
                SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
                SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
                SDL_RenderFillRectF(renderer_, &d);
                return;
            }
            FillPlain(static_cast<int>(quad->dst.x), static_cast<int>(quad->dst.y), static_cast<int>(quad->dst.w),
                      static_cast<int>(quad->dst.h), c.r, c.g, c.b, c.a);
            return;
        }
        const QuadCopy copy = CopyOf(*quad, sprite->width, sprite->height);
        const bool opaque = unblended || (sprite->opaque && c.a == 255);
        if (SDL_Texture* tinted = (c.r & c.g & c.b) != 255 ? Tinted(*sprite, c) : nullptr) texture = tinted;
        SDL_SetTextureBlendMode(texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        if (texture == sprite->texture) SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(texture, c.a);
        if (copy.flip == SDL_FLIP_NONE)
            SDL_RenderCopy(renderer_, texture, &copy.src, &copy.dst);
        else
            SDL_RenderCopyEx(renderer_, texture, &copy.src, &copy.dst, 0, nullptr,
                             static_cast<SDL_RendererFlip>(copy.flip));
        return;
    }
    if (!texture && !unblended)
        if (auto trapezoids = AsFlatTrapezoids(vertices, indices)) {
            const SDL_Color c = vertices[0].color;
            for (const auto& corners : *trapezoids)
                for (const PixelRect& r : TrapezoidPixelRects(corners))
                    FillPlain(r.x, r.y, r.width, r.height, c.r, c.g, c.b, c.a);
            return;
        }
    if (texture && software_)
        if (auto turned = AsTurnedQuad(vertices, indices)) {
            const SDL_Color c = turned->color;
            const PixelRect part = TurnedSource(*turned, sprite->width, sprite->height);
            const SDL_Rect src{part.x, part.y, part.width, part.height};
            if (SDL_Texture* tinted = (c.r & c.g & c.b) != 255 ? Tinted(*sprite, c) : nullptr) texture = tinted;
            SDL_SetTextureBlendMode(texture, unblended ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            if (texture == sprite->texture) SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
            SDL_SetTextureAlphaMod(texture, c.a);
            // Nearest, as triangles sample; a smooth turn would cost nine times as much.
            SDL_ScaleMode mode = SDL_ScaleModeNearest;
            SDL_GetTextureScaleMode(texture, &mode);
            SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
            SDL_RenderCopyExF(renderer_, texture, &src, &turned->dst, turned->degrees, nullptr,
                              static_cast<SDL_RendererFlip>(turned->flip));
            SDL_SetTextureScaleMode(texture, mode);
            return;
        }
    if (texture) SDL_SetTextureBlendMode(texture, unblended ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    if (texture) SDL_SetTextureColorMod(texture, 255, 255, 255);
    if (texture) SDL_SetTextureAlphaMod(texture, 255);
    SDL_SetRenderDrawBlendMode(renderer_, unblended ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    if (SDL_RenderGeometry(renderer_, texture, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                           static_cast<int>(indices.size())) != 0) {
        // Only a broken renderer gets here; say so once rather than every frame.
        static bool reported = false;
        if (!reported) LogError(std::string("cannot draw triangles: ") + SDL_GetError());
        reported = true;
    }
}

bool SdlPainter::DrawPrepared(const std::string& spritePath, const SpriteTexture* sprite,
                              const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices, bool now) {
    float x0 = vertices[0].position.x, x1 = x0, y0 = vertices[0].position.y, y1 = y0;
    for (const SDL_Vertex& v : vertices) {
        x0 = std::min(x0, v.position.x), x1 = std::max(x1, v.position.x);
        y0 = std::min(y0, v.position.y), y1 = std::max(y1, v.position.y);
    }
    // What of the draw can show: its whole pixels inside its clip (not only the region being
    // drawn anew, so the picture serves whichever part of it a later frame redraws).
    const int left = std::max(shown_.x, static_cast<int>(std::floor(x0)));
    const int top = std::max(shown_.y, static_cast<int>(std::floor(y0)));
    const int right = std::min(shown_.x + shown_.width, static_cast<int>(std::ceil(x1)));
    const int bottom = std::min(shown_.y + shown_.height, static_cast<int>(std::ceil(y1)));
    if (right <= left || bottom <= top) return true;
    const PixelRect box{left, top, right - left, bottom - top};
    const std::string key =
        PreparedKey(spritePath, sprite ? sprite->width : 0, sprite ? sprite->height : 0, vertices, indices, box);
    auto [it, first] = prepared_.try_emplace(key);
    PreparedDraw& draw = it->second;
    const bool seenLately = !first && draw.lastFrame + 1 >= frame_;
    draw.lastFrame = frame_;
    const SDL_Rect dst{box.x, box.y, box.width, box.height};
    auto copy = [this, &draw, &dst] {
        if (draw.blend && direct_.pixels) {
            SDL_RenderFlush(renderer_);
            BlendUpright(direct_, clip_, *draw.blend, {{0, 0, dst.w, dst.h}, {dst.x, dst.y, dst.w, dst.h}});
        } else {
            SDL_RenderCopy(renderer_, draw.texture, nullptr, &dst);
        }
    };
    if (draw.texture) {
        copy();
        return true;
    }
    // A draw seen once may never come back the same (a panel growing): only a repeat is prepared.
    if (draw.failed || (!seenLately && !now)) return false;
    draw.failed = true;
    draw.box = box;
    draw.texture = SDL_CreateTexture(renderer_, spriteFormat_, SDL_TEXTUREACCESS_TARGET, box.width, box.height);
    if (!draw.texture) return false;
    SDL_Texture* target = SDL_GetRenderTarget(renderer_);
    if (SDL_SetRenderTarget(renderer_, draw.texture) != 0) {
        SDL_DestroyTexture(draw.texture);
        draw.texture = nullptr;
        return false;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    std::vector<SDL_Vertex> moved = vertices;
    for (SDL_Vertex& v : moved) {
        v.position.x -= static_cast<float>(box.x);
        v.position.y -= static_cast<float>(box.y);
    }
    DrawTriangles(moved, indices, sprite, true);
    if (direct_.pixels) {
        // Read back once, to be blended by the painter, which skips its transparent parts.
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(box.width) * static_cast<std::size_t>(box.height));
        if (SDL_RenderReadPixels(renderer_, nullptr, spriteFormat_, pixels.data(), box.width * 4) == 0)
            draw.blend = std::make_unique<BlendPicture>(pixels.data(), box.width, box.height, box.width);
    }
    SDL_SetRenderTarget(renderer_, target);
    SetClip(clip_);
    draw.failed = false;
    SDL_SetTextureBlendMode(draw.texture, SDL_BLENDMODE_BLEND);
    copy();
    return true;
}

// A part of a picture reaching past it (texture coordinates outside 0..1) is left to the
// renderer, which clamps it its own way.
bool SdlPainter::InsidePicture(const PixelRect& part, const SpriteTexture& sprite) {
    return part.x >= 0 && part.y >= 0 && part.x + part.width <= sprite.width && part.y + part.height <= sprite.height;
}

std::uint32_t SdlPainter::ModulationFor(SDL_Color c) const {
    if ((c.r & c.g & c.b & c.a) == 255) return kNoModulation;
    return ModulationOf(SDL_MapRGBA(spriteLayout_, c.r, c.g, c.b, c.a));
}

bool SdlPainter::DrawDirect(const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices,
                            const SpriteTexture* sprite) {
    if (!direct_.pixels) return false;
    if (!sprite) {
        // Plain rectangles are filled as fast by the renderer.
        if (AsPlainQuad(vertices, indices)) return false;
        auto outline = AsConvexFan(vertices, indices);
        if (!outline) return false;
        const SDL_Color c = vertices[0].color;
        SDL_RenderFlush(renderer_);
        BlendConvexPolygon(direct_, clip_, *outline, SDL_MapRGBA(spriteLayout_, c.r, c.g, c.b, c.a));
        return true;
    }
    if (!sprite->blend) return false;
    if (auto quad = AsPlainQuad(vertices, indices)) {
        const QuadCopy copy = CopyOf(*quad, sprite->width, sprite->height);
        // An opaque picture copied as it is: the renderer's own copy is as fast as copies come.
        if (sprite->opaque && IsPlainCopy(copy, quad->color)) return false;
        UprightCopy upright{{copy.src.x, copy.src.y, copy.src.w, copy.src.h},
                            {copy.dst.x, copy.dst.y, copy.dst.w, copy.dst.h},
                            (copy.flip & SDL_FLIP_HORIZONTAL) != 0,
                            (copy.flip & SDL_FLIP_VERTICAL) != 0,
                            ModulationFor(quad->color),
                            sprite->sampling};
        if (!InsidePicture(upright.source, *sprite)) return false;
        SDL_RenderFlush(renderer_);
        BlendUpright(direct_, clip_, *sprite->blend, upright);
        return true;
    }
    if (auto turned = AsTurnedQuad(vertices, indices)) {
        const TurnedCopy copy{TurnedSource(*turned, sprite->width, sprite->height), turned->origin, turned->across,
                              turned->down, ModulationFor(turned->color)};
        if (!InsidePicture(copy.source, *sprite)) return false;
        SDL_RenderFlush(renderer_);
        BlendTurned(direct_, clip_, *sprite->blend, copy);
        return true;
    }
    return false;
}

void SdlPainter::PaintMesh(const DrawMesh& mesh, const DrawList& list, const Viewport& viewport, bool cut) {
    if (mesh.vertices.empty() || mesh.indices.empty()) return;
    const Mapping map{viewport, list.screenSize()};
    // The painter's own buffer: a frame paints many meshes, and each would allocate its own.
    std::vector<SDL_Vertex>& vertices = meshVertices_;
    vertices.clear();
    for (const DrawVertex& v : mesh.vertices) vertices.push_back(map.Vertex(v));
    const SpriteTexture* sprite = mesh.sprite.empty() ? nullptr : Sprite(mesh.sprite, FullPictureSize(vertices));
    if (DrawDirect(vertices, mesh.indices, sprite)) return;
    if (software_) {
        // Plain fills and copies are as cheap as copying a prepared picture would be.
        bool cheap = false;
        if (auto quad = AsPlainQuad(vertices, mesh.indices))
            cheap = !sprite || IsPlainCopy(CopyOf(*quad, sprite->width, sprite->height), quad->color);
        else
            cheap = !sprite && AsFlatTrapezoids(vertices, mesh.indices);
        if (!cheap && DrawPrepared(mesh.sprite, sprite, vertices, mesh.indices, cut)) return;
    }
    DrawTriangles(vertices, mesh.indices, sprite, false);
}

std::optional<SdlPainter::PlacedText> SdlPainter::PlaceText(const DrawText& text, const DrawList& list,
                                                            const Viewport& viewport) {
    const Mapping map{viewport, list.screenSize()};
    const int pixelSize = static_cast<int>(std::lround(text.pixelSize * map.scale()));
    if (pixelSize <= 0 || text.text.empty()) return std::nullopt;
    const float boxWidth = text.box.width * map.scale();
    const TextTexture* made =
        TextImage({text.text, pixelSize, text.weight, text.alignment, static_cast<int>(std::floor(boxWidth))});
    if (!made) return std::nullopt;
    // The box's top left in output pixels.
    SDL_FPoint topLeft = map({text.box.x, text.box.y + text.box.height});
    const float boxHeight = text.box.height * map.scale();
    float x = topLeft.x;
    if (text.alignment == TextAlignment::Center) x += (boxWidth - static_cast<float>(made->width)) / 2;
    if (text.alignment == TextAlignment::Right) x += boxWidth - static_cast<float>(made->width);
    const float y = topLeft.y + (boxHeight - static_cast<float>(made->height)) / 2;
    return PlacedText{made, x, y};
}

void SdlPainter::PaintText(const DrawText& text, const DrawList& list, const Viewport& viewport) {
    const auto placed = PlaceText(text, list, viewport);
    if (!placed) return;
    const TextTexture* made = placed->image;
    const SDL_Color c = ToSdl(text.color);
    if (direct_.pixels && made->blend) {
        // Where the renderer would put it: its corner cut down to whole pixels.
        const UprightCopy copy{{0, 0, made->width, made->height},
                               {static_cast<int>(placed->x), static_cast<int>(placed->y), made->width, made->height},
                               false,
                               false,
                               ModulationFor(c)};
        SDL_RenderFlush(renderer_);
        BlendUpright(direct_, clip_, *made->blend, copy);
        return;
    }
    SDL_SetTextureColorMod(made->texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(made->texture, c.a);
    const SDL_FRect dst{placed->x, placed->y, static_cast<float>(made->width), static_cast<float>(made->height)};
    SDL_RenderCopyF(renderer_, made->texture, nullptr, &dst);
}

namespace {

PixelRect Intersect(const PixelRect& a, const PixelRect& b) {
    const int left = std::max(a.x, b.x), top = std::max(a.y, b.y);
    const int right = std::min(a.x + a.width, b.x + b.width), bottom = std::min(a.y + a.height, b.y + b.height);
    if (right <= left || bottom <= top) return {};
    return {left, top, right - left, bottom - top};
}

bool Empty(const PixelRect& r) { return r.width <= 0 || r.height <= 0; }

PixelRect Union(const PixelRect& a, const PixelRect& b) {
    if (Empty(a)) return b;
    if (Empty(b)) return a;
    const int left = std::min(a.x, b.x), top = std::min(a.y, b.y);
    const int right = std::max(a.x + a.width, b.x + b.width), bottom = std::max(a.y + a.height, b.y + b.height);
    return {left, top, right - left, bottom - top};
}

long long Area(const PixelRect& r) { return Empty(r) ? 0 : static_cast<long long>(r.width) * r.height; }

// Whole pixels around a box of output points, with one pixel more on every side: filtering and
// rounding may touch the pixel next to an edge.
PixelRect Around(float x0, float y0, float x1, float y1) {
    const int left = static_cast<int>(std::floor(x0)) - 1, top = static_cast<int>(std::floor(y0)) - 1;
    const int right = static_cast<int>(std::ceil(x1)) + 1, bottom = static_cast<int>(std::ceil(y1)) + 1;
    return {left, top, right - left, bottom - top};
}

// Regions close to each other are drawn as one: each region costs a pass over the commands, and
// a few pixels drawn twice cost less than that.
constexpr int kRegionJoinDistance = 16;
// Past this many regions, or this share of the viewport, the whole frame is drawn.
constexpr std::size_t kMostRegions = 8;
constexpr double kMostRegionShare = 0.6;

std::vector<PixelRect> JoinRegions(std::vector<PixelRect> regions) {
    for (bool joined = true; joined;) {
        joined = false;
        for (std::size_t i = 0; i < regions.size() && !joined; ++i)
            for (std::size_t j = i + 1; j < regions.size() && !joined; ++j) {
                const PixelRect& a = regions[i];
                const PixelRect grown{a.x - kRegionJoinDistance, a.y - kRegionJoinDistance,
                                      a.width + 2 * kRegionJoinDistance, a.height + 2 * kRegionJoinDistance};
                if (Empty(Intersect(grown, regions[j]))) continue;
                regions[i] = Union(regions[i], regions[j]);
                regions.erase(regions.begin() + static_cast<std::ptrdiff_t>(j));
                joined = true;
            }
    }
    if (regions.size() > kMostRegions) {
        PixelRect all;
        for (const PixelRect& r : regions) all = Union(all, r);
        regions = {all};
    }
    return regions;
}

// Whether both are meshes the composer vouches for as one and the same (DrawMesh::identity).
bool SameMesh(const DrawCommand& a, const DrawCommand& b) {
    const auto* x = std::get_if<DrawMesh>(&a);
    const auto* y = std::get_if<DrawMesh>(&b);
    return x && y && x->identity != 0 && x->identity == y->identity && x->clip == y->clip && x->sprite == y->sprite;
}

}  // namespace

PixelRect SdlPainter::ClipOf(const std::optional<Rect>& clip, const DrawList& list, const Viewport& viewport,
                             const PixelRect& within) const {
    if (!clip) return within;
    const Mapping map{viewport, list.screenSize()};
    // Engine rectangles have their origin at the bottom left; the window's at the top left.
    const SDL_FPoint a = map({clip->x, clip->y + clip->height});
    const SDL_FPoint b = map({clip->x + clip->width, clip->y});
    const int left = static_cast<int>(std::lround(a.x)), top = static_cast<int>(std::lround(a.y));
    const int right = static_cast<int>(std::lround(b.x)), bottom = static_cast<int>(std::lround(b.y));
    if (right <= left || bottom <= top) return {};
    return Intersect({left, top, right - left, bottom - top}, within);
}

PixelRect SdlPainter::BoundsOf(const DrawCommand& command, const DrawList& list, const Viewport& viewport,
                               const PixelRect& within, std::optional<SnappedQuad>& quad) {
    const Mapping map{viewport, list.screenSize()};
    quad.reset();
    if (const auto* mesh = std::get_if<DrawMesh>(&command)) {
        const PixelRect clip = ClipOf(mesh->clip, list, viewport, within);
        if (Empty(clip) || mesh->vertices.empty() || mesh->indices.empty()) return {};
        if (mesh->vertices.size() == 4) {
            // Drawn at whole pixels: fills and copies stay inside them, smooth or not.
            std::array<SDL_Vertex, 4> vertices;
            for (std::size_t k = 0; k < 4; ++k) vertices[k] = map.Vertex(mesh->vertices[k]);
            if (auto plain = AsPlainQuad(vertices, mesh->indices)) {
                const SDL_Color c = plain->color;
                quad = SnappedQuad{
                    {static_cast<int>(plain->dst.x), static_cast<int>(plain->dst.y), static_cast<int>(plain->dst.w),
                     static_cast<int>(plain->dst.h)},
                    {plain->uv.x, plain->uv.y, plain->uv.w, plain->uv.h},
                    (std::uint32_t{c.r} << 24) | (std::uint32_t{c.g} << 16) | (std::uint32_t{c.b} << 8) | c.a};
                return Intersect(quad->dst, clip);
            }
        }
        const SDL_FPoint first = map(mesh->vertices[0].position);
        float x0 = first.x, x1 = x0, y0 = first.y, y1 = y0;
        for (const DrawVertex& v : mesh->vertices) {
            const SDL_FPoint p = map(v.position);
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        }
        return Intersect(Around(x0, y0, x1, y1), clip);
    }
    const auto& text = std::get<DrawText>(command);
    const PixelRect clip = ClipOf(text.clip, list, viewport, within);
    if (Empty(clip)) return {};
    const auto placed = PlaceText(text, list, viewport);
    if (!placed) return {};
    return Intersect(Around(placed->x, placed->y, placed->x + static_cast<float>(placed->image->width),
                            placed->y + static_cast<float>(placed->image->height)),
                     clip);
}

void SdlPainter::FillOpaque(const PixelRect& rect, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    if (Empty(rect)) return;
    SetClip(rect);
    if (direct_.pixels) {
        // The renderer fills with stores that bypass the cache, and what is drawn next over the
        // background reads it straight back.
        SDL_RenderFlush(renderer_);
        BlendRectangle(direct_, rect, rect, SDL_MapRGBA(spriteLayout_, r, g, b, 255));
        return;
    }
    const SDL_Rect fill{rect.x, rect.y, rect.width, rect.height};
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, r, g, b, 255);
    SDL_RenderFillRect(renderer_, &fill);
}

void SdlPainter::PaintRegion(const DrawList& list, const Viewport& viewport, const std::vector<PixelRect>& bounds,
                             const PixelRect& region) {
    stats_.pixels += Area(region);
    stats_.regions.push_back(region);
    SetClip(region);
    const SDL_Color background = ToSdl(list.background);
    FillOpaque(region, background.r, background.g, background.b);
    for (std::size_t i = 0; i < list.commands.size(); ++i) {
        if (Empty(Intersect(bounds[i], region))) continue;
        const DrawCommand& command = list.commands[i];
        const std::optional<Rect>& clip =
            std::visit([](const auto& c) -> const std::optional<Rect>& { return c.clip; }, command);
        shown_ = ClipOf(clip, list, viewport, viewportClip_);
        const PixelRect narrowed = Intersect(shown_, region);
        if (Empty(narrowed)) continue;
        if (!(narrowed == clip_)) SetClip(narrowed);
        if (const auto* mesh = std::get_if<DrawMesh>(&command))
            // Cut by the region, a draw comes from its picture: a scaled copy cut short samples
            // the picture at other points than the whole copy did.
            PaintMesh(*mesh, list, viewport, !(Intersect(bounds[i], region) == bounds[i]));
        else
            PaintText(std::get<DrawText>(command), list, viewport);
    }
}

std::size_t SdlPainter::heldSpriteBytes() const {
    std::size_t total = 0;
    for (const auto& [path, sprite] : sprites_) total += sprite.bytes;
    return total;
}

std::vector<std::string> SdlPainter::heldSprites() const {
    std::vector<std::string> paths;
    for (const auto& [path, sprite] : sprites_) paths.push_back(path);
    return paths;
}

void SdlPainter::DropSpritesOverBudget() {
    std::size_t total = heldSpriteBytes();
    if (total <= spriteBytesKept_) return;
    // Never one the frame just drawn has in its list: it would be loaded again at once.
    std::vector<std::map<std::string, SpriteTexture>::iterator> idle;
    for (auto it = sprites_.begin(); it != sprites_.end(); ++it)
        if (it->second.lastFrame < frame_) idle.push_back(it);
    std::sort(idle.begin(), idle.end(), [](auto a, auto b) { return a->second.lastFrame < b->second.lastFrame; });
    for (auto it : idle) {
        if (total <= spriteBytesKept_) break;
        total -= it->second.bytes;
        SDL_DestroyTexture(it->second.texture);
        if (it->second.pixels) SDL_FreeSurface(it->second.pixels);
        sprites_.erase(it);
    }
}

void SdlPainter::DropUnused() {
    auto drop = [this](auto& held) {
        for (auto it = held.begin(); it != held.end();) {
            if (frame_ - it->second.lastFrame > kTextFramesKept) {
                SDL_DestroyTexture(it->second.texture);
                it = held.erase(it);
            } else {
                ++it;
            }
        }
    };
    drop(texts_);
    drop(tints_);
    drop(tinted_);
    DropSpritesOverBudget();
    for (auto it = prepared_.begin(); it != prepared_.end();) {
        if (frame_ - it->second.lastFrame > kPreparedFramesKept) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = prepared_.erase(it);
        } else {
            ++it;
        }
    }
}

void SdlPainter::Paint(DrawList list, const Viewport& viewport) {
    ++frame_;
    stats_ = {};
    direct_ = {};
    // A picture on screen counts as drawn though only what changed is painted.
    for (const DrawCommand& command : list.commands)
        if (const auto* mesh = std::get_if<DrawMesh>(&command); mesh && !mesh->sprite.empty())
            if (auto it = sprites_.find(mesh->sprite); it != sprites_.end()) it->second.lastFrame = frame_;
    if (spriteLayout_ && !SDL_GetRenderTarget(renderer_)) {
        SDL_Window* window = SDL_RenderGetWindow(renderer_);
        SDL_Surface* surface = targetPixels_ ? targetPixels_ : window ? SDL_GetWindowSurface(window) : nullptr;
        const SDL_PixelFormat* f = surface ? surface->format : nullptr;
        if (f && f->BytesPerPixel == 4 && !SDL_MUSTLOCK(surface) && surface->pitch % 4 == 0 &&
            f->Rmask == spriteLayout_->Rmask && f->Gmask == spriteLayout_->Gmask && f->Bmask == spriteLayout_->Bmask &&
            (f->Amask == 0 || f->Amask == spriteLayout_->Amask))
            direct_ = {static_cast<std::uint32_t*>(surface->pixels), surface->w, surface->h, surface->pitch / 4};
    }
    // The viewport's whole pixels: the bars take the fractions, so nothing bleeds onto them.
    const int left = static_cast<int>(std::ceil(viewport.x)), top = static_cast<int>(std::ceil(viewport.y));
    viewportClip_ = {left, top, static_cast<int>(std::floor(viewport.x + viewport.width)) - left,
                     static_cast<int>(std::floor(viewport.y + viewport.height)) - top};
    const bool sameSpace = last_ && last_->viewport == viewport && last_->screen == list.screenSize();
    std::vector<PixelRect> bounds(list.commands.size());
    std::vector<std::optional<SnappedQuad>> quads(list.commands.size());
    // A mesh the composer vouches for as unchanged lands on the pixels it landed on last frame. It
    // is looked for where the last match was, as a command come or gone shifts the rest.
    std::ptrdiff_t shift = 0;
    std::uint64_t newestIdentity = 0;
    for (std::size_t i = 0; i < list.commands.size(); ++i) {
        if (const auto* mesh = std::get_if<DrawMesh>(&list.commands[i]))
            newestIdentity = std::max(newestIdentity, mesh->identity);
        const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(i) + shift;
        if (sameSpace && at >= 0 && at < static_cast<std::ptrdiff_t>(last_->commands.size()) &&
            SameMesh(last_->commands[static_cast<std::size_t>(at)], list.commands[i])) {
            bounds[i] = last_->bounds[static_cast<std::size_t>(at)];
            quads[i] = last_->quads[static_cast<std::size_t>(at)];
            continue;
        }
        bounds[i] = BoundsOf(list.commands[i], list, viewport, viewportClip_, quads[i]);
        // Identities only grow, so one newer than every mesh of the last frame was not in it.
        if (sameSpace)
            if (const auto* mesh = std::get_if<DrawMesh>(&list.commands[i]);
                mesh && mesh->identity && mesh->identity <= last_->newestIdentity)
                for (std::size_t j = 0; j < last_->commands.size(); ++j)
                    if (SameMesh(last_->commands[j], list.commands[i])) {
                        shift = static_cast<std::ptrdiff_t>(j) - static_cast<std::ptrdiff_t>(i);
                        break;
                    }
    }

    std::vector<PixelRect> regions;
    bool whole = !sameSpace || !(last_->background == list.background);
    if (!whole) {
        // What stayed the same at both ends of the list, then what changed in between: a command
        // replaced in place, or a run that came or went.
        const auto& before = last_->commands;
        const auto& now = list.commands;
        // A plain quad is the same when it draws the same pixels; anything else when it is.
        auto same = [&](std::size_t i, std::size_t j) {
            if (!(last_->bounds[i] == bounds[j])) return false;
            if (SameMesh(before[i], now[j])) return true;
            const auto& was = last_->quads[i];
            const auto& is = quads[j];
            if (was && is)
                return *was == *is && std::get<DrawMesh>(before[i]).sprite == std::get<DrawMesh>(now[j]).sprite;
            return before[i] == now[j];
        };
        std::size_t head = 0;
        while (head < before.size() && head < now.size() && same(head, head)) ++head;
        std::size_t tail = 0;
        while (tail < before.size() - head && tail < now.size() - head &&
               same(before.size() - 1 - tail, now.size() - 1 - tail))
            ++tail;
        const std::size_t beforeEnd = before.size() - tail, nowEnd = now.size() - tail;
        auto add = [&regions](const PixelRect& r) {
            if (!Empty(r)) regions.push_back(r);
        };
        if (beforeEnd - head == nowEnd - head) {
            for (std::size_t i = head; i < nowEnd; ++i)
                if (!same(i, i)) {
                    add(last_->bounds[i]);
                    add(bounds[i]);
                }
        } else {
            for (std::size_t i = head; i < beforeEnd; ++i) add(last_->bounds[i]);
            for (std::size_t i = head; i < nowEnd; ++i) add(bounds[i]);
        }
        regions = JoinRegions(std::move(regions));
        long long area = 0;
        for (const PixelRect& r : regions) area += Area(r);
        whole = area > static_cast<long long>(kMostRegionShare * static_cast<double>(Area(viewportClip_)));
    }

    if (whole) {
        stats_.whole = true;
        // Only the bars: the background is filled over the viewport next.
        int width = 0, height = 0;
        SDL_GetRendererOutputSize(renderer_, &width, &height);
        const PixelRect& v = viewportClip_;
        const PixelRect bars[4] = {{0, 0, width, v.y},
                                   {0, v.y + v.height, width, height - v.y - v.height},
                                   {0, v.y, v.x, v.height},
                                   {v.x + v.width, v.y, width - v.x - v.width, v.height}};
        if (Empty(v))
            FillOpaque({0, 0, width, height}, 0, 0, 0);
        else
            for (const PixelRect& bar : bars) FillOpaque(bar, 0, 0, 0);
        if (!Empty(viewportClip_)) PaintRegion(list, viewport, bounds, viewportClip_);
    } else {
        for (const PixelRect& region : regions) PaintRegion(list, viewport, bounds, Intersect(region, viewportClip_));
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    last_ = PaintedFrame{std::move(list.commands), std::move(bounds), std::move(quads), list.background, viewport,
                         list.screenSize(),        newestIdentity};
    DropUnused();
}

}  // namespace engine::sdl
