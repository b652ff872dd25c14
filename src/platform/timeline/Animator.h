// The animator: plays named states of an animator controller on an object's hierarchy. A state is
// a clip of keyframed local positions, rotations and scales of objects below the animator, found by
// their path ("Rig/Spine/Head"); looping states wrap, others hold their last pose. Entering a state
// first puts every object any state animates back at the pose it had when the animator woke, so a
// part the new state leaves alone does not stay where the old state left it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Asset.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Transform.h"
#include "platform/timeline/TimelineClip.h"

namespace engine {

// One animated object of a state: its path below the animator (empty: the animator's own object)
// and the keys of each part of its local transform that moves. Keys are sorted by time.
struct AnimationCurve {
    std::string path;
    std::vector<Vector3Key> position;
    std::vector<Vector3Key> rotation;  // Euler degrees, interpolated as angles
    std::vector<Vector3Key> scale;
    static void Reflect(RecordBuilder<AnimationCurve>& r);
};

struct AnimatorState {
    std::string name;
    // Seconds of one pass.
    double length = 1;
    bool loop = true;
    // Multiplies the animator's speed.
    float speed = 1;
    std::vector<AnimationCurve> curves;
    static void Reflect(RecordBuilder<AnimatorState>& r);
};

// assets/<path>.json: the states and the one an animator starts in. Checked when loaded: state
// names are unique and not empty, lengths above 0, keys in time order.
class AnimatorController : public Asset {
public:
    std::vector<AnimatorState> states;
    std::string defaultState;

    const AnimatorState* FindState(int hash) const;
    static Result<std::shared_ptr<AnimatorController>> LoadAsset(const AssetSource& source);
};

class Animator final : public Behaviour {
    PELLA_COMPONENT(Animator, Behaviour)

public:
    std::shared_ptr<AnimatorController> runtimeAnimatorController;
    // Multiplies the playback of every state; 0 holds the pose.
    float speed = 1;

    // The same hash for the same name in every run (32-bit FNV-1a).
    static int StringToHash(std::string_view name);
    // Starts the state from its beginning; an unknown state logs one line and keeps the current.
    void Play(const std::string& stateName);
    void Play(int stateNameHash);

    // The state playing now; empty before any. Data may name the state to start in instead of the
    // controller's default.
    std::string currentState() const { return currentState_; }
    void SetCurrentStateFromData(const std::string& name);
    // Seconds into the current state's pass (scaled by the speeds).
    double stateTime() const { return stateTime_; }

protected:
    void Awake() override;
    void Update() override;

private:
    void Enter(const AnimatorState& state);
    void Apply(const AnimatorState& state) const;

    struct RestPose {
        Ref<Transform> target;
        Vector3 position, scale;
        Quaternion rotation;
    };
    std::vector<RestPose> restPoses_;

    std::string currentState_;
    double stateTime_ = 0;
};

}  // namespace engine
