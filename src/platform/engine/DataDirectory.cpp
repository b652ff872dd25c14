#include "platform/engine/DataDirectory.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <vector>

namespace engine {

namespace {

// Unset and empty mean the same: the base-directory convention treats an empty variable as absent.
std::optional<std::string> NonEmpty(const EnvironmentLookup& environment, const std::string& name) {
    std::optional<std::string> value = environment(name);
    if (value && value->empty()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<std::string> ProcessEnvironment(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

Result<std::filesystem::path> ResolveDataDirectory(const std::optional<std::string>& dataDirOption,
                                                   const EnvironmentLookup& environment) {
    if (dataDirOption) {
        if (dataDirOption->empty()) return Error{"--data-dir needs a folder"};
        return std::filesystem::path(*dataDirOption);
    }
    // The base-directory convention: a relative path in the variable is invalid and is ignored,
    // rather than read against whatever folder the program was started in.
    if (auto xdg = NonEmpty(environment, "XDG_DATA_HOME"); xdg && std::filesystem::path(*xdg).is_absolute())
        return std::filesystem::path(*xdg) / kDataFolderName;
    if (auto home = NonEmpty(environment, "HOME")) {
        return std::filesystem::path(*home) / ".local" / "share" / kDataFolderName;
    }
    return Error{"cannot find a data folder: neither XDG_DATA_HOME nor HOME is set; pass --data-dir DIR"};
}

Status CreateDataDirectory(const std::filesystem::path& folder) {
    // Each missing folder is made by hand, readable by the user only whatever the umask: the
    // folder holds the player's progress and a record of their play. Folders that exist keep the
    // permissions they were given.
    std::error_code error;
    std::vector<std::filesystem::path> missing;
    for (std::filesystem::path p = folder; !p.empty() && !std::filesystem::exists(p, error); p = p.parent_path()) {
        missing.push_back(p);
        if (p == p.parent_path()) break;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (::mkdir(it->c_str(), 0700) != 0 && errno != EEXIST)
            return Error{folder.string() + ": cannot create the data folder: " + it->string() + ": " +
                         std::strerror(errno)};
    }
    // An existing path may be something other than a folder.
    if (!std::filesystem::is_directory(folder, error)) {
        return Error{folder.string() + ": cannot use as the data folder: it is not a folder"};
    }
    return {};
}

}  // namespace engine
