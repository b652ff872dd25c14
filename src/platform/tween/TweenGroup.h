// TweenGroup: several tweens that start at the same moment and complete as one.
#pragma once

#include <functional>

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
// never completes; one with no members completes as soon as its delay is over.
class TweenGroup {
public:
    TweenGroup() = default;

    // The tween starts at the group's present moment (at its start for the group's first step),
    // its own delay counted from there. Only a tween of no other group, not killed, can join.
    TweenGroup Join(TweenHandle member) const;
    // Seconds before any member starts. Rewind makes the group wait them again.
    TweenGroup SetDelay(float seconds) const;
    // On by default: the group and its members are killed right after the group completes.
    TweenGroup SetAutoKill(bool autoKill) const;
    TweenGroup SetUnscaled(bool unscaled = true) const;
    TweenGroup OnComplete(std::function<void()> callback) const;

    void Play() const;
    void Pause() const;
    void Rewind() const;
    // Kills the group and every member. With complete, unfinished members first complete (end
    // values, their completions), then the group's completion runs.
    void Kill(bool complete = false) const;

    bool IsActive() const;
    bool IsPlaying() const;

private:
    friend class Tween;
    explicit TweenGroup(TweenHandle self) : self_(self) {}

    TweenHandle self_;
};

}  // namespace engine
