#include "platform/backend/web/WebWindow.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/backend/web/WebStorage.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/paint/PixelPng.h"

namespace engine::web {

namespace {

// A stage renderer that has drifted by less than this (output pixels) since it was last drawn is
// drawn where it was, as in the desktop window: slow drifts then repaint every few frames.
constexpr float kStageOutputPixels = 0.5f;
constexpr float kStageColour = 0.5f / 255;

// Hands the part (x, y, w, h) of the pixels that changed to the canvas.
EM_JS(void, PresentPixels, (const void* pixels, int width, int height, int x, int y, int w, int h), {
    const canvas = document.getElementById('canvas');
    if (!Module.pellaContext || Module.pellaContext.canvas != canvas)
        Module.pellaContext = canvas.getContext('2d', {alpha : false});
    const data = new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4);
    Module.pellaContext.putImageData(new ImageData(data, width, height), 0, 0, x, y, w, h);
});

EM_JS(int, CanvasExists, (), { return document.getElementById('canvas') ? 1 : 0; });

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* event, void* self) {
    auto* window = static_cast<WebWindow*>(self);
    const int kind = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? kPointerDown
                     : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? kPointerMove
                                                          : kPointerUp;
    for (int i = 0; i < event->numTouches; ++i) {
        const EmscriptenTouchPoint& t = event->touches[i];
        if (!t.isChanged) continue;
        window->OnPointer(kind, t.identifier, static_cast<float>(t.clientX), static_cast<float>(t.clientY));
    }
    // Handled here: the page neither scrolls nor makes mouse events of it.
    return EM_TRUE;
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* event, void* self) {
    auto* window = static_cast<WebWindow*>(self);
    if (type != EMSCRIPTEN_EVENT_MOUSEMOVE && event->button != 0) return EM_FALSE;
    const int kind = type == EMSCRIPTEN_EVENT_MOUSEDOWN   ? kPointerDown
                     : type == EMSCRIPTEN_EVENT_MOUSEMOVE ? kPointerMove
                                                          : kPointerUp;
    window->OnPointer(kind, -1, static_cast<float>(event->clientX), static_cast<float>(event->clientY));
    return EM_TRUE;
}

EM_BOOL OnVisibilityChange(int, const EmscriptenVisibilityChangeEvent* event, void* self) {
    static_cast<WebWindow*>(self)->OnVisibility(event->hidden != 0);
    return EM_TRUE;
}

EM_BOOL OnResizeEvent(int, const EmscriptenUiEvent*, void* self) {
    static_cast<WebWindow*>(self)->OnResize();
    return EM_FALSE;
}

// The page's events to `window`, or to nothing.
void Listen(WebWindow* window) {
    const bool on = window != nullptr;
    emscripten_set_touchstart_callback("#canvas", window, EM_TRUE, on ? OnTouch : nullptr);
    emscripten_set_touchmove_callback("#canvas", window, EM_TRUE, on ? OnTouch : nullptr);
    emscripten_set_touchend_callback("#canvas", window, EM_TRUE, on ? OnTouch : nullptr);
    emscripten_set_touchcancel_callback("#canvas", window, EM_TRUE, on ? OnTouch : nullptr);
    emscripten_set_mousedown_callback("#canvas", window, EM_TRUE, on ? OnMouse : nullptr);
    // Moves and the release are heard on the whole page, so a drag that leaves the canvas ends.
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, window, EM_TRUE, on ? OnMouse : nullptr);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, window, EM_TRUE, on ? OnMouse : nullptr);
    emscripten_set_visibilitychange_callback(window, EM_TRUE, on ? OnVisibilityChange : nullptr);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, window, EM_TRUE, on ? OnResizeEvent : nullptr);
}

// The last frames' times, for the page to read.
EM_JS(void, RecordFrame, (double frameMs, double paintMs, int drew, int whole), {
    const pella = window.pella;
    if (!pella) return;
    if (drew && pella.firstFrameAt == undefined) pella.firstFrameAt = performance.now();
    pella.frames.push({ms : frameMs, paintMs : drew ? paintMs : 0, drew : !!drew, whole : !!whole});
    if (pella.frames.length > 2000) pella.frames.splice(0, pella.frames.length - 2000);
});

struct BrowserFrames {
    WebWindow* window = nullptr;
    std::function<void()> frame;
};

void FrameThunk(void* held) {
    auto& frames = *static_cast<BrowserFrames*>(held);
    const double start = emscripten_get_now();
    frames.frame();
    frames.window->Present();
    RecordFrame(emscripten_get_now() - start, frames.window->lastPaintMilliseconds(),
                frames.window->lastPresentDrew() ? 1 : 0, frames.window->lastPresentWhole() ? 1 : 0);
}

}  // namespace

WebWindow::WebWindow(Engine& engine, SoftPainter::Fonts fonts)
    : engine_(engine), painter_(engine.resources().assetsDir(), std::move(fonts)), adGate_(engine) {}

WebWindow::~WebWindow() { Listen(nullptr); }

