// A short text shown over the game for a given time, e.g. "No Internet".
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/EngineSystem.h"

namespace engine {

class ToastService : public EngineSystem {
public:
    virtual void Show(const std::string& text, float seconds) = 0;
};

// Headless and test toast: writes one log line per toast and keeps what was asked for.
class RecordingToast final : public ToastService {
public:
    struct Shown {
        std::string text;
        float seconds;
    };
    void Show(const std::string& text, float seconds) override;
    const std::vector<Shown>& shown() const { return shown_; }

private:
    std::vector<Shown> shown_;
};

RecordingToast& InstallLocalToast(Engine& engine);

}  // namespace engine
