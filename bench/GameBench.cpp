// The game's own scenes: changing to the gameplay scene with its first level (every file read
// again, or the templates already loaded), and a frame of that level when nothing happens.
#include <benchmark/benchmark.h>

#include <optional>

#include "app/LocalServices.h"
#include "core/UtilityClass.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace {

using namespace engine;

// Boots from the splash as a returning player (consent given, both tutorials done) and runs until
// the first level has settled. False, with the reason on the state, when it never arrives.
bool BootToFirstLevel(Engine& engine, benchmark::State& state) {
    LogSinks::Get().SetStderr(false);
    app::InstallLocalServices(engine, std::nullopt);
    engine.prefs().SetInt("Is_gdpr_consent_Set", 1);
    engine.prefs().SetInt("Tutorial1Completed", 1);
    engine.prefs().SetInt("Tutorial2Completed", 1);
    engine.LoadSceneAsync(0);
    engine.RunFrames(6 * 60 + 30);
    if (engine.activeScene().buildIndex() != 1) {
        state.SkipWithError("the gameplay scene did not load");
        return false;
    }
    return true;
}

EngineOptions GameAssets() {
    EngineOptions options;
    options.assetsDir = PELLA_SOURCE_DIR "/assets";
    return options;
}

// From the request to the end of the frame that unloads the old scene, builds the new one and
// builds the level into it (the level manager starts it as soon as the scene is in).
void ChangeToGameplayScene(benchmark::State& state, bool readFilesAgain) {
    Engine engine(GameAssets());
    if (!BootToFirstLevel(engine, state)) return;
    for (auto _ : state) {
        if (readFilesAgain) {
            state.PauseTiming();
            engine.resources().Clear();
            state.ResumeTiming();
        }
        UtilityClass::SceneLoader(1, 0);
        engine.RunFrame();
    }
    std::int64_t objects = 0;
    engine.ForEachObject([&](GameObject&) { ++objects; });
    state.counters["objects"] = static_cast<double>(objects);
}

void BM_ChangeToGameplaySceneCold(benchmark::State& state) { ChangeToGameplayScene(state, true); }
BENCHMARK(BM_ChangeToGameplaySceneCold)->Unit(benchmark::kMicrosecond);

void BM_ChangeToGameplaySceneCached(benchmark::State& state) { ChangeToGameplayScene(state, false); }
BENCHMARK(BM_ChangeToGameplaySceneCached)->Unit(benchmark::kMicrosecond);

void BM_IdleLevelFrame(benchmark::State& state) {
    Engine engine(GameAssets());
    if (!BootToFirstLevel(engine, state)) return;
    for (auto _ : state) engine.RunFrame();
}
BENCHMARK(BM_IdleLevelFrame);

}  // namespace
