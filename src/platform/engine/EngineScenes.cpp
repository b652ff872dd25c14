// Scene loading: one pending load, done at the end of the frame; the surviving objects' scene.
#include "platform/engine/Engine.h"

#include <algorithm>

#include "platform/engine/Log.h"
#include "platform/engine/SceneLoading.h"
#include "platform/engine/Statics.h"
#include "platform/engine/detail/SceneRevision.h"
#include "platform/engine/detail/Template.h"

namespace engine {

// Keeps the loaded scenes and replaces them on request. LoadSceneAsync only records the request;
// ProcessSceneLoad carries it out at the end of the frame, after the passes over behaviours. It
// reads the template, destroys the old objects, builds the new scene, raises sceneLoaded and then
// calls the request's own listeners. Objects marked to survive are moved to a separate scene that
// a load does not clear.
Scene& Engine::activeScene() {
    // Before the first load an empty scene is made on demand, so callers get a scene in every
    // case.
    if (scenes_.empty()) scenes_.push_back(std::make_unique<Scene>(-1, "Untitled"));
    return *scenes_.back();
}

std::vector<Scene*> Engine::loadedScenes() {
    std::vector<Scene*> out;
    for (auto& s : scenes_) out.push_back(s.get());
    out.push_back(ddol_.get());
    return out;
}

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(int buildIndex) {
    auto op = std::make_shared<AsyncOperation>();
    op->buildIndex_ = buildIndex;
    if (pendingLoad_) {
        // A later request replaces an earlier one of the same frame; the earlier never completes.
        LogWarning("scene " + std::to_string(pendingLoad_->buildIndex_) + " load replaced by scene " +
                   std::to_string(buildIndex));
    }
    pendingLoad_ = op;
    return op;
}

void Engine::ProcessSceneLoad() {
    if (!pendingLoad_) return;
    // Taken out first, so a load requested by a notification or listener below becomes the next
    // pending one and runs at the end of the following frame.
    std::shared_ptr<AsyncOperation> op = std::move(pendingLoad_);
    pendingLoad_.reset();
    // Loaded before anything is destroyed: when it fails, the current scenes stay as they are.
    auto tmpl = resources_.Load<Template>("scenes/" + std::to_string(op->buildIndex_));
    if (!tmpl) {
        op->error_ = "cannot load scene " + std::to_string(op->buildIndex_) + ": " + tmpl.error();
        LogError(op->error_);
        op->done_ = true;
        op->failed_ = true;
        for (auto& listener : std::vector<std::function<void()>>(std::move(op->failedListeners_))) listener();
        return;
    }
    // Unload: every object but the survivors goes, with its notifications.
    for (auto& scene : scenes_) {
        // A copy of the roots, because DestroyNow erases from the scene's own list.
        std::vector<Ref<GameObject>> roots;
        for (const auto& r : scene->roots_) roots.emplace_back(r.get());
        for (auto& r : roots)
            if (GameObject* go = r.Get()) DestroyNow(go);
    }
    scenes_.clear();
    // Drains what the old objects' notifications queued, before the new scene exists.
    ProcessDestroyQueue();
    SceneLoading::MarkScenesReplaced();
    // Added before it is filled, so code run while the objects are built gets this scene from
    // activeScene.
    scenes_.push_back(std::make_unique<Scene>(op->buildIndex_, "scene " + std::to_string(op->buildIndex_)));
    InstantiateInto(*tmpl.value(), *scenes_.back());
    SceneLoading::Raise(scenes_.back().get(), LoadSceneMode::Single);
    op->done_ = true;
    // Moved out, so a listener that touches the operation's list does not disturb the loop.
    auto listeners = std::move(op->completed_);
    for (auto& fn : listeners) fn();
}

void Engine::MarkDontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    // Only whole trees move, so marking a child makes its root and all the root's descendants
    // survive.
    GameObject* root = object;
    while (root->parent_) root = root->parent_;
    if (root->scene_ == ddol_.get()) return;
    Scene* from = root->scene_;
    auto it = std::find_if(from->roots_.begin(), from->roots_.end(), [&](const auto& p) { return p.get() == root; });
    if (it == from->roots_.end()) return;
    std::unique_ptr<GameObject> owned = std::move(*it);
    from->roots_.erase(it);
    detail::SceneRevision::OrderChanged();
    // Every object carries its own scene pointer, and DestroyNow finds a root's list through it,
    // so the whole tree is updated.
    std::function<void(GameObject&)> move = [&](GameObject& o) {
        o.scene_ = ddol_.get();
        for (const auto& c : o.children_) move(*c);
    };
    move(*owned);
    ddol_->roots_.push_back(std::move(owned));
}

// The list of scenes is a copy but the object lists are walked live, so fn must not add, move or
// destroy objects.
void Engine::ForEachObject(const std::function<void(GameObject&)>& fn) {
    std::function<void(GameObject&)> walk = [&](GameObject& go) {
        fn(go);
        for (const auto& c : go.children_) walk(*c);
    };
    for (Scene* s : loadedScenes())
        for (const auto& r : s->roots_) walk(*r);
}

namespace {
// A Static, so the reset at each engine's start and end covers its listeners.
Static<Signal<Scene*, LoadSceneMode>> sceneLoadedSignal{"SceneManager.sceneLoaded", {}};
}  // namespace

Sink<Scene*, LoadSceneMode> SceneLoading::sceneLoaded() { return sceneLoadedSignal->sink(); }

void SceneLoading::Raise(Scene* scene, LoadSceneMode mode) { sceneLoadedSignal->Emit(scene, mode); }

namespace {
// A plain variable, which the statics' reset does not touch: the count goes on rising from one
// engine to the next.
std::uint64_t replacedScenes = 1;
}  // namespace

std::uint64_t SceneLoading::scenesReplaced() { return replacedScenes; }
void SceneLoading::MarkScenesReplaced() { ++replacedScenes; }

GameObject* FindObjectByName(std::string_view name) {
    GameObject* found = nullptr;
    Engine::Current().ForEachObject([&](GameObject& go) {
        // The walk cannot stop early, so the check on `found` keeps the first match in scene order
        // when names repeat.
        if (!found && go.activeInHierarchy() && go.name() == name) found = &go;
    });
    return found;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    return Engine::Current().LoadSceneAsync(buildIndex);
}

// Not a pure query: when no scene is loaded, this creates the empty one.
Scene* SceneManager::GetActiveScene() { return &Engine::Current().activeScene(); }

void DontDestroyOnLoad(GameObject* object) { Engine::Current().MarkDontDestroyOnLoad(object); }

}  // namespace engine
