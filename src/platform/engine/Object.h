// The base of everything that lives in a scene (objects and their components), and the weak
// handle `Ref<T>` through which everything else refers to them.
#pragma once

#include <cstdint>
#include <functional>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/engine/detail/SmallObjectPool.h"

namespace engine {

// A value id into the engine's object table: the slot and the generation the slot had when the
// object was registered. A zero generation is the null id; a freed slot bumps its generation, so
// an id to a destroyed object never matches whatever reuses the slot.
struct ObjectId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    bool IsNull() const { return generation == 0; }
    friend bool operator==(ObjectId, ObjectId) = default;
};

// Objects and components come from the small-object pool, so the ones a level makes together lie
// together in memory and the frame's walks over them read it in order.
class Object {
public:
    PELLA_POOLED_ALLOCATION(::engine::detail::SmallObjectPool::Shared())

    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId Id() const { return id_; }

private:
    ObjectId id_;
};

// The table of live objects of one engine instance. Objects register themselves when they are
// constructed and leave when they are destroyed, so a lookup never returns a dead object.
class ObjectTable {
public:
    ObjectId Add(Object* object);
    void Remove(ObjectId id);
    Object* Find(ObjectId id) const {
        if (id.index >= slots_.size()) return nullptr;
        const Slot& s = slots_[id.index];
        return s.generation == id.generation ? s.object : nullptr;
    }
    std::size_t LiveCount() const { return slots_.size() - free_.size(); }

    // The table of the running engine; null when none runs.
    static ObjectTable* Current() { return current_; }
    static void SetCurrent(ObjectTable* table) { current_ = table; }

private:
    struct Slot {
        Object* object = nullptr;
        std::uint32_t generation = 1;
    };
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
    static inline ObjectTable* current_ = nullptr;
};

[[noreturn]] void FailAbsentDereference(const char* typeName);

// A weak handle to a scene object or component. It reads as absent (null) once its target is
// destroyed, also when the target's slot has been reused by a new object. Cheap to copy; never
// owns. Only ever made from a T, so the cast back on lookup is exact.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : id_(target ? static_cast<const Object*>(target)->Id() : ObjectId{}) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get())) {}

    T* Get() const {
        if (id_.IsNull()) return nullptr;
        ObjectTable* table = ObjectTable::Current();
        if (!table) return nullptr;
        Object* o = table->Find(id_);
        return o ? static_cast<T*>(o) : nullptr;
    }
    T* operator->() const { return Get(); }
    // An absent target is a fault in the caller: debug builds stop there with a message instead of
    // handing out a null reference.
    T& operator*() const {
        T* target = Get();
#ifndef NDEBUG
        if (!target) FailAbsentDereference(typeid(T).name());
#endif
        return *target;
    }
    explicit operator bool() const { return Get() != nullptr; }
    ObjectId Id() const { return id_; }
    void Reset() { id_ = {}; }

    // Equal when they reach the same target, or both reach none: two handles to one object are
    // equal whatever their type, and every handle to a destroyed object equals null.
    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    template <class U>
    requires(!std::is_same_v<T, U>) friend bool operator==(const Ref& a, const Ref<U>& b) {
        return static_cast<const Object*>(a.Get()) == static_cast<const Object*>(b.Get());
    }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }

private:
    ObjectId id_;
};

// Downcast of a handle: absent when the target is absent or not a U.
template <class U, class T>
Ref<U> RefCast(const Ref<T>& r) {
    return Ref<U>(dynamic_cast<U*>(r.Get()));
}

}  // namespace engine
