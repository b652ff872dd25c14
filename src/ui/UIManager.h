// UIManager: the gameplay HUD: the stage caption, the success and fail panels with their buttons,
// and the open-panel counter that keeps the stage input out while a panel is open.
#pragma once

#include "core/GenericSingletonClass.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class UIManager : public GenericSingletonClass<UIManager> {
    PELLA_COMPONENT(UIManager, engine::Behaviour)

public:
    engine::Ref<engine::GameObject> GameplayHUD;
    engine::Ref<engine::Text> stageCount;
    engine::Ref<engine::GameObject> SuccessPanel;
    engine::Ref<engine::Button> successReplay;
    engine::Ref<engine::Button> successNext;
    engine::Ref<engine::GameObject> FailPanel;
    engine::Ref<engine::Button> failRetry;
    engine::Ref<engine::Button> failSkip;
    engine::Ref<engine::GameObject> loadingScreen;
    engine::Ref<engine::Image> loadingFillBar;

    static inline engine::Static<int> uiOpenCount{"UIManager.uiOpenCount", 0};
    static bool IsUIOpen() { return uiOpenCount.get() > 0; }

    // "Stage {num}".
    void SetLevelText(int num);
    // Called before every level change; the loading screen itself is left to the scene.
    void ShowLoadingScreen() {}
    void ShowSuccessPanel();
    void ShowFailPanel();

    void OnClickSuccessReplayBtn();
    void OnClickSuccessNextBtn();
    void OnClickFailRetryBtn();
    void OnClickFailSkipBtn();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    void AddGamePlayHUDBtnListeners();
    void RemoveGamePlayHUDBtnListeners();
};
