// The frame: the clocks, the passes over behaviours and systems in their fixed order, autosave.
#include "platform/engine/Engine.h"

#include "platform/engine/Log.h"

namespace engine {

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

void Engine::StartPass() {
    // Most frames have nothing to start; they skip the walk.
    if (awaitingStart_ == 0) return;
    ForEachBehaviour([this](Behaviour& b) {
        if (!b.started_ && b.awoken_ && b.isActiveAndEnabled()) {
            b.started_ = true;
            --awaitingStart_;
            b.Start();
        }
    });
}

// The flags are read first: most behaviours have no Update or no LateUpdate, and those are not
// even asked whether they are active.
void Engine::UpdatePass() {
    ForEachBehaviour([](Behaviour& b) {
        if (b.hasUpdate_ && b.started_ && b.isActiveAndEnabled()) b.Update();
    });
}

void Engine::LateUpdatePass() {
    ForEachBehaviour([](Behaviour& b) {
        if (b.hasLateUpdate_ && b.started_ && b.isActiveAndEnabled()) b.LateUpdate();
    });
}

}  // namespace engine
