/*
 * Loads animator controllers from JSON and plays their states on a transform hierarchy. LoadAsset
 * hands out a controller only after CheckController has passed it, so a loaded one has positive,
 * finite lengths and one state per name hash. Awake records rest poses before anything moves, then
 * enters the starting state; Play goes through the same Enter. From then on Update advances
 * stateTime_ and Apply writes the sampled keys, with the state looked up by its hashed name each
 * frame instead of kept as a pointer.
 */
#include "platform/timeline/Animator.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/engine/Log.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/detail/DataFile.h"

namespace engine {

void AnimationCurve::Reflect(RecordBuilder<AnimationCurve>& r) {
    r.Field(PELLA_FIELD(AnimationCurve, path))
        .Field(PELLA_FIELD(AnimationCurve, position))
        .Field(PELLA_FIELD(AnimationCurve, rotation))
        .Field(PELLA_FIELD(AnimationCurve, scale));
}

void AnimatorState::Reflect(RecordBuilder<AnimatorState>& r) {
    r.Field(PELLA_FIELD(AnimatorState, name))
        .Field(PELLA_FIELD(AnimatorState, length))
        .Field(PELLA_FIELD(AnimatorState, loop))
        .Field(PELLA_FIELD(AnimatorState, speed))
        .Field(PELLA_FIELD(AnimatorState, curves));
}

namespace {

// The file's shape; the controller is checked before it is handed out.
struct ControllerFile {
    std::vector<AnimatorState> states;
    std::string defaultState;
    static void Reflect(RecordBuilder<ControllerFile>& r) {
        r.Field(PELLA_FIELD(ControllerFile, states)).Field(PELLA_FIELD(ControllerFile, defaultState));
    }
};

bool CheckController(const ControllerFile& file, ReadContext& ctx) {
    std::set<int> hashes;
    for (std::size_t i = 0; i < file.states.size(); ++i) {
        const AnimatorState& state = file.states[i];
        PathScope s(ctx, "states[" + std::to_string(i) + "]");
        if (state.name.empty()) return ctx.Fail("a state needs a name");
        // Uniqueness is tested on the hash because FindState compares nothing else: of two states
        // with one hash, the second could never be reached.
        if (!hashes.insert(Animator::StringToHash(state.name)).second)
            return ctx.Fail("the state name \"" + state.name + "\" is used twice");
        // Written as a negated comparison so that NaN fails too. Update divides by the length when
        // a state loops, and a zero would turn the time into NaN.
        if (!(state.length > 0) || !std::isfinite(state.length)) return ctx.Fail("a state's length is above 0");
        if (!std::isfinite(state.speed)) return ctx.Fail("a state's speed is a number");
        for (std::size_t c = 0; c < state.curves.size(); ++c) {
            PathScope cs(ctx, "curves[" + std::to_string(c) + "]");
            const AnimationCurve& curve = state.curves[c];
            if (!CheckKeys("position", curve.position, ctx) || !CheckKeys("rotation", curve.rotation, ctx) ||
                !CheckKeys("scale", curve.scale, ctx))
                return false;
        }
    }
    // An empty default is allowed: the animator then starts in no state unless its own data names
    // one.
    if (!file.defaultState.empty() && !hashes.count(Animator::StringToHash(file.defaultState))) {
        PathScope s(ctx, "defaultState");
        return ctx.Fail("no state is named \"" + file.defaultState + "\"");
    }
    return true;
}

}  // namespace

// The pointer leads into the states vector, so it holds only while that vector is left unchanged.
const AnimatorState* AnimatorController::FindState(int hash) const {
    for (const AnimatorState& state : states)
        if (Animator::StringToHash(state.name) == hash) return &state;
    return nullptr;
}

Result<std::shared_ptr<AnimatorController>> AnimatorController::LoadAsset(const AssetSource& source) {
    const std::string where = "assets/" + source.path + ".json";
    auto document = ReadDataFile(source.File(".json"), where);
    if (!document) return Error{document.error()};
    ControllerFile file;
    PlainReadContext ctx;
    ctx.PushPath(where);
    // The check runs only when the read succeeded, and either failure leaves its message in ctx,
    // prefixed with the asset's path.
    if (!Codec<ControllerFile>::Read(document.value().root(), file, ctx) || !CheckController(file, ctx))
        return Error{ctx.error()};
    auto controller = std::make_shared<AnimatorController>();
    controller->states = std::move(file.states);
    controller->defaultState = std::move(file.defaultState);
    return controller;
}

PELLA_REFLECT(Animator) {
    t.Field(PELLA_FIELD(Animator, runtimeAnimatorController))
        .Field(PELLA_FIELD(Animator, speed))
        .Property("currentState", &Animator::currentState, &Animator::SetCurrentStateFromData)
        .Operation("Play", static_cast<void (Animator::*)(const std::string&)>(&Animator::Play));
}

int Animator::StringToHash(std::string_view name) {
    std::uint32_t hash = 2166136261u;
    for (char c : name) {
        // The cast keeps bytes above 127 from being sign-extended into the upper bits. The product
        // wraps modulo 2^32, and the result may be negative as an int: an empty name gives
        // -2128831035.
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return static_cast<int>(hash);
}

// Playing the current state again restarts it. A missing controller takes the same path as an
// unknown name.
void Animator::Play(const std::string& stateName) {
    const AnimatorController* controller = runtimeAnimatorController.get();
    const AnimatorState* state = controller ? controller->FindState(StringToHash(stateName)) : nullptr;
    if (!state) {
        LogWarning("Animator on " + gameObject().Path() + ": no state named \"" + stateName + "\"");
        return;
    }
    Enter(*state);
}

void Animator::Play(int stateNameHash) {
    const AnimatorController* controller = runtimeAnimatorController.get();
    const AnimatorState* state = controller ? controller->FindState(stateNameHash) : nullptr;
    if (!state) {
        LogWarning("Animator on " + gameObject().Path() + ": no state with hash " + std::to_string(stateNameHash));
        return;
    }
    Enter(*state);
}

// Only stores the name. Awake enters that state if the name is set before it runs; set later,
// Update carries on in the named state at the present stateTime_, without restoring rest poses.
void Animator::SetCurrentStateFromData(const std::string& name) { currentState_ = name; }

void Animator::Awake() {
    const AnimatorController* controller = runtimeAnimatorController.get();
    if (!controller) return;
    for (const AnimatorState& state : controller->states) {
        for (const AnimationCurve& curve : state.curves) {
            Transform* target = curve.path.empty() ? &transform() : transform().Find(curve.path);
            if (!target) continue;
            bool known = false;
            // Several states, or several curves, may animate one object; it needs a single rest
            // pose.
            for (const RestPose& rest : restPoses_) known = known || rest.target.Get() == target;
            if (!known)
                restPoses_.push_back({target, target->localPosition(), target->localScale(), target->localRotation()});
        }
    }
    const std::string& start = currentState_.empty() ? controller->defaultState : currentState_;
    if (start.empty()) return;
    // A starting name the controller does not have enters nothing and logs nothing.
    if (const AnimatorState* state = controller->FindState(StringToHash(start))) Enter(*state);
}

// The order matters: rest poses go back first, or they would wipe out the new state's first pose,
// and stateTime_ is zeroed before Apply samples at it. Objects destroyed since Awake are skipped.
void Animator::Enter(const AnimatorState& state) {
    for (const RestPose& rest : restPoses_) {
        if (Transform* target = rest.target.Get()) {
            target->SetLocalPosition(rest.position);
            target->SetLocalRotation(rest.rotation);
            target->SetLocalScale(rest.scale);
        }
    }
    currentState_ = state.name;
    stateTime_ = 0;
    Apply(state);
}

void Animator::Update() {
    const AnimatorController* controller = runtimeAnimatorController.get();
    const AnimatorState* state = controller ? controller->FindState(StringToHash(currentState_)) : nullptr;
    if (!state) return;
    stateTime_ += static_cast<double>(Time::deltaTime()) * speed * state->speed;
    if (state->loop) {
        // For a length of 2, a time of 2.5 wraps to 0.5. Under a negative speed fmod keeps the
        // sign, so -0.5 stays -0.5 and the next line lifts it to 1.5.
        stateTime_ = std::fmod(stateTime_, state->length);
        if (stateTime_ < 0) stateTime_ += state->length;
    } else {
        // Holds the last pose, or the first one when playing backwards.
        stateTime_ = std::clamp(stateTime_, 0.0, state->length);
    }
    Apply(*state);
}

void Animator::Apply(const AnimatorState& state) const {
    for (const AnimationCurve& curve : state.curves) {
        Transform* target = curve.path.empty() ? &transform() : transform().Find(curve.path);
        if (!target) continue;
        // A part without keys is not written, so it keeps the rest value Enter gave it or whatever
        // other code has set.
        if (!curve.position.empty()) target->SetLocalPosition(SampleKeys(curve.position, stateTime_));
        if (!curve.rotation.empty()) target->SetLocalEulerAngles(SampleKeys(curve.rotation, stateTime_));
        if (!curve.scale.empty()) target->SetLocalScale(SampleKeys(curve.scale, stateTime_));
    }
}

}  // namespace engine
