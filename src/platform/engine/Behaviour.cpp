/*
 * Turns changes of the enabled flag into OnEnable and OnDisable calls, and starts, stops and holds
 * a behaviour's routines. The flags and the routine list live in the behaviour, while frame-list
 * membership and delayed calls are kept by the engine. A routine takes its first run inside
 * StartCoroutine and is stored and tracked only if it is still unfinished afterwards.
 */
#include "platform/engine/Behaviour.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/detail/RoutineContext.h"
#include "platform/engine/detail/SceneRevision.h"

namespace engine {

PELLA_REFLECT(Behaviour) { t.Property("enabled", &Behaviour::enabled, &Behaviour::SetEnabled); }

Behaviour::~Behaviour() {
    // TryCurrent, because a behaviour may be destroyed when no engine is running, where Current
    // would assert.
    if (Engine* e = Engine::TryCurrent()) e->UnregisterBehaviour(this);
}

void Behaviour::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    detail::SceneRevision::ContentsChanged();
    // Before Awake or on an inactive object only the flag changes. Past this point enableNotified_
    // keeps the two notifications paired, so neither runs twice in a row.
    if (!isAttached() || !awoken_ || !gameObject().activeInHierarchy()) return;
    if (value && !enableNotified_)
        Engine::CallOnEnable(*this);
    else if (!value && enableNotified_)
        Engine::CallOnDisable(*this);
}

void Behaviour::Update() {
    // Reached only when a type has no override. Clearing the flag makes the sync drop the
    // behaviour from the update list.
    hasUpdate_ = false;
    Engine::Current().SyncFrameLists(*this);
}

void Behaviour::LateUpdate() {
    hasLateUpdate_ = false;
    Engine::Current().SyncFrameLists(*this);
}

bool Behaviour::isActiveAndEnabled() const { return enabled_ && isAttached() && gameObject().activeInHierarchy(); }

RoutineId Behaviour::StartCoroutine(Routine routine) {
    if (!routine.Valid()) return 0;
    if (!isAttached() || !gameObject().activeInHierarchy()) {
        LogWarning("routine not started: '" + (isAttached() ? gameObject().Path() : std::string("?")) +
                   "' is inactive");
        return 0;
    }
    RoutineId id = detail::RoutineContext::NextId();
    Ref<Behaviour> self(this);
    // This first run may stop the routine, deactivate the object or destroy this behaviour, so
    // members are touched only after self.Get() has answered.
    bool stopped = detail::RoutineContext::Run(this, id, routine);
    Behaviour* b = self.Get();
    if (!b || stopped || routine.Done() || !b->gameObject().activeInHierarchy()) return id;
    b->routines_.push_back({id, std::move(routine)});
    Engine::Current().TrackRoutines(b);
    return id;
}

void Behaviour::StopCoroutine(RoutineId id) {
    // 0 is what StartCoroutine answers for a routine it refused: it names no routine, and must not
    // reach StopIfRunning, where 0 means "whichever of this behaviour's routines is running".
    if (id == 0) return;
    // A routine still in its first run is not in routines_ yet, so the erase below would miss it.
    if (detail::RoutineContext::StopIfRunning(this, id)) return;
    std::erase_if(routines_, [id](const RunningRoutine& r) { return r.id == id; });
}

void Behaviour::StopAllCoroutines() {
    detail::RoutineContext::StopIfRunning(this, 0);
    // Moved out first: destroying a routine's frame runs its locals' destructors, which may
    // start or stop routines of this behaviour.
    auto doomed = std::move(routines_);
    routines_.clear();
}

void Behaviour::Invoke(std::string_view operation, float seconds) {
    const OperationInfo* op = GetType().FindOperation(operation);
    if (!op || op->arg != ArgKind::None) {
        LogError(std::string("Invoke: ") + GetType().name + " has no operation " + std::string(operation) +
                 " without an argument");
        return;
    }
    Engine::Current().AddInvoke(this, std::string(operation), SecondsFromFloat(seconds));
}

void Behaviour::CancelInvoke(std::string_view operation) { Engine::Current().CancelInvokes(this, operation); }
void Behaviour::CancelInvoke() { Engine::Current().CancelInvokes(this, {}); }
bool Behaviour::IsInvoking(std::string_view operation) const { return Engine::Current().HasInvoke(this, operation); }

}  // namespace engine
