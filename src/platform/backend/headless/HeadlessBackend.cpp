/*
 * Replaces the options' frame clock with a fixed-step one and sets the headless flag.
 */
#include "platform/backend/headless/HeadlessBackend.h"

#include <memory>

namespace engine::headless {

void Configure(EngineOptions& options, double step) {
    options.frameClock = std::make_unique<FixedStepClock>(step);
    options.headless = true;
}

}  // namespace engine::headless
