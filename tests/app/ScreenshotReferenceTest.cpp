// What the game shows, compared with stored pictures: the splash, the first level, an open panel
// and a solved level, each rendered by the program's own --screenshot. After a deliberate change
// of the looks, scripts/update-screenshots renders the stored pictures anew.
#include <gtest/gtest.h>

#include <cstdlib>

#include "ProgramRun.h"
#include "ScreenshotCases.h"
#include "platform/backend/sdl/PngImage.h"

namespace {

namespace fs = std::filesystem;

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

    const fs::path stored = fs::path(PELLA_SOURCE_DIR) / "tests/reference" / (std::string(c.name) + ".png");
    if (std::getenv("PELLA_UPDATE_SCREENSHOTS")) {
        // Rendering the stored pictures anew (scripts/update-screenshots), not checking them.
        fs::create_directories(stored.parent_path());
        fs::copy_file(shot, stored, fs::copy_options::overwrite_existing);
        if (c.inReadme) {
            const fs::path readme = fs::path(PELLA_SOURCE_DIR) / "docs/screenshots" / stored.filename();
            fs::create_directories(readme.parent_path());
            fs::copy_file(shot, readme, fs::copy_options::overwrite_existing);
        }
        return;
    }
    auto expected = engine::sdl::LoadPicture(stored);
    ASSERT_TRUE(expected.ok()) << expected.error() << " (scripts/update-screenshots makes it)";
    auto actual = engine::sdl::LoadPicture(shot);
    ASSERT_TRUE(actual.ok()) << actual.error();
    auto d = engine::sdl::ComparePictures(expected.value(), actual.value(), 48);
    ASSERT_TRUE(d.sameSize);
    // Text rasterising and resampling may move a few edge pixels; the picture itself must stay.
    EXPECT_LT(d.meanChannelDifference, 2.0) << c.name;
    EXPECT_LT(d.differingPixelShare, 0.01) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Game, Screenshots, ::testing::ValuesIn(apptest::kScreenshotCases),
                         [](const ::testing::TestParamInfo<apptest::ScreenshotCase>& shot) {
                             return std::string(shot.param.name);
                         });

}  // namespace
