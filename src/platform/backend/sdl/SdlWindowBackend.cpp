#include "platform/backend/sdl/SdlWindowBackend.h"

#include <SDL.h>

#include <algorithm>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include "platform/backend/sdl/DesktopPainter.h"
#include "platform/backend/sdl/PicturePrefetch.h"
#include "platform/backend/sdl/SceneSprites.h"
#include "platform/backend/sdl/SdlOffscreen.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneLoading.h"
#include "platform/render/AdPointerGate.h"
#include "platform/render/FrameComposer.h"
#include "platform/render/SpriteFile.h"

namespace engine::sdl {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kDefaultFrameRate = 60;
// Behind schedule by more than this (a stall, a debugger), pacing starts afresh instead of
// racing through frames to catch up.
constexpr auto kMaxLag = std::chrono::milliseconds(250);

// A stage renderer that has drifted by less than this (output pixels) since it was last drawn, or
// changed colour by less than half a step of the window's 8-bit colour, is drawn as it was: the
// difference cannot be seen, and the slow drifts of an idle level (clouds, a breathing heroine)
// then paint every few frames instead of at every one.
constexpr float kStageOutputPixels = 0.5f;
constexpr float kStageColour = 0.5f / 255;

// A new scene's pictures are made ready for this long a frame, over at most this many frames
// (a sixth of a second), before it is painted; a frame's budget is 16.7 ms at 60 a second.
constexpr auto kPreparingPerFrame = std::chrono::milliseconds(8);
constexpr int kMostFramesPreparing = 10;

// How often the pictures of the scenes' objects are looked over for ones to make ahead: half a
// second at 60 frames a second, soon enough for an object made by the game after its scene.
constexpr int kFramesBetweenSweeps = 30;

// The keys the engine hears, by their place on the keyboard (whatever the layout prints on them).
std::optional<Key> EngineKey(SDL_Scancode code) {
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (code - SDL_SCANCODE_F1));
    switch (code) {
        case SDL_SCANCODE_ESCAPE:
            return Key::Escape;
        case SDL_SCANCODE_UP:
            return Key::Up;
        case SDL_SCANCODE_DOWN:
            return Key::Down;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            return Key::Enter;
        default:
            break;
    }
    return std::nullopt;
}

}  // namespace

SdlWindowBackend::SdlWindowBackend(Engine& engine, WindowOptions options)
    : engine_(engine), options_(std::move(options)), adGate_(engine) {}

Result<std::unique_ptr<SdlWindowBackend>> SdlWindowBackend::Open(Engine& engine, WindowOptions options) {
    if (options.width <= 0 || options.height <= 0)
        return Error{"a window of " + std::to_string(options.width) + " x " + std::to_string(options.height) +
                     " points cannot be opened"};
    std::unique_ptr<SdlWindowBackend> backend(new SdlWindowBackend(engine, std::move(options)));
    const WindowOptions& o = backend->options_;
    auto context = SdlContext::Start(o.video);
    if (!context) return Error{"cannot open the window: " + context.error()};
    backend->context_ = std::move(context.value());

    // Taps are the mouse's or the fingers', never one made from the other.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // The window's own pixels, handed to the window system as they are (no graphics driver
    // between them): the painter's frame is copied there where it changed, and only those parts
    // are handed over. A frame changes little, so this beats a graphics driver, which composes
    // the whole window at every frame (and on a machine without a graphics card runs on the
    // processor anyway).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    backend->window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                                        o.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!backend->window_) return Error{std::string("cannot open the window: ") + SDL_GetError()};
    SDL_SetWindowMinimumSize(backend->window_, 135, 292);
    if (!SDL_GetWindowSurface(backend->window_))
        return Error{std::string("cannot reach the window's pixels: ") + SDL_GetError()};
    Log("window " + std::to_string(o.width) + " x " + std::to_string(o.height) + " on " + SDL_GetCurrentVideoDriver());
    backend->frameBegan_ = Clock::now();
    backend->UpdateLayout();
    backend->FeedPointer();
    return backend;
}

SdlWindowBackend::~SdlWindowBackend() {
    if (frameSurface_) SDL_FreeSurface(frameSurface_);
    if (window_) SDL_DestroyWindow(window_);
}

