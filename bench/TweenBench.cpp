// Cost of the tween step: a frame with 500 move tweens running.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/engine/Engine.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenManager.h"

namespace {

using namespace engine;

void BM_FrameWithFiveHundredMoveTweens(benchmark::State& state) {
    Engine engine({});
    InstallTweens(engine);
    for (int i = 0; i < 500; ++i) {
        Transform* t = &GameObject::Create("m" + std::to_string(i))->transform();
        // Endless, so every frame of the run steps all of them.
        Tween::MoveX(t, static_cast<float>(i), 1).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
    }
    engine.RunFrame();  // tweens made before a frame first advance in it
    for (auto _ : state) engine.RunFrame();
    state.SetItemsProcessed(state.iterations() * 500);
}
BENCHMARK(BM_FrameWithFiveHundredMoveTweens);

}  // namespace
