#include "platform/engine/detail/ComponentRegistry.h"

#include <algorithm>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/engine/detail/SceneRevision.h"

namespace engine::detail {

namespace {

template <class Items>
std::uint32_t IndexIn(const Items& items, const void* item) {
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].get() == item) return static_cast<std::uint32_t>(i);
    return static_cast<std::uint32_t>(items.size());
}

// Compared as a sequence, the key of a component puts it where a depth-first walk of the scenes
// meets it: the scene, then the index of each object from the root down (plus one), then 0 and
// the component's index, so an object's components come before its children's.
std::vector<std::uint32_t> SceneOrderKey(const Component& c, const std::vector<Scene*>& scenes) {
    std::vector<std::uint32_t> key;
    const GameObject& go = c.gameObject();
    key.push_back(IndexIn(go.components(), &c));
    key.push_back(0);
    const GameObject* o = &go;
    for (; o->parent(); o = o->parent()) key.push_back(IndexIn(o->parent()->children(), o) + 1);
    const Scene* scene = o->scene();
    key.push_back(scene ? IndexIn(scene->roots(), o) + 1 : 0);
    const auto at = std::find(scenes.begin(), scenes.end(), scene);
    key.push_back(static_cast<std::uint32_t>(at - scenes.begin()));
    std::reverse(key.begin(), key.end());
    return key;
}

}  // namespace

ComponentRegistry::List& ComponentRegistry::ListOf(const std::type_info& type, bool (*matches)(const Component&)) {
    auto it = lists_.find(&type);
    if (it != lists_.end()) return *it->second;
    auto list = std::make_unique<List>();
    list->matches = matches;
    engine_.ForEachObject([&](GameObject& go) {
        for (const auto& c : go.components())
            if (matches(*c)) list->items.push_back(c.get());
    });
    list->orderedAt = SceneRevision::order();
    // Every class has a new list to be sorted into.
    listsOfClass_.clear();
    return *lists_.emplace(&type, std::move(list)).first->second;
}

const std::vector<ComponentRegistry::List*>& ComponentRegistry::ListsFor(const Component& component) {
    const std::type_info* type = &typeid(component);
    auto it = listsOfClass_.find(type);
    if (it != listsOfClass_.end()) return it->second;
    std::vector<List*> lists;
    for (const auto& [key, list] : lists_)
        if (list->matches(component)) lists.push_back(list.get());
    return listsOfClass_.emplace(type, std::move(lists)).first->second;
}

void ComponentRegistry::Added(Component& component) {
    SceneRevision::ContentsChanged();
    for (List* list : ListsFor(component)) {
        list->items.push_back(&component);
        list->ordered = false;
    }
}

void ComponentRegistry::Removed(Component& component) {
    SceneRevision::ContentsChanged();
    for (List* list : ListsFor(component)) {
        // Erased in place: what remains keeps its order.
        auto it = std::find(list->items.begin(), list->items.end(), &component);
        if (it != list->items.end()) list->items.erase(it);
    }
}

const std::vector<Component*>& ComponentRegistry::Ordered(List& list) {
    if (list.ordered && list.orderedAt == SceneRevision::order()) return list.items;
    const std::vector<Scene*> scenes = engine_.loadedScenes();
    std::vector<std::pair<std::vector<std::uint32_t>, Component*>> keyed;
    keyed.reserve(list.items.size());
    for (Component* c : list.items) keyed.emplace_back(SceneOrderKey(*c, scenes), c);
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < keyed.size(); ++i) list.items[i] = keyed[i].second;
    list.ordered = true;
    list.orderedAt = SceneRevision::order();
    return list.items;
}

}  // namespace engine::detail
