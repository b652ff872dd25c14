// What the game shows, compared with stored pictures: the splash, the first level, an open panel
// and a solved level, each rendered by the program's own --screenshot. After a deliberate change
// of the looks, scripts/update-screenshots renders the stored pictures anew.
#include <gtest/gtest.h>

#include <cstdlib>

#include "ProgramRun.h"
#include "ScreenshotCases.h"
#include "platform/backend/sdl/PngImage.h"
#include "support/SourceTree.h"

namespace {

namespace fs = std::filesystem;

using engine::sdl::RgbaImage;

// Each tile of the picture is held to these: what font hinting and resampling may move is a few
// pixels along an edge, not a tile's worth.
constexpr int kTile = 32;
constexpr double kTileMeanBound = 3.0;    // 0..255 per channel, over the tile
constexpr double kTileShareBound = 0.03;  // of the tile's pixels off by more than 48 in a channel

// Every part of the picture must stay: a missing button or label cannot hide among the many pixels
// that did not change.
::testing::AssertionResult SameTileByTile(const RgbaImage& expected, const RgbaImage& actual) {
    const auto d = engine::sdl::ComparePictures(expected, actual, 48, kTile);
    if (!d.sameSize)
        return ::testing::AssertionFailure()
               << "the pictures differ in size: " << expected.width << " x " << expected.height << " stored, "
               << actual.width << " x " << actual.height << " now";
    const auto& mean = d.largestMeanTile;
    if (mean.difference.meanChannelDifference > kTileMeanBound)
        return ::testing::AssertionFailure()
               << "the " << kTile << " x " << kTile << " tile at (" << mean.left << ", " << mean.top
               << ") from the top left differs by " << mean.difference.meanChannelDifference
               << " a channel on average (at most " << kTileMeanBound << ")";
    const auto& share = d.mostDifferingTile;
    if (share.difference.differingPixelShare > kTileShareBound)
        return ::testing::AssertionFailure()
               << "in the " << kTile << " x " << kTile << " tile at (" << share.left << ", " << share.top
               << ") from the top left, " << share.difference.differingPixelShare * 100
               << "% of the pixels differ (at most " << kTileShareBound * 100 << "%)";
    return ::testing::AssertionSuccess();
}

fs::path StoredPicture(const std::string& name) { return support::SourceDir() / "tests/reference" / (name + ".png"); }

class Screenshots : public apptest::ProgramRun, public ::testing::WithParamInterface<apptest::ScreenshotCase> {};

TEST_P(Screenshots, MatchTheStoredPicture) {
    const apptest::ScreenshotCase& c = GetParam();
    const fs::path data = root / "data";
    fs::create_directories(data);
    std::ofstream(data / "prefs.json") << c.prefs;
    const fs::path script = Write("shot.script", c.script);
    const fs::path shot = root / "shot.png";
    std::vector<std::string> args{"--headless",    "--data-dir",   data.string(), "--script",
                                  script.string(), "--screenshot", shot.string()};
    if (c.option) args.emplace_back(c.option);
    auto run = Run(args);
    ASSERT_EQ(run.status, 0) << run.err;

    const fs::path stored = StoredPicture(c.name);
    if (std::getenv("PELLA_UPDATE_SCREENSHOTS")) {
        // Rendering the stored pictures anew (scripts/update-screenshots), not checking them.
        fs::create_directories(stored.parent_path());
        fs::copy_file(shot, stored, fs::copy_options::overwrite_existing);
        if (c.inReadme) {
            const fs::path readme = support::SourceDir() / "docs/screenshots" / stored.filename();
            fs::create_directories(readme.parent_path());
            fs::copy_file(shot, readme, fs::copy_options::overwrite_existing);
        }
        return;
    }
    auto expected = engine::sdl::LoadPicture(stored);
    ASSERT_TRUE(expected.ok()) << expected.error() << " (scripts/update-screenshots makes it)";
    auto actual = engine::sdl::LoadPicture(shot);
    ASSERT_TRUE(actual.ok()) << actual.error();
    EXPECT_TRUE(SameTileByTile(expected.value(), actual.value())) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Game, Screenshots, ::testing::ValuesIn(apptest::kScreenshotCases),
                         [](const ::testing::TestParamInfo<apptest::ScreenshotCase>& shot) {
                             return std::string(shot.param.name);
                         });

// The comparison itself: the first level's picture with its hint button painted over in the sky's
// colour differs in under 1% of its pixels, and still fails.
TEST(ScreenshotComparison, APictureWithoutTheHintButtonFails) {
    auto stored = engine::sdl::LoadPicture(StoredPicture("first_level"));
    ASSERT_TRUE(stored.ok()) << stored.error();
    RgbaImage painted = stored.value();
    // Where the hint button is drawn: 150 x 150 pixels, 100 from the right edge to its centre and
    // 125 from the top.
    const int left = painted.width - 100 - 75, top = 125 - 75, size = 150;
    for (int y = top; y < top + size; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(painted.width);
        const std::size_t sky = (row + static_cast<std::size_t>(left - 4)) * 4;
        for (int x = left; x < left + size; ++x)
            for (std::size_t c = 0; c < 4; ++c)
                painted.pixels[(row + static_cast<std::size_t>(x)) * 4 + c] = painted.pixels[sky + c];
    }
    const auto whole = engine::sdl::ComparePictures(stored.value(), painted, 48).whole;
    ASSERT_GT(whole.differingPixelShare, 0.0) << "the button was not where the test paints";
    EXPECT_LT(whole.differingPixelShare, 0.01) << "a picture-wide share would not see it";
    EXPECT_FALSE(SameTileByTile(stored.value(), painted));
    EXPECT_TRUE(SameTileByTile(stored.value(), stored.value()));
}

}  // namespace
