#include "platform/tween/TweenControls.h"

#include <utility>

#include "platform/engine/Time.h"
#include "platform/tween/TweenGroup.h"
#include "platform/tween/TweenHandle.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/detail/TweenNode.h"

namespace engine {

template <class Handle>
Handle TweenControls<Handle>::SetDelay(float seconds) const {
    if (auto* node = TweenManager::Live(id_)) node->timeline.delay = seconds > 0 ? SecondsFromFloat(seconds) : 0.0;
    return self();
}

template <class Handle>
Handle TweenControls<Handle>::SetAutoKill(bool autoKill) const {
    if (auto* node = TweenManager::Live(id_)) node->autoKill = autoKill;
    return self();
}

template <class Handle>
Handle TweenControls<Handle>::SetUnscaled(bool unscaled) const {
    if (auto* node = TweenManager::Live(id_)) node->unscaled = unscaled;
    return self();
}

template <class Handle>
Handle TweenControls<Handle>::OnComplete(std::function<void()> callback) const {
    if (auto* node = TweenManager::Live(id_)) node->onComplete = std::move(callback);
    return self();
}

template <class Handle>
void TweenControls<Handle>::Play() const {
    if (auto* manager = TweenManager::Owning(id_)) manager->Play(id_);
}

template <class Handle>
void TweenControls<Handle>::Pause() const {
    if (auto* manager = TweenManager::Owning(id_)) manager->Pause(id_);
}

template <class Handle>
void TweenControls<Handle>::Rewind() const {
    if (auto* manager = TweenManager::Owning(id_)) manager->Rewind(id_);
}

template <class Handle>
void TweenControls<Handle>::Kill(bool complete) const {
    if (auto* manager = TweenManager::Owning(id_)) manager->Kill(id_, complete);
}

template <class Handle>
bool TweenControls<Handle>::IsActive() const {
    return TweenManager::Live(id_) != nullptr;
}

template <class Handle>
bool TweenControls<Handle>::IsPlaying() const {
    auto* manager = TweenManager::Owning(id_);
    return manager && manager->IsPlaying(id_);
}

template class TweenControls<TweenHandle>;
template class TweenControls<TweenGroup>;

}  // namespace engine
