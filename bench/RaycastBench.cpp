// Ray casts: the peer engine's workload, 100,000 segments against 30 boxes (20 under the mask).
#include <benchmark/benchmark.h>

#include "platform/engine/Engine.h"
#include "platform/physics/Physics.h"
#include "support/RayArena.h"

namespace {

using namespace engine;

void BM_RaycastPeerArena(benchmark::State& state) {
    Engine engine({});
    arena::Build();
    // Runs one frame after the arena is built, keeping that frame's work out of the timing.
    engine.RunFrame();
    const auto rays = arena::Rays(100000);
    std::int64_t hits = 0;
    for (auto _ : state) {
        // Starting again at each pass makes the reported count that of a single pass, whatever the
        // number of iterations.
        hits = 0;
        for (const arena::Segment& s : rays) {
            RaycastHit hit;
            // Each cast adds 0 or 1; the mask admits layer 0 alone.
            hits += Physics::Raycast(arena::RayOf(s), hit, arena::LengthOf(s), 1 << 0);
        }
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = static_cast<double>(hits);
    // The rate is inverted into seconds per ray: a 20 ms pass over 100,000 rays reads as 200 ns.
    state.counters["time_per_ray"] = benchmark::Counter(
        static_cast<double>(rays.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(rays.size()));
}
BENCHMARK(BM_RaycastPeerArena)->Unit(benchmark::kMillisecond);

}  // namespace
