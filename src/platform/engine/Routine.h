// Routines: C++20 coroutines owned by a behaviour and stepped by the engine once per frame, after
// Update. A routine waits with `co_await WaitForSeconds{s}` (game time, so it stands still while
// the time scale is 0), `co_await NextFrame{}` or `co_await WaitUntil{predicate}`.
#pragma once

// The web build's standard library has the coroutine names only in the header every source
// gets first there.
#if __has_include(<coroutine>)
#include <coroutine>
#endif
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

using RoutineId = std::uint64_t;

class [[nodiscard]] Routine {
public:
    enum class WaitKind { None, NextFrame, Seconds, Until };

    struct promise_type {
        WaitKind wait = WaitKind::None;
        double wakeTime = 0;               // game time, for Seconds
        std::uint64_t suspendedFrame = 0;  // frame of suspension: no wait ends within it
        std::function<bool()> until;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Destroy(); }

    bool Valid() const { return static_cast<bool>(handle_); }
    bool Done() const { return !handle_ || handle_.done(); }

    // Whether the wait it is suspended on is over, given the game time and frame count now.
    bool Ready(double gameTime, std::uint64_t frame) const;
    // Runs it to its next suspension. An exception ends the routine; it is logged, never thrown.
    void Resume();

private:
    void Destroy() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// Awaitables.

struct WaitForSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> predicate;
    bool await_ready() const { return predicate && predicate(); }
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}
};

}  // namespace engine
