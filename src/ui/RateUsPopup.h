// RateUsPopup: asks the player to rate the game. Its later button appears only after a pause, and
// once the player has accepted, the popup closes itself whenever it is shown again in this run.
#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"

class RateUsPopup : public engine::Behaviour {
    PELLA_COMPONENT(RateUsPopup, engine::Behaviour)

public:
    static constexpr float kLaterButtonDelay = 2.5f;

    engine::Ref<engine::GameObject> laterButton;

    void OnClickRateNow();
    void OnClickLater();
    // Called by name once the pause after the popup's first showing is over.
    void ShowLaterButton();

protected:
    // The pause runs once per popup object, from its first showing.
    void Awake() override;
    void OnEnable() override;
};
