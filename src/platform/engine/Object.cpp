/*
 * Enters each object in the running engine's table on construction and takes it out on
 * destruction. Freed slots are reused under a new generation, so old ids stop matching. An id has
 * meaning only in the table that issued it.
 */
#include "platform/engine/Object.h"

#include <cassert>
#include <cstdio>
#include <cstdlib>

namespace engine {

Object::Object() {
    ObjectTable* table = ObjectTable::Current();
    assert(table && "scene objects can only be made while an engine runs");
    if (table) id_ = table->Add(this);
}

Object::~Object() {
    if (ObjectTable* table = ObjectTable::Current()) table->Remove(id_);
}

ObjectId ObjectTable::Add(Object* object) {
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.push_back({});
    }
    slots_[index].object = object;
    return {index, slots_[index].generation};
}

void ObjectTable::Remove(ObjectId id) {
    if (id.IsNull() || id.index >= slots_.size()) return;
    Slot& s = slots_[id.index];
    // A second Remove with the same id stops here, so a slot is not queued as free twice.
    if (s.generation != id.generation) return;
    s.object = nullptr;
    // Skip zero on wrap-around so a recycled slot never produces the null id.
    if (++s.generation == 0) s.generation = 1;
    // After slot 3 at generation 1 is freed, the next Add returns {3, 2}.
    free_.push_back(id.index);
}

}  // namespace engine

namespace engine {

void FailAbsentDereference(const char* typeName) {
    std::fprintf(stderr, "engine: *Ref<%s> on an absent target (destroyed, or never set)\n", typeName);
    std::abort();
}

}  // namespace engine
