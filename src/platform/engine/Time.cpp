/*
 * Supplies the real and manual clocks, the conversion of float delays, and the static getters for
 * time and input. The getters keep nothing themselves: each call goes to the current engine, whose
 * doubles are narrowed to float except in the AsDouble forms.
 */
#include "platform/engine/Time.h"

#include <charconv>
#include <ctime>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace engine {

RealClock::RealClock() : start_(std::chrono::steady_clock::now()), last_(start_) {}

double RealClock::NextFrameSeconds() {
    auto now = std::chrono::steady_clock::now();
    double dt = std::chrono::duration<double>(now - last_).count();
    // Takes the true instant even when the step is capped, so the excess is dropped and not paid
    // out later: a 2 s stall yields 0.25 s once, while RealSeconds still counts all 2.
    last_ = now;
    // A stall (a debugger, a slow disk, a suspended laptop) must not leap game time.
    return dt > 0.25 ? 0.25 : dt;
}

double RealClock::RealSeconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

std::chrono::minutes SystemWallClock::UtcOffset(std::chrono::system_clock::time_point at) const {
    std::time_t t = std::chrono::system_clock::to_time_t(at);
    std::tm local{};
    localtime_r(&t, &local);
    // The offset is in seconds east of UTC, daylight saving included: 19800 becomes 330 minutes.
    return std::chrono::minutes(local.tm_gmtoff / 60);
}

std::chrono::system_clock::time_point MovedOn(std::chrono::system_clock::time_point at,
                                              std::chrono::system_clock::duration by) {
    using std::chrono::system_clock;
    const system_clock::time_point latest = system_clock::time_point::max();
    const system_clock::time_point earliest = system_clock::time_point::min();
    // Subtracting from the limit keeps the test itself from overflowing. With a limit of 100, at
    // 95 and by 10, 95 > 90 gives 100.
    if (by.count() > 0 && at > latest - by) return latest;
    if (by.count() < 0 && at < earliest - by) return earliest;
    return at + by;
}

void ManualWallClock::Advance(double seconds) {
    using std::chrono::system_clock;
    // Written as a negation so that NaN is turned away along with zero and negative steps.
    if (!(seconds > 0)) return;
    // Compared as seconds first: a step past the end would not fit the clock's count either.
    const std::chrono::duration<double> room = system_clock::time_point::max() - now_;
    now_ =
        seconds < room.count()
            ? MovedOn(now_, std::chrono::duration_cast<system_clock::duration>(std::chrono::duration<double>(seconds)))
            : system_clock::time_point::max();
    // The flag is set on the first report and Set does not clear it, so one clock warns at most
    // once.
    if (now_ == system_clock::time_point::max() && !std::exchange(stopReported_, true))
        LogWarning("the wall clock has reached the last instant it can hold and stays there");
}

double SecondsFromFloat(float seconds) {
    // The shortest text that reads back as the same float is the decimal the author meant.
    char text[32];
    auto [end, ec] = std::to_chars(text, text + sizeof text, seconds);
    double wide = seconds;
    // For 0.1f the text is "0.1", which reads back as the double nearest 0.1, where plain widening
    // gives about 0.1000000015. If no text could be written, the widened value stands.
    if (ec == std::errc()) std::from_chars(text, end, wide);
    return wide;
}

float Time::deltaTime() { return static_cast<float>(Engine::Current().time().deltaTime); }
float Time::unscaledDeltaTime() { return static_cast<float>(Engine::Current().time().unscaledDeltaTime); }
float Time::time() { return static_cast<float>(Engine::Current().time().time); }
double Time::timeAsDouble() { return Engine::Current().time().time; }
float Time::unscaledTime() { return static_cast<float>(Engine::Current().time().unscaledTime); }
double Time::unscaledTimeAsDouble() { return Engine::Current().time().unscaledTime; }
float Time::timeScale() { return static_cast<float>(Engine::Current().time().timeScale); }
// A negative scale is stored as 0.
void Time::SetTimeScale(float scale) { Engine::Current().time().timeScale = scale < 0 ? 0 : scale; }
std::uint64_t Time::frameCount() { return Engine::Current().time().frameCount; }
float Time::realtimeSinceStartup() { return static_cast<float>(Engine::Current().frameClock().RealSeconds()); }

bool Input::GetPointerDown() { return Engine::Current().input().pointer().pressedThisFrame; }
bool Input::GetPointer() { return Engine::Current().input().pointer().held; }
bool Input::GetPointerUp() { return Engine::Current().input().pointer().releasedThisFrame; }
Vector2 Input::pointerPosition() { return Engine::Current().input().pointer().position; }
Vector2 Input::screenSize() { return Engine::Current().input().screenSize(); }

}  // namespace engine
