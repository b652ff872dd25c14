// UtilityClass: the scene loader through which every level change happens, and transform resets.
#pragma once

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

class UtilityClass {
public:
    // Loads scene `sceneToLoad` (replacing the loaded scenes) and, once it has loaded, builds level
    // `levelToLoad` through the level manager.
    static void SceneLoader(int sceneToLoad, int levelToLoad);
    static void LoadLevel(int num);

    // Scale one, world position zero, no world rotation.
    static void ResetTransformWorld(engine::Transform& transform);
    static void ResetTransformWorld(engine::GameObject* object);
    // Scale one, local position zero, no local rotation.
    static void ResetTransformLocal(engine::Transform& transform);
    static void ResetTransformLocal(engine::GameObject* object);
};
