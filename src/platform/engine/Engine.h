// One running instance of the engine: the object table, the scenes, time, input, the application
// state, the resource cache, the preference store and the systems. It steps the frame:
//
//   1. clocks advance (both clocks are injected: fixed steps headless, real time in a window); the
//      input of the frame is applied; systems' EarlyUpdate
//   2. Start for behaviours that have not started; Update
//   3. routines resume; delayed calls that are due run; systems' Update (tweens, timelines, audio)
//   4. LateUpdate; systems' LateUpdate (cameras)
//   5. end of frame: pending destruction, then a requested scene load (old objects destroyed, the
//      new scene built, its Awake/OnEnable run, then the load's completion listeners), systems'
//      EndOfFrame (drawing)
//
// Exactly one engine runs at a time; every test makes its own, which resets every static.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/EngineSystem.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Object.h"
#include "platform/engine/PrefStore.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"

namespace engine {

// The engine's own machinery, complete only in its sources.
class FileLayer;
namespace detail {
struct BehaviourLists;
class ComponentRegistry;
}  // namespace detail

// The first component that is a T (a component type, a base class or an interface of its class)
// on an active object of any loaded scene, the surviving objects included, in scene order (scene
// by scene, depth first, an object's components before its children's); null when there is none.
template <class T>
T* FindObjectOfType(bool includeInactive = false);
// Every such component, in scene order.
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false);

// Made and destroyed in the engine's sources, so the file layer may stay a declaration here.
struct EngineOptions {
    EngineOptions();
    ~EngineOptions();
    EngineOptions(EngineOptions&&) noexcept;
    EngineOptions& operator=(EngineOptions&&) noexcept;

    std::filesystem::path assetsDir;
    std::unique_ptr<FrameClock> frameClock;  // default: fixed 1/60 s steps
    std::unique_ptr<WallClock> wallClock;    // default: the system's clock
    std::unique_ptr<FileLayer> files;        // what `prefs` reads and writes through; kept alive
    std::unique_ptr<PrefStore> prefs;        // default: in memory only
    std::unique_ptr<UrlOpener> urlOpener;    // default: recorded, not opened
    bool headless = true;
    std::uint64_t seed = 0;
};

class Engine {
public:
    explicit Engine(EngineOptions options);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static Engine* TryCurrent() { return current_; }

    void RunFrame();
    void RunFrames(int count);

    // A changed preference store is written at the end of the first frame by which this much
    // unscaled time has passed since the last autosave (or the start); after a failed write the
    // next try waits the longer time.
    static constexpr double kAutosaveSeconds = 2, kAutosaveRetrySeconds = 30;

    // The application going to the background (true) or coming back (false): every awake
    // behaviour hears it; going to the background flushes the preference store.
    void SetPaused(bool paused);
    // The quit path: every awake behaviour hears OnApplicationQuit, then the preference store is
    // flushed. Runs once; later calls do nothing.
    void TakeQuitPath();
    bool quitRequested() const { return app_.quitRequested; }
    bool quitTaken() const { return quitTaken_; }

    TimeState& time() { return time_; }
    FrameClock& frameClock() { return *frameClock_; }
    WallClock& wallClock() { return *wallClock_; }
    void SetWallClock(std::unique_ptr<WallClock> clock) { wallClock_ = std::move(clock); }
    InputState& input() { return input_; }
    ApplicationState& application() { return app_; }
    ResourceCache& resources() { return resources_; }
    PrefStore& prefs() { return *prefs_; }
    bool headless() const { return headless_; }
    std::uint64_t seed() const { return seed_; }
    ObjectTable& objects() { return table_; }

    // Systems, one per type, owned by the engine and stepped in the order they were added.
    template <class T>
    T& AddSystem(std::unique_ptr<T> system) {
        T& ref = *system;
        systemIndex_[std::type_index(typeid(T))] = system.get();
        systems_.push_back(std::move(system));
        return ref;
    }
    const std::vector<std::unique_ptr<EngineSystem>>& systems() const { return systems_; }
    template <class T>
    T* GetSystem() const {
        auto it = systemIndex_.find(std::type_index(typeid(T)));
        return it == systemIndex_.end() ? nullptr : static_cast<T*>(it->second);
    }

    // Scenes.
    Scene& activeScene();
    Scene& dontDestroyOnLoadScene() { return *ddol_; }
    std::vector<Scene*> loadedScenes();  // the loaded scenes, then the surviving objects' scene
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    // Calls fn for every object of every scene, parents before children, in order.
    void ForEachObject(const std::function<void(GameObject&)>& fn);

private:
    // What objects, behaviours and the scene functions reach the engine through; a game class
    // sees none of it.
    friend class Behaviour;
    friend class GameObject;
    friend void Destroy(GameObject* object);
    friend void Destroy(Component* component);
    friend void DestroyImmediate(GameObject* object);
    friend void DontDestroyOnLoad(GameObject* object);
    template <class T>
    friend T* FindObjectOfType(bool includeInactive);
    template <class T>
    friend std::vector<T*> FindObjectsOfType(bool includeInactive);

