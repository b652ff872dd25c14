// Behaviours: components with an enabled switch and the engine's lifecycle notifications.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

namespace engine {

// Lifecycle order, the same for every behaviour:
//   Awake      once, when the object is first active in the hierarchy (at creation if it is
//              active, otherwise at its first activation); before any OnEnable.
//   OnEnable   each time the behaviour becomes active-and-enabled.
//   Start      once, before the behaviour's first Update: an object made during a frame starts in
//              the next frame.
//   Update, LateUpdate   every frame while active-and-enabled and started.
//   OnDisable  each time it stops being active-and-enabled, and before destruction.
//   OnDestroy  at destruction, only if Awake ran.
// Routines stop when the object is deactivated or destroyed, not when the behaviour is disabled.
class Behaviour : public Component {
    PELLA_COMPONENT(Behaviour, Component)

public:
    Behaviour() = default;
    ~Behaviour() override;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const;

    // Routines owned by this behaviour; resumed after Update.
    RoutineId StartCoroutine(Routine routine);
    void StopCoroutine(RoutineId id);
    void StopAllCoroutines();
    bool HasRunningRoutines() const { return !routines_.empty(); }

    // Delayed calls of one of this type's registered operations, in game time.
    void Invoke(std::string_view operation, float seconds);
    void CancelInvoke(std::string_view operation);
    void CancelInvoke();
    bool IsInvoking(std::string_view operation) const;

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // Overrides never call these two: the empty versions tell the engine that the behaviour has
    // none, and its frame passes stop calling them.
    virtual void Update();
    virtual void LateUpdate();
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

private:
    friend class Engine;
    friend class GameObject;
    friend class SceneBuilder;

    struct RunningRoutine {
        RoutineId id;
        Routine routine;
    };

    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool hasUpdate_ = true;
    bool hasLateUpdate_ = true;
    bool enableNotified_ = false;  // OnEnable ran and OnDisable has not yet
    // Membership of the engine's frame lists, which follows from the flags above.
    bool inStartList_ = false;
    bool inUpdateList_ = false;
    bool inLateUpdateList_ = false;
    std::uint64_t serial_ = 0;  // registration order; 0 until registered
    std::vector<RunningRoutine> routines_;
};

}  // namespace engine
