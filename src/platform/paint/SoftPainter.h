// Draws draw lists into pixels of its own, with no window system: pictures (PNG files; vector
// pictures rasterised to PNG when the build was made, or at run time by a rasteriser the backend
// hands over), text from the game's font files, shapes of one colour or of blended vertex
// colours, cut-outs. A backend hands it the pixels to draw into and shows them.
//
// Pixels are four bytes, red, green, blue, alpha in memory order (what a browser's image data
// holds). Upright pictures and turned ones are copied by the blitter of PixelBlit.h, convex shapes
// of one colour filled by it; anything else (triangles of several colours, textured meshes) is
// rasterised here, pixel centres sampled, with the top-left rule so that triangles sharing an
// edge cover each pixel once.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/engine/Result.h"
#include "platform/paint/Letterbox.h"
#include "platform/paint/PixelBlit.h"
#include "platform/paint/TextRaster.h"
#include "platform/render/DrawList.h"

namespace engine {

// A colour packed as the painter's pixels hold it, straight alpha.
std::uint32_t PackPixel(Color color);

// A vertex in output pixels, its colour packed (straight alpha), its picture coordinates.
struct OutputVertex {
    float x, y;
    std::uint32_t color;
    float u, v;
    friend bool operator==(const OutputVertex&, const OutputVertex&) = default;
};

// A picture as its pixels: red, green, blue, alpha in memory order, straight alpha, rows top down.
struct RasterPicture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
};
// Turns a vector picture file into pixels, at the size the file declares (the largest the painter
// draws it from); the error names the file and the reason.
using VectorRasteriser = std::function<Result<RasterPicture>(const std::filesystem::path& file)>;

class SoftPainter {
public:
    struct Fonts {
        std::filesystem::path regular, bold;
    };
    // Without a rasteriser, vector pictures are refused: the build ships them rasterised.
    SoftPainter(std::filesystem::path assetsDir, Fonts fonts, VectorRasteriser rasterise = {});
    ~SoftPainter();
    SoftPainter(const SoftPainter&) = delete;
    SoftPainter& operator=(const SoftPainter&) = delete;

    // Draws the list into `viewport` of the target (output pixels, top left origin), black bars
    // around it. The first time, after Invalidate, and when the target, the viewport, the screen
    // size or the background changed, the whole target is drawn. Otherwise the target is taken to
    // hold the list painted last, and only where this list differs from it (a command changed,
    // came or went) is it drawn anew, from the background up; a list that changes nothing draws
    // nothing. Returns what was drawn (empty: nothing).
    std::vector<PixelRect> Paint(const DrawList& list, const PixelBuffer& target, const Viewport& viewport);
    // The next Paint draws the whole target, whatever it holds.
    void Invalidate() { lastPainted_.reset(); }

    // Sprites that failed to load, by resource path; each was reported once in the log.
    const std::set<std::string>& missingSprites() const { return missing_; }
    // Loads the sprite's picture now, so the frame that first shows it does not.
    void Prepare(const std::string& sprite);
    // Makes ready, until `deadline`, what painting the list into `viewport` needs: its pictures
    // loaded, its texts laid out, and its draws that are neither copies nor fills made into
    // pictures of their own, so that the paint copies them instead of drawing them. A backend
    // spreads a new scene's first paint over frames with it. True once all of it is ready.
    bool PrepareFor(const DrawList& list, const Viewport& viewport, std::chrono::steady_clock::time_point deadline);

    // Loaded pictures stay while they are drawn (in the list, painted or not) and, past this many
    // bytes, the ones drawn longest ago go: without a bound every level's backgrounds would stay
    // for the rest of the run.
    static constexpr std::size_t kSpriteBytesKept = 48 * 1024 * 1024;
    void SetSpriteBytesKept(std::size_t bytes) { spriteBytesKept_ = bytes; }
    // The bytes of the loaded pictures, and their resource paths.
    std::size_t heldSpriteBytes() const { return spriteBytes_; }
    std::vector<std::string> heldSprites() const;

private:
    struct LoadedPicture {
        BlendPicture blend;
        std::uint64_t lastPaint = 0;  // the last paint whose list drew it, or that prepared it
        std::size_t bytes = 0;
    };
    using TextKey = TextLook;
    struct PaintedList {
        DrawList list;
        std::vector<PixelRect> bounds;  // of each command: the pixels it may touch
        Viewport viewport;
        std::uint32_t* pixels;
        int width, height;
    };

