// Routines and delayed calls: what waits, and resuming or calling it once it is due.
#include "platform/engine/Engine.h"

#include <algorithm>
#include <tuple>

#include "platform/engine/Reflection.h"
#include "platform/engine/detail/RoutineContext.h"

namespace engine {

void Engine::RoutinePass() {
    if (routineOwners_.empty()) return;
    const double now = time_.time;
    const std::uint64_t frame = time_.frameCount;
    // Owners that start their first routine during the pass join the end of the list and wait for
    // the next frame; nothing leaves the list before the sweep at the end.
    const std::size_t owners = routineOwners_.size();
    for (std::size_t i = 0; i < owners; ++i) {
        const Ref<Behaviour> ref = routineOwners_[i];  // a copy: the list may grow while it runs
        Behaviour* b = ref.Get();
        if (!b) continue;
        std::vector<RoutineId>& ready = readyRoutines_;
        ready.clear();
        for (const auto& r : b->routines_)
            if (r.routine.Ready(now, frame)) ready.push_back(r.id);
        for (std::size_t k = 0; k < ready.size(); ++k) {
            const RoutineId id = ready[k];
            b = ref.Get();
            if (!b || !b->gameObject().activeInHierarchy()) break;
            auto it =
                std::find_if(b->routines_.begin(), b->routines_.end(), [id](const auto& r) { return r.id == id; });
            if (it == b->routines_.end()) continue;  // stopped by an earlier one this frame
            // Out of the list while it runs, so nothing it does can destroy its own frame.
            Routine routine = std::move(it->routine);
            b->routines_.erase(it);
            bool stopped = detail::RoutineContext::Run(b, id, routine);
            b = ref.Get();
            if (b && !stopped && !routine.Done() && b->gameObject().activeInHierarchy())
                b->routines_.push_back({id, std::move(routine)});
        }
    }
    std::erase_if(routineOwners_, [](const Ref<Behaviour>& r) {
        Behaviour* b = r.Get();
        return !b || b->routines_.empty();
    });
}

void Engine::TrackRoutines(Behaviour* owner) {
    Ref<Behaviour> ref(owner);
    if (std::find(routineOwners_.begin(), routineOwners_.end(), ref) == routineOwners_.end())
        routineOwners_.push_back(ref);
}

void Engine::AddInvoke(Behaviour* target, std::string operation, double seconds) {
    invokes_.push_back({Ref<Behaviour>(target), std::move(operation), time_.time + seconds, ++invokeOrder_});
}

void Engine::CancelInvokes(const Behaviour* target, std::string_view operation) {
    std::erase_if(invokes_, [&](const PendingInvoke& p) {
        return p.target.Get() == target && (operation.empty() || p.operation == operation);
    });
}

bool Engine::HasInvoke(const Behaviour* target, std::string_view operation) const {
    return std::any_of(invokes_.begin(), invokes_.end(), [&](const PendingInvoke& p) {
        return p.target.Get() == target && (operation.empty() || p.operation == operation);
    });
}

void Engine::InvokePass() {
    const double now = time_.time + 1e-9;
    std::vector<PendingInvoke> due;
    for (auto it = invokes_.begin(); it != invokes_.end();) {
        if (it->due <= now) {
            due.push_back(std::move(*it));
            it = invokes_.erase(it);
        } else {
            ++it;
        }
    }
    std::sort(due.begin(), due.end(), [](const PendingInvoke& a, const PendingInvoke& b) {
        return std::tie(a.due, a.order) < std::tie(b.due, b.order);
    });
    for (const PendingInvoke& p : due) {
        if (Behaviour* b = p.target.Get()) CallOperation(*b, p.operation);
    }
}

}  // namespace engine
