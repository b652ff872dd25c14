// Cost of one frame with 50 cutscenes playing, each with activation, animation, control and
// signal tracks bound to objects of its own.
#include "StageLoad.h"

namespace {

void BM_FiftyPlayingTimelinesOneFrame(benchmark::State& state) {
    engine::Engine engine({});
    if (!bench::AddPlayingCutscenes(50, state)) return;
    engine.RunFrame();
    for (auto _ : state) engine.RunFrame();
    state.SetItemsProcessed(state.iterations() * 50);
}
BENCHMARK(BM_FiftyPlayingTimelinesOneFrame);

// The busy stage: both at once, as a frame of a level with cutscenes and animated panels.
void BM_FrameWithFiveHundredTweensAndFiftyTimelines(benchmark::State& state) {
    engine::Engine engine({});
    bench::AddMoveTweens(500);
    if (!bench::AddPlayingCutscenes(50, state)) return;
    engine.RunFrame();
    for (auto _ : state) engine.RunFrame();
}
BENCHMARK(BM_FrameWithFiveHundredTweensAndFiftyTimelines);

}  // namespace
