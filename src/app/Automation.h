// Drives a running engine from outside the game, the way a player, a bot or a test would: run
// frames, wait, call registered operations by name, set the wall clock, pause, resume, quit and
// dump the scene. The script runner and the test harness both go through this one class; what a
// finger does (clicks, taps, drags) is in StageAutomation.h.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/WallInstant.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Result.h"
#include "platform/engine/detail/Json.h"

namespace app {

class Automation {
public:
    // Returns true when the run should stop early (a signal, a time limit); checked before each
    // frame. The game asking to quit (Application::Quit) stops frames the same way.
    using StopCheck = std::function<bool()>;

    // The engine must outlive the automation.
    explicit Automation(engine::Engine& engine, StopCheck stop = {});

    engine::Engine& engine() const { return engine_; }

    // True once the game asked to quit, the quit path ran, or the stop check fires.
    bool ShouldStop() const;

    // Runs `count` frames, fewer when ShouldStop turns true.
    void Frames(int count);
    // Runs frames until `seconds` of unscaled game time have passed (none for 0), so a wait ends
    // even while the time scale is 0; fewer when ShouldStop turns true.
    void Wait(double seconds);

    // Calls a registered operation by name. `target` is the name of an active object (the first of
    // its components whose type has the operation is called) or "@Type" (the first component of
    // that type, or derived from it, on an active object in any loaded scene). `arg` is the
    // argument's text as a script gives it. Fails, calling nothing, when the target is absent or
    // inactive, the operation unknown, or the argument does not fit.
    engine::Status Call(std::string_view target, std::string_view operation,
                        const std::optional<std::string>& arg = std::nullopt);

    // Replaces the wall clock with a manual one at that instant and local offset; it then moves
    // on with the frames.
    void SetClock(const WallInstant& instant);
    engine::Status SetClock(std::string_view iso8601);

    void Pause() { engine_.SetPaused(true); }
    void Resume() { engine_.SetPaused(false); }
    // Takes the quit path: behaviours hear OnApplicationQuit and the preference store is flushed.
    void Quit() { engine_.TakeQuitPath(); }

    // Saves what the screen shows now as a PNG file (relative paths from the working directory).
    // Fails when the run has nothing that draws (see engine::ScreenCapture) or the file cannot be
    // written.
    engine::Status Screenshot(const std::filesystem::path& file) const;

    // {"objects": [...every live object...], "statics": {...}}; see README "Automation scripts".
    engine::Json DumpJson() const;
    // Writes DumpJson, indented, to `file` (relative paths from the working directory).
    engine::Status Dump(const std::filesystem::path& file) const;

private:
    engine::Engine& engine_;
    StopCheck stop_;
};

}  // namespace app
