// Draws draw lists with an SDL renderer: a window's or an offscreen picture's. Keeps the sprites'
// textures and the fonts it loaded, and the text it drew recently, for as long as it lives.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/paint/Letterbox.h"
#include "platform/paint/PictureSize.h"
#include "platform/paint/PixelBlit.h"
#include "platform/paint/PixelSpans.h"
#include "platform/paint/TextRaster.h"
#include "platform/render/DrawList.h"
#include "platform/render/SpriteFile.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Vertex;
struct SDL_Color;
struct SDL_PixelFormat;

namespace engine::sdl {

// The renderer must outlive the painter, and a live SdlContext the both of them.
//
// Pictures are converted once, when loaded, to the layout of the target's pixels with an alpha
// channel, so drawing them is a plain copy or a blend between equal layouts. Opaque pictures and
// opaque plain rectangles are copied without blending; translucent plain rectangles are an opaque
// picture of their colour copied at their alpha, which software renderers blend far faster than
// a blended fill. The rectangle less its holes of a cut-out is filled as rectangles, row by row
// where its edges slant, instead of as triangles.
//
// On a software renderer, a draw that is neither a plain copy nor a plain fill (a picture scaled,
// tinted, mirrored or turned, triangles) and that repeats unchanged from one frame to the next is
// drawn once into a picture of its own, which later frames copy: scaling, tinting and rasterising
// triangles cost a software renderer many times what a copy does.
//
// A software renderer drawing into pixels the painter can reach (its window's, or `targetPixels`)
// gets its pictures and texts scaled, mirrored, turned, tinted and blended, its translucent fills
// and its convex shapes of one colour filled, and the pictures of its repeating draws copied, by
// the painter itself, straight into those pixels: SDL's general-purpose blitter and rasteriser
// take several times as long for each. Only what is left (triangles of many colours, textured
// shapes) goes to prepared pictures.
//
// A plain quad draws at whole pixels: one that moved or grew by less than rounds to another
// pixel counts as unchanged, so sub-pixel motion paints nothing.
class SdlPainter {
public:
    // `targetFormat`: the SDL pixel format of what the renderer draws into; `targetPixels`: what
    // a software renderer made for a surface draws into (a window's renderer needs none).
    SdlPainter(SDL_Renderer* renderer, std::filesystem::path assetsDir, std::uint32_t targetFormat,
               SDL_Surface* targetPixels = nullptr);
    ~SdlPainter();
    SdlPainter(const SdlPainter&) = delete;
    SdlPainter& operator=(const SdlPainter&) = delete;

    // Draws the list into `viewport` (output pixels) of the render target. The first time, after
    // Invalidate, and when the viewport, the screen size or the background changes, the whole
    // target is drawn: black (the bars), then the background and the commands, clipped to the
    // viewport. Otherwise the target is taken to hold the frame painted last, and only where this
    // list differs from that frame's (a command changed, moved, came or went) are the pixels drawn
    // anew, from the background up: a frame that changes nothing draws nothing. The painter keeps
    // the list to compare the next one with: a caller done with it hands it over by moving it.
    void Paint(DrawList list, const Viewport& viewport);
    // The target no longer holds the frame painted last (it is new, or was drawn over).
    void Invalidate() { last_.reset(); }

    // What the last Paint drew: the output pixels it drew anew (counted once per region), the
    // regions, and whether it was the whole target.
    struct PaintStats {
        long long pixels = 0;
        std::vector<PixelRect> regions;
        bool whole = false;
    };
    const PaintStats& lastPaint() const { return stats_; }

    // Sprites that failed to load, by resource path; each was reported once in the log.
    const std::set<std::string>& missingSprites() const { return missing_; }

