// Reading data files: the parse of a long list, which must stay linear in its length.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/engine/detail/JsonFile.h"

namespace {

// A scene-like file with `n` small objects in one list.
std::string LongList(int n) {
    std::string text = R"({"objects": [)";
    for (int i = 0; i < n; ++i) {
        if (i > 0) text += ',';
        text += R"({"name": "o)" + std::to_string(i) + R"(", "layer": 1})";
    }
    return text + "]}";
}

void BM_ParseLongList(benchmark::State& state) {
    const std::string text = LongList(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto parsed = engine::ParseJson(text, "bench.json");
        benchmark::DoNotOptimize(parsed);
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ParseLongList)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Complexity();

}  // namespace
