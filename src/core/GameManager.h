// GameManager: holds the game data for the gameplay scene and sets the frame-rate target.
#pragma once

#include <memory>

#include "core/GameData.h"
#include "core/GenericSingletonClass.h"

class GameManager : public GenericSingletonClass<GameManager> {
    PELLA_COMPONENT(GameManager, engine::Behaviour)

public:
    std::shared_ptr<GameData> gameData;

protected:
    void CreationStep() override;
};
