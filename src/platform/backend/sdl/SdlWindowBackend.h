// The game in a desktop window: a portrait window whose content keeps the engine screen's aspect
// (bars fill the rest), drawn by the platform's painter into pixels of the window's own that SDL
// only shows, paced at the application's target frame rate, with the mouse or the first finger as
// the primary pointer.
//
// It is an engine system: at the end of every frame it draws the frame, presents it, waits for the
// frame's time to be up, then reads the window's events and feeds the pointer for the next frame.
// So every loop that runs frames (a script, the plain game loop) gets a live window.
//
// The window keeps the frame it shows and draws a new one only where it differs from that (see
// SoftPainter::Paint), and hands the window system only those parts; a frame in which nothing on
// screen changed is neither drawn nor presented, so
// a game standing still costs its logic and little else. A stage renderer that has drifted by less
// than half an output pixel since it was last drawn is drawn where it was (ComposeOptions), so
// slow drifts change the frame every few frames, not at every one. Whatever changes what is drawn (input
// over a button, a tween, a timeline, an animation, a text, a toast) makes a frame that is
// presented. The window shows the kept frame again when it is uncovered.
//
//   window event               what the engine hears
//   close (or SDL_QUIT)        the quit path: OnApplicationQuit, then the preference store flush
//   minimised                  SetPaused(true); no frames run until the window comes back
//   restored                   SetPaused(false)
//   mouse / first finger       the primary pointer, mapped through the bars (see Letterbox.h)
//   key down                   a key press in the next frame (Input::GetKeyDown), for F1 to F12,
//                              Escape, Up, Down and Enter; a held key's repeats are ignored
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/sdl/SdlContext.h"
#include "platform/engine/Result.h"
#include "platform/paint/Letterbox.h"
#include "platform/paint/SoftPainter.h"
#include "platform/render/AdPointerGate.h"
#include "platform/render/FrameComposer.h"
#include "platform/render/ScreenCapture.h"

struct SDL_Window;
struct SDL_Surface;
union SDL_Event;

namespace engine {
class Engine;
}

namespace engine::sdl {

class OffscreenTarget;
class PicturePrefetch;

struct WindowOptions {
    // The window's starting size in desktop points (more pixels on a high-density display).
    int width = 540;
    int height = 1170;
    std::string title = "pella";
    SdlContext::Video video = SdlContext::Video::Display;
    // Polled while no frames run (the window minimised): true stops waiting, so a stop signal is
    // heard even then.
    std::function<bool()> interrupted;
    // Keep how long each frame took (frameTimes()).
    bool timeFrames = false;
};

// How long a frame kept the program busy: from the end of the wait before it to the frame handed
// to the window system (the game's logic, the drawing, the presenting), and of that the drawing
// and presenting. The first frame counts from the window's opening.
struct FrameTime {
    double milliseconds = 0;
    double drawMilliseconds = 0;
    bool sceneChanged = false;  // the first frame of another scene
};

class SdlWindowBackend final : public ScreenCapture {
public:
    // Opens the window for this engine and feeds the engine's input from it. The error names what
    // could not be opened and SDL's reason.
    static Result<std::unique_ptr<SdlWindowBackend>> Open(Engine& engine, WindowOptions options);
    ~SdlWindowBackend() override;
    SdlWindowBackend(const SdlWindowBackend&) = delete;
    SdlWindowBackend& operator=(const SdlWindowBackend&) = delete;

    void EndOfFrame() override;
    // Draws the current state at the engine's screen size (without the window's bars).
    Status SaveScreenshot(const std::filesystem::path& file) override;

    // Handles the window events that are waiting, without drawing or waiting for anything.
    void PumpEvents();
    // The window's size in points.
    Vector2 windowSize() const;
    // How many frames have been presented since the window opened.
    long long framesPresented() const { return framesPresented_; }
    // Every frame's time so far, with WindowOptions::timeFrames; else none.
    const std::vector<FrameTime>& frameTimes() const { return frameTimes_; }
    const PointerMapper& pointer() const { return pointer_; }

private:
    SdlWindowBackend(Engine& engine, WindowOptions options);
    void Handle(const SDL_Event& event);
    void UpdateLayout();
    void Draw();
    void Pace();
    void WaitWhileMinimised();
    void ApplyScreenSleep();
    void FeedPointer();
    // Hands the prefetch the pictures of the scenes' objects that the painter does not hold.
    void PrefetchPictures();

    Engine& engine_;
    WindowOptions options_;
    std::unique_ptr<SdlContext> context_;
    SDL_Window* window_ = nullptr;
    // Makes the painter's pictures ahead: those of the scenes' objects, at a new scene and every
    // so often (see SceneSprites).
    std::unique_ptr<PicturePrefetch> prefetch_;
    std::unique_ptr<SoftPainter> painter_;
    double painterScale_ = 0;                                   // of its vector pictures (see MakeDesktopPainter)
    std::map<std::string, std::filesystem::path> spriteFiles_;  // of the sprites asked for, by resource path
    int framesSinceSweep_ = 0;
    int framesPreparing_ = 0;  // left to a new scene's preparation (SoftPainter::PrepareFor)
    // The frame as the painter keeps it (its own channel order), the size of the window's pixels,
    // and the same pixels as SDL sees them, to copy from into the window's.
    std::vector<std::uint32_t> frame_;
    int frameWidth_ = 0, frameHeight_ = 0;
    SDL_Surface* frameSurface_ = nullptr;
    bool presentPending_ = true;  // the window must show the frame again, changed or not
    bool pointerMoved_ = false;   // the mouse moved (or the layout did) since the engine was told
    long long framesPresented_ = 0;
    std::unique_ptr<OffscreenTarget> screenshot_;
    PointerMapper pointer_;
    AdPointerGate adGate_;
    Viewport drawViewport_;
    // How closely the window's frames follow the stage, for its scale (see ComposeOptions).
    ComposeOptions compose_;
    bool minimised_ = false;
    // The first finger down is the primary pointer until it lifts; -1: none.
    long long finger_ = -1;
    std::chrono::steady_clock::time_point nextFrame_{};
    std::chrono::steady_clock::time_point frameBegan_{};
    std::optional<std::uint64_t> shownScenes_;  // SceneLoading::scenesReplaced() at the last frame
    std::vector<FrameTime> frameTimes_;
    // Whether the desktop's screen saver is held off, as last handed to SDL; none: not yet.
    std::optional<bool> screenKeptAwake_;
};

// Opens the window and installs it as the engine's ScreenCapture.
Result<SdlWindowBackend*> InstallSdlWindow(Engine& engine, WindowOptions options);

}  // namespace engine::sdl
