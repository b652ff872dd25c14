/*
 * Works the shade's state out afresh each frame: one live panel active in the hierarchy is enough,
 * while an empty list or only dead references hides it.
 */
#include "ui/ShadeUnderPanels.h"

#include <algorithm>

#include "platform/engine/Reflection.h"

using namespace engine;

PELLA_REFLECT(ShadeUnderPanels) {
    t.Field(PELLA_FIELD(ShadeUnderPanels, shade));
    t.Field(PELLA_FIELD(ShadeUnderPanels, panels));
}

void ShadeUnderPanels::LateUpdate() {
    GameObject* s = shade.Get();
    if (!s) return;
    const bool covered = std::any_of(panels.begin(), panels.end(), [](const Ref<GameObject>& panel) {
        const GameObject* p = panel.Get();
        return p && p->activeInHierarchy();
    });
    s->SetActive(covered);
}
