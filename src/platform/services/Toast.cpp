/*
 * Logs each toast and adds it to a list, and registers that recorder as the engine's toast
 * service.
 */
#include "platform/services/Toast.h"

#include <cstdio>
#include <memory>

#include "platform/engine/Log.h"

namespace engine {

void RecordingToast::Show(const std::string& text, float seconds) {
    char duration[32];
    // Only the log is cut to two significant digits, 3.14 becoming 3.1; shown_ keeps the float as
    // given.
    std::snprintf(duration, sizeof duration, "%.2g", static_cast<double>(seconds));
    Log("toast: \"" + text + "\" for " + duration + " s");
    shown_.push_back({text, seconds});
}

RecordingToast& InstallLocalToast(Engine& engine) {
    return static_cast<RecordingToast&>(engine.AddSystem<ToastService>(std::make_unique<RecordingToast>()));
}

}  // namespace engine
