// The base of the gameplay scene's single-instance services: a static accessor that finds or
// makes the instance, and a creation step that removes duplicates.
#pragma once

#include <string>

#include "core/SingleInstance.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Statics.h"

template <class T>
class GenericSingletonClass : public engine::Behaviour {
public:
    // The registered T. Side effect: when there is none (or its object is gone) registers the
    // first active T of the loaded scenes, else makes a new object named after the type carrying a
    // new T with its configured fields empty, and registers that.
    static T& Instance() {
        if (T* registered = instance.get().Get()) return *registered;
        T* found = engine::FindObjectOfType<T>();
        if (!found) found = engine::GameObject::Create(T::StaticType().name)->template AddComponent<T>();
        instance = engine::Ref<T>(found);
        return *found;
    }
    // The registered instance without finding or making one.
    static T* RegisteredInstance() { return instance.get().Get(); }

    // Whether the registered instance's object survives scene loads; configured per instance.
    bool isDontDestroyable = true;

protected:
    void Awake() override { CreationStep(); }

    // Removes this object when another instance of T is registered and still exists; otherwise
    // registers this one. A service may extend it (calling this first) or replace it.
    virtual void CreationStep() {
        RegisterOrRemoveDuplicate(instance, static_cast<T*>(this),
                                  isDontDestroyable ? SurviveLoads::Yes : SurviveLoads::No);
    }

    static const char* StaticName() {
        static const std::string name = std::string(T::StaticType().name) + ".instance";
        return name.c_str();
    }
    static inline engine::Static<engine::Ref<T>> instance{StaticName(), {}};
};

// Registers the base's configured field for a service type: call from the type's reflection.
template <class T>
void ReflectSingleton(engine::TypeBuilder<T>& t) {
    t.Field("isDontDestroyable", static_cast<bool T::*>(&T::isDontDestroyable));
}
