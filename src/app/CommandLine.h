// The options of the pella executable, read from its arguments by a pure function so every
// accepted and refused command line can be checked without running the game.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "app/WallInstant.h"
#include "platform/engine/Math.h"
#include "platform/engine/Result.h"

namespace app {

// A window's size in desktop points.
struct WindowSize {
    int width = 540;
    int height = 1170;
    friend bool operator==(const WindowSize&, const WindowSize&) = default;
};

struct CommandLine {
    bool help = false;
    bool version = false;
    bool headless = false;
    bool verbose = false;                         // information lines on standard error too, not only in log.txt
    std::optional<std::string> dataDir;           // as given; resolved by ResolveDataDirectory
    std::optional<std::filesystem::path> assets;  // nothing: found next to the executable
    std::optional<std::filesystem::path> script;
    double fixedDt = 1.0 / 60.0;  // seconds of one headless frame, in (0, 1]
    std::uint64_t seed = 0;
    std::optional<double> maxSeconds;  // of unscaled game time; nothing: no limit
    WindowSize window;                 // the window's starting size; refused with --headless
    bool windowGiven = false;
    // A picture of the first frame after the script ends (or --max-seconds pass).
    std::optional<std::filesystem::path> screenshot;
    // How long each of the window's frames took, written there at the end; refused with --headless.
    std::optional<std::filesystem::path> frameTimes;
    // The simulated ad network's profile; nothing: the assets' config/ads.json.
    std::optional<std::filesystem::path> adProfile;
    // Remote configuration values and when they arrive; none: the service sends nothing.
    std::optional<std::filesystem::path> remoteConfig;
    // How the simulated outside services behave; none: assets/config/services.json.
    std::optional<std::filesystem::path> servicesProfile;
    // The wall clock at start; none: the system's clock.
    std::optional<WallInstant> clock;
    // The screen's safe area in reference pixels (1080 x 2340, origin bottom left); nothing: the
    // whole screen.
    std::optional<engine::Rect> safeArea;
    // Off: the stage is drawn without baked light or probe tints.
    bool lighting = true;
    // Check every level and exit instead of running the game.
    bool checkLevels = false;
    // The designer's overlay and keys (F1 to F5).
    bool designer = false;
};

// The most frames --max-seconds or a script may ask for at the given --fixed-dt (about three weeks
// of game time at 60 frames a second).
inline constexpr std::int64_t kMaxRunFrames = 100'000'000;

// `args` are the arguments after the program name. Options take their value as the next argument
// or after '=' (--seed=7); a later occurrence of an option replaces an earlier one. The error is
// one line without the program name, e.g. `--fixed-dt: "abc" is not a number`.
engine::Result<CommandLine> ParseCommandLine(std::span<const std::string> args);

// What --help prints: every option, one a line.
std::string HelpText();
// What --version prints.
std::string VersionText();

}  // namespace app
