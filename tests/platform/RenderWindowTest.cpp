// The window backend on SDL's offscreen driver: window events reach the engine as a player's
// actions would, without a display.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "EngineFixtures.h"
#include "UiFixtures.h"
#include "platform/backend/sdl/SdlWindowBackend.h"
#include "platform/engine/PrefStore.h"
#include "platform/engine/detail/FileLayer.h"
#include "platform/engine/detail/JsonFile.h"
#include "platform/render/Camera.h"
#include "platform/render/ScreenToast.h"
#include "platform/render/ShapeRenderer.h"
#include "platform/timeline/Animator.h"
#include "platform/timeline/PlayableDirector.h"
#include "platform/timeline/TimelineSystem.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace engine {

namespace {

using testing::TempAssets;

// Hears what the application does and writes down when.
class AppListener final : public Behaviour {
public:
    // Entries stand in the order the calls came, so comparing the whole list also proves that
    // nothing extra was heard, such as a pause before the quit.
    std::vector<std::string> heard;

protected:
    void OnApplicationPause(bool paused) override { heard.push_back(paused ? "pause" : "resume"); }
    void OnApplicationQuit() override { heard.push_back("quit"); }
};

// The store is opened through the file layer while the local pointer still owns it. Moving that
// pointer into the options leaves the layer at the same address, so a reference to it stays good;
// moving it before the store is opened would dereference an empty pointer.
EngineOptions WithPrefsOnDisk(const std::filesystem::path& dataDir) {
    EngineOptions options;
    auto files = std::make_unique<PosixFileLayer>();
    options.prefs = std::make_unique<PrefStore>(PrefStore::Open(dataDir, *files));
    options.files = std::move(files);
    return options;
}

class RenderWindow : public ::testing::Test {
protected:
    // The default window is half the 1080 x 2340 screen in both directions, so one window pixel
    // counts for two screen units and no bars appear: (270, 585) becomes (540, 1170). It returns
    // nothing because ASSERT_ macros need a void function; the window and the listener are left in
    // the fixture's members instead.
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

    // Only queues the event: nothing reacts to it until a later RunFrame reads SDL's queue, so
    // several can be lined up for one frame.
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
        // SDL_PushEvent gives 1 when the event was queued, 0 when a filter dropped it and a
        // negative number on error, so only 1 will do.
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }

    // x and y are window pixels counted from the top left corner, not the screen units in which
    // the tests check the pointer's position.
    static void PushMouseButton(bool down, int x, int y) {
        SDL_Event event{};
        event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = x;
        event.button.y = y;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }

    // Declared before the engine, whose options need its path, and therefore destroyed after it.
    TempAssets data;
    Engine engine{WithPrefsOnDisk(data.path())};
    // Null until Open has installed the window, and not deleted by the fixture; a test calls Open
    // before it uses this or the listener.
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
    // One frame has to do it all: read the quit event, tell the listener and write the
    // preferences, with no explicit save in the test.
    engine.RunFrame();

    EXPECT_TRUE(engine.quitTaken());
    EXPECT_EQ(listener->heard, std::vector<std::string>{"quit"});
    PosixFileLayer files;
    // A second store over the same directory proves the value reached the disk; the engine's own
    // store could still answer 42 from memory.
    PrefStore reread = PrefStore::Open(data.path(), files);
    EXPECT_EQ(reread.GetInt("coins"), 42);
}

TEST_F(RenderWindow, MinimisingPausesAndSavesAndRestoringResumes) {
    Open();
    engine.prefs().SetInt("level", 3);
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    // Both events are waiting, and this one frame handles them in order, so the pause has come and
    // gone when paused is checked. The engine is still alive when the file is read back, so the
    // level must have been written by now and not at shutdown.
    engine.RunFrame();

    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"pause", "resume"}));
    EXPECT_FALSE(engine.application().paused);
    PosixFileLayer files;
    EXPECT_EQ(PrefStore::Open(data.path(), files).GetInt("level"), 3);
}

