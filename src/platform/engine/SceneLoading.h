// The notification that a scene has been loaded, for components that must redo work once a scene
// is built (such as merging baked lighting).
#pragma once

#include <cstdint>

#include "platform/engine/Signal.h"

namespace engine {

class Scene;

enum class LoadSceneMode { Single = 0, Additive = 1 };

class SceneLoading {
public:
    SceneLoading() = delete;
    // Raised when a loaded scene has been built (its objects awake and enabled), before the load's
    // completion listeners run and before its objects start.
    static Sink<Scene*, LoadSceneMode> sceneLoaded();
    // Called by the scene loader once a scene is built; a test may stand in for the loader.
    static void Raise(Scene* scene, LoadSceneMode mode);

    // Moves on whenever a single-mode load has removed the loaded scenes, before the next one is
    // built. Settings that belong to the loaded scene (its baked lighting) note it when they are
    // set and are gone once it has moved on. It only ever grows, across engines too.
    static std::uint64_t scenesReplaced();
    // Called by the scene loader once the previous scenes are gone.
    static void MarkScenesReplaced();
};

}  // namespace engine
