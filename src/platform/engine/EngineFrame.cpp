// The frame: the clocks, the passes over behaviours and systems in their fixed order, autosave.
#include "platform/engine/Engine.h"
#include "platform/engine/detail/BehaviourList.h"
#include "platform/engine/detail/ComponentRegistry.h"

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

// Only the listed behaviours are visited: most frames have nothing to start, and most behaviours
// have no Update and no LateUpdate.
void Engine::StartPass() {
    if (behaviours_->starting.empty()) return;
    behaviours_->starting.Walk(nextBehaviourSerial_, [this](Behaviour& b) {
        b.started_ = true;
        SyncFrameLists(b);
        b.Start();
    });
}

void Engine::UpdatePass() {
    behaviours_->updating.Walk(nextBehaviourSerial_, [](Behaviour& b) { b.Update(); });
}

void Engine::LateUpdatePass() {
    behaviours_->lateUpdating.Walk(nextBehaviourSerial_, [](Behaviour& b) { b.LateUpdate(); });
}

}  // namespace engine