    // Loaded pictures stay while they are drawn (in the list, painted or not) and, past this
    // many bytes, the ones drawn longest ago go: without a bound every level's backgrounds stayed
    // for the rest of the run.
    static constexpr std::size_t kSpriteBytesKept = 48 * 1024 * 1024;
    void SetSpriteBytesKept(std::size_t bytes) { spriteBytesKept_ = bytes; }
    // The bytes of the loaded pictures (textures and the pixels kept beside them), and their paths.
    std::size_t heldSpriteBytes() const;
    std::vector<std::string> heldSprites() const;

private:
    using TextKey = TextLook;
    struct TextTexture {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        std::uint64_t lastFrame = 0;
        std::unique_ptr<const BlendPicture> blend;  // its pixels, when the painter draws it itself
    };
    struct FontKey {
        int pixelSize;
        FontWeight weight;
        auto operator<=>(const FontKey&) const = default;
    };

    struct SpriteTexture {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        bool vector = false;   // an SVG, rasterised at the size it is drawn at
        bool opaque = false;   // every pixel has full alpha
        PictureSize declared;  // the size its file gives
        std::string path;
        // Its pixels, kept on software renderers to make tinted copies of.
        SDL_Surface* pixels = nullptr;
        // Its pixels ready to be drawn by the painter, on software renderers.
        std::unique_ptr<const BlendPicture> blend;
        Sampling sampling = Sampling::Nearest;  // as the texture is scaled
        std::uint64_t lastFrame = 0;            // the last paint whose list drew it
        std::size_t bytes = 0;
    };
    // A sprite with a colour multiplied into its pixels. Software renderers tint pixel by pixel
    // at every draw, at several times the cost of a plain copy; a lit heroine is drawn tinted.
    struct TintedSprite {
        SDL_Texture* texture = nullptr;
        std::uint64_t lastFrame = 0;
    };
    using TintKey = std::tuple<std::string, int, int, std::uint32_t>;  // path, size, colour
    // A draw made into a picture of its own, covering `box` (output pixels).
    struct PreparedDraw {
        SDL_Texture* texture = nullptr;
        PixelRect box;
        std::uint64_t lastFrame = 0;
        bool failed = false;  // drawn directly from then on
        // Its pixels, when the painter copies it itself.
        std::unique_ptr<const BlendPicture> blend;
    };
    // An opaque picture of one colour, for translucent rectangles of that colour.
    struct TintTexture {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        std::uint64_t lastFrame = 0;
    };

    // The sprite's texture for a draw where the whole picture spans `drawn` output pixels; null
    // when it cannot be loaded.
    const SpriteTexture* Sprite(const std::string& path, Vector2 drawn);
    // Decodes or rasterises a picture after checking the size its header declares; fills in what
    // `made` needs to know about it. Null, with one log line, when it cannot or may not.
    SDL_Surface* LoadPicture(const std::filesystem::path& file, Vector2 drawn, SpriteTexture& made);
    void* Font(int pixelSize, FontWeight weight);  // a TTF_Font, null when it cannot be opened
    const TextTexture* TextImage(const TextKey& key);
    // A rectangle of one colour, blended only when it is translucent.
    void FillPlain(int x, int y, int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);
    SDL_Texture* Tint(std::uint8_t r, std::uint8_t g, std::uint8_t b, int width, int height);
    // An opaque rectangle, clipped to itself: a region's background, the bars.
    void FillOpaque(const PixelRect& rect, std::uint8_t r, std::uint8_t g, std::uint8_t b);
    // What a plain quad (an upright rectangle of one colour) draws. It is drawn at whole pixels,
    // so moving or growing it by less than rounds to another pixel changes nothing on screen.
    struct SnappedQuad {
        PixelRect dst;
        std::array<float, 4> uv;
        std::uint32_t color = 0;
        friend bool operator==(const SnappedQuad&, const SnappedQuad&) = default;
    };
    // The frame painted last, to tell what changed.
    struct PaintedFrame {
        std::vector<DrawCommand> commands;
        std::vector<PixelRect> bounds;                  // of each command: the pixels it may touch
        std::vector<std::optional<SnappedQuad>> quads;  // of each command that is one
        Color background;
        Viewport viewport;
        Vector2 screen;
        std::uint64_t newestIdentity = 0;  // the greatest DrawMesh::identity among the commands
    };

