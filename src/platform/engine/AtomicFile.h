// Saving a small file so that a crash or power loss at any moment leaves either the previous
// file or the new one, and setting aside a file that cannot be read instead of overwriting it.
#pragma once

#include <filesystem>
#include <string>

#include "platform/engine/Result.h"
#include "platform/engine/detail/FileLayer.h"

namespace engine {

// Writes `bytes` to a temporary file of this process beside `file` (FILE.tmp-<pid>, numbered on
// when that name is taken), syncs it, renames it over `file` and syncs the folder.
// On failure the temporary file is removed and the error names the step; `file` is untouched
// unless the rename already happened.
Status WriteFileAtomically(FileLayer& files, const std::filesystem::path& file, const std::string& bytes);

// Removes the temporary files (NAME.tmp-<pid>, NAME.tmp-<pid>-<n>) that saves of processes that
// are gone left in `folder` when they were killed between creating and renaming them. Only
// regular files are removed, never links or folders, never those of a process still running (the
// pid may belong to another copy of the game saving right now). Returns how many went.
int RemoveStaleTemporaryFiles(FileLayer& files, const std::filesystem::path& folder);

// Renames `file` to FILE.corrupt-<stamp> (with a numeric suffix if that name is taken), never over
// another file. The result is where it went.
Result<std::filesystem::path> SetAsideFile(FileLayer& files, const std::filesystem::path& file,
                                           const std::string& stamp);

}  // namespace engine
