// The toast as players see it in a window: a short text in a dark bubble near the bottom of the
// screen for its time, on top of everything else.
#pragma once

#include <optional>
#include <string>

#include "platform/services/Toast.h"

namespace engine {

class DrawList;

// Time is the engine's unscaled time, so a toast shown while the game is stopped (time scale 0)
// still goes away. A new toast replaces the one showing.
class ScreenToast final : public ToastService {
public:
    void Show(const std::string& text, float seconds) override;
    // The text showing now; nothing once its time is over.
    std::optional<std::string> currentText() const;
    // Adds the bubble to the frame (nothing while no toast shows).
    void AddOverlay(DrawList& list) const;

private:
    std::string text_;
    double until_ = -1;
};

// Installs the window toast in place of the recording one (the last toast installed is the one
// the game reaches) and returns it.
ScreenToast& InstallScreenToast(Engine& engine);

}  // namespace engine
