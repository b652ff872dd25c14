// Saving what the screen shows as a picture file. The backend that draws the frames provides it as
// an engine system; without one there is nothing to save.
#pragma once

#include <filesystem>

#include "platform/engine/EngineSystem.h"
#include "platform/engine/Result.h"

namespace engine {

class ScreenCapture : public EngineSystem {
public:
    // Draws the engine's current state at the engine's screen size and writes it as a PNG file,
    // replacing one that is there. Fails with the file's name and the reason.
    virtual Status SaveScreenshot(const std::filesystem::path& file) = 0;
};

}  // namespace engine