Vector2 SdlWindowBackend::windowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void SdlWindowBackend::UpdateLayout() {
    const Vector2 screen = engine_.input().screenSize();
    pointer_.SetLayout(screen, windowSize());
    int w = 0, h = 0;
    if (SDL_Surface* shown = SDL_GetWindowSurface(window_)) {
        w = shown->w;
        h = shown->h;
    } else {
        SDL_GetWindowSize(window_, &w, &h);
    }
    w = std::max(w, 1);
    h = std::max(h, 1);
    drawViewport_ = FitViewport(screen, {static_cast<float>(w), static_cast<float>(h)});
    const float step = drawViewport_.width > 0 ? screen.x / drawViewport_.width : 0;
    compose_ = {kStageOutputPixels * step, kStageColour, step};
    // Pictures as large as the window draws them; a window of another scale needs them anew.
    const double scale = static_cast<double>(drawViewport_.width) / screen.x;
    if (!painter_ || scale != painterScale_) {
        painter_.reset();  // before the prefetch it takes from
        prefetch_ = std::make_unique<PicturePrefetch>(scale);
        painter_ = MakeDesktopPainter(engine_.resources().assetsDir(), scale, prefetch_.get());
        painterScale_ = scale;
        framesSinceSweep_ = kFramesBetweenSweeps;
    }
    if (!frameSurface_ || w != frameWidth_ || h != frameHeight_) {
        if (frameSurface_) SDL_FreeSurface(frameSurface_);
        frame_.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0xFF000000u);
        frameWidth_ = w;
        frameHeight_ = h;
        // The painter's pixels are red, green, blue, alpha in memory order; the copy into the
        // window's leaves alpha out.
        frameSurface_ = SDL_CreateRGBSurfaceWithFormatFrom(frame_.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_XBGR8888);
        if (frameSurface_) SDL_SetSurfaceBlendMode(frameSurface_, SDL_BLENDMODE_NONE);
    }
    painter_->Invalidate();
    presentPending_ = true;
    pointerMoved_ = true;  // the same place in the window is another on the screen
}

void SdlWindowBackend::Handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            engine_.TakeQuitPath();
            break;
        case SDL_WINDOWEVENT:
            if (event.window.windowID != SDL_GetWindowID(window_)) break;
            switch (event.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                    UpdateLayout();
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    minimised_ = true;
                    engine_.SetPaused(true);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_SHOWN:
                    if (minimised_) {
                        minimised_ = false;
                        engine_.SetPaused(false);
                    }
                    UpdateLayout();
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                    presentPending_ = true;
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    engine_.TakeQuitPath();
                    break;
                default:
                    break;
            }
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which != SDL_TOUCH_MOUSEID && finger_ < 0) {
                pointer_.Move({static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)});
                pointerMoved_ = true;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT || finger_ >= 0)
                break;
            const Vector2 p{static_cast<float>(event.button.x), static_cast<float>(event.button.y)};
            if (event.type == SDL_MOUSEBUTTONDOWN)
                pointer_.Press(p);
            else
                pointer_.Release(p);
            // Each press and release on its own, so both of a quick tap reach the engine.
            FeedPointer();
            break;
        }
        case SDL_KEYDOWN:
            // A held key repeats; only its first press counts.
            if (event.key.repeat == 0)
                if (auto key = EngineKey(event.key.keysym.scancode)) engine_.input().FeedKey(*key);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const long long id = static_cast<long long>(event.tfinger.fingerId);
            if (event.type == SDL_FINGERDOWN && finger_ < 0) finger_ = id;
            if (id != finger_) break;
            const Vector2 size = windowSize();
            const Vector2 p{event.tfinger.x * size.x, event.tfinger.y * size.y};
            if (event.type == SDL_FINGERDOWN) {
                pointer_.Press(p);
            } else if (event.type == SDL_FINGERMOTION) {
                pointer_.Move(p);
            } else {
                pointer_.Release(p);
                finger_ = -1;
            }
            FeedPointer();
            break;
        }
        default:
            break;
    }
}

// Moves of the mouse reach the engine once a frame, the last of them; a frame in which the mouse
// did not move feeds nothing, so a pointer an automation script drives is not taken back to where
// the mouse rests.
void SdlWindowBackend::PumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) Handle(event);
    if (!pointerMoved_) return;
    FeedPointer();
    pointerMoved_ = false;
}

// A full-screen ad takes the pointer (see AdPointerGate): what it takes, the game never hears.
void SdlWindowBackend::FeedPointer() {
    if (adGate_.Admit(pointer_.position(), pointer_.down())) pointer_.FeedTo(engine_.input());
}

void SdlWindowBackend::Draw() {
    if (!frameSurface_) return;
    const DrawList list = ComposeFrame(engine_, compose_);
    if (framesPreparing_ > 0) {
        // A new scene: its pictures are made ready over a few frames, the last frame staying on
        // screen meanwhile, so that its first paint copies them.
        const bool ready = painter_->PrepareFor(list, drawViewport_, Clock::now() + kPreparingPerFrame);
        if (!ready && --framesPreparing_ > 0) return;
        framesPreparing_ = 0;
    }
    const std::vector<PixelRect> painted =
        painter_->Paint(list, {frame_.data(), frameWidth_, frameHeight_, frameWidth_}, drawViewport_);
    if (painted.empty() && !presentPending_) return;
    SDL_Surface* shown = SDL_GetWindowSurface(window_);
    if (!shown) return;
    if (shown->w != frameWidth_ || shown->h != frameHeight_) {
        // Resized since the layout was made; the event that says so is on its way.
        UpdateLayout();
        return;
    }
    // The window system gets what changed, or all of it when the window must be shown again.
    std::vector<SDL_Rect> rects;
    if (presentPending_)
        rects.push_back({0, 0, frameWidth_, frameHeight_});
    else
        for (const PixelRect& r : painted) rects.push_back({r.x, r.y, r.width, r.height});
    for (SDL_Rect rect : rects) {
        SDL_Rect to = rect;
        SDL_LowerBlit(frameSurface_, &rect, shown, &to);
    }
    SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
    presentPending_ = false;
    ++framesPresented_;
}

