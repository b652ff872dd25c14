// Costs of the engine's core paths: building and freeing a level, stepping behaviours, resuming
// routines, and a frame with nothing in it.
#include <benchmark/benchmark.h>

#include "PeerLevel.h"
#include "app/LocalServices.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/detail/JsonFile.h"
#include "platform/engine/detail/Template.h"

namespace {

using namespace engine;

class Counter final : public Behaviour {
    PELLA_COMPONENT(Counter, Behaviour)
public:
    int ticks = 0;
    float speed = 1;

protected:
    void Update() override { ticks += static_cast<int>(speed); }
};

PELLA_REFLECT(Counter) {
    t.Field(PELLA_FIELD(Counter, ticks));
    t.Field(PELLA_FIELD(Counter, speed));
}

class Waiter final : public Behaviour {
    PELLA_COMPONENT(Waiter, Behaviour)
public:
    int laps = 0;
    Routine Loop() {
        for (;;) {
            ++laps;
            co_await NextFrame{};
        }
    }
};

PELLA_REFLECT(Waiter) {}

// The peer's level (scale 1: 200 objects) built from its template and freed at once: every
// component made and filled from the file, awake and enabled, then destroyed with its
// notifications. The template is read once, as a preloaded scene is.
void BM_LevelBuildAndFree(benchmark::State& state) {
    const int scale = static_cast<int>(state.range(0));
    EngineOptions options;
    options.assetsDir = bench::PeerLevelAssets();
    Engine engine(std::move(options));
    auto tmpl = Template::FromJson(bench::PeerLevel(scale), "level.json");
    if (!tmpl) {
        state.SkipWithError(tmpl.error().c_str());
        return;
    }
    for (auto _ : state) {
        GameObject* root = Instantiate(*tmpl.value());
        DestroyImmediate(root);
    }
    state.counters["objects"] = bench::PeerLevelObjectCount(scale);
    state.SetItemsProcessed(state.iterations() * bench::PeerLevelObjectCount(scale));
    state.SetComplexityN(bench::PeerLevelObjectCount(scale));
}
BENCHMARK(BM_LevelBuildAndFree)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oN);

// A frame of a scene holding nothing, with every system the game installs.
void BM_EmptyFrame(benchmark::State& state) {
    Engine engine({});
    app::InstallLocalServices(engine, std::nullopt);
    engine.RunFrame();
    for (auto _ : state) engine.RunFrame();
}
BENCHMARK(BM_EmptyFrame);

void BM_FrameWithBehaviours(benchmark::State& state) {
    const auto count = state.range(0);
    Engine engine({});
    for (int i = 0; i < count; ++i) GameObject::Create("b" + std::to_string(i))->AddComponent<Counter>();
    engine.RunFrame();
    for (auto _ : state) engine.RunFrame();
    state.SetItemsProcessed(state.iterations() * count);
    state.SetComplexityN(count);
}
BENCHMARK(BM_FrameWithBehaviours)->Arg(1000)->Arg(10000)->Arg(100000)->Complexity(benchmark::oN);

void BM_ResumeThousandRoutines(benchmark::State& state) {
    Engine engine({});
    for (int i = 0; i < 1000; ++i) {
        auto* w = GameObject::Create("w" + std::to_string(i))->AddComponent<Waiter>();
        (void)w->StartCoroutine(w->Loop());
    }
    for (auto _ : state) engine.RunFrame();
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ResumeThousandRoutines);

}  // namespace

BENCHMARK_MAIN();
