#include "platform/backend/sdl/SdlContext.h"

#include <SDL.h>

#include <string>

namespace engine::sdl {

Result<std::unique_ptr<SdlContext>> SdlContext::Start(Video video) {
    // The program's own handlers turn SIGINT and SIGTERM into the quit path; SDL's would compete.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // In-process only: a headless run never opens a window, and a child process started later
    // (the link opener) does not inherit the choice.
    if (video == Video::Offscreen)
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    else
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::string reason = SDL_GetError();
        SDL_ClearError();
        return Error{std::string("cannot start SDL video") + (video == Video::Offscreen ? " (offscreen driver)" : "") +
                     ": " + reason};
    }
    // Without a display SDL falls back to drivers that show nothing; a window there would run the
    // game unseen, so that is refused.
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string chosen = driver ? driver : "";
    if (video == Video::Display && (chosen == "offscreen" || chosen == "dummy" || chosen.empty())) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return Error{
            "there is no display to open a window on ($DISPLAY and $WAYLAND_DISPLAY are unset or "
            "unreachable)"};
    }
    return std::unique_ptr<SdlContext>(new SdlContext(video));
}

SdlContext::~SdlContext() {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    // The last user gone, SDL's own state goes too, so the next start (in a test) is clean.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

}  // namespace engine::sdl
