// Cost of the tween step: a frame with 500 move tweens running.
#include "StageLoad.h"

namespace {

void BM_FrameWithFiveHundredMoveTweens(benchmark::State& state) {
    engine::Engine engine({});
    bench::AddMoveTweens(500);
    engine.RunFrame();  // tweens made before a frame first advance in it
    for (auto _ : state) engine.RunFrame();
    state.SetItemsProcessed(state.iterations() * 500);
}
BENCHMARK(BM_FrameWithFiveHundredMoveTweens);

}  // namespace
