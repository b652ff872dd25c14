/*
 * Drives the steps of two tutorials through one shared `currentStep`. Start reads the stored
 * completion flags and, going by the level number, begins tutorial 1 at once or tutorial 2 after a
 * short delay. From then on progress comes through the start and complete operations: a start
 * shows a step's overlay and line, a completion hides the overlay, and completing the last step
 * stores the tutorial's flag. Steps count from 0 in the code and from 1 in the design events.
 */
#include "ui/TutorialManager.h"

#include "core/SingleInstance.h"

#include "audio/SoundManager.h"
#include "core/AnalyticsEvents.h"
#include "core/GAManager.h"
#include "level/LevelManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/PrefStore.h"
#include "platform/ui/Localization.h"
#include "ui/UIManager.h"

using namespace engine;

void Tutorial::Reflect(RecordBuilder<Tutorial>& r) {
    r.Field(PELLA_FIELD(Tutorial, stepOverlay));
    r.Field(PELLA_FIELD(Tutorial, dialogText));
    r.Field(PELLA_FIELD(Tutorial, tutorial1lines));
    r.Field(PELLA_FIELD(Tutorial, lineId));
}

void TutorialData::Reflect(RecordBuilder<TutorialData>& r) { r.Field(PELLA_FIELD(TutorialData, tutorial)); }

void Tutorial::EnableStep(int step, int tutorialNum) {
    GAManager::Instance().NewDesignEvent(AnalyticsEvents::TutorialStepStart(tutorialNum, step + 1));
    // The overlay and the text are checked separately, so a step that lacks one still shows the
    // other, and the event goes out either way.
    if (GameObject* overlay = stepOverlay.Get()) overlay->SetActive(true);
    SetText();
}

void Tutorial::DisableStep(int step, int tutorialNum) {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySoundEffect(SoundNames::ButtonClick);
    if (GameObject* overlay = stepOverlay.Get()) overlay->SetActive(false);
    GAManager::Instance().NewDesignEvent(AnalyticsEvents::TutorialStepComplete(tutorialNum, step + 1));
}

void Tutorial::SetText() {
    if (Text* text = dialogText.Get()) text->text = LocalizedLine(lineId, tutorial1lines);
}

PELLA_REFLECT(TutorialManager) {
    t.Field(PELLA_FIELD(TutorialManager, tutorialData));
    t.Field(PELLA_FIELD(TutorialManager, currentStep));
    t.Field(PELLA_FIELD(TutorialManager, IsTutorial1Completed));
    t.Field(PELLA_FIELD(TutorialManager, IsTutorial2Completed));
    t.Field(PELLA_FIELD(TutorialManager, isTutorialRunning));
    t.Operation("StartTutorial1Step", &TutorialManager::StartTutorial1Step);
    t.Operation("CompleteTutorial1Step", &TutorialManager::CompleteTutorial1Step);
    t.Operation("StartTutorial2Step", &TutorialManager::StartTutorial2Step);
    t.Operation("CompleteTutorial2Step", &TutorialManager::CompleteTutorial2Step);
    t.Operation("CompleteTutorial1", &TutorialManager::CompleteTutorial1);
    t.Operation("CompleteTutorial2", &TutorialManager::CompleteTutorial2);
    t.Operation("TestTutStencil", &TutorialManager::TestTutStencil);
    t.Operation("DecreaseUiOpenCount", &TutorialManager::DecreaseUiOpenCount);
}

void TutorialManager::Awake() { RegisterOrRemoveDuplicate(instance, this, SurviveLoads::No); }

