// Copies of the checkout's assets, made once per tag and test program and removed when it ends,
// for tests that edit level or scene files on disk.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include "support/SourceTree.h"

namespace support {

// The copy for `tag` lives under the temporary folder as `pella-<tag>-<pid>`.
inline const std::filesystem::path& AssetsCopy(const std::string& tag) {
    namespace fs = std::filesystem;
    struct Folder {
        fs::path path;
        ~Folder() {
            std::error_code ignored;
            fs::remove_all(path, ignored);
        }
    };
    static std::map<std::string, std::unique_ptr<Folder>> folders;
    std::unique_ptr<Folder>& folder = folders[tag];
    if (!folder) {
        folder = std::make_unique<Folder>();
        folder->path = fs::temp_directory_path() / ("pella-" + tag + "-" + std::to_string(::getpid()));
        fs::remove_all(folder->path);
        fs::copy(support::SourceDir() / "assets", folder->path, fs::copy_options::recursive);
    }
    return folder->path;
}

}  // namespace support
