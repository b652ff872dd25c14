// The designer's overlay in a window on SDL's offscreen driver: its keys arrive as key events of
// the window, the way a designer's keyboard sends them.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "level/LevelManager.h"
#include "platform/backend/sdl/SdlWindowBackend.h"
#include "platform/engine/PrefStore.h"
#include "platform/engine/detail/JsonFile.h"
#include "platform/engine/detail/Template.h"
#include "platform/render/DrawList.h"
#include "platform/render/FrameComposer.h"
#include "support/AssetsCopy.h"
#include "support/Harness.h"
#include "tools/designer/DesignerOverlay.h"
#include "ui/UIManager.h"

namespace {

namespace fs = std::filesystem;

// A copy of the checkout's assets, so a test may edit a level on disk.
const fs::path& Assets() { return support::AssetsCopy("designer"); }

// GoogleTest builds a new fixture, and so a new engine and overlay, for each test. The assets copy
// on disk outlives them, so a test that edits a level has to write the original back.
class Designer : public ::testing::Test {
protected:
    Designer()
        : h(support::Harness::Options{.assetsDir = Assets(), .beforeServices = [this](engine::Engine& e) {
                                          overlay = &designer::InstallDesignerOverlay(e);
                                      }}) {}

    // The window, then the game booted with consent given and both tutorials done, on `level`.
    void Boot(int level) {
        engine::sdl::WindowOptions options;
        options.video = engine::sdl::SdlContext::Video::Offscreen;
        auto opened = engine::sdl::InstallSdlWindow(h.engine(), options);
        ASSERT_TRUE(opened.ok()) << opened.error();
        h.engine().application().targetFrameRate = 1000;
        // Written before the scene loads because the boot picks its level from them; the last
        // assertion here confirms that `levelIndex` was taken up.
        auto& prefs = h.engine().prefs();
        prefs.SetInt("Is_gdpr_consent_Set", 1);
        prefs.SetInt("levelIndex", level);
        prefs.SetInt("Tutorial1Completed", 1);
        prefs.SetInt("Tutorial2Completed", 1);
        ASSERT_TRUE(h.LoadScene(0));
        h.Wait(6);
        ASSERT_EQ(LevelManager::CurrentLevelNum.get(), level);
    }

    // A key goes down on the keyboard; the window hears it at the end of the frame and the game in
    // the next one.
    void Press(SDL_Scancode code, bool repeat = false) {
        // Only the scancode names the key. The keycode stays 0 from the zero-initialisation, so a
        // handler that went by `keysym.sym` would not recognise these presses.
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.state = SDL_PRESSED;
        event.key.repeat = repeat ? 1 : 0;
        event.key.keysym.scancode = code;
        // SDL_PushEvent returns 1 only when the event was queued; 0 means an event filter dropped
        // it and a negative value is an error, so a plain truth test would let errors through.
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        h.Frames(2);
    }

    void Click(engine::Vector2 screen) {
        // The 540 x 1170 window shows the 1080 x 2340 screen at half size, its y running down.
        for (bool down : {true, false}) {
            SDL_Event event{};
            event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            event.button.button = SDL_BUTTON_LEFT;
            event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
            // Taking {192, 1625}, the middle of the picker's first cell, as the example: x = 192 /
            // 2 = 96 and y = (2340 - 1625) / 2 = 357.5, cut to 357.
            event.button.x = static_cast<int>(screen.x / 2);
            event.button.y = static_cast<int>((2340 - screen.y) / 2);
            ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        }
        // Press and release are both queued before a frame runs, so the game's frames start with
        // the whole click waiting.
        h.Frames(3);
    }

    // Composes the current frame afresh and looks for `text` inside single text commands. The
    // match is exact in case and spacing, and words drawn by two separate commands are not found
    // as one string.
    bool Shows(const std::string& text) {
        const engine::DrawList list = engine::ComposeFrame(h.engine());
        for (const auto& command : list.commands)
            if (const auto* t = std::get_if<engine::DrawText>(&command); t && t->text.find(text) != std::string::npos)
                return true;
        return false;
    }

