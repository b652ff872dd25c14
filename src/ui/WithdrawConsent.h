// WithdrawConsent: the confirmation panel around the settings panel's withdraw button. Its
// answers only hide widgets and report; the withdrawal itself is the withdraw button's.
#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"

class WithdrawConsent : public engine::Behaviour {
    PELLA_COMPONENT(WithdrawConsent, engine::Behaviour)

public:
    engine::Ref<engine::GameObject> WithdrawPanel;
    engine::Ref<engine::GameObject> WithdrawConsentButton;  // the settings panel's withdraw button

    // Hides the withdraw button and the panel, then reports.
    void Yes();
    // Hides the panel and reports; the withdraw button stays as it was.
    void No();
};
