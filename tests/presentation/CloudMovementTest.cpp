// Clouds drift for ever: a first drift of xMovement in twice the duration, then from resetX drifts
// 4 or 5 times as far in 3 or 4 times the duration, drawn from the game's seeded random numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "PresentationFixtures.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"

namespace {

using namespace engine;

struct Pass {
    float distance;
    float seconds;
};

// Runs a cloud with xMovement 2 and duration 3 from x = 1 and records its first passes: how far
// each went and how long it took, read from the frames where it jumps back to resetX.
std::vector<Pass> Drifts(std::uint64_t seed, int passes, float* halfwayOfFirst = nullptr) {
    Engine engine({});
    Random::InitState(seed);
    GameObject* cloud = presentation_testing::Build(R"({"objects": [{"id": 1, "name": "Cloud",
        "transform": {"position": [1, 4, 3]},
        "components": [{"type": "CloudMovement", "fields": {"xMovement": 2, "duration": 3, "resetX": -10}}]}]})");
    std::vector<Pass> out;
    if (!cloud) return out;
    const Transform& t = cloud->transform();
    float start = 1, last = 1;
    int frames = 0;
    while (static_cast<int>(out.size()) < passes && frames < 60 * 60 * 10) {
        engine.RunFrame();
        ++frames;
        const float x = t.position().x;
        if (halfwayOfFirst && frames == 1 + 3 * 60) *halfwayOfFirst = x;
        if (x < last - 0.5f) {  // jumped back to resetX: the pass ended at its full distance
            out.push_back({last - start, static_cast<float>(frames) / 60});
            start = x;
            frames = 0;
            EXPECT_FLOAT_EQ(x, -10);
            EXPECT_FLOAT_EQ(t.position().y, 4);
        }
        last = x;
    }
    return out;
}

TEST(CloudMovement, FirstDriftGoesItsDistanceInTwiceTheDuration) {
    float halfway = 0;
    const std::vector<Pass> passes = Drifts(1, 1, &halfway);
    ASSERT_EQ(passes.size(), 1u);
    EXPECT_NEAR(passes[0].distance, 2, 0.02f);
    EXPECT_NEAR(passes[0].seconds, 6, 0.05f);
    EXPECT_NEAR(halfway, 2, 0.02f);
}

TEST(CloudMovement, LaterDriftsGoFourOrFiveTimesAsFarInThreeOrFourTimesTheDuration) {
    std::set<int> distances, durations;
    for (std::uint64_t seed : {1u, 2u, 3u, 4u}) {
        const std::vector<Pass> passes = Drifts(seed, 5);
        ASSERT_EQ(passes.size(), 5u) << seed;
        for (std::size_t i = 1; i < passes.size(); ++i) {
            const int distance = static_cast<int>(std::lround(passes[i].distance));
            const int seconds = static_cast<int>(std::lround(passes[i].seconds));
            EXPECT_NEAR(passes[i].distance, distance, 0.03f);
            distances.insert(distance);
            durations.insert(seconds);
        }
    }
    EXPECT_EQ(distances, (std::set<int>{8, 10}));
    EXPECT_EQ(durations, (std::set<int>{9, 12}));
}

TEST(CloudMovement, TheSameSeedDriftsTheSameWay) {
    const std::vector<Pass> a = Drifts(42, 4), b = Drifts(42, 4);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_FLOAT_EQ(a[i].distance, b[i].distance);
        EXPECT_FLOAT_EQ(a[i].seconds, b[i].seconds);
    }
}

}  // namespace
