// RateUsPrompt: sits on the success panel and brings up the rate-us popup over it a moment after
// the panel opens, once the player has solved enough levels to have an opinion. The popup itself
// decides whether it stays (it closes at once after the player has agreed to rate in this run).
// While it is up, the panel's own card and title step aside, so the two never show stacked; they
// come back when the popup closes.
#pragma once

#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"

class RateUsPrompt : public engine::Behaviour {
    PELLA_COMPONENT(RateUsPrompt, engine::Behaviour)

public:
    engine::Ref<engine::GameObject> popup;
    // The first level, counted from 1 as the stage counter shows it, whose success brings it up.
    int fromLevel = 2;
    // Seconds between the panel opening and the popup.
    float delay = 1.2f;
    // The panel's parts hidden while the popup is up.
    std::vector<engine::Ref<engine::GameObject>> covered;

    // Called by name once the delay is over.
    void ShowPopup();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void ShowCovered(bool shown);

    bool covering_ = false;
};
