// ScreenManager: pans the view between the level's screens with the arrow buttons and keeps only
// the current screen's item colliders enabled. With reduced motion chosen a pan is a quick fade
// through `panFade` (a full-screen image over the stage, under the HUD's buttons) instead of a
// slide.
#pragma once

#include "core/GenericSingletonClass.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

class ScreenManager : public GenericSingletonClass<ScreenManager> {
    PELLA_COMPONENT(ScreenManager, engine::Behaviour)

public:
    float scrollAmount = 7.5f;
    float panDuration = 0.6f;
    engine::Ref<engine::Button> leftBtn;
    engine::Ref<engine::Button> rightBtn;
    engine::Ref<engine::Image> panFade;
    // Each half of a fading pan: the stage goes dark, moves, comes back.
    static constexpr float kFadeSeconds = 0.12f;
    int currentView = 0;
    int maxView = 0;

    void SetScrollData(int scrollAreas);
    void OnClickRightBtn();
    void OnClickLeftBtn();
    void ShowLeftBtn();
    void HideLeftBtn();
    void ShowRightBtn();
    void HideRightBtn();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    // Moves every object of the level by `dx` along world X together, then runs `done`.
    bool Pan(float dx, std::function<void()> done);
    // The same move made at once while `panFade` covers the stage.
    void PanByFade(float dx, std::function<void()> done);
    static void SetShown(const engine::Ref<engine::Button>& button, bool shown);

    engine::Connection leftClicked_, rightClicked_;
};
