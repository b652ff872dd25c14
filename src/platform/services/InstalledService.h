// Finding an installed outside service without crashing when a run has none.
#pragma once

#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Statics.h"

namespace engine {

// The running engine's service of kind S, or null with one warning per engine run (`reported`
// is a Static, reset for each engine), so a missing service shows once instead of dropping calls
// silently.
template <class S>
S* FindInstalledService(Static<bool>& reported, const char* what) {
    Engine* engine = Engine::TryCurrent();
    S* service = engine ? engine->GetSystem<S>() : nullptr;
    if (!service && !reported.get()) {
        reported = true;
        LogWarning(std::string("no ") + what + " service is installed; its calls are dropped");
    }
    return service;
}

}  // namespace engine
