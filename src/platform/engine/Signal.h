// Multicast events whose listeners are (object, member function) pairs. A listener's identity is
// that pair, so connecting it again does nothing and a handler is never attached twice. Listeners
// whose object has been destroyed are skipped and dropped. Disconnecting during an emit is safe:
// the entry is marked dead and removed after the outermost emit.
#pragma once

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <typeindex>
#include <vector>

#include "platform/engine/Object.h"

namespace engine {

template <class... Args>
class Signal {
public:
    template <class T>
    void Connect(T* target, void (T::*fn)(Args...)) {
        Key key = MakeKey(target, fn);
        for (const auto& e : entries_)
            if (e.alive && e.key == key) return;
        Ref<T> ref(target);
        entries_.push_back({key,
                            [ref, fn](Args... args) {
                                if (T* t = ref.Get()) (t->*fn)(args...);
                            },
                            true});
    }

    template <class T>
    void Disconnect(T* target, void (T::*fn)(Args...)) {
        Key key = MakeKey(target, fn);
        for (auto& e : entries_)
            if (e.key == key) e.alive = false;
        Compact();
    }

    // A free-standing listener, identified by a caller-chosen tag (for tests and glue code).
    void Connect(const void* tag, std::function<void(Args...)> fn) {
        Key key{ObjectId{}, std::type_index(typeid(void)), {}};
        std::memcpy(key.fn.data(), &tag, sizeof(tag));
        for (const auto& e : entries_)
            if (e.alive && e.key == key) return;
        entries_.push_back({key, std::move(fn), true});
    }
    void Disconnect(const void* tag) {
        Key key{ObjectId{}, std::type_index(typeid(void)), {}};
        std::memcpy(key.fn.data(), &tag, sizeof(tag));
        for (auto& e : entries_)
            if (e.key == key) e.alive = false;
        Compact();
    }

    void Emit(Args... args) {
        ++emitting_;
        // Listeners added during the emit wait for the next one.
        std::size_t n = entries_.size();
        for (std::size_t i = 0; i < n; ++i)
            if (entries_[i].alive) entries_[i].fn(args...);
        --emitting_;
        Compact();
    }

    void Clear() {
        for (auto& e : entries_) e.alive = false;
        Compact();
    }
    std::size_t ListenerCount() const {
        return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) {
            return e.alive &&
                   (e.key.object.IsNull() || (ObjectTable::Current() && ObjectTable::Current()->Find(e.key.object)));
        }));
    }
    bool Empty() const { return ListenerCount() == 0; }

private:
    struct Key {
        ObjectId object;
        std::type_index type;
        std::array<char, 2 * sizeof(void*)> fn{};
        bool operator==(const Key& o) const { return object == o.object && type == o.type && fn == o.fn; }
    };
    struct Entry {
        Key key;
        std::function<void(Args...)> fn;
        bool alive;
    };

    template <class T, class F>
    static Key MakeKey(T* target, F fn) {
        static_assert(sizeof(F) <= 2 * sizeof(void*));
        Key key{static_cast<const Object*>(target)->Id(), std::type_index(typeid(T)), {}};
        std::memcpy(key.fn.data(), &fn, sizeof(F));
        return key;
    }

    void Compact() {
        if (emitting_) return;
        std::erase_if(entries_, [](const Entry& e) {
            return !e.alive ||
                   (!e.key.object.IsNull() && !(ObjectTable::Current() && ObjectTable::Current()->Find(e.key.object)));
        });
    }

    std::vector<Entry> entries_;
    int emitting_ = 0;
};

}  // namespace engine
