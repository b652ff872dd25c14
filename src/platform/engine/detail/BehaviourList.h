// BehaviourList: behaviours in the order they were registered, for the frame's walks over the ones
// waiting to start, the ones with an Update, the ones with a LateUpdate, and all of them.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {
class Behaviour;
}  // namespace engine

namespace engine::detail {

// A walk reads one contiguous array and touches each listed behaviour once, whatever else the
// scene holds, so a frame costs the same per behaviour with a hundred of them or a hundred
// thousand. The owner decides who belongs and never adds a behaviour twice; a behaviour is found
// again by its serial, the number it was given at registration, which also orders the list.
//
// Changes during a walk: a removed behaviour leaves a hole the walk skips; an added one is visited
// by that walk when it comes later in order than the one being visited and was registered before
// the walk began, and waits for the next walk otherwise. So a walk meets exactly the behaviours
// that a walk over every registered behaviour, asking each in turn whether it belongs, would meet.
class BehaviourList {
public:
    void Add(std::uint64_t serial, Behaviour* behaviour);
    void Remove(std::uint64_t serial, const Behaviour* behaviour);
    bool empty() const { return live_ == 0; }

    // Calls fn(Behaviour&) for each member. `bound` is the first serial not yet handed out when the
    // walk begins. fn may add, remove and destroy behaviours, and walk other lists, but not this one.
    template <class Fn>
    void Walk(std::uint64_t bound, Fn&& fn) {
        assert(!walking_ && "a list is walked by one walk at a time");
        Settle();
        walking_ = true;
        std::uint64_t last = 0;  // serials start at 1
        std::size_t i = 0;
        for (;;) {
            Behaviour* next = nullptr;
            if (joining_.empty()) {
                if (i == items_.size()) break;
                // Behaviours live apart on the heap: asking for one a few places ahead hides most of
                // the wait for it.
                if (i + kLookAhead < items_.size()) __builtin_prefetch(items_[i + kLookAhead].behaviour);
                last = items_[i].serial;
                next = items_[i++].behaviour;
            } else {
                auto j = std::upper_bound(joining_.begin(), joining_.end(), last,
                                          [](std::uint64_t s, const Entry& e) { return s < e.serial; });
                // At an equal serial the joiner goes first: the entry in items_ is then its own hole.
                if (j != joining_.end() && j->serial < bound && (i == items_.size() || j->serial <= items_[i].serial)) {
                    last = j->serial;
                    next = j->behaviour;
                } else if (i < items_.size()) {
                    last = items_[i].serial;
                    next = items_[i++].behaviour;
                } else {
                    break;
                }
            }
            if (next) fn(*next);
        }
        walking_ = false;
    }

private:
    struct Entry {
        std::uint64_t serial;
        Behaviour* behaviour;  // null: a hole left by a removal
    };
    static constexpr std::size_t kLookAhead = 8;

    // Merges the joiners in and closes the holes; not during a walk.
    void Settle();
    void Compact();

    std::vector<Entry> items_;    // by serial
    std::vector<Entry> joining_;  // by serial: added since the last settle, out of order or during a walk
    std::vector<Entry> merged_;   // kept for its capacity
    std::size_t live_ = 0;
    std::size_t holes_ = 0;  // in items_
    bool walking_ = false;
};

// The engine's: every registered behaviour, and those waiting to start, with an Update and with a
// LateUpdate.
struct BehaviourLists {
    BehaviourList registered, starting, updating, lateUpdating;
};

}  // namespace engine::detail
