/*
 * Finds the tween's node again from its id on every call, since the handle holds no pointer and
 * the node may be gone. Setters write straight into a live node, and the manager picks the values
 * up when it next steps it. Control calls go through the manager, which applies the group rules
 * and delays freeing.
 */
#include "platform/tween/TweenHandle.h"

#include <utility>

#include "platform/engine/Time.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/detail/TweenNode.h"

namespace engine {

TweenHandle TweenHandle::SetEase(Ease ease) const {
    if (auto* node = TweenManager::Live(id_)) node->timeline.ease = ease;
    return *this;
}

TweenHandle TweenHandle::SetDelay(float seconds) const {
    // Zero, negative and NaN delays all fail the comparison and become 0.
    if (auto* node = TweenManager::Live(id_)) node->timeline.delay = seconds > 0 ? SecondsFromFloat(seconds) : 0.0;
    return *this;
}

TweenHandle TweenHandle::SetLoops(int count, LoopType type) const {
    if (auto* node = TweenManager::Live(id_)) {
        // Any negative count means endless and 0 means one loop: -3 is stored as -1, 0 as 1 and 4
        // as 4.
        node->timeline.loops = count < 0 ? -1 : (count == 0 ? 1 : count);
        node->timeline.loopType = type;
    }
    return *this;
}

TweenHandle TweenHandle::SetRelative(bool relative) const {
    if (auto* node = TweenManager::Live(id_)) node->relative = relative;
    return *this;
}

TweenHandle TweenHandle::SetSnapping(bool snapping) const {
    if (auto* node = TweenManager::Live(id_)) node->snapping = snapping;
    return *this;
}

TweenHandle TweenHandle::SetAutoKill(bool autoKill) const {
    if (auto* node = TweenManager::Live(id_)) node->autoKill = autoKill;
    return *this;
}

TweenHandle TweenHandle::SetUnscaled(bool unscaled) const {
    if (auto* node = TweenManager::Live(id_)) node->unscaled = unscaled;
    return *this;
}

TweenHandle TweenHandle::OnComplete(std::function<void()> callback) const {
    // Replaces any earlier callback; an empty function removes it. Doing this from inside the
    // running callback is allowed, because the manager calls a copy.
    if (auto* node = TweenManager::Live(id_)) node->onComplete = std::move(callback);
    return *this;
}

void TweenHandle::Play() const {
    if (auto* manager = TweenManager::Owning(id_)) manager->Play(id_);
}

void TweenHandle::Pause() const {
    if (auto* manager = TweenManager::Owning(id_)) manager->Pause(id_);
}

void TweenHandle::Rewind() const {
    if (auto* manager = TweenManager::Owning(id_)) manager->Rewind(id_);
}

void TweenHandle::Kill(bool complete) const {
    if (auto* manager = TweenManager::Owning(id_)) manager->Kill(id_, complete);
}

bool TweenHandle::IsActive() const { return TweenManager::Live(id_) != nullptr; }

bool TweenHandle::IsPlaying() const {
    auto* manager = TweenManager::Owning(id_);
    return manager && manager->IsPlaying(id_);
}

}  // namespace engine