void TutorialManager::Start() {
    PrefStore& store = Engine::Current().prefs();
    // The stored flags replace whatever the scene data put in these fields. A missing key reads as
    // 0, so a new player has completed neither tutorial.
    IsTutorial1Completed = store.GetInt("Tutorial1Completed", 0) == 1;
    IsTutorial2Completed = store.GetInt("Tutorial2Completed", 0) == 1;
    // Levels count from 0: level 0 holds tutorial 1 and level 1 holds tutorial 2.
    int level = LevelManager::CurrentLevelNum.get();
    if (level == 1) {
        if (!IsTutorial2Completed) {
            // Only the first card waits for the delay. `isTutorialRunning` is set in this same
            // call, so the HUD's opening buttons are already refused in between.
            Invoke("TestTutStencil", 0.25f);
            GAManager::Instance().NewDesignEvent(AnalyticsEvents::TutorialStart(2));
            isTutorialRunning = true;
        }
    } else if (level == 0 && !IsTutorial1Completed) {
        // The step's start event goes out before the tutorial's own here; in tutorial 2 the delay
        // puts it after.
        StartTutorial1Step(currentStep);
        GAManager::Instance().NewDesignEvent(AnalyticsEvents::TutorialStart(1));
        isTutorialRunning = true;
    }
    if (level > 1) isTutorialRunning = false;
}

Tutorial* TutorialManager::Step(int tutorialNum, int index) {
    // Tutorial 2 gives index 1. Tutorial 0 gives -1, which wraps to a huge unsigned value and so
    // fails the same bounds check as a number that is too large.
    auto t = static_cast<std::size_t>(tutorialNum - 1);
    if (t >= tutorialData.size() || index < 0 || static_cast<std::size_t>(index) >= tutorialData[t].tutorial.size()) {
        LogError("tutorial " + std::to_string(tutorialNum) + " has no step " + std::to_string(index));
        return nullptr;
    }
    return &tutorialData[t].tutorial[static_cast<std::size_t>(index)];
}

void TutorialManager::StartStep(int tutorialNum, int step) {
    int index = step >= 0 ? step : currentStep;
    if (Tutorial* s = Step(tutorialNum, index)) s->EnableStep(index, tutorialNum);
}

void TutorialManager::CompleteStep(int tutorialNum, int step) {
    // Checked first: a step that does not exist must not move the count on (nor overflow it).
    Tutorial* s = Step(tutorialNum, step);
    if (!s) return;
    // Set from the argument, not incremented, so completing step 2 twice leaves 3 both times.
    currentStep = step + 1;
    s->DisableStep(step, tutorialNum);
    // With three steps, completing step 2 gives 2 + 1 == 3 and ends the tutorial. The index is in
    // range because Step has already accepted this tutorial number.
    auto count = tutorialData[static_cast<std::size_t>(tutorialNum - 1)].tutorial.size();
    if (count == static_cast<std::size_t>(step) + 1) {
        if (tutorialNum == 1)
            CompleteTutorial1();
        else
            CompleteTutorial2();
    }
}

void TutorialManager::StartTutorial1Step(int step) { StartStep(1, step); }
void TutorialManager::CompleteTutorial1Step(int step) { CompleteStep(1, step); }
void TutorialManager::StartTutorial2Step(int step) { StartStep(2, step); }
void TutorialManager::CompleteTutorial2Step(int step) { CompleteStep(2, step); }

void TutorialManager::CompleteTutorial1() {
    Engine::Current().prefs().SetInt("Tutorial1Completed", 1);
    GAManager::Instance().NewDesignEvent(AnalyticsEvents::TutorialComplete(1));
    // CompleteStep has set `currentStep` to the number of steps before it calls this, so the reset
    // has to come here, after it.
    currentStep = 0;
}

// Leaves `currentStep` past the last step when called from CompleteStep, so a TestTutStencil call
// still pending finds it above 0 and shows nothing.
void TutorialManager::CompleteTutorial2() {
    Engine::Current().prefs().SetInt("Tutorial2Completed", 1);
    GAManager::Instance().NewDesignEvent(AnalyticsEvents::TutorialComplete(2));
}

// An item tapped before the delay ran out has taken the first step already; showing its card now
// would leave it over the rest of the tutorial.
void TutorialManager::TestTutStencil() {
    if (currentStep == 0) StartTutorial2Step(0);
}

// Gives back the hold a tapped item took during the tutorial. When no item was tapped (the first
// item was collected, not tapped) there is nothing to give back, and a count below zero would let
// the next panel open without holding the stage.
void TutorialManager::DecreaseUiOpenCount() {
    if (UIManager::uiOpenCount.get() > 0) UIManager::uiOpenCount = UIManager::uiOpenCount.get() - 1;
}
