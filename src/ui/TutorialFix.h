// TutorialFix: on a stage item of the second level, adapts the item to whether the second
// tutorial still has to run: tappable from the start once it is done, without its default
// cutscene while it runs.
#pragma once

#include "platform/engine/Behaviour.h"

class TutorialFix : public engine::Behaviour {
    PELLA_COMPONENT(TutorialFix, engine::Behaviour)

protected:
    void Start() override;
};
