// Level: the root of a level description. Says which environment pieces the level needs, what
// moves when the view pans, how many screens there are and which hints it offers, and receives
// the level's cutscene signals.
#pragma once

#include <string>
#include <vector>

#include "level/ReferenceNames.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Transform.h"

struct ScreenData {
    std::int32_t totalScreens = 1;
    static void Reflect(engine::RecordBuilder<ScreenData>& r) { r.Field("totalScreens", &ScreenData::totalScreens); }
};

class Level : public engine::Behaviour {
    PELLA_COMPONENT(Level, engine::Behaviour)

public:
    std::vector<EnvironmentType> environments;
    std::vector<engine::Ref<engine::Transform>> toMoveObjects;
    ScreenData screenData;
    std::vector<std::string> hints;

    // Cutscene signals.
    void OnLevelCompleteSignal();
    void OnLevelFailSignal();
    void AddNonInteractableItemSignal(int itemNum);
    void StopBGMusic1Signal();
    void StopBGMusic2Signal();
};