    // A draw made into a picture of its own, covering its bounding pixels from (x, y).
    struct Prepared {
        BlendPicture picture;
        int x = 0, y = 0;
        std::uint64_t lastPaint = 0;
    };
    // The draw as it is at its picture's origin.
    struct PreparedKey {
        std::string sprite;
        std::vector<OutputVertex> vertices;
        std::vector<int> indices;
        bool operator<(const PreparedKey& o) const {
            if (sprite != o.sprite) return sprite < o.sprite;
            if (indices != o.indices) return indices < o.indices;
            return std::lexicographical_compare(vertices.begin(), vertices.end(), o.vertices.begin(), o.vertices.end(),
                                                [](const OutputVertex& a, const OutputVertex& b) {
                                                    return std::tie(a.x, a.y, a.color, a.u, a.v) <
                                                           std::tie(b.x, b.y, b.color, b.u, b.v);
                                                });
        }
    };

    const LoadedPicture* Picture(const std::string& sprite);
    // The prepared picture of a draw that repeats (the same in the paint before, or moved by whole
    // pixels), made now if needed; null when it is to be drawn directly.
    // `ahead`: made now, seen before or not (PrepareFor).
    const Prepared* PreparedMesh(const std::string& sprite, const std::vector<OutputVertex>& vertices,
                                 const std::vector<int>& indices, const BlendPicture* texture, bool ahead = false);
    // The mesh's vertices in output pixels, their colours packed.
    std::vector<OutputVertex> OutputVertices(const DrawMesh& mesh) const;
    static void RasteriseMesh(const PixelBuffer& target, const PixelRect& clip,
                              const std::vector<OutputVertex>& vertices, const std::vector<int>& indices,
                              const BlendPicture* texture);
    const FontFace* Font(FontWeight weight);
    const TextCoverage* Text(const TextKey& key);
    void PaintMesh(const DrawMesh& mesh, const PixelBuffer& target, const PixelRect& clip);
    // The text's coverage and where its top left goes (output pixels); nothing when it draws nothing.
    struct PlacedText {
        const TextCoverage* coverage = nullptr;
        int left = 0, top = 0;
    };
    std::optional<PlacedText> PlaceText(const DrawText& text);
    void PaintText(const DrawText& text, const PixelBuffer& target, const PixelRect& clip);
    PixelRect ClipOf(const std::optional<Rect>& clip) const;
    PixelRect BoundsOf(const DrawCommand& command);
    // Lets go of pictures the list does not draw, oldest first, while they hold more than allowed.
    void DropSpritesOverBudget(const DrawList& list);
    // The background and every command reaching into `region`, clipped to it.
    void PaintRegion(const DrawList& list, const std::vector<PixelRect>& bounds, const PixelBuffer& target,
                     const PixelRect& region);

    std::filesystem::path assetsDir_;
    Fonts fontFiles_;
    VectorRasteriser rasterise_;
    std::map<std::string, std::unique_ptr<LoadedPicture>> pictures_;
    std::size_t spriteBytes_ = 0;  // of all the loaded pictures
    std::size_t spriteBytesKept_ = kSpriteBytesKept;
    std::map<PreparedKey, Prepared> prepared_;
    std::set<PreparedKey> seenOnce_;
    long long preparedPixels_ = 0;  // in all the prepared pictures
    std::set<std::string> missing_;
    std::map<FontWeight, std::unique_ptr<FontFace>> fonts_;
    std::set<FontWeight> fontsMissing_;
    std::map<TextKey, std::pair<TextCoverage, std::uint64_t>> texts_;  // with the paint it was last used in
    std::uint64_t paints_ = 0;
    std::unique_ptr<PaintedList> lastPainted_;
    // The list being painted: screen size and where it lands.
    Viewport viewport_;
    Vector2 screen_;
    PixelRect viewportPixels_;
};

}  // namespace engine
