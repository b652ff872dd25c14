// The resource cache: assets by path, loaded once and shared.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "platform/engine/Asset.h"
#include "platform/engine/Log.h"

namespace engine {

class ResourceCache {
public:
    explicit ResourceCache(std::filesystem::path assetsDir) : assetsDir_(std::move(assetsDir)) {}
    const std::filesystem::path& assetsDir() const { return assetsDir_; }

    template <class T>
    Result<std::shared_ptr<T>> Load(std::string_view path) {
        std::string key(path);
        if (!IsSafeResourcePath(key)) return Error{"bad resource path \"" + key + "\""};
        Slot slot{&typeid(T), key};
        if (auto it = cache_.find(slot); it != cache_.end()) return std::static_pointer_cast<T>(it->second);
        if (loading_.count(slot)) return Error{"\"" + key + "\" refers to itself"};
        return ReadIntoCache<T>(slot, key);
    }
    // Reads the asset from its file again. On success the fresh one replaces the cached one (what
    // was built from the old one keeps it); on failure the cache keeps the old one.
    template <class T>
    Result<std::shared_ptr<T>> Reload(std::string_view path) {
        std::string key(path);
        if (!IsSafeResourcePath(key)) return Error{"bad resource path \"" + key + "\""};
        return ReadIntoCache<T>(Slot{&typeid(T), key}, key);
    }
    void Clear() { cache_.clear(); }

    // Relative, '/'-separated, no "..", no empty or dot segments: a resource path can never name
    // a file outside the assets folder.
    static bool IsSafeResourcePath(const std::string& path);

private:
    // Hashed, and the type told by the address of its type_info: every field naming an asset asks
    // here while a scene is built, and ordering by type compares the types' names as strings.
    struct Slot {
        const std::type_info* type;
        std::string path;
        bool operator==(const Slot&) const = default;
    };
    struct SlotHash {
        std::size_t operator()(const Slot& s) const {
            return std::hash<std::string>{}(s.path) * 31 + std::hash<const void*>{}(s.type);
        }
    };

    // Reads the asset's file and, on success, keeps it under `slot` in place of what was there.
    template <class T>
    Result<std::shared_ptr<T>> ReadIntoCache(const Slot& slot, const std::string& key) {
        loading_.insert(slot);
        Result<std::shared_ptr<T>> r = T::LoadAsset(AssetSource{key, assetsDir_});
        loading_.erase(slot);
        if (!r) return r;
        static_cast<Asset&>(*r.value()).path_ = key;
        cache_[slot] = r.value();
        return r;
    }

    std::filesystem::path assetsDir_;
    std::unordered_map<Slot, std::shared_ptr<Asset>, SlotHash> cache_;
    std::unordered_set<Slot, SlotHash> loading_;
};

// Loads through the running engine's cache.
class Resources {
public:
    template <class T>
    static Result<std::shared_ptr<T>> Load(std::string_view path) {
        return Cache().Load<T>(path);
    }
    // Null and one log line when the asset cannot be loaded.
    template <class T>
    static std::shared_ptr<T> LoadOrNull(std::string_view path) {
        auto r = Load<T>(path);
        if (!r) {
            LogError(r.error());
            return nullptr;
        }
        return r.value();
    }

private:
    static ResourceCache& Cache();
};

}  // namespace engine