    // Declared ahead of `h` because members are initialised in declaration order: the null is in
    // place before the harness is built with the hook that assigns this pointer. In the other
    // order the initialiser could wipe what the hook stored.
    designer::DesignerOverlay* overlay = nullptr;
    support::Harness h;
};

TEST_F(Designer, F1ShowsEveryColliderWithItsNameAndLayerAndTheInputGate) {
    Boot(2);
    EXPECT_FALSE(Shows("layer 8")) << "off until asked for";
    Press(SDL_SCANCODE_F1);
    EXPECT_TRUE(overlay->collidersShown());
    EXPECT_TRUE(Shows("Bin  layer 8"));
    EXPECT_TRUE(Shows("EndDoor  layer 8  (off)")) << "the third screen's door is switched off";
    EXPECT_TRUE(Shows("open panels 0    interaction on"));

    Press(SDL_SCANCODE_F1, /*repeat=*/true);
    EXPECT_TRUE(overlay->collidersShown()) << "a held key's repeats do nothing";
    Press(SDL_SCANCODE_F1);
    EXPECT_FALSE(Shows("layer 8"));
}

TEST_F(Designer, F2OpensThePickerAndAClickOnALevelStartsIt) {
    Boot(2);
    Press(SDL_SCANCODE_F2);
    ASSERT_TRUE(overlay->pickerOpen());
    EXPECT_EQ(overlay->pickerSelection(), 2) << "the picker starts on the level being played";
    Press(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(overlay->pickerOpen());

    Press(SDL_SCANCODE_F2);
    // The first cell, level 1, sits at the picker's top left: 117..267 across, 1550..1700 up.
    Click({192, 1625});
    h.Frames(2);
    EXPECT_FALSE(overlay->pickerOpen());
    // The picker labels levels from one while the game counts from zero, so the cell for level 1
    // starts index 0.
    EXPECT_EQ(LevelManager::CurrentLevelNum.get(), 0);
    EXPECT_EQ(LevelManager::Instance()->_levelTemplate->path(), "Levels/0");
}

TEST_F(Designer, F3AndF4EndTheLevelAsItsSignalsWould) {
    Boot(2);
    Press(SDL_SCANCODE_F4);
    EXPECT_TRUE(UIManager::Instance().FailPanel->activeSelf());
    auto ids = h.DesignEvents();
    // The event names count from one as well: level index 2 is reported as Level:3.
    EXPECT_NE(std::find(ids.begin(), ids.end(), "Gameplay:Level:3:Failed"), ids.end());
    // Pressed with the fail panel already up, so this also covers completing a level after failing
    // it.
    Press(SDL_SCANCODE_F3);
    EXPECT_TRUE(UIManager::Instance().SuccessPanel->activeSelf());
    ids = h.DesignEvents();
    EXPECT_NE(std::find(ids.begin(), ids.end(), "Gameplay:Level:3:Completed"), ids.end());
}

TEST_F(Designer, F5ReloadsTheLevelFromDiskAndAFileThatDoesNotLoadKeepsTheOldLevel) {
    const fs::path file = Assets() / "Levels/2.json";
    // Kept as raw text rather than parsed JSON, so that the last line of the test can put the file
    // back as it was.
    const std::string original = [&] {
        std::ifstream in(file);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    Boot(2);
    ASSERT_TRUE(engine::FindObjectByName("Bin"));

    auto edited = engine::ReadJsonFile(file, "2.json");
    ASSERT_TRUE(edited.ok());
    std::string text = edited.value().dump();
    // `dump()` without an indent writes no spaces, which is why this search text matches. The 12
    // is its length: 6 for "name" in quotes, 1 for the colon, 5 for "Bin" in quotes.
    text.replace(text.find("\"name\":\"Bin\""), 12, "\"name\":\"Basket\"");
    // The temporary stream closes at the end of this statement, so the whole text is on disk
    // before F5 is pressed.
    std::ofstream(file) << text;
    Press(SDL_SCANCODE_F5);
    h.Frames(3);
    EXPECT_TRUE(overlay->reloadError().empty()) << overlay->reloadError();
    EXPECT_TRUE(engine::FindObjectByName("Basket")) << "the edit is on stage";
    EXPECT_FALSE(engine::FindObjectByName("Bin"));

    // Well-formed JSON with a component type the engine lacks, so the failure comes from building
    // the level and not from parsing the file.
    std::ofstream(file) << "{\"objects\": [{\"name\": \"Broken\", \"components\": [{\"type\": \"Nope\"}]}]}";
    Press(SDL_SCANCODE_F5);
    h.Frames(3);
    EXPECT_NE(overlay->reloadError().find("assets/Levels/2.json"), std::string::npos) << overlay->reloadError();
    EXPECT_NE(overlay->reloadError().find("unknown component type \"Nope\""), std::string::npos);
    EXPECT_TRUE(Shows("the level file does not load"));
    // "Basket" came from the earlier good reload, so finding it shows that the failed one left the
    // stage alone.
    EXPECT_TRUE(engine::FindObjectByName("Basket")) << "the level stays as it was";
    std::ofstream(file) << original;
}

}  // namespace