TEST_F(RenderWindow, MouseClicksOnTheBarsOfAWideWindowReachNothing) {
    // The screen keeps its shape, 540 pixels wide at a height of 1170, and sits in the middle,
    // leaving (1000 - 540) / 2 = 230 pixels of bar on each side. So 100 and 900 fall outside the
    // range 230 to 770, while 500 becomes (500 - 230) * 2 = 540.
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
        // The release needs the same two frames as the press; without them the next case could
        // start with the button still held.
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
    // The press is handed over alone and the release waits for the next frame. Applied together
    // they would cancel out, and code that looks for a pressed frame would miss the tap.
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

// An automation script drives the pointer while the mouse rests: the window does not take it back
// to the mouse at every frame, only when the mouse moves.
TEST_F(RenderWindow, APointerAScriptDrivesStaysWhereItIsPutUntilTheMouseMoves) {
    Open();
    engine.RunFrames(2);  // the window settles: shown, laid out
    // Feed takes screen units, so the position comes back exactly and needs no tolerance. It
    // counts in the very next frame, whereas a mouse event takes one frame to be read and another
    // to become input.
    engine.input().Feed({100, 200}, true);
    for (int frame = 0; frame < 3; ++frame) {
        engine.RunFrame();
        EXPECT_TRUE(engine.input().pointer().held);
        EXPECT_EQ(engine.input().pointer().position, (Vector2{100, 200}));
    }
    engine.input().Feed({300, 400}, true);
    engine.RunFrame();
    EXPECT_EQ(engine.input().pointer().position, (Vector2{300, 400}));

    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 270;
    motion.motion.y = 585;
    ASSERT_EQ(SDL_PushEvent(&motion), 1) << SDL_GetError();
    engine.RunFrame();  // read at the end of this frame...
    engine.RunFrame();  // ...and this frame's input
    EXPECT_NEAR(engine.input().pointer().position.x, 540, 0.5f);
    EXPECT_NEAR(engine.input().pointer().position.y, 1170, 1.0f);
}

// A stage camera with a shape, and a canvas with a button, a panel and a label: each of the
// changes below is something a player would see, and nothing else moves.
TEST_F(RenderWindow, AFrameIsPresentedOnlyWhenSomethingOnScreenChanged) {
    Open();
    InstallTweens(engine);
    ScreenToast& toast = InstallScreenToast(engine);
    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->transform().SetPosition({0, 0, -10});
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->orthographic = true;
    camera->orthographicSize = 5;
    GameObject* actor = GameObject::Create("Actor");
    auto* shape = actor->AddComponent<ShapeRenderer>();
    shape->color = {1, 0, 0, 1};
    GameObject& canvas = testing::MakeCanvas();
    RectTransform& button = testing::Element("Button", canvas, testing::At(0, 0, 1080, 400));
    button.gameObject().AddComponent<Button>();
    RectTransform& panel = testing::Element("Panel", canvas, testing::At(100, 1800, 300, 300));
    RectTransform& label = testing::Element("Label", canvas, testing::At(100, 1000, 800, 200), false);
    auto* text = label.gameObject().AddComponent<Text>();
    text->text = "1";

    // Takes the difference of a running total, so each call counts only its own frames, whatever
    // was presented before.
    auto presentedOver = [&](int frames) {
        const long long before = window->framesPresented();
        for (int i = 0; i < frames; ++i) engine.RunFrame();
        return window->framesPresented() - before;
    };
    // Checks with EXPECT_ because a failing ASSERT_ returns without a value, and this lambda has
    // to return the asset.
    auto clip = [](const char* json) {
        auto asset = TimelineAsset::FromJson(Json::parse(json), "test");
        EXPECT_TRUE(asset.ok()) << asset.error();
        return asset.value();
    };
    auto controller = std::make_shared<AnimatorController>();
    AnimatorState sway;
    sway.name = "sway";
    sway.length = 0.5;
    // The state carries the shape from x = 0 to x = 2 in half a second and then rests; a looping
    // one would keep moving it, and the screen would not come to a standstill again.
    sway.loop = false;
    sway.curves = {{"", {{0, {0, 0, 0}}, {0.5, {2, 0, 0}}}, {}, {}}};
    controller->states = {sway};
    controller->defaultState = "sway";

    struct Case {
        const char* name;
        std::function<void()> change;
    };
    // The cases share the one scene built above and run in this order, so the release finds the
    // button pressed by the case before it. The press at (270, 1100) lies 2200 units down the
    // 2340-high screen, 140 above its bottom edge, within the button's height of 400. The lambdas
    // hold the locals by reference, so those must outlive the loop.
    const std::vector<Case> cases = {
        {"a tween moves the panel", [&] { Tween::LocalMoveX(&panel.transform(), 400, 0.2f); }},
        {"a tween fades the panel",
         [&] {
             Tween::Tint(panel.gameObject().GetComponent<Image>(), {1, 1, 1, 0.5f}, 0.2f);
         }},
        {"a timeline moves the shape",
         [&] {
             TimelineSystem::Ensure(engine);
             auto* director = GameObject::Create("Cutscene")->AddComponent<PlayableDirector>();
             director->SetPlayableAsset(clip(R"({"duration": 0.3, "tracks": [{"name": "Actor", "kind": "Animation",
                 "clips": [{"start": 0, "duration": 0.3, "position": [{"time": 0, "value": [0, 0, 0]},
                 {"time": 0.3, "value": [0, 2, 0]}]}]}]})"));
             // The key has to equal the track's name in the JSON, as that is what ties the track
             // to the actor.
             director->SetGenericBinding("Actor", actor);
             director->Play();
         }},
        {"an animator moves the shape",
         [&] {
             auto* animator = actor->AddComponent<Animator>();
             animator->runtimeAnimatorController = controller;
             animator->Play("sway");
         }},
        {"a text changes", [&] { text->text = "2"; }},
        {"a toast shows", [&] { toast.Show("Saved", 0.2f); }},
        {"the pointer presses the button", [&] { PushMouseButton(true, 270, 1100); }},
        {"and lets it go", [&] { PushMouseButton(false, 270, 1100); }},
    };
    // The first frames present the newly built scene, so their count is dropped before stillness
    // is measured.
    presentedOver(3);
    EXPECT_EQ(presentedOver(10), 0) << "standing still";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        // Three frames, not one, because a queued pointer event is read in the first and acts only
        // in the second.
        EXPECT_GT(presentedOver(3), 0);
        presentedOver(60);  // whatever it started ends
        EXPECT_EQ(presentedOver(10), 0) << "still again";
    }
}

