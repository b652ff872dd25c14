// LevelButton: one entry of the level list: the level's number, one of three looks (completed,
// current, locked) against the stored progress, a slide-in each time it appears, and a tap that
// reloads the gameplay scene on its level when that level has been reached.
#pragma once

#include <cstdint>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Statics.h"
#include "platform/tween/TweenHandle.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

class LevelButton : public engine::Behaviour {
    PELLA_COMPONENT(LevelButton, engine::Behaviour)

public:
    static constexpr float kFirstTweenDelay = 0.75f;
    static constexpr float kTweenDelayStep = 0.15f;
    static constexpr float kSlideStartX = 1650.0f;
    static constexpr float kSlideWait = 0.5f;

    // The slide duration the next button set up gets. Grows with every button set up and is
    // never reset while the application runs, so each build of the list continues from the last.
    static inline engine::Static<float> tweenDelay{"LevelButton.tweenDelay", kFirstTweenDelay};

    engine::Ref<engine::GameObject> firstChild;  // the part that slides in
    engine::Ref<engine::GameObject> Completed;
    engine::Ref<engine::GameObject> Current;
    engine::Ref<engine::GameObject> Locked;
    engine::Ref<engine::Button> button;
    std::int32_t levelNum = 0;  // zero-based
    engine::Ref<engine::Text> levelCount;
    float myDelay = 0;

    // Sets the button up for the level shown to the player as `num` (one-based).
    void SetLevelBtn(int num);
    // Chooses the look of zero-based level `levelNo` against the stored progress.
    void SetUI(int levelNo);
    // Reloads the gameplay scene on this level if it has been reached; a locked level does nothing.
    void StartLevel();

protected:
    // The tap is wired only while the button is active; the slide replays on every later showing.
    void OnEnable() override;
    void OnDisable() override;

private:
    void PlaySlideIn();

    bool isSetUp_ = false;
    engine::TweenHandle slide_;
    engine::Connection clicked_;
};
