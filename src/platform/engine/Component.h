// Components: the pieces of behaviour and data attached to a scene object.
#pragma once

#include <string>
#include <type_traits>

#include "platform/engine/Object.h"

namespace engine {

class GameObject;
class Transform;
class TypeInfo;

// Declares the reflection hooks of a component type. Put it first in the class body; define the
// type's fields and operations with PELLA_REFLECT in its source file.
#define PELLA_COMPONENT(Type, BaseType)                                                  \
public:                                                                                  \
    using Base = BaseType;                                                               \
    using Self = Type;                                                                   \
    static const ::engine::TypeInfo& StaticType();                                       \
    const ::engine::TypeInfo& GetType() const override { return StaticType(); }          \
                                                                                         \
private:                                                                                 \
    static void Reflect(::engine::TypeBuilder<Type>& t);                                 \
    friend class ::engine::TypeBuilder<Type>;                                            \
    friend const ::engine::TypeInfo& ::engine::RegisterComponentType<Type>(const char*); \
                                                                                         \
public:

template <class T>
class TypeBuilder;
class Component;

namespace detail {
// Whether the component's registered type is `type` or derives from it.
bool ComponentIsA(const Component& component, const TypeInfo& type);
}  // namespace detail

// The component as a T, or null. Types declared with PELLA_COMPONENT are told apart by their
// registered type, which is much cheaper than a dynamic_cast (the library compares type names as
// strings); interfaces and classes without the declaration still need the cast.
template <class T>
T* ComponentAs(Component* component) {
    if constexpr (requires { typename T::Self; }) {
        if constexpr (std::is_same_v<typename T::Self, T>)
            return detail::ComponentIsA(*component, T::StaticType()) ? static_cast<T*>(component) : nullptr;
        else
            return dynamic_cast<T*>(component);
    } else {
        return dynamic_cast<T*>(component);
    }
}
template <class T>
const T* ComponentAs(const Component* component) {
    return ComponentAs<T>(const_cast<Component*>(component));
}
template <class T>
const TypeInfo& RegisterComponentType(const char* name);

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    static const TypeInfo& StaticType();
    virtual const TypeInfo& GetType() const;

    // The owning object. A component never outlives it.
    GameObject& gameObject() const { return *gameObject_; }
    // False only for a component made outside an object (while a file is being checked).
    bool isAttached() const { return gameObject_ != nullptr; }
    Transform& transform() const;
    const std::string& name() const;

    template <class T>
    T* GetComponent() const;

private:
    friend class GameObject;
    GameObject* gameObject_ = nullptr;
};

}  // namespace engine
