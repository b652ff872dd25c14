// Which routine is running right now, so that stopping it from inside its own body marks it
// instead of destroying the frame that is executing.
#pragma once

#include "platform/engine/Routine.h"

namespace engine {
class Behaviour;
namespace detail {

struct RunningRoutineFrame {
    const Behaviour* owner = nullptr;
    RoutineId id = 0;
    bool stopped = false;
};

class RoutineContext {
public:
    static RoutineId NextId() { return ++lastId_; }
    // Resumes the routine as the running one of `owner`; true when it was stopped while running.
    static bool Run(Behaviour* owner, RoutineId id, Routine& routine) {
        Frame saved = running_;
        running_ = {owner, id, false};
        routine.Resume();
        bool stopped = running_.stopped;
        running_ = saved;
        return stopped;
    }
    // Marks the running routine stopped when it is `id` of `owner` (or any of owner's when id is 0).
    static bool StopIfRunning(const Behaviour* owner, RoutineId id) {
        if (running_.owner == owner && (id == 0 || running_.id == id)) {
            running_.stopped = true;
            return true;
        }
        return false;
    }

private:
    using Frame = RunningRoutineFrame;
    static inline Frame running_;
    static inline RoutineId lastId_ = 0;
};

}  // namespace detail
}  // namespace engine
