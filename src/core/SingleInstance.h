// The creation step shared by the game's single-instance services: the first instance registers
// itself; a later one, while the first still exists, removes its own object.
#pragma once

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Statics.h"

enum class SurviveLoads { No, Yes };

// True when `self` is now the registered instance; false when it removed its own object.
template <class T>
bool RegisterOrRemoveDuplicate(engine::Static<engine::Ref<T>>& registry, T* self, SurviveLoads survive) {
    T* registered = registry.get().Get();
    if (registered && registered != self) {
        engine::Destroy(&self->gameObject());
        return false;
    }
    registry = engine::Ref<T>(self);
    if (survive == SurviveLoads::Yes) engine::DontDestroyOnLoad(&self->gameObject());
    return true;
}
