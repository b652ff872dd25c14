// Engine systems: facilities stepped by the engine each frame (tweens, timelines, audio, the
// event system, the renderer). They are added to an engine instance and owned by it.
#pragma once

namespace engine {

class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    // After the input of the frame is applied, before behaviours start and update.
    virtual void EarlyUpdate() {}
    // After Update, routines and delayed calls.
    virtual void Update() {}
    // After the behaviours' LateUpdate.
    virtual void LateUpdate() {}
    // After destruction and scene loads of the frame: the frame's state is final.
    virtual void EndOfFrame() {}
    // The application went to the background (true) or came back (false), after the behaviours
    // heard it.
    virtual void OnApplicationPause(bool /*paused*/) {}
};

}  // namespace engine
