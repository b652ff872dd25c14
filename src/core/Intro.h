// Intro: the splash image, painted black on the very first run.
#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Statics.h"
#include "platform/ui/Image.h"

class Intro : public engine::Behaviour {
    PELLA_COMPONENT(Intro, engine::Behaviour)

public:
    static inline engine::Static<engine::Ref<Intro>> instance{"Intro.instance", {}};
    engine::Ref<engine::Image> splashImage;

protected:
    void Awake() override;
};