Result<std::unique_ptr<WebWindow>> WebWindow::Open(Engine& engine, SoftPainter::Fonts fonts) {
    if (!CanvasExists()) return Error{"the page has no canvas (an element with id \"canvas\") to draw in"};
    std::unique_ptr<WebWindow> window(new WebWindow(engine, std::move(fonts)));
    Listen(window.get());
    window->OnResize();
    window->pointer_.FeedTo(engine.input());
    return window;
}

void WebWindow::OnResize() {
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight);
    const double ratio = emscripten_get_device_pixel_ratio();
    const int width = std::max(1, static_cast<int>(std::lround(cssWidth * ratio)));
    const int height = std::max(1, static_cast<int>(std::lround(cssHeight * ratio)));
    if (width != width_ || height != height_) {
        width_ = width;
        height_ = height;
        emscripten_set_canvas_element_size("#canvas", width, height);
        pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0xFF000000u);
    }
    const Vector2 screen = engine_.input().screenSize();
    pointer_.SetLayout(screen, {static_cast<float>(cssWidth), static_cast<float>(cssHeight)});
    drawViewport_ = FitViewport(screen, {static_cast<float>(width_), static_cast<float>(height_)});
    compose_ = {drawViewport_.width > 0 ? kStageOutputPixels * screen.x / drawViewport_.width : 0, kStageColour};
    painter_.Invalidate();
    Log("canvas " + std::to_string(width_) + " x " + std::to_string(height_) + " pixels at a pixel ratio of " +
        std::to_string(ratio));
}

Vector2 WebWindow::ScreenToPage(Vector2 screenPoint) const {
    return ScreenToWindow(pointer_.viewport(), engine_.input().screenSize(), screenPoint);
}

void WebWindow::OnPointer(int kind, long id, float x, float y) {
    const bool touch = id >= 0;
    if (touch) {
        if (kind == kPointerDown && finger_ < 0 && !pointer_.down()) finger_ = id;
        if (id != finger_) return;
    } else if (finger_ >= 0) {
        return;  // a finger is the pointer
    }
    const Vector2 p{x, y};
    if (kind == kPointerDown) {
        pointer_.Press(p);
    } else if (kind == kPointerMove) {
        // The mouse moving without a button is not fed: it would take an automation's pointer away.
        if (!touch && !pointer_.down()) return;
        pointer_.Move(p);
    } else {
        pointer_.Release(p);
        if (touch) finger_ = -1;
    }
    // Each press and release on its own, so both of a quick tap reach the engine; a full-screen
    // ad takes what is its own (see AdPointerGate).
    if (adGate_.Admit(pointer_.position(), pointer_.down())) pointer_.FeedTo(engine_.input());
}

void WebWindow::OnVisibility(bool hidden) {
    if (hidden == hidden_) return;
    hidden_ = hidden;
    engine_.SetPaused(hidden);
    // The pause saved the preferences; a hidden page may be closed without another word.
    if (hidden) PersistDataDirectory();
    if (!hidden) painter_.Invalidate();
}

void WebWindow::Present() {
    lastDrew_ = lastWhole_ = false;
    if (width_ <= 0 || height_ <= 0 || hidden_) return;
    const double start = emscripten_get_now();
    const DrawList list = ComposeFrame(engine_, compose_);
    const PixelBuffer target{pixels_.data(), width_, height_, width_};
    const std::vector<PixelRect> drawn = painter_.Paint(list, target, drawViewport_);
    if (drawn.empty()) return;
    int left = width_, top = height_, right = 0, bottom = 0;
    for (const PixelRect& r : drawn) {
        left = std::min(left, r.x), top = std::min(top, r.y);
        right = std::max(right, r.x + r.width), bottom = std::max(bottom, r.y + r.height);
    }
    PresentPixels(pixels_.data(), width_, height_, left, top, right - left, bottom - top);
    lastWhole_ = left == 0 && top == 0 && right == width_ && bottom == height_;
    lastPaintMs_ = emscripten_get_now() - start;
    lastDrew_ = true;
}

Status WebWindow::SaveScreenshot(const std::filesystem::path& file) {
    const DrawList list = ComposeFrame(engine_);
    const int width = static_cast<int>(list.screenSize().x), height = static_cast<int>(list.screenSize().y);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    const PixelBuffer target{pixels.data(), width, height, width};
    // The window's painter, with its pictures and texts; the canvas is drawn whole next time.
    painter_.Paint(list, target, {0, 0, static_cast<float>(width), static_cast<float>(height)});
    painter_.Invalidate();
    return SavePixelsAsPng(target, file);
}

namespace {
WebWindow* gShown = nullptr;  // the page's window, for the page's own calls
}  // namespace

void RunBrowserFrames(WebWindow& window, std::function<void()> frame) {
    gShown = &window;
    static BrowserFrames held;
    held = {&window, std::move(frame)};
    // 0 frames a second: the browser's animation frames pace the loop.
    emscripten_set_main_loop_arg(FrameThunk, &held, 0, EM_TRUE);
    __builtin_unreachable();
}

}  // namespace engine::web

// Called by the page (pella.repaintWhole): the next frame is drawn whole, as after a resize.
extern "C" EMSCRIPTEN_KEEPALIVE void pella_repaint_whole() {
    if (engine::web::gShown) engine::web::gShown->RepaintWhole();
}
