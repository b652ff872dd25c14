/*
 * Keeps the tree of scene objects and tells behaviours when their effective active state changes.
 * Objects own their components and children through unique_ptr, while links to the parent and
 * scene are plain pointers, so moving an object means moving its unique_ptr between sibling lists
 * and then mending those links. RefreshActive is the one place where the effective state is
 * recomputed; creation, SetActive and SetParent call it once the links are in place. It can run
 * behaviour callbacks that re-enter this code, so the code after a callback reads state again
 * instead of relying on earlier checks.
 */
#include "platform/engine/GameObject.h"

#include <algorithm>
#include <cassert>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/detail/BehaviourList.h"
#include "platform/engine/detail/ComponentRegistry.h"
#include "platform/engine/detail/SceneRevision.h"

namespace engine {

GameObject::GameObject(std::string name, Scene* scene) : name_(std::move(name)), scene_(scene) {
    auto t = std::make_unique<Transform>();
    transform_ = t.get();
    t->gameObject_ = this;
    components_.push_back(std::move(t));
    // The transform is registered here because it does not pass through Attach. Without a current
    // engine this step is skipped, so the object can still be built.
    if (Engine* e = Engine::TryCurrent()) e->registry_->Added(*transform_);
}

GameObject::~GameObject() {
    // Children go before this object's components, and components in reverse order of addition.
    children_.clear();
    Engine* e = Engine::TryCurrent();
    // The transform was added first and so goes last. Each component leaves the registry while it
    // is still alive, since Removed takes a reference to it.
    while (!components_.empty()) {
        if (e) e->registry_->Removed(*components_.back());
        components_.pop_back();
    }
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
    Engine& engine = Engine::Current();
    // A child joins its parent's scene, even when another scene is the active one.
    Scene* scene = parent ? parent->gameObject().scene_ : &engine.activeScene();
    std::unique_ptr<GameObject> owned(new GameObject(std::move(name), scene));
    GameObject* go = owned.get();
    if (parent) {
        go->parent_ = &parent->gameObject();
        go->parent_->children_.push_back(std::move(owned));
    } else {
        scene->roots_.push_back(std::move(owned));
    }
    // The object starts with activeInHierarchy_ false and has to be linked first, since the result
    // depends on parent_. Under an inactive parent it simply stays inactive.
    go->RefreshActive();
    return go;
}

std::string GameObject::Path() const {
    std::string path = name_;
    // Built from the leaf upwards: "C", then "B/C", then "A/B/C".
    for (const GameObject* p = parent_; p; p = p->parent_) path = p->name_ + "/" + path;
    return path;
}

// Under an inactive parent only the switch is stored. Nothing is notified until the parent becomes
// active and its refresh reaches this object.
void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    activeSelf_ = value;
    RefreshActive();
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        LogError("layer " + std::to_string(layer) + " of '" + Path() + "' is outside 0..31");
        return;
    }
    layer_ = layer;
}

Component* GameObject::AddComponent(const TypeInfo& type) {
    // A type may lack a factory, as Component's own does: StaticType gives it only a name.
    if (!type.create) {
        LogError("cannot add a component of type " + type.name + " to '" + Path() + "'");
        return nullptr;
    }
    auto owned = type.create();
    Component* c = owned.get();
    Attach(std::move(owned));
    return c;
}

Component* GameObject::GetComponent(const TypeInfo& type) const {
    for (const auto& c : components_)
        if (c->GetType().IsA(type)) return c.get();
    return nullptr;
}

