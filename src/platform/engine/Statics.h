// Process-wide state of game classes (their static fields), registered so that every new engine
// instance starts from the initial values and a dump can show them all.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/detail/Codec.h"

namespace engine {

class StaticRegistry {
public:
    static StaticRegistry& Get();

    void Add(std::string name, std::function<void()> reset, std::function<void(ValueWriter&)> dump);
    void Remove(const std::string& name);
    void ResetAll();
    // {"Class.field": value, ...}
    void DumpAll(ValueWriter& w) const;

private:
    struct Entry {
        std::string name;
        std::function<void()> reset;
        std::function<void(ValueWriter&)> dump;
    };
    std::vector<Entry> entries_;
};

// A static field with a reset hook: `static inline Static<int> GDPRConsentStatus{"UserPrefs.GDPRConsentStatus", -1};`
// Reads and writes like the value it holds.
template <class T>
class Static {
public:
    Static(const char* name, T initial) : value_(initial), initial_(std::move(initial)), name_(name) {
        // Two lambdas rather than one with a constexpr branch: a value that is not shown must not
        // capture what it never reads (clang warns about the unused capture).
        std::function<void(ValueWriter&)> dump;
        if constexpr (Writable<T>)
            dump = [this](ValueWriter& w) { Codec<T>::Write(value_, w); };
        else
            dump = [](ValueWriter& w) { w.Text("<not shown>"); };
        StaticRegistry::Get().Add(
            name_, [this] { value_ = initial_; }, std::move(dump));
    }
    ~Static() { StaticRegistry::Get().Remove(name_); }
    Static(const Static&) = delete;
    Static& operator=(const Static&) = delete;

    Static& operator=(T v) {
        value_ = std::move(v);
        return *this;
    }
    operator T&() { return value_; }
    operator const T&() const { return value_; }
    T& get() { return value_; }
    const T& get() const { return value_; }
    T* operator->() { return &value_; }

private:
    T value_;
    T initial_;
    std::string name_;
};

}  // namespace engine
