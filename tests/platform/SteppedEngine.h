// An engine whose frames last as long as each test asks: for facilities stepped in game time.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/Engine.h"

namespace engine {

class SteppedEngine : public ::testing::Test {
protected:
    static EngineOptions WithClock(FixedStepClock*& clock) {
        auto owned = std::make_unique<FixedStepClock>();
        clock = owned.get();
        EngineOptions options;
        options.frameClock = std::move(owned);
        return options;
    }

    // One frame of `seconds` real time.
    void Step(double seconds) {
        clock_->SetStep(seconds);
        engine_.RunFrame();
    }
    void Steps(int count, double seconds) {
        for (int i = 0; i < count; ++i) Step(seconds);
    }

    FixedStepClock* clock_ = nullptr;
    Engine engine_{WithClock(clock_)};
};

}  // namespace engine
