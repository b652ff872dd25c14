// Drawing frames into pictures in memory instead of a window: screenshots, headless pictures and
// the render benchmark. SDL's software renderer draws them, so they look the same on every machine.
#pragma once

#include <filesystem>
#include <memory>

#include "platform/backend/sdl/SdlContext.h"
#include "platform/backend/sdl/SdlPainter.h"
#include "platform/engine/Math.h"
#include "platform/engine/Result.h"
#include "platform/render/DrawList.h"
#include "platform/render/ScreenCapture.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace engine {
class Engine;
}

namespace engine::sdl {

// A picture of a fixed size in pixels. Needs a live SdlContext for as long as it lives.
class OffscreenTarget {
public:
    static Result<std::unique_ptr<OffscreenTarget>> Create(int width, int height, std::filesystem::path assetsDir);
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    int width() const;
    int height() const;
    // Draws the list over the whole picture (scaled when its screen size differs from the
    // picture's, with bars for another aspect). The picture keeps what it shows between draws, so
    // a draw paints anew only where the list differs from the one drawn before.
    void Draw(DrawList list);
    // The next draw paints every pixel (a screenshot that must not depend on what came before).
    void ForgetLastFrame();
    // What the last draw painted.
    const SdlPainter::PaintStats& lastPaint() const;
    SdlPainter& painter() { return *painter_; }
    // Writes the picture as a PNG file; the error names the file.
    Status SavePng(const std::filesystem::path& file) const;
    // The colour at a pixel counted from the bottom left, like engine screen points; black
    // outside the picture.
    Color PixelAt(int x, int y) const;

private:
    OffscreenTarget();
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlPainter> painter_;
};

// Screenshots of a run without a window. SDL starts (with its offscreen driver) at the first
// screenshot, not before, so headless runs that take none never touch it.
class OffscreenCapture final : public ScreenCapture {
public:
    explicit OffscreenCapture(Engine& engine);
    ~OffscreenCapture() override;
    Status SaveScreenshot(const std::filesystem::path& file) override;

private:
    Engine& engine_;
    std::unique_ptr<SdlContext> context_;
    std::unique_ptr<OffscreenTarget> target_;
};

// Installs it as the engine's ScreenCapture and returns it.
OffscreenCapture& InstallOffscreenCapture(Engine& engine);

}  // namespace engine::sdl
