// Pictures made ahead on the prefetch's threads are the ones the painter would have made itself,
// whether they are taken once made, while being made, or before their turn came.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "EngineFixtures.h"
#include "platform/backend/sdl/PicturePrefetch.h"
#include "platform/backend/sdl/VectorPicture.h"

namespace engine {

namespace {

// The left 10 units are filled and the rest stays transparent. Width and colour vary from file to
// file, so a picture handed back for the wrong file shows up in its size or its pixels.
std::string Picture(int width, const char* colour) {
    return R"(<svg xmlns="http://www.w3.org/2000/svg" width=")" + std::to_string(width) +
           R"(" height="20"><rect width="10" height="20" fill=")" + colour + R"("/></svg>)";
}

TEST(PicturePrefetch, TakesWhatItMadeAheadOrMakesItThen) {
    testing::TempAssets assets;
    std::vector<std::filesystem::path> files;
    for (int i = 0; i < 12; ++i) {
        const std::string name = "sprites/p" + std::to_string(i) + ".svg";
        assets.Write(name, Picture(20 + i, i % 2 ? "#ff0000" : "#00ff80"));
        files.push_back(assets.path() / name);
    }
    const double scale = 0.5;
    // With a room of zero nothing is made ahead, so the same checks then cover Take making each
    // picture itself.
    for (const std::size_t room : {std::size_t{32} << 20, std::size_t{0}}) {
        SCOPED_TRACE(room);
        sdl::PicturePrefetch prefetch(scale, 3, room);
        prefetch.Ahead(files);
        prefetch.Ahead(files);  // asked twice, made once
        if (room > 0) {
            // All made ahead, in time.
            for (int wait = 0; wait < 500 && prefetch.made() < files.size(); ++wait)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            // The wait gives up after 500 sleeps of 10 ms, about five seconds, so a stalled thread
            // fails the test here instead of hanging it.
            EXPECT_EQ(prefetch.made(), files.size());
        } else {
            EXPECT_EQ(prefetch.made(), 0u) << "no room: nothing is made ahead";
        }
        for (const auto& file : files) {
            auto taken = prefetch.Take(file);
            auto direct = sdl::RasteriseSvg(file, scale);
            ASSERT_TRUE(taken.ok()) << taken.error();
            ASSERT_TRUE(direct.ok()) << direct.error();
            EXPECT_EQ(taken->width, direct->width);
            // Half scale turns the drawing's height of 20 into 10 pixels.
            EXPECT_EQ(taken->height, 10);
            EXPECT_EQ(taken->pixels, direct->pixels) << file;
        }
        // made() counts the pictures held ready, not all those ever made, so it falls from 12 to 0
        // as they are taken.
        EXPECT_EQ(prefetch.made(), 0u) << "what was taken is let go";
    }
}

TEST(PicturePrefetch, APictureThatCannotBeMadeSaysWhichAndWhy) {
    testing::TempAssets assets;
    assets.Write("sprites/broken.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"99999999\" height=\"5\"/>");
    const std::filesystem::path broken = assets.path() / "sprites/broken.svg";
    const std::filesystem::path absent = assets.path() / "sprites/absent.svg";
    sdl::PicturePrefetch prefetch(1, 2);
    // Take follows at once, with no wait for the threads, so the failure may be met before the
    // call or during it; either way the error has to carry the file's path.
    prefetch.Ahead({broken, absent});
    for (const auto& file : {broken, absent}) {
        auto taken = prefetch.Take(file);
        ASSERT_FALSE(taken.ok());
        EXPECT_NE(taken.error().find(file.string()), std::string::npos) << taken.error();
    }
}

}  // namespace

}  // namespace engine
