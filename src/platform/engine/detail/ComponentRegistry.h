// The components of the loaded scenes by type, for the scene-wide searches (FindObjectsOfType):
// one list per type that has been searched for, kept up to date as components are added and
// destroyed, and put back in scene order only after the hierarchy changed. A search reads its
// list instead of casting its way through every component of every scene.
//
// A list holds every live component that is a T (its own type, a base class or an interface of
// its class), on active objects or not; the search filters by activity. The first search for a
// type builds its list from the scenes once; from then on each component added is tested once
// per class, not once per search.
#pragma once

#include <cstdint>
#include <memory>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace engine {

class Component;
class Engine;

namespace detail {

class ComponentRegistry {
public:
    explicit ComponentRegistry(Engine& engine) : engine_(engine) {}

    // Scene order: scene by scene (the loaded scenes, then the surviving objects' scene), depth
    // first, an object's components in their order before its children. Valid until the next
    // component is added or destroyed.
    // `matches` tells whether a component is of `type`, one function per type.
    const std::vector<Component*>& InSceneOrder(const std::type_info& type, bool (*matches)(const Component&)) {
        return Ordered(ListOf(type, matches));
    }

    // Called with the component's full type still intact: after it is attached to its object,
    // and before it is destroyed.
    void Added(Component& component);
    void Removed(Component& component);

private:
    struct List {
        bool (*matches)(const Component&) = nullptr;
        std::vector<Component*> items;
        bool ordered = true;
        std::uint64_t orderedAt = 0;  // SceneRevision::order() when last sorted
    };

    List& ListOf(const std::type_info& type, bool (*matches)(const Component&));
    const std::vector<Component*>& Ordered(List& list);
    // The lists a component of this class belongs in, worked out once per class.
    const std::vector<List*>& ListsFor(const Component& component);

    Engine& engine_;
    // Keyed by the address of the type's type_info: cheaper than its name, and should a type have
    // two, it merely gets two lists.
    std::unordered_map<const std::type_info*, std::unique_ptr<List>> lists_;
    std::unordered_map<const std::type_info*, std::vector<List*>> listsOfClass_;
};

}  // namespace detail
}  // namespace engine
