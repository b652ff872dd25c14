// Assets: data loaded by resource path (templates, the game data asset, sprites, clips, timelines)
// and shared through the resource cache. An asset type provides
//   static Result<std::shared_ptr<T>> LoadAsset(const AssetSource& source);
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/engine/Result.h"

namespace engine {

class Asset {
public:
    virtual ~Asset() = default;
    // The resource path it was loaded from ("Levels/0").
    const std::string& path() const { return path_; }

private:
    friend class ResourceCache;
    std::string path_;
};

// Where an asset is read from: its resource path and the file the path names.
struct AssetSource {
    std::string path;                 // "Levels/0"
    std::filesystem::path assetsDir;  // the assets folder
    // The file for this path with the given extension: assetsDir / (path + extension).
    std::filesystem::path File(const char* extension) const { return assetsDir / (path + extension); }
};

// Data assets: a record type read from assets/<path>.json, e.g. the game data.
template <class T>
class DataAsset : public Asset {
public:
    static Result<std::shared_ptr<T>> LoadAsset(const AssetSource& source);
};

}  // namespace engine
