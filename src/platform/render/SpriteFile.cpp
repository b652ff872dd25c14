/*
 * Tries the path as given with both extensions before trying it inside "sprites/", so a direct
 * match wins over one in the folder.
 */
#include "platform/render/SpriteFile.h"

#include <system_error>
#include <vector>

#include "platform/engine/Resources.h"

namespace engine {

std::filesystem::path FindSpriteFile(const std::filesystem::path& assetsDir, const std::string& sprite) {
    std::vector<std::string> candidates{sprite};
    if (!sprite.starts_with("sprites/")) candidates.push_back("sprites/" + sprite);
    std::error_code error;
    for (const std::string& path : candidates) {
        if (!ResourceCache::IsSafeResourcePath(path)) return {};
        for (const char* extension : {".png", ".svg"}) {
            std::filesystem::path file = assetsDir / (path + extension);
            // With the error code, a file that cannot be examined counts as absent instead of
            // throwing.
            if (std::filesystem::is_regular_file(file, error)) return file;
        }
    }
    return {};
}

}  // namespace engine
