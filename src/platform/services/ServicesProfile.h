// How the simulated outside services behave in a run: whether Firebase's dependency check finds
// everything and how long it takes, and how Facebook's start-up goes. Read from
// assets/config/services.json or a file given on the command line:
//
//   {"firebase": {"dependencyStatus": "Available", "checkSeconds": 0.2, "checkThrows": false},
//    "facebook": {"initSucceeds": true, "initSeconds": 0.3, "alreadyInitialized": false}}
#pragma once

#include <filesystem>

#include "platform/engine/Result.h"
#include "platform/services/AnalyticsServices.h"

namespace engine {

class Engine;

struct ServicesProfile {
    struct Firebase {
        // What the check reports: Available, or the name of another status.
        FirebaseDependencyStatus dependencyStatus = FirebaseDependencyStatus::Available;
        double checkSeconds = 0.2;  // unscaled seconds until the outcome reaches the main thread
        bool checkThrows = false;   // the check cannot even be started
    } firebase;
    struct Facebook {
        bool initSucceeds = true;
        double initSeconds = 0.3;         // unscaled seconds until the start-up completes
        bool alreadyInitialized = false;  // started before the game asks
    } facebook;
};

// Keys left out keep the defaults above; an unknown key or a value of the wrong kind is refused
// with `FILE: section.key: reason`.
Result<ServicesProfile> ReadServicesProfile(const std::filesystem::path& file);

// Sets the engine's local Firebase and Facebook services to behave as the profile says.
void ApplyServicesProfile(Engine& engine, const ServicesProfile& profile);

}  // namespace engine
