// Destruction: queued until the end of the frame or done at once, children before parents.
#include "platform/engine/Engine.h"
#include "platform/engine/detail/BehaviourList.h"
#include "platform/engine/detail/ComponentRegistry.h"

#include <algorithm>

#include "platform/engine/Log.h"

namespace engine {

// Destroys objects and components, either at once through DestroyNow or from two queues that
// ProcessDestroyQueue drains at the end of the frame. An object is deactivated first, then its
// tree is notified, and only then is it taken from its owner's list and freed. Notifications can
// run game code that destroys more, so the code holds references and looks them up again after
// each call instead of trusting raw pointers.
void Engine::QueueDestroy(GameObject* object) {
    if (object->destroyPending_) return;
    // The whole tree is marked, so queueing a child after its parent does nothing.
    std::function<void(GameObject&)> mark = [&](GameObject& o) {
        o.destroyPending_ = true;
        for (const auto& c : o.children_) mark(*c);
    };
    mark(*object);
    destroyQueue_.emplace_back(object);
}

void Engine::QueueDestroy(Component* component) {
    if (ComponentAs<Transform>(component)) {
        LogError("a transform cannot be destroyed; destroy its object instead");
        return;
    }
    componentDestroyQueue_.emplace_back(component);
}

void Engine::NotifyDestroyed(GameObject& go) {
    // Children first, then this object's components in reverse order.
    std::vector<Ref<GameObject>> kids;
    // References, because one child's OnDestroy may destroy its siblings.
    for (const auto& c : go.children()) kids.emplace_back(c.get());
    for (auto& k : kids)
        if (GameObject* c = k.Get()) NotifyDestroyed(*c);
    for (std::size_t i = go.components().size(); i-- > 0;) {
        // OnDestroy may shrink the list. With four components, if the call for index 3 removes
        // two, index 2 is skipped and the walk goes on at 1.
        if (i >= go.components().size()) continue;
        if (auto* b = ComponentAs<Behaviour>(go.components()[i].get())) {
            b->StopAllCoroutines();
            CancelInvokes(b, {});
            CallOnDestroy(*b);
        }
    }
}

void Engine::DestroyNow(GameObject* object) {
    Ref<GameObject> ref(object);
    object->destroyPending_ = true;
    if (object->activeInHierarchy_) {
        // Cleared before the notification, so code it runs already sees the object as inactive.
        object->activeInHierarchy_ = false;
        object->NotifyDeactivated();
    }
    if (GameObject* go = ref.Get()) NotifyDestroyed(*go);
    GameObject* go = ref.Get();
    if (!go) return;
    // The owning pointer is in the parent's children, or in the scene's roots when there is no
    // parent.
    auto& list = go->parent_ ? go->parent_->children_ : go->scene_->roots_;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == go; });
    if (it == list.end()) return;
    // Moved out before the erase, so the destructors run when the list is whole again.
    std::unique_ptr<GameObject> owned = std::move(*it);
    list.erase(it);
    owned.reset();
}

void Engine::ProcessDestroyQueue() {
    // Destruction notifications may destroy more; keep going until the queue is empty.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        // Taken as a batch: components queued by the callbacks below land in the emptied member
        // and wait for the next round.
        auto components = std::move(componentDestroyQueue_);
        componentDestroyQueue_.clear();
        for (auto& r : components) {
            Component* c = r.Get();
            if (!c) continue;
            GameObject& go = c->gameObject();
            if (auto* b = ComponentAs<Behaviour>(c)) {
                if (b->enableNotified_) CallOnDisable(*b);
                b->StopAllCoroutines();
                CancelInvokes(b, {});
                CallOnDestroy(*b);
            }
            // The callbacks may have destroyed the component, and its object with it; `go` must
            // not be touched in that case.
            if (!r.Get()) continue;
            auto it =
                std::find_if(go.components_.begin(), go.components_.end(), [&](const auto& p) { return p.get() == c; });
            if (it == go.components_.end()) continue;
            // Must come before the erase, which frees the component.
            registry_->Removed(*c);
            go.components_.erase(it);
        }
        auto objects = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& r : objects)
            if (GameObject* go = r.Get()) DestroyNow(go);
    }
}

}  // namespace engine
