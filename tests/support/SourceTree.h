// Where the checkout and its build tree are, as the tests were configured. They are compiled into
// one file of the support library rather than given to every test source's command line, where
// they would make each compile depend on the clone's folder (and a compiler cache miss in every
// fresh clone).
#pragma once

#include <filesystem>

namespace support {

const std::filesystem::path& SourceDir();
const std::filesystem::path& BinaryDir();
// A file or folder of the checkout, by its path from the root ("assets", "tests/reference/x.png").
inline std::filesystem::path SourcePath(const std::filesystem::path& relative) { return SourceDir() / relative; }
inline std::filesystem::path BinaryPath(const std::filesystem::path& relative) { return BinaryDir() / relative; }

}  // namespace support
