// CrossPromoCard: the small "more games" card of the cross promotion. A tap on its button closes
// it: the card's whole object tree goes.
#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Object.h"

class CrossPromoCard : public engine::Behaviour {
    PELLA_COMPONENT(CrossPromoCard, engine::Behaviour)

public:
    void OnClickClose();
};
