/*
 * Connects the buttons of the HUD and its panels to handlers while the component is enabled, and
 * keeps `uiOpenCount` in step with the panels. An opening handler refuses while a tutorial runs;
 * otherwise it raises the count and hands the panel to its window object. The close handlers of
 * the hints and level list lower the count again. The success and fail buttons pass straight to
 * the level manager. OnEnable makes the connections, OnDisable drops them, and Start zeroes the
 * count.
 */
#include "ui/UIManager.h"

#include "audio/SoundManager.h"
#include "core/AnalyticsEvents.h"
#include "core/ComfortSettings.h"
#include "core/GAManager.h"
#include "core/UserPrefs.h"
#include "interaction/HintsManager.h"
#include "level/LevelManager.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Localization.h"
#include "ui/TutorialManager.h"

using namespace engine;

PELLA_REFLECT(UIManager) {
    ReflectSingleton(t);
    t.Field(PELLA_FIELD(UIManager, GameplayHUD));
    t.Field(PELLA_FIELD(UIManager, settingBtn));
    t.Field(PELLA_FIELD(UIManager, levelsBtn));
    t.Field(PELLA_FIELD(UIManager, hintsBtn));
    t.Field(PELLA_FIELD(UIManager, stageCount));
    t.Field(PELLA_FIELD(UIManager, SuccessPanel));
    t.Field(PELLA_FIELD(UIManager, successReplay));
    t.Field(PELLA_FIELD(UIManager, successNext));
    t.Field(PELLA_FIELD(UIManager, FailPanel));
    t.Field(PELLA_FIELD(UIManager, failRetry));
    t.Field(PELLA_FIELD(UIManager, failSkip));
    t.Field(PELLA_FIELD(UIManager, LevelsPanel));
    t.Field(PELLA_FIELD(UIManager, levelsBackBtn));
    t.Field(PELLA_FIELD(UIManager, PrivacyPolicyPanel));
    t.Field(PELLA_FIELD(UIManager, privacyCrossBtn));
    t.Field(PELLA_FIELD(UIManager, tosBtn));
    t.Field(PELLA_FIELD(UIManager, ppBtn));
    t.Field(PELLA_FIELD(UIManager, _hintsUI));
    t.Field(PELLA_FIELD(UIManager, _settingsUI));
    t.Field(PELLA_FIELD(UIManager, loadingScreen));
    t.Field(PELLA_FIELD(UIManager, loadingFillBar));
    t.Field(PELLA_FIELD(UIManager, endingCard));
    t.Operation("SetLevelText", &UIManager::SetLevelText);
    t.Operation("ShowLoadingScreen", &UIManager::ShowLoadingScreen);
    t.Operation("ShowSuccessPanel", &UIManager::ShowSuccessPanel);
    t.Operation("ShowFailPanel", &UIManager::ShowFailPanel);
    t.Operation("ShowEndingCard", &UIManager::ShowEndingCard);
    t.Operation("OnClickSettingsBtn", &UIManager::OnClickSettingsBtn);
    t.Operation("OnClickLevelsBtn", &UIManager::OnClickLevelsBtn);
    t.Operation("OnClickHintsBtn", &UIManager::OnClickHintsBtn);
    t.Operation("OnClickSuccessReplayBtn", &UIManager::OnClickSuccessReplayBtn);
    t.Operation("OnClickSuccessNextBtn", &UIManager::OnClickSuccessNextBtn);
    t.Operation("OnClickFailRetryBtn", &UIManager::OnClickFailRetryBtn);
    t.Operation("OnClickFailSkipBtn", &UIManager::OnClickFailSkipBtn);
    t.Operation("OnClickHintsRevealBtn", &UIManager::OnClickHintsRevealBtn);
    t.Operation("OnClickHintsCrossBtn", &UIManager::OnClickHintsCrossBtn);
    t.Operation("OnClickLevelsBackBtn", &UIManager::OnClickLevelsBackBtn);
    t.Operation("OnClickPrivacyCrossbtn", &UIManager::OnClickPrivacyCrossbtn);
    t.Operation("OnClickTOSBtn", &UIManager::OnClickTOSBtn);
    t.Operation("OnClickPPBtn", &UIManager::OnClickPPBtn);
}

namespace {

void ClickSound() {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySoundEffect(SoundNames::ButtonClick);
}

void Design(const char* id) { GAManager::Instance().NewDesignEvent(id); }

void Listen(Connections& held, const Ref<Button>& button, UIManager* target, void (UIManager::*handler)()) {
    // The connection is kept in `held`, so clearing that set is what detaches the handler. A
    // reference with no button behind it is skipped.
    if (Button* b = button.Get()) held.Add(b->onClick().Connect(target, handler));
}

}  // namespace

