// Drawing frames into pictures in memory instead of a window: screenshots, headless pictures and
// the render benchmark. The desktop painter draws them (see DesktopPainter.h), so they look the
// same on every machine and as the window shows them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Result.h"
#include "platform/paint/SoftPainter.h"
#include "platform/render/DrawList.h"
#include "platform/render/ScreenCapture.h"

namespace engine {
class Engine;
}

namespace engine::sdl {

// A picture of a fixed size in pixels.
class OffscreenTarget {
public:
    // With a painter of its own, its vector pictures at `pictureScale` (see MakeDesktopPainter).
    static Result<std::unique_ptr<OffscreenTarget>> Create(int width, int height, std::filesystem::path assetsDir,
                                                           double pictureScale = 1);
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    // Draws the list over the whole picture (scaled when its screen size differs from the
    // picture's, with bars for another aspect). The picture keeps what it shows between draws, so
    // a draw paints anew only where the list differs from the one drawn before.
    void Draw(const DrawList& list);
    // The next draw paints every pixel (a screenshot that must not depend on what came before).
    void ForgetLastFrame() { painter_->Invalidate(); }
    // What the last draw painted: the pixels drawn anew (counted once per region), the regions,
    // and whether it was the whole picture.
    struct PaintStats {
        long long pixels = 0;
        std::vector<PixelRect> regions;
        bool whole = false;
    };
    const PaintStats& lastPaint() const { return stats_; }
    SoftPainter& painter() { return *painter_; }
    PixelBuffer pixels() { return {pixels_.data(), width_, height_, width_}; }
    // Writes the picture as a PNG file, whole or not at all; the error names the file.
    Status SavePng(const std::filesystem::path& file) const;
    // The colour at a pixel counted from the bottom left, like engine screen points; black
    // outside the picture.
    Color PixelAt(int x, int y) const;

private:
    OffscreenTarget(int width, int height);
    int width_, height_;
    std::vector<std::uint32_t> pixels_;
    std::unique_ptr<SoftPainter> painter_;
    PaintStats stats_;
};

// Screenshots of a run without a window.
class OffscreenCapture final : public ScreenCapture {
public:
    explicit OffscreenCapture(Engine& engine);
    ~OffscreenCapture() override;
    Status SaveScreenshot(const std::filesystem::path& file) override;

private:
    Engine& engine_;
    std::unique_ptr<OffscreenTarget> target_;
};

// Installs it as the engine's ScreenCapture and returns it.
OffscreenCapture& InstallOffscreenCapture(Engine& engine);

}  // namespace engine::sdl
