/*
 * Holds one process-wide list of named reset and dump callbacks, run in the order they were added.
 */
#include "platform/engine/Statics.h"

#include <algorithm>

namespace engine {

StaticRegistry& StaticRegistry::Get() {
    // Built on first use, so a static field in whichever source file is initialised first can
    // already register itself.
    static StaticRegistry registry;
    return registry;
}

void StaticRegistry::Add(std::string name, std::function<void()> reset, std::function<void(ValueWriter&)> dump) {
    entries_.push_back({std::move(name), std::move(reset), std::move(dump)});
}

void StaticRegistry::Remove(const std::string& name) {
    std::erase_if(entries_, [&](const Entry& e) { return e.name == name; });
}

void StaticRegistry::ResetAll() {
    for (auto& e : entries_) e.reset();
}

void StaticRegistry::DumpAll(ValueWriter& w) const {
    w.BeginObject();
    for (const auto& e : entries_) {
        w.Key(e.name);
        e.dump(w);
    }
    w.EndObject();
}

}  // namespace engine
