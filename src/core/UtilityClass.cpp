/*
 * Starts scene loads, then the level inside the loaded scene, and resets transforms. SceneLoader
 * only begins the load and returns; its completion callback calls LoadLevel, which finds the
 * scene's LevelStarter and passes it the level number.
 */
#include "core/UtilityClass.h"

#include "core/LevelStarter.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/services/Toast.h"
#include "platform/ui/Localization.h"

using namespace engine;

namespace {
const ProgramText kLoadFailedToast{"toast.loadFailed", "The game could not load. The reason is in log.txt."};
constexpr float kLoadFailedToastSeconds = 6;
}  // namespace

void UtilityClass::SceneLoader(int sceneToLoad, int levelToLoad) {
    auto op = SceneManager::LoadSceneAsync(sceneToLoad);
    // The level number is captured by value because the callback can run after SceneLoader has
    // returned.
    op->OnCompleted([levelToLoad] { LoadLevel(levelToLoad); });
    // The log has the reason; the player, left on the loading screen, is at least told.
    op->OnFailed([] {
        if (auto* toast = Engine::Current().GetSystem<ToastService>())
            toast->Show(kLoadFailedToast(), kLoadFailedToastSeconds);
    });
}

void UtilityClass::LoadLevel(int num) {
    // Looked up on each call rather than kept, since a scene load replaces the objects a kept
    // pointer would refer to.
    LevelStarter* manager = FindObjectOfType<LevelStarter>();
    if (!manager) {
        LogError("level " + std::to_string(num) + " cannot start: the scene has no level manager");
        return;
    }
    manager->StartLevel(num);
}

void UtilityClass::ResetTransformWorld(Transform& transform) {
    // Scale is reset locally even in this world variant, so a parent's scale still applies: under
    // a parent scaled by 2 the object appears at 2.
    transform.SetLocalScale(Vector3::One());
    transform.SetPosition(Vector3::Zero());
    transform.SetRotation(Quaternion::Identity());
}

void UtilityClass::ResetTransformWorld(GameObject* object) {
    // A null object is ignored.
    if (object) ResetTransformWorld(object->transform());
}

void UtilityClass::ResetTransformLocal(Transform& transform) {
    transform.SetLocalScale(Vector3::One());
    transform.SetLocalPosition(Vector3::Zero());
    transform.SetLocalRotation(Quaternion::Identity());
}

void UtilityClass::ResetTransformLocal(GameObject* object) {
    if (object) ResetTransformLocal(object->transform());
}
