// Cost of one frame with 50 cutscenes playing, each with activation, animation, control and
// signal tracks bound to objects of its own.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/JsonFile.h"
#include "platform/timeline/PlayableDirector.h"
#include "platform/timeline/TimelineSystem.h"

namespace {

using namespace engine;

const char* kCutscene = R"({"duration": 1000, "tracks": [
  {"name": "Actor", "kind": "Activation", "clips": [{"start": 0, "duration": 500}, {"start": 600, "duration": 100}]},
  {"name": "Actor", "kind": "Animation", "clips": [{"start": 0, "duration": 1000,
    "position": [{"time": 0, "value": [0, 0, 0]}, {"time": 250, "value": [5, 0, 0]}, {"time": 500, "value": [5, 5, 0]},
                 {"time": 1000, "value": [0, 0, 0]}],
    "rotation": [{"time": 0, "value": [0, 0, 0]}, {"time": 1000, "value": [0, 360, 0]}],
    "scale": [{"time": 0, "value": [1, 1, 1]}, {"time": 1000, "value": [2, 2, 2]}]}]},
  {"name": "Props", "kind": "Control", "clips": [{"start": 0, "duration": 800, "displayName": "Prop", "sourceGameObject": "prop"}]},
  {"name": "Actor", "kind": "Signal", "markers": [{"time": 900, "operation": "Missing"}]}]})";

void BM_FiftyPlayingTimelinesOneFrame(benchmark::State& state) {
    Engine engine({});
    TimelineSystem::Ensure(engine);
    auto asset = TimelineAsset::FromJson(Json::parse(kCutscene), "bench");
    if (!asset) {
        state.SkipWithError(asset.error().c_str());
        return;
    }
    for (int i = 0; i < 50; ++i) {
        auto* director = GameObject::Create("Cutscene" + std::to_string(i))->AddComponent<PlayableDirector>();
        director->SetPlayableAsset(asset.value());
        director->SetExtrapolationMode(DirectorWrapMode::Hold);
        director->SetGenericBinding("Actor", GameObject::Create("Actor" + std::to_string(i)));
        director->SetReferenceValue("prop", GameObject::Create("Prop" + std::to_string(i)));
        director->Play();
    }
    engine.RunFrame();
    for (auto _ : state) engine.RunFrame();
    state.SetItemsProcessed(state.iterations() * 50);
}
BENCHMARK(BM_FiftyPlayingTimelinesOneFrame);

}  // namespace
