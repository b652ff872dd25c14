#include "platform/engine/Engine.h"

#include <algorithm>
#include <cassert>

#include "platform/engine/FileLayer.h"
#include "platform/engine/Log.h"
#include "platform/engine/PrefStore.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/SceneLoading.h"
#include "platform/engine/Signal.h"
#include "platform/engine/Statics.h"
#include "platform/engine/Template.h"
#include "platform/engine/detail/RoutineContext.h"

namespace engine {

Engine::Engine(EngineOptions options)
    : frameClock_(std::move(options.frameClock)),
      wallClock_(std::move(options.wallClock)),
      resources_(std::move(options.assetsDir)),
      files_(std::move(options.files)),
      prefs_(std::move(options.prefs)),
      headless_(options.headless),
      seed_(options.seed) {
    assert(!current_ && "only one engine runs at a time");
    current_ = this;
    ObjectTable::SetCurrent(&table_);
    StaticRegistry::Get().ResetAll();
    if (!frameClock_) frameClock_ = std::make_unique<FixedStepClock>();
    if (!wallClock_) wallClock_ = std::make_unique<SystemWallClock>();
    if (!prefs_) prefs_ = std::make_unique<PrefStore>();
    app_.opener = options.urlOpener ? std::move(options.urlOpener) : std::make_unique<RecordingUrlOpener>();
    ddol_ = std::make_unique<Scene>(-1, "DontDestroyOnLoad");
}

Engine::~Engine() {
    // Teardown runs no notifications: the quit path is where the game hears that it ends.
    systems_.clear();
    systemIndex_.clear();
    invokes_.clear();
    routineOwners_.clear();
    scenes_.clear();
    ddol_.reset();
    StaticRegistry::Get().ResetAll();
    ObjectTable::SetCurrent(nullptr);
    current_ = nullptr;
}

Engine& Engine::Current() {
    assert(current_ && "no engine is running");
    return *current_;
}

// ---------------------------------------------------------------------------------------------
// The frame

void Engine::RunFrame() {
    double dt = frameClock_->NextFrameSeconds();
    time_.unscaledDeltaTime = dt;
    time_.deltaTime = dt * time_.timeScale;
    time_.unscaledTime += dt;
    time_.time += time_.deltaTime;
    ++time_.frameCount;
    LogSinks::Get().SetFrame(time_.frameCount);
    wallClock_->Advance(dt);
    input_.BeginFrame();

    for (auto& s : systems_) s->EarlyUpdate();
    StartPass();
    UpdatePass();
    RoutinePass();
    InvokePass();
    for (auto& s : systems_) s->Update();
    LateUpdatePass();
    for (auto& s : systems_) s->LateUpdate();

    ProcessDestroyQueue();
    ProcessSceneLoad();
    CompactBehaviours();
    for (auto& s : systems_) s->EndOfFrame();
    Autosave();
}

// A desktop program can be killed or lose power at any moment, not only pause and quit as a phone
// app does, so what changed in the preferences reaches the disk within a few seconds of play.
void Engine::Autosave() {
    if (!prefs_->dirty() || time_.unscaledTime < nextAutosave_) return;
    // After a failed write (it logged why) the next try waits longer, so a read-only disk does not
    // fill the log.
    nextAutosave_ = time_.unscaledTime + (prefs_->Flush() ? kAutosaveSeconds : kAutosaveRetrySeconds);
}

void Engine::RunFrames(int count) {
    for (int i = 0; i < count; ++i) RunFrame();
}

template <class Fn>
void Engine::ForEachBehaviour(Fn fn) {
    // Behaviours added during the pass wait for the next frame; removed ones leave a null.
    std::size_t n = behaviours_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Behaviour* b = behaviours_[i];
        if (b) fn(*b);
    }
}

