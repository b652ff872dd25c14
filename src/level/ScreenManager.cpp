/*
 * Moves the stage sideways one screen per arrow click and keeps the arrows, item colliders and
 * tutorial in step with `currentView`. A click turns interaction off, changes the view index and
 * starts a pan; the pan's completion callback switches colliders and turns interaction back on.
 * Pan either slides the level's objects or, for reduced motion, moves them behind a fade. The
 * level is reached through LevelManager each time, so nothing here holds on to it.
 */
#include "level/ScreenManager.h"

#include "audio/SoundManager.h"
#include "core/ComfortSettings.h"
#include "core/UserPrefs.h"
#include "interaction/InputManager.h"
#include "level/Level.h"
#include "level/LevelManager.h"
#include "platform/tween/Tween.h"
#include "ui/TutorialManager.h"

using namespace engine;

PELLA_REFLECT(ScreenManager) {
    ReflectSingleton(t);
    t.Field(PELLA_FIELD(ScreenManager, scrollAmount));
    t.Field(PELLA_FIELD(ScreenManager, panDuration));
    t.Field(PELLA_FIELD(ScreenManager, leftBtn));
    t.Field(PELLA_FIELD(ScreenManager, rightBtn));
    t.Field(PELLA_FIELD(ScreenManager, panFade));
    t.Field(PELLA_FIELD(ScreenManager, currentView));
    t.Field(PELLA_FIELD(ScreenManager, maxView));
    t.Operation("SetScrollData", &ScreenManager::SetScrollData);
    t.Operation("OnClickRightBtn", &ScreenManager::OnClickRightBtn);
    t.Operation("OnClickLeftBtn", &ScreenManager::OnClickLeftBtn);
    t.Operation("ShowLeftBtn", &ScreenManager::ShowLeftBtn);
    t.Operation("HideLeftBtn", &ScreenManager::HideLeftBtn);
    t.Operation("ShowRightBtn", &ScreenManager::ShowRightBtn);
    t.Operation("HideRightBtn", &ScreenManager::HideRightBtn);
}

namespace {
void ClickSound() {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySoundEffect(SoundNames::ButtonClick);
}

// Tutorial 1 still pending for this level load (the flag as the tutorial read it at its start).
bool Tutorial1Pending() {
    TutorialManager* tutorials = TutorialManager::Instance();
    return tutorials && !tutorials->IsTutorial1Completed;
}
}  // namespace

void ScreenManager::OnEnable() {
    // Replacing a connection lets go of the old one first, so a button is never wired twice.
    leftClicked_.Disconnect();
    rightClicked_.Disconnect();
    if (Button* b = leftBtn.Get()) leftClicked_ = b->onClick().Connect(this, &ScreenManager::OnClickLeftBtn);
    if (Button* b = rightBtn.Get()) rightClicked_ = b->onClick().Connect(this, &ScreenManager::OnClickRightBtn);
}

void ScreenManager::OnDisable() {
    leftClicked_.Disconnect();
    rightClicked_.Disconnect();
}

// Start hides both arrows, so SetScrollData has to come after it for the right arrow to stay
// visible.
void ScreenManager::Start() {
    HideLeftBtn();
    HideRightBtn();
}

void ScreenManager::SetScrollData(int scrollAreas) {
    // Views count from zero: 3 areas give a `maxView` of 2. With one area or none, `maxView` and
    // the arrows stay as they are.
    if (scrollAreas > 1) {
        maxView = scrollAreas - 1;
        ShowRightBtn();
    }
}

// Returns whether there was a level to move. The fade is used only if its image is set, otherwise
// reduced motion falls back to the slide.
bool ScreenManager::Pan(float dx, std::function<void()> done) {
    LevelManager* manager = LevelManager::Instance();
    Level* level = manager ? manager->currentLevel.Get() : nullptr;
    if (level && panFade && ComfortSettings::ReducedMotion()) {
        PanByFade(dx, std::move(done));
        return true;
    }
    // The joined tweens run side by side, and each is relative, so `dx` is a distance from the
    // object's own position and the layout keeps its spacing.
    TweenGroup group = Tween::Group();
    if (level)
        for (const Ref<Transform>& t : level->toMoveObjects)
            if (Transform* target = t.Get()) group.Join(Tween::MoveX(target, dx, panDuration).SetRelative(true));
    group.OnComplete(std::move(done));
    return level != nullptr;
}

