// A copy of the checkout's assets, made once per test program and removed when it ends, for tests
// that edit level files on disk.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace support {

// The copy lives under the temporary folder as `pella-<tag>-<pid>`; the first call names it.
inline const std::filesystem::path& AssetsCopy(const char* tag) {
    namespace fs = std::filesystem;
    struct Folder {
        fs::path path;
        ~Folder() {
            std::error_code ignored;
            fs::remove_all(path, ignored);
        }
    };
    static const Folder folder{[tag] {
        fs::path out = fs::temp_directory_path() / ("pella-" + std::string(tag) + "-" + std::to_string(::getpid()));
        fs::remove_all(out);
        fs::copy(fs::path(PELLA_SOURCE_DIR) / "assets", out, fs::copy_options::recursive);
        return out;
    }()};
    return folder.path;
}

}  // namespace support
