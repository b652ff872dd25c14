// Game time, and the clocks the engine is given: the frame clock (real time in a window, a fixed
// step headless) and the wall clock (the device's date and time, settable in tests and scripts).
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

namespace engine {

// How long the next frame lasts, in real seconds.
class FrameClock {
public:
    virtual ~FrameClock() = default;
    virtual double NextFrameSeconds() = 0;
    // Real seconds since the clock was made (for the real clock) or the sum of steps.
    virtual double RealSeconds() const = 0;
};

class FixedStepClock final : public FrameClock {
public:
    explicit FixedStepClock(double step = 1.0 / 60.0) : step_(step) {}
    double NextFrameSeconds() override {
        elapsed_ += step_;
        return step_;
    }
    double RealSeconds() const override { return elapsed_; }
    void SetStep(double step) { step_ = step; }
    double step() const { return step_; }

private:
    double step_;
    double elapsed_ = 0;
};

class RealClock final : public FrameClock {
public:
    RealClock();
    double NextFrameSeconds() override;
    double RealSeconds() const override;

private:
    std::chrono::steady_clock::time_point start_, last_;
};

// `at` moved on by `by`, held at the ends of what the clock can hold (the years 1677 to 2262)
// instead of overflowing: a wall clock set far ahead must not wrap round into the past.
std::chrono::system_clock::time_point MovedOn(std::chrono::system_clock::time_point at,
                                              std::chrono::system_clock::duration by);

// The device's date and time.
class WallClock {
public:
    virtual ~WallClock() = default;
    virtual std::chrono::system_clock::time_point Now() const = 0;
    // The local time zone's offset from UTC at that instant.
    virtual std::chrono::minutes UtcOffset(std::chrono::system_clock::time_point at) const = 0;
    // Called once a frame with the real seconds that passed, for clocks that follow the game.
    virtual void Advance(double /*seconds*/) {}
};

class SystemWallClock final : public WallClock {
public:
    std::chrono::system_clock::time_point Now() const override { return std::chrono::system_clock::now(); }
    std::chrono::minutes UtcOffset(std::chrono::system_clock::time_point at) const override;
};

// A wall clock set to an instant and offset, moving on with the frames. For tests, scripts and
// headless runs, so stored date-times are reproducible.
class ManualWallClock final : public WallClock {
public:
    ManualWallClock(std::chrono::system_clock::time_point now, std::chrono::minutes offset)
        : now_(now), offset_(offset) {}
    std::chrono::system_clock::time_point Now() const override { return now_; }
    std::chrono::minutes UtcOffset(std::chrono::system_clock::time_point) const override { return offset_; }
    // Stops at the last instant the clock can hold (in the year 2262) instead of wrapping round to
    // 1677; says so once.
    void Advance(double seconds) override;
    void Set(std::chrono::system_clock::time_point now, std::chrono::minutes offset) {
        now_ = now;
        offset_ = offset;
    }

private:
    std::chrono::system_clock::time_point now_;
    std::chrono::minutes offset_;
    bool stopReported_ = false;
};

// A delay given in float seconds, as the decimal it was written as. Most decimals are a hair above
// their value as floats (0.1f is 0.1000000015), and widened as they are, a wait of 0.1 s at 60
// frames a second would end a frame late.
double SecondsFromFloat(float seconds);

// The running engine's time. Game time stands still while timeScale is 0.
class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float time();
    static double timeAsDouble();
    static float unscaledTime();
    static double unscaledTimeAsDouble();
    static float timeScale();
    static void SetTimeScale(float scale);
    static std::uint64_t frameCount();
    static float realtimeSinceStartup();
};

// Per-engine time state, advanced by the engine at the start of each frame.
struct TimeState {
    double deltaTime = 0, unscaledDeltaTime = 0;
    double time = 0, unscaledTime = 0;
    double timeScale = 1;
    std::uint64_t frameCount = 0;
};

}  // namespace engine
