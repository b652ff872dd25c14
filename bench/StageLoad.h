// The moving parts of a busy stage, for the benchmarks: endless move tweens and playing cutscenes.
#pragma once

#include <benchmark/benchmark.h>

#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/detail/JsonFile.h"
#include "platform/timeline/PlayableDirector.h"
#include "platform/timeline/TimelineSystem.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenManager.h"

namespace bench {

// Endless yoyo moves, so every frame of a run steps all of them.
inline void AddMoveTweens(int count) {
    engine::InstallTweens(engine::Engine::Current());
    for (int i = 0; i < count; ++i) {
        engine::Transform* t = &engine::GameObject::Create("m" + std::to_string(i))->transform();
        engine::Tween::MoveX(t, static_cast<float>(i), 1)
            .SetEase(engine::Ease::InOutSine)
            .SetLoops(-1, engine::LoopType::Yoyo);
    }
}

// Cutscenes with activation, animation, control and signal tracks, each bound to its own objects.
// False (with the reason on the state) when the cutscene cannot be read.
inline bool AddPlayingCutscenes(int count, benchmark::State& state) {
    static const char* kCutscene = R"({"duration": 1000, "tracks": [
      {"name": "Actor", "kind": "Activation", "clips": [{"start": 0, "duration": 500}, {"start": 600, "duration": 100}]},
      {"name": "Actor", "kind": "Animation", "clips": [{"start": 0, "duration": 1000,
        "position": [{"time": 0, "value": [0, 0, 0]}, {"time": 250, "value": [5, 0, 0]}, {"time": 500, "value": [5, 5, 0]},
                     {"time": 1000, "value": [0, 0, 0]}],
        "rotation": [{"time": 0, "value": [0, 0, 0]}, {"time": 1000, "value": [0, 360, 0]}],
        "scale": [{"time": 0, "value": [1, 1, 1]}, {"time": 1000, "value": [2, 2, 2]}]}]},
      {"name": "Props", "kind": "Control", "clips": [{"start": 0, "duration": 800, "displayName": "Prop", "sourceGameObject": "prop"}]},
      {"name": "Actor", "kind": "Signal", "markers": [{"time": 900, "operation": "Missing"}]}]})";
    engine::TimelineSystem::Ensure(engine::Engine::Current());
    auto asset = engine::TimelineAsset::FromJson(engine::Json::parse(kCutscene), "bench");
    if (!asset) {
        state.SkipWithError(asset.error().c_str());
        return false;
    }
    for (int i = 0; i < count; ++i) {
        using engine::GameObject;
        auto* director = GameObject::Create("Cutscene" + std::to_string(i))->AddComponent<engine::PlayableDirector>();
        director->SetPlayableAsset(asset.value());
        director->SetExtrapolationMode(engine::DirectorWrapMode::Hold);
        director->SetGenericBinding("Actor", GameObject::Create("Actor" + std::to_string(i)));
        director->SetReferenceValue("prop", GameObject::Create("Prop" + std::to_string(i)));
        director->Play();
    }
    return true;
}

}  // namespace bench
