// Costs of the engine's core paths: building templates, stepping behaviours, resuming routines.
#include <benchmark/benchmark.h>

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
    t.Field("ticks", &Counter::ticks);
    t.Field("speed", &Counter::speed);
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

Json TwoHundredObjects() {
    Json children = Json::array();
    for (int i = 0; i < 199; ++i)
        children.push_back({{"id", i + 2},
                            {"name", "Child" + std::to_string(i)},
                            {"transform", {{"position", {i, 0, 0}}}},
                            {"components", Json::array({{{"type", "Counter"}, {"fields", {{"speed", 2}}}}})}});
    return {{"objects", Json::array({{{"id", 1}, {"name", "Root"}, {"children", children}}})}};
}

void BM_BuildAndDestroyTemplate(benchmark::State& state) {
    Engine engine({});
    auto tmpl = Template::FromJson(TwoHundredObjects(), "bench");
    if (!tmpl) {
        state.SkipWithError(tmpl.error().c_str());
        return;
    }
    for (auto _ : state) {
        GameObject* root = Instantiate(*tmpl.value());
        DestroyImmediate(root);
    }
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_BuildAndDestroyTemplate);

void BM_FrameWithThousandBehaviours(benchmark::State& state) {
    Engine engine({});
    for (int i = 0; i < 1000; ++i) GameObject::Create("b" + std::to_string(i))->AddComponent<Counter>();
    engine.RunFrame();
    for (auto _ : state) engine.RunFrame();
}
BENCHMARK(BM_FrameWithThousandBehaviours);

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