void Engine::StartPass() {
    ForEachBehaviour([](Behaviour& b) {
        if (!b.started_ && b.awoken_ && b.isActiveAndEnabled()) {
            b.started_ = true;
            b.Start();
        }
    });
}

void Engine::UpdatePass() {
    ForEachBehaviour([](Behaviour& b) {
        if (b.started_ && b.isActiveAndEnabled()) b.Update();
    });
}

void Engine::LateUpdatePass() {
    ForEachBehaviour([](Behaviour& b) {
        if (b.started_ && b.isActiveAndEnabled()) b.LateUpdate();
    });
}

void Engine::RoutinePass() {
    const double now = time_.time;
    const std::uint64_t frame = time_.frameCount;
    std::vector<Ref<Behaviour>> owners = routineOwners_;
    for (const Ref<Behaviour>& ref : owners) {
        Behaviour* b = ref.Get();
        if (!b) continue;
        std::vector<RoutineId> ready;
        for (const auto& r : b->routines_)
            if (r.routine.Ready(now, frame)) ready.push_back(r.id);
        for (RoutineId id : ready) {
            b = ref.Get();
            if (!b || !b->gameObject().activeInHierarchy()) break;
            auto it =
                std::find_if(b->routines_.begin(), b->routines_.end(), [id](const auto& r) { return r.id == id; });
            if (it == b->routines_.end()) continue;  // stopped by an earlier one this frame
            // Out of the list while it runs, so nothing it does can destroy its own frame.
            Routine routine = std::move(it->routine);
            b->routines_.erase(it);
            bool stopped = detail::RoutineContext::Run(b, id, routine);
            b = ref.Get();
            if (b && !stopped && !routine.Done() && b->gameObject().activeInHierarchy())
                b->routines_.push_back({id, std::move(routine)});
        }
    }
    std::erase_if(routineOwners_, [](const Ref<Behaviour>& r) {
        Behaviour* b = r.Get();
        return !b || b->routines_.empty();
    });
}

void Engine::TrackRoutines(Behaviour* owner) {
    Ref<Behaviour> ref(owner);
    if (std::find(routineOwners_.begin(), routineOwners_.end(), ref) == routineOwners_.end())
        routineOwners_.push_back(ref);
}

void Engine::AddInvoke(Behaviour* target, std::string operation, double seconds) {
    invokes_.push_back({Ref<Behaviour>(target), std::move(operation), time_.time + seconds, ++invokeOrder_});
}

void Engine::CancelInvokes(const Behaviour* target, std::string_view operation) {
    std::erase_if(invokes_, [&](const PendingInvoke& p) {
        return p.target.Get() == target && (operation.empty() || p.operation == operation);
    });
}

bool Engine::HasInvoke(const Behaviour* target, std::string_view operation) const {
    return std::any_of(invokes_.begin(), invokes_.end(), [&](const PendingInvoke& p) {
        return p.target.Get() == target && (operation.empty() || p.operation == operation);
    });
}

void Engine::InvokePass() {
    const double now = time_.time + 1e-9;
    std::vector<PendingInvoke> due;
    for (auto it = invokes_.begin(); it != invokes_.end();) {
        if (it->due <= now) {
            due.push_back(std::move(*it));
            it = invokes_.erase(it);
        } else {
            ++it;
        }
    }
    std::sort(due.begin(), due.end(), [](const PendingInvoke& a, const PendingInvoke& b) {
        return std::tie(a.due, a.order) < std::tie(b.due, b.order);
    });
    for (const PendingInvoke& p : due) {
        if (Behaviour* b = p.target.Get()) CallOperation(*b, p.operation);
    }
}

// ---------------------------------------------------------------------------------------------
// Behaviours and lifecycle

void Engine::RegisterBehaviour(Behaviour* b) {
    b->registryIndex_ = behaviours_.size();
    behaviours_.push_back(b);
}

