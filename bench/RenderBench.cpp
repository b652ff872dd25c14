// The cost of drawing one frame at the full engine screen (1080 x 2340) with the desktop painter
// offscreen: a synthetic scene of fifty stage shapes and thirty canvas widgets, and the
// game's first level with its HUD (also under a tutorial step's cut-out overlay), each composed
// from the engine and painted.
//
// The first level is measured two ways. "Playing": the game runs a frame between paints (not
// timed), so what moves on screen moves, and each paint draws what changed, as in a window.
// "Repaint": every pixel is painted at every iteration, as for the first frame of a scene or a
// screenshot (pictures made of repeating draws are reused, as they are there).
//
// A fresh target paints its first frame whole and fills its caches over the first few; those
// frames are painted before the timing starts, so a figure is that of steady frames and does not
// depend on how many iterations the library chose.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/Automation.h"
#include "app/LocalServices.h"
#include "app/StageAutomation.h"
#include "platform/backend/sdl/SdlOffscreen.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/FrameComposer.h"
#include "platform/render/ShapeRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/TutorialManager.h"

namespace {

using namespace engine;

void BuildScene() {
    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->transform().SetPosition({0, 0, -10});
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->orthographic = true;
    camera->orthographicSize = 5;

    const ShapeKind kinds[] = {ShapeKind::Box, ShapeKind::Ellipse, ShapeKind::RoundedRectangle};
    for (int i = 0; i < 50; ++i) {
        GameObject* o = GameObject::Create("Shape " + std::to_string(i));
        o->transform().SetPosition(
            {static_cast<float>(i % 5) - 2.0f, static_cast<float>(i / 5) - 4.5f, static_cast<float>(i % 3)});
        o->transform().SetLocalEulerAngles({0, 0, static_cast<float>(i * 7)});
        auto* shape = o->AddComponent<ShapeRenderer>();
        shape->shape = kinds[i % 3];
        shape->size = {0.9f, 0.9f};
        shape->color = {0.2f + 0.015f * static_cast<float>(i), 0.4f, 0.8f, 0.9f};
        shape->order = i % 4;
    }

    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    for (int i = 0; i < 30; ++i) {
        GameObject* o = GameObject::Create("Widget " + std::to_string(i), &canvas->transform());
        auto* rect = o->AddComponent<RectTransform>();
        rect->anchorMin = rect->anchorMax = rect->pivot = {0, 0};
        rect->SetAnchoredPosition({40.0f + static_cast<float>(i % 3) * 340, 100.0f + static_cast<float>(i / 3) * 220});
        rect->sizeDelta = {320, 180};
        if (i % 3 == 2) {
            auto* text = o->AddComponent<Text>();
            text->text = "Level " + std::to_string(i);
            text->fontSize = 56;
        } else {
            auto* image = o->AddComponent<Image>();
            image->color = {1, 1, 1, 0.8f};
            image->filled = i % 3 == 1;
            image->fillMethod = FillMethod::Radial360;
            image->fillAmount = 0.6f;
        }
    }
}

enum class Paint { Whole, WhatChanged };

// Frames a fresh target paints before its paints are timed: the first is whole, and the pictures
// of repeating draws are made over the next ones.
constexpr int kWarmUpFrames = 30;

// Composes and paints the engine's frame at the full engine screen once per iteration, after the
// warm-up; with `playing`, the engine runs a frame before each.
void DrawFrames(benchmark::State& state, Engine& engine, const std::filesystem::path& assets, Paint paint,
                bool playing = false) {
    auto target = sdl::OffscreenTarget::Create(1080, 2340, assets);
    if (!target) {
        state.SkipWithError(target.error().c_str());
        return;
    }
    auto paintOnce = [&] {
        if (paint == Paint::Whole) target.value()->ForgetLastFrame();
        target.value()->Draw(ComposeFrame(engine));
        return target.value()->lastPaint().pixels;
    };
    for (int i = 0; i < kWarmUpFrames; ++i) {
        if (playing) engine.RunFrame();
        paintOnce();
    }
    long long pixels = 0;
    for (auto _ : state) {
        if (playing) {
            state.PauseTiming();
            engine.RunFrame();
            state.ResumeTiming();
        }
        pixels += paintOnce();
        benchmark::DoNotOptimize(target.value()->PixelAt(540, 1170));
    }
    // How much of the screen a paint drew anew, on average.
    state.counters["painted"] = static_cast<double>(pixels) /
                                (1080.0 * 2340.0 * static_cast<double>(std::max<long long>(state.iterations(), 1)));
}

void BM_RenderFrameSoftwareOffscreen(benchmark::State& state) {
    Engine engine{{}};
    BuildScene();
    engine.RunFrame();
    DrawFrames(state, engine, {}, Paint::Whole);
}
BENCHMARK(BM_RenderFrameSoftwareOffscreen)->Unit(benchmark::kMillisecond);

// The game booted from the splash scene into its first level, which has settled: a returning
// player who answered the consent question, with the first tutorial done or still to do.
std::unique_ptr<Engine> BootIntoFirstLevel(bool firstTutorialDone) {
    EngineOptions options;
    options.assetsDir = PELLA_SOURCE_DIR "/assets";
    auto engine = std::make_unique<Engine>(std::move(options));
    app::InstallLocalServices(*engine, std::nullopt);
    engine->prefs().SetInt("Is_gdpr_consent_Set", 1);
    engine->prefs().SetInt("Tutorial1Completed", firstTutorialDone ? 1 : 0);
    engine->LoadSceneAsync(0);
    engine->RunFrames(6 * 60 + 30);
    return engine;
}

// The game's own first level with its HUD; with the first tutorial still to do, its step
// overlay darkens all but the right arrow.
void RenderFirstLevel(benchmark::State& state, bool tutorialStep, Paint paint) {
    const std::unique_ptr<Engine> booted = BootIntoFirstLevel(!tutorialStep);
    Engine& engine = *booted;
    if (tutorialStep) {
        TutorialManager* tutorials = TutorialManager::Instance();
        if (!tutorials) {
            state.SkipWithError("the first level has no tutorial manager");
            return;
        }
        tutorials->CompleteTutorial1Step(0);
        tutorials->StartTutorial1Step(1);
        engine.RunFrame();
    }
    DrawFrames(state, engine, PELLA_SOURCE_DIR "/assets", paint, paint == Paint::WhatChanged);
}

void BM_RenderFirstLevelWithHud(benchmark::State& state) { RenderFirstLevel(state, false, Paint::WhatChanged); }
BENCHMARK(BM_RenderFirstLevelWithHud)->Unit(benchmark::kMillisecond);

void BM_RenderFirstLevelTutorialCutout(benchmark::State& state) { RenderFirstLevel(state, true, Paint::WhatChanged); }
BENCHMARK(BM_RenderFirstLevelTutorialCutout)->Unit(benchmark::kMillisecond);

void BM_RenderFirstLevelWithHudRepaint(benchmark::State& state) { RenderFirstLevel(state, false, Paint::Whole); }
BENCHMARK(BM_RenderFirstLevelWithHudRepaint)->Unit(benchmark::kMillisecond);

void BM_RenderFirstLevelTutorialCutoutRepaint(benchmark::State& state) { RenderFirstLevel(state, true, Paint::Whole); }
BENCHMARK(BM_RenderFirstLevelTutorialCutoutRepaint)->Unit(benchmark::kMillisecond);

// What a window at 600 x 1300 does at every frame, less handing the pixels to the window system:
// the game frame, the draw list with the window's tolerance (half an output pixel) and pixel step,
// and painting what changed, from pictures at the window's scale. `between` runs before each
// frame, untimed, with the frame's number. A fixed number of frames, so that two builds are timed
// over the same frames of the same animations.
void WindowFrames(benchmark::State& state, Engine& engine, const std::function<void(long long)>& between) {
    constexpr int kWidth = 600, kHeight = 1300;
    const float step = 1080.0f / kWidth;
    auto target = sdl::OffscreenTarget::Create(kWidth, kHeight, PELLA_SOURCE_DIR "/assets", 1.0 / step);
    if (!target) {
        state.SkipWithError(target.error().c_str());
        return;
    }
    const ComposeOptions window{0.5f * step, 0.5f / 255, step};
    for (int i = 0; i < kWarmUpFrames; ++i) {
        engine.RunFrame();
        target.value()->Draw(ComposeFrame(engine, window));
    }
    long long painted = 0, frame = 0;
    for (auto _ : state) {
        state.PauseTiming();
        between(frame++);
        state.ResumeTiming();
        engine.RunFrame();
        target.value()->Draw(ComposeFrame(engine, window));
        painted += target.value()->lastPaint().whole || !target.value()->lastPaint().regions.empty();
    }
    state.counters["painted"] =
        static_cast<double>(painted) / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

// The idle first level: the first tutorial's welcome card is up, as a new player sees the level;
// the hand points, the clouds drift and the heroine turns her head.
void BM_IdleLevelWindowFrame(benchmark::State& state) {
    const std::unique_ptr<Engine> booted = BootIntoFirstLevel(false);
    WindowFrames(state, *booted, [](long long) {});
}
BENCHMARK(BM_IdleLevelWindowFrame)->Unit(benchmark::kMicrosecond)->Iterations(3000);

// The first level panned back and forth between its two screens, as a player pans: a press on
// the arrow (its press and release untimed) every 1.2 s, the pan taking 0.6 s of it.
void BM_PanLevelWindowFrame(benchmark::State& state) {
    const std::unique_ptr<Engine> booted = BootIntoFirstLevel(true);
    app::Automation automation(*booted);
    booted->RunFrames(3 * 60);  // the level's opening settles
    std::string failed;
    WindowFrames(state, *booted, [&](long long frame) {
        if (frame % 72 != 0 || !failed.empty()) return;
        const engine::Status clicked = app::ClickButton(automation, frame % 144 == 0 ? "rightBtn" : "leftBtn");
        if (!clicked) failed = clicked.error();
    });
    if (!failed.empty()) state.SkipWithError(failed.c_str());
}
BENCHMARK(BM_PanLevelWindowFrame)->Unit(benchmark::kMicrosecond)->Iterations(1440);

// Building the first level's draw list alone (its HUD, no tutorial step), with a game frame run
// between compositions (not timed), as a window does at every frame.
void BM_ComposeFirstLevel(benchmark::State& state) {
    const std::unique_ptr<Engine> booted = BootIntoFirstLevel(true);
    Engine& engine = *booted;
    std::size_t commands = 0;
    for (auto _ : state) {
        state.PauseTiming();
        engine.RunFrame();
        state.ResumeTiming();
        DrawList list = ComposeFrame(engine);
        commands = list.commands.size();
        benchmark::DoNotOptimize(list);
    }
    state.counters["commands"] = static_cast<double>(commands);
}
BENCHMARK(BM_ComposeFirstLevel)->Unit(benchmark::kMicrosecond);

void BM_ComposeFrameOnly(benchmark::State& state) {
    Engine engine{{}};
    BuildScene();
    engine.RunFrame();
    for (auto _ : state) benchmark::DoNotOptimize(ComposeFrame(engine));
}
BENCHMARK(BM_ComposeFrameOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