// A timed window keeps one time for every frame it ends, and marks the first frame of each scene
// after the first it showed.
TEST(RenderWindowFrameTimes, EveryFrameIsTimedAndEachNewSceneMarked) {
    TempAssets assets;
    assets.Write("scenes/0.json", R"({"objects": [{"name": "First"}]})");
    assets.Write("scenes/1.json", R"({"objects": [{"name": "Second"}]})");
    EngineOptions options;
    options.assetsDir = assets.path();
    // The options are moved because they own their file layer and preferences through unique
    // pointers and cannot be copied.
    Engine engine{std::move(options)};
    engine.application().targetFrameRate = 1000;
    sdl::WindowOptions windowOptions;
    windowOptions.video = sdl::SdlContext::Video::Offscreen;
    windowOptions.timeFrames = true;
    auto opened = sdl::InstallSdlWindow(engine, windowOptions);
    ASSERT_TRUE(opened.ok()) << opened.error();
    engine.LoadSceneAsync(0);
    engine.RunFrames(3);
    engine.LoadSceneAsync(1);
    engine.RunFrames(3);
    const std::vector<sdl::FrameTime>& times = opened.value()->frameTimes();
    ASSERT_EQ(times.size(), 6u);
    for (std::size_t i = 0; i < times.size(); ++i) {
        SCOPED_TRACE(i);
        // Three frames per scene put the second scene's first frame at index 3. Index 0 stays
        // unmarked although a scene was loaded there too, because the first scene shown does not
        // count as a change.
        EXPECT_EQ(times[i].sceneChanged, i == 3);
        EXPECT_GE(times[i].drawMilliseconds, 0);
        // Drawing is a part of the frame, so the whole can't be shorter than it.
        EXPECT_GE(times[i].milliseconds, times[i].drawMilliseconds);
    }
}

}  // namespace

}  // namespace engine