void SdlWindowBackend::PrefetchPictures() {
    framesSinceSweep_ = 0;
    const std::vector<std::string> heldList = painter_->heldSprites();
    const std::set<std::string> held(heldList.begin(), heldList.end());
    std::vector<std::filesystem::path> files;
    for (const std::string& sprite : SceneSprites(engine_)) {
        if (held.count(sprite) || painter_->missingSprites().count(sprite)) continue;
        auto [it, added] = spriteFiles_.try_emplace(sprite);
        if (added) it->second = FindSpriteFile(engine_.resources().assetsDir(), sprite);
        if (it->second.extension() == ".svg") files.push_back(it->second);
    }
    prefetch_->Ahead(files);
}

void SdlWindowBackend::Pace() {
    const int rate =
        engine_.application().targetFrameRate > 0 ? engine_.application().targetFrameRate : kDefaultFrameRate;
    const auto step = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
    const auto now = Clock::now();
    if (nextFrame_ == Clock::time_point{} || nextFrame_ < now - kMaxLag) nextFrame_ = now;
    nextFrame_ += step;
    std::this_thread::sleep_until(nextFrame_);
}

void SdlWindowBackend::WaitWhileMinimised() {
    if (!minimised_) return;
    while (minimised_ && !engine_.quitTaken()) {
        if (options_.interrupted && options_.interrupted()) break;
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, 100)) Handle(event);
    }
    // The time spent away is not owed in frames, nor counted in the next one's time.
    nextFrame_ = {};
    frameBegan_ = Clock::now();
    FeedPointer();
}

// SDL holds the screen saver off from the start; the desktop decides unless the game has asked
// the screen never to sleep (a sleep timeout of -1).
void SdlWindowBackend::ApplyScreenSleep() {
    const bool keepAwake = engine_.application().sleepTimeout == -1;
    if (screenKeptAwake_ == keepAwake) return;
    if (keepAwake)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
    screenKeptAwake_ = keepAwake;
}

void SdlWindowBackend::EndOfFrame() {
    if (engine_.quitTaken()) return;
    ApplyScreenSleep();
    const std::uint64_t scenes = SceneLoading::scenesReplaced();
    const bool sceneChanged = shownScenes_ && scenes != *shownScenes_;
    shownScenes_ = scenes;
    if (sceneChanged || ++framesSinceSweep_ >= kFramesBetweenSweeps) PrefetchPictures();
    if (sceneChanged) framesPreparing_ = kMostFramesPreparing;
    const auto drawing = Clock::now();
    Draw();
    if (options_.timeFrames) {
        const auto drawn = Clock::now();
        using Milliseconds = std::chrono::duration<double, std::milli>;
        frameTimes_.push_back(
            {Milliseconds(drawn - frameBegan_).count(), Milliseconds(drawn - drawing).count(), sceneChanged});
    }
    Pace();
    frameBegan_ = Clock::now();
    PumpEvents();
    WaitWhileMinimised();
}

Status SdlWindowBackend::SaveScreenshot(const std::filesystem::path& file) {
    const DrawList list = ComposeFrame(engine_);
    const int width = static_cast<int>(list.screenSize().x), height = static_cast<int>(list.screenSize().y);
    if (!screenshot_ || screenshot_->width() != width || screenshot_->height() != height) {
        screenshot_.reset();
        // A painter of its own: the window's draws from pictures at the window's scale.
        auto made = OffscreenTarget::Create(width, height, engine_.resources().assetsDir());
        if (!made) return Error{file.string() + ": cannot take the screenshot: " + made.error()};
        screenshot_ = std::move(made.value());
    }
    screenshot_->ForgetLastFrame();
    screenshot_->Draw(list);
    return screenshot_->SavePng(file);
}

Result<SdlWindowBackend*> InstallSdlWindow(Engine& engine, WindowOptions options) {
    auto opened = SdlWindowBackend::Open(engine, std::move(options));
    if (!opened) return Error{opened.error()};
    SdlWindowBackend* backend = opened.value().get();
    engine.AddSystem<ScreenCapture>(std::move(opened.value()));
    return backend;
}

}  // namespace engine::sdl
