// The game in a phone's browser: a canvas filling the page, drawn by the platform's painter at the
// device's pixel ratio with the engine's screen letterboxed in it, fed by the page's touch and
// mouse events, paused while the page is hidden.
//
//   page event                      what the engine hears
//   hidden (tab switched, locked)   SetPaused(true): the preference store saves, the files are
//                                   persisted; the browser runs no frames until it comes back
//   visible                         SetPaused(false), as a phone's app coming back
//   first finger / mouse            the primary pointer, mapped through the bars (Letterbox.h);
//                                   a second finger is ignored until the first one lifts
//   canvas resized                  a new layout; the next frame is drawn whole
//
// The browser drives the frames (RunBrowserFrames): one per animation frame, each drawn and shown
// once it has run. Frames run by other loops (a script) are not drawn, so a walkthrough goes as fast
// as its logic; the canvas shows the state it ends in.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/Result.h"
#include "platform/paint/Letterbox.h"
#include "platform/paint/SoftPainter.h"
#include "platform/render/AdPointerGate.h"
#include "platform/render/FrameComposer.h"
#include "platform/render/ScreenCapture.h"

namespace engine {
class Engine;
}

namespace engine::web {

class WebWindow final : public ScreenCapture {
public:
    // Takes the page's canvas (the element with id "canvas") for this engine.
    static Result<std::unique_ptr<WebWindow>> Open(Engine& engine, SoftPainter::Fonts fonts);
    ~WebWindow() override;
    WebWindow(const WebWindow&) = delete;
    WebWindow& operator=(const WebWindow&) = delete;

    // Draws the current frame into the canvas if it changed.
    void Present();
    Status SaveScreenshot(const std::filesystem::path& file) override;

    // Called from the page's event handlers.
    void OnPointer(int kind, long id, float x, float y);
    void OnVisibility(bool hidden);
    void OnResize();

    // An engine screen point in the page's CSS pixels, where a touch reaches it.
    Vector2 ScreenToPage(Vector2 screenPoint) const;

    // Whether the last Present drew, and how long that took in milliseconds.
    bool lastPresentDrew() const { return lastDrew_; }
    bool lastPresentWhole() const { return lastWhole_; }
    // The next Present draws the whole canvas.
    void RepaintWhole() { painter_.Invalidate(); }
    double lastPaintMilliseconds() const { return lastPaintMs_; }

private:
    explicit WebWindow(Engine& engine, SoftPainter::Fonts fonts);

    Engine& engine_;
    SoftPainter painter_;
    std::vector<std::uint32_t> pixels_;
    int width_ = 0, height_ = 0;  // the canvas, in device pixels
    Viewport drawViewport_;
    PointerMapper pointer_;
    AdPointerGate adGate_;
    ComposeOptions compose_;
    long finger_ = -1;  // the touch that is the pointer; -1: none (the mouse may be)
    bool hidden_ = false;
    double lastPaintMs_ = 0;
    bool lastDrew_ = false;
    bool lastWhole_ = false;
};

// Runs `frame` once per animation frame of the page, then shows it in `window`, for as long as the
// page lives. Never returns: the caller's run ends there, and what the frames reach must live on
// the heap. Each frame's time (running and painting) is kept for the page in window.pella.frames,
// the time of the first one shown in window.pella.firstFrameAt (milliseconds since the page began).
[[noreturn]] void RunBrowserFrames(WebWindow& window, std::function<void()> frame);

// Kinds for OnPointer.
enum PointerKind { kPointerDown = 0, kPointerMove = 1, kPointerUp = 2 };

}  // namespace engine::web
