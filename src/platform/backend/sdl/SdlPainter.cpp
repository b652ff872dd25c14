#include "platform/backend/sdl/SdlPainter.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <system_error>
#include <vector>

#include "platform/backend/sdl/PictureSize.h"
#include "platform/engine/Log.h"
#include "platform/engine/RegularFile.h"
#include "platform/engine/Resources.h"

namespace engine::sdl {

namespace {

// Text not drawn for this many frames is let go, so changing texts (a counting timer) do not pile
// up textures.
constexpr std::uint64_t kTextFramesKept = 120;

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
};

}  // namespace

SdlPainter::SdlPainter(SDL_Renderer* renderer, std::filesystem::path assetsDir)
    : renderer_(renderer), assetsDir_(std::move(assetsDir)) {}

SdlPainter::~SdlPainter() {
    for (auto& [path, sprite] : sprites_) SDL_DestroyTexture(sprite.texture);
    for (auto& [key, text] : texts_) SDL_DestroyTexture(text.texture);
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

SDL_Texture* SdlPainter::Sprite(const std::string& path, Vector2 drawn) {
    if (path.empty() || missing_.count(path)) return nullptr;
    if (auto it = sprites_.find(path); it != sprites_.end()) {
        SpriteTexture& held = it->second;
        // A vector picture drawn well past the size it was rasterised at is rasterised anew, up
        // to the size it declares; a bitmap is what it is.
        const auto [w, h] = held.vector ? RasterSize(held.declared, drawn) : std::pair{held.width, held.height};
        if (w <= held.width * 5 / 4 && h <= held.height * 5 / 4) return held.texture;
        SDL_DestroyTexture(held.texture);
        sprites_.erase(it);
    }
    std::filesystem::path file = FindSpriteFile(assetsDir_, path);
    SpriteTexture made;
    if (file.empty()) {
        LogError("sprite \"" + path + "\": no " + path + ".png or " + path + ".svg under " + assetsDir_.string());
    } else if (SDL_Surface* surface = LoadPicture(file, drawn, made)) {
        made.texture = SDL_CreateTextureFromSurface(renderer_, surface);
        made.width = surface->w;
        made.height = surface->h;
        SDL_FreeSurface(surface);
        if (!made.texture) LogError(file.string() + ": cannot make a texture: " + SDL_GetError());
    }
    if (!made.texture) {
        // Drawn as a plain shape from now on; reported once.
        missing_.insert(path);
        return nullptr;
    }
    SDL_SetTextureBlendMode(made.texture, SDL_BLENDMODE_BLEND);
    sprites_[path] = made;
    return made.texture;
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
    SDL_FreeSurface(surface);
    if (!made.texture) return nullptr;
    SDL_SetTextureBlendMode(made.texture, SDL_BLENDMODE_BLEND);
    return &(texts_[key] = made);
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

std::optional<PlainQuad> AsPlainQuad(const std::vector<SDL_Vertex>& v, const std::vector<int>& indices) {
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

void SdlPainter::PaintMesh(const DrawMesh& mesh, const DrawList& list, const Viewport& viewport) {
    if (mesh.vertices.empty() || mesh.indices.empty()) return;
    const Mapping map{viewport, list.screenSize()};
    std::vector<SDL_Vertex> vertices;
    vertices.reserve(mesh.vertices.size());
    for (const DrawVertex& v : mesh.vertices) vertices.push_back({map(v.position), ToSdl(v.color), {v.uv.x, v.uv.y}});
    SDL_Texture* texture = mesh.sprite.empty() ? nullptr : Sprite(mesh.sprite, FullPictureSize(vertices));
    if (auto quad = AsPlainQuad(vertices, mesh.indices)) {
        if (!texture) {
            SDL_SetRenderDrawColor(renderer_, quad->color.r, quad->color.g, quad->color.b, quad->color.a);
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
            SDL_RenderFillRectF(renderer_, &quad->dst);
            return;
        }
        int w = 0, h = 0;
        SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
        int flip = SDL_FLIP_NONE;
        float u0 = quad->uv.x, v0 = quad->uv.y, du = quad->uv.w, dv = quad->uv.h;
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
        const SDL_Rect src{static_cast<int>(std::lround(u0 * static_cast<float>(w))),
                           static_cast<int>(std::lround(v0 * static_cast<float>(h))),
                           std::max(1, static_cast<int>(std::lround(du * static_cast<float>(w)))),
                           std::max(1, static_cast<int>(std::lround(dv * static_cast<float>(h))))};
        SDL_SetTextureColorMod(texture, quad->color.r, quad->color.g, quad->color.b);
        SDL_SetTextureAlphaMod(texture, quad->color.a);
        SDL_RenderCopyExF(renderer_, texture, &src, &quad->dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
        return;
    }
    if (SDL_RenderGeometry(renderer_, texture, vertices.data(), static_cast<int>(vertices.size()), mesh.indices.data(),
                           static_cast<int>(mesh.indices.size())) != 0) {
        // Only a broken renderer gets here; say so once rather than every frame.
        static bool reported = false;
        if (!reported) LogError(std::string("cannot draw triangles: ") + SDL_GetError());
        reported = true;
    }
}

void SdlPainter::PaintText(const DrawText& text, const DrawList& list, const Viewport& viewport) {
    const Mapping map{viewport, list.screenSize()};
    const int pixelSize = static_cast<int>(std::lround(text.pixelSize * map.scale()));
    if (pixelSize <= 0 || text.text.empty()) return;
    const float boxWidth = text.box.width * map.scale();
    const TextTexture* made =
        TextImage({text.text, pixelSize, text.weight, text.alignment, static_cast<int>(std::floor(boxWidth))});
    if (!made) return;
    // The box's top left in output pixels.
    SDL_FPoint topLeft = map({text.box.x, text.box.y + text.box.height});
    const float boxHeight = text.box.height * map.scale();
    float x = topLeft.x;
    if (text.alignment == TextAlignment::Center) x += (boxWidth - static_cast<float>(made->width)) / 2;
    if (text.alignment == TextAlignment::Right) x += boxWidth - static_cast<float>(made->width);
    const float y = topLeft.y + (boxHeight - static_cast<float>(made->height)) / 2;
    const SDL_Color c = ToSdl(text.color);
    SDL_SetTextureColorMod(made->texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(made->texture, c.a);
    const SDL_FRect dst{x, y, static_cast<float>(made->width), static_cast<float>(made->height)};
    SDL_RenderCopyF(renderer_, made->texture, nullptr, &dst);
}

void SdlPainter::DropUnusedText() {
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (frame_ - it->second.lastFrame > kTextFramesKept) {
            SDL_DestroyTexture(it->second.texture);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
}

void SdlPainter::Paint(const DrawList& list, const Viewport& viewport) {
    ++frame_;
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);

    // The viewport's whole pixels: the bars take the fractions, so nothing bleeds onto them.
    const SDL_Rect clip{static_cast<int>(std::ceil(viewport.x)), static_cast<int>(std::ceil(viewport.y)),
                        static_cast<int>(std::floor(viewport.x + viewport.width) - std::ceil(viewport.x)),
                        static_cast<int>(std::floor(viewport.y + viewport.height) - std::ceil(viewport.y))};
    const SDL_Color background = ToSdl(list.background);
    SDL_SetRenderDrawColor(renderer_, background.r, background.g, background.b, 255);
    SDL_RenderFillRect(renderer_, &clip);
    SDL_RenderSetClipRect(renderer_, &clip);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);

    // A command's own clip narrows the viewport's; it is set only when it changes.
    const Mapping map{viewport, list.screenSize()};
    std::optional<Rect> current;
    bool visible = true;
    // False when nothing of the clip is left on screen (SDL would take an empty clip for none).
    auto clipTo = [&](const std::optional<Rect>& wanted) {
        if (wanted == current) return visible;
        current = wanted;
        if (!wanted) {
            SDL_RenderSetClipRect(renderer_, &clip);
            return visible = true;
        }
        // Engine rectangles have their origin at the bottom left; the window's at the top left.
        const SDL_FPoint a = map({wanted->x, wanted->y + wanted->height});
        const SDL_FPoint b = map({wanted->x + wanted->width, wanted->y});
        const int left = std::max(clip.x, static_cast<int>(std::lround(a.x)));
        const int top = std::max(clip.y, static_cast<int>(std::lround(a.y)));
        const int right = std::min(clip.x + clip.w, static_cast<int>(std::lround(b.x)));
        const int bottom = std::min(clip.y + clip.h, static_cast<int>(std::lround(b.y)));
        if (right <= left || bottom <= top) return visible = false;
        const SDL_Rect narrowed{left, top, right - left, bottom - top};
        SDL_RenderSetClipRect(renderer_, &narrowed);
        return visible = true;
    };
    for (const DrawCommand& command : list.commands) {
        if (const auto* mesh = std::get_if<DrawMesh>(&command)) {
            if (clipTo(mesh->clip)) PaintMesh(*mesh, list, viewport);
        } else if (const auto* text = std::get_if<DrawText>(&command)) {
            if (clipTo(text->clip)) PaintText(*text, list, viewport);
        }
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    DropUnusedText();
}

}  // namespace engine::sdl
