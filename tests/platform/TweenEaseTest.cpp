/*
 * Checks EaseValue against a table of curves, at the ends, at a quarter and at half, and then for
 * progress outside 0 to 1.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/tween/Ease.h"

namespace engine {
namespace {

// One curve with its expected values; the name labels failures. For example, InOutQuad at a
// quarter is 2 * 0.25 * 0.25 = 0.125.
struct EaseRow {
    Ease ease;
    const char* name;
    float atQuarter;
    float atHalf;
};

// Reference values worked out by hand from each curve's formula.
const std::vector<EaseRow> kEases = {
    {Ease::Linear, "Linear", 0.25f, 0.5f},
    {Ease::InSine, "InSine", 0.0761205f, 0.2928932f},
    {Ease::OutSine, "OutSine", 0.3826834f, 0.7071068f},
    {Ease::InOutSine, "InOutSine", 0.1464466f, 0.5f},
    {Ease::InQuad, "InQuad", 0.0625f, 0.25f},
    {Ease::OutQuad, "OutQuad", 0.4375f, 0.75f},
    {Ease::InOutQuad, "InOutQuad", 0.125f, 0.5f},
    {Ease::InCubic, "InCubic", 0.015625f, 0.125f},
    {Ease::OutCubic, "OutCubic", 0.578125f, 0.875f},
    {Ease::InOutCubic, "InOutCubic", 0.0625f, 0.5f},
    {Ease::InBack, "InBack", -0.0641366f, -0.0876975f},
    {Ease::OutBack, "OutBack", 0.8174097f, 1.0876975f},
};

TEST(Ease, EveryCurveHasItsKnownValuesAndLandsExactlyOnItsEnds) {
    for (const EaseRow& row : kEases) {
        SCOPED_TRACE(row.name);
        // The ends are compared exactly, since a finished tween must land on its target; values
        // between get a tolerance.
        EXPECT_EQ(EaseValue(row.ease, 0), 0.0f);
        EXPECT_NEAR(EaseValue(row.ease, 0.25f), row.atQuarter, 1e-6);
        EXPECT_NEAR(EaseValue(row.ease, 0.5f), row.atHalf, 1e-6);
        EXPECT_EQ(EaseValue(row.ease, 1), 1.0f);
    }
}

TEST(Ease, ProgressOutsideZeroToOneIsClampedSoOvershootingCurvesStayPinned) {
    for (const EaseRow& row : kEases) {
        SCOPED_TRACE(row.name);
        // Without the clamp, InQuad would give 0.25 here.
        EXPECT_EQ(EaseValue(row.ease, -0.5f), 0.0f);
        EXPECT_EQ(EaseValue(row.ease, 1.5f), 1.0f);
    }
}

}  // namespace
}  // namespace engine