    void MarkDontDestroyOnLoad(GameObject* object);

    // Destruction.
    void QueueDestroy(GameObject* object);
    void QueueDestroy(Component* component);
    void DestroyNow(GameObject* object);
    // OnDestroy for the object's tree, children first; its routines and delayed calls end.
    void NotifyDestroyed(GameObject& go);

    // Routines and delayed calls.
    void TrackRoutines(Behaviour* owner);
    void AddInvoke(Behaviour* target, std::string operation, double seconds);
    void CancelInvokes(const Behaviour* target, std::string_view operation);  // empty: all
    bool HasInvoke(const Behaviour* target, std::string_view operation) const;

    // The behaviour registry, and the frame lists: who waits to start (awake, enabled, not
    // started), who has an Update and who a LateUpdate (started and enabled). Membership follows
    // from the behaviour's flags; whatever changes one of them calls SyncFrameLists.
    void RegisterBehaviour(Behaviour* b);
    void UnregisterBehaviour(Behaviour* b);
    void SyncFrameLists(Behaviour& b, bool gone = false);

    // Lifecycle calls, in one place so the order is written once.
    static void CallAwake(Behaviour& b);
    static void CallOnEnable(Behaviour& b);
    static void CallOnDisable(Behaviour& b);
    static void CallOnDestroy(Behaviour& b);

    void StartPass();
    void UpdatePass();
    void LateUpdatePass();
    void RoutinePass();
    void InvokePass();
    void ProcessDestroyQueue();
    void ProcessSceneLoad();
    void Autosave();
    // Every registered behaviour; those registered during the walk wait for the next one.
    template <class Fn>
    void ForEachBehaviour(Fn fn);
    // The components that are a type (tested by `matches`) in scene order, for the searches.
    static const std::vector<Component*>& InSceneOrder(const std::type_info& type, bool (*matches)(const Component&));

    // The object table must outlive every object: it is declared first.
    ObjectTable table_;
    // Outlives the scenes too: their objects tell it about every component they destroy.
    std::unique_ptr<detail::ComponentRegistry> registry_;
    TimeState time_;
    std::unique_ptr<FrameClock> frameClock_;
    std::unique_ptr<WallClock> wallClock_;
    InputState input_;
    ApplicationState app_;
    ResourceCache resources_;
    std::unique_ptr<FileLayer> files_;
    std::unique_ptr<PrefStore> prefs_;
    double nextAutosave_ = kAutosaveSeconds;
    bool headless_;
    std::uint64_t seed_;
    bool quitTaken_ = false;

    std::vector<std::unique_ptr<Scene>> scenes_;
    std::unique_ptr<Scene> ddol_;
    std::shared_ptr<AsyncOperation> pendingLoad_;

    std::uint64_t nextBehaviourSerial_ = 1;
    // The behaviour registry and the frame lists.
    std::unique_ptr<detail::BehaviourLists> behaviours_;
    std::vector<Ref<GameObject>> destroyQueue_;
    std::vector<Ref<Component>> componentDestroyQueue_;
    std::vector<Ref<Behaviour>> routineOwners_;
    std::vector<RoutineId> readyRoutines_;  // the routine pass's, kept for its capacity

    struct PendingInvoke {
        Ref<Behaviour> target;
        std::string operation;
        double due;
        std::uint64_t order;
    };
    std::vector<PendingInvoke> invokes_;
    std::uint64_t invokeOrder_ = 0;

    std::vector<std::unique_ptr<EngineSystem>> systems_;
    std::unordered_map<std::type_index, EngineSystem*> systemIndex_;

    static inline Engine* current_ = nullptr;
};

template <class T>
bool IsComponentOf(const Component& c) {
    return dynamic_cast<const T*>(&c) != nullptr;
}

template <class T>
T* FindObjectOfType(bool includeInactive) {
    for (Component* c : Engine::InSceneOrder(typeid(T), &IsComponentOf<T>))
        if (includeInactive || c->gameObject().activeInHierarchy()) return ComponentAs<T>(c);
    return nullptr;
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    for (Component* c : Engine::InSceneOrder(typeid(T), &IsComponentOf<T>))
        if (includeInactive || c->gameObject().activeInHierarchy()) out.push_back(ComponentAs<T>(c));
    return out;
}

// An active object by name anywhere in the loaded scenes.
GameObject* FindObjectByName(std::string_view name);

}  // namespace engine
