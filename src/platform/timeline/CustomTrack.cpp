#include "platform/timeline/CustomTrack.h"

namespace engine {

CustomTrackRegistry& CustomTrackRegistry::Get() {
    static CustomTrackRegistry registry;
    return registry;
}

void CustomTrackRegistry::Register(CustomTrackType type) {
    // Entries are never freed while the process runs, so a loaded track may keep a pointer to
    // its kind; a replacement overwrites the entry in place for the same reason.
    for (auto& t : types_) {
        if (t->name == type.name) {
            *t = std::move(type);
            return;
        }
    }
    types_.push_back(std::make_unique<CustomTrackType>(std::move(type)));
}

const CustomTrackType* CustomTrackRegistry::Find(std::string_view name) const {
    for (const auto& t : types_)
        if (t->name == name) return t.get();
    return nullptr;
}

}  // namespace engine