const ProgramText kStageLine{"hud.stage", "Stage {0}"};

void UIManager::SetLevelText(int num) {
    shownLevelNum_ = num;
    // The template is fetched on each call, so calling this again with the same number after a
    // language switch rebuilds the caption. In English, 5 gives "Stage 5".
    if (Text* caption = stageCount.Get()) caption->text = FillIn(kStageLine(), std::to_string(num));
}

void UIManager::OnLanguageChanged() {
    // The number starts at -1, so a language switch before the first SetLevelText leaves the
    // caption alone, while a stage number of 0 would count as set.
    if (shownLevelNum_ >= 0) SetLevelText(shownLevelNum_);
    _settingsUI.ShowChoiceLabels();
}

void UIManager::ShowSuccessPanel() {
    if (GameObject* panel = SuccessPanel.Get()) panel->SetActive(true);
}

void UIManager::ShowFailPanel() {
    if (GameObject* panel = FailPanel.Get()) panel->SetActive(true);
}

void UIManager::ShowEndingCard() {
    if (EndingCard* card = endingCard.Get()) card->Show();
}

bool UIManager::TutorialRunning() {
    TutorialManager* tutorials = TutorialManager::Instance();
    // A scene without a tutorial manager counts as having no tutorial running, so the opening
    // buttons work there.
    return tutorials && tutorials->isTutorialRunning;
}

// ---------------------------------------------------------------------------------------------
// Opening buttons: count, click sound, design event, then the panel.

void UIManager::OnClickSettingsBtn() {
    // This has to come before the count goes up: a refused press opens no panel, so no close would
    // follow to bring the count down again.
    if (TutorialRunning()) return;
    // Raised before the window starts to open, so IsUIOpen() is already true during the opening
    // animation.
    uiOpenCount = uiOpenCount.get() + 1;
    ClickSound();
    Design(AnalyticsEvents::kHudSettingsClick);
    _settingsUI.frame.OpenScaled(_settingsUI.SettingsPanel.Get());
    // Decided at each opening, since the consent status may have changed since the last one. Any
    // status other than 1 hides the button.
    if (Button* withdraw = _settingsUI.withdrawConsentBtn.Get())
        withdraw->gameObject().SetActive(UserPrefs::GDPRConsentStatus.get() == 1);
}

void UIManager::OnClickLevelsBtn() {
    if (TutorialRunning()) return;
    uiOpenCount = uiOpenCount.get() + 1;
    ClickSound();
    Design(AnalyticsEvents::kHudLevelsClick);
    // Opening and closing are given the same closed position; a change to one must be made to the
    // other.
    levelsWindow_.OpenSlid(LevelsPanel.Get(), kLevelsClosedPosition);
}

void UIManager::OnClickHintsBtn() {
    if (TutorialRunning()) return;
    uiOpenCount = uiOpenCount.get() + 1;
    // This handler plays no click sound of its own, unlike the other two opening buttons.
    Design(AnalyticsEvents::kHudHintsClick);
    hintsWindow_.OpenScaled(_hintsUI.hintsPanel.Get());
}

// ---------------------------------------------------------------------------------------------
// Success and fail panels

