#include "ui/UIManager.h"

#include "level/LevelManager.h"

using namespace engine;

PELLA_REFLECT(UIManager) {
    ReflectSingleton(t);
    t.Field("GameplayHUD", &UIManager::GameplayHUD);
    t.Field("stageCount", &UIManager::stageCount);
    t.Field("SuccessPanel", &UIManager::SuccessPanel);
    t.Field("successReplay", &UIManager::successReplay);
    t.Field("successNext", &UIManager::successNext);
    t.Field("FailPanel", &UIManager::FailPanel);
    t.Field("failRetry", &UIManager::failRetry);
    t.Field("failSkip", &UIManager::failSkip);
    t.Field("loadingScreen", &UIManager::loadingScreen);
    t.Field("loadingFillBar", &UIManager::loadingFillBar);
    t.Operation("SetLevelText", &UIManager::SetLevelText);
    t.Operation("ShowLoadingScreen", &UIManager::ShowLoadingScreen);
    t.Operation("OnClickSuccessReplayBtn", &UIManager::OnClickSuccessReplayBtn);
    t.Operation("OnClickSuccessNextBtn", &UIManager::OnClickSuccessNextBtn);
    t.Operation("OnClickFailRetryBtn", &UIManager::OnClickFailRetryBtn);
    t.Operation("OnClickFailSkipBtn", &UIManager::OnClickFailSkipBtn);
}

void UIManager::SetLevelText(int num) {
    if (Text* caption = stageCount.Get()) caption->text = "Stage " + std::to_string(num);
}

void UIManager::ShowSuccessPanel() {
    if (GameObject* panel = SuccessPanel.Get()) panel->SetActive(true);
}

void UIManager::ShowFailPanel() {
    if (GameObject* panel = FailPanel.Get()) panel->SetActive(true);
}

void UIManager::OnClickSuccessReplayBtn() {
    if (LevelManager* m = LevelManager::Instance()) m->ReplayLevelSuccess();
}
void UIManager::OnClickSuccessNextBtn() {
    if (LevelManager* m = LevelManager::Instance()) m->LoadNextLevelSuccess();
}
void UIManager::OnClickFailRetryBtn() {
    if (LevelManager* m = LevelManager::Instance()) m->RetryLevelFailure();
}
void UIManager::OnClickFailSkipBtn() {
    if (LevelManager* m = LevelManager::Instance()) m->SkipLevelOnFailure();
}

void UIManager::OnEnable() {
    // Detach first, so a handler is never attached twice.
    RemoveGamePlayHUDBtnListeners();
    AddGamePlayHUDBtnListeners();
}

void UIManager::OnDisable() { RemoveGamePlayHUDBtnListeners(); }

void UIManager::Start() { uiOpenCount = 0; }

void UIManager::AddGamePlayHUDBtnListeners() {
    if (Button* b = successReplay.Get()) b->onClick.Connect(this, &UIManager::OnClickSuccessReplayBtn);
    if (Button* b = successNext.Get()) b->onClick.Connect(this, &UIManager::OnClickSuccessNextBtn);
    if (Button* b = failRetry.Get()) b->onClick.Connect(this, &UIManager::OnClickFailRetryBtn);
    if (Button* b = failSkip.Get()) b->onClick.Connect(this, &UIManager::OnClickFailSkipBtn);
}

void UIManager::RemoveGamePlayHUDBtnListeners() {
    if (Button* b = successReplay.Get()) b->onClick.Disconnect(this, &UIManager::OnClickSuccessReplayBtn);
    if (Button* b = successNext.Get()) b->onClick.Disconnect(this, &UIManager::OnClickSuccessNextBtn);
    if (Button* b = failRetry.Get()) b->onClick.Disconnect(this, &UIManager::OnClickFailRetryBtn);
    if (Button* b = failSkip.Get()) b->onClick.Disconnect(this, &UIManager::OnClickFailSkipBtn);
}
