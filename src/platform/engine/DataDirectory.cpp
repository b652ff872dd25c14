#include "platform/engine/DataDirectory.h"

#include <cstdlib>
#include <system_error>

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
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) return Error{folder.string() + ": cannot create the data folder: " + error.message()};
    // create_directories reports no error when the path exists as something other than a folder.
    if (!std::filesystem::is_directory(folder, error)) {
        return Error{folder.string() + ": cannot use as the data folder: it is not a folder"};
    }
    return {};
}

}  // namespace engine
