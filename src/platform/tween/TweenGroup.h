// TweenGroup: several tweens that start at the same moment and complete as one.
#pragma once

#include "platform/tween/TweenControls.h"
#include "platform/tween/TweenHandle.h"

namespace engine {

// A weak value handle like TweenHandle. The group owns its members: it steps them on its own clock,
// and killing or rewinding the group kills or rewinds them all. Members keep their own ease, delay,
// loops and completion; their auto-kill is not used (they live as long as the group), and Play,
// Pause and Rewind on a member are refused with a log line: control the group.
//
// The group completes once no member is still running, after the members' own completions. A
// member that was killed (or whose target was destroyed) no longer holds it up; when every member
// ended that way the group ends quietly, without its completion. A group with an endless member
// never completes; one with no members completes as soon as its delay is over. Its settings and
// controls are TweenControls'.
class TweenGroup : public TweenControls<TweenGroup> {
public:
    TweenGroup() = default;

    // The tween starts at the group's present moment (at its start for the group's first step),
    // its own delay counted from there. Only a tween of no other group, not killed, can join.
    TweenGroup Join(TweenHandle member) const;

private:
    friend class Tween;
    explicit TweenGroup(TweenId id) : TweenControls(id) {}
};

}  // namespace engine
