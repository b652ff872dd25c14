// Reading a whole file that the program did not write itself (data, scripts, preferences): only a
// regular file, only up to a size the caller names, never blocking on a pipe or a device.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "platform/engine/Result.h"

namespace engine {

// The error is the reason only ("is a folder, not a file", "is 3000000 bytes, more than the
// 1048576 a file here may have", "Permission denied"); the caller names the file. A signal that
// interrupts opening or reading does not fail it.
// `spareCapacity`: room the text keeps past the file's bytes, for a parser that reads ahead.
Result<std::string> ReadRegularFile(const std::filesystem::path& file, std::size_t maxBytes,
                                    std::size_t spareCapacity = 0);

}  // namespace engine
