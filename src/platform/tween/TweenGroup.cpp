/*
 * Forwards joins to the running engine's manager, skipping groups that belong to another.
 */
#include "platform/tween/TweenGroup.h"

#include "platform/tween/TweenManager.h"

namespace engine {

TweenGroup TweenGroup::Join(TweenHandle member) const {
    if (auto* manager = TweenManager::Owning(id_)) manager->Join(id_, member.id_);
    return *this;
}

}  // namespace engine
