// Multicast events. The owner of an event holds the Signal and alone emits it; subscribers get a
// Sink, whose Connect returns a Connection that keeps the listener attached while it lives:
//
//   class Button { public: Sink<> onClick() { return onClick_.sink(); } private: Signal<> onClick_; };
//   clickConnection_ = button->onClick().Connect(this, &Panel::Close);   // detached with the member
//
// A listener given as (object, member function) is also skipped and dropped once its object is
// destroyed, and that pair is attached at most once: connecting it again gives an empty
// Connection. Connecting and disconnecting during an emit is safe: new listeners wait for the next
// emit, removed ones are not called again. A Connection may outlive its signal, and copying a
// signal copies no listeners.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/engine/Object.h"

namespace engine {

template <class... Args>
class Sink;

namespace signal_detail {
// What a Connection needs of the listeners of a signal, whatever its argument types.
class Listeners {
public:
    virtual void Remove(std::uint64_t id) = 0;
    virtual bool Has(std::uint64_t id) const = 0;

protected:
    ~Listeners() = default;
};
}  // namespace signal_detail

// One attached listener. Move-only; destroying or disconnecting it detaches the listener. A
// default-made Connection, or one whose signal is gone, holds nothing.
class [[nodiscard]] Connection {
public:
    Connection() = default;
    Connection(Connection&& other) noexcept
        : listeners_(std::move(other.listeners_)), id_(std::exchange(other.id_, 0)) {}
    Connection& operator=(Connection&& other) noexcept {
        if (this != &other) {
            Disconnect();
            listeners_ = std::move(other.listeners_);
            id_ = std::exchange(other.id_, 0);
        }
        return *this;
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { Disconnect(); }

    void Disconnect() {
        if (auto listeners = listeners_.lock()) listeners->Remove(id_);
        listeners_.reset();
        id_ = 0;
    }
    bool connected() const {
        auto listeners = listeners_.lock();
        return listeners && listeners->Has(id_);
    }

private:
    template <class... Args>
    friend class Signal;
    Connection(std::weak_ptr<signal_detail::Listeners> listeners, std::uint64_t id)
        : listeners_(std::move(listeners)), id_(id) {}

    std::weak_ptr<signal_detail::Listeners> listeners_;
    std::uint64_t id_ = 0;
};

// Connections held and let go of together, e.g. every click a panel listens to. A copy starts
// empty and assigning over a set lets go of what it held: connections belong to the one that
// made them.
class Connections {
public:
    Connections() = default;
    Connections(const Connections&) {}
    Connections& operator=(const Connections& other) {
        if (this != &other) Clear();
        return *this;
    }
    ~Connections() = default;

    void Add(Connection connection) { held_.push_back(std::move(connection)); }
    void Clear() { held_.clear(); }

private:
    std::vector<Connection> held_;
};

template <class... Args>
class Signal {
public:
    Signal() = default;
    // A copy starts with no listeners: connections belong to the signal they were made on.
    Signal(const Signal&) : Signal() {}
    Signal& operator=(const Signal& other) {
        if (this != &other) state_ = std::make_shared<State>();
        return *this;
    }

    Sink<Args...> sink() { return Sink<Args...>(*this); }

    void Emit(Args... args) {
        // A listener may destroy the signal's owner: the listeners stay alive until the emit ends.
        std::shared_ptr<State> state = state_;
        ++state->emitting;
        // Listeners added during the emit wait for the next one.
        const std::size_t n = state->entries.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (!state->Callable(state->entries[i])) continue;
            // A copy: a listener that connects another may move the entries while it runs.
            auto fn = state->entries[i].fn;
            fn(args...);
        }
        --state->emitting;
        state->Compact();
    }

    // Detaches every listener; their connections then hold nothing.
    void Clear() {
        for (auto& e : state_->entries) e.alive = false;
        state_->Compact();
    }
    std::size_t ListenerCount() const {
        return static_cast<std::size_t>(std::count_if(state_->entries.begin(), state_->entries.end(),
                                                      [this](const Entry& e) { return state_->Callable(e); }));
    }
    bool Empty() const { return ListenerCount() == 0; }

private:
    friend class Sink<Args...>;

    struct Key {
        ObjectId object;
        std::type_index type = std::type_index(typeid(void));
        std::array<char, 2 * sizeof(void*)> fn{};
        bool operator==(const Key& o) const { return object == o.object && type == o.type && fn == o.fn; }
    };
    struct Entry {
        std::uint64_t id;
        std::optional<Key> key;  // (object, member function) listeners only
        std::function<void(Args...)> fn;
        bool alive;
    };
    struct State final : signal_detail::Listeners {
        std::vector<Entry> entries;
        std::uint64_t nextId = 1;
        int emitting = 0;

        static bool ObjectAlive(const Entry& e) {
            return !e.key || e.key->object.IsNull() ||
                   (ObjectTable::Current() && ObjectTable::Current()->Find(e.key->object));
        }
        bool Callable(const Entry& e) const { return e.alive && ObjectAlive(e); }
        void Remove(std::uint64_t id) override {
            for (auto& e : entries)
                if (e.id == id) e.alive = false;
            Compact();
        }
        bool Has(std::uint64_t id) const override {
            return std::any_of(entries.begin(), entries.end(),
                               [&](const Entry& e) { return e.id == id && Callable(e); });
        }
        void Compact() {
            if (emitting) return;
            std::erase_if(entries, [this](const Entry& e) { return !Callable(e); });
        }
    };

    template <class T, class F>
    static Key MakeKey(T* target, F fn) {
        static_assert(sizeof(F) <= 2 * sizeof(void*));
        Key key{static_cast<const Object*>(target)->Id(), std::type_index(typeid(T)), {}};
        std::memcpy(key.fn.data(), &fn, sizeof(F));
        return key;
    }

    Connection Add(std::optional<Key> key, std::function<void(Args...)> fn) {
        if (key)
            for (const auto& e : state_->entries)
                if (e.key == key && state_->Callable(e)) return Connection();
        const std::uint64_t id = state_->nextId++;
        state_->entries.push_back({id, std::move(key), std::move(fn), true});
        return Connection(state_, id);
    }

    std::shared_ptr<State> state_ = std::make_shared<State>();
};

// The subscriber's side of a Signal: connecting only. Made by the signal's owner; keep it no
// longer than the owner.
template <class... Args>
class Sink {
public:
    explicit Sink(Signal<Args...>& signal) : signal_(&signal) {}

    template <class T>
    Connection Connect(T* target, void (T::*fn)(Args...)) {
        Ref<T> ref(target);
        return signal_->Add(Signal<Args...>::MakeKey(target, fn), [ref, fn](Args... args) {
            if (T* t = ref.Get()) (t->*fn)(args...);
        });
    }
    Connection Connect(std::function<void(Args...)> fn) { return signal_->Add(std::nullopt, std::move(fn)); }

    std::size_t ListenerCount() const { return signal_->ListenerCount(); }
    bool Empty() const { return signal_->Empty(); }

private:
    Signal<Args...>* signal_;
};

}  // namespace engine