void Engine::UnregisterBehaviour(Behaviour* b) {
    if (b->registryIndex_ < behaviours_.size() && behaviours_[b->registryIndex_] == b) {
        behaviours_[b->registryIndex_] = nullptr;
        behavioursDirty_ = true;
    }
}

void Engine::CompactBehaviours() {
    if (!behavioursDirty_) return;
    std::size_t out = 0;
    for (Behaviour* b : behaviours_) {
        if (!b) continue;
        b->registryIndex_ = out;
        behaviours_[out++] = b;
    }
    behaviours_.resize(out);
    behavioursDirty_ = false;
}

void Engine::CallAwake(Behaviour& b) {
    b.awoken_ = true;
    b.Awake();
}

void Engine::CallOnEnable(Behaviour& b) {
    b.enableNotified_ = true;
    b.OnEnable();
}

void Engine::CallOnDisable(Behaviour& b) {
    b.enableNotified_ = false;
    b.OnDisable();
}

void Engine::CallOnDestroy(Behaviour& b) {
    if (b.awoken_) b.OnDestroy();
}

void Engine::SetPaused(bool paused) {
    if (app_.paused == paused) return;
    app_.paused = paused;
    std::vector<Ref<Behaviour>> all;
    ForEachBehaviour([&](Behaviour& b) { all.emplace_back(&b); });
    for (auto& r : all)
        if (Behaviour* b = r.Get(); b && b->awoken_ && b->gameObject().activeInHierarchy())
            b->OnApplicationPause(paused);
    for (auto& s : systems_) s->OnApplicationPause(paused);
    if (paused) prefs_->Flush();
}

void Engine::TakeQuitPath() {
    if (quitTaken_) return;
    quitTaken_ = true;
    app_.quitRequested = true;
    std::vector<Ref<Behaviour>> all;
    ForEachBehaviour([&](Behaviour& b) { all.emplace_back(&b); });
    for (auto& r : all)
        if (Behaviour* b = r.Get(); b && b->awoken_ && b->gameObject().activeInHierarchy()) b->OnApplicationQuit();
    prefs_->Flush();
}

// ---------------------------------------------------------------------------------------------
// Scenes

Scene& Engine::activeScene() {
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
    std::shared_ptr<AsyncOperation> op = std::move(pendingLoad_);
    pendingLoad_.reset();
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
        std::vector<Ref<GameObject>> roots;
        for (const auto& r : scene->roots_) roots.emplace_back(r.get());
        for (auto& r : roots)
            if (GameObject* go = r.Get()) DestroyNow(go);
    }
    scenes_.clear();
    ProcessDestroyQueue();
    scenes_.push_back(std::make_unique<Scene>(op->buildIndex_, "scene " + std::to_string(op->buildIndex_)));
    InstantiateInto(*tmpl.value(), *scenes_.back());
    SceneLoading::sceneLoaded().Emit(scenes_.back().get(), LoadSceneMode::Single);
    op->done_ = true;
    auto listeners = std::move(op->completed_);
    for (auto& fn : listeners) fn();
}

void Engine::MarkDontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    GameObject* root = object;
    while (root->parent_) root = root->parent_;
    if (root->scene_ == ddol_.get()) return;
    Scene* from = root->scene_;
    auto it = std::find_if(from->roots_.begin(), from->roots_.end(), [&](const auto& p) { return p.get() == root; });
    if (it == from->roots_.end()) return;
    std::unique_ptr<GameObject> owned = std::move(*it);
    from->roots_.erase(it);
    std::function<void(GameObject&)> move = [&](GameObject& o) {
        o.scene_ = ddol_.get();
        for (const auto& c : o.children_) move(*c);
    };
    move(*owned);
    ddol_->roots_.push_back(std::move(owned));
}

void Engine::ForEachObject(const std::function<void(GameObject&)>& fn) {
    std::function<void(GameObject&)> walk = [&](GameObject& go) {
        fn(go);
        for (const auto& c : go.children_) walk(*c);
    };
    for (Scene* s : loadedScenes())
        for (const auto& r : s->roots_) walk(*r);
}

