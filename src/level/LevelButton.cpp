/*
 * Sets up one entry of the level list, slides it in and starts its level on a tap. SetLevelBtn has
 * to come first: it turns the shown number into the zero-based levelNum, takes a slide duration
 * from the shared tweenDelay, starts the slide and picks the look. SetUI and StartLevel both
 * compare against the stored LevelIndex, so look and tap follow the same progress.
 */
#include "level/LevelButton.h"

#include <string>

#include "core/UserPrefs.h"
#include "core/UtilityClass.h"
#include "platform/engine/Log.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Transform.h"
#include "platform/tween/Tween.h"

using namespace engine;

PELLA_REFLECT(LevelButton) {
    t.Field(PELLA_FIELD(LevelButton, firstChild));
    t.Field(PELLA_FIELD(LevelButton, Completed));
    t.Field(PELLA_FIELD(LevelButton, Current));
    t.Field(PELLA_FIELD(LevelButton, Locked));
    t.Field(PELLA_FIELD(LevelButton, button));
    t.Field(PELLA_FIELD(LevelButton, levelNum));
    t.Field(PELLA_FIELD(LevelButton, levelCount));
    t.Field(PELLA_FIELD(LevelButton, myDelay));
    t.Operation("SetLevelBtn", &LevelButton::SetLevelBtn);
    t.Operation("SetUI", &LevelButton::SetUI);
    t.Operation("StartLevel", &LevelButton::StartLevel);
}

void LevelButton::SetLevelBtn(int num) {
    // Shown numbers start at 1.
    if (num < 1 || num > UserPrefs::kHighestLevel + 1) {
        LogError("a level button cannot show level " + std::to_string(num) + ": shown numbers are 1.." +
                 std::to_string(UserPrefs::kHighestLevel + 1));
        return;
    }
    if (Text* count = levelCount.Get()) count->text = std::to_string(num);
    levelNum = num - 1;
    // Each button takes the current value and leaves a longer one for the next: 0.75, then 0.90,
    // then 1.05 seconds, so the entries come to rest one after another.
    myDelay = tweenDelay.get();
    tweenDelay = tweenDelay.get() + kTweenDelayStep;
    isSetUp_ = true;
    PlaySlideIn();
    SetUI(num - 1);
}

void LevelButton::SetUI(int levelNo) {
    const int reached = UserPrefs::Instance().LevelIndex();
    auto show = [](const Ref<GameObject>& look, bool shown) {
        if (GameObject* go = look.Get()) go->SetActive(shown);
    };
    // Just one look is shown: with progress at 3, level 2 is completed, 3 is current and 4 is
    // locked.
    show(Current, levelNo == reached);
    show(Completed, levelNo < reached);
    show(Locked, levelNo > reached);
}

void LevelButton::StartLevel() {
    if (levelNum > UserPrefs::Instance().LevelIndex()) return;
    UtilityClass::SceneLoader(1, levelNum);
}

void LevelButton::OnEnable() {
    if (Button* b = button.Get()) clicked_ = b->onClick().Connect(this, &LevelButton::StartLevel);
    // The first showing's slide is started by SetLevelBtn.
    if (isSetUp_) PlaySlideIn();
}

void LevelButton::OnDisable() { clicked_.Disconnect(); }

void LevelButton::PlaySlideIn() {
    GameObject* part = firstChild.Get();
    if (!part) return;
    // A slide still under way (the list reopened quickly) gives way to the new one.
    slide_.Kill();
    Transform& t = part->transform();
    Vector3 p = t.localPosition();
    // Set before the tween starts, so the part waits out at x = 1650 instead of showing first at
    // its resting place.
    t.SetLocalPosition({kSlideStartX, p.y, p.z});
    // Despite its name, myDelay is the length of the slide; the pause before it is kSlideWait.
    slide_ = Tween::LocalMoveX(&t, 0.0f, myDelay).SetDelay(kSlideWait).SetSnapping(false);
}