// On an inactive or dormant object the behaviour is only registered; its Awake waits for
// NotifyActivated. The raw pointer stays valid when components_ grows, because the vector moves
// the owners and not the components.
void GameObject::Attach(std::unique_ptr<Component> component) {
    component->gameObject_ = this;
    Component* c = component.get();
    components_.push_back(std::move(component));
    Engine::Current().registry_->Added(*c);
    if (auto* b = ComponentAs<Behaviour>(c)) {
        Engine::Current().RegisterBehaviour(b);
        if (activeInHierarchy_ && !dormant_) {
            Engine::CallAwake(*b);
            // Awake may have switched the object or the behaviour off, or already led to OnEnable
            // by toggling the object, so all three conditions are read afresh.
            if (activeInHierarchy_ && b->enabled_ && !b->enableNotified_) Engine::CallOnEnable(*b);
        }
    }
}

void GameObject::RefreshActive() {
    if (dormant_) return;
    bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
    bool now = parentActive && activeSelf_;
    // Ends the walk where nothing changes. When a parent goes off, a child that was active changes
    // and passes it on, but a child with its own switch off was inactive already, so its subtree
    // is not visited.
    if (now == activeInHierarchy_) return;
    // Stored before the notifications, because callbacks and the children's own refresh read it.
    activeInHierarchy_ = now;
    detail::SceneRevision::ContentsChanged();
    if (now)
        NotifyActivated();
    else
        NotifyDeactivated();
}

void GameObject::NotifyActivated() {
    // Parent first: this object's behaviours in order (each Awake then OnEnable), then children.
    // A notification may change the hierarchy; every step re-checks what it relies on.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        // An earlier callback switched the object off again, and that nested call has already done
        // the notifying. The loop goes by index because a callback may add components and
        // reallocate the vector.
        if (!activeInHierarchy_) return;
        auto* b = ComponentAs<Behaviour>(components_[i].get());
        if (!b) continue;
        if (!b->awoken_) Engine::CallAwake(*b);
        if (activeInHierarchy_ && b->enabled_ && !b->enableNotified_) Engine::CallOnEnable(*b);
    }
    // Callbacks may add, move or destroy children, so the walk uses a copy made of Refs. A child
    // that is gone or now has another parent is skipped.
    std::vector<Ref<GameObject>> kids;
    kids.reserve(children_.size());
    for (const auto& child : children_) kids.emplace_back(child.get());
    for (const auto& k : kids) {
        if (!activeInHierarchy_) return;
        GameObject* child = k.Get();
        if (child && child->parent_ == this) child->RefreshActive();
    }
}

void GameObject::NotifyDeactivated() {
    for (std::size_t i = 0; i < components_.size(); ++i) {
        if (activeInHierarchy_) return;
        auto* b = ComponentAs<Behaviour>(components_[i].get());
        if (!b) continue;
        if (b->enableNotified_) Engine::CallOnDisable(*b);
        // Also done for behaviours that had no OnDisable to hear, such as disabled ones. It comes
        // after OnDisable, so routines started there are stopped too.
        b->StopAllCoroutines();
    }
    std::vector<Ref<GameObject>> kids;
    kids.reserve(children_.size());
    for (const auto& child : children_) kids.emplace_back(child.get());
    for (const auto& k : kids) {
        if (activeInHierarchy_) return;
        GameObject* child = k.Get();
        if (child && child->parent_ == this) child->RefreshActive();
    }
}

void Destroy(GameObject* object) {
    if (object) Engine::Current().QueueDestroy(object);
}

void Destroy(Component* component) {
    if (component) Engine::Current().QueueDestroy(component);
}

void DestroyImmediate(GameObject* object) {
    if (object) Engine::Current().DestroyNow(object);
}

// ---------------------------------------------------------------------------------------------
// Component

Transform& Component::transform() const { return gameObject_->transform(); }
const std::string& Component::name() const { return gameObject_->name(); }

const TypeInfo& Component::GetType() const { return StaticType(); }

bool detail::ComponentIsA(const Component& component, const TypeInfo& type) { return component.GetType().IsA(type); }

const TypeInfo& Component::StaticType() {
    // A function-local static registers the type once, on first use, whatever the order of static
    // initialisers.
    static const TypeInfo& info = []() -> const TypeInfo& {
        static TypeInfo t;
        t.name = "Component";
        TypeRegistry::Get().Add(&t);
        return t;
    }();
    return info;
}

