// Scene objects: a name, an active switch, a layer, a transform and an ordered list of components.
// Each object owns its components and its children; its scene owns it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/engine/detail/SmallObjectPool.h"

namespace engine {

class Scene;
class Behaviour;

class GameObject final : public Object {
public:
    PELLA_POOLED_ALLOCATION(::engine::detail::SmallObjectPool::Own<GameObject>())

    // Makes an active object at the root of the active scene, or under `parent`.
    static GameObject* Create(std::string name, Transform* parent = nullptr);

    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    bool activeSelf() const { return activeSelf_; }
    // Its own switch and all its parents'.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool value);
    int layer() const { return layer_; }
    void SetLayer(int layer);
    Transform& transform() const { return *transform_; }
    Scene* scene() const { return scene_; }
    // Destroy() was called on it or on one of its parents; it goes at the end of the frame.
    bool IsBeingDestroyed() const { return destroyPending_; }
    // "Root/Child/Name".
    std::string Path() const;

    template <class T>
    T* AddComponent() {
        auto owned = std::make_unique<T>();
        T* c = owned.get();
        Attach(std::move(owned));
        return c;
    }
    Component* AddComponent(const TypeInfo& type);

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = ComponentAs<T>(c.get())) return t;
        return nullptr;
    }
    Component* GetComponent(const TypeInfo& type) const;
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = ComponentAs<T>(c.get())) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (const auto& child : children_)
            if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (const auto& c : components_)
            if (auto* t = ComponentAs<T>(c.get())) out.push_back(t);
        for (const auto& child : children_) child->GetComponentsInChildren<T>(out, includeInactive);
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    GameObject* parent() const { return parent_; }

private:
    friend class Engine;
    friend class Transform;
    friend class SceneBuilder;

    GameObject(std::string name, Scene* scene);
    void Attach(std::unique_ptr<Component> component);
    // Re-evaluates activeInHierarchy for this subtree and runs the notifications it implies.
    void RefreshActive();
    void NotifyActivated();
    void NotifyDeactivated();

    std::string name_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyPending_ = false;
    // While a template is being built its objects stay dormant (no notifications) until the whole
    // tree exists and every field is set.
    bool dormant_ = false;
    int layer_ = 0;
    Scene* scene_ = nullptr;
    GameObject* parent_ = nullptr;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<GameObject>> children_;
};

template <class T>
T* Component::GetComponent() const {
    return gameObject().GetComponent<T>();
}

// Destroys the object (with its children and components) at the end of this frame.
void Destroy(GameObject* object);
void Destroy(Component* component);
// Destroys at once. For tools and tests; game code uses Destroy.
void DestroyImmediate(GameObject* object);

}  // namespace engine
