// Where the game keeps the player's files (preferences, saves, log): the folder named on the command
// line, else the per-user data folder of the desktop's base-directory convention.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/Result.h"

namespace engine {

// Looks up an environment variable; nothing when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(const std::string& name)>;

// The folder the game uses inside the per-user data folder.
inline constexpr std::string_view kDataFolderName = "pella";

// The process's real environment.
std::optional<std::string> ProcessEnvironment(const std::string& name);

// `dataDirOption` is the value of --data-dir when it was given, and wins as given. Otherwise
// $XDG_DATA_HOME/pella when that is set to an absolute path, else $HOME/.local/share/pella. Touches no
// files. Fails when the option is empty, or when neither variable gives a folder.
Result<std::filesystem::path> ResolveDataDirectory(const std::optional<std::string>& dataDirOption,
                                                   const EnvironmentLookup& environment);

// Creates the folder and any missing parents (0700: the user's only); succeeds when it already
// exists as a folder.
Status CreateDataDirectory(const std::filesystem::path& folder);

}  // namespace engine