// ---------------------------------------------------------------------------------------------
// Transform

PELLA_REFLECT(Transform) {
    t.Property("localPosition", &Transform::localPosition, &Transform::SetLocalPosition);
    t.Property("localEulerAngles", &Transform::localEulerAngles, &Transform::SetLocalEulerAngles);
    t.Property("localScale", &Transform::localScale, &Transform::SetLocalScale);
}

Transform* Transform::parent() const {
    GameObject* p = gameObject().parent_;
    return p ? &p->transform() : nullptr;
}

int Transform::childCount() const { return static_cast<int>(gameObject().children_.size()); }

Transform* Transform::GetChild(int index) const {
    const auto& kids = gameObject().children_;
    if (index < 0 || index >= static_cast<int>(kids.size())) {
        LogError("child " + std::to_string(index) + " of '" + gameObject().Path() + "' does not exist");
        return nullptr;
    }
    return &kids[static_cast<std::size_t>(index)]->transform();
}

// Returns the list that owns the object, by reference, so callers can move owners in and out. The
// scene matters only for root objects.
std::vector<std::unique_ptr<GameObject>>& Transform::Siblings(Scene& scene, GameObject* parent) {
    return parent ? parent->children_ : scene.roots_;
}

int Transform::GetSiblingIndex() const {
    GameObject& go = gameObject();
    auto& list = Siblings(*go.scene_, go.parent_);
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == &go) return static_cast<int>(i);
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    GameObject& go = gameObject();
    auto& list = Siblings(*go.scene_, go.parent_);
    int from = GetSiblingIndex();
    // The index is the final position, counted after removal. Moving A to 2 in [A, B, C, D] leaves
    // [B, C, D] and gives [B, C, A, D]. Clamping to size - 1 keeps the insertion within the
    // shortened list, so a large index means last.
    int to = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    auto owned = std::move(list[static_cast<std::size_t>(from)]);
    list.erase(list.begin() + from);
    list.insert(list.begin() + to, std::move(owned));
    if (from != to) detail::SceneRevision::OrderChanged();
}

// "a/b" looks for child "a", then for "b" under it. The first match at each level is final: if two
// children are called "a" and only the second has "b", the result is null. An empty path gives
// this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view segment = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const Transform* next = nullptr;
        for (const auto& child : at->gameObject().children_) {
            if (child->name() == segment) {
                next = &child->transform();
                break;
            }
        }
        if (!next) return nullptr;
        at = next;
    }
    return const_cast<Transform*>(at);
}

Transform* Transform::root() {
    Transform* t = this;
    while (Transform* p = t->parent()) t = p;
    return t;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    GameObject& go = gameObject();
    GameObject* target = newParent ? &newParent->gameObject() : nullptr;
    if (target == go.parent_) return;
    // The walk starts at the target itself, so an object cannot become its own parent either. A
    // cycle would cut the subtree off from its scene and make every walk up the parents endless.
    for (GameObject* p = target; p; p = p->parent_) {
        if (p == &go) {
            LogError("cannot put '" + go.Path() + "' under its own descendant '" + target->Path() + "'");
            return;
        }
    }
    // Read while the old parent is still linked, since world values are derived through it.
    Vector3 worldPos = position();
    Quaternion worldRot = rotation();
    Vector3 worldScale = lossyScale();

    auto& from = Siblings(*go.scene_, go.parent_);
    auto it = std::find_if(from.begin(), from.end(), [&](const auto& p) { return p.get() == &go; });
    assert(it != from.end());
    // Holds the object alive while it is in neither list.
    std::unique_ptr<GameObject> owned = std::move(*it);
    from.erase(it);

    Scene* scene = target ? target->scene_ : go.scene_;
    go.parent_ = target;
    Changed(true);
    detail::SceneRevision::OrderChanged();
    auto& to = Siblings(*scene, target);
    to.push_back(std::move(owned));
    // The whole subtree has to follow into the new scene. Unparenting keeps the current scene.
    if (scene != go.scene_) {
        std::function<void(GameObject&)> move = [&](GameObject& o) {
            o.scene_ = scene;
            for (const auto& c : o.children_) move(*c);
        };
        move(go);
    }
    // Local values are solved against the new parent: world scale 6 under a parent scale of 2
    // becomes 3. On an axis where the parent's scale is 0 the world value is kept as it is.
    // Without this step the local values stay and the object shifts with its new parent.
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        Vector3 parentScale = newParent ? newParent->lossyScale() : Vector3::One();
        auto div = [](float a, float b) { return b != 0 ? a / b : a; };
        SetLocalScale(
            {div(worldScale.x, parentScale.x), div(worldScale.y, parentScale.y), div(worldScale.z, parentScale.z)});
    }
    // Last, so that callbacks see the object in its final place.
    go.RefreshActive();
}