    static bool InsidePicture(const PixelRect& part, const SpriteTexture& sprite);
    // A colour and alpha modulation as the painter applies it.
    std::uint32_t ModulationFor(SDL_Color color) const;
    // Draws a picture's quad straight into the target's pixels; false when the painter cannot.
    bool DrawDirect(const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices,
                    const SpriteTexture* sprite);
    // `cut`: only part of the draw is being painted anew.
    void PaintMesh(const DrawMesh& mesh, const DrawList& list, const Viewport& viewport, bool cut);
    // The sprite with the colour's red, green and blue multiplied in; null when it cannot be made.
    SDL_Texture* Tinted(const SpriteTexture& sprite, SDL_Color color);
    // Draws the triangles (output pixels) now; into a prepared picture (`unblended`), every
    // pixel is written as the draw makes it rather than blended over what is there.
    void DrawTriangles(const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices,
                       const SpriteTexture* sprite, bool unblended);
    // Copies the prepared picture of this draw, making it if the draw was seen in the frame
    // before, or `now`. False when the caller is to draw it directly.
    bool DrawPrepared(const std::string& spritePath, const SpriteTexture* sprite,
                      const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices, bool now);
    void SetClip(const PixelRect& clip);
    // The text's picture and where its top left goes (output pixels); nothing when it draws nothing.
    struct PlacedText {
        const TextTexture* image = nullptr;
        float x = 0, y = 0;
    };
    std::optional<PlacedText> PlaceText(const DrawText& text, const DrawList& list, const Viewport& viewport);
    void PaintText(const DrawText& text, const DrawList& list, const Viewport& viewport);
    // The pixels a command may touch, inside its clip and `within`; empty when none. `quad`: set
    // to what it draws when it is a plain quad.
    PixelRect BoundsOf(const DrawCommand& command, const DrawList& list, const Viewport& viewport,
                       const PixelRect& within, std::optional<SnappedQuad>& quad);
    // The command's clip in output pixels, inside `within`; empty when nothing of it is left.
    PixelRect ClipOf(const std::optional<Rect>& clip, const DrawList& list, const Viewport& viewport,
                     const PixelRect& within) const;
    // Draws the background and every command that reaches into `region`, clipped to it.
    void PaintRegion(const DrawList& list, const Viewport& viewport, const std::vector<PixelRect>& bounds,
                     const PixelRect& region);
    void DropUnused();
    void DropSpritesOverBudget();

    SDL_Renderer* renderer_;
    std::filesystem::path assetsDir_;
    std::uint32_t spriteFormat_;  // the target's layout with an alpha channel
    std::uint32_t tintFormat_;    // the target's layout without one
    // Software renderers get prepared draws, by the draw's exact content, and turned copies.
    bool software_ = false;
    SDL_Surface* targetPixels_;
    SDL_PixelFormat* spriteLayout_ = nullptr;  // of spriteFormat_, when the painter can draw it itself
    // The pixels the painter draws into itself during a Paint; none when it cannot.
    PixelBuffer direct_;
    std::map<std::string, PreparedDraw> prepared_;
    PixelRect clip_;   // the renderer's clip rectangle as last set
    PixelRect shown_;  // where the command being drawn shows: its clip inside the viewport
    PixelRect viewportClip_;
    std::optional<PaintedFrame> last_;
    PaintStats stats_;
    std::map<std::string, SpriteTexture> sprites_;
    std::size_t spriteBytesKept_ = kSpriteBytesKept;
    std::set<std::string> missing_;
    std::map<FontKey, void*> fonts_;
    bool fontReported_ = false;
    std::map<TextKey, TextTexture> texts_;
    std::map<std::uint32_t, TintTexture> tints_;
    std::map<TintKey, TintedSprite> tinted_;
    std::uint64_t frame_ = 0;
    std::vector<SDL_Vertex> meshVertices_;  // the mesh being painted, in window pixels
};

}  // namespace engine::sdl
