/*
 * Writes settings straight into the tween's node, looked up afresh on each call since the handle
 * holds only an id.
 */
#include "platform/tween/TweenHandle.h"

#include "platform/tween/TweenManager.h"
#include "platform/tween/detail/TweenNode.h"

namespace engine {

TweenHandle TweenHandle::SetEase(Ease ease) const {
    if (auto* node = TweenManager::Live(id_)) node->timeline.ease = ease;
    return *this;
}

TweenHandle TweenHandle::SetLoops(int count, LoopType type) const {
    if (auto* node = TweenManager::Live(id_)) {
        // Any negative count becomes the endless marker -1 and 0 becomes one loop, so -5 stores -1
        // and 3 stays 3.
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

}  // namespace engine