const Transform::WorldFrame& Transform::worldFrame() const {
    // Only this transform's own count is compared, so a change to a parent must raise the counts
    // of its descendants as well.
    if (worldFrameCount_ == changeCount_) return worldFrame_;
    WorldFrame local{localRotation_ * Vector3{localScale_.x, 0, 0}, localRotation_ * Vector3{0, localScale_.y, 0},
                     localRotation_ * Vector3{0, 0, localScale_.z}, localPosition_};
    if (const Transform* pt = parent()) {
        const WorldFrame& above = pt->worldFrame();
        // Directions go through the parent's axes without its origin; only the origin adds it.
        // With a parent at x = 10 and scale 2, a child at x = 3 gets origin 10 + 6 = 16.
        auto linear = [&above](Vector3 v) { return above.x * v.x + above.y * v.y + above.z * v.z; };
        local = {linear(local.x), linear(local.y), linear(local.z), above.origin + linear(local.origin)};
    }
    worldFrame_ = local;
    worldFrameCount_ = changeCount_;
    return worldFrame_;
}

Vector3 Transform::TransformPoint(Vector3 p) const {
    Vector3 q = localPosition_ + localRotation_ * Vector3::Scale(localScale_, p);
    Transform* pt = parent();
    return pt ? pt->TransformPoint(q) : q;
}

// Undoes TransformPoint in reverse, outermost parent first, then offset, rotation and scale. With
// position 5 and scale 2, point 1 maps to 7 and back to (7 - 5) / 2 = 1. An axis scaled to 0 gives
// 0, as its coordinate cannot be recovered.
Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    Transform* pt = parent();
    Vector3 q = pt ? pt->InverseTransformPoint(world) : world;
    q = localRotation_.Inverse() * (q - localPosition_);
    auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    return {div(q.x, localScale_.x), div(q.y, localScale_.y), div(q.z, localScale_.z)};
}

Vector3 Transform::position() const {
    Transform* pt = parent();
    // localPosition_ is already in the parent's space, so this transform's own rotation and scale
    // play no part.
    return pt ? pt->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vector3 world) {
    Transform* pt = parent();
    SetLocalPosition(pt ? pt->InverseTransformPoint(world) : world);
}

Quaternion Transform::rotation() const {
    Transform* pt = parent();
    return pt ? pt->rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(Quaternion world) {
    Transform* pt = parent();
    // World rotation is parent * local, so the parent's inverse goes on the left.
    SetLocalRotation(pt ? pt->rotation().Inverse() * world : world);
}

// Multiplies axis by axis and ignores rotation, so it is not exact when a rotated child sits under
// unevenly scaled parents.
Vector3 Transform::lossyScale() const {
    Transform* pt = parent();
    return pt ? Vector3::Scale(pt->lossyScale(), localScale_) : localScale_;
}

}  // namespace engine
