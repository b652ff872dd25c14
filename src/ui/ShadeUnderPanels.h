// ShadeUnderPanels: the inventory bar has a canvas of its own above the interface's (a dragged item
// passes over the HUD), so the dim backdrop of a panel on the interface's canvas (success, fail,
// hints, settings) lies under it and the bar with its filled slots would stay bright over a dimmed
// game. This shows a shade over the bar, as dim as the backdrops, while any of those panels is
// open; the shade also takes the presses meant for the slots under it.
#pragma once

#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"

class ShadeUnderPanels : public engine::Behaviour {
    PELLA_COMPONENT(ShadeUnderPanels, engine::Behaviour)

public:
    engine::Ref<engine::GameObject> shade;
    // The panels with a dim backdrop over the whole screen.
    std::vector<engine::Ref<engine::GameObject>> panels;

protected:
    // After every behaviour's Update, so a panel opened this frame is shaded in the frame it shows.
    void LateUpdate() override;
};
