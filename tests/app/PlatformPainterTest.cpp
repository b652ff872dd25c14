// The platform's painter (the browser build's) against the desktop's: the moment of each stored
// screenshot's script, its draw list drawn by the SDL painter from the assets and by the
// platform's painter from the pictures rasterised for the web build, and the two agree tile by
// tile. Text
// is rasterised by another library and pictures are resampled from their full size, so edges may
// move by a pixel; a missing, misplaced or mistinted picture shows as a tile that differs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "ScreenshotCases.h"
#include "platform/backend/sdl/PicturePack.h"
#include "platform/backend/sdl/PngImage.h"
#include "platform/backend/sdl/SdlContext.h"
#include "platform/backend/sdl/SdlOffscreen.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PrefStore.h"
#include "platform/paint/PixelPng.h"
#include "platform/paint/SoftPainter.h"
#include "platform/render/FrameComposer.h"
#include "support/Harness.h"

namespace {

namespace fs = std::filesystem;

// The assets as the web build ships them: pictures rasterised, the font beside them.
const fs::path& PackedAssets() {
    static const fs::path packed = [] {
        const fs::path dir = fs::temp_directory_path() / ("pella-packed-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        auto made = engine::sdl::PackAssets(PELLA_SOURCE_DIR "/assets", dir);
        EXPECT_TRUE(made.ok()) << made.error();
        std::atexit([] { fs::remove_all(fs::temp_directory_path() / ("pella-packed-" + std::to_string(::getpid()))); });
        return dir;
    }();
    return packed;
}

constexpr const char* kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Tiles compare by their mean colour: an edge a pixel away leaves it, a picture missing, moved or
// tinted otherwise does not. The two text rasterisers lay a large caption out a few pixels apart,
// which moves a tile's mean by up to about 14. `worstTile`: the largest difference of a channel's mean over a tile;
// `whole`: the mean difference of each channel of each pixel.
struct TileDifference {
    double worstTile = 0;
    int worstX = 0, worstY = 0;
    double whole = 0;
};

TileDifference CompareTiles(const engine::sdl::RgbaImage& a, const std::vector<std::uint32_t>& b, int tile) {
    TileDifference d;
    double total = 0;
    for (int ty = 0; ty < a.height; ty += tile)
        for (int tx = 0; tx < a.width; tx += tile) {
            double sumA[3] = {0, 0, 0}, sumB[3] = {0, 0, 0};
            int count = 0;
            for (int y = ty; y < std::min(a.height, ty + tile); ++y)
                for (int x = tx; x < std::min(a.width, tx + tile); ++x) {
                    const std::uint8_t* p = &a.pixels[(static_cast<std::size_t>(y) * a.width + x) * 4];
                    const std::uint32_t q = b[static_cast<std::size_t>(y) * a.width + x];
                    for (int c = 0; c < 3; ++c) {
                        const int other = static_cast<int>((q >> (8 * c)) & 0xFF);
                        sumA[c] += p[c];
                        sumB[c] += other;
                        total += std::abs(int(p[c]) - other);
                    }
                    ++count;
                }
            for (int c = 0; c < 3; ++c) {
                const double off = std::abs(sumA[c] - sumB[c]) / count;
                if (off > d.worstTile) d.worstTile = off, d.worstX = tx, d.worstY = ty;
            }
        }
    d.whole = total / (static_cast<double>(a.width) * a.height * 3);
    return d;
}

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

    // The same list through the desktop's painter.
    auto sdl = engine::sdl::SdlContext::Start(engine::sdl::SdlContext::Video::Offscreen);
    ASSERT_TRUE(sdl.ok()) << sdl.error();
    auto desktop = engine::sdl::OffscreenTarget::Create(width, height, PELLA_SOURCE_DIR "/assets");
    ASSERT_TRUE(desktop.ok()) << desktop.error();
    desktop.value()->Draw(list);
    const fs::path desktopShot = fs::temp_directory_path() / ("pella-desktop-painter-" + std::string(c.name) + ".png");
    ASSERT_TRUE(desktop.value()->SavePng(desktopShot).ok());
    auto stored = engine::sdl::LoadPicture(desktopShot);
    ASSERT_TRUE(stored.ok()) << stored.error();
    fs::remove(desktopShot);
    ASSERT_EQ(stored->width, width);
    ASSERT_EQ(stored->height, height);
    const TileDifference d = CompareTiles(stored.value(), pixels, 60);
    EXPECT_LT(d.whole, 2.5) << c.name;
    EXPECT_LT(d.worstTile, 16.0) << c.name << ": the tile at " << d.worstX << ", " << d.worstY
                                 << " (from the top left)";
    if (HasFailure()) {
        const fs::path drawn = fs::temp_directory_path() / ("pella-platform-painter-" + std::string(c.name) + ".png");
        const engine::Status saved = engine::SavePixelsAsPng({pixels.data(), width, height, width}, drawn);
        ADD_FAILURE() << "what the platform's painter drew: " << (saved ? drawn.string() : saved.error());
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
