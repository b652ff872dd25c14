// EndingCard: what the player sees once past the last stage. Level numbers keep counting past the
// last description (the stored progress stays there, so stages an update adds come next), but the
// stage built there is the first one again; instead of letting that pass for a new stage, the card
// says every stage is solved and offers to play again from the first.
#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Signal.h"
#include "platform/ui/Button.h"

class EndingCard final : public engine::Behaviour {
    PELLA_COMPONENT(EndingCard, engine::Behaviour)

public:
    engine::Ref<engine::Button> playAgainBtn;

    // Shows the card over the level.
    void Show();
    // Starts the first stage again; the stored progress stays where it is.
    void OnClickPlayAgainBtn();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Connection click_;
};
