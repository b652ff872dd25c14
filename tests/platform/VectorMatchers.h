// Comparing vectors within a tolerance relative to their size, with a readable failure.
#pragma once

#include <gtest/gtest.h>

#include "platform/engine/Math.h"

namespace engine {

inline ::testing::AssertionResult Near(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    if ((actual - expected).Magnitude() <= tolerance * (1 + expected.Magnitude())) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not ("
                                         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

}  // namespace engine
