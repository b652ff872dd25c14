// The engine system that steps every playing PlayableDirector once a frame, in game time, during
// the systems' Update (after behaviours' Update, routines and delayed calls).
#pragma once

#include <memory>
#include <vector>

#include "platform/engine/EngineSystem.h"
#include "platform/engine/Object.h"
#include "platform/timeline/TimelineAudioSink.h"

namespace engine {

class Engine;
class PlayableDirector;

class TimelineSystem final : public EngineSystem {
public:
    // The engine's timeline system, added when missing. The application adds it at start-up;
    // a director adds it when it wakes and finds none. Adding a system while the engine walks its
    // systems is not allowed, so this is never first called from inside a system's step.
    static TimelineSystem& Ensure(Engine& engine);

    void Update() override;

    // Where audio tracks send their clips; owned here. Null: audio clips play nothing.
    void SetAudioSink(std::unique_ptr<TimelineAudioSink> sink) { audio_ = std::move(sink); }
    TimelineAudioSink* audioSink() const { return audio_.get(); }

    // Directors that are playing or were playing at the last step.
    std::size_t PlayingCount() const;

private:
    friend class PlayableDirector;
    // Idempotent; called by Play. Directors that stop leave at the end of the next step.
    void Track(PlayableDirector& director);

    std::vector<Ref<PlayableDirector>> playing_;
    std::unique_ptr<TimelineAudioSink> audio_;
};

}  // namespace engine
