/*
 * Registers the fields and operations of the test probes by name, so that they can be reached
 * through reflection.
 */
#include "AppProbes.h"

#include "platform/engine/Application.h"

namespace apptest {

void CallProbe::QuitGame() { engine::Application::Quit(); }

PELLA_REFLECT(CallProbe) {
    t.Field(PELLA_FIELD(CallProbe, count));
    t.Field(PELLA_FIELD(CallProbe, label));
    t.Field(PELLA_FIELD(CallProbe, speed));
    // The text is the lookup name; renaming the method does not change it.
    t.Operation("Bump", &CallProbe::Bump);
    t.Operation("Add", &CallProbe::Add);
    t.Operation("Label", &CallProbe::Label);
    t.Operation("QuitGame", &CallProbe::QuitGame);
}

PELLA_REFLECT(SpecialProbe) { t.Operation("Special", &SpecialProbe::Special); }

PELLA_REFLECT(TagProbe) {
    t.Field(PELLA_FIELD(TagProbe, tag));
    t.Operation("Touch", &TagProbe::Touch);
}

}  // namespace apptest
