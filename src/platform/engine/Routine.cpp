/*
 * Decides when a suspended routine may go on and runs it to its next wait. Each awaitable records
 * its kind of wait and the current frame in the promise; Ready reads them back, and Resume clears
 * the wait before running on.
 */
#include "platform/engine/Routine.h"

#include <exception>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace engine {

bool Routine::Ready(double gameTime, std::uint64_t frame) const {
    if (Done()) return false;
    const promise_type& p = handle_.promise();
    switch (p.wait) {
        case WaitKind::None:
            // A routine that has not started yet has no wait, so it is ready at once.
            return true;
        case WaitKind::NextFrame:
            return frame > p.suspendedFrame;
        // A small tolerance: frame steps summed in floating point land a hair short of the mark.
        // Never in the frame of suspension: a wait of 0 resumes in the next frame.
        case WaitKind::Seconds:
            // With suspendedFrame 10 and wakeTime 2.5, frame 10 is refused at any time.
            return frame > p.suspendedFrame && gameTime + 1e-9 >= p.wakeTime;
        case WaitKind::Until:
            // The frame is compared first, so the predicate is not called in the frame of
            // suspension. An empty predicate counts as met.
            return frame > p.suspendedFrame && (!p.until || p.until());
    }
    return true;
}

void Routine::Resume() {
    if (Done()) return;
    // Must come before resuming: the coroutine sets its next wait while it runs, and clearing
    // afterwards would erase that.
    handle_.promise().wait = WaitKind::None;
    handle_.resume();
    if (handle_.done() && handle_.promise().error) {
        try {
            std::rethrow_exception(handle_.promise().error);
        } catch (const std::exception& e) {
            LogError(std::string("routine ended by an error: ") + e.what());
        } catch (...) {
            LogError("routine ended by an unknown error");
        }
        handle_.promise().error = nullptr;
    }
}

void WaitForSeconds::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    p.wait = Routine::WaitKind::Seconds;
    p.wakeTime = Engine::Current().time().time + SecondsFromFloat(seconds);
    p.suspendedFrame = Engine::Current().time().frameCount;
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    p.wait = Routine::WaitKind::NextFrame;
    p.suspendedFrame = Engine::Current().time().frameCount;
}

void WaitUntil::await_suspend(Routine::Handle h) noexcept {
    auto& p = h.promise();
    p.wait = Routine::WaitKind::Until;
    // The promise takes over the predicate, since Ready calls it from there.
    p.until = std::move(predicate);
    p.suspendedFrame = Engine::Current().time().frameCount;
}

}  // namespace engine
