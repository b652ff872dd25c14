// The pella program as a function of its arguments: reads the command line and the script, sets
// up the data folder, the log and the preference store, runs the game headless and takes the quit
// path at the end. main() only forwards to it, so tests can run it in-process too.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>

namespace app {

// Exit statuses.
inline constexpr int kExitOk = 0;
inline constexpr int kExitCannotStart = 1;   // no data folder, no assets folder
inline constexpr int kExitUsage = 2;         // bad command line, unreadable script
inline constexpr int kExitScriptFailed = 3;  // a script command failed while running

// `args` are the arguments after the program name. Help and version go to `out`; command-line and
// script errors go to `err` as one line. Game log lines go to the log (standard error and
// log.txt). Installs handlers for SIGINT and SIGTERM for the duration of the run.
int RunProgram(std::span<const std::string> args, std::ostream& out, std::ostream& err);

// Where the shipped assets are, seen from the executable's folder: `../share/pella` when it holds
// `scenes/0.json` (an installed program), else the nearest folder, starting at `executableDir` and
// walking up, that holds `assets/scenes/0.json` (so build/dev/src/app/pella finds the checkout's
// assets). Nothing when neither is there.
std::optional<std::filesystem::path> FindAssetsDir(const std::filesystem::path& executableDir);

}  // namespace app
