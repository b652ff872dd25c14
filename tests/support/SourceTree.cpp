/*
 * Turns the two folder macros the build defines into paths, each built on its first call.
 */
#include "support/SourceTree.h"

namespace support {

const std::filesystem::path& SourceDir() {
    static const std::filesystem::path dir = PELLA_SOURCE_DIR;
    return dir;
}

const std::filesystem::path& BinaryDir() {
    static const std::filesystem::path dir = PELLA_BINARY_DIR;
    return dir;
}

}  // namespace support
