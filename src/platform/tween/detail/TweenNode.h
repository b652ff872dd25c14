// TweenNode: the state of one tween or group inside the tween manager.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/detail/SmallObjectPool.h"
#include "platform/tween/TweenHandle.h"
#include "platform/tween/detail/Timeline.h"
#include "platform/tween/detail/Track.h"

namespace engine::detail {

// Everything but `elapsed`, `started` and `completed` is settings; those three are the only state a
// step changes, and the target's value follows from them alone.
struct TweenNode {
    PELLA_POOLED_ALLOCATION(SmallObjectPool::Shared())

    // What every step reads comes first, so a step touches as little of the node as it can.
    double elapsed = 0;
    // The frame the tween was made in: it first advances in the next one, as it did not exist for
    // the time that frame covers.
    std::uint64_t bornFrame = 0;
    Timeline timeline;
    std::unique_ptr<Track> track;  // null for a group
    bool relative = false;
    bool snapping = false;
    bool autoKill = true;
    bool unscaled = false;
    bool started = false;  // the track has captured its start values
    bool completed = false;
    bool playing = true;
    bool killed = false;
    // For a member: its group, and the group's local time when it joined.
    TweenId group;
    double joinedAt = 0;

    TweenId id;
    std::function<void()> onComplete;
    // A group's members, in joining order.
    std::vector<TweenId> members;

    bool IsGroup() const { return !track; }
    bool InGroup() const { return group.generation != 0; }
};

}  // namespace engine::detail
