/*
 * Registers the fields and operations of the three probes by string name; pauses, resumes and
 * quits stay unregistered, so a dump leaves them out, and DumpTest's exact comparison of a
 * CallProbe's fields relies on that.
 */
#include "AppProbes.h"

#include "platform/engine/Application.h"

namespace apptest {

void CallProbe::QuitGame() { engine::Application::Quit(); }

PELLA_REFLECT(CallProbe) {
    t.Field("count", &CallProbe::count);
    t.Field("label", &CallProbe::label);
    t.Field("speed", &CallProbe::speed);
    t.Operation("Bump", &CallProbe::Bump);
    t.Operation("Add", &CallProbe::Add);
    t.Operation("Label", &CallProbe::Label);
    t.Operation("QuitGame", &CallProbe::QuitGame);
}

PELLA_REFLECT(SpecialProbe) { t.Operation("Special", &SpecialProbe::Special); }

PELLA_REFLECT(TagProbe) {
    t.Field("tag", &TagProbe::tag);
    t.Operation("Touch", &TagProbe::Touch);
}

}  // namespace apptest