GameObject* FindObjectByName(std::string_view name) {
    GameObject* found = nullptr;
    Engine::Current().ForEachObject([&](GameObject& go) {
        if (!found && go.activeInHierarchy() && go.name() == name) found = &go;
    });
    return found;
}

namespace {
Static<Signal<Scene*, LoadSceneMode>> sceneLoadedSignal{"SceneManager.sceneLoaded", {}};
}  // namespace

Signal<Scene*, LoadSceneMode>& SceneLoading::sceneLoaded() { return sceneLoadedSignal.get(); }

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    return Engine::Current().LoadSceneAsync(buildIndex);
}

Scene* SceneManager::GetActiveScene() { return &Engine::Current().activeScene(); }

void DontDestroyOnLoad(GameObject* object) { Engine::Current().MarkDontDestroyOnLoad(object); }

// ---------------------------------------------------------------------------------------------
// Destruction

void Engine::QueueDestroy(GameObject* object) {
    if (object->destroyPending_) return;
    std::function<void(GameObject&)> mark = [&](GameObject& o) {
        o.destroyPending_ = true;
        for (const auto& c : o.children_) mark(*c);
    };
    mark(*object);
    destroyQueue_.emplace_back(object);
}

void Engine::QueueDestroy(Component* component) {
    if (dynamic_cast<Transform*>(component)) {
        LogError("a transform cannot be destroyed; destroy its object instead");
        return;
    }
    componentDestroyQueue_.emplace_back(component);
}

namespace {
void NotifyDestroyed(GameObject& go) {
    // Children first, then this object's components in reverse order.
    std::vector<Ref<GameObject>> kids;
    for (const auto& c : go.children()) kids.emplace_back(c.get());
    for (auto& k : kids)
        if (GameObject* c = k.Get()) NotifyDestroyed(*c);
    for (std::size_t i = go.components().size(); i-- > 0;) {
        if (i >= go.components().size()) continue;
        if (auto* b = dynamic_cast<Behaviour*>(go.components()[i].get())) {
            b->StopAllCoroutines();
            Engine::Current().CancelInvokes(b, {});
            Engine::CallOnDestroy(*b);
        }
    }
}
}  // namespace

void Engine::DestroyNow(GameObject* object) {
    Ref<GameObject> ref(object);
    object->destroyPending_ = true;
    if (object->activeInHierarchy_) {
        object->activeInHierarchy_ = false;
        object->NotifyDeactivated();
    }
    if (GameObject* go = ref.Get()) NotifyDestroyed(*go);
    GameObject* go = ref.Get();
    if (!go) return;
    auto& list = go->parent_ ? go->parent_->children_ : go->scene_->roots_;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == go; });
    if (it == list.end()) return;
    std::unique_ptr<GameObject> owned = std::move(*it);
    list.erase(it);
    owned.reset();
}

void Engine::ProcessDestroyQueue() {
    // Destruction notifications may destroy more; keep going until the queue is empty.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        auto components = std::move(componentDestroyQueue_);
        componentDestroyQueue_.clear();
        for (auto& r : components) {
            Component* c = r.Get();
            if (!c) continue;
            GameObject& go = c->gameObject();
            if (auto* b = dynamic_cast<Behaviour*>(c)) {
                if (b->enableNotified_) CallOnDisable(*b);
                b->StopAllCoroutines();
                CancelInvokes(b, {});
                CallOnDestroy(*b);
            }
            if (!r.Get()) continue;
            auto it =
                std::find_if(go.components_.begin(), go.components_.end(), [&](const auto& p) { return p.get() == c; });
            if (it != go.components_.end()) go.components_.erase(it);
        }
        auto objects = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& r : objects)
            if (GameObject* go = r.Get()) DestroyNow(go);
    }
}

}  // namespace engine
