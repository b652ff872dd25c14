// The platform's painter (the web build's) on the game's first level with its HUD, into a phone's
// canvas (1082 x 2402 pixels: 412 x 915 CSS pixels at a pixel ratio of 2.625), from the pictures
// rasterised for the web build. The game runs a frame between paints (not timed), so its idle
// animations move as in play. "Playing": each paint draws what changed; "Repaint": every pixel at
// every iteration, as after a resize, the moving pieces drawn afresh.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/LocalServices.h"
#include "platform/backend/sdl/PicturePack.h"
#include "platform/engine/Engine.h"
#include "platform/paint/SoftPainter.h"
#include "platform/render/FrameComposer.h"

namespace {

using namespace engine;
namespace fs = std::filesystem;

constexpr int kWidth = 1082, kHeight = 2402;

void PaintFirstLevel(benchmark::State& state, bool whole) {
    const fs::path packed = fs::temp_directory_path() / ("pella-bench-packed-" + std::to_string(::getpid()));
    if (auto made = sdl::PackAssets(PELLA_SOURCE_DIR "/assets", packed); !made) {
        state.SkipWithError(made.error().c_str());
        return;
    }
    EngineOptions options;
    options.assetsDir = PELLA_SOURCE_DIR "/assets";
    Engine engine(std::move(options));
    app::InstallLocalServices(engine, std::nullopt);
    engine.prefs().SetInt("Is_gdpr_consent_Set", 1);
    engine.prefs().SetInt("Tutorial1Completed", 1);
    engine.LoadSceneAsync(0);
    engine.RunFrames(6 * 60 + 30);

    SoftPainter painter(packed, {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                 "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"});
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kWidth) * kHeight);
    const PixelBuffer target{pixels.data(), kWidth, kHeight, kWidth};
    const Viewport viewport = FitViewport(engine.input().screenSize(), {kWidth, kHeight});
    const float tolerance = 0.5f * engine.input().screenSize().x / viewport.width;
    // The pictures load, and the draws that stay are made into pictures of their own, outside the
    // timing.
    for (int i = 0; i < 3; ++i) {
        engine.RunFrame();
        painter.Paint(ComposeFrame(engine, {tolerance, 0.5f / 255}), target, viewport);
    }
    long long painted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        engine.RunFrame();
        state.ResumeTiming();
        if (whole) painter.Invalidate();
        for (const PixelRect& r : painter.Paint(ComposeFrame(engine, {tolerance, 0.5f / 255}), target, viewport))
            painted += static_cast<long long>(r.width) * r.height;
        benchmark::DoNotOptimize(pixels[kWidth * kHeight / 2]);
    }
    state.counters["painted"] =
        static_cast<double>(painted) /
        (double{kWidth} * kHeight * static_cast<double>(std::max<long long>(state.iterations(), 1)));
    fs::remove_all(packed);
}

void BM_PlatformPainterFirstLevel(benchmark::State& state) { PaintFirstLevel(state, false); }
BENCHMARK(BM_PlatformPainterFirstLevel)->Unit(benchmark::kMillisecond);

void BM_PlatformPainterFirstLevelRepaint(benchmark::State& state) { PaintFirstLevel(state, true); }
BENCHMARK(BM_PlatformPainterFirstLevelRepaint)->Unit(benchmark::kMillisecond);

}  // namespace
