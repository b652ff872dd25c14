// SDL's video and events, started for as long as one of these is alive. Windows and audio devices
// each hold one, so SDL stays up exactly while something uses it, and tests can start and stop it
// many times in one process.
#pragma once

#include <memory>

#include "platform/engine/Result.h"

namespace engine::sdl {

class SdlContext {
public:
    enum class Video {
        Display,    // the desktop's display (X11 or Wayland)
        Offscreen,  // SDL's offscreen driver: windows that are never shown, for headless pictures
    };

    // Starts SDL's video and events with that driver. The error names what failed and SDL's
    // reason.
    static Result<std::unique_ptr<SdlContext>> Start(Video video);
    ~SdlContext();
    SdlContext(const SdlContext&) = delete;
    SdlContext& operator=(const SdlContext&) = delete;

    Video video() const { return video_; }

private:
    explicit SdlContext(Video video) : video_(video) {}
    Video video_;
};

}  // namespace engine::sdl
