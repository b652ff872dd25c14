/*
 * Passes group calls on to the handle of the group's own node, so delay, auto-kill, time source
 * and completion are stored as for a single tween; Join goes to the manager instead, because it
 * links two nodes.
 */
#include "platform/tween/TweenGroup.h"

#include <utility>

#include "platform/tween/TweenManager.h"

namespace engine {

TweenGroup TweenGroup::Join(TweenHandle member) const {
    // Only the group's id is checked here. A member id that no longer matches a node is ignored by
    // the manager's Join.
    if (auto* manager = TweenManager::Owning(self_.id_)) manager->Join(self_.id_, member.id_);
    return *this;
}

TweenGroup TweenGroup::SetDelay(float seconds) const {
    self_.SetDelay(seconds);
    return *this;
}

TweenGroup TweenGroup::SetAutoKill(bool autoKill) const {
    self_.SetAutoKill(autoKill);
    return *this;
}

TweenGroup TweenGroup::SetUnscaled(bool unscaled) const {
    self_.SetUnscaled(unscaled);
    return *this;
}

TweenGroup TweenGroup::OnComplete(std::function<void()> callback) const {
    self_.OnComplete(std::move(callback));
    return *this;
}

void TweenGroup::Play() const { self_.Play(); }
void TweenGroup::Pause() const { self_.Pause(); }
void TweenGroup::Rewind() const { self_.Rewind(); }
void TweenGroup::Kill(bool complete) const { self_.Kill(complete); }
bool TweenGroup::IsActive() const { return self_.IsActive(); }
bool TweenGroup::IsPlaying() const { return self_.IsPlaying(); }

}  // namespace engine
