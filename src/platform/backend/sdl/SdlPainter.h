// Draws draw lists with an SDL renderer: a window's or an offscreen picture's. Keeps the sprites'
// textures and the fonts it loaded, and the text it drew recently, for as long as it lives.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>

#include "platform/backend/sdl/Letterbox.h"
#include "platform/backend/sdl/PictureSize.h"
#include "platform/render/DrawList.h"
#include "platform/render/SpriteFile.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace engine::sdl {

// The renderer must outlive the painter, and a live SdlContext the both of them.
class SdlPainter {
public:
    SdlPainter(SDL_Renderer* renderer, std::filesystem::path assetsDir);
    ~SdlPainter();
    SdlPainter(const SdlPainter&) = delete;
    SdlPainter& operator=(const SdlPainter&) = delete;

    // Clears the whole render target to black (the bars), then draws the list's background and
    // commands into `viewport` (output pixels), clipped to it.
    void Paint(const DrawList& list, const Viewport& viewport);

    // Sprites that failed to load, by resource path; each was reported once in the log.
    const std::set<std::string>& missingSprites() const { return missing_; }

private:
    struct TextKey {
        std::string text;
        int pixelSize;
        FontWeight weight;
        TextAlignment alignment;
        int wrapWidth;
        auto operator<=>(const TextKey&) const = default;
    };
    struct TextTexture {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        std::uint64_t lastFrame = 0;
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
        PictureSize declared;  // the size its file gives
    };

    // The sprite's texture for a draw where the whole picture spans `drawn` output pixels.
    SDL_Texture* Sprite(const std::string& path, Vector2 drawn);
    // Decodes or rasterises a picture after checking the size its header declares; fills in what
    // `made` needs to know about it. Null, with one log line, when it cannot or may not.
    SDL_Surface* LoadPicture(const std::filesystem::path& file, Vector2 drawn, SpriteTexture& made);
    void* Font(int pixelSize, FontWeight weight);  // a TTF_Font, null when it cannot be opened
    const TextTexture* TextImage(const TextKey& key);
    void PaintMesh(const DrawMesh& mesh, const DrawList& list, const Viewport& viewport);
    void PaintText(const DrawText& text, const DrawList& list, const Viewport& viewport);
    void DropUnusedText();

    SDL_Renderer* renderer_;
    std::filesystem::path assetsDir_;
    std::map<std::string, SpriteTexture> sprites_;
    std::set<std::string> missing_;
    std::map<FontKey, void*> fonts_;
    bool fontReported_ = false;
    std::map<TextKey, TextTexture> texts_;
    std::uint64_t frame_ = 0;
};

}  // namespace engine::sdl
