// The engine's life: construction and teardown, the behaviour registry, the lifecycle calls, pause
// and the quit path.
#include "platform/engine/Engine.h"
#include "platform/engine/detail/BehaviourList.h"
#include "platform/engine/detail/ComponentRegistry.h"

#include <algorithm>
#include <cassert>

#include "platform/engine/Log.h"
#include "platform/engine/PrefStore.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Statics.h"
#include "platform/engine/detail/FileLayer.h"

namespace engine {

// Sets up and tears down the one running engine, and holds the calls through which behaviours hear
// of their lifecycle, pause and quit. The constructor makes the engine current, resets the statics
// and fills in defaults for services the options left empty. A behaviour gets a serial when
// registered, and SyncFrameLists derives from its flags which frame lists hold it. The Call
// functions change those flags before they notify. Pause and quit first gather references to the
// behaviours and then call them, so a callback may destroy others.
EngineOptions::EngineOptions() = default;
EngineOptions::~EngineOptions() = default;
EngineOptions::EngineOptions(EngineOptions&&) noexcept = default;
EngineOptions& EngineOptions::operator=(EngineOptions&&) noexcept = default;

// Defined here rather than in the header, so only this source can instantiate it; SetPaused and
// TakeQuitPath do.
template <class Fn>
void Engine::ForEachBehaviour(Fn fn) {
    behaviours_->registered.Walk(nextBehaviourSerial_, fn);
}

const std::vector<Component*>& Engine::InSceneOrder(const std::type_info& type, bool (*matches)(const Component&)) {
    return Current().registry_->InSceneOrder(type, matches);
}

// The engine and its object table become current before the statics are reset, so whatever the
// reset runs already finds them. The registry receives *this while the later members do not exist
// yet.
Engine::Engine(EngineOptions options)
    : registry_(std::make_unique<detail::ComponentRegistry>(*this)),
      frameClock_(std::move(options.frameClock)),
      wallClock_(std::move(options.wallClock)),
      resources_(std::move(options.assetsDir)),
      files_(std::move(options.files)),
      prefs_(std::move(options.prefs)),
      headless_(options.headless),
      seed_(options.seed),
      behaviours_(std::make_unique<detail::BehaviourLists>()) {
    assert(!current_ && "only one engine runs at a time");
    current_ = this;
    ObjectTable::SetCurrent(&table_);
    StaticRegistry::Get().ResetAll();
    if (!frameClock_) frameClock_ = std::make_unique<FixedStepClock>();
    if (!wallClock_) wallClock_ = std::make_unique<SystemWallClock>();
    if (!prefs_) prefs_ = std::make_unique<PrefStore>();
    app_.opener = options.urlOpener ? std::move(options.urlOpener) : std::make_unique<RecordingUrlOpener>();
    // Kept apart from scenes_, so clearing that list on a scene load leaves the surviving objects
    // alone.
    ddol_ = std::make_unique<Scene>(-1, "DontDestroyOnLoad");
}

// The object table and current_ are withdrawn last, because destroying the scenes runs object
// destructors that may still need both.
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
// Behaviours and lifecycle

void Engine::RegisterBehaviour(Behaviour* b) {
    // Serials start at 1, which leaves 0 to mean not registered.
    b->serial_ = nextBehaviourSerial_++;
    behaviours_->registered.Add(b->serial_, b);
}

// The serial is cleared last because removal from the lists needs it. A second call sees 0 and
// returns.
void Engine::UnregisterBehaviour(Behaviour* b) {
    if (b->serial_ == 0) return;
    SyncFrameLists(*b, true);
    behaviours_->registered.Remove(b->serial_, b);
    b->serial_ = 0;
}

// With `gone` set, the behaviour leaves every frame list whatever its flags say. For example, an
// awake, enabled behaviour with an Update is in `starting` alone until started_ is set; the next
// sync moves it to `updating`.
void Engine::SyncFrameLists(Behaviour& b, bool gone) {
    const bool live = !gone && b.enableNotified_;
    const auto sync = [&b](detail::BehaviourList& list, bool& member, bool belongs) {
        // Acting only on a change lets callers sync freely without listing a behaviour twice.
        if (belongs == member) return;
        member = belongs;
        if (belongs)
            list.Add(b.serial_, &b);
        else
            list.Remove(b.serial_, &b);
    };
    sync(behaviours_->starting, b.inStartList_, live && b.awoken_ && !b.started_);
    sync(behaviours_->updating, b.inUpdateList_, live && b.started_ && b.hasUpdate_);
    sync(behaviours_->lateUpdating, b.inLateUpdateList_, live && b.started_ && b.hasLateUpdate_);
}

// Needs no sync: the lists also require enableNotified_, and CallOnEnable syncs when it sets that.
void Engine::CallAwake(Behaviour& b) {
    b.awoken_ = true;
    b.Awake();
}

// The lists change before the notification runs, so whatever it does to the behaviour (disable
// it again, destroy it) finds them up to date.
void Engine::CallOnEnable(Behaviour& b) {
    b.enableNotified_ = true;
    Current().SyncFrameLists(b);
    b.OnEnable();
}

// started_ stays set, so enabling the behaviour again returns it to the update lists without a
// second Start.
void Engine::CallOnDisable(Behaviour& b) {
    b.enableNotified_ = false;
    Current().SyncFrameLists(b);
    b.OnDisable();
}

// A behaviour that never had its Awake gets no OnDestroy either.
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
    // Flushed after the notifications, so preferences changed by them are written too.
    if (paused) prefs_->Flush();
}

void Engine::TakeQuitPath() {
    if (quitTaken_) return;
    // Set before the callbacks, so a quit requested from inside one of them returns at once.
    quitTaken_ = true;
    app_.quitRequested = true;
    std::vector<Ref<Behaviour>> all;
    ForEachBehaviour([&](Behaviour& b) { all.emplace_back(&b); });
    for (auto& r : all)
        if (Behaviour* b = r.Get(); b && b->awoken_ && b->gameObject().activeInHierarchy()) b->OnApplicationQuit();
    prefs_->Flush();
}

}  // namespace engine
