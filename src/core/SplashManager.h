// SplashManager: the splash scene's start-up: ask for consent on a first launch, otherwise start
// the services, fill the loading bar and load the gameplay scene on the stored level.
#pragma once

#include <memory>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Image.h"

class SplashManager : public engine::Behaviour {
    PELLA_COMPONENT(SplashManager, engine::Behaviour)

public:
    engine::Ref<engine::Image> filler;
    float splashWaitTime = 3;
    engine::Ref<engine::GameObject> ConsentPopup;
    engine::Ref<engine::GameObject> PluginsObj;
    std::shared_ptr<engine::AsyncOperation> loading;

    // Fills the bar over splashWaitTime seconds, starting two seconds from now, then loads the
    // gameplay scene on the stored level.
    void LoadGame();

    static constexpr float kFillDelay = 2.0f;

protected:
    void Start() override;

private:
    engine::Routine FillThenLoad();
};