// `panFade` must be set, as Pan has checked. `done` runs after both halves, 0.24 seconds from the
// start, when the stage is visible again.
void ScreenManager::PanByFade(float dx, std::function<void()> done) {
    Image* fade = panFade.Get();
    fade->gameObject().SetActive(true);
    // Only the alpha changes; the image keeps its own colour. It starts from clear so that the
    // first half always darkens from nothing.
    Color clear = fade->color;
    clear.a = 0;
    fade->color = clear;
    Color dark = clear;
    dark.a = 1;
    // The callbacks hold a Ref instead of `this`, because the manager can be gone by the time a
    // tween ends.
    Ref<ScreenManager> self(this);
    Tween::Tint(fade, dark, kFadeSeconds).OnComplete([self, dx, clear, done = std::move(done)] {
        ScreenManager* s = self.Get();
        Image* image = s ? s->panFade.Get() : nullptr;
        if (!image) return;
        // The image is opaque at this moment, so the jump is not seen. The level is looked up
        // again because it may have changed during the first half.
        if (LevelManager* manager = LevelManager::Instance(); manager && manager->currentLevel)
            for (const Ref<Transform>& t : manager->currentLevel->toMoveObjects)
                if (Transform* target = t.Get()) {
                    Vector3 p = target->position();
                    p.x += dx;
                    target->SetPosition(p);
                }
        Ref<Image> faded(image);
        Tween::Tint(image, clear, kFadeSeconds).OnComplete([faded, done] {
            if (Image* i = faded.Get()) i->gameObject().SetActive(false);
            if (done) done();
        });
    });
}

void ScreenManager::OnClickRightBtn() {
    ClickSound();
    InputManager& input = InputManager::Instance();
    // Interaction stays off from here until the pan's callback, so a second click in between stops
    // at this check and cannot move `currentView` twice. The click sound still plays.
    if (!input.IsInteractionAllowed) return;
    input.DisableInteraction();
    ++currentView;
    // The pan completes the tutorial's step at once; the next step's cut-out waits until the view
    // has settled, or the stage would slide underneath the spot it points at.
    const bool tutorialStep = Tutorial1Pending() && LevelManager::CurrentLevelNum.get() == 0;
    Ref<ScreenManager> self(this);
    // Going right moves the stage left: with the default amount, view 0 to view 1 shifts the
    // objects by -7.5. `currentView` is already the new index when the callback reads it.
    Pan(-scrollAmount, [self, tutorialStep] {
        ScreenManager* s = self.Get();
        if (!s) return;
        s->ShowLeftBtn();
        if (LevelManager* m = LevelManager::Instance(); m && m->currentLevel) {
            m->currentLevel->ActivateScreenItemCollision(s->currentView);
            m->currentLevel->DeActivateScreenItemCollision(s->currentView - 1);
        }
        InputManager::Instance().EnableInteraction();
        // While the first level's tutorial is pending, the left arrow just shown is hidden again,
        // so the player cannot pan back.
        if (Tutorial1Pending() && UserPrefs::Instance().LevelIndex() == 0) s->HideLeftBtn();
        if (TutorialManager* tutorials = TutorialManager::Instance(); tutorials && tutorialStep)
            tutorials->StartTutorial1Step(-1);
    });
    // `tutorialStep` is true only if the tutorial manager was found above, so no null check is
    // needed here.
    if (tutorialStep) TutorialManager::Instance()->CompleteTutorial1Step(1);
    // This arrow goes as the pan starts, while the opposite one appears only when it ends. Neither
    // handler clamps the index; hiding the arrow at the last view keeps it in range.
    if (currentView >= maxView) HideRightBtn();
}

void ScreenManager::OnClickLeftBtn() {
    ClickSound();
    InputManager& input = InputManager::Instance();
    if (!input.IsInteractionAllowed) return;
    input.DisableInteraction();
    --currentView;
    Ref<ScreenManager> self(this);
    Pan(scrollAmount, [self] {
        ScreenManager* s = self.Get();
        if (!s) return;
        s->ShowRightBtn();
        if (LevelManager* m = LevelManager::Instance(); m && m->currentLevel) {
            // The index has already gone down, so the screen just left is `currentView + 1`: from
            // view 2 to view 1, screen 2 is switched off and screen 1 on.
            m->currentLevel->DeActivateScreenItemCollision(s->currentView + 1);
            m->currentLevel->ActivateScreenItemCollision(s->currentView);
        }
        InputManager::Instance().EnableInteraction();
    });
    if (currentView <= 0) HideLeftBtn();
}

// An arrow that is not set is skipped, so the show and hide calls need no checks of their own.
void ScreenManager::SetShown(const Ref<Button>& button, bool shown) {
    if (Button* b = button.Get()) b->gameObject().SetActive(shown);
}

void ScreenManager::ShowLeftBtn() { SetShown(leftBtn, true); }
void ScreenManager::HideLeftBtn() { SetShown(leftBtn, false); }
void ScreenManager::ShowRightBtn() { SetShown(rightBtn, true); }
void ScreenManager::HideRightBtn() { SetShown(rightBtn, false); }
