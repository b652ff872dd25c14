#include "platform/timeline/TimelineSystem.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/timeline/PlayableDirector.h"

namespace engine {

TimelineSystem& TimelineSystem::Ensure(Engine& engine) {
    if (auto* system = engine.GetSystem<TimelineSystem>()) return *system;
    return engine.AddSystem(std::make_unique<TimelineSystem>());
}

void TimelineSystem::Track(PlayableDirector& director) {
    for (const auto& r : playing_)
        if (r.Get() == &director) return;
    playing_.emplace_back(&director);
}

std::size_t TimelineSystem::PlayingCount() const {
    return static_cast<std::size_t>(std::count_if(playing_.begin(), playing_.end(), [](const Ref<PlayableDirector>& r) {
        return r && r->state() == PlayState::Playing;
    }));
}

void TimelineSystem::Update() {
    const double dt = Engine::Current().time().deltaTime;
    // By index over the live list: a director that a handler starts during this walk is stepped
    // in it too (at its current time, as every first step is).
    for (std::size_t i = 0; i < playing_.size(); ++i) {
        Ref<PlayableDirector> ref = playing_[i];
        if (PlayableDirector* d = ref.Get(); d && d->state() == PlayState::Playing) d->Step(dt);
    }
    std::erase_if(playing_, [](const Ref<PlayableDirector>& r) { return !r || r->state() != PlayState::Playing; });
}

}  // namespace engine
