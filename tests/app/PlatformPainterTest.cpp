// The browser build's pictures against the desktop's: the moment of each stored screenshot's
// script, its draw list painted from the assets (vector pictures rasterised as they load, as the
// desktop does) and from the pictures packed for the web build, and the two are the same pixels.
// A picture packed at another size, or lost or changed on the way, shows as pixels that differ.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "ScreenshotCases.h"
#include "platform/backend/sdl/PicturePack.h"
#include "platform/backend/sdl/SdlOffscreen.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PrefStore.h"
#include "platform/paint/PixelPng.h"
#include "platform/paint/SoftPainter.h"
#include "platform/render/FrameComposer.h"
#include "support/Harness.h"
#include "support/SourceTree.h"

namespace {

namespace fs = std::filesystem;

// The assets as the web build ships them: pictures rasterised, the font beside them.
const fs::path& PackedAssets() {
    static const fs::path packed = [] {
        const fs::path dir = fs::temp_directory_path() / ("pella-packed-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        auto made = engine::sdl::PackAssets(support::SourcePath("assets"), dir);
        EXPECT_TRUE(made.ok()) << made.error();
        std::atexit([] { fs::remove_all(fs::temp_directory_path() / ("pella-packed-" + std::to_string(::getpid()))); });
        return dir;
    }();
    return packed;
}

constexpr const char* kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

class PlatformPainter : public ::testing::TestWithParam<apptest::ScreenshotCase> {};

TEST_P(PlatformPainter, DrawsWhatTheDesktopPainterDrew) {
    const apptest::ScreenshotCase& c = GetParam();
    const fs::path& packed = PackedAssets();
    ASSERT_FALSE(HasFailure());
    support::Harness h;
    const auto prefs = engine::Json::parse(c.prefs);
    for (const auto& [key, value] : prefs["int"].items()) h.engine().prefs().SetInt(key, value.get<int>());
    ASSERT_TRUE(h.LoadScene(0));
    const app::ScriptResult run = h.RunScript(c.script);
    ASSERT_NE(run.ending, app::ScriptResult::Ending::Failed) << run.error;
    h.Frames(1);

    const engine::DrawList list = engine::ComposeFrame(h.engine());
    const int width = static_cast<int>(list.screenSize().x), height = static_cast<int>(list.screenSize().y);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    engine::SoftPainter painter(packed, {kRegularFont, kBoldFont});
    painter.Paint(list, {pixels.data(), width, height, width},
                  {0, 0, static_cast<float>(width), static_cast<float>(height)});
    EXPECT_TRUE(painter.missingSprites().empty()) << *painter.missingSprites().begin();

    // The same list as the desktop draws it.
    auto desktop = engine::sdl::OffscreenTarget::Create(width, height, support::SourcePath("assets"));
    ASSERT_TRUE(desktop.ok()) << desktop.error();
    desktop.value()->Draw(list);
    const engine::PixelBuffer drawn = desktop.value()->pixels();
    std::size_t differing = 0, first = pixels.size();
    for (std::size_t i = 0; i < pixels.size(); ++i)
        if ((pixels[i] & 0xFFFFFFu) != (drawn.pixels[i] & 0xFFFFFFu)) {
            ++differing;
            first = std::min(first, i);
        }
    EXPECT_EQ(differing, 0u) << c.name << ": the first at " << first % width << ", " << first / width
                             << " (from the top left)";
    if (HasFailure()) {
        const fs::path saved = fs::temp_directory_path() / ("pella-platform-painter-" + std::string(c.name) + ".png");
        const engine::Status written = engine::SavePixelsAsPng({pixels.data(), width, height, width}, saved);
        ADD_FAILURE() << "what the web build's pictures drew: " << (written ? saved.string() : written.error());
    }
}

// The designer's overlay is a desktop tool; the browser build draws the game.
std::vector<apptest::ScreenshotCase> GameCases() {
    std::vector<apptest::ScreenshotCase> cases;
    for (const auto& c : apptest::kScreenshotCases)
        if (!c.option) cases.push_back(c);
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Game, PlatformPainter, ::testing::ValuesIn(GameCases()),
                         [](const ::testing::TestParamInfo<apptest::ScreenshotCase>& shot) {
                             return std::string(shot.param.name);
                         });

}  // namespace
