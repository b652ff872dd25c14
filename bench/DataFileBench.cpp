// Reading data files: the parse of a long list, which must stay linear in its length, and the
// files a change to the gameplay scene with the first level reads, parsed and checked.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/RegularFile.h"
#include "platform/engine/detail/JsonFile.h"
#include "platform/engine/detail/Template.h"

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

// The gameplay scene, the first level and the environment pieces, as text.
std::vector<std::string> ShippedTemplates() {
    const std::filesystem::path assets = PELLA_SOURCE_DIR "/assets";
    std::vector<std::filesystem::path> files = {assets / "scenes/1.json", assets / "Levels/0.json"};
    for (const auto& entry : std::filesystem::directory_iterator(assets / "Environment")) files.push_back(entry.path());
    std::vector<std::string> texts;
    for (const auto& file : files)
        // With the room the parser reads ahead, as the loaders read them.
        if (auto text = engine::ReadRegularFile(file, 1 << 24, engine::DataDocument::kParsePadding))
            texts.push_back(std::move(text.value()));
    return texts;
}

std::int64_t TotalBytes(const std::vector<std::string>& texts) {
    std::int64_t bytes = 0;
    for (const auto& t : texts) bytes += static_cast<std::int64_t>(t.size());
    return bytes;
}

// Parses every shipped template with `parse` (ParseJson or ParseData).
template <class Parse>
void ParseShippedTemplates(benchmark::State& state, Parse parse) {
    const auto texts = ShippedTemplates();
    for (auto _ : state)
        for (const auto& text : texts) benchmark::DoNotOptimize(parse(text, "bench.json"));
    state.SetBytesProcessed(state.iterations() * TotalBytes(texts));
}

void BM_ParseShippedTemplates(benchmark::State& state) { ParseShippedTemplates(state, engine::ParseJson); }
BENCHMARK(BM_ParseShippedTemplates)->Unit(benchmark::kMicrosecond);

// The same files parsed as the template loader parses them, into its own documents.
void BM_ParseShippedTemplatesForLoading(benchmark::State& state) { ParseShippedTemplates(state, engine::ParseData); }
BENCHMARK(BM_ParseShippedTemplatesForLoading)->Unit(benchmark::kMicrosecond);

// The checks a template gets when it loads (every object, component and field), after the parse.
void BM_CheckShippedTemplates(benchmark::State& state) {
    engine::EngineOptions options;
    options.assetsDir = PELLA_SOURCE_DIR "/assets";
    engine::Engine engine(std::move(options));
    std::vector<engine::Json> parsed;
    for (const auto& text : ShippedTemplates()) parsed.push_back(engine::ParseJson(text, "bench.json").value());
    for (auto _ : state)
        for (const auto& json : parsed) benchmark::DoNotOptimize(engine::Template::FromJson(json, "bench.json"));
}
BENCHMARK(BM_CheckShippedTemplates)->Unit(benchmark::kMicrosecond);

}  // namespace
