/*
 * Checks a resource path segment by segment before the cache uses it, and reaches the cache
 * through the running engine.
 */
#include "platform/engine/Resources.h"

#include "platform/engine/Engine.h"

namespace engine {

bool ResourceCache::IsSafeResourcePath(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.back() == '/') return false;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string_view seg(path.data() + start, end - start);
        if (seg.empty() || seg == "." || seg == "..") return false;
        for (char c : seg)
            if (static_cast<unsigned char>(c) < 0x20 || c == '\\') return false;
        // Steps past the slash: for "a/b" start goes 0, 2, 4, and 4 exceeds the size 3, ending the
        // loop.
        start = end + 1;
    }
    return true;
}

ResourceCache& Resources::Cache() { return Engine::Current().resources(); }

}  // namespace engine
