// Component types that exist only in the app tests, so tests can build tiny scenes in code and
// reach them by name from scripts and dumps.
#pragma once

#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Statics.h"

namespace apptest {

// Counts what reaches it: operations called by name, pause and quit notifications.
class CallProbe : public engine::Behaviour {
    PELLA_COMPONENT(CallProbe, engine::Behaviour)

public:
    int count = 0;
    std::string label = "unset";
    float speed = 1.5f;
    int pauses = 0, resumes = 0, quits = 0;

    static inline engine::Static<int> totalBumps{"CallProbe.totalBumps", 0};

    void Bump() {
        ++count;
        totalBumps = totalBumps + 1;
    }
    void Add(int n) { count += n; }
    void Label(std::string text) { label = std::move(text); }
    // As game code ends the application.
    void QuitGame();

protected:
    void OnApplicationPause(bool paused) override { ++(paused ? pauses : resumes); }
    void OnApplicationQuit() override { ++quits; }
};

// A derived type, for "@CallProbe" finding subclasses.
class SpecialProbe : public CallProbe {
    PELLA_COMPONENT(SpecialProbe, CallProbe)

public:
    void Special() { ++count; }
};

// A plain component (no enabled switch) with a field of its own.
class TagProbe : public engine::Component {
    PELLA_COMPONENT(TagProbe, engine::Component)

public:
    std::string tag = "plain";
    void Touch() { tag = "touched"; }
};

}  // namespace apptest
