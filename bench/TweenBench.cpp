// Cost of the tween step: a frame with 500 move tweens running, and ten and a hundred times as many.
#include "StageLoad.h"

namespace {

void BM_FrameWithMoveTweens(benchmark::State& state) {
    const auto count = state.range(0);
    engine::Engine engine({});
    bench::AddMoveTweens(static_cast<int>(count));
    engine.RunFrame();  // tweens made before a frame first advance in it
    for (auto _ : state) engine.RunFrame();
    state.SetItemsProcessed(state.iterations() * count);
    state.SetComplexityN(count);
}
BENCHMARK(BM_FrameWithMoveTweens)->Arg(500)->Arg(5000)->Arg(50000)->Complexity(benchmark::oN);

}  // namespace
