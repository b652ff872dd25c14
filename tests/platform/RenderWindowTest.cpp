// The window backend on SDL's offscreen driver: window events reach the engine as a player's
// actions would, without a display.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "EngineFixtures.h"
#include "platform/backend/sdl/SdlWindowBackend.h"
#include "platform/engine/PrefStore.h"
#include "platform/engine/detail/FileLayer.h"
#include "platform/engine/detail/JsonFile.h"

namespace engine {

namespace {

using testing::TempAssets;

// Hears what the application does and writes down when.
class AppListener final : public Behaviour {
public:
    std::vector<std::string> heard;

protected:
    void OnApplicationPause(bool paused) override { heard.push_back(paused ? "pause" : "resume"); }
    void OnApplicationQuit() override { heard.push_back("quit"); }
};

EngineOptions WithPrefsOnDisk(const std::filesystem::path& dataDir) {
    EngineOptions options;
    auto files = std::make_unique<PosixFileLayer>();
    options.prefs = std::make_unique<PrefStore>(PrefStore::Open(dataDir, *files));
    options.files = std::move(files);
    return options;
}

class RenderWindow : public ::testing::Test {
protected:
    void Open(int width = 540, int height = 1170) {
        sdl::WindowOptions options;
        options.width = width;
        options.height = height;
        options.video = sdl::SdlContext::Video::Offscreen;
        auto opened = sdl::InstallSdlWindow(engine, options);
        ASSERT_TRUE(opened.ok()) << opened.error();
        window = opened.value();
        // Frames as fast as the machine goes; the pacing itself is not under test here.
        engine.application().targetFrameRate = 1000;
        listener = GameObject::Create("Listener")->AddComponent<AppListener>();
    }

    static void PushWindowEvent(SDL_WindowEventID id) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = id;
        // The backend's only window is the one with the lowest id that exists.
        for (Uint32 candidate = 1; candidate < 64; ++candidate)
            if (SDL_GetWindowFromID(candidate)) {
                event.window.windowID = candidate;
                break;
            }
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }

    static void PushMouseButton(bool down, int x, int y) {
        SDL_Event event{};
        event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = x;
        event.button.y = y;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }

    TempAssets data;
    Engine engine{WithPrefsOnDisk(data.path())};
    sdl::SdlWindowBackend* window = nullptr;
    AppListener* listener = nullptr;
};

TEST_F(RenderWindow, ClosingTheWindowTakesTheQuitPathAndSavesThePreferences) {
    Open();
    engine.prefs().SetInt("coins", 42);
    engine.RunFrame();
    EXPECT_FALSE(engine.quitTaken());

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1) << SDL_GetError();
    engine.RunFrame();

    EXPECT_TRUE(engine.quitTaken());
    EXPECT_EQ(listener->heard, std::vector<std::string>{"quit"});
    PosixFileLayer files;
    PrefStore reread = PrefStore::Open(data.path(), files);
    EXPECT_EQ(reread.GetInt("coins"), 42);
}

TEST_F(RenderWindow, MinimisingPausesAndSavesAndRestoringResumes) {
    Open();
    engine.prefs().SetInt("level", 3);
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    engine.RunFrame();

    EXPECT_EQ(listener->heard, (std::vector<std::string>{"pause", "resume"}));
    EXPECT_FALSE(engine.application().paused);
    PosixFileLayer files;
    EXPECT_EQ(PrefStore::Open(data.path(), files).GetInt("level"), 3);
}

TEST_F(RenderWindow, MouseClicksOnTheBarsOfAWideWindowReachNothing) {
    Open(1000, 1170);
    ASSERT_EQ(window->windowSize(), (Vector2{1000, 1170}));
    struct Case {
        const char* name;
        int x, y;
        bool reaches;
    };
    const std::vector<Case> cases = {
        {"left bar", 100, 585, false},
        {"the screen's centre", 500, 585, true},
        {"right bar", 900, 585, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PushMouseButton(true, c.x, c.y);
        engine.RunFrame();  // the event is read at the end of this frame...
        engine.RunFrame();  // ...and is this frame's input
        EXPECT_EQ(engine.input().pointer().held, c.reaches);
        if (c.reaches) {
            EXPECT_NEAR(engine.input().pointer().position.x, 540, 0.5f);
            EXPECT_NEAR(engine.input().pointer().position.y, 1170, 1.0f);
        }
        PushMouseButton(false, c.x, c.y);
        engine.RunFrame();
        engine.RunFrame();
        EXPECT_FALSE(engine.input().pointer().held);
    }
}

TEST_F(RenderWindow, APressAndReleaseReadInOneFrameStillMakeAPressedFrameAndAReleasedOne) {
    // A quick tap on a touchpad: both events are waiting when the frame reads its input.
    Open();
    PushMouseButton(true, 270, 585);
    PushMouseButton(false, 270, 585);
    engine.RunFrame();  // reads both
    engine.RunFrame();
    EXPECT_TRUE(engine.input().pointer().pressedThisFrame);
    EXPECT_NEAR(engine.input().pointer().position.x, 540, 0.5f);
    engine.RunFrame();
    EXPECT_TRUE(engine.input().pointer().releasedThisFrame);
    EXPECT_NEAR(engine.input().pointer().position.x, 540, 0.5f);
    engine.RunFrame();
    EXPECT_FALSE(engine.input().pointer().held);
    EXPECT_FALSE(engine.input().pointer().releasedThisFrame);
}

}  // namespace

}  // namespace engine
