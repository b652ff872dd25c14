// TutorialManager: the two guided tutorials of the first two levels: shows and hides their step
// overlays, reports each step and stores each tutorial's completion.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Statics.h"
#include "platform/ui/Text.h"

// One step: its overlay and its line of dialogue.
struct Tutorial {
    engine::Ref<engine::GameObject> stepOverlay;
    engine::Ref<engine::Text> dialogText;
    std::string tutorial1lines;
    // The line's id in the language tables.
    std::string lineId;

    void EnableStep(int step, int tutorialNum);
    void DisableStep(int step, int tutorialNum);
    void SetText();

    static void Reflect(engine::RecordBuilder<Tutorial>& r);
};

struct TutorialData {
    std::vector<Tutorial> tutorial;
    static void Reflect(engine::RecordBuilder<TutorialData>& r);
};

class TutorialManager : public engine::Behaviour {
    PELLA_COMPONENT(TutorialManager, engine::Behaviour)

public:
    // The tutorial manager the gameplay scene registered; null in a scene without one.
    static TutorialManager* Instance() { return instance.get().Get(); }

    // Index 0 is tutorial 1, index 1 tutorial 2.
    std::vector<TutorialData> tutorialData = std::vector<TutorialData>(2);
    int currentStep = 0;
    bool IsTutorial1Completed = false;
    bool IsTutorial2Completed = false;
    bool isTutorialRunning = false;

    // A negative step shows `currentStep`.
    void StartTutorial1Step(int step);
    void CompleteTutorial1Step(int step);
    void StartTutorial2Step(int step);
    void CompleteTutorial2Step(int step);
    void CompleteTutorial1();
    void CompleteTutorial2();
    void TestTutStencil();
    void DecreaseUiOpenCount();

protected:
    void Awake() override;
    void Start() override;

private:
    void StartStep(int tutorialNum, int step);
    void CompleteStep(int tutorialNum, int step);
    Tutorial* Step(int tutorialNum, int index);

    static inline engine::Static<engine::Ref<TutorialManager>> instance{"TutorialManager.Instance", {}};
};
