// Which file a sprite's resource path names, by the one rule every renderer and checker uses.
#pragma once

#include <filesystem>
#include <string>

namespace engine {

// A sprite's resource path ("sprites/door") to its file: the first of <path>.png and <path>.svg
// under the assets folder; a path without the "sprites/" folder is looked for inside it too.
// Empty when there is none or the path could reach outside the assets folder.
std::filesystem::path FindSpriteFile(const std::filesystem::path& assetsDir, const std::string& sprite);

}  // namespace engine