void UIManager::OnClickSuccessReplayBtn() {
    // This and the three handlers below neither hide their panel nor touch `uiOpenCount`, as
    // showing these panels did not raise it. Without a level manager the press does nothing.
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

// ---------------------------------------------------------------------------------------------
// Panel buttons. A close pressed again while its panel is already closing is ignored, so one
// open is never matched by two closes.

void UIManager::OnClickHintsRevealBtn() {
    // The count stays as it is, because this press acts inside a panel that is already counted.
    ClickSound();
    HintsManager::Instance().RevealHints();
}

void UIManager::OnClickHintsCrossBtn() {
    // Tested before the count drops. With one panel open, the first press takes the count from 1
    // to 0; a second press during the closing animation would take it to -1, and the next opening
    // would only bring it back to 0, leaving IsUIOpen() false over an open panel.
    if (hintsWindow_.IsClosing()) return;
    uiOpenCount = uiOpenCount.get() - 1;
    ClickSound();
    hintsWindow_.CloseScaled(_hintsUI.hintsPanel.Get());
}

void UIManager::OnClickLevelsBackBtn() {
    if (levelsWindow_.IsClosing()) return;
    uiOpenCount = uiOpenCount.get() - 1;
    ClickSound();
    levelsWindow_.CloseSlid(LevelsPanel.Get(), kLevelsClosedPosition);
}

void UIManager::OnClickPrivacyCrossbtn() {
    // Unlike the two closes above, this one leaves `uiOpenCount` alone, so a count raised for the
    // privacy panel would not be given back here.
    if (privacyWindow_.IsClosing()) return;
    privacyWindow_.CloseScaled(PrivacyPolicyPanel.Get());
}

// ---------------------------------------------------------------------------------------------
// Lifecycle and wiring

void UIManager::OnEnable() {
    // Detach first, so a handler is never attached twice.
    RemoveAllListeners();
    AddGamePlayHUDBtnListeners();
    AddSuccessPanelBtnListeners();
    AddFailPanelBtnListeners();
    AddHintsPanelBtnListeners();
    _settingsUI.AddSettingsBtnListeners();
    AddLevelsPanelBtnListeners();
    AddPrivacyPanelBtnListeners();
    languageChanged_ = InstallLocalization(Engine::Current()).changed().Connect(this, &UIManager::OnLanguageChanged);
}

void UIManager::OnDisable() {
    RemoveAllListeners();
    // RemoveAllListeners covers only the button clicks. The language connection is held apart from
    // them and is dropped by assigning an empty one.
    languageChanged_ = {};
}

void UIManager::Start() {
    ComfortSettings::ApplyReducedMotion();
    _settingsUI.GetBtnStates();
    // The count is static and outlives any one UIManager, so without this reset a scene left with
    // a panel open would start the next one at 1.
    uiOpenCount = 0;
}

// Mirrors the seven Add calls in OnEnable. A new group of buttons needs an entry in both places,
// or its handlers stay attached after OnDisable and double up at the next OnEnable.
void UIManager::RemoveAllListeners() {
    RemoveGamePlayHUDBtnListeners();
    RemoveSuccessPanelBtnListeners();
    RemoveFailPanelBtnListeners();
    RemoveHintsPanelBtnListeners();
    _settingsUI.RemoveSettingsBtnListeners();
    RemoveLevelsPanelBtnListeners();
    RemovePrivacyPanelBtnListeners();
}

void UIManager::AddGamePlayHUDBtnListeners() {
    Listen(hudClicks_, settingBtn, this, &UIManager::OnClickSettingsBtn);
    Listen(hudClicks_, levelsBtn, this, &UIManager::OnClickLevelsBtn);
    Listen(hudClicks_, hintsBtn, this, &UIManager::OnClickHintsBtn);
}

void UIManager::RemoveGamePlayHUDBtnListeners() { hudClicks_.Clear(); }

void UIManager::AddSuccessPanelBtnListeners() {
    Listen(successClicks_, successReplay, this, &UIManager::OnClickSuccessReplayBtn);
    Listen(successClicks_, successNext, this, &UIManager::OnClickSuccessNextBtn);
}

void UIManager::RemoveSuccessPanelBtnListeners() { successClicks_.Clear(); }

void UIManager::AddFailPanelBtnListeners() {
    Listen(failClicks_, failRetry, this, &UIManager::OnClickFailRetryBtn);
    Listen(failClicks_, failSkip, this, &UIManager::OnClickFailSkipBtn);
}

void UIManager::RemoveFailPanelBtnListeners() { failClicks_.Clear(); }

void UIManager::AddHintsPanelBtnListeners() {
    Listen(hintsClicks_, _hintsUI.revealHintsBtn, this, &UIManager::OnClickHintsRevealBtn);
    Listen(hintsClicks_, _hintsUI.hintsCrossBtn, this, &UIManager::OnClickHintsCrossBtn);
}

void UIManager::RemoveHintsPanelBtnListeners() { hintsClicks_.Clear(); }

void UIManager::AddLevelsPanelBtnListeners() {
    Listen(levelsClicks_, levelsBackBtn, this, &UIManager::OnClickLevelsBackBtn);
}

void UIManager::RemoveLevelsPanelBtnListeners() { levelsClicks_.Clear(); }

void UIManager::AddPrivacyPanelBtnListeners() {
    Listen(privacyClicks_, privacyCrossBtn, this, &UIManager::OnClickPrivacyCrossbtn);
    Listen(privacyClicks_, tosBtn, this, &UIManager::OnClickTOSBtn);
    Listen(privacyClicks_, ppBtn, this, &UIManager::OnClickPPBtn);
}

void UIManager::RemovePrivacyPanelBtnListeners() { privacyClicks_.Clear(); }
